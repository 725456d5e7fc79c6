// The toolkit's services, created in one fixed order at start-up and destroyed at shut-down.
// A step that fails takes back every service made before it, so a failed start leaves the
// process as it found it.
#include "framework/startup/toolkit.h"

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/platform.h"
#include "core/system_info.h"
#include "core/thread.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/clipboard/clip_board.h"
#include "framework/clipboard/clip_board_sdl.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/events/events.h"
#include "framework/input_method/input_method.h"
#include "framework/layout/layouter_factory.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/startup/cache_clear.h"
#include "framework/style/theme.h"
#include "framework/widget/widget_factory.h"
#include "framework/window_animators/window_animator_factory.h"
#include "framework/window_manager/window_manager.h"
#include "framework/window_manager/window_manager_default.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/image/image_loader.h"
#include "graphics/image/image_loader_stb.h"
#include "graphics/image/image_manager.h"
#include "graphics/vg/vgcanvas_vgpath.h"
#include "graphics/vgcanvas.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "io/data_reader_asset.h"
#include "io/data_reader_file.h"
#include "io/data_reader_mem.h"
#include "io/data_writer_file.h"
#include "io/data_writer_wbuffer.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

namespace {

// Initial capacity for assets_manager_create in the assets step.
const uint32_t ASSETS_INITIAL_CAPACITY = 30;

// Set once the platform, memory and data factories are up, so ve_init can call ve_pre_init again
// without repeating it; ve_deinit clears it.
bool s_pre_inited = false;
// Hook table from ve_set_init_hooks; NULL runs no script or base-widget hooks.
const ve_init_hooks_t* s_hooks = NULL;

// Declared ahead because the up functions defined before them call them to take back their own
// part.
ret_t vgcanvas_assets_down(void);
ret_t fonts_down(void);

// A missing hook counts as success.
ret_t run_hook(ret_t (*hook)(void)) { return hook != NULL ? hook() : RET_OK; }

// A creation counts as failed when it makes nothing, not only when installing it fails: the
// setters accept NULL, and a missing service would only surface later as a crash.
template <typename T>
ret_t install(T* made, ret_t (*set)(T*)) {
  return made != NULL ? set(made) : RET_OOM;
}

// One start-up step: up creates and installs (and takes back its own part when it fails),
// down destroys and uninstalls. Only a tested step's failure ends the start-up.
typedef struct _service_step_t {
  const char* name;
  ret_t (*up)(void);
  ret_t (*down)(void);
  bool tested;
} service_step_t;

// Records the calling thread as the UI thread; down stores 0.
ret_t ui_thread_up(void) { return ve_set_ui_thread(ve_thread_self()); }
ret_t ui_thread_down(void) { return ve_set_ui_thread(0); }

// Runs the three hooks in order but only the last one's result counts; the step is untested, so
// even that failure is ignored.
ret_t script_up(void) {
  if (s_hooks == NULL) return RET_OK;
  run_hook(s_hooks->script_init);
  run_hook(s_hooks->script_ext_init);
  return run_hook(s_hooks->script_widget_register);
}
ret_t script_down(void) { return s_hooks != NULL ? run_hook(s_hooks->script_deinit) : RET_OK; }

ret_t image_loader_up(void) { return image_loader_register(image_loader_stb()); }
ret_t image_loader_down(void) { return image_loader_unregister(image_loader_stb()); }

ret_t timer_up(void) { return timer_prepare(time_now_ms); }
// Destroys what timer_prepare made and clears the installed manager.
ret_t timer_down(void) {
  timer_manager_destroy(timer_manager());
  return timer_manager_set(NULL);
}

ret_t idle_up(void) { return install(idle_manager_create(), idle_manager_set); }
ret_t idle_down(void) {
  idle_manager_destroy(idle_manager());
  return idle_manager_set(NULL);
}

ret_t widget_factory_up(void) { return install(widget_factory_create(), widget_factory_set); }
ret_t widget_factory_down(void) {
  widget_factory_destroy(widget_factory());
  return widget_factory_set(NULL);
}

ret_t assets_up(void) {
  return install(assets_manager_create(ASSETS_INITIAL_CAPACITY), assets_manager_set);
}
ret_t assets_down(void) {
  assets_manager_destroy(assets_manager());
  return assets_manager_set(NULL);
}

ret_t input_method_up(void) { return install(input_method_create(), input_method_set); }
ret_t input_method_down(void) {
  input_method_destroy(input_method());
  return input_method_set(NULL);
}

ret_t vgcanvas_assets_up(void) {
  ret_t ret = install(vgcanvas_asset_manager_create(), vgcanvas_asset_manager_set);
  if (ret != RET_OK) return ret;
  // The in-memory displays make their vector canvas through this creator on first use.
  ret = vgcanvas_install_for_lcd_mem(vgcanvas_create);
  // Takes back the asset manager installed above, so nothing of this step is left for undo_steps,
  // which stops before this step.
  if (ret != RET_OK) vgcanvas_assets_down();
  return ret;
}
ret_t vgcanvas_assets_down(void) {
  vgcanvas_install_for_lcd_mem(NULL);
  vgcanvas_asset_manager_destroy(vgcanvas_asset_manager());
  return vgcanvas_asset_manager_set(NULL);
}

ret_t locale_up(void) { return install(locale_info_create(NULL, NULL), locale_info_set); }
ret_t locale_down(void) {
  locale_info_destroy(locale_info());
  return locale_info_set(NULL);
}

// Links the new font manager to the assets manager installed by an earlier step; if linking fails,
// the font manager is taken back.
ret_t fonts_up(void) {
  ret_t ret = install(font_manager_create(font_loader_truetype()), font_manager_set);
  if (ret != RET_OK) return ret;
  ret = font_manager_set_assets_manager(font_manager(), assets_manager());
  if (ret != RET_OK) fonts_down();
  return ret;
}
ret_t fonts_down(void) {
  font_manager_destroy(font_manager());
  return font_manager_set(NULL);
}

ret_t images_up(void) { return install(image_manager_create(), image_manager_set); }
ret_t images_down(void) {
  image_manager_destroy(image_manager());
  return image_manager_set(NULL);
}

ret_t window_animators_up(void) {
  ret_t ret = install(window_animator_factory_create(), window_animator_factory_set);
  // Built-in animators are registered only into an installed factory; their registration result is
  // not checked.
  if (ret == RET_OK) window_animator_register_builtins();
  return ret;
}
ret_t window_animators_down(void) {
  window_animator_factory_destroy(window_animator_factory());
  return window_animator_factory_set(NULL);
}

ret_t dialog_highlighters_up(void) {
  return install(dialog_highlighter_factory_create(), dialog_highlighter_factory_set);
}
ret_t dialog_highlighters_down(void) {
  dialog_highlighter_factory_destroy(dialog_highlighter_factory());
  return dialog_highlighter_factory_set(NULL);
}

ret_t children_layouters_up(void) {
  return install(children_layouter_factory_create(), children_layouter_factory_set);
}
ret_t children_layouters_down(void) {
  children_layouter_factory_destroy(children_layouter_factory());
  return children_layouter_factory_set(NULL);
}

// Also registers the children layouters' built-ins, so the children layouter step must come before
// this one.
ret_t self_layouters_up(void) {
  ret_t ret = install(self_layouter_factory_create(), self_layouter_factory_set);
  if (ret != RET_OK) return ret;
  self_layouter_register_builtins();
  children_layouter_register_builtins();
  return RET_OK;
}
ret_t self_layouters_down(void) {
  self_layouter_factory_destroy(self_layouter_factory());
  return self_layouter_factory_set(NULL);
}

ret_t window_manager_up(void) { return install(window_manager_create(), window_manager_set); }
ret_t window_manager_down(void) {
  window_manager_destroy(window_manager());
  return window_manager_set(NULL);
}

ret_t clip_board_up(void) { return install(clip_board_sdl_create(), clip_board_set); }
ret_t clip_board_down(void) {
  clip_board_destroy(clip_board());
  return clip_board_set(NULL);
}

ret_t animators_up(void) {
  return install(widget_animator_manager_create(), widget_animator_manager_set);
}
ret_t animators_down(void) {
  widget_animator_manager_destroy(widget_animator_manager());
  return widget_animator_manager_set(NULL);
}

// Its down step does nothing: these registrations are not undone on their own.
ret_t widget_kinds_up(void) {
  dialog_highlighter_register_builtins();
  return s_hooks != NULL ? run_hook(s_hooks->base_widgets_register) : RET_OK;
}

// From here on a failed allocation calls ve_on_out_of_memory; down removes the handler.
ret_t oom_up(void) { return ve_mem_set_on_out_of_memory(ve_on_out_of_memory, NULL); }
ret_t oom_down(void) { return ve_mem_set_on_out_of_memory(NULL, NULL); }

ret_t nothing(void) { return RET_OK; }

// Start-up order: each step may use services of the steps above it, as fonts use the assets
// manager; a failure undoes the finished steps in reverse.
const service_step_t s_steps[] = {
    {"ui thread", ui_thread_up, ui_thread_down, false},
    {"script engine", script_up, script_down, false},
    {"image loader", image_loader_up, image_loader_down, false},
    {"timer manager", timer_up, timer_down, true},
    {"idle manager", idle_up, idle_down, true},
    {"widget factory", widget_factory_up, widget_factory_down, true},
    {"assets manager", assets_up, assets_down, true},
    {"input method", input_method_up, input_method_down, true},
    {"vgcanvas asset manager", vgcanvas_assets_up, vgcanvas_assets_down, true},
    {"locale info", locale_up, locale_down, true},
    {"font manager", fonts_up, fonts_down, true},
    {"image manager", images_up, images_down, true},
    {"window animator factory", window_animators_up, window_animators_down, true},
    {"dialog highlighter factory", dialog_highlighters_up, dialog_highlighters_down, true},
    {"children layouter factory", children_layouters_up, children_layouters_down, true},
    {"self layouter factory", self_layouters_up, self_layouters_down, true},
    {"window manager", window_manager_up, window_manager_down, true},
    {"clipboard", clip_board_up, clip_board_down, true},
    {"widget animator manager", animators_up, animators_down, true},
    {"highlighters and base widgets", widget_kinds_up, nothing, false},
    {"out-of-memory handler", oom_up, oom_down, false},
    {"clear_cache semaphore", ve_clear_cache_semaphore_create, ve_clear_cache_semaphore_destroy,
     false},
};
const uint32_t STEP_COUNT = sizeof(s_steps) / sizeof(s_steps[0]);

// done counts the finished steps; they are taken down last to first with results ignored, so a
// failure at index 4 undoes 3, 2, 1 and 0.
ret_t undo_steps(uint32_t done) {
  while (done > 0) s_steps[--done].down();
  return RET_OK;
}

ret_t init_managers(void) {
  for (uint32_t i = 0; i < STEP_COUNT; i++) {
    const service_step_t& step = s_steps[i];
    // A failing untested step is passed over, and its down still runs if a later tested step fails
    // or the main loop cannot start.
    if (step.up() != RET_OK && step.tested) {
      log_warn("start-up failed at: %s\n", step.name);
      // A failing step takes back its own part; the steps before it are undone here.
      undo_steps(i);
      return RET_FAIL;
    }
  }
  return RET_OK;
}

// Both factories are made before either is installed, so a failed creation leaves neither set;
// registration results are not checked.
ret_t register_data_factories(void) {
  data_writer_factory_t* writers = data_writer_factory_create();
  data_reader_factory_t* readers = data_reader_factory_create();
  if (writers == NULL || readers == NULL) {
    if (writers != NULL) data_writer_factory_destroy(writers);
    if (readers != NULL) data_reader_factory_destroy(readers);
    return RET_FAIL;
  }
  data_writer_factory_set(writers);
  data_reader_factory_set(readers);
  data_writer_factory_register(writers, "file", data_writer_file_create);
  data_reader_factory_register(readers, "file", data_reader_file_create);
  data_reader_factory_register(readers, "asset", data_reader_asset_create);
  data_reader_factory_register(readers, "mem", data_reader_mem_create);
  data_writer_factory_register(writers, "wbuffer", data_writer_wbuffer_create);
  return RET_OK;
}

// Each factory is destroyed only if present, and both are cleared even when absent.
ret_t destroy_data_factories(void) {
  if (data_writer_factory() != NULL) data_writer_factory_destroy(data_writer_factory());
  if (data_reader_factory() != NULL) data_reader_factory_destroy(data_reader_factory());
  data_writer_factory_set(NULL);
  data_reader_factory_set(NULL);
  return RET_OK;
}

// One-shot: RET_REMOVE drops the timer after it asks the loop to quit.
ret_t quit_on_timer(const timer_info_t* timer) {
  (void)timer;
  main_loop_quit(main_loop());
  return RET_REMOVE;
}

// Bitmap fonts are left alone and other non-TrueType fonts are only logged, both returning RET_OK;
// a TrueType font that cannot be made returns RET_FAIL.
ret_t load_font_asset(const asset_info_t* info) {
  if (info->subtype == ASSET_TYPE_FONT_BMP) return RET_OK;
  if (info->subtype != ASSET_TYPE_FONT_TTF) {
    log_debug("not support font type:%d\n", info->subtype);
    return RET_OK;
  }
  font_t* font = font_truetype_create(info->name, info->data, info->size);
  return font != NULL ? font_manager_add_font(font_manager(), font) : RET_FAIL;
}

// Only an asset named "default" is loaded, and only while no theme with data is installed, so the
// first such asset wins.
ret_t load_style_asset(const asset_info_t* info) {
  theme_t* installed = theme();
  if ((installed != NULL && installed->data != NULL) || strcmp(info->name, "default") != 0) {
    return RET_OK;
  }
  theme_t* t = theme_load_from_data(info->name, info->data, info->size);
  return t != NULL ? theme_set(t) : RET_FAIL;
}

}  // namespace

