#pragma once
// The digit clock: shows the current date and time in a letter pattern, refreshed every second
// and when the locale changes.
#include "framework/widget/widget.h"

typedef struct _digit_clock_t {
  widget_t widget;
  char* format;  // owned; NULL: the default pattern
  uint32_t locale_subscription;
  wstr_t last_text;  // the text painted last
} digit_clock_t;

widget_t* digit_clock_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* digit_clock_cast(widget_t* widget);
const widget_vtable_t* digit_clock_get_widget_vtable(void);
// NULL returns to the default pattern.
ret_t digit_clock_set_format(widget_t* widget, const char* format);
