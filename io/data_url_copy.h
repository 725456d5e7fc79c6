#pragma once
// Copies the whole data behind one URL to another, through the process-wide data reader and
// writer factories.
#include "core/types_def.h"

// RET_FAIL when the source cannot be opened, no writer can be made or the copy falls short;
// an empty source copies nothing.
ret_t data_url_copy(const char* dst_url, const char* src_url);
