#pragma once
// Script streams over serial ports, with their line settings.
#include "script/vscript.h"

ret_t vscript_iostream_serial_register(void);
