#pragma once
// Script access to the application settings object.
#include "script/vscript.h"

ret_t vscript_app_conf_register(void);
