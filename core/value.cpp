/*
 * Implements value_t, a 24-byte tagged union: a type tag, an owns_payload flag and a payload word
 * pair. The value_set_* functions store payloads that stay borrowed. value_dup_*, value_set_id,
 * value_set_pointer_ex and value_dup_binary_data mark the value as owning its payload, which
 * value_reset releases kind by kind before it zeroes the struct. The numeric readers convert
 * between integer, floating and text kinds, while the payload readers answer a member only when
 * the tag matches exactly. value_copy makes a borrowing shallow copy; value_deep_copy duplicates
 * or references the payload so the copy and its source can be reset independently.
 */
#include "core/value.h"

#include <cmath>

#include "core/mem.h"
#include "core/object.h"
#include "core/utf8.h"
#include "core/wcs.h"

// The owning kinds with a heap block all keep it in the second payload word.
static_assert(sizeof(value_t) == 24, "value_t is 24 bytes");
// The payload sits right after the 8 bytes that hold the tag and the ownership flag.
static_assert(offsetof(value_t, value) == 8, "payload follows the tag word");
// All three keep their pointer at the same offset, so value_reset frees ids, function payloads and
// sized strings through value.binary_data.data, and value_deep_copy treats sized strings as binary
// data.
static_assert(offsetof(binary_data_t, data) == 8 && offsetof(sized_str_t, str) == 8 &&
                  offsetof(value_id_t, id) == 8,
              "sized kinds and ids share the {word, pointer} layout");

value_t* value_init(value_t* v, uint32_t type) {
  return_value_if_fail(v != NULL, NULL);
  v->type = type;
  // Only the flag is cleared and nothing is released, so an owning value should be reset before it
  // is set again.
  v->owns_payload = 0;
  return v;
}

// Every setter stores a borrowed scalar. FLOAT and FLOAT32 both use the f32 member.
#define VALUE_SETTER(name, ctype, tag, member) \
  value_t* name(value_t* v, ctype value) {     \
    return_value_if_fail(v != NULL, NULL);     \
    value_init(v, tag);                        \
    v->value.member = value;                   \
    return v;                                  \
  }

VALUE_SETTER(value_set_bool, bool, VALUE_TYPE_BOOL, b)
VALUE_SETTER(value_set_int8, int8_t, VALUE_TYPE_INT8, i8)
VALUE_SETTER(value_set_uint8, uint8_t, VALUE_TYPE_UINT8, u8)
VALUE_SETTER(value_set_int16, int16_t, VALUE_TYPE_INT16, i16)
VALUE_SETTER(value_set_uint16, uint16_t, VALUE_TYPE_UINT16, u16)
VALUE_SETTER(value_set_int32, int32_t, VALUE_TYPE_INT32, i32)
VALUE_SETTER(value_set_uint32, uint32_t, VALUE_TYPE_UINT32, u32)
VALUE_SETTER(value_set_int64, int64_t, VALUE_TYPE_INT64, i64)
VALUE_SETTER(value_set_uint64, uint64_t, VALUE_TYPE_UINT64, u64)
VALUE_SETTER(value_set_float, float, VALUE_TYPE_FLOAT, f32)
VALUE_SETTER(value_set_float32, float, VALUE_TYPE_FLOAT32, f32)
VALUE_SETTER(value_set_double, double, VALUE_TYPE_DOUBLE, f64)
VALUE_SETTER(value_set_pointer, void*, VALUE_TYPE_POINTER, ptr)
VALUE_SETTER(value_set_token, uint32_t, VALUE_TYPE_TOKEN, token)

// The kinds whose payload is one pointer; the value borrows it.
static value_t* value_set_pointer_kind(value_t* v, uint32_t tag, void* value) {
  // The pointer is only stored; the caller keeps the target alive.
  return_value_if_fail(v != NULL, NULL);
  value_init(v, tag);
  v->value.ptr = value;
  return v;
}

value_t* value_set_str(value_t* v, const char* value) {
  // The cast drops const, but a value set here never frees the text, because owns_payload stays 0.
  return value_set_pointer_kind(v, VALUE_TYPE_STRING, (void*)value);
}

