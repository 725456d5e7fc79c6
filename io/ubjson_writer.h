/*
 * Declares an encoder for universal binary JSON that keeps only a write callback and its context.
 * It holds no buffer, and the callback decides where the bytes go. Values are written one call at
 * a time. The kv_ forms write a key first, for use between object_begin and object_end.
 */
#pragma once
// Universal binary JSON, written through a caller's write function. Multi-byte numbers are
// big-endian; containers always carry their end markers.
#include "core/object.h"

// Should return OK once all len bytes are taken; the writer turns any other result into OOM.
typedef ret_t (*ubjson_write_callback_t)(void* ctx, const void* data, uint32_t len);

typedef struct _ubjson_writer_t {
  void* ctx;
  ubjson_write_callback_t write;
} ubjson_writer_t;

// Returns NULL when writer or write is NULL.
ubjson_writer_t* ubjson_writer_init(ubjson_writer_t* writer, ubjson_write_callback_t write,
                                    void* ctx);

ret_t ubjson_writer_write_null(ubjson_writer_t* writer);
ret_t ubjson_writer_write_noop(ubjson_writer_t* writer);
ret_t ubjson_writer_write_true(ubjson_writer_t* writer);
ret_t ubjson_writer_write_false(ubjson_writer_t* writer);
ret_t ubjson_writer_write_int8(ubjson_writer_t* writer, int8_t value);
ret_t ubjson_writer_write_uint8(ubjson_writer_t* writer, uint8_t value);
ret_t ubjson_writer_write_int16(ubjson_writer_t* writer, int16_t value);
ret_t ubjson_writer_write_int32(ubjson_writer_t* writer, int32_t value);
ret_t ubjson_writer_write_int64(ubjson_writer_t* writer, int64_t value);
ret_t ubjson_writer_write_float32(ubjson_writer_t* writer, float value);
ret_t ubjson_writer_write_float64(ubjson_writer_t* writer, double value);
// Writes 'C' and the single byte.
ret_t ubjson_writer_write_char(ubjson_writer_t* writer, char value);
// The smallest of 'i', 'I' and 'l' by magnitude.
ret_t ubjson_writer_write_int(ubjson_writer_t* writer, int32_t value);
ret_t ubjson_writer_write_str(ubjson_writer_t* writer, const char* str);
// len bytes are written as given, so the data may contain zero bytes; a NULL str is written as
// empty.
ret_t ubjson_writer_write_str_len(ubjson_writer_t* writer, const char* str, uint32_t len);
// Writes only the length and the bytes, with no 'S' marker, as object keys need.
ret_t ubjson_writer_write_key(ubjson_writer_t* writer, const char* key);
ret_t ubjson_writer_write_array_begin(ubjson_writer_t* writer);
ret_t ubjson_writer_write_array_end(ubjson_writer_t* writer);
ret_t ubjson_writer_write_object_begin(ubjson_writer_t* writer);
ret_t ubjson_writer_write_object_end(ubjson_writer_t* writer);

// Each kv_ function refuses a NULL key and writes nothing for it.
ret_t ubjson_writer_write_kv_object_begin(ubjson_writer_t* writer, const char* key);
ret_t ubjson_writer_write_kv_int(ubjson_writer_t* writer, const char* key, int32_t value);
ret_t ubjson_writer_write_kv_int64(ubjson_writer_t* writer, const char* key, int64_t value);
ret_t ubjson_writer_write_kv_float(ubjson_writer_t* writer, const char* key, float value);
ret_t ubjson_writer_write_kv_double(ubjson_writer_t* writer, const char* key, double value);
ret_t ubjson_writer_write_kv_bool(ubjson_writer_t* writer, const char* key, bool value);
ret_t ubjson_writer_write_kv_str(ubjson_writer_t* writer, const char* key, const char* value);
ret_t ubjson_writer_write_kv_str_len(ubjson_writer_t* writer, const char* key, const char* value,
                                     uint32_t len);
ret_t ubjson_writer_write_kv_object(ubjson_writer_t* writer, const char* key, ve_object_t* obj);
ret_t ubjson_writer_write_kv_value(ubjson_writer_t* writer, const char* key, const value_t* value);
// '{', every property of obj, '}'.
ret_t ubjson_writer_write_object(ubjson_writer_t* writer, ve_object_t* obj);
