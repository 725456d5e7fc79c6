/*
 * Encodes universal binary JSON through a caller's write callback. Every value goes out as a
 * one-byte marker followed by its payload. put_marker and put_number form the bytes, and put_sized
 * writes string and key lengths as an integer value. The kv_ functions write a key before their
 * value through UBJSON_WRITE_KEY_THEN. ubjson_writer_write_object walks an object's properties
 * with write_prop, which sends each named value through write_value, recursing for nested objects.
 */
#include "io/ubjson_writer.h"

#include "core/log.h"
#include "core/named_value.h"

namespace {

ret_t put(ubjson_writer_t* writer, const void* data, uint32_t len) {
  // Any failure of the callback is reported as OOM, whatever it returned.
  return writer->write(writer->ctx, data, len) == RET_OK ? RET_OK : RET_OOM;
}

ret_t put_marker(ubjson_writer_t* writer, char marker) {
  return_value_if_fail(writer != NULL && writer->write != NULL, RET_BAD_PARAMS);
  return put(writer, &marker, 1);
}

// The marker, then the value's bytes most significant first.
template <typename T>
ret_t put_number(ubjson_writer_t* writer, char marker, T value) {
  return_value_if_fail(writer != NULL && writer->write != NULL, RET_BAD_PARAMS);
  uint8_t buf[1 + sizeof(T)];
  uint8_t bytes[sizeof(T)];
  memcpy(bytes, &value, sizeof(T));
  buf[0] = (uint8_t)marker;
  // Marker and payload go to the callback in one write of 1 + sizeof(T) bytes, for example five
  // for an int32.
  for (uint32_t i = 0; i < sizeof(T); i++) buf[1 + i] = bytes[sizeof(T) - 1 - i];
  return put(writer, buf, sizeof(buf));
}

// The length of a string or key as 'i', 'I' or 'l', then its bytes.
ret_t put_sized(ubjson_writer_t* writer, const char* str, uint32_t len) {
  ret_t ret;
  // Example: length 5 goes out as 'i' 0x05, 200 as 'I' 0x00 0xC8, and 40000 as 'l' with four
  // bytes. Lengths above 2147483647 are refused.
  if (len <= 127) {
    ret = ubjson_writer_write_int8(writer, (int8_t)len);
  } else if (len <= 32767) {
    ret = ubjson_writer_write_int16(writer, (int16_t)len);
  } else if (len <= 2147483647u) {
    ret = ubjson_writer_write_int32(writer, (int32_t)len);
  } else {
    return RET_BAD_PARAMS;
  }
  return_value_if_fail(ret == RET_OK, ret);
  // A zero length writes only the length, so str may then be NULL.
  return len > 0 ? put(writer, str, len) : RET_OK;
}

// Unlike ubjson_writer_write_key, which writes a NULL key as empty, the kv_ functions refuse a
// NULL key.
bool key_ok(ubjson_writer_t* writer, const char* key) {
  return writer != NULL && writer->write != NULL && key != NULL;
}

// Callback for ve_object_foreach_prop: each property is written as its name followed by its value.
ret_t write_prop(void* ctx, const void* data) {
  const named_value_t* nv = (const named_value_t*)data;
  return ubjson_writer_write_kv_value((ubjson_writer_t*)ctx, nv->name, &nv->value);
}

}  // namespace

ubjson_writer_t* ubjson_writer_init(ubjson_writer_t* writer, ubjson_write_callback_t write,
                                    void* ctx) {
  return_value_if_fail(writer != NULL && write != NULL, NULL);
  // Nothing else is set up; the writer holds no buffer and needs no cleanup.
  writer->write = write;
  writer->ctx = ctx;
  return writer;
}

ret_t ubjson_writer_write_null(ubjson_writer_t* writer) { return put_marker(writer, 'Z'); }
ret_t ubjson_writer_write_noop(ubjson_writer_t* writer) { return put_marker(writer, 'N'); }
ret_t ubjson_writer_write_true(ubjson_writer_t* writer) { return put_marker(writer, 'T'); }
ret_t ubjson_writer_write_false(ubjson_writer_t* writer) { return put_marker(writer, 'F'); }

ret_t ubjson_writer_write_int8(ubjson_writer_t* writer, int8_t value) {
  return put_number(writer, 'i', value);
}

