#pragma once
// Script file streams over the operating system's file system.
#include "script/vscript.h"

ret_t vscript_iostream_file_register(void);
