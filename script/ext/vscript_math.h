#pragma once
// Script floating-point mathematics: trigonometry in radians and degrees, powers, logarithms,
// number tests and a random fraction.
#include "script/vscript.h"

ret_t vscript_math_register(void);
