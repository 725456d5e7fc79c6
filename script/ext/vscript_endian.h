#pragma once
// Script byte-order conversions between the host and the network (big-endian) order.
#include "script/vscript.h"

ret_t vscript_endian_register(void);
