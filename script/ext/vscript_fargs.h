#pragma once
// Takes a run of bytes from script arguments (data [, size]) for checksums and buffers.
#include "script/vscript.h"

// A binary or string gives its own bytes, cut to size when a smaller one is given. A pointer
// is read only inside the block the engine handed it out for: a size past that block answers
// BAD_PARAMS, so no number can become an address. Other kinds give no data.
ret_t fargs_get_data_and_size(vscript_args_t* args, const uint8_t** data, uint32_t* size);

// The bytes a raw-pointer argument may reach: a text up to and with its terminator, a block
// the engine handed out up to its end; 0 for any other kind, so no number becomes an address.
uint32_t fargs_get_pointer_room(const value_t* v);
