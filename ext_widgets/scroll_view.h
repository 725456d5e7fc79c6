/*
 * Declares the scroll view's state, the types of its hooks and its public calls. The struct begins
 * with its widget_t, so two kinds of pointer address the same object: the widget_t pointer that
 * most calls take, and the scroll_view_t pointer taken by set_xoffset, set_yoffset,
 * notify_scrolled and limit_offset. Each hook field has the type of one of the typedefs declared
 * above the struct.
 */
#pragma once
// The scroll view: children on a virtual plane larger than the widget, dragged along the
// enabled axes, flung with the pointer's velocity and brought back into range by an animation.
// Owners customise it through the hooks instead of deriving from it.
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

// Has the same signature as scroll_view_fix_end_offset_default, so that function can be stored in
// the fix_end_offset field as it is.
typedef ret_t (*scroll_view_fix_end_offset_t)(widget_t* widget);
typedef ret_t (*scroll_view_on_layout_children_t)(widget_t* widget);
typedef ret_t (*scroll_view_on_paint_children_t)(widget_t* widget, canvas_t* c);
typedef ret_t (*scroll_view_on_add_child_t)(widget_t* widget, widget_t* child);
typedef widget_t* (*scroll_view_find_target_t)(widget_t* widget, int32_t x, int32_t y);
// Gets the new offsets as an x, y pair, in the same order that scroll_view_set_offset takes them.
typedef ret_t (*scroll_view_on_scroll_t)(widget_t* widget, int32_t xoffset, int32_t yoffset);
// Takes the end offsets and a duration, the same parameters as scroll_view_scroll_to.
typedef ret_t (*scroll_view_on_scroll_to_t)(widget_t* widget, int32_t xoffset_end,
                                            int32_t yoffset_end, int32_t duration);

typedef struct _scroll_view_t {
  // Must stay the first member. Only then do a scroll_view_t pointer and a pointer to its embedded
  // widget convert into each other by a plain cast.
  widget_t widget;
  int32_t virtual_w;
  int32_t virtual_h;
  int32_t xoffset;
  int32_t yoffset;
  float xspeed_scale;
  float yspeed_scale;
  uint8_t xslidable;
  uint8_t yslidable;
  uint8_t snap_to_page;
  uint8_t move_to_page;
  uint8_t recursive;
  float slide_limit_ratio;
  point_t down;
  uint8_t pressed;
  uint8_t dragged;
  int32_t xoffset_end;
  int32_t yoffset_end;
  int32_t xoffset_save;
  int32_t yoffset_save;
  int32_t curr_page;
  int32_t page_max_number;
  // The pointer's velocity, which the fling uses.
  velocity_t velocity;
  widget_animator_t* wa;  // the running scroll animation; the animator manager owns it
  scroll_view_fix_end_offset_t fix_end_offset;
  scroll_view_on_layout_children_t on_layout_children;
  scroll_view_on_paint_children_t on_paint_children;
  scroll_view_on_add_child_t on_add_child;
  scroll_view_find_target_t find_target;
  scroll_view_on_scroll_t on_scroll;
  scroll_view_on_scroll_to_t on_scroll_to;
} scroll_view_t;

widget_t* scroll_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* scroll_view_cast(widget_t* widget);
const widget_vtable_t* scroll_view_get_widget_vtable(void);
ret_t scroll_view_set_virtual_w(widget_t* widget, int32_t w);
ret_t scroll_view_set_virtual_h(widget_t* widget, int32_t h);
ret_t scroll_view_set_xslidable(widget_t* widget, bool xslidable);
ret_t scroll_view_set_yslidable(widget_t* widget, bool yslidable);
ret_t scroll_view_set_snap_to_page(widget_t* widget, bool snap_to_page);
ret_t scroll_view_set_move_to_page(widget_t* widget, bool move_to_page);
ret_t scroll_view_set_recursive(widget_t* widget, bool recursive);
ret_t scroll_view_set_recursive_only(widget_t* widget, bool recursive);
ret_t scroll_view_set_speed_scale(widget_t* widget, float xspeed_scale, float yspeed_scale);
ret_t scroll_view_set_slide_limit_ratio(widget_t* widget, float ratio);
// Snaps with snap_to_page; no clamping, no on_scroll, no scroll event.
ret_t scroll_view_set_offset(widget_t* widget, int32_t xoffset, int32_t yoffset);
ret_t scroll_view_set_xoffset(scroll_view_t* view, int32_t xoffset);
ret_t scroll_view_set_yoffset(scroll_view_t* view, int32_t yoffset);
ret_t scroll_view_notify_scrolled(scroll_view_t* view);
ret_t scroll_view_scroll_to(widget_t* widget, int32_t xoffset_end, int32_t yoffset_end,
                            int32_t duration);
ret_t scroll_view_scroll_delta_to(widget_t* widget, int32_t dx, int32_t dy, int32_t duration);
int32_t scroll_view_get_curr_page(widget_t* widget);
int32_t scroll_view_get_page_max_number(widget_t* widget);
ret_t scroll_view_set_curr_page(widget_t* widget, int32_t page);
ret_t scroll_view_fix_end_offset_default(widget_t* widget);
int32_t scroll_view_snap_offset(widget_t* widget, int32_t offset);
int32_t scroll_view_limit_offset(scroll_view_t* view, int32_t offset, bool vertical);
