// Start-up and shut-down of the program.
#include "app/program_entry.h"

#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "app/main_window.h"
#include "core/log.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/startup/toolkit.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "script/ext/vscript_ext.h"
#include "script/vscript.h"
#include "script/widget/vscript_widget.h"
#include "widgets/base_widgets.h"

namespace {

// Application type passed to ve_init.
const int32_t APP_TYPE_DESKTOP = 2;
const char* const APP_NAME = "Corvana";
const char* const DEFAULT_THEME = "default";

// Toolkit hooks for script support and base widgets, installed before ve_pre_init.
const ve_init_hooks_t s_hooks = {
    .script_init = vscript_global_init,
    .script_ext_init = vscript_ext_init,
    .script_widget_register = vscript_widget_register,
    .script_deinit = vscript_global_deinit,
    .base_widgets_register = base_widgets_register,
};

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A tree counts as a resource root only when it has an "assets" folder.
bool holds_assets(const std::string& root) { return is_dir(root + "/assets"); }

// The folder of the running program, from the kernel's link to it.
std::string program_dir(void) {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  if (slash == NULL) return std::string();
  *slash = '\0';
  return path;
}

// Text that reads as 0 or below keeps dflt.
int32_t positive_or(const char* text, int32_t dflt) {
  int32_t v = ve_atoi(text);
  return v > 0 ? v : dflt;
}

// One side of the window on one side of the screen: its length and where it starts.
void fit_side(int32_t asked, int32_t min, int32_t start, int32_t room, int32_t* pos,
              int32_t* len) {
  *len = std::max(min, std::min(asked, room));
  *pos = start + std::max(0, (room - *len) / 2);
}

// Limits how small the user can resize the native window. It does nothing when there is no shared
// SDL window.
void set_min_window_size(void) {
  native_window_t* nw = native_window_sdl_get_shared();
  if (nw == NULL) return;
  rect_t r = rect_init(0, 0, PROGRAM_MIN_W, PROGRAM_MIN_H);
  value_t v;
  ve_object_set_prop(VE_OBJECT(nw), "min_size", value_set_pointer(&v, &r));
}

}  // namespace

bool theme_is_default(const char* name) { return name != NULL && strcmp(name, DEFAULT_THEME) == 0; }

// Preloading comes first so that ve_init_assets finds the default style among the loaded assets.
ret_t app_theme_load_default(void) {
  assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, DEFAULT_THEME);
  ve_init_assets();
  return RET_OK;
}

ret_t app_set_theme(const char* name) {
  return_value_if_fail(name != NULL && assets_manager() != NULL, RET_BAD_PARAMS);
  if (!theme_is_default(name)) {
    log_debug("%s not support.\n", name);
    return RET_NOT_IMPL;
  }
  assets_manager_set_theme(assets_manager(), name);
  return app_theme_load_default();
}

ret_t app_theme_init(void) { return app_set_theme(DEFAULT_THEME); }

ret_t app_change_theme(widget_t* widget, const char* name) { return widget_set_theme(widget, name); }

ret_t application_exit(void) {
  log_debug("application_exit\n");
  fflush(stdout);
  return RET_OK;
}

// argv[1] is the width and argv[2] the height; each one is checked on its own.
void program_window_size(int argc, char** argv, int32_t* w, int32_t* h) {
  *w = PROGRAM_DEFAULT_W;
  *h = PROGRAM_DEFAULT_H;
  if (argc > 1) *w = positive_or(argv[1], *w);
  if (argc > 2) *h = positive_or(argv[2], *h);
}

rect_t program_window_place(int32_t w, int32_t h, const rect_t* usable) {
  rect_t r = rect_init(0, 0, w, h);
  fit_side(w, PROGRAM_MIN_W, usable->x, usable->w, &r.x, &r.w);
  fit_side(h, PROGRAM_MIN_H, usable->y, usable->h, &r.y, &r.h);
  return r;
}

// Example: a program in /opt/app/bin is looked for beside /opt/app/bin/../res. A root that does
// not fit in size gives FAIL with out left unwritten.
ret_t program_find_res_root(const char* fallback, char* out, uint32_t size) {
  return_value_if_fail(out != NULL && size > 0, RET_BAD_PARAMS);
  std::string dir = program_dir();
  std::string beside = dir.empty() ? std::string() : dir + "/../res";
  std::string root = !beside.empty() && holds_assets(beside) ? beside
                                                              : std::string(fallback ? fallback : "");
  if (root.size() + 1 > size) return RET_FAIL;
  memcpy(out, root.c_str(), root.size() + 1);
  // Even on FAIL, out holds the chosen root (possibly the empty fallback), which program_main
  // passes on anyway.
  return holds_assets(root) ? RET_OK : RET_FAIL;
}

ret_t program_start(int32_t w, int32_t h, const char* res_root) {
  // The hooks must be installed before ve_pre_init and ve_init, which use them.
  ve_set_init_hooks(&s_hooks);
  ve_pre_init();
  if (ve_init(w, h, APP_TYPE_DESKTOP, APP_NAME, res_root) != RET_OK) return RET_FAIL;
  // Runs after ve_init, once the native window can exist.
  set_min_window_size();
  system_info_set_default_font(system_info_get_global(), "default");
  app_theme_init();
  ext_widgets_register();
  log_set_level(LOG_LEVEL_INFO);
  if (log_get_level() <= LOG_LEVEL_INFO) printf("Build at: %s %s\n", __DATE__, __TIME__);
  fflush(stdout);
  window_manager_set_cursor(window_manager(), "cursor");
  locale_info_change(locale_info(), "zh", "CN");
  // CSV rows and every number the program reads or writes use '.', whatever locale the user's
  // session or a library has set.
  setlocale(LC_NUMERIC, "C");
  return RET_OK;
}

// A missing resource tree is only reported here; start-up goes on, and any failure comes from
// program_start.
int program_main(int argc, char** argv, const char* fallback_res_root) {
  int32_t w = 0;
  int32_t h = 0;
  program_window_size(argc, argv, &w, &h);
  char res_root[PATH_MAX];
  if (program_find_res_root(fallback_res_root, res_root, sizeof(res_root)) != RET_OK) {
    fprintf(stderr, "%s: no resource tree found (looked beside the program and in %s)\n",
            APP_NAME, fallback_res_root != NULL ? fallback_res_root : "(none)");
  }
  rect_t usable;
  bool on_screen = native_window_sdl_screen_usable_bounds(&usable) == RET_OK;
  // Without usable screen bounds the window keeps the asked size, unclamped, and is not moved.
  rect_t place = on_screen ? program_window_place(w, h, &usable) : rect_init(0, 0, w, h);
  if (program_start(place.w, place.h, res_root) != RET_OK) {
    fprintf(stderr, "%s: the toolkit could not start (no display, or resources missing in %s)\n",
            APP_NAME, res_root);
    return 1;
  }
  // Moved only after program_start has created the native window with the placed size.
  if (on_screen) native_window_move(native_window_sdl_get_shared(), place.x, place.y, true);
  application_init();
  ve_run();
  // application_exit runs before ve_exit, while the toolkit still exists.
  application_exit();
  ve_exit();
  fflush(stdout);
  return 0;
}
