/*
 * Adapts a timer manager to the source interface. It has no descriptor, so it runs in the default
 * manager's no-descriptor pass, with each dispatch doing one timer_manager_dispatch. Its wakeup
 * time lets the descriptor wait end when the next timer falls due.
 */
#include "core/event_source_timer.h"

#include "core/object_class.h"

static const object_vtable_t s_event_source_timer_vtable =
    object_class_of("event_source_timer", sizeof(event_source_timer_t), NULL);

static ret_t timer_source_dispatch(event_source_t* source) {
  return timer_manager_dispatch(EVENT_SOURCE_TIMER(source)->timer_manager);
}

static uint32_t timer_source_get_wakeup_time(event_source_t* source) {
  timer_manager_t* m = EVENT_SOURCE_TIMER(source)->timer_manager;
  // The difference is taken as signed so that an overdue timer gives 0 rather than a huge wait.
  // Example: next 1100 and now 1040 answer 60, which the manager still caps at 16; next 1000 and
  // now 1040 give -40 and answer 0.
  int64_t wait = (int64_t)(timer_manager_next_time(m) - m->get_time());
  return wait > 0 ? (uint32_t)wait : 0;
}

event_source_t* event_source_timer_create(timer_manager_t* timer_manager) {
  return_value_if_fail(timer_manager != NULL, NULL);
  event_source_timer_t* source = EVENT_SOURCE_TIMER(event_source_create(
      &s_event_source_timer_vtable, event_source_no_fd, timer_source_dispatch,
      timer_source_get_wakeup_time));
  return_value_if_fail(source != NULL, NULL);
  source->timer_manager = timer_manager;
  return &source->event_source;
}
