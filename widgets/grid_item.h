#pragma once
// The grid item: a plain container for a grid cell. Its type name is "row", so it takes the
// styles of rows.
#include "framework/widget/widget.h"

widget_t* grid_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* grid_item_cast(widget_t* widget);
const widget_vtable_t* grid_item_get_widget_vtable(void);
