#pragma once
// The list view: a scroll view of items and, optionally, a scroll bar, adopted as children and
// kept in step in both directions.
#include "framework/widget/widget.h"

typedef struct _list_view_t {
  widget_t widget;
  int32_t item_height;  // 0: the layouter's
  int32_t default_item_height;
  uint8_t auto_hide_scroll_bar;
  uint8_t floating_scroll_bar;
  uint8_t is_over;
  widget_t* scroll_view;  // adopted children
  widget_t* scroll_bar;
  uint32_t wheel_handler_id;
} list_view_t;

widget_t* list_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* list_view_cast(widget_t* widget);
ret_t list_view_set_item_height(widget_t* widget, int32_t item_height);
ret_t list_view_set_default_item_height(widget_t* widget, int32_t default_item_height);
ret_t list_view_set_auto_hide_scroll_bar(widget_t* widget, bool auto_hide_scroll_bar);
ret_t list_view_set_floating_scroll_bar(widget_t* widget, bool floating_scroll_bar);
