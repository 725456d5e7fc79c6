/*
 * Exposes a typed_array_t through property names: "[N]" reads or writes element N through
 * typed_array_get and typed_array_set, and fixed names report size, capacity, byte counts and the
 * data pointer. Only elements can be written, so setting any other name answers RET_NOT_FOUND. The
 * object owns the array, created along with it and destroyed in on_destroy.
 */
#include "core/object_typed_array.h"

#include "core/utils.h"

namespace {

typed_array_t* array_of(ve_object_t* obj) {
  object_typed_array_t* o = object_typed_array_cast(obj);
  return o != NULL ? o->arr : NULL;
}

// The element index of a name of the form [N]; false for any other name.
bool element_index(const char* name, int32_t* index) {
  // Only the leading '[' is checked; the number after it comes from ve_atoi, and bounds are left
  // to typed_array_get and typed_array_set.
  if (name[0] != '[') return false;
  *index = ve_atoi(name + 1);
  return true;
}

ret_t object_typed_array_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  typed_array_t* ta = array_of(obj);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  int32_t index = 0;
  if (element_index(name, &index)) {
    // Negative indexes are refused before the cast, which would turn -1 into 4294967295.
    return_value_if_fail(index >= 0, RET_BAD_PARAMS);
    return typed_array_get(ta, (uint32_t)index, v);
  }
  if (strcmp(name, "size") == 0 || strcmp(name, "#size") == 0) {
    value_set_uint32(v, ta->size);
  } else if (strcmp(name, "capacity") == 0) {
    value_set_uint32(v, ta->capacity);
  } else if (strcmp(name, "bytes") == 0 || strcmp(name, "size_in_bytes") == 0) {
    // Element count times element size: 10 elements of 4 bytes give 40.
    value_set_uint32(v, ta->size * ta->element_size);
  } else if (strcmp(name, "capacity_in_bytes") == 0) {
    value_set_uint32(v, ta->capacity * ta->element_size);
  } else if (strcmp(name, "data") == 0) {
    value_set_pointer(v, ta->data);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t object_typed_array_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  typed_array_t* ta = array_of(obj);
  return_value_if_fail(ta != NULL, RET_BAD_PARAMS);
  int32_t index = 0;
  return_value_if_fail(element_index(name, &index), RET_NOT_FOUND);
  return_value_if_fail(index >= 0, RET_BAD_PARAMS);
  return typed_array_set(ta, (uint32_t)index, v);
}

ret_t object_typed_array_on_destroy(ve_object_t* obj) {
  object_typed_array_t* o = object_typed_array_cast(obj);
  return_value_if_fail(o != NULL && o->arr != NULL, RET_BAD_PARAMS);
  typed_array_destroy(o->arr);
  // Later property calls then fail in array_of's callers with RET_BAD_PARAMS.
  o->arr = NULL;
  return RET_OK;
}

const object_vtable_t s_object_typed_array_vtable = {
    .type = "object_typed_array",
    .desc = "object_typed_array",
    .size = sizeof(object_typed_array_t),
    .on_destroy = object_typed_array_on_destroy,
    .compare = NULL,
    .get_prop = object_typed_array_get_prop,
    .set_prop = object_typed_array_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_typed_array_create(uint32_t type, uint32_t capacity) {
  ve_object_t* obj = ve_object_create(&s_object_typed_array_vtable);
  return_value_if_fail(obj != NULL, NULL);
  object_typed_array_t* o = (object_typed_array_t*)obj;
  o->arr = typed_array_create(type, capacity);
  // NULL for a kind typed_array_create rejects; the object is then released.
  if (o->arr == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  return obj;
}

object_typed_array_t* object_typed_array_cast(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt == &s_object_typed_array_vtable, NULL);
  return (object_typed_array_t*)obj;
}
