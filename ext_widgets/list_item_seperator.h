#pragma once
// The list item separator: a check button whose checked state shows or hides the items that
// follow it, up to the next separator.
#include "framework/widget/widget.h"

widget_t* list_item_seperator_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* list_item_seperator_cast(widget_t* widget);
