#pragma once
// The canvas widget: a bare widget whose content comes from handlers of its paint event.
#include "framework/widget/widget.h"

widget_t* canvas_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* canvas_widget_cast(widget_t* widget);
