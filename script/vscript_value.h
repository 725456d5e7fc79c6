#pragma once
// Value reads and writes on the engine's hot paths. A value is written as one whole record:
// writing its bit fields one by one and reading the record back at once stalls the processor.
#include <cstring>

#include "core/value.h"

// The record as three words: the first holds the bit fields, the type in its low byte and the
// owns-payload flag at bit 16 (the bit-field order of the platform's ABI), the other two the
// payload. The tests check this layout against the fields.
const uint64_t VSCRIPT_OWNS_BIT = 1u << 16;

// Word by word, so that the words stay in registers.
inline void vscript_put_words(value_t* v, uint64_t header, uint64_t payload, uint64_t rest = 0) {
  char* p = (char*)v;
  memcpy(p, &header, sizeof(header));
  memcpy(p + 8, &payload, sizeof(payload));
  memcpy(p + 16, &rest, sizeof(rest));
}

// A shallow copy that owns nothing.
inline void vscript_copy_borrowed(value_t* dst, const value_t* src) {
  const char* p = (const char*)src;
  uint64_t header;
  uint64_t payload;
  uint64_t rest;
  memcpy(&header, p, sizeof(header));
  memcpy(&payload, p + 8, sizeof(payload));
  memcpy(&rest, p + 16, sizeof(rest));
  vscript_put_words(dst, header & ~VSCRIPT_OWNS_BIT, payload, rest);
}

// Integer results of the arithmetic built-ins: sums saturate, differences and negations wrap
// (two's complement, without signed overflow).
inline int32_t vscript_saturate_i32(int64_t x) {
  return x > INT32_MAX ? INT32_MAX : (x < INT32_MIN ? INT32_MIN : (int32_t)x);
}
inline int32_t vscript_wrap_i32(int64_t x) { return (int32_t)(uint32_t)(uint64_t)x; }

inline void vscript_put_int32(value_t* v, int32_t x) {
  vscript_put_words(v, VALUE_TYPE_INT32, (uint32_t)x);
}

inline void vscript_put_double(value_t* v, double x) {
  uint64_t bits;
  memcpy(&bits, &x, sizeof(bits));
  vscript_put_words(v, VALUE_TYPE_DOUBLE, bits);
}

inline void vscript_put_bool(value_t* v, bool x) { vscript_put_words(v, VALUE_TYPE_BOOL, x ? 1 : 0); }

inline int32_t vscript_int(const value_t* v) {
  return v->type == VALUE_TYPE_INT32 ? v->value.i32 : value_int(v);
}

inline double vscript_double(const value_t* v) {
  if (v->type == VALUE_TYPE_INT32) return v->value.i32;
  if (v->type == VALUE_TYPE_DOUBLE) return v->value.f64;
  return value_double(v);
}

// value_deep_copy with the common numbers and truth values copied in place.
inline ret_t vscript_deep_copy(value_t* dst, const value_t* src) {
  if (src->type == VALUE_TYPE_INT32 || src->type == VALUE_TYPE_DOUBLE ||
      src->type == VALUE_TYPE_BOOL) {
    vscript_copy_borrowed(dst, src);
    return RET_OK;
  }
  return value_deep_copy(dst, src);
}
