#pragma once
// The process-wide window manager: the root widget whose children are the open windows.
#include "framework/widget/widget.h"

widget_t* window_manager(void);
ret_t window_manager_set(widget_t* wm);
