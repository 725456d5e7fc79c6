#pragma once
// The title strip of a dialog: its icon and text painted with its style.
#include "framework/widget/widget.h"

// Named "title".
widget_t* dialog_title_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* dialog_title_cast(widget_t* widget);
const widget_vtable_t* dialog_title_get_widget_vtable(void);
