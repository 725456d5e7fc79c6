#pragma once
// The vertical axis of a chart: at the left or the right of the content rectangle.
#include "chart/axis.h"

widget_t* y_axis_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* y_axis_cast(widget_t* widget);
