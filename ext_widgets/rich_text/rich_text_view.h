#pragma once
// The rich text view: a container coupling one rich_text child with one scroll bar child, so
// that each follows the other.
#include "framework/widget/widget.h"

typedef struct _rich_text_view_t {
  widget_t widget;
  widget_t* scroll_bar;  // borrowed children
  widget_t* rich_text;
} rich_text_view_t;

widget_t* rich_text_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* rich_text_view_cast(widget_t* widget);
