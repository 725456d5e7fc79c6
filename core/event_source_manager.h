#pragma once
// The sources a main loop dispatches once per step. A dispatch works on a referenced snapshot,
// so a source removed meanwhile stays alive to the end of the step, and one added meanwhile is
// first dispatched in the next step.
#include "core/darray.h"
#include "core/event_source.h"

typedef ret_t (*event_source_manager_op_t)(event_source_manager_t* m);

struct _event_source_manager_t {
  darray_t sources;  // registered, in order; each holds a reference
  darray_t dispatching_sources;  // the snapshot of the running dispatch
  event_source_manager_op_t dispatch;
  event_source_manager_op_t destroy;
};

// The longest a step may wait on descriptors.
#define EVENT_SOURCE_MANAGER_MAX_WAIT_MS 16

event_source_manager_t* event_source_manager_init(event_source_manager_t* m);
ret_t event_source_manager_deinit(event_source_manager_t* m);
ret_t event_source_manager_destroy(event_source_manager_t* m);

// Takes its own reference on source.
ret_t event_source_manager_add(event_source_manager_t* m, event_source_t* source);
ret_t event_source_manager_remove(event_source_manager_t* m, event_source_t* source);
ret_t event_source_manager_remove_by_tag(event_source_manager_t* m, void* tag);
bool event_source_manager_exist(event_source_manager_t* m, event_source_t* source);
// 0..16 ms: the least any source asks for, never more than 16.
uint32_t event_source_manager_get_wakeup_time(event_source_manager_t* m);
ret_t event_source_manager_prepare(event_source_manager_t* m);
ret_t event_source_manager_dispatch(event_source_manager_t* m);
