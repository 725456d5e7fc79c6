#pragma once
// The button: turns a press and release inside it into a click, can repeat clicks while held,
// report a long press, and show an enlarged preview of itself above the finger.
#include "framework/widget/widget.h"

typedef struct _button_t {
  widget_t widget;
  int32_t repeat;  // ms between repeated clicks while pressed; 0 or less: none
  uint8_t enable_long_press;
  uint8_t enable_preview;
  int32_t long_press_time;
  uint8_t pressed;
  uint32_t timer_id;  // the running repeat or long-press timer, 0 when none
} button_t;

widget_t* button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* button_cast(widget_t* widget);
const widget_vtable_t* button_get_widget_vtable(void);
ret_t button_set_repeat(widget_t* widget, int32_t repeat);
ret_t button_set_long_press_time(widget_t* widget, int32_t long_press_time);
ret_t button_set_enable_long_press(widget_t* widget, bool enable_long_press);
ret_t button_set_enable_preview(widget_t* widget, bool enable_preview);
// The enlarged preview's rectangle in screen coordinates.
rect_t button_get_preview_rect(widget_t* widget);