value_t* value_set_wstr(value_t* v, const wchar16_t* value) {
  return value_set_pointer_kind(v, VALUE_TYPE_WSTRING, (void*)value);
}

value_t* value_set_int(value_t* v, int32_t value) {
  return value_set_int32(v, value);
}

static value_t* value_set_owned(value_t* v) {
  v->owns_payload = 1;
  return v;
}

value_t* value_set_pointer_ex(value_t* v, void* value, ve_destroy_t destroy) {
  return_value_if_fail(v != NULL, NULL);
  // Without a destroy function, the value is a plain borrowed POINTER.
  if (destroy == NULL) return value_set_pointer(v, value);
  // The reference block starts at refcount 1. Each deep copy adds one, and each reset of an owning
  // copy removes one, destroying the target at zero. If the allocation fails, v is left untouched.
  pointer_ref_t* ref = VE_ZALLOC(pointer_ref_t);
  return_value_if_fail(ref != NULL, NULL);
  ref->ptr = value;
  ref->refcount = 1;
  ref->destroy = destroy;
  value_init(v, VALUE_TYPE_POINTER_REF);
  v->value.ptr_ref = ref;
  return value_set_owned(v);
}

value_t* value_dup_str(value_t* v, const char* value) {
  return_value_if_fail(v != NULL, NULL);
  value_init(v, VALUE_TYPE_STRING);
  // str is NULL when the text is NULL or the copy fails; in both cases the value is marked as
  // owning.
  v->value.str = value != NULL ? ve_strdup(value) : NULL;
  return value_set_owned(v);
}

value_t* value_dup_str_with_len(value_t* v, const char* value, uint32_t len) {
  return_value_if_fail(v != NULL, NULL);
  value_init(v, VALUE_TYPE_STRING);
  // Copies exactly len bytes and adds a terminator, whatever the bytes contain.
  v->value.str = value != NULL ? ve_strndup(value, len) : NULL;
  return value_set_owned(v);
}

value_t* value_set_object(value_t* v, ve_object_t* value) {
  // No reference is taken here; value_deep_copy takes one.
  return_value_if_fail(value != NULL, NULL);
  return value_set_pointer_kind(v, VALUE_TYPE_OBJECT, value);
}

static value_t* value_set_sized(value_t* v, uint32_t tag, void* data, uint32_t size) {
  return_value_if_fail(v != NULL, NULL);
  value_init(v, tag);
  // The sized kinds store size and data; the data stays borrowed.
  v->value.binary_data.size = size;
  v->value.binary_data.data = data;
  return v;
}

value_t* value_set_sized_str(value_t* v, char* str, uint32_t size) {
  return value_set_sized(v, VALUE_TYPE_SIZED_STRING, str, size);
}

value_t* value_set_binary(value_t* v, void* data, uint32_t size) {
  return value_set_sized(v, VALUE_TYPE_BINARY, data, size);
}

value_t* value_set_ubjson(value_t* v, void* data, uint32_t size) {
  return value_set_sized(v, VALUE_TYPE_UBJSON, data, size);
}

value_t* value_set_gradient(value_t* v, void* data, uint32_t size) {
  return value_set_sized(v, VALUE_TYPE_GRADIENT, data, size);
}

value_t* value_dup_binary_data(value_t* v, const void* data, uint32_t size) {
  return_value_if_fail(v != NULL && data != NULL, NULL);
  void* copy = VE_MEM_ALLOC(size);
  return_value_if_fail(copy != NULL, NULL);
  memcpy(copy, data, size);
  // value_set_binary clears the flag through value_init, so value_set_owned must come after it.
  value_set_binary(v, copy, size);
  return value_set_owned(v);
}

value_t* value_set_id(value_t* v, const char* value, uint32_t len) {
  return_value_if_fail(v != NULL && value != NULL, NULL);
  value_init(v, VALUE_TYPE_ID);
  // The index starts at -1 and the suboffset at 0; the name is an owned copy of len bytes.
  v->value.id.suboffset = 0;
  v->value.id.index = -1;
  v->value.id.id = ve_strndup(value, len);
  return value_set_owned(v);
}

