#pragma once
// A widget painted alone on a cleared RGBA display of its own size, for picture tests.
#include <vector>

#include "core/color.h"
#include "framework/widget/widget.h"

// The pixels the widget paints, row by row, in its own coordinates.
std::vector<color_t> paint_alone(widget_t* widget);