// Keeps the pointer, not a copy: the table is read at start-up and again by script_down at
// shut-down, so it must stay valid until ve_deinit ends.
ret_t ve_set_init_hooks(const ve_init_hooks_t* hooks) {
  s_hooks = hooks;
  return RET_OK;
}

// Order: platform, then memory, then the data factories; a call after success returns at once.
ret_t ve_pre_init(void) {
  if (s_pre_inited) return RET_OK;
  if (platform_prepare() != RET_OK || ve_mem_init() != RET_OK) return RET_FAIL;
  return_value_if_fail(register_data_factories() == RET_OK, RET_FAIL);
  s_pre_inited = true;
  return RET_OK;
}

ret_t ve_init(int32_t w, int32_t h, int32_t app_type, const char* app_name, const char* app_root) {
  return_value_if_fail(ve_pre_init() == RET_OK, RET_FAIL);
  system_info_init(app_type, app_name, app_root);
  return_value_if_fail(init_managers() == RET_OK, RET_FAIL);
  // The main loop is made last, after every service; if it fails, all table steps are taken down
  // in reverse.
  if (main_loop_init((uint32_t)w, (uint32_t)h) == NULL) {
    log_warn("start-up failed at: main loop\n");
    undo_steps(STEP_COUNT);
    return RET_FAIL;
  }
  return RET_OK;
}