value_t* value_set_func(value_t* v, void* func) {
  return_value_if_fail(func != NULL, NULL);
  // The function payload lies in the same data word as binary data and has size 0; when owned,
  // value_reset frees it through that word.
  return value_set_sized(v, VALUE_TYPE_FUNC, func, 0);
}

value_t* value_set_func_def(value_t* v, void* func_def) {
  return_value_if_fail(func_def != NULL, NULL);
  return value_set_pointer_kind(v, VALUE_TYPE_FUNC_DEF, func_def);
}

value_t* value_set_bitmap(value_t* v, bitmap_t* bitmap) {
  return_value_if_fail(bitmap != NULL, NULL);
  return value_set_pointer_kind(v, VALUE_TYPE_BITMAP, bitmap);
}

/* numeric readings */

int32_t value_int(const value_t* v) {
  return_value_if_fail(v != NULL, 0);
  switch (v->type) {
    case VALUE_TYPE_BOOL:
    case VALUE_TYPE_UINT8:
      // BOOL is read through the same byte as u8.
      return v->value.u8;
    case VALUE_TYPE_INT8:
      return v->value.i8;
    case VALUE_TYPE_INT16:
      return v->value.i16;
    case VALUE_TYPE_UINT16:
      return v->value.u16;
    case VALUE_TYPE_INT32:
    case VALUE_TYPE_UINT32:
    case VALUE_TYPE_INT64:
    case VALUE_TYPE_UINT64:
      // The low 32 bits of the payload are kept: an int64 of 5000000000 reads as 705032704.
      return (int32_t)(uint32_t)v->value.u64;
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32:
      return value_truncate_i32(v->value.f32);
    case VALUE_TYPE_DOUBLE:
      return value_truncate_i32(v->value.f64);
    case VALUE_TYPE_STRING:
      // Follows ve_atoi's prefix rules and clamping: "0x10" gives 16.
      return ve_atoi(v->value.str);
    case VALUE_TYPE_WSTRING:
      // Wide text that encodes to more than 31 bytes reads as 0.
      return ve_watoi(v->value.wstr);
    default:
      // Pointers, objects, binary kinds and INVALID all read as 0.
      return 0;
  }
}

int8_t value_int8(const value_t* v) {
  // Other kinds are narrowed from value_int: an int32 of 300 gives (int8_t)300, which is 44.
  return v != NULL && v->type == VALUE_TYPE_INT8 ? v->value.i8 : (int8_t)value_int(v);
}

uint8_t value_uint8(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_UINT8 ? v->value.u8 : (uint8_t)value_int(v);
}

int16_t value_int16(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_INT16 ? v->value.i16 : (int16_t)value_int(v);
}

uint16_t value_uint16(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_UINT16 ? v->value.u16 : (uint16_t)value_int(v);
}

int32_t value_int32(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_INT32 ? v->value.i32 : value_int(v);
}

uint32_t value_uint32(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_UINT32 ? v->value.u32 : (uint32_t)value_int(v);
}

int64_t value_int64(const value_t* v) {
  return_value_if_fail(v != NULL, 0);
  switch (v->type) {
    case VALUE_TYPE_INT64:
    case VALUE_TYPE_UINT64:
      // Both 64-bit kinds read the whole word.
      return v->value.i64;
    case VALUE_TYPE_STRING:
      // Narrow strings keep 64 bits through ve_atol. Wide strings and the floating kinds go
      // through the 32-bit value_int.
      return ve_atol(v->value.str);
    default:
      return value_int(v);
  }
}

uint64_t value_uint64(const value_t* v) {
  return_value_if_fail(v != NULL, 0);
  switch (v->type) {
    case VALUE_TYPE_INT64:
    case VALUE_TYPE_UINT64:
      return v->value.u64;
    case VALUE_TYPE_STRING:
      return ve_atoul(v->value.str);
    default:
      // value_int is sign-extended: an int32 of -1 gives 18446744073709551615.
      return (uint64_t)(int64_t)value_int(v);
  }
}

