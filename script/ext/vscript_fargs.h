#pragma once
// Takes a run of bytes from script arguments (data [, size]) for checksums and buffers.
#include "script/vscript.h"

// A binary or string gives its own bytes, cut to size when a smaller one is given. A pointer
// is read only inside the block the engine handed it out for: a size past that block answers
// BAD_PARAMS, so no number can become an address. Other kinds give no data.
ret_t fargs_get_data_and_size(vscript_args_t* args, const uint8_t** data, uint32_t* size);

// The address a value carries (value_pointer) for a raw read or write of size bytes. It is
// used only inside the block the engine handed the address out for, or inside a string's own
// text and terminator; a size past either answers BAD_PARAMS. data is NULL (and the answer
// OK) when the value carries no address.
ret_t fargs_get_pointer_block(const value_t* v, uint32_t size, const uint8_t** data);
