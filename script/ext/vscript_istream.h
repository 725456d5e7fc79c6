#pragma once
// Script reads from input streams: typed values, texts, byte runs and lines, with time-outs.
#include "io/stream.h"
#include "script/vscript.h"

ret_t vscript_istream_register(void);
