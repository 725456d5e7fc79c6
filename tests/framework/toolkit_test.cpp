#include "framework/startup/toolkit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/system_info.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/utils.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/clipboard/clip_board.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/input_method/input_method.h"
#include "framework/window_animators/window_animator_factory.h"
#include "framework/events/events.h"
#include "framework/layout/layouter_factory.h"
#include "framework/native_window/native_window.h"
#include "framework/style/theme.h"
#include "framework/widget/widget_factory.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "graphics/canvas/canvas_offline.h"
#include "graphics/font/font_manager.h"
#include "graphics/image/image_manager.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "io/data_factory.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"

namespace {

std::vector<std::string> g_calls;

ret_t record_script_init(void) { return g_calls.push_back("script_init"), RET_OK; }
ret_t record_script_ext(void) { return g_calls.push_back("script_ext"), RET_OK; }
ret_t record_script_widgets(void) { return g_calls.push_back("script_widgets"), RET_OK; }
ret_t record_script_deinit(void) { return g_calls.push_back("script_deinit"), RET_OK; }
ret_t register_window_kinds(void) {
  g_calls.push_back("widgets");
  return widget_factory_register(widget_factory(), "window", window_create);
}

const ve_init_hooks_t s_hooks = {
    .script_init = record_script_init,
    .script_ext_init = record_script_ext,
    .script_widget_register = record_script_widgets,
    .script_deinit = record_script_deinit,
    .base_widgets_register = register_window_kinds,
};

// Every service start-up installs, by name, for checking that all or none are there.
std::vector<std::pair<const char*, const void*>> services(void) {
  return {{"timer", timer_manager()},
          {"idle", idle_manager()},
          {"widget factory", widget_factory()},
          {"assets", assets_manager()},
          {"input method", input_method()},
          {"vgcanvas assets", vgcanvas_asset_manager()},
          {"locale", locale_info()},
          {"fonts", font_manager()},
          {"images", image_manager()},
          {"window animators", window_animator_factory()},
          {"dialog highlighters", dialog_highlighter_factory()},
          {"children layouters", children_layouter_factory()},
          {"self layouters", self_layouter_factory()},
          {"window manager", window_manager()},
          {"clipboard", clip_board()},
          {"widget animators", widget_animator_manager()}};
}

// The real start-up over SDL's dummy video driver and the build's resource tree.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    log_set_level(LOG_LEVEL_INFO);
    g_calls.clear();
    ve_set_init_hooks(&s_hooks);
  }
  void TearDown() override {
    if (main_loop() != NULL) ve_exit();
    ve_set_init_hooks(NULL);
  }
  void Start() { ASSERT_EQ(ve_init(320, 240, 2, "toolkit test", VE_RES_ROOT), RET_OK); }
  void Step(int n = 1) {
    for (int i = 0; i < n; i++) main_loop_step(main_loop());
  }
};

TEST_F(ToolkitTest, StartsEveryServiceInOrderAndShutsThemDown) {
  Start();
  for (auto& s : services()) EXPECT_NE(s.second, nullptr) << s.first;
  EXPECT_NE(main_loop(), nullptr);
  EXPECT_TRUE(ve_is_ui_thread());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"script_init", "script_ext", "script_widgets", "widgets"}));
  EXPECT_STREQ(locale_info()->language, "en");
  EXPECT_STREQ(locale_info()->country, "US");
  for (const char* scheme : {"file://x", "asset://x", "mem://x"}) {
    EXPECT_EQ(data_reader_factory_create_reader(data_reader_factory(), scheme), nullptr);
  }
  // pre-init ran once: file, asset, mem readers and file, wbuffer writers, never twice.
  EXPECT_EQ(ve_pre_init(), RET_OK);
  EXPECT_EQ(data_reader_factory()->creators.size, 3u);
  EXPECT_EQ(data_writer_factory()->creators.size, 2u);

  ASSERT_EQ(ve_exit(), RET_OK);
  for (auto& s : services()) EXPECT_EQ(s.second, nullptr) << s.first;
  EXPECT_EQ(main_loop(), nullptr);
  EXPECT_EQ(data_reader_factory(), nullptr);
  EXPECT_FALSE(ve_is_ui_thread());
  EXPECT_EQ(g_calls.back(), "script_deinit");

  // A second start after a shut-down has its readers again.
  Start();
  ASSERT_NE(data_reader_factory(), nullptr);
  EXPECT_EQ(data_reader_factory()->creators.size, 3u);
}

// A widget that draws an image of the resource tree and lets it go when destroyed.
ret_t paint_image(widget_t* widget, canvas_t* c) {
  bitmap_t img;
  if (widget_load_image(widget, "serial_status_off", &img) != RET_OK) return RET_FAIL;
  return canvas_draw_image_at(c, &img, 0, 0);
}

