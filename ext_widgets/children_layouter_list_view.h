#pragma once
// The "list_view" children layouter: the items of a list stacked in rows inside its scroll
// view, with the scroll view's plane, its offsets and the list's scroll bar brought up to date.
#include "framework/layout/children_layouter.h"

enum {
  LIST_VIEW_HLAYOUTER = 1 << 0,
  LIST_VIEW_KEEP_INVISIBLE = 1 << 1,
  LIST_VIEW_KEEP_DISABLE = 1 << 2,
};

typedef struct _children_layouter_list_view_t {
  children_layouter_t layouter;
  uint8_t x_margin;
  uint8_t y_margin;
  uint16_t spacing;
  uint16_t cols;
  uint16_t item_height;
  uint16_t default_item_height;
  uint8_t flags;
  int32_t animating_time;
} children_layouter_list_view_t;

children_layouter_t* children_layouter_list_view_create(void);
ret_t children_layouter_list_view_register(void);
