#pragma once
// The one dynamically typed value: a kind tag, an owns-payload flag and a 16-byte payload.
// A value releases its payload in value_reset only while the flag is set; every setter
// overwrites without releasing, so a caller reusing an owning value resets it first.
#include "core/utils.h"

typedef struct _ve_object_t ve_object_t;
typedef struct _bitmap_t bitmap_t;

typedef enum _value_type_t {
  VALUE_TYPE_INVALID = 0,
  VALUE_TYPE_BOOL,
  VALUE_TYPE_INT8,
  VALUE_TYPE_UINT8,
  VALUE_TYPE_INT16,
  VALUE_TYPE_UINT16,
  VALUE_TYPE_INT32,
  VALUE_TYPE_UINT32,
  VALUE_TYPE_INT64,
  VALUE_TYPE_UINT64,
  VALUE_TYPE_POINTER,
  VALUE_TYPE_FLOAT,
  VALUE_TYPE_FLOAT32,
  VALUE_TYPE_DOUBLE,
  VALUE_TYPE_STRING,
  VALUE_TYPE_WSTRING,
  VALUE_TYPE_OBJECT,
  VALUE_TYPE_SIZED_STRING,
  VALUE_TYPE_BINARY,
  VALUE_TYPE_UBJSON,
  VALUE_TYPE_TOKEN,
  VALUE_TYPE_GRADIENT,
  VALUE_TYPE_ID,
  VALUE_TYPE_FUNC,
  VALUE_TYPE_FUNC_DEF,
  VALUE_TYPE_POINTER_REF,
  VALUE_TYPE_BITMAP,
} value_type_t;

// The {size, data} pair of the sized kinds (sized string, binary, UBJSON, gradient, func).
typedef struct _binary_data_t {
  uint32_t size;
  void* data;
} binary_data_t;

typedef struct _sized_str_t {
  uint32_t size;
  char* str;
} sized_str_t;

// A script identifier: the member-path offset in the low half of the slot word, the
// local-variable slot (-1 for none) in the high half.
typedef struct _value_id_t {
  uint16_t suboffset;
  int16_t index;
  char* id;
} value_id_t;

// A pointer shared by counted values; the last owning reset destroys it.
typedef struct _pointer_ref_t {
  void* ptr;
  int32_t refcount;
  ve_destroy_t destroy;
} pointer_ref_t;

typedef struct _value_t {
  uint32_t type : 8;
  uint32_t reserved : 8;
  uint32_t owns_payload : 1;
  uint32_t reserved2 : 15;
  union {
    uint8_t b;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    void* ptr;
    float f32;  // both float kinds
    double f64;
    char* str;
    wchar16_t* wstr;
    ve_object_t* object;
    sized_str_t sized_str;
    binary_data_t binary_data;
    uint32_t token;
    value_id_t id;
    binary_data_t func;  // size word 0, the call node in data
    void* func_def;
    pointer_ref_t* ptr_ref;
    bitmap_t* bitmap;
  } value;
} value_t;

value_t* value_init(value_t* v, uint32_t type);

value_t* value_set_bool(value_t* v, bool value);
value_t* value_set_int8(value_t* v, int8_t value);
value_t* value_set_uint8(value_t* v, uint8_t value);
value_t* value_set_int16(value_t* v, int16_t value);
value_t* value_set_uint16(value_t* v, uint16_t value);
value_t* value_set_int32(value_t* v, int32_t value);
value_t* value_set_int(value_t* v, int32_t value);
value_t* value_set_uint32(value_t* v, uint32_t value);
value_t* value_set_int64(value_t* v, int64_t value);
value_t* value_set_uint64(value_t* v, uint64_t value);
value_t* value_set_float(value_t* v, float value);
value_t* value_set_float32(value_t* v, float value);
value_t* value_set_double(value_t* v, double value);
value_t* value_set_pointer(value_t* v, void* value);
value_t* value_set_pointer_ex(value_t* v, void* value, ve_destroy_t destroy);
value_t* value_set_str(value_t* v, const char* value);
value_t* value_dup_str(value_t* v, const char* value);
value_t* value_dup_str_with_len(value_t* v, const char* value, uint32_t len);
value_t* value_set_wstr(value_t* v, const wchar16_t* value);
value_t* value_set_object(value_t* v, ve_object_t* value);
value_t* value_set_sized_str(value_t* v, char* str, uint32_t size);
value_t* value_set_binary(value_t* v, void* data, uint32_t size);
value_t* value_dup_binary_data(value_t* v, const void* data, uint32_t size);
value_t* value_set_ubjson(value_t* v, void* data, uint32_t size);
value_t* value_set_token(value_t* v, uint32_t value);
value_t* value_set_gradient(value_t* v, void* data, uint32_t size);
value_t* value_set_id(value_t* v, const char* value, uint32_t len);
value_t* value_set_func(value_t* v, void* func);
value_t* value_set_func_def(value_t* v, void* func_def);
value_t* value_set_bitmap(value_t* v, bitmap_t* bitmap);

int32_t value_int(const value_t* v);
// How every int32 reading takes a double: truncated toward zero; values beyond the int32 range
// saturate and NaN reads as 0, where a plain conversion would be undefined.
inline int32_t value_truncate_i32(double x) {
  if (x != x) return 0;
  if (x >= 2147483647.0) return INT32_MAX;
  if (x <= -2147483648.0) return INT32_MIN;
  return (int32_t)x;
}
int8_t value_int8(const value_t* v);
uint8_t value_uint8(const value_t* v);
int16_t value_int16(const value_t* v);
uint16_t value_uint16(const value_t* v);
int32_t value_int32(const value_t* v);
uint32_t value_uint32(const value_t* v);
int64_t value_int64(const value_t* v);
uint64_t value_uint64(const value_t* v);
bool value_bool(const value_t* v);
float value_float(const value_t* v);
float value_float32(const value_t* v);
double value_double(const value_t* v);
void* value_pointer(const value_t* v);
const char* value_str(const value_t* v);
const wchar16_t* value_wstr(const value_t* v);
ve_object_t* value_object(const value_t* v);
uint32_t value_token(const value_t* v);
const char* value_id(const value_t* v);
void* value_func(const value_t* v);
void* value_func_def(const value_t* v);
bitmap_t* value_bitmap(const value_t* v);
sized_str_t* value_sized_str(const value_t* v);
binary_data_t* value_binary(const value_t* v);
binary_data_t* value_ubjson(const value_t* v);
binary_data_t* value_gradient(const value_t* v);
bool value_is_null(const value_t* v);
uint32_t value_type_size(uint32_t type);
value_t* value_cast(value_t* v);

value_t* value_create(void);
ret_t value_destroy(value_t* v);

ret_t value_copy(value_t* dst, const value_t* src);
// dst owns a duplicate of every payload kind that can own one (strings, sized strings,
// binary kinds, ids; a reference for objects and counted pointers); an owned call node cannot
// be duplicated and gives RET_NOT_IMPL with dst left empty.
ret_t value_deep_copy(value_t* dst, const value_t* src);
ret_t value_reset(value_t* v);

const char* value_to_str(const value_t* v, char* buf, uint32_t size);
bool value_equal(const value_t* a, const value_t* b);