bool value_bool(const value_t* v) {
  return_value_if_fail(v != NULL, false);
  switch (v->type) {
    case VALUE_TYPE_INVALID:
      return false;
    case VALUE_TYPE_BOOL:
      return v->value.b != 0;
    case VALUE_TYPE_STRING:
      // Follows ve_atob, so "0" reads as true.
      return ve_atob(v->value.str);
    case VALUE_TYPE_WSTRING:
      return ve_watob(v->value.wstr);
    default:
      // Pointer, object and binary kinds reach value_int's default 0 and read as false.
      return value_int(v) != 0;
  }
}

// The floating reading in the precision F, each kind converted once.
template <typename F>
static F value_real(const value_t* v) {
  // v is not checked here; the public callers check it first.
  switch (v->type) {
    case VALUE_TYPE_BOOL:
    case VALUE_TYPE_UINT8:
      return (F)v->value.u8;
    case VALUE_TYPE_INT8:
      return (F)v->value.i8;
    case VALUE_TYPE_INT16:
      return (F)v->value.i16;
    case VALUE_TYPE_UINT16:
      return (F)v->value.u16;
    case VALUE_TYPE_INT32:
      return (F)v->value.i32;
    case VALUE_TYPE_UINT32:
      return (F)v->value.u32;
    case VALUE_TYPE_INT64:
      return (F)v->value.i64;
    case VALUE_TYPE_UINT64:
      return (F)v->value.u64;
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32:
      return (F)v->value.f32;
    case VALUE_TYPE_DOUBLE:
      return (F)v->value.f64;
    case VALUE_TYPE_STRING:
      return (F)ve_atof(v->value.str);
    case VALUE_TYPE_WSTRING:
      return (F)ve_watof(v->value.wstr);
    default:
      return 0;
  }
}

float value_float(const value_t* v) {
  return_value_if_fail(v != NULL, 0);
  return value_real<float>(v);
}

float value_float32(const value_t* v) {
  return v != NULL && v->type == VALUE_TYPE_FLOAT32 ? v->value.f32 : value_float(v);
}

double value_double(const value_t* v) {
  return_value_if_fail(v != NULL, 0);
  // Any nonzero b becomes exactly 1.
  if (v->type == VALUE_TYPE_BOOL) return value_bool(v) ? 1 : 0;
  return value_real<double>(v);
}

/* payload readings without conversion */

void* value_pointer(const value_t* v) {
  return_value_if_fail(v != NULL, NULL);
  switch (v->type) {
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_STRING:
    case VALUE_TYPE_WSTRING:
    case VALUE_TYPE_OBJECT:
      return v->value.ptr;
    case VALUE_TYPE_POINTER_REF:
      // A reference answers its target, not the reference block.
      return v->value.ptr_ref != NULL ? v->value.ptr_ref->ptr : NULL;
    default:
      // Function, bitmap, binary and numeric kinds answer NULL.
      return NULL;
  }
}

static bool value_is(const value_t* v, uint32_t type) {
  return v != NULL && v->type == type;
}

const char* value_str(const value_t* v) {
  return value_is(v, VALUE_TYPE_STRING) ? v->value.str : NULL;
}

const wchar16_t* value_wstr(const value_t* v) {
  return value_is(v, VALUE_TYPE_WSTRING) ? v->value.wstr : NULL;
}

ve_object_t* value_object(const value_t* v) {
  return value_is(v, VALUE_TYPE_OBJECT) ? v->value.object : NULL;
}

uint32_t value_token(const value_t* v) {
  return value_is(v, VALUE_TYPE_TOKEN) ? v->value.token : 0;
}

const char* value_id(const value_t* v) {
  return value_is(v, VALUE_TYPE_ID) ? v->value.id.id : NULL;
}

void* value_func(const value_t* v) {
  return value_is(v, VALUE_TYPE_FUNC) ? v->value.func.data : NULL;
}

void* value_func_def(const value_t* v) {
  return value_is(v, VALUE_TYPE_FUNC_DEF) ? v->value.func_def : NULL;
}

bitmap_t* value_bitmap(const value_t* v) {
  return value_is(v, VALUE_TYPE_BITMAP) ? v->value.bitmap : NULL;
}

sized_str_t* value_sized_str(const value_t* v) {
  // The answer points into v and stays valid only while v keeps this payload.
  return value_is(v, VALUE_TYPE_SIZED_STRING) ? (sized_str_t*)&v->value.sized_str : NULL;
}