ret_t unload_image_on_destroy(widget_t* widget) {
  bitmap_t img;
  if (widget_load_image(widget, "serial_status_off", &img) == RET_OK) {
    widget_unload_image(widget, &img);
  }
  return RET_OK;
}

const widget_vtable_t s_image_widget_vtable = {
    .size = sizeof(widget_t),
    .type = "image_painter",
    .parent = widget_base_vt(),
    .get_parent_vt = widget_base_vt,
    .on_paint_self = paint_image,
    .on_destroy = unload_image_on_destroy,
};

// The shut-down takes the image manager before the windows and the input method after them:
// windows with images drawn, an edit served by the input method with its soft keyboard, and a
// dialog over them all go without reading what went before them (under AddressSanitizer).
TEST_F(ToolkitTest, ShutDownWithWindowsImagesAndAServedInputLeavesNothingDangling) {
  const int32_t APP_TYPE_MOBILE = 0;
  ASSERT_EQ(ve_init(320, 240, APP_TYPE_MOBILE, "toolkit test", VE_RES_ROOT), RET_OK);
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default"), RET_OK);
  ve_init_assets();
  widget_t* win = window_create(NULL, 0, 0, 320, 240);
  widget_create(win, &s_image_widget_vtable, 0, 0, 32, 32);
  widget_t* input = widget_create(win, widget_base_vt(), 0, 100, 100, 30);
  Step(5);
  input_method_request(input_method(), input);
  Step(5);
  EXPECT_EQ(input_method()->widget, input);
  widget_t* dlg = dialog_create(NULL, 20, 20, 100, 80);
  widget_set_prop_str(dlg, "highlight", "default(alpha=80)");
  Step(5);
  ASSERT_EQ(ve_exit(), RET_OK);
  EXPECT_EQ(window_manager(), nullptr);
  EXPECT_EQ(input_method(), nullptr);
  EXPECT_EQ(image_manager(), nullptr);
}

TEST_F(ToolkitTest, AFailedStepTakesBackWhatWasInstalledBeforeIt) {
  // A timer manager already there makes the timer step fail.
  timer_manager_t* foreign = timer_manager_create(time_now_ms);
  timer_manager_set(foreign);
  EXPECT_EQ(ve_init(320, 240, 2, "toolkit test", VE_RES_ROOT), RET_FAIL);
  EXPECT_EQ(timer_manager(), foreign);
  for (auto& s : services()) {
    if (std::string(s.first) != "timer") {
      EXPECT_EQ(s.second, nullptr) << s.first;
    }
  }
  EXPECT_EQ(main_loop(), nullptr);
  EXPECT_FALSE(ve_is_ui_thread());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"script_init", "script_ext", "script_widgets", "script_deinit"}));
  timer_manager_set(NULL);
  timer_manager_destroy(foreign);

  // Nothing half-installed stands in the way of the next start.
  Start();
  for (auto& s : services()) EXPECT_NE(s.second, nullptr) << s.first;
}

TEST_F(ToolkitTest, AssetsBecomeFontsAndTheThemeOnce) {
  Start();
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default"), RET_OK);
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default"), RET_OK);
  EXPECT_EQ(ve_init_assets(), RET_OK);
  theme_t* installed = theme();
  ASSERT_NE(installed, nullptr);
  EXPECT_NE(installed->data, nullptr);
  EXPECT_NE(font_manager_get_font(font_manager(), "default", 18), nullptr);
  EXPECT_EQ(ve_init_assets(), RET_OK);  // a theme with data is kept
  EXPECT_EQ(theme(), installed);
}

ret_t count_and_repeat(void* ctx) {
  std::atomic<int>* calls = (std::atomic<int>*)ctx;
  return ++*calls < 3 ? RET_REPEAT : RET_OK;
}

ret_t answer_if_ui_thread(void* ctx) {
  (void)ctx;
  return ve_is_ui_thread() ? RET_NOT_MODIFIED : RET_FAIL;
}

TEST_F(ToolkitTest, RunsFunctionsOnTheUiThread) {
  Start();
  std::atomic<int> calls{0};
  // From the UI thread itself: at once, even a function asking to be repeated.
  EXPECT_EQ(ve_run_in_ui_thread(count_and_repeat, &calls, true), RET_REPEAT);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(idle_manager_count(idle_manager()), 0u);
  EXPECT_EQ(ve_run_in_ui_thread(NULL, NULL, true), RET_BAD_PARAMS);

  std::atomic<bool> finished{false};
  ret_t waited = RET_OK, bad = RET_OK;
  std::thread other([&] {
    bad = ve_run_in_ui_thread(NULL, NULL, false);
    waited = ve_run_in_ui_thread(answer_if_ui_thread, NULL, true);
    calls = 0;
    ve_run_in_ui_thread(count_and_repeat, &calls, false);
    finished = true;
  });
  while (!finished || calls < 3) Step();
  other.join();
  EXPECT_EQ(bad, RET_BAD_PARAMS);
  EXPECT_EQ(waited, RET_NOT_MODIFIED);
  Step(3);
  EXPECT_EQ(calls, 3);  // repeated on every idle round until it answered OK
}

