#pragma once
// The tab control: a plain container holding a tab button group and its pages.
#include "framework/widget/widget.h"

widget_t* tab_control_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* tab_control_cast(widget_t* widget);
const widget_vtable_t* tab_control_get_widget_vtable(void);
