#pragma once
// The progress bar: a value out of a maximum shown as a filled part, horizontal or vertical,
// optionally with its percentage (or a formatted value) as text.
#include "framework/widget/widget.h"

typedef struct _progress_bar_t {
  widget_t widget;
  double value;
  double max;
  char* format;  // owned; NULL: the percentage
  uint8_t vertical;
  uint8_t show_text;
  uint8_t reverse;  // fill from the right, or from the top when vertical
} progress_bar_t;

widget_t* progress_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* progress_bar_cast(widget_t* widget);
const widget_vtable_t* progress_bar_get_widget_vtable(void);
ret_t progress_bar_set_value(widget_t* widget, double value);
ret_t progress_bar_set_max(widget_t* widget, double max);
ret_t progress_bar_set_format(widget_t* widget, const char* format);
ret_t progress_bar_set_vertical(widget_t* widget, bool vertical);
ret_t progress_bar_set_show_text(widget_t* widget, bool show_text);
ret_t progress_bar_set_reverse(widget_t* widget, bool reverse);
uint32_t progress_bar_get_percent(widget_t* widget);