static bool value_is_binary_kind(uint32_t type) {
  return type == VALUE_TYPE_BINARY || type == VALUE_TYPE_UBJSON || type == VALUE_TYPE_GRADIENT;
}

binary_data_t* value_binary(const value_t* v) {
  // Accepts all three binary-shaped kinds, while value_ubjson and value_gradient each accept only
  // their own kind.
  return v != NULL && value_is_binary_kind(v->type) ? (binary_data_t*)&v->value.binary_data
                                                    : NULL;
}

binary_data_t* value_ubjson(const value_t* v) {
  return value_is(v, VALUE_TYPE_UBJSON) ? (binary_data_t*)&v->value.binary_data : NULL;
}

binary_data_t* value_gradient(const value_t* v) {
  return value_is(v, VALUE_TYPE_GRADIENT) ? (binary_data_t*)&v->value.binary_data : NULL;
}

bool value_is_null(const value_t* v) {
  return v == NULL || v->type == VALUE_TYPE_INVALID;
}

uint32_t value_type_size(uint32_t type) {
  switch (type) {
    case VALUE_TYPE_BOOL:
    case VALUE_TYPE_INT8:
    case VALUE_TYPE_UINT8:
      return 1;
    case VALUE_TYPE_INT16:
    case VALUE_TYPE_UINT16:
      return 2;
    case VALUE_TYPE_INT32:
    case VALUE_TYPE_UINT32:
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32:
      return 4;
    case VALUE_TYPE_SIZED_STRING:
    case VALUE_TYPE_BINARY:
      // UBJSON and GRADIENT are not listed here, so they take the default of 8.
      return sizeof(binary_data_t);
    default:
      return 8;
  }
}

value_t* value_cast(value_t* v) {
  return v;
}

/* life cycle */

value_t* value_create(void) {
  // A zeroed block with nothing owned; value_destroy releases it.
  return VE_ZALLOC(value_t);
}

ret_t value_destroy(value_t* v) {
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  // The reset releases any owned payload before the block itself is freed.
  value_reset(v);
  ve_mem_free(v);
  return RET_OK;
}

ret_t value_copy(value_t* dst, const value_t* src) {
  return_value_if_fail(dst != NULL && src != NULL, RET_BAD_PARAMS);
  if (dst != src) {
    // The earlier payload of dst is not released. The copy borrows, so it must not outlive the
    // payload of src.
    memcpy(dst, src, sizeof(value_t));
    dst->owns_payload = 0;
  }
  return RET_OK;
}

// The copy owns a duplicate of the payload; a failed duplication leaves it holding NULL.
static ret_t value_own_duplicate(value_t* dst, void** slot, void* duplicate) {
  *slot = duplicate;
  // On failure the copy holds NULL and does not own it, so a reset frees nothing.
  if (duplicate == NULL) return RET_OOM;
  dst->owns_payload = 1;
  return RET_OK;
}