// Call after ve_init: fonts go into the font manager and the default style becomes the theme.
// Failures of single assets are ignored, and a missing assets manager returns RET_OK.
ret_t ve_init_assets(void) {
  assets_manager_t* am = assets_manager();
  return_value_if_fail(am != NULL, RET_OK);
  for (uint32_t i = 0; i < am->assets.size; i++) {
    const asset_info_t* info = (const asset_info_t*)am->assets.elms[i];
    if (info->type == ASSET_TYPE_FONT) load_font_asset(info);
    if (info->type == ASSET_TYPE_STYLE) load_style_asset(info);
  }
  return RET_OK;
}

ret_t ve_run(void) { return main_loop_run(main_loop()); }

// Defers the quit to a 0 ms timer, so the loop quits from its own timer dispatch rather than
// inside the caller.
ret_t ve_quit(void) {
  timer_add(quit_on_timer, NULL, 0);
  return RET_OK;
}

// The main loop is destroyed and cleared before the services it ran on are taken down.
ret_t ve_exit(void) {
  main_loop_t* loop = main_loop();
  return_value_if_fail(loop != NULL, RET_BAD_PARAMS);
  main_loop_destroy(loop);
  main_loop_set(NULL);
  return ve_deinit();
}

// Runs pending idle callbacks first, while every service still exists. The order is not the table
// reversed: images and layouters go before windows are closed, and the widget factory goes before
// the windows' idle destruction runs.
ret_t ve_deinit(void) {
  idle_manager_dispatch(idle_manager());
  clip_board_down();
  children_layouters_down();
  self_layouters_down();
  images_down();
  window_manager_close_all(window_manager());
  widget_factory_down();
  // The windows closed above are destroyed from idle callbacks.
  idle_manager_dispatch(idle_manager());
  window_manager_down();
  input_method_down();
  dialog_highlighters_down();
  window_animators_down();
  animators_down();
  timer_down();
  idle_down();
  theme_destroy(theme());
  fonts_down();
  locale_down();
  assets_down();
  vgcanvas_assets_down();
  destroy_data_factories();
  // The registries are gone: a later start-up must make them again.
  s_pre_inited = false;
  system_info_deinit();
  script_down();
  oom_down();
  image_loader_down();
  ui_thread_down();
  // The semaphore, made last at start-up, is destroyed last, after oom_down has removed the
  // handler that waits on it.
  ve_clear_cache_semaphore_destroy();
  return RET_OK;
}

