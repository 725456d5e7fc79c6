/*
 * Wraps one object in a proxy whose class operations run the wrapped object's operations under a
 * recursive mutex, through the locked helper. The commands "lock" and "unlock" act on that mutex
 * directly, and because it is recursive, a thread holding it can still call the proxy's other
 * operations. The proxy keeps a reference to the wrapped object and listens to its change events,
 * re-emitting each on its own emitter. on_destroy detaches those listeners and then drops the
 * reference.
 */
#include "core/object_locker.h"

#include "core/event.h"

namespace {

const char* const CMD_LOCK = "lock";
const char* const CMD_UNLOCK = "unlock";

// Runs f (wrapped object) under the mutex; fallback when the mutex cannot be taken.
template <typename R, typename F>
R locked(object_locker_t* o, R fallback, F f) {
  // A NULL mutex means create stored no wrapped object, so answering the fallback also keeps f
  // from seeing NULL; the mutex is recursive, so a thread already holding it through "lock" does
  // not block here.
  if (o->mutex == NULL || ve_mutex_nest_lock(o->mutex) != RET_OK) return fallback;
  R ret = f(o->obj);
  ve_mutex_nest_unlock(o->mutex);
  return ret;
}

// Only the event type is passed on to the proxy's listeners.
ret_t relay_change(void* ctx, event_t* e) {
  object_locker_t* o = (object_locker_t*)ctx;
  emitter_dispatch_simple_event(&o->object.emitter, (uint32_t)e->type);
  return RET_OK;
}

ret_t object_locker_on_destroy(ve_object_t* obj) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL && o->mutex != NULL, RET_BAD_PARAMS);
  ve_mutex_nest_destroy(o->mutex);
  o->mutex = NULL;
  if (o->obj == NULL) return RET_OK;
  // Listeners are detached before the reference is dropped, so the wrapped object, which other
  // references may keep alive, never calls relay_change with a freed proxy.
  emitter_off_by_ctx(&o->obj->emitter, o);
  ve_object_unref(o->obj);
  o->obj = NULL;
  return RET_OK;
}

// Forwards to the wrapped object without taking the mutex.
int object_locker_compare(ve_object_t* obj, ve_object_t* other) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL && o->obj != NULL, -1);
  return ve_object_compare(o->obj, other);
}

ret_t object_locker_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  // A lock that cannot be taken reads as RET_NOT_FOUND, like an unknown property.
  return locked(o, RET_NOT_FOUND, [&](ve_object_t* w) { return ve_object_get_prop(w, name, v); });
}

ret_t object_locker_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL && o->mutex != NULL, RET_BAD_PARAMS);
  return locked(o, RET_NOT_FOUND, [&](ve_object_t* w) { return ve_object_set_prop(w, name, v); });
}

ret_t object_locker_remove_prop(ve_object_t* obj, const char* name) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL && o->mutex != NULL, RET_BAD_PARAMS);
  return locked(o, RET_NOT_FOUND, [&](ve_object_t* w) { return ve_object_remove_prop(w, name); });
}

ret_t object_locker_foreach_prop(ve_object_t* obj, ve_visit_t visit, void* ctx) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  return locked(o, RET_NOT_FOUND,
                [&](ve_object_t* w) { return ve_object_foreach_prop(w, visit, ctx); });
}

bool is_lock_command(const char* name) {
  return strcmp(name, CMD_LOCK) == 0 || strcmp(name, CMD_UNLOCK) == 0;
}

bool object_locker_can_exec(ve_object_t* obj, const char* name, const char* args) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL, false);
  if (is_lock_command(name)) return o->mutex != NULL;  // the proxy's own, never forwarded
  return locked(o, false, [&](ve_object_t* w) { return ve_object_can_exec(w, name, args); });
}

ret_t object_locker_exec(ve_object_t* obj, const char* name, const char* args) {
  object_locker_t* o = object_locker_cast(obj);
  return_value_if_fail(o != NULL, RET_BAD_PARAMS);
  // Each "lock" must be matched by an "unlock"; while it is held, proxied calls from other threads
  // wait in locked.
  if (strcmp(name, CMD_LOCK) == 0) return ve_mutex_nest_lock(o->mutex);
  if (strcmp(name, CMD_UNLOCK) == 0) return ve_mutex_nest_unlock(o->mutex);
  return locked(o, RET_NOT_FOUND, [&](ve_object_t* w) { return ve_object_exec(w, name, args); });
}

const object_vtable_t s_object_locker_vtable = {
    .type = "object_locker",
    .desc = "object_locker",
    .size = sizeof(object_locker_t),
    .on_destroy = object_locker_on_destroy,
    .compare = object_locker_compare,
    .get_prop = object_locker_get_prop,
    .set_prop = object_locker_set_prop,
    .remove_prop = object_locker_remove_prop,
    .foreach_prop = object_locker_foreach_prop,
    .can_exec = object_locker_can_exec,
    .exec = object_locker_exec,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_locker_create(ve_object_t* obj) {
  return_value_if_fail(obj != NULL, NULL);
  ve_object_t* proxy = ve_object_create(&s_object_locker_vtable);
  return_value_if_fail(proxy != NULL, NULL);
  object_locker_t* o = (object_locker_t*)proxy;
  o->mutex = ve_mutex_nest_create();
  if (o->mutex != NULL) {
    o->obj = ve_object_ref(obj);
    if (o->obj == NULL) {  // obj is being destroyed
      ve_object_unref(proxy);
      return NULL;
    }
    // Registered with the proxy as ctx, which is what emitter_off_by_ctx matches in on_destroy.
    emitter_on(&obj->emitter, EVT_ITEMS_CHANGED, relay_change, o);
    emitter_on(&obj->emitter, EVT_PROPS_CHANGED, relay_change, o);
  }
  return proxy;
}

object_locker_t* object_locker_cast(ve_object_t* obj) {
  return_value_if_fail(obj != NULL && obj->vt == &s_object_locker_vtable, NULL);
  return (object_locker_t*)obj;
}
