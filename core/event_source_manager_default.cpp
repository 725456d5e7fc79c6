/*
 * The default manager kind, a heap record whose dispatch runs two passes. The first waits with
 * poll on the snapshot's descriptors for at most the wakeup time and dispatches the sources whose
 * descriptors came back readable. The second runs each source without a descriptor whose check
 * agrees. Both passes walk the snapshot made by event_source_manager_dispatch and skip sources
 * removed earlier in the same step, and a dispatch that answers RET_REMOVE unregisters its source.
 */
#include "core/event_source_manager_default.h"

#include <poll.h>

#include <cstdio>

#include "core/mem.h"

event_source_manager_t* event_source_manager_default_create(void) {
  event_source_manager_t* m = VE_ZALLOC(event_source_manager_t);
  return_value_if_fail(m != NULL, NULL);
  if (event_source_manager_init(m) == NULL) {
    VE_FREE(m);
    return NULL;
  }
  m->dispatch = event_source_manager_default_dispatch;
  m->destroy = event_source_manager_default_destroy;
  return m;
}

ret_t event_source_manager_default_dispatch(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // The descriptor pass's result is ignored, so the no-descriptor pass still runs after a timeout
  // or a failed poll.
  event_source_manager_default_dispatch_fds(m, event_source_manager_get_wakeup_time(m));
  return event_source_manager_default_dispatch_no_fd(m);
}

// A fixed wait list for one step; n counts the entries in use.
typedef struct _fd_wait_set_t {
  struct pollfd fds[EVENT_SOURCE_MANAGER_MAX_FDS];
  nfds_t n;
} fd_wait_set_t;

static struct pollfd* fd_wait_set_find(fd_wait_set_t* set, int32_t fd) {
  for (nfds_t i = 0; i < set->n; i++) {
    if (set->fds[i].fd == fd) return &set->fds[i];
  }
  return NULL;
}

static void fd_wait_set_add(fd_wait_set_t* set, int32_t fd) {
  // A descriptor shared by two sources gets one entry, and both sources are dispatched when it
  // turns readable, since readiness is looked up by descriptor. Past 64 entries, descriptors are
  // left out, and their sources find no entry and are not dispatched this step.
  if (set->n >= EVENT_SOURCE_MANAGER_MAX_FDS || fd_wait_set_find(set, fd) != NULL) return;
  set->fds[set->n].fd = fd;
  set->fds[set->n].events = POLLIN;
  set->fds[set->n].revents = 0;
  set->n++;
}

// Readable as a read-set wait counts it: data, end of stream or an error to read.
static bool fd_wait_set_is_ready(fd_wait_set_t* set, int32_t fd) {
  struct pollfd* p = fd_wait_set_find(set, fd);
  return p != NULL && (p->revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// A source earlier in the step may have removed this one; the snapshot still holds it.
static bool still_registered(event_source_manager_t* m, event_source_t* source) {
  return event_source_manager_exist(m, source);
}

static void dispatch_and_maybe_remove(event_source_manager_t* m, event_source_t* source) {
  if (event_source_dispatch(source) == RET_REMOVE) event_source_manager_remove(m, source);
}

// poll rather than a select read set: descriptors above the select limit are waited on too.
ret_t event_source_manager_default_dispatch_fds(event_source_manager_t* m, uint32_t ms) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  darray_t* snapshot = &m->dispatching_sources;
  fd_wait_set_t set;
  set.n = 0;
  for (uint32_t i = 0; i < snapshot->size; i++) {
    int32_t fd = event_source_get_fd(EVENT_SOURCE(snapshot->elms[i]));
    if (fd >= 0) fd_wait_set_add(&set, fd);
  }
  // With no descriptors there is no wait at all, and the step goes straight to the no-descriptor
  // pass.
  if (set.n == 0) return RET_OK;

  int n = poll(set.fds, set.n, (int)ms);
  if (n < 0) {
    perror("select");
    return RET_FAIL;
  }
  // Nothing became ready within ms, so no descriptor source runs this step.
  if (n == 0) return RET_TIMEOUT;

  for (uint32_t i = 0; i < snapshot->size; i++) {
    event_source_t* source = EVENT_SOURCE(snapshot->elms[i]);
    if (!still_registered(m, source)) continue;
    int32_t fd = event_source_get_fd(source);
    // The descriptor is asked for again, so a source is judged by what get_fd answers now.
    if (fd < 0 || !fd_wait_set_is_ready(&set, fd)) continue;
    dispatch_and_maybe_remove(m, source);
  }
  return RET_OK;
}

ret_t event_source_manager_default_dispatch_no_fd(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  darray_t* snapshot = &m->dispatching_sources;
  for (uint32_t i = 0; i < snapshot->size; i++) {
    event_source_t* source = EVENT_SOURCE(snapshot->elms[i]);
    // Descriptor sources belong to the other pass. Registration is checked because a source
    // dispatched earlier in the step may have removed this one.
    if (!still_registered(m, source) || event_source_get_fd(source) >= 0) continue;
    if (event_source_check(source) != RET_OK) continue;
    dispatch_and_maybe_remove(m, source);
  }
  return RET_OK;
}

ret_t event_source_manager_default_destroy(event_source_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Frees only the record. The source arrays must already be released, as
  // event_source_manager_destroy does by calling deinit before this.
  memset(m, 0, sizeof(*m));
  VE_FREE(m);
  return RET_OK;
}
