#pragma once
// Script bit operations on integer values; the parser's &, |, ^, ~, << and >> call them.
#include "script/vscript.h"

ret_t vscript_bits_register(void);
