#pragma once
// Script readers of binary records: integers, floats, texts and byte runs one after another.
#include "script/vscript.h"

ret_t vscript_rbuffer_register(void);
