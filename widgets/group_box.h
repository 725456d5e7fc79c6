#pragma once
// A container that paints its style's icon and its own text as a frame for related widgets.
#include "framework/widget/widget.h"

widget_t* group_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* group_box_cast(widget_t* widget);
const widget_vtable_t* group_box_get_widget_vtable(void);
