#pragma once
// The overlay: a window that floats above the others; with click_through, pointer input over
// its empty area goes on to the windows below.
#include "framework/window/window_base.h"

typedef struct _overlay_t {
  window_base_t window;
  uint8_t click_through;
  uint8_t always_on_top;
} overlay_t;

widget_t* overlay_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* overlay_cast(widget_t* widget);
const widget_vtable_t* overlay_get_widget_vtable(void);
ret_t overlay_set_click_through(widget_t* widget, bool click_through);
ret_t overlay_set_always_on_top(widget_t* widget, bool always_on_top);
