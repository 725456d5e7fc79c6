#pragma once
// Bytes a script buffer object keeps for itself: a copy of the value it was made from, so that
// the buffer cannot outlive them. They are a block scripts may point into while the object
// lives.
#include "core/object.h"
#include "script/vscript.h"

// A copy of size bytes in room bytes (the rest zero, at least one byte); NULL without memory.
uint8_t* held_bytes_copy(const uint8_t* data, uint32_t size, uint32_t room);
// The bytes become the object's: freed, and their block taken back, when it is destroyed.
// Without memory for that they are freed at once and FAIL answers.
ret_t held_bytes_give(ve_object_t* obj, uint8_t* bytes);
void held_bytes_free(uint8_t* bytes);
// held_bytes_free as a destroy function, for a counted pointer value that owns the bytes.
ret_t held_bytes_destroy(void* bytes);
