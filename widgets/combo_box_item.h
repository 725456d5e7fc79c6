#pragma once
// One row of a combo box's drop-down list: it carries the option's value and shows a check
// mark state; checking one row unchecks its siblings.
#include "framework/widget/widget.h"

typedef struct _combo_box_item_t {
  widget_t widget;
  int32_t value;
  uint8_t checked;
  uint8_t pressed;
} combo_box_item_t;

widget_t* combo_box_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* combo_box_item_cast(widget_t* widget);
const widget_vtable_t* combo_box_item_get_widget_vtable(void);
ret_t combo_box_item_set_value(widget_t* widget, int32_t value);
ret_t combo_box_item_set_checked(widget_t* widget, bool checked);
