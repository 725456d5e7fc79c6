#include "core/event_source_idle.h"

static const object_vtable_t s_event_source_idle_vtable =
    event_source_class("event_source_idle", sizeof(event_source_idle_t));

static ret_t idle_source_check(event_source_t*) {
  return RET_OK;
}

static int32_t idle_source_get_fd(event_source_t*) {
  return -1;
}

static ret_t idle_source_dispatch(event_source_t* source) {
  return idle_manager_dispatch(EVENT_SOURCE_IDLE(source)->idle_manager);
}

// Pending idles must not wait for a descriptor.
static uint32_t idle_source_get_wakeup_time(event_source_t* source) {
  return idle_manager_count(EVENT_SOURCE_IDLE(source)->idle_manager) > 0
             ? 0
             : EVENT_SOURCE_MAX_WAKEUP_MS;
}

event_source_t* event_source_idle_create(idle_manager_t* idle_manager) {
  return_value_if_fail(idle_manager != NULL, NULL);
  event_source_idle_t* source =
      EVENT_SOURCE_IDLE(ve_object_create(&s_event_source_idle_vtable));
  return_value_if_fail(source != NULL, NULL);
  source->event_source.check = idle_source_check;
  source->event_source.get_fd = idle_source_get_fd;
  source->event_source.dispatch = idle_source_dispatch;
  source->event_source.get_wakeup_time = idle_source_get_wakeup_time;
  source->idle_manager = idle_manager;
  return &source->event_source;
}
