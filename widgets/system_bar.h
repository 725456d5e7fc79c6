#pragma once
// The system bars, top and bottom: windows that stay open beside the application windows and
// mirror the top main window. A descendant named "title" shows its title and one named
// "close" asks it to close.
#include "framework/window/window_base.h"

widget_t* system_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* system_bar_bottom_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* system_bar_cast(widget_t* widget);
widget_t* system_bar_bottom_cast(widget_t* widget);
