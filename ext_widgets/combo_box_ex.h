#pragma once
// The combo box with a scrolling drop-down: its popup holds a list view at most five rows high
// instead of the plain combo box's list that grows with every option.
#include "framework/widget/widget.h"

widget_t* combo_box_ex_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* combo_box_ex_create_popup(widget_t* combo_box);
ret_t combo_box_ex_layout_popup(widget_t* combo_box);