TEST_F(ToolkitTest, OrientationChangesReachTheWindowManagerOnlyWhenTheyChange) {
  Start();
  int32_t seen = 0;
  widget_on(window_manager(), EVT_ORIENTATION_WILL_CHANGE,
            [](void* ctx, event_t*) { return ++*(int32_t*)ctx, RET_OK; }, &seen);
  EXPECT_EQ(ve_set_lcd_orientation(0), RET_OK);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(ve_set_lcd_orientation(90), RET_OK);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(system_info_get_global()->lcd_orientation, 90);
  EXPECT_EQ(ve_switch_unsupported(true), RET_FAIL);
}

// A widget that runs out of memory in the middle of its paint, then draws text with the font
// it was about to lose.
std::vector<uint32_t>* g_fonts_during_paint = NULL;

ret_t oom_then_text(widget_t* widget, canvas_t* c) {
  (void)widget;
  canvas_set_font(c, "default", 18);
  ve_on_out_of_memory(NULL, 3, 64);
  g_fonts_during_paint->push_back(font_manager()->fonts.size);
  wchar16_t text[] = {'a', 'b', 'c', 0};
  return canvas_draw_text(c, text, 3, 10, 10);
}

const widget_vtable_t s_oom_widget_vtable = {
    .size = sizeof(widget_t),
    .type = "oom_painter",
    .parent = widget_base_vt(),
    .get_parent_vt = widget_base_vt,
    .on_paint_self = oom_then_text,
};

TEST_F(ToolkitTest, CachesAreClearedBetweenFramesNotDuringOne) {
  Start();
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default"), RET_OK);
  ve_init_assets();
  ASSERT_EQ(font_manager()->fonts.size, 1u);
  int32_t low_memory = 0;
  widget_on(window_manager(), EVT_LOW_MEMORY,
            [](void* ctx, event_t*) { return ++*(int32_t*)ctx, RET_OK; }, &low_memory);

  std::vector<uint32_t> during;
  g_fonts_during_paint = &during;
  widget_t* win = window_create(NULL, 0, 0, 320, 240);
  widget_create(win, &s_oom_widget_vtable, 0, 0, 100, 40);
  Step(10);
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during[0], 1u);  // the font lives through the frame that uses it
  EXPECT_EQ(font_manager()->fonts.size, 0u);  // and is gone after it
  EXPECT_GE(low_memory, 1);
  g_fonts_during_paint = NULL;
  window_manager_close_window_force(window_manager(), win);

  // Outside a frame the clearing is immediate.
  ve_init_assets();
  ASSERT_EQ(font_manager()->fonts.size, 1u);
  EXPECT_EQ(ve_clear_cache(3), RET_OK);
  EXPECT_EQ(font_manager()->fonts.size, 0u);
}

TEST_F(ToolkitTest, CachesAreNotClearedDuringAnOffScreenPaint) {
  Start();
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default"), RET_OK);
  ve_init_assets();
  ASSERT_EQ(font_manager()->fonts.size, 1u);
  std::vector<uint32_t> during;
  g_fonts_during_paint = &during;
  // A snapshot's paint, outside the screen's frame, runs out of memory and draws on with its
  // font (under AddressSanitizer a font freed at once would be read).
  widget_t* oom = widget_create(NULL, &s_oom_widget_vtable, 0, 0, 100, 40);
  canvas_t* oc = canvas_offline_create(100, 40, BITMAP_FMT_RGBA8888);
  ASSERT_NE(oc, nullptr);
  canvas_offline_begin_draw(oc);
  widget_paint(oom, oc);
  canvas_offline_end_draw(oc);
  canvas_offline_destroy(oc);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_EQ(during[0], 1u);
  EXPECT_EQ(font_manager()->fonts.size, 1u);  // held until the next frame
  g_fonts_during_paint = NULL;
  widget_destroy_sync(oom);
  Step(3);
  EXPECT_EQ(font_manager()->fonts.size, 0u);
}

TEST_F(ToolkitTest, AnotherThreadOutOfMemoryHasTheUiThreadClearAndWaitsForIt) {
  Start();
  ASSERT_EQ(assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default"), RET_OK);
  ve_init_assets();
  ASSERT_EQ(font_manager()->fonts.size, 1u);
  std::atomic<bool> returned{false};
  uint32_t fonts_seen_after = 99;
  std::thread other([&] {
    ve_on_out_of_memory(NULL, 3, 64);
    fonts_seen_after = font_manager()->fonts.size;  // the UI thread is done with it by now
    returned = true;
  });
  while (!returned) Step();
  other.join();
  EXPECT_EQ(fonts_seen_after, 0u);
}

}  // namespace
