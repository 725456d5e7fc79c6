#pragma once
// Watches the started toolkit's screen for a presented frame: the start-up benchmarks tap the
// screen's end of frame, then run the main loop until it has been called.
#include "framework/native_window/native_window.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "pixels/lcd.h"

inline bool s_bench_presented = false;
inline ret_t (*s_bench_end_frame)(lcd_t* lcd) = NULL;

inline ret_t bench_end_frame_seen(lcd_t* lcd) {
  s_bench_presented = true;
  return s_bench_end_frame(lcd);
}

// Taps the end of frame of the window manager's screen; RET_FAIL where there is no screen yet.
inline ret_t bench_tap_end_frame(void) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(window_manager(), "native_window"));
  canvas_t* c = nw != NULL ? native_window_get_canvas(nw) : NULL;
  if (c == NULL || c->lcd == NULL) return RET_FAIL;
  s_bench_end_frame = c->lcd->end_frame;
  c->lcd->end_frame = bench_end_frame_seen;
  return RET_OK;
}
