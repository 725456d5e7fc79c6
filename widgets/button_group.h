#pragma once
// A container that paints its style's icon and its own text around a set of buttons.
#include "framework/widget/widget.h"

widget_t* button_group_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* button_group_cast(widget_t* widget);
const widget_vtable_t* button_group_get_widget_vtable(void);
