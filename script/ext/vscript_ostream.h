#pragma once
// Script writes to output streams: typed values, texts and byte runs.
#include "io/stream.h"
#include "script/vscript.h"

ret_t vscript_ostream_register(void);
