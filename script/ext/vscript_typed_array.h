#pragma once
// Script typed arrays: compact arrays of one number kind (the core's "object_typed_array"),
// each element stored in its own width.
#include "script/vscript.h"

ret_t vscript_typed_array_register(void);
