#pragma once
// The draggable: an invisible child that makes its parent (or an ancestor, its window, or the
// platform window) movable with the pointer, within optional limits.
#include "framework/widget/widget.h"

// A limit holding this value is absent.
#define DRAGGABLE_UNSPECIFIED_NUM 0x1fffffff

typedef struct _draggable_t {
  widget_t widget;
  int32_t top;
  int32_t bottom;
  int32_t left;
  int32_t right;
  bool vertical_only;
  bool horizontal_only;
  bool drag_window;
  bool drag_native_window;
  uint32_t drag_parent;
  bool pressed;
  int32_t down_x;
  int32_t down_y;
  int32_t start_x;
  int32_t start_y;
} draggable_t;

widget_t* draggable_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* draggable_cast(widget_t* widget);
ret_t draggable_set_top(widget_t* widget, int32_t top);
ret_t draggable_set_bottom(widget_t* widget, int32_t bottom);
ret_t draggable_set_left(widget_t* widget, int32_t left);
ret_t draggable_set_right(widget_t* widget, int32_t right);
ret_t draggable_set_vertical_only(widget_t* widget, bool vertical_only);
ret_t draggable_set_horizontal_only(widget_t* widget, bool horizontal_only);
ret_t draggable_set_drag_window(widget_t* widget, bool drag_window);
ret_t draggable_set_drag_native_window(widget_t* widget, bool drag_native_window);
ret_t draggable_set_drag_parent(widget_t* widget, uint32_t drag_parent);
