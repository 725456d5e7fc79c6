#pragma once
// Registration of the extended widget kinds and of the "list_view" children layouter.
#include "core/types_def.h"

ret_t ext_widgets_register(void);
