#pragma once
// The script functions outside the language core: the basic text, value, console and flow
// functions, then every extension module.
#include "script/vscript.h"

// Registers the basic functions and then the extension modules in their fixed order; the
// toolkit calls it right after vscript_global_init, before the widget bindings.
ret_t vscript_ext_init(void);
