#pragma once
// The timer widget: invisible; once its window has opened it sends a timer event (343) to
// itself every "duration" ms, so descriptions and scripts can run periodic actions.
#include "framework/widget/widget.h"

typedef struct _timer_widget_t {
  widget_t widget;
  uint32_t duration;  // ms
  uint32_t timer_id;  // 0 while not running
} timer_widget_t;

widget_t* timer_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* timer_widget_cast(widget_t* widget);
const widget_vtable_t* timer_widget_get_widget_vtable(void);
ret_t timer_widget_set_duration(widget_t* widget, uint32_t duration);
