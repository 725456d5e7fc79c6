#pragma once
// The row of tab buttons: equal widths, or each at its minimal width with horizontal drag
// scrolling in compact mode.
#include "framework/scroll/hscrollable.h"
#include "framework/widget/widget.h"

typedef struct _tab_button_group_t {
  widget_t widget;
  uint8_t compact;
  uint8_t scrollable;
  int32_t active;  // position of the active tab, -1 when none
  hscrollable_t* hscrollable;
} tab_button_group_t;

widget_t* tab_button_group_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* tab_button_group_cast(widget_t* widget);
const widget_vtable_t* tab_button_group_get_widget_vtable(void);
ret_t tab_button_group_set_compact(widget_t* widget, bool compact);
ret_t tab_button_group_set_scrollable(widget_t* widget, bool scrollable);
