/*
 * Adapts an idle manager to the source interface. It has no descriptor, so the default manager
 * runs it in the no-descriptor pass each step, and each dispatch runs one idle_manager_dispatch.
 */
#include "core/event_source_idle.h"

#include "core/object_class.h"

static const object_vtable_t s_event_source_idle_vtable =
    object_class_of("event_source_idle", sizeof(event_source_idle_t), NULL);

static ret_t idle_source_dispatch(event_source_t* source) {
  return idle_manager_dispatch(EVENT_SOURCE_IDLE(source)->idle_manager);
}

// Pending idles must not wait for a descriptor.
static uint32_t idle_source_get_wakeup_time(event_source_t* source) {
  // Example: with 2 pending idles this answers 0, the manager's minimum becomes 0 and poll returns
  // at once; with none it answers 65535 and leaves the wait to the other sources.
  return idle_manager_count(EVENT_SOURCE_IDLE(source)->idle_manager) > 0
             ? 0
             : EVENT_SOURCE_MAX_WAKEUP_MS;
}

event_source_t* event_source_idle_create(idle_manager_t* idle_manager) {
  return_value_if_fail(idle_manager != NULL, NULL);
  event_source_idle_t* source = EVENT_SOURCE_IDLE(event_source_create(
      &s_event_source_idle_vtable, event_source_no_fd, idle_source_dispatch,
      idle_source_get_wakeup_time));
  return_value_if_fail(source != NULL, NULL);
  source->idle_manager = idle_manager;
  return &source->event_source;
}
