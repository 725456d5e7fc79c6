// Starts the toolkit with a resource tree, opens one window by the name of its UI description
// and runs the main loop: for looking at windows (and their scripts) on a real display.
//   ui_runner <ui name> [--res <root>] [--size <w>x<h>] [--quit-after <ms>] [--time-first-frame]
//             [--app-type <n>] [--report-windows]
//   ui_runner --choose <open|save|folder> [options]
// --choose runs one file choosing function over the current folder instead of opening a window
// and prints "chosen: <path>" ("chosen: (none)" after a cancel).
// --app-type starts the toolkit as another kind of application (the desktop, 2, by default);
// other kinds type through the soft keyboards.
// --report-windows prints "window opened <name>" once a window has opened and takes input (its
// opening animation is over), so that a driver can wait for a dialog instead of sleeping.
// --time-first-frame prints the time from start to the first frame handed to the screen and
// quits. Exit codes: 0 normal end, 1 bad arguments, 2 start-up failed, 3 the window did not open.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>

#include "chart/chart_view.h"
#include "core/log.h"
#include "ext_widgets/ext_widgets.h"
#include "ext_widgets/file_dialog.h"
#include "core/mem.h"
#include "core/timer.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/startup/toolkit.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "io/resources/assets_manager.h"
#include "pixels/lcd.h"
#include "script/support/toolkit_hooks.h"

namespace {

const int32_t APP_TYPE_DESKTOP = 2;

struct options_t {
  const char* ui = NULL;
  const char* choose = NULL;
  const char* res = VE_RES_ROOT;
  int32_t w = 800;
  int32_t h = 480;
  uint32_t quit_after_ms = 0;
  bool time_first_frame = false;
  bool report_windows = false;
  int32_t app_type = APP_TYPE_DESKTOP;
};

using clock_type = std::chrono::steady_clock;
clock_type::time_point s_start;
ret_t (*s_end_frame)(lcd_t* lcd) = NULL;
double s_stage_ms[3];  // start-up done, fonts and theme loaded, window built

double ms_since_start(void) {
  return std::chrono::duration<double, std::milli>(clock_type::now() - s_start).count();
}

// Taps the screen's end of frame: the first one that flushes stops the clock.
ret_t end_frame_timed(lcd_t* lcd) {
  ret_t ret = s_end_frame(lcd);
  lcd->end_frame = s_end_frame;
  double ms = ms_since_start();
  printf("first frame presented after %.1f ms (start-up %.1f, fonts and theme %.1f, window %.1f, "
         "first frame %.1f)\n",
         ms, s_stage_ms[0], s_stage_ms[1] - s_stage_ms[0], s_stage_ms[2] - s_stage_ms[1],
         ms - s_stage_ms[2]);
  fflush(stdout);
  ve_quit();
  return ret;
}

ret_t tap_first_frame(void) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(window_manager(), "native_window"));
  canvas_t* c = nw != NULL ? native_window_get_canvas(nw) : NULL;
  return_value_if_fail(c != NULL && c->lcd != NULL && c->lcd->end_frame != NULL, RET_FAIL);
  s_end_frame = c->lcd->end_frame;
  c->lcd->end_frame = end_frame_timed;
  return RET_OK;
}

ret_t report_window_open(void* ctx, event_t* e) {
  (void)ctx;
  widget_t* win = ((window_event_t*)e)->window;
  printf("window opened %s\n", win != NULL && win->name != NULL ? win->name : "");
  fflush(stdout);
  return RET_OK;
}

ret_t quit_on_timer(const timer_info_t* timer) {
  (void)timer;
  ve_quit();
  return RET_REMOVE;
}

bool parse(int argc, char** argv, options_t* o) {
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    bool has_value = i + 1 < argc;
    if (strcmp(a, "--res") == 0 && has_value) {
      o->res = argv[++i];
    } else if (strcmp(a, "--size") == 0 && has_value) {
      if (sscanf(argv[++i], "%dx%d", &o->w, &o->h) != 2 || o->w <= 0 || o->h <= 0) return false;
    } else if (strcmp(a, "--quit-after") == 0 && has_value) {
      o->quit_after_ms = (uint32_t)strtoul(argv[++i], NULL, 10);
    } else if (strcmp(a, "--app-type") == 0 && has_value) {
      o->app_type = atoi(argv[++i]);
    } else if (strcmp(a, "--choose") == 0 && has_value) {
      o->choose = argv[++i];
    } else if (strcmp(a, "--time-first-frame") == 0) {
      o->time_first_frame = true;
    } else if (strcmp(a, "--report-windows") == 0) {
      o->report_windows = true;
    } else if (a[0] != '-' && o->ui == NULL) {
      o->ui = a;
    } else {
      return false;
    }
  }
  return (o->ui != NULL) != (o->choose != NULL);
}

// The chooser's own modal loop runs until the user picks or cancels.
void choose(const char* kind) {
  char* path = strcmp(kind, "save") == 0     ? file_dialog_choose_file_for_save(NULL, NULL)
               : strcmp(kind, "folder") == 0 ? file_dialog_choose_folder(NULL)
                                             : file_dialog_choose_file(NULL, NULL);
  printf("chosen: %s\n", path != NULL ? path : "(none)");
  fflush(stdout);
  ve_mem_free(path);
}

}  // namespace

int main(int argc, char** argv) {
  s_start = clock_type::now();
  options_t o;
  if (!parse(argc, argv, &o)) {
    fprintf(stderr,
            "usage: %s <ui name> [--res <root>] [--size <w>x<h>] [--quit-after <ms>] "
            "[--time-first-frame] [--app-type <n>] [--report-windows]\n"
            "       %s --choose <open|save|folder> [options]\n",
            argv[0], argv[0]);
    return 1;
  }
  log_set_level(LOG_LEVEL_INFO);
  ve_set_init_hooks(&VE_SCRIPT_TOOLKIT_HOOKS);
  if (ve_init(o.w, o.h, o.app_type, "ui runner", o.res) != RET_OK) {
    fprintf(stderr, "start-up failed\n");
    return 2;
  }
  // Every kind a UI description of the tree may name: the extended widgets and the charts too.
  ext_widgets_register();
  chart_widgets_register();
  s_stage_ms[0] = ms_since_start();
  assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default");
  assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default");
  ve_init_assets();
  s_stage_ms[1] = ms_since_start();
  int code = 0;
  if (o.report_windows) widget_on(window_manager(), EVT_WINDOW_OPEN, report_window_open, NULL);
  if (o.choose != NULL) {
    if (o.quit_after_ms > 0) timer_add(quit_on_timer, NULL, o.quit_after_ms);
    choose(o.choose);
    ve_exit();
    return code;
  }
  widget_t* win = window_open(o.ui);
  s_stage_ms[2] = ms_since_start();
  if (win == NULL) {
    fprintf(stderr, "no window \"%s\"\n", o.ui);
    code = 3;
  } else {
    if (o.time_first_frame) tap_first_frame();
    if (o.quit_after_ms > 0) timer_add(quit_on_timer, NULL, o.quit_after_ms);
    ve_run();
  }
  ve_exit();
  return code;
}
