/*
 * State of one horizontal scroller: the press position and saved offset anchor a drag, xoffset is
 * what painting shifts by, and xoffset_end is the target a release or property set heads for.
 */
#pragma once
// Horizontal drag scrolling for a widget whose children are wider than itself: the owner
// forwards its pointer events, scrolling properties and children painting here.
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

typedef struct _hscrollable_t {
  int32_t down_x;
  int32_t down_y;
  bool dragging;
  int32_t xoffset;
  int32_t xoffset_end;
  int32_t xoffset_save;
  // Content width; targets are bounded to virtual_w minus the widget width, or 0 when the content
  // is not wider.
  int32_t virtual_w;
  widget_t* widget;
  velocity_t velocity;
  // Non-NULL while a glide runs; every event is then swallowed.
  widget_animator_t* animator;
  // Lets a drag pass either end; scroll_to clamps only the target.
  bool drag_unclamped;
  bool animate;
} hscrollable_t;

hscrollable_t* hscrollable_create(widget_t* widget);
ret_t hscrollable_destroy(hscrollable_t* hscrollable);
ret_t hscrollable_set_xoffset(hscrollable_t* hscrollable, int32_t xoffset);
ret_t hscrollable_set_virtual_w(hscrollable_t* hscrollable, int32_t virtual_w);
ret_t hscrollable_set_drag_unclamped(hscrollable_t* hscrollable, bool drag_unclamped);
ret_t hscrollable_set_animate(hscrollable_t* hscrollable, bool animate);
widget_t* hscrollable_get_widget(hscrollable_t* hscrollable);
ret_t hscrollable_on_event(hscrollable_t* hscrollable, event_t* e);
ret_t hscrollable_get_prop(hscrollable_t* hscrollable, const char* name, value_t* v);
ret_t hscrollable_set_prop(hscrollable_t* hscrollable, const char* name, const value_t* v);
ret_t hscrollable_on_paint_children(hscrollable_t* hscrollable, canvas_t* c);
ret_t hscrollable_scroll_to(hscrollable_t* hscrollable);
