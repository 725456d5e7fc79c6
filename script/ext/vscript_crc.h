#pragma once
// Script checksums over bytes: crc16, crc32 and cksum.
#include "script/vscript.h"

ret_t vscript_crc_register(void);
