#pragma once
// The spin box: an integer edit with two step buttons, "inc" and "dec", that it makes itself.
#include "widgets/edit.h"

typedef struct _spin_box_t {
  edit_t edit;
  uint8_t easy_touch_mode;  // the buttons as large touch targets at the two ends
} spin_box_t;

// The registered creator: the spin box with its two buttons.
widget_t* spin_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
// The spin box alone (its class's create operation).
widget_t* spin_box_create_bare(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* spin_box_cast(widget_t* widget);
const widget_vtable_t* spin_box_get_widget_vtable(void);
ret_t spin_box_set_easy_touch_mode(widget_t* widget, bool easy_touch_mode);
// The auto-repeat interval of both buttons.
ret_t spin_box_set_repeat(widget_t* widget, int32_t repeat);
