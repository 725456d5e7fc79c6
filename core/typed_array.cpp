/*
 * Holds elements of one value type packed back to back in data, element_size bytes each, with size
 * of them in use and capacity allocated. Reads and writes go through with_element_kind, which
 * picks the element kind for the array's type and so decides how bytes become a value_t and back.
 * Growth goes through typed_array_extend, which reallocates to capacity plus one spare element and
 * zero-fills every byte past the elements in use. Insert, push and remove shift the tail with
 * memmove.
 */
#include "core/typed_array.h"

#include "core/mem.h"

bool typed_array_is_type_supported(uint32_t type) {
  return (type >= VALUE_TYPE_BOOL && type <= VALUE_TYPE_UINT64) ||
         (type >= VALUE_TYPE_FLOAT && type <= VALUE_TYPE_DOUBLE);
}

typed_array_t* typed_array_create(uint32_t type, uint32_t capacity) {
  return_value_if_fail(typed_array_is_type_supported(type), NULL);
  typed_array_t* ta = VE_ZALLOC(typed_array_t);
  return_value_if_fail(ta != NULL, NULL);
  ta->type = type;
  ta->element_size = value_type_size(type);
  // A capacity of 0 allocates nothing and leaves data NULL, which get and set refuse until the
  // array grows.
  if (capacity > 0 && typed_array_extend(ta, capacity) != RET_OK) {
    VE_FREE(ta);
    return NULL;
  }
  return ta;
}

ret_t typed_array_extend(typed_array_t* ta, uint32_t capacity) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // The array never shrinks; a request at or below capacity changes nothing.
  if (capacity <= ta->capacity) return RET_OK;
  // One element more than asked is allocated for the spare. The product is taken in 64 bits so it
  // can be checked against UINT32_MAX: a capacity of 10 eight-byte doubles needs 88 bytes.
  uint64_t bytes = ((uint64_t)capacity + 1) * ta->element_size;
  return_value_if_fail(bytes <= UINT32_MAX, RET_OOM);
  uint8_t* data = (uint8_t*)VE_MEM_REALLOC(ta->data, bytes);
  return_value_if_fail(data != NULL, RET_OOM);
  uint32_t used = ta->size * ta->element_size;
  // Zeroing from the end of the used elements, not from the end of the old block, clears the new
  // slots, the spare, and any bytes left behind by remove, pop or clear.
  memset(data + used, 0, (size_t)(bytes - used));
  ta->data = data;
  ta->capacity = capacity;
  return RET_OK;
}

ret_t typed_array_extend_delta(typed_array_t* ta, uint32_t n) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  uint64_t wanted = (uint64_t)ta->size + n;
  if (wanted <= ta->capacity) return RET_OK;
  // Kept below UINT32_MAX so that adding one below can't wrap.
  return_value_if_fail(wanted < UINT32_MAX, RET_OOM);
  // Asks for one more than needed. Size 4 and capacity 4 with n 1 give wanted 5 and capacity 6,
  // which is room for 7 elements with the spare.
  return typed_array_extend(ta, (uint32_t)wanted + 1);
}

namespace {

// One element kind: how its bytes in the array become a value and back.
template <typename T, T (*Get)(const value_t*), value_t* (*Set)(value_t*, T)>
struct element_kind_t {
  static void load(const uint8_t* p, value_t* out) {
    T x;
    // memcpy moves the bytes without reading the buffer through a T pointer.
    memcpy(&x, p, sizeof(x));
    Set(out, x);
  }
  static void store(uint8_t* p, const value_t* v) {
    T x = Get(v);
    memcpy(p, &x, sizeof(x));
  }
};

struct bool_kind_t {
  // Any nonzero byte is true, whoever wrote the data.
  static void load(const uint8_t* p, value_t* out) { value_set_bool(out, *p != 0); }
  static void store(uint8_t* p, const value_t* v) {
    bool x = value_bool(v);
    memcpy(p, &x, sizeof(x));
  }
};

// Calls f with the element kind of type; RET_NOT_IMPL for a type the array can't hold.
template <typename F>
ret_t with_element_kind(uint32_t type, F&& f) {
  switch (type) {
    case VALUE_TYPE_BOOL: f(bool_kind_t{}); break;
    case VALUE_TYPE_INT8: f(element_kind_t<int8_t, value_int8, value_set_int8>{}); break;
    case VALUE_TYPE_UINT8: f(element_kind_t<uint8_t, value_uint8, value_set_uint8>{}); break;
    case VALUE_TYPE_INT16: f(element_kind_t<int16_t, value_int16, value_set_int16>{}); break;
    case VALUE_TYPE_UINT16: f(element_kind_t<uint16_t, value_uint16, value_set_uint16>{}); break;
    case VALUE_TYPE_INT32: f(element_kind_t<int32_t, value_int32, value_set_int32>{}); break;
    case VALUE_TYPE_UINT32: f(element_kind_t<uint32_t, value_uint32, value_set_uint32>{}); break;
    case VALUE_TYPE_INT64: f(element_kind_t<int64_t, value_int64, value_set_int64>{}); break;
    case VALUE_TYPE_UINT64: f(element_kind_t<uint64_t, value_uint64, value_set_uint64>{}); break;
    case VALUE_TYPE_FLOAT: f(element_kind_t<float, value_float, value_set_float>{}); break;
    // FLOAT and FLOAT32 both store a float, but each reads and converts through its own value
    // functions.
    case VALUE_TYPE_FLOAT32: f(element_kind_t<float, value_float32, value_set_float32>{}); break;
    case VALUE_TYPE_DOUBLE: f(element_kind_t<double, value_double, value_set_double>{}); break;
    default: return RET_NOT_IMPL;
  }
  return RET_OK;
}

}  // namespace

