#pragma once
// A screen for the widget benchmarks: a window manager and one open window painted through an
// in-memory display, with the timers, idles, input method and test styles the widgets expect.
// A benchmark that watches what is invalidated passes a root kind of its own.
#include <cstring>
#include <vector>

#include "bench/support/bench_files.h"
#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/value.h"
#include "framework/input_method/input_method.h"
#include "framework/support/test_style.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_paint.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "pixels/lcd_mem.h"

inline canvas_t* s_bench_canvas = NULL;

inline const widget_vtable_t s_bench_root_vt = {
    .size = sizeof(widget_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
};

// An open window that hands out the screen's canvas.
inline const widget_vtable_t s_bench_window_vt = {
    .size = sizeof(widget_t),
    .type = "window",
    .flags = WIDGET_FLAG_WINDOW,
    .get_prop =
        [](widget_t*, const char* name, value_t* v) {
          if (strcmp(name, "stage") == 0) {
            value_set_int(v, 3);
            return RET_OK;
          }
          if (strcmp(name, "canvas") == 0) {
            value_set_pointer(v, s_bench_canvas);
            return RET_OK;
          }
          return RET_NOT_FOUND;
        },
};

struct bench_screen_t {
  TestStyleFactory factory;
  std::vector<uint8_t> font_data = bench_read_file(BENCH_FONT_FILE);
  font_manager_t* fonts = font_manager_create(NULL);
  lcd_t* lcd;
  input_method_t* im = input_method_null_create();
  canvas_t canvas;
  widget_t* root = NULL;
  widget_t* win = NULL;

  bench_screen_t(int32_t w, int32_t h, const widget_vtable_t* root_vt = &s_bench_root_vt)
      : lcd(lcd_mem_bgr565_create(w, h, true)) {
    idle_manager_set(idle_manager_create());
    timer_prepare(time_now_ms);
    input_method_set(im);
    font_manager_add_font(fonts, font_truetype_create("default", font_data.data(),
                                                      (uint32_t)font_data.size()));
    font_manager_set(fonts);
    canvas_init(&canvas, lcd, fonts);
    s_bench_canvas = &canvas;
    root = widget_create(NULL, root_vt, 0, 0, w, h);
    window_manager_set(root);
    win = widget_create(root, &s_bench_window_vt, 0, 0, w, h);
  }

  // One frame of the window, whole (dirty NULL) or only where dirty says.
  void paint(const dirty_rects_t* dirty = NULL) {
    canvas_begin_frame(&canvas, dirty, LCD_DRAW_OFFLINE);
    widget_paint(win, &canvas);
    canvas_end_frame(&canvas);
  }

  ~bench_screen_t() {
    widget_destroy_sync(root);
    window_manager_set(NULL);
    idle_dispatch();
    canvas_deinit(&canvas);
    lcd_destroy(lcd);
    font_manager_set(NULL);
    font_manager_destroy(fonts);
    input_method_set(NULL);
    input_method_destroy(im);
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    idle_manager_destroy(idle_manager());
    idle_manager_set(NULL);
  }
};
