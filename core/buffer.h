#pragma once
// Byte buffers for the binary formats: wbuffer_t appends values at a cursor into caller memory
// or into a buffer of its own that grows; rbuffer_t reads them back. Values are stored in host
// byte order. Every write asks for one spare byte behind the data, so a fixed buffer of N
// bytes takes at most N - 1 bytes and a growing one always has a byte of room after its data.
#include "core/types_def.h"

typedef struct _wbuffer_t {
  uint8_t* data;
  uint32_t cursor;
  uint32_t capacity;
  uint8_t extendable;
} wbuffer_t;

typedef struct _rbuffer_t {
  const uint8_t* data;
  uint32_t cursor;
  uint32_t capacity;
} rbuffer_t;

// Over caller memory of fixed size.
wbuffer_t* wbuffer_init(wbuffer_t* wb, uint8_t* data, uint32_t capacity);
// Owns its memory and grows.
wbuffer_t* wbuffer_init_extendable(wbuffer_t* wb);
ret_t wbuffer_deinit(wbuffer_t* wb);
ret_t wbuffer_rewind(wbuffer_t* wb);
// Room for n bytes: growth to n or 1.5 times the capacity, whichever is larger.
ret_t wbuffer_extend_capacity(wbuffer_t* wb, uint32_t n);
ret_t wbuffer_extend_delta(wbuffer_t* wb, uint32_t len);
// Moves the cursor; skipped bytes keep what the buffer holds there.
ret_t wbuffer_skip(wbuffer_t* wb, int32_t delta);
ret_t wbuffer_write_uint8(wbuffer_t* wb, uint8_t value);
ret_t wbuffer_write_uint16(wbuffer_t* wb, uint16_t value);
ret_t wbuffer_write_uint32(wbuffer_t* wb, uint32_t value);
ret_t wbuffer_write_int32(wbuffer_t* wb, int32_t value);
ret_t wbuffer_write_uint64(wbuffer_t* wb, uint64_t value);
ret_t wbuffer_write_float(wbuffer_t* wb, float value);
ret_t wbuffer_write_double(wbuffer_t* wb, double value);
ret_t wbuffer_write_binary(wbuffer_t* wb, const void* data, uint32_t len);
// With its terminating NUL.
ret_t wbuffer_write_string(wbuffer_t* wb, const char* text);

rbuffer_t* rbuffer_init(rbuffer_t* rb, const uint8_t* data, uint32_t capacity);
bool rbuffer_has_more(rbuffer_t* rb);
bool rbuffer_can_read(rbuffer_t* rb, uint32_t n);
ret_t rbuffer_rewind(rbuffer_t* rb);
ret_t rbuffer_skip(rbuffer_t* rb, int32_t delta);
ret_t rbuffer_read_uint8(rbuffer_t* rb, uint8_t* out);
ret_t rbuffer_read_uint16(rbuffer_t* rb, uint16_t* out);
ret_t rbuffer_read_uint32(rbuffer_t* rb, uint32_t* out);
ret_t rbuffer_read_int32(rbuffer_t* rb, int32_t* out);
ret_t rbuffer_read_uint64(rbuffer_t* rb, uint64_t* out);
ret_t rbuffer_read_float(rbuffer_t* rb, float* out);
ret_t rbuffer_read_double(rbuffer_t* rb, double* out);
ret_t rbuffer_read_binary(rbuffer_t* rb, void* data, uint32_t len);
ret_t rbuffer_peek_uint8(rbuffer_t* rb, uint8_t* out);
ret_t rbuffer_peek_uint16(rbuffer_t* rb, uint16_t* out);
ret_t rbuffer_peek_uint32(rbuffer_t* rb, uint32_t* out);
// *out points into the buffer (no copy); RET_FAIL and NULL when no NUL ends the string.
ret_t rbuffer_read_string(rbuffer_t* rb, const char** out);
