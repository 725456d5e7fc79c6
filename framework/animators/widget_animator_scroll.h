#pragma once
// The scroll animator glides a widget's "xoffset" and "yoffset" between two integer positions.
#include "framework/animators/widget_animator.h"

typedef struct _widget_animator_scroll_t {
  widget_animator_t base;
  int32_t x_to;
  int32_t y_to;
  int32_t x_from;
  int32_t y_from;
} widget_animator_scroll_t;

widget_animator_t* widget_animator_scroll_create(widget_t* widget, uint32_t duration,
                                                 uint32_t delay, int32_t easing);
ret_t widget_animator_scroll_set_params(widget_animator_t* animator, int32_t x_from,
                                        int32_t y_from, int32_t x_to, int32_t y_to);
