#pragma once
// The horizontal list: a scroll view that slides sideways, its items in one row of equal widths
// or, with the "list_view(hlayouter=true,...)" layouter, in pages of a grid.
#include "framework/widget/widget.h"

typedef struct _list_view_h_t {
  widget_t widget;
  int32_t item_width;  // used only when the scroll view has no children layouter
  int32_t spacing;
  widget_t* scroll_view;  // the adopted child
} list_view_h_t;

widget_t* list_view_h_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* list_view_h_cast(widget_t* widget);
ret_t list_view_h_set_item_width(widget_t* widget, int32_t item_width);
ret_t list_view_h_set_spacing(widget_t* widget, int32_t spacing);
