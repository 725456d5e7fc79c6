#pragma once
// A container that paints its children clipped to its own rectangle.
#include "framework/widget/widget.h"

widget_t* clip_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* clip_view_cast(widget_t* widget);
const widget_vtable_t* clip_view_get_widget_vtable(void);
