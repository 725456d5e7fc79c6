#pragma once
// What the main loop dispatches besides input: an object with four operations. A source with a
// descriptor is dispatched when the descriptor becomes readable; the others every step.
#include "core/object.h"

typedef struct _event_source_t event_source_t;
typedef struct _event_source_manager_t event_source_manager_t;

typedef ret_t (*event_source_check_t)(event_source_t* source);
typedef int32_t (*event_source_get_fd_t)(event_source_t* source);
typedef ret_t (*event_source_dispatch_t)(event_source_t* source);
typedef uint32_t (*event_source_get_wakeup_time_t)(event_source_t* source);

// A source that needs no attention before then.
#define EVENT_SOURCE_MAX_WAKEUP_MS 65535

struct _event_source_t {
  ve_object_t object;
  event_source_check_t check;  // RET_OK: dispatch this step
  event_source_get_fd_t get_fd;  // -1: no descriptor
  event_source_dispatch_t dispatch;  // RET_REMOVE unregisters the source
  event_source_get_wakeup_time_t get_wakeup_time;  // ms until it needs attention
  void* tag;  // groups sources for removal by tag
  event_source_manager_t* manager;  // NULL while unregistered
};

#define EVENT_SOURCE(obj) ((event_source_t*)(obj))

ret_t event_source_check(event_source_t* source);
int32_t event_source_get_fd(event_source_t* source);
ret_t event_source_dispatch(event_source_t* source);
uint32_t event_source_get_wakeup_time(event_source_t* source);
ret_t event_source_set_tag(event_source_t* source, void* tag);
int event_source_compare_tag(const void* source, const void* tag);

// For the kinds: a new source of class vt whose check always answers RET_OK.
event_source_t* event_source_create(const object_vtable_t* vt, event_source_get_fd_t get_fd,
                                    event_source_dispatch_t dispatch,
                                    event_source_get_wakeup_time_t get_wakeup_time);
// The get_fd of a source without descriptor.
int32_t event_source_no_fd(event_source_t* source);
