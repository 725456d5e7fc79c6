#pragma once
// The client area of a dialog, below its title: its icon and text painted with its style.
#include "framework/widget/widget.h"

// Named "client".
widget_t* dialog_client_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* dialog_client_cast(widget_t* widget);
const widget_vtable_t* dialog_client_get_widget_vtable(void);
