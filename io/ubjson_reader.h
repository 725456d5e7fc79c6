#pragma once
// Universal binary JSON, decoded one value at a time through a caller's read function.
#include "core/str.h"
#include "core/value.h"

// 0 when all len bytes were delivered into data.
typedef ret_t (*ubjson_read_callback_t)(void* ctx, void* data, uint32_t len);

typedef struct _ubjson_reader_t {
  void* ctx;
  str_t str;  // the last string or key read; values borrow it until the next read
  ubjson_read_callback_t read;
} ubjson_reader_t;

ubjson_reader_t* ubjson_reader_init(ubjson_reader_t* reader, ubjson_read_callback_t read, void* ctx);
// One value: 0, DONE at the end of the input, FAIL for a bad marker or a short payload.
// Container markers come back as token values.
ret_t ubjson_reader_read(ubjson_reader_t* reader, value_t* v);
ret_t ubjson_reader_reset(ubjson_reader_t* reader);

// Reads len bytes into s (terminated), growing it only as the bytes arrive, so that a length
// claimed by damaged data can't reserve memory the input doesn't hold.
ret_t ubjson_reader_read_into(ubjson_reader_t* reader, str_t* s, uint32_t len);
