#pragma once
// Check buttons toggle on every click; radio buttons check themselves on a click and uncheck
// the other radio buttons under the same parent. One kind serves both: the radio flag picks
// the class record, so the type name follows it.
#include "framework/widget/widget.h"

typedef struct _check_button_t {
  widget_t widget;
  uint8_t value;
  uint8_t radio;
  uint8_t pressed;
  // Reported by the "type" property in place of the class type name; borrowed, NULL: none.
  const char* type_name;
} check_button_t;

widget_t* check_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* radio_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* check_button_create_ex(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                 const char* type_name, bool radio);
widget_t* check_button_cast(widget_t* widget);
const widget_vtable_t* check_button_get_widget_vtable(void);
const widget_vtable_t* radio_button_get_widget_vtable(void);
ret_t check_button_set_value(widget_t* widget, bool value);
ret_t check_button_set_radio(widget_t* widget, bool radio);
// The checked radio button among the widget's siblings (itself included); NULL for a check
// button, a widget without parent, or when none is checked.
widget_t* check_button_get_checked_button(widget_t* widget);
