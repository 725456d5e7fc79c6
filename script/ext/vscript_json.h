#pragma once
// Script access to JSON and UBJSON documents: load from text or bytes, save to bytes or text.
#include "script/vscript.h"

ret_t vscript_json_register(void);