ret_t ubjson_writer_write_uint8(ubjson_writer_t* writer, uint8_t value) {
  return put_number(writer, 'U', value);
}

ret_t ubjson_writer_write_int16(ubjson_writer_t* writer, int16_t value) {
  return put_number(writer, 'I', value);
}

ret_t ubjson_writer_write_int32(ubjson_writer_t* writer, int32_t value) {
  return put_number(writer, 'l', value);
}

ret_t ubjson_writer_write_int64(ubjson_writer_t* writer, int64_t value) {
  return put_number(writer, 'L', value);
}

ret_t ubjson_writer_write_float32(ubjson_writer_t* writer, float value) {
  return put_number(writer, 'd', value);
}

ret_t ubjson_writer_write_float64(ubjson_writer_t* writer, double value) {
  return put_number(writer, 'D', value);
}

ret_t ubjson_writer_write_char(ubjson_writer_t* writer, char value) {
  // The char goes out as 'C' followed by its single byte.
  return put_number(writer, 'C', value);
}

ret_t ubjson_writer_write_int(ubjson_writer_t* writer, int32_t value) {
  // Magnitude is taken in int64_t, so INT32_MIN negates without overflow. Example: -128 has
  // magnitude 128 and takes 'I' even though it would fit 'i'; 127 and -127 take 'i'; 40000 takes
  // 'l'.
  int64_t mag = value < 0 ? -(int64_t)value : value;
  if (mag <= 127) return ubjson_writer_write_int8(writer, (int8_t)value);
  if (mag <= 32767) return ubjson_writer_write_int16(writer, (int16_t)value);
  return ubjson_writer_write_int32(writer, value);
}

ret_t ubjson_writer_write_str(ubjson_writer_t* writer, const char* str) {
  // A NULL string is written as an empty string.
  return ubjson_writer_write_str_len(writer, str, str != NULL ? (uint32_t)strlen(str) : 0);
}

ret_t ubjson_writer_write_str_len(ubjson_writer_t* writer, const char* str, uint32_t len) {
  ret_t ret = put_marker(writer, 'S');
  return_value_if_fail(ret == RET_OK, ret);
  // The marker is written before the length, so a failing length leaves 'S' already sent.
  return put_sized(writer, str, str != NULL ? len : 0);
}

ret_t ubjson_writer_write_key(ubjson_writer_t* writer, const char* key) {
  return_value_if_fail(writer != NULL && writer->write != NULL, RET_BAD_PARAMS);
  // A NULL key goes out as length 0 with no bytes.
  return put_sized(writer, key, key != NULL ? (uint32_t)strlen(key) : 0);
}

ret_t ubjson_writer_write_array_begin(ubjson_writer_t* writer) { return put_marker(writer, '['); }
ret_t ubjson_writer_write_array_end(ubjson_writer_t* writer) { return put_marker(writer, ']'); }
ret_t ubjson_writer_write_object_begin(ubjson_writer_t* writer) { return put_marker(writer, '{'); }
ret_t ubjson_writer_write_object_end(ubjson_writer_t* writer) { return put_marker(writer, '}'); }

// Returns from the enclosing function. It checks the writer and key, writes the key, and evaluates
// expr only if the key was written, so a failed key skips the value.
#define UBJSON_WRITE_KEY_THEN(writer, key, expr)                     \
  do {                                                               \
    return_value_if_fail(key_ok(writer, key), RET_BAD_PARAMS);       \
    ret_t key_ret = ubjson_writer_write_key(writer, key);            \
    return key_ret == RET_OK ? (expr) : key_ret;                     \
  } while (0)

ret_t ubjson_writer_write_kv_object_begin(ubjson_writer_t* writer, const char* key) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_object_begin(writer));
}

ret_t ubjson_writer_write_kv_int(ubjson_writer_t* writer, const char* key, int32_t value) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_int(writer, value));
}

ret_t ubjson_writer_write_kv_int64(ubjson_writer_t* writer, const char* key, int64_t value) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_int64(writer, value));
}

ret_t ubjson_writer_write_kv_float(ubjson_writer_t* writer, const char* key, float value) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_float32(writer, value));
}

ret_t ubjson_writer_write_kv_double(ubjson_writer_t* writer, const char* key, double value) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_float64(writer, value));
}

