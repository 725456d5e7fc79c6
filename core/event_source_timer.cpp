#include "core/event_source_timer.h"

static const object_vtable_t s_event_source_timer_vtable =
    event_source_class("event_source_timer", sizeof(event_source_timer_t));

static ret_t timer_source_check(event_source_t*) {
  return RET_OK;
}

static int32_t timer_source_get_fd(event_source_t*) {
  return -1;
}

static ret_t timer_source_dispatch(event_source_t* source) {
  return timer_manager_dispatch(EVENT_SOURCE_TIMER(source)->timer_manager);
}

static uint32_t timer_source_get_wakeup_time(event_source_t* source) {
  timer_manager_t* m = EVENT_SOURCE_TIMER(source)->timer_manager;
  int64_t wait = (int64_t)(timer_manager_next_time(m) - m->get_time());
  return wait > 0 ? (uint32_t)wait : 0;
}

event_source_t* event_source_timer_create(timer_manager_t* timer_manager) {
  return_value_if_fail(timer_manager != NULL, NULL);
  event_source_timer_t* source =
      EVENT_SOURCE_TIMER(ve_object_create(&s_event_source_timer_vtable));
  return_value_if_fail(source != NULL, NULL);
  source->event_source.check = timer_source_check;
  source->event_source.get_fd = timer_source_get_fd;
  source->event_source.dispatch = timer_source_dispatch;
  source->event_source.get_wakeup_time = timer_source_get_wakeup_time;
  source->timer_manager = timer_manager;
  return &source->event_source;
}
