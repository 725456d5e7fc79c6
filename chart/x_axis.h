#pragma once
// The horizontal axis of a chart: at the top or the bottom of the content rectangle.
#include "chart/axis.h"

widget_t* x_axis_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* x_axis_cast(widget_t* widget);