ret_t value_deep_copy(value_t* dst, const value_t* src) {
  // dst starts as a borrowing copy, and each case below replaces the borrowed payload with one it
  // owns.
  return_value_if_fail(value_copy(dst, src) == RET_OK, RET_BAD_PARAMS);
  switch (dst->type) {
    case VALUE_TYPE_STRING:
      if (dst->value.str == NULL) return RET_OK;
      return value_own_duplicate(dst, &dst->value.ptr, ve_strdup(dst->value.str));
    case VALUE_TYPE_WSTRING:
      if (dst->value.wstr == NULL) return RET_OK;
      return value_own_duplicate(dst, &dst->value.ptr, ve_wstrdup(dst->value.wstr));
    case VALUE_TYPE_SIZED_STRING:
    case VALUE_TYPE_BINARY:
    case VALUE_TYPE_UBJSON:
    case VALUE_TYPE_GRADIENT: {
      binary_data_t* data = &dst->value.binary_data;
      if (data->data == NULL) return RET_OK;
      // ve_memdup adds a NUL after size bytes, so a copied sized string ends up terminated.
      return value_own_duplicate(dst, &data->data, ve_memdup(data->data, data->size));
    }
    case VALUE_TYPE_ID:
      if (dst->value.id.id == NULL) return RET_OK;
      return value_own_duplicate(dst, (void**)&dst->value.id.id, ve_strdup(dst->value.id.id));
    case VALUE_TYPE_FUNC:
      // A call node is the script's own tree, which nothing here can duplicate: a copy of
      // an owned one would share what its source frees, so it is refused.
      if (src->owns_payload && dst->value.func.data != NULL) {
        // The whole value is cleared, so dst neither shares nor frees the source's tree.
        memset(dst, 0, sizeof(*dst));
        return RET_NOT_IMPL;
      }
      return RET_OK;
    case VALUE_TYPE_OBJECT:
      // Owning is set only when the reference succeeds; otherwise dst borrows the object.
      if (dst->value.object != NULL && ve_object_ref(dst->value.object) != NULL) {
        dst->owns_payload = 1;
      }
      return RET_OK;
    case VALUE_TYPE_POINTER_REF:
      if (dst->value.ptr_ref != NULL) {
        // The copy shares the same reference block, which is destroyed only when the last owner
        // resets.
        dst->value.ptr_ref->refcount++;
        dst->owns_payload = 1;
      }
      return RET_OK;
    default:
      // Numbers, plain pointers, function definitions and bitmaps stay borrowed copies.
      return RET_OK;
  }
}

static void pointer_ref_release(pointer_ref_t* ref) {
  // The decrement comes first: refcount 2 becomes 1 and returns, while 1 becomes 0 and destroys.
  if (ref == NULL || --ref->refcount > 0) return;
  if (ref->destroy != NULL) ref->destroy(ref->ptr);
  ve_mem_free(ref);
}

ret_t value_reset(value_t* v) {
  return_value_if_fail(v != NULL, RET_BAD_PARAMS);
  // Borrowed payloads are never released.
  if (v->owns_payload) {
    switch (v->type) {
      case VALUE_TYPE_STRING:
      case VALUE_TYPE_WSTRING:
        ve_mem_free(v->value.ptr);
        break;
      case VALUE_TYPE_OBJECT:
        ve_object_unref(v->value.object);
        break;
      case VALUE_TYPE_SIZED_STRING:
      case VALUE_TYPE_BINARY:
      case VALUE_TYPE_UBJSON:
      case VALUE_TYPE_GRADIENT:
      // IDs and functions are freed through the shared data word fixed by the layout checks above.
      case VALUE_TYPE_ID:
      case VALUE_TYPE_FUNC:
        ve_mem_free(v->value.binary_data.data);
        break;
      case VALUE_TYPE_POINTER_REF:
        pointer_ref_release(v->value.ptr_ref);
        break;
      default:
        break;
    }
  }
  // Zeroing clears the tag, the flag and the payload, so a second reset does nothing.
  memset(v, 0, sizeof(value_t));
  return RET_OK;
}

/* text form and equality */

