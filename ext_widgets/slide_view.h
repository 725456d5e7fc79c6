#pragma once
// The slide view shows one of its children (pages) at a time; a swipe, an arrow key, a property
// or an auto-play timer brings the previous or next page in with an animation, and each page's
// focused widget is given back when the page is shown again.
#include "core/str.h"
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

typedef struct _slide_view_t {
  widget_t widget;
  uint8_t vertical;
  uint16_t auto_play;  // ms between automatic page changes; 0: off
  uint8_t loop;
  char* anim_hint;  // "overlap", "overlap_with_alpha"; anything else: side by side
  int32_t drag_threshold;
  int32_t animating_time;
  velocity_t velocity;
  point_t down;
  int32_t xoffset;  // how far the active page is moved away, positive toward the next page
  int32_t yoffset;
  int32_t active;
  uint32_t timer_id;
  uint8_t dragged;
  uint8_t pressed;
  uint8_t animating;
  str_t focus_path;  // kept between a restore and the idle that applies it
  uint32_t first_idle_id;
  uint32_t focus_idle_id;
  widget_t* prev;  // the pages painted beside the active one during a drag or animation
  widget_t* next;
  uint32_t repaint_idle_id;
} slide_view_t;

widget_t* slide_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* slide_view_cast(widget_t* widget);
ret_t slide_view_set_active(widget_t* widget, uint32_t index);
ret_t slide_view_set_active_ex(widget_t* widget, uint32_t index, bool animate);
ret_t slide_view_set_vertical(widget_t* widget, bool vertical);
ret_t slide_view_set_auto_play(widget_t* widget, uint16_t auto_play);
ret_t slide_view_set_loop(widget_t* widget, bool loop);
ret_t slide_view_set_anim_hint(widget_t* widget, const char* anim_hint);
ret_t slide_view_set_drag_threshold(widget_t* widget, uint32_t drag_threshold);
ret_t slide_view_set_animating_time(widget_t* widget, uint32_t animating_time);
ret_t slide_view_set_xoffset(slide_view_t* view, int32_t xoffset);
ret_t slide_view_set_yoffset(slide_view_t* view, int32_t yoffset);
// Loop or auto play: the pages wrap around.
bool slide_view_is_loop(widget_t* widget);
widget_t* slide_view_get_prev(widget_t* widget);
widget_t* slide_view_get_next(widget_t* widget);
ret_t slide_view_activate_prev(widget_t* widget);
ret_t slide_view_activate_next(widget_t* widget);
ret_t slide_view_save_target(widget_t* widget, widget_t* page);
ret_t slide_view_restore_target(widget_t* widget);
