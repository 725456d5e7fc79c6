#pragma once
// Script access to the file system: whole-file reads and writes, files and folders, listings,
// status and the program's well-known folders.
#include "script/vscript.h"

ret_t vscript_fs_register(void);
