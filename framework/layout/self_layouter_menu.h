#pragma once
// The "menu" self layouter: places a popup window at the pointer, or beside, above or below
// the widget that has the keyboard focus (its trigger), keeping it on the screen.
#include "framework/layout/self_layouter.h"

typedef struct _self_layouter_menu_t {
  self_layouter_t layouter;
  int32_t w;  // pixels, or percent of the area width
  int32_t h;
  uint8_t w_attr;  // 0 pixels, 1 percent, 2 the widget's own width
  uint8_t h_attr;
  // For positions 'u' and 'd' the horizontal alignment (2 centre, 3 right, else left); for 'l'
  // and 'r' an offset in pixels. y_attr likewise with the axes exchanged.
  uint8_t x_attr;
  uint8_t y_attr;
  char position;   // 'p' at the pointer, 'l', 'r', 'u', 'd' beside the trigger
  uint8_t inited;  // pointer and trigger recorded by the first layout
  point_t pointer;
  rect_t trigger;  // screen rectangle of the focused widget
} self_layouter_menu_t;

self_layouter_t* self_layouter_menu_create(void);
self_layouter_t* self_layouter_menu_clone(self_layouter_t* layouter);
bool self_layouter_is_menu(self_layouter_t* layouter);
ret_t self_layouter_menu_set_trigger(self_layouter_t* layouter, point_t pointer,
                                     const rect_t* trigger);
