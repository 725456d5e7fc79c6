#pragma once
// The slider: a number in a range, picked by dragging a dragger along a bar, by pressing on
// the bar, or with the arrow keys.
#include "framework/widget/widget.h"

typedef struct _slider_t {
  widget_t widget;
  double value;
  double min;
  double max;
  double step;  // 0: no snapping; never negative
  uint32_t bar_size;
  uint32_t dragger_size;
  char* line_cap;
  uint8_t vertical;
  uint8_t dragger_adapt_to_icon;
  uint8_t slide_with_bar;
  uint8_t pressed;
  uint8_t dragging;
  uint8_t no_dragger;
  uint8_t auto_dragger_size;
  double saved_value;
  point_t down_point;
  rect_t dragger;
} slider_t;

widget_t* slider_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* slider_cast(widget_t* widget);
const widget_vtable_t* slider_get_widget_vtable(void);
// BUSY while the user drags.
ret_t slider_set_value(widget_t* widget, double value);
ret_t slider_set_value_internal(widget_t* widget, double value, uint32_t event_type);
ret_t slider_add_value(widget_t* widget, double delta);
ret_t slider_inc(widget_t* widget);
ret_t slider_dec(widget_t* widget);
ret_t slider_set_min(widget_t* widget, double min);
ret_t slider_set_max(widget_t* widget, double max);
ret_t slider_set_step(widget_t* widget, double step);
ret_t slider_set_bar_size(widget_t* widget, uint32_t bar_size);
ret_t slider_set_vertical(widget_t* widget, bool vertical);
ret_t slider_set_line_cap(widget_t* widget, const char* line_cap);
