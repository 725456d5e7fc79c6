#pragma once
// Script writers of binary records: a growing buffer, or fixed bytes the writer is attached to.
#include "script/vscript.h"

ret_t vscript_wbuffer_register(void);