const char* value_to_str(const value_t* v, char* buf, uint32_t size) {
  return_value_if_fail(v != NULL && buf != NULL && size > 0, NULL);
  switch (v->type) {
    case VALUE_TYPE_STRING:
      // Text kinds answer their stored pointer, which may be NULL, and leave buf unused.
      return v->value.str;
    case VALUE_TYPE_ID:
      return v->value.id.id;
    case VALUE_TYPE_WSTRING:
      // NULL when the wide text does not fit in size bytes or is not valid UTF-16.
      return ve_utf8_from_utf16(v->value.wstr, buf, size);
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32:
    case VALUE_TYPE_DOUBLE:
      // Floats print with six decimals through double: 2.5f gives "2.500000".
      ve_snprintf(buf, size, "%lf", value_double(v));
      break;
    case VALUE_TYPE_BOOL:
      ve_snprintf(buf, size, "%s", v->value.b ? "true" : "false");
      break;
    case VALUE_TYPE_UINT8:
    case VALUE_TYPE_UINT16:
    case VALUE_TYPE_UINT32:
      ve_snprintf(buf, size, "%u", value_uint32(v));
      break;
    case VALUE_TYPE_UINT64:
      ve_snprintf(buf, size, "%llu", (unsigned long long)v->value.u64);
      break;
    case VALUE_TYPE_INT64:
      ve_snprintf(buf, size, "%lld", (long long)v->value.i64);
      break;
    case VALUE_TYPE_BINARY: {
      // Only BINARY has a text form; UBJSON and GRADIENT reach the default and print value_int's
      // 0.
      const binary_data_t* data = value_binary(v);
      ve_snprintf(buf, size, "binary(%p:%u)", data->data, data->size);
      break;
    }
    case VALUE_TYPE_FUNC:
      ve_snprintf(buf, size, "func");
      break;
    case VALUE_TYPE_FUNC_DEF:
      ve_snprintf(buf, size, "func_def");
      break;
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_POINTER_REF:
      ve_snprintf(buf, size, "%p", value_pointer(v));
      break;
    case VALUE_TYPE_OBJECT: {
      const char* type = ve_object_get_type(v->value.object);
      ve_snprintf(buf, size, "object(%p:%s)", (void*)v->value.object, type ? type : "(null)");
      break;
    }
    case VALUE_TYPE_INVALID:
      buf[0] = '\0';
      break;
    default:
      // Signed kinds up to 32 bits print their value, while tokens, sized strings and other kinds
      // unknown to value_int print "0".
      ve_snprintf(buf, size, "%d", value_int(v));
      break;
  }
  return buf;
}

static bool value_text_equal(const char* a, const char* b) {
  // Two NULL texts are equal.
  if (a == b) return true;
  return a != NULL && b != NULL && strcmp(a, b) == 0;
}

static bool value_wtext_equal(const wchar16_t* a, const wchar16_t* b) {
  if (a == b) return true;
  return a != NULL && b != NULL && wcs_cmp(a, b) == 0;
}

bool value_equal(const value_t* a, const value_t* b) {
  // Differing tags are unequal even for equal numbers, such as an int32 1 and an int64 1.
  return_value_if_fail(a != NULL && b != NULL && a->type == b->type, false);
  switch (a->type) {
    case VALUE_TYPE_BOOL:
    case VALUE_TYPE_INT8:
    case VALUE_TYPE_UINT8:
      // Compares one byte, so BOOL, INT8 and UINT8 share the comparison.
      return a->value.u8 == b->value.u8;
    case VALUE_TYPE_INT16:
    case VALUE_TYPE_UINT16:
      return a->value.u16 == b->value.u16;
    case VALUE_TYPE_INT32:
    case VALUE_TYPE_UINT32:
      return a->value.u32 == b->value.u32;
    case VALUE_TYPE_INT64:
    case VALUE_TYPE_UINT64:
    case VALUE_TYPE_POINTER:
    case VALUE_TYPE_POINTER_REF:
      // Compares the whole 8-byte word.
      return a->value.u64 == b->value.u64;
    case VALUE_TYPE_FLOAT:
    case VALUE_TYPE_FLOAT32:
      // The tolerance is absolute: 1.0f and the next float above it differ by about 1.19e-7, so
      // they are unequal.
      return std::fabs((double)(a->value.f32 - b->value.f32)) < 1e-7;
    case VALUE_TYPE_DOUBLE:
      // The absolute tolerance makes 1.00001 and 1.00005 equal.
      return std::fabs(a->value.f64 - b->value.f64) < 1e-4;
    case VALUE_TYPE_STRING:
      return value_text_equal(a->value.str, b->value.str);
    case VALUE_TYPE_WSTRING:
      return value_wtext_equal(a->value.wstr, b->value.wstr);
    case VALUE_TYPE_OBJECT:
      return ve_object_compare(a->value.object, b->value.object) == 0;
    case VALUE_TYPE_BINARY:
    case VALUE_TYPE_UBJSON:
    case VALUE_TYPE_GRADIENT:
      // Binary kinds compare by pointer, not by content, so a deep copy is unequal to its source.
      return a->value.binary_data.data == b->value.binary_data.data;
    default:
      // IDs, sized strings, functions, tokens, bitmaps and INVALID values are never equal, even to
      // themselves.
      return false;
  }
}
