#pragma once
// The application bar container: a type name for UI descriptions and styles; all its behaviour is the base widget's.
#include "framework/widget/widget.h"

widget_t* app_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* app_bar_cast(widget_t* widget);
const widget_vtable_t* app_bar_get_widget_vtable(void);
