/*
 * Decodes universal binary JSON one value at a time, pulling bytes through the reader's read
 * callback. ubjson_reader_read dispatches on a one-byte marker. Constants are set directly,
 * numbers go through read_number, and strings go through read_length and ubjson_reader_read_into.
 * Container markers come back as token values for the caller to walk. Strings and chars are held
 * in reader->str, which the returned value points into.
 */
#include "io/ubjson_reader.h"

namespace {

// The most bytes requested from the callback per step, so a claimed length is read, and memory
// grown, in pieces of at most 64 KiB.
const uint32_t READ_CHUNK = 64 * 1024;

template <typename T>
ret_t read_number(ubjson_reader_t* reader, T* out) {
  uint8_t bytes[sizeof(T)];
  return_value_if_fail(reader->read(reader->ctx, bytes, sizeof(T)) == RET_OK, RET_FAIL);
  uint8_t host[sizeof(T)];
  // The payload's first byte is written last, reversing the stored order before T is copied out of
  // it.
  for (uint32_t i = 0; i < sizeof(T); i++) host[i] = bytes[sizeof(T) - 1 - i];
  memcpy(out, host, sizeof(T));
  return RET_OK;
}

// A number of type T, stored in v by set.
template <typename T>
ret_t read_number_value(ubjson_reader_t* reader, value_t* v, value_t* (*set)(value_t*, T)) {
  T x;
  return_value_if_fail(read_number(reader, &x) == RET_OK, RET_FAIL);
  set(v, x);
  return RET_OK;
}

template <typename T>
ret_t read_length_as(ubjson_reader_t* reader, int64_t* len) {
  T x;
  return_value_if_fail(read_number(reader, &x) == RET_OK, RET_FAIL);
  *len = x;
  return RET_OK;
}

// A string's length: an integer marker and its payload, nothing else. Reading it as a whole
// value would let a length that is itself a string recurse as deep as the data goes.
ret_t read_length(ubjson_reader_t* reader, int64_t* len) {
  uint8_t marker = 0;
  return_value_if_fail(reader->read(reader->ctx, &marker, 1) == RET_OK, RET_FAIL);
  switch (marker) {
    case 'i': return read_length_as<int8_t>(reader, len);
    case 'U': return read_length_as<uint8_t>(reader, len);
    case 'I': return read_length_as<int16_t>(reader, len);
    case 'l': return read_length_as<int32_t>(reader, len);
    case 'L': return read_length_as<int64_t>(reader, len);
    default: return RET_FAIL;
  }
}

ret_t read_string(ubjson_reader_t* reader, value_t* v) {
  int64_t len = 0;
  return_value_if_fail(read_length(reader, &len) == RET_OK, RET_FAIL);
  // A negative length fails, as does one of UINT32_MAX or more, which wouldn't fit read_into's
  // uint32_t.
  return_value_if_fail(len >= 0 && len < UINT32_MAX, RET_FAIL);
  ret_t ret = ubjson_reader_read_into(reader, &reader->str, (uint32_t)len);
  return_value_if_fail(ret == RET_OK, ret);
  // Data with an embedded zero byte becomes a binary value of the full length, since a string
  // value would end at the first zero.
  if (memchr(reader->str.str, '\0', (size_t)len) != NULL) {
    value_set_binary(v, reader->str.str, (uint32_t)len);
  } else {
    value_set_str(v, reader->str.str);
  }
  return RET_OK;
}

}  // namespace

ubjson_reader_t* ubjson_reader_init(ubjson_reader_t* reader, ubjson_read_callback_t read,
                                    void* ctx) {
  return_value_if_fail(reader != NULL && read != NULL, NULL);
  memset(reader, 0, sizeof(*reader));
  reader->read = read;
  reader->ctx = ctx;
  return_value_if_fail(str_init(&reader->str, 64) != NULL, NULL);
  return reader;
}

ret_t ubjson_reader_read_into(ubjson_reader_t* reader, str_t* s, uint32_t len) {
  return_value_if_fail(reader != NULL && reader->read != NULL && s != NULL, RET_BAD_PARAMS);
  str_clear(s);
  while (s->size < len) {
    // Example: len 100000 is read as 65536 bytes, then 34464.
    uint32_t n = len - s->size < READ_CHUNK ? len - s->size : READ_CHUNK;
    if (s->size + n > s->capacity) {
      // Capacity at least doubles but never passes len. Example: from capacity 64 with 100000
      // claimed, it grows to 65536 first, and to 100000 only after those bytes have arrived.
      uint32_t want = s->capacity * 2 > s->size + n ? s->capacity * 2 : s->size + n;
      return_value_if_fail(str_extend(s, want < len ? want : len) == RET_OK, RET_OOM);
    }
    return_value_if_fail(reader->read(reader->ctx, s->str + s->size, n) == RET_OK, RET_FAIL);
    s->size += n;
  }
  // A zero length may leave s without a buffer, so one byte is reserved for the terminator.
  return_value_if_fail(s->str != NULL || str_extend(s, 1) == RET_OK, RET_OOM);
  s->str[s->size] = '\0';
  return RET_OK;
}

ret_t ubjson_reader_read(ubjson_reader_t* reader, value_t* v) {
  return_value_if_fail(reader != NULL && reader->read != NULL && v != NULL, RET_BAD_PARAMS);
  uint8_t marker = 0;
  // Any failure to read a marker, including the end of the input, is reported as DONE.
  return_value_if_fail(reader->read(reader->ctx, &marker, 1) == RET_OK, RET_DONE);
  switch (marker) {
    case 'Z':
    // Null and no-op both become a NULL pointer value.
    case 'N': value_set_pointer(v, NULL); return RET_OK;
    case 'T': value_set_bool(v, true); return RET_OK;
    case 'F': value_set_bool(v, false); return RET_OK;
    case 'i': return read_number_value<int8_t>(reader, v, value_set_int8);
    case 'U': return read_number_value<uint8_t>(reader, v, value_set_uint8);
    case 'I': return read_number_value<int16_t>(reader, v, value_set_int16);
    case 'l': return read_number_value<int32_t>(reader, v, value_set_int32);
    case 'L': return read_number_value<int64_t>(reader, v, value_set_int64);
    case 'd': return read_number_value<float>(reader, v, value_set_float32);
    case 'D': return read_number_value<double>(reader, v, value_set_double);
    case 'C': {
      // A char is one raw byte, kept as a one-character string in reader->str.
      ret_t ret = ubjson_reader_read_into(reader, &reader->str, 1);
      return_value_if_fail(ret == RET_OK, ret);
      value_set_str(v, reader->str.str);
      return RET_OK;
    }
    case 'S': return read_string(reader, v);
    case '[':
    case ']':
    case '{':
    case '}': value_set_token(v, marker); return RET_OK;
    // Any marker not listed fails.
    default: return RET_FAIL;
  }
}

ret_t ubjson_reader_reset(ubjson_reader_t* reader) {
  return_value_if_fail(reader != NULL && reader->read != NULL, RET_BAD_PARAMS);
  // Releases the string buffer. Values read earlier that borrowed it must not be used afterwards.
  return str_reset(&reader->str);
}
