/*
 * Wraps a read buffer or a write buffer, each embedded in its object, in the object interface so
 * that generic property code can read their cursor, capacity and data pointer. Each create
 * function initialises the embedded buffer and keeps the pointer its init call returns; a NULL
 * from init releases the object and fails creation. Properties are read-only: set_prop returns
 * NOT_FOUND for every name, and neither type removes, iterates or executes properties. On destroy,
 * the read buffer leaves its bytes alone, while the write buffer is deinitialised.
 */
#include "core/object_buffer.h"

namespace {

// Reads the properties shared by both buffer kinds.
template <typename Buffer>
ret_t buffer_get_prop(const Buffer* b, const char* name, value_t* v) {
  return_value_if_fail(b != NULL, RET_BAD_PARAMS);
  // Any name other than these three is NOT_FOUND; data is handed out as a raw pointer with const
  // removed, so the caller reaches the buffer bytes directly.
  if (strcmp(name, "cursor") == 0) {
    value_set_uint32(v, b->cursor);
  } else if (strcmp(name, "capacity") == 0) {
    value_set_uint32(v, b->capacity);
  } else if (strcmp(name, "data") == 0) {
    value_set_pointer(v, (void*)b->data);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t object_rbuffer_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  object_rbuffer_t* o = object_rbuffer_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  return buffer_get_prop(o->rbuffer, name, v);
}

// Accepts no property, but reports BAD_PARAMS rather than NOT_FOUND for a wrong object or a
// missing buffer.
ret_t object_rbuffer_set_prop(ve_object_t* obj, const char*, const value_t*) {
  object_rbuffer_t* o = object_rbuffer_cast(obj);
  return_value_if_fail(o != NULL && o->rbuffer != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

ret_t object_rbuffer_on_destroy(ve_object_t* obj) {
  return_value_if_fail(object_rbuffer_cast(obj) != NULL, RET_BAD_PARAMS);
  return RET_OK;  // the bytes stay the creator's
}

ret_t object_wbuffer_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  object_wbuffer_t* o = object_wbuffer_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  return buffer_get_prop(o->wbuffer, name, v);
}

ret_t object_wbuffer_set_prop(ve_object_t* obj, const char*, const value_t*) {
  object_wbuffer_t* o = object_wbuffer_cast(obj);
  return_value_if_fail(o != NULL && o->wbuffer != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

ret_t object_wbuffer_on_destroy(ve_object_t* obj) {
  object_wbuffer_t* o = object_wbuffer_cast(obj);
  return_value_if_fail(o != NULL && o->wbuffer != NULL, RET_BAD_PARAMS);
  // The pointer is cleared after deinit, so a second destroy call fails the NULL check instead of
  // deinitialising twice.
  wbuffer_deinit(o->wbuffer);
  o->wbuffer = NULL;
  return RET_OK;
}

const object_vtable_t s_object_rbuffer_vtable = {
    .type = "object_rbuffer",
    .desc = "object_rbuffer",
    .size = sizeof(object_rbuffer_t),
    .on_destroy = object_rbuffer_on_destroy,
    .compare = NULL,
    .get_prop = object_rbuffer_get_prop,
    .set_prop = object_rbuffer_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

const object_vtable_t s_object_wbuffer_vtable = {
    .type = "object_wbuffer",
    .desc = "object_wbuffer",
    .size = sizeof(object_wbuffer_t),
    .on_destroy = object_wbuffer_on_destroy,
    .compare = NULL,
    .get_prop = object_wbuffer_get_prop,
    .set_prop = object_wbuffer_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_rbuffer_create(const uint8_t* data, uint32_t capacity) {
  ve_object_t* obj = ve_object_create(&s_object_rbuffer_vtable);
  return_value_if_fail(obj != NULL, NULL);
  object_rbuffer_t* o = (object_rbuffer_t*)obj;
  // rb lives inside the object, so the returned buffer pointer points into the object itself.
  o->rbuffer = rbuffer_init(&o->rb, data, capacity);
  if (o->rbuffer == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  return obj;
}

object_rbuffer_t* object_rbuffer_cast(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt == &s_object_rbuffer_vtable, NULL);
  return (object_rbuffer_t*)obj;
}

ve_object_t* object_wbuffer_create(uint8_t* data, uint32_t capacity) {
  // A fixed write buffer needs caller storage; only the extendable form starts from NULL and 0.
  return_value_if_fail(data != NULL, NULL);
  return object_wbuffer_create_ex(false, data, capacity);
}

ve_object_t* object_wbuffer_create_extendable(void) {
  return object_wbuffer_create_ex(true, NULL, 0);
}

ve_object_t* object_wbuffer_create_ex(bool extendable, uint8_t* data, uint32_t capacity) {
  ve_object_t* obj = ve_object_create(&s_object_wbuffer_vtable);
  return_value_if_fail(obj != NULL, NULL);
  object_wbuffer_t* o = (object_wbuffer_t*)obj;
  o->wbuffer = extendable ? wbuffer_init_extendable(&o->wb) : wbuffer_init(&o->wb, data, capacity);
  if (o->wbuffer == NULL) {
    ve_object_unref(obj);
    return NULL;
  }
  return obj;
}

object_wbuffer_t* object_wbuffer_cast(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt == &s_object_wbuffer_vtable, NULL);
  return (object_wbuffer_t*)obj;
}
