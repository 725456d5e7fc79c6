#pragma once
// The popup: a window that closes itself on a click, on a click outside it, or after a time
// without input. Drop-down lists are built on it.
#include "framework/window/window_base.h"

typedef struct _popup_t {
  window_base_t window;
  uint8_t close_when_click;
  uint8_t close_when_click_outside;
  uint32_t close_when_timeout;  // ms without input; 0: never
  uint8_t pressed_outside;      // the last press was outside the popup
  uint32_t timer_id;            // the timeout timer, 0 when none
} popup_t;

widget_t* popup_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* popup_cast(widget_t* widget);
// FAIL for a widget that is not a popup.
ret_t popup_set_close_when_click(widget_t* widget, bool close_when_click);
ret_t popup_set_close_when_click_outside(widget_t* widget, bool close_when_click_outside);
ret_t popup_set_close_when_timeout(widget_t* widget, uint32_t close_when_timeout);
