/*
 * Guarded wrappers around a source's four operations, plus the constructor every source kind
 * builds on. Each wrapper checks the source and the operation for NULL before calling through the
 * function pointer. Each kind fills in get_fd, dispatch and get_wakeup_time, while check starts as
 * a gate that always answers yes.
 */
#include "core/event_source.h"

ret_t event_source_check(event_source_t* source) {
  return_value_if_fail(source != NULL, RET_BAD_PARAMS);
  // A source without a check answers RET_FAIL, so the no-descriptor pass skips it.
  return_value_if_fail(source->check != NULL, RET_FAIL);
  return source->check(source);
}

int32_t event_source_get_fd(event_source_t* source) {
  return_value_if_fail(source != NULL && source->get_fd != NULL, -1);
  return source->get_fd(source);
}

ret_t event_source_dispatch(event_source_t* source) {
  return_value_if_fail(source != NULL && source->dispatch != NULL, RET_BAD_PARAMS);
  return source->dispatch(source);
}

uint32_t event_source_get_wakeup_time(event_source_t* source) {
  // A NULL source or a missing operation answers 0, which takes the manager's wait down to
  // nothing.
  return_value_if_fail(source != NULL && source->get_wakeup_time != NULL, 0);
  return source->get_wakeup_time(source);
}

ret_t event_source_set_tag(event_source_t* source, void* tag) {
  return_value_if_fail(source != NULL, RET_BAD_PARAMS);
  source->tag = tag;
  return RET_OK;
}

// Matches a source by tag for darray_remove_all, as event_source_manager_remove_by_tag uses it.
int event_source_compare_tag(const void* source, const void* tag) {
  return ve_pointer_compare(((const event_source_t*)source)->tag, tag);
}

static ret_t event_source_check_always(event_source_t*) {
  return RET_OK;
}

event_source_t* event_source_create(const object_vtable_t* vt, event_source_get_fd_t get_fd,
                                    event_source_dispatch_t dispatch,
                                    event_source_get_wakeup_time_t get_wakeup_time) {
  event_source_t* source = EVENT_SOURCE(ve_object_create(vt));
  return_value_if_fail(source != NULL, NULL);
  source->check = event_source_check_always;
  source->get_fd = get_fd;
  source->dispatch = dispatch;
  source->get_wakeup_time = get_wakeup_time;
  return source;
}

// Shared by the timer and idle kinds, so the default manager runs them in its no-descriptor pass.
int32_t event_source_no_fd(event_source_t*) {
  return -1;
}
