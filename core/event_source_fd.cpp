/*
 * Wraps a readable descriptor as a source: get_fd hands the descriptor to the manager's wait, and
 * dispatch forwards to on_event. The callback's answer becomes the dispatch result, so RET_REMOVE
 * from it unregisters the source.
 */
#include "core/event_source_fd.h"

#include "core/object_class.h"

static const object_vtable_t s_event_source_fd_vtable =
    object_class_of("event_source_fd", sizeof(event_source_fd_t), NULL);

static int32_t fd_source_get_fd(event_source_t* source) {
  return EVENT_SOURCE_FD(source)->fd;
}

static ret_t fd_source_dispatch(event_source_t* source) {
  return EVENT_SOURCE_FD(source)->on_event(source);
}

// Asks for no early wakeup; the manager caps the wait at 16 ms in any case.
static uint32_t fd_source_get_wakeup_time(event_source_t*) {
  return EVENT_SOURCE_MAX_WAKEUP_MS;
}

event_source_t* event_source_fd_create(int32_t fd, event_source_on_event_t on_event, void* ctx) {
  return_value_if_fail(fd >= 0 && on_event != NULL, NULL);
  event_source_fd_t* source = EVENT_SOURCE_FD(event_source_create(
      &s_event_source_fd_vtable, fd_source_get_fd, fd_source_dispatch, fd_source_get_wakeup_time));
  return_value_if_fail(source != NULL, NULL);
  source->fd = fd;
  // ctx is for on_event to reach through EVENT_SOURCE_FD(source), since the callback receives only
  // the source.
  source->ctx = ctx;
  source->on_event = on_event;
  return &source->event_source;
}
