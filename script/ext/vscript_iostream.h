#pragma once
// The input and output sides of a script's input/output stream.
#include "io/stream.h"
#include "script/vscript.h"

ret_t vscript_iostream_register(void);
