#pragma once
// Makes widgets scriptable: "on:<event>" properties reach the script engine. Toolkit start-up
// calls it after vscript_global_init.
#include "core/types_def.h"

ret_t vscript_widget_register(void);
