#pragma once
// The scroll bar shows and sets a position within a virtual length. The desktop bar has arrow
// buttons and a dragger; the mobile bar is a thin painted bar that fades out after it moved.
#include "framework/widget/widget.h"

typedef struct _scroll_bar_t {
  widget_t widget;
  int32_t max;
  int32_t value;
  int32_t row;
  uint32_t animator_time;
  uint8_t animatable;
  uint8_t auto_hide;
  widget_t* dragger;  // a child: the desktop bar's thumb, NULL for a mobile bar
  widget_animator_t* wa_value;  // references only: the animator manager owns both
  widget_animator_t* wa_opacity;
} scroll_bar_t;

widget_t* scroll_bar_create_internal(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                     const widget_vtable_t* vt);
widget_t* scroll_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* scroll_bar_create_desktop(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* scroll_bar_create_mobile(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* scroll_bar_cast(widget_t* widget);
ret_t scroll_bar_create_children(widget_t* widget);
bool scroll_bar_is_mobile(widget_t* widget);
ret_t scroll_bar_set_params(widget_t* widget, int32_t virtual_size, int32_t row);
ret_t scroll_bar_set_value(widget_t* widget, int32_t value);
ret_t scroll_bar_set_value_notify(widget_t* widget, int32_t value);
ret_t scroll_bar_update_dragger(widget_t* widget);
ret_t scroll_bar_add_delta_ex(widget_t* widget, int32_t delta, bool animate);
ret_t scroll_bar_add_delta(widget_t* widget, int32_t delta);
ret_t scroll_bar_scroll_delta(widget_t* widget, int32_t delta);
ret_t scroll_bar_scroll_to(widget_t* widget, int32_t value, int32_t duration);
ret_t scroll_bar_set_auto_hide(widget_t* widget, bool auto_hide);
ret_t scroll_bar_set_animator_time(widget_t* widget, uint32_t animator_time);
ret_t scroll_bar_set_is_mobile(widget_t* widget, bool mobile);
ret_t scroll_bar_hide_by_opacity_animation(widget_t* widget, int32_t duration, int32_t delay);
ret_t scroll_bar_show_by_opacity_animation(widget_t* widget, int32_t duration, int32_t delay);
ret_t scroll_bar_get_dragger_rect(widget_t* widget, rect_t* r);
ret_t scroll_bar_get_bar_rect(widget_t* widget, rect_t* r);