// Pointer position and press state as the window manager records them.
int32_t ve_get_pointer_x(void) { return window_manager_get_pointer_x(window_manager()); }
int32_t ve_get_pointer_y(void) { return window_manager_get_pointer_y(window_manager()); }
bool ve_is_pointer_pressed(void) { return window_manager_get_pointer_pressed(window_manager()); }

// Does nothing before the main loop exists or when the orientation is unchanged. The new
// orientation is stored before the will-change event carrying old and new goes to the window
// manager.
ret_t ve_set_lcd_orientation(int32_t orientation) {
  system_info_t* info = system_info_get_global();
  if (main_loop() == NULL || info == NULL || info->lcd_orientation == orientation) return RET_OK;
  int32_t old = info->lcd_orientation;
  system_info_set_lcd_orientation(info, orientation);
  orientation_event_t e;
  orientation_event_init(&e, EVT_ORIENTATION_WILL_CHANGE, NULL, old, orientation);
  widget_t* wm = window_manager();
  if (wm != NULL) widget_dispatch(wm, &e.e);
  return RET_OK;
}

// The flag is ignored: RET_FAIL whenever system info exists, RET_BAD_PARAMS otherwise.
ret_t ve_switch_unsupported(bool flag) {
  (void)flag;
  return system_info_get_global() != NULL ? RET_FAIL : RET_BAD_PARAMS;
}