ret_t typed_array_get(typed_array_t* ta, uint32_t index, value_t* out) {
  return_value_if_fail(ta != NULL && out != NULL && ta->data != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < ta->size, RET_BAD_PARAMS);
  // The offset is widened before the multiply so that index times element_size can't wrap in 32
  // bits.
  const uint8_t* p = ta->data + (size_t)index * ta->element_size;
  return with_element_kind(ta->type, [&](auto kind) { decltype(kind)::load(p, out); });
}

ret_t typed_array_set(typed_array_t* ta, uint32_t index, const value_t* v) {
  return_value_if_fail(ta != NULL && v != NULL && ta->data != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < ta->size, RET_BAD_PARAMS);
  uint8_t* p = ta->data + (size_t)index * ta->element_size;
  return with_element_kind(ta->type, [&](auto kind) { decltype(kind)::store(p, v); });
}

ret_t typed_array_insert(typed_array_t* ta, uint32_t index, const value_t* v) {
  return_value_if_fail(ta != NULL && v != NULL, RET_BAD_PARAMS);
  // Clamping turns any index past the end into an append; push relies on this by passing size.
  if (index > ta->size) index = ta->size;
  return_value_if_fail(typed_array_extend_delta(ta, 1) == RET_OK, RET_OOM);
  uint32_t es = ta->element_size;
  uint8_t* p = ta->data + (size_t)index * es;
  // Shifts the elements from index on one slot to the right: inserting at 1 into three elements
  // moves two of them.
  memmove(p + es, p, (size_t)(ta->size - index) * es);
  // size grows before the set because typed_array_set refuses an index that is not below size.
  ta->size++;
  return typed_array_set(ta, index, v);
}

ret_t typed_array_push(typed_array_t* ta, const value_t* v) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  return typed_array_insert(ta, ta->size, v);
}

ret_t typed_array_remove(typed_array_t* ta, uint32_t index) {
  return_value_if_fail(ta != NULL && ta->data != NULL && index < ta->size, RET_BAD_PARAMS);
  uint32_t es = ta->element_size;
  uint8_t* p = ta->data + (size_t)index * es;
  // Moves the size - index - 1 elements after index one slot to the left: removing index 1 of 5
  // moves 3.
  memmove(p, p + es, (size_t)(ta->size - index - 1) * es);
  ta->size--;
  return RET_OK;
}

ret_t typed_array_tail(typed_array_t* ta, value_t* out) {
  return_value_if_fail(ta != NULL && ta->size > 0, RET_BAD_PARAMS);
  return typed_array_get(ta, ta->size - 1, out);
}

ret_t typed_array_pop(typed_array_t* ta, value_t* out) {
  ret_t ret = typed_array_tail(ta, out);
  // The size drops only when the tail was read, so out holds the element that was removed.
  if (ret == RET_OK) ta->size--;
  return ret;
}

ret_t typed_array_clear(typed_array_t* ta) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  // The bytes stay as they were; a later extend zeroes them.
  ta->size = 0;
  return RET_OK;
}

ret_t typed_array_destroy(typed_array_t* ta) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  ve_mem_free(ta->data);
  memset(ta, 0, sizeof(*ta));
  ve_mem_free(ta);
  return RET_OK;
}
