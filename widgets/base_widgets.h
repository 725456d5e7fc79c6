#pragma once
// Makes the basic widget kinds known to the widget factory by their type names.
#include "core/types_def.h"

// BAD_PARAMS when no global widget factory exists yet.
ret_t base_widgets_register(void);
