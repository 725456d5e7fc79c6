#pragma once
// The dragger: a handle the pointer drags within a rectangle of allowed positions (the thumb
// of a scroll bar).
#include "framework/widget/widget.h"

typedef struct _dragger_t {
  widget_t widget;
  int32_t x_min;  // allowed range of the widget's own x and y
  int32_t y_min;
  int32_t x_max;
  int32_t y_max;
  int32_t start_x;  // the widget's position at pointer down
  int32_t start_y;
  int32_t down_x;  // the pointer's position at pointer down
  int32_t down_y;
  uint8_t pressed;
  uint8_t dragged;  // moved since the press
} dragger_t;

widget_t* dragger_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* dragger_cast(widget_t* widget);
const widget_vtable_t* dragger_get_widget_vtable(void);
// BAD_PARAMS for inverted bounds.
ret_t dragger_set_range(widget_t* widget, int32_t x_min, int32_t y_min, int32_t x_max,
                        int32_t y_max);
