#pragma once
// A row of a list: clickable, with a pressed look that shows only when the finger rests, so
// that dragging the list never flashes the rows it passes.
#include "framework/widget/widget.h"

typedef struct _list_item_t {
  widget_t widget;
  uint32_t timer_id;
  uint8_t dragged;
  uint8_t downed;
  uint8_t pressed;
  point_t down;
} list_item_t;

widget_t* list_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* list_item_cast(widget_t* widget);
