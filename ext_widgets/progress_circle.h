#pragma once
// The progress circle: a value between 0 and max drawn as an arc on a ring, with the value's
// text in the middle. A change repaints only the part of the ring that changed, and the text.
#include "framework/widget/widget.h"

typedef struct _progress_circle_t {
  widget_t widget;
  float value;
  float max;
  char* format;
  int32_t start_angle;  // degrees; -90 is the top of the ring
  uint32_t line_width;
  char* line_cap;
  uint8_t counter_clock_wise;
  uint8_t show_text;
} progress_circle_t;

widget_t* progress_circle_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* progress_circle_cast(widget_t* widget);
ret_t progress_circle_set_value(widget_t* widget, float value);
// The rectangle a change of the value from a to b repaints, in the widget's coordinates.
rect_t progress_circle_calc_line_dirty_rect(widget_t* widget, float a, float b);
// The rectangle of the value's text, in the widget's coordinates (empty when no text shows).
rect_t progress_circle_calc_text_dirty_rect(widget_t* widget);
