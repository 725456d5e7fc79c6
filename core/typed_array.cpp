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
  if (capacity > 0 && typed_array_extend(ta, capacity) != RET_OK) {
    VE_FREE(ta);
    return NULL;
  }
  return ta;
}

ret_t typed_array_extend(typed_array_t* ta, uint32_t capacity) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  if (capacity <= ta->capacity) return RET_OK;
  uint64_t bytes = ((uint64_t)capacity + 1) * ta->element_size;
  return_value_if_fail(bytes <= UINT32_MAX, RET_OOM);
  uint8_t* data = (uint8_t*)VE_MEM_REALLOC(ta->data, bytes);
  return_value_if_fail(data != NULL, RET_OOM);
  uint32_t used = ta->size * ta->element_size;
  memset(data + used, 0, (size_t)(bytes - used));
  ta->data = data;
  ta->capacity = capacity;
  return RET_OK;
}

ret_t typed_array_extend_delta(typed_array_t* ta, uint32_t n) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  uint64_t wanted = (uint64_t)ta->size + n;
  if (wanted <= ta->capacity) return RET_OK;
  return_value_if_fail(wanted < UINT32_MAX, RET_OOM);
  return typed_array_extend(ta, (uint32_t)wanted + 1);
}

ret_t typed_array_get(typed_array_t* ta, uint32_t index, value_t* out) {
  return_value_if_fail(ta != NULL && out != NULL && ta->data != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < ta->size, RET_BAD_PARAMS);
  const uint8_t* p = ta->data + (size_t)index * ta->element_size;
  switch (ta->type) {
#define GET_CASE(kind, ctype, setter) \
  case kind: {                        \
    ctype x;                          \
    memcpy(&x, p, sizeof(x));         \
    setter(out, x);                   \
    return RET_OK;                    \
  }
    case VALUE_TYPE_BOOL:  // any nonzero byte is true, whoever wrote the data
      value_set_bool(out, *p != 0);
      return RET_OK;
    GET_CASE(VALUE_TYPE_INT8, int8_t, value_set_int8)
    GET_CASE(VALUE_TYPE_UINT8, uint8_t, value_set_uint8)
    GET_CASE(VALUE_TYPE_INT16, int16_t, value_set_int16)
    GET_CASE(VALUE_TYPE_UINT16, uint16_t, value_set_uint16)
    GET_CASE(VALUE_TYPE_INT32, int32_t, value_set_int32)
    GET_CASE(VALUE_TYPE_UINT32, uint32_t, value_set_uint32)
    GET_CASE(VALUE_TYPE_INT64, int64_t, value_set_int64)
    GET_CASE(VALUE_TYPE_UINT64, uint64_t, value_set_uint64)
    GET_CASE(VALUE_TYPE_FLOAT, float, value_set_float)
    GET_CASE(VALUE_TYPE_FLOAT32, float, value_set_float32)
    GET_CASE(VALUE_TYPE_DOUBLE, double, value_set_double)
#undef GET_CASE
    default:
      return RET_NOT_IMPL;
  }
}

ret_t typed_array_set(typed_array_t* ta, uint32_t index, const value_t* v) {
  return_value_if_fail(ta != NULL && v != NULL && ta->data != NULL, RET_BAD_PARAMS);
  return_value_if_fail(index < ta->size, RET_BAD_PARAMS);
  uint8_t* p = ta->data + (size_t)index * ta->element_size;
  switch (ta->type) {
#define SET_CASE(kind, ctype, getter) \
  case kind: {                        \
    ctype x = getter(v);              \
    memcpy(p, &x, sizeof(x));         \
    return RET_OK;                    \
  }
    SET_CASE(VALUE_TYPE_BOOL, bool, value_bool)
    SET_CASE(VALUE_TYPE_INT8, int8_t, value_int8)
    SET_CASE(VALUE_TYPE_UINT8, uint8_t, value_uint8)
    SET_CASE(VALUE_TYPE_INT16, int16_t, value_int16)
    SET_CASE(VALUE_TYPE_UINT16, uint16_t, value_uint16)
    SET_CASE(VALUE_TYPE_INT32, int32_t, value_int32)
    SET_CASE(VALUE_TYPE_UINT32, uint32_t, value_uint32)
    SET_CASE(VALUE_TYPE_INT64, int64_t, value_int64)
    SET_CASE(VALUE_TYPE_UINT64, uint64_t, value_uint64)
    SET_CASE(VALUE_TYPE_FLOAT, float, value_float)
    SET_CASE(VALUE_TYPE_FLOAT32, float, value_float32)
    SET_CASE(VALUE_TYPE_DOUBLE, double, value_double)
#undef SET_CASE
    default:
      return RET_NOT_IMPL;
  }
}

ret_t typed_array_insert(typed_array_t* ta, uint32_t index, const value_t* v) {
  return_value_if_fail(ta != NULL && v != NULL, RET_BAD_PARAMS);
  if (index > ta->size) index = ta->size;
  return_value_if_fail(typed_array_extend_delta(ta, 1) == RET_OK, RET_OOM);
  uint32_t es = ta->element_size;
  uint8_t* p = ta->data + (size_t)index * es;
  memmove(p + es, p, (size_t)(ta->size - index) * es);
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
  if (ret == RET_OK) ta->size--;
  return ret;
}

ret_t typed_array_clear(typed_array_t* ta) {
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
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
