#pragma once
// A container laid out as a column: a type name for UI descriptions and styles; all its behaviour is the base widget's.
#include "framework/widget/widget.h"

widget_t* column_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* column_cast(widget_t* widget);
const widget_vtable_t* column_get_widget_vtable(void);