ret_t ubjson_writer_write_kv_bool(ubjson_writer_t* writer, const char* key, bool value) {
  UBJSON_WRITE_KEY_THEN(writer, key,
                        value ? ubjson_writer_write_true(writer) : ubjson_writer_write_false(writer));
}

ret_t ubjson_writer_write_kv_str(ubjson_writer_t* writer, const char* key, const char* value) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_str(writer, value));
}

ret_t ubjson_writer_write_kv_str_len(ubjson_writer_t* writer, const char* key, const char* value,
                                     uint32_t len) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_str_len(writer, value, len));
}

ret_t ubjson_writer_write_kv_object(ubjson_writer_t* writer, const char* key, ve_object_t* obj) {
  UBJSON_WRITE_KEY_THEN(writer, key, ubjson_writer_write_object(writer, obj));
}

// Unsigned values that don't fit the signed marker of their width take the next wider one,
// so that they read back unchanged.
static ret_t write_value(ubjson_writer_t* writer, const value_t* v) {
  const auto& x = v->value;
  switch (v->type) {
    // Each type picks a marker that holds it: bools become 'T' or 'F', strings and binary data
    // become 'S' with their length, and objects recurse.
    case VALUE_TYPE_BOOL: return x.b ? ubjson_writer_write_true(writer) : ubjson_writer_write_false(writer);
    case VALUE_TYPE_STRING: return ubjson_writer_write_str(writer, x.str);
    case VALUE_TYPE_BINARY:
      return ubjson_writer_write_str_len(writer, (const char*)x.binary_data.data, x.binary_data.size);
    case VALUE_TYPE_OBJECT: return ubjson_writer_write_object(writer, x.object);
    case VALUE_TYPE_FLOAT32: return ubjson_writer_write_float32(writer, x.f32);
    // FLOAT keeps its value in f32 but is written widened, as a float64 'D'.
    case VALUE_TYPE_FLOAT: return ubjson_writer_write_float64(writer, x.f32);
    case VALUE_TYPE_DOUBLE: return ubjson_writer_write_float64(writer, x.f64);
    case VALUE_TYPE_INT8: return ubjson_writer_write_int8(writer, x.i8);
    case VALUE_TYPE_UINT8:
      return x.u8 <= 127 ? ubjson_writer_write_int8(writer, (int8_t)x.u8)
                         : ubjson_writer_write_uint8(writer, x.u8);
    case VALUE_TYPE_INT16: return ubjson_writer_write_int16(writer, x.i16);
    case VALUE_TYPE_UINT16:
      // Example: 40000 exceeds int16 and goes out as 'l'.
      return x.u16 <= 32767 ? ubjson_writer_write_int16(writer, (int16_t)x.u16)
                            : ubjson_writer_write_int32(writer, x.u16);
    case VALUE_TYPE_INT32: return ubjson_writer_write_int32(writer, x.i32);
    case VALUE_TYPE_UINT32:
      return x.u32 <= 2147483647u ? ubjson_writer_write_int32(writer, (int32_t)x.u32)
                                  : ubjson_writer_write_int64(writer, x.u32);
    case VALUE_TYPE_INT64: return ubjson_writer_write_int64(writer, x.i64);
    case VALUE_TYPE_UINT64: return ubjson_writer_write_int64(writer, (int64_t)x.u64);
    // Any other type is converted with value_to_str into a 64-byte buffer and written as a string.
    default: {
      char text[64];
      log_debug("not supported type\n");
      return ubjson_writer_write_str(writer, value_to_str(v, text, sizeof(text)));
    }
  }
}

ret_t ubjson_writer_write_kv_value(ubjson_writer_t* writer, const char* key, const value_t* value) {
  // Checked before the macro, which returns on its own.
  return_value_if_fail(value != NULL, RET_BAD_PARAMS);
  UBJSON_WRITE_KEY_THEN(writer, key, write_value(writer, value));
}

ret_t ubjson_writer_write_object(ubjson_writer_t* writer, ve_object_t* obj) {
  // Properties are written as key-value pairs in the order ve_object_foreach_prop visits them.
  return_value_if_fail(ubjson_writer_write_object_begin(writer) == RET_OK, RET_OOM);
  ret_t ret = ve_object_foreach_prop(obj, write_prop, writer);
  // Only OOM from the property walk aborts; any other result still writes the closing '}'.
  return_value_if_fail(ret != RET_OOM, RET_OOM);
  return ubjson_writer_write_object_end(writer);
}
