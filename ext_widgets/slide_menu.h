#pragma once
// The slide menu: a horizontal carousel of its children. The current item stands in the middle
// at full size, a square as high as the menu; its neighbours shrink towards min_scale with their
// distance from the middle, and the items wrap around.
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

typedef struct _slide_menu_t {
  widget_t widget;
  int32_t value;
  int32_t align_v;
  float min_scale;
  int32_t spacer;
  int32_t xdown;
  int32_t xoffset;
  bool dragged;
  bool pressed;
  velocity_t velocity;
  widget_animator_t* animator;  // owned by the animator manager
} slide_menu_t;

widget_t* slide_menu_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* slide_menu_cast(widget_t* widget);
ret_t slide_menu_set_value(widget_t* widget, int32_t index);
ret_t slide_menu_set_align_v(widget_t* widget, int32_t align_v);
ret_t slide_menu_set_min_scale(widget_t* widget, float min_scale);
ret_t slide_menu_set_spacer(widget_t* widget, int32_t spacer);
ret_t slide_menu_scroll_to_prev(widget_t* widget);
ret_t slide_menu_scroll_to_next(widget_t* widget);
