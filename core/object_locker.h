#pragma once
// "object_locker": a proxy that makes one object safe to share between threads. Every class
// operation is forwarded to the wrapped object while a recursive mutex is held. The commands
// "lock" and "unlock" take and release that mutex explicitly, so that a caller can make several
// operations one unit. Changes of the wrapped object's items and properties are relayed as
// EVT_ITEMS_CHANGED and EVT_PROPS_CHANGED of the proxy.
#include "core/mutex_nest.h"
#include "core/object.h"

typedef struct _object_locker_t {
  ve_object_t object;
  ve_mutex_nest_t* mutex;
  ve_object_t* obj;  // the wrapped object; the proxy holds one reference
} object_locker_t;

// NULL for a NULL object. Without a mutex the proxy forwards nothing.
ve_object_t* object_locker_create(ve_object_t* obj);
object_locker_t* object_locker_cast(ve_object_t* obj);
