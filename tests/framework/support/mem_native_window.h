#pragma once
// A native window over an in-memory RGBA8888 display, for painting without a platform window.
#include "framework/native_window/native_window.h"
#include "graphics/canvas/canvas.h"

typedef struct _mem_window_t {
  native_window_t native_window;
  canvas_t canvas;
  lcd_t* lcd;
  uint32_t* fb;
  int32_t w;
  int32_t h;
  int32_t set_cursor_answer;  // what set_cursor answers
} mem_window_t;

// One reference, for the caller to hand on; the font manager is the global one.
mem_window_t* mem_window_create(int32_t w, int32_t h);
