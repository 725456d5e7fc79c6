/*
 * Holds the events the reader thread posts (replies, errors, time-outs, wait-group outcomes, port
 * loss and sample-loss reports) in one locked list, and hands them to their handlers on the UI
 * thread from a repeating timer. serial_communicator_post_event stamps an event and appends it
 * unless its kind has reached its limit. A refused reply is not simply lost: its samples are
 * folded into a loss report. Each tick, the timer copies the waiting pointers under the lock, then
 * runs each handler with the lock free and removes the event only afterwards. The handler setters
 * store plain pointers that dispatch reads without the lock.
 */
#include "module_link/serial_ui_queue.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/mutex.h"
#include "core/slist.h"
#include "core/time_now.h"
#include "core/timer.h"

namespace {

// Replies and the other events are held to limits of their own; a loss report to none, since it
// stands for replies that were refused.
enum event_kind_t { KIND_REPLY, KIND_LOSS, KIND_OTHER, KIND_COUNT };

// Loss reports get UINT32_MAX, so append_locked can only refuse one when the list itself fails to
// grow.
uint32_t limit_of(event_kind_t kind) {
  switch (kind) {
    case KIND_REPLY:
      return SERIAL_UI_QUEUE_MAX_REPLY_EVENTS;
    case KIND_OTHER:
      return SERIAL_UI_QUEUE_MAX_EVENTS;
    default:
      return UINT32_MAX;
  }
}

// counts[kind] mirrors how many waiting events of each kind are in the list. This lets the limit
// check skip walking the list, and serial_communicator_get_event_count just sums them.
struct ui_queue_t {
  ve_mutex_t* lock;  // guards the list, counts and lost_samples; never held while a handler runs
  slist_t events;  // oldest first
  uint32_t counts[KIND_COUNT];
  uint32_t lost_samples;  // of refused replies for which no loss report could be made yet
  bool ready;
  serial_cmd_handler_t on_reply;
  serial_cmd_handler_t on_err;
  serial_cmd_handler_t on_timeout;
  serial_cmd_handler_t on_all_wait_recv;
  serial_cmd_handler_t on_wait_recv_timeout;
  serial_cmd_handler_t on_port_lost;
  serial_cmd_handler_t on_wait_cut_short;
  serial_cmd_handler_t on_samples_lost;
};

ui_queue_t s_queue;
// Non-zero only while deliver runs a handler, so serial_communicator_delivered_size answers 0
// outside one.
uint32_t s_delivered_size;  // of the event whose handler runs; UI thread only

ret_t event_destroy(void* data) {
  return serial_cmd_event_destroy((serial_cmd_event_t*)data);
}

int compare_cmd_id(const void* event, const void* cmd_id) {
  return ((const serial_cmd_event_t*)event)->cmd_id == *(const int32_t*)cmd_id ? 0 : -1;
}

// The kind is read from the handler pointer alone: an event built with any handler other than
// these two counts against the general limit.
event_kind_t kind_of(const serial_cmd_event_t* event) {
  if (event->handler == serial_cmd_dispatch_reply) return KIND_REPLY;
  if (event->handler == serial_cmd_dispatch_samples_lost) return KIND_LOSS;
  return KIND_OTHER;
}

// The first waiting event matching key (by pointer without compare); the lock must be held.
serial_cmd_event_t* find_locked(const void* key, ve_compare_t compare) {
  for (slist_node_t* node = s_queue.events.first; node != NULL; node = node->next) {
    // The timer and serial_communicator_remove_event match one exact event by pointer; removal by
    // id passes compare_cmd_id instead.
    bool match = compare != NULL ? compare(node->data, key) == 0 : node->data == key;
    if (match) return (serial_cmd_event_t*)node->data;
  }
  return NULL;
}

// Removes (and destroys) at most one event matching key; the lock must be held.
bool remove_one_locked(const void* key, ve_compare_t compare) {
  serial_cmd_event_t* event = find_locked(key, compare);
  if (event == NULL) return false;
  // The count is lowered before slist_remove, because the list's destroy callback (event_destroy)
  // frees the event and kind_of could not read it afterwards.
  s_queue.counts[kind_of(event)]--;
  slist_remove(&s_queue.events, event);
  return true;
}

bool append_locked(serial_cmd_event_t* event) {
  event_kind_t kind = kind_of(event);
  // Nothing is counted when either check fails, and the caller keeps ownership and destroys the
  // event.
  if (s_queue.counts[kind] >= limit_of(kind)) return false;
  if (slist_append(&s_queue.events, event) != RET_OK) return false;
  s_queue.counts[kind]++;
  return true;
}

// A refused reply's samples go to a loss report waiting where the reply would have been: the
// newest waiting event when it is one, else a new one. Without memory for a report they are
// kept for the next report made.
void count_lost_locked(const serial_cmd_event_t* refused) {
  // The tail is the newest event. Example: a waiting report of 3 samples plus a refused reply of 1
  // becomes 4, and no new event is made.
  slist_node_t* newest = s_queue.events.first != NULL ? s_queue.events.tail : NULL;
  serial_cmd_event_t* last = newest != NULL ? (serial_cmd_event_t*)newest->data : NULL;
  if (last != NULL && kind_of(last) == KIND_LOSS) {
    last->samples += refused->samples;
    return;
  }
  serial_cmd_event_t* report =
      serial_cmd_event_create(refused->cmd_id, NULL, 0, serial_cmd_dispatch_samples_lost);
  if (report != NULL) {
    // The report takes the refused reply's time, so the timer holds it back just as long as the
    // reply would have been held.
    report->time = refused->time;
    // Samples held over from earlier failures ride along: 5 held plus 1 refused gives a report of
    // 6, and the backlog drops to 0.
    report->samples = s_queue.lost_samples + refused->samples;
    if (append_locked(report)) {
      s_queue.lost_samples = 0;
      return;
    }
    serial_cmd_event_destroy(report);
  }
  // Reached when no report could be made or appended; the samples wait in lost_samples.
  s_queue.lost_samples += refused->samples;
}

bool is_waiting(serial_cmd_event_t* event) {
  ve_mutex_lock(s_queue.lock);
  bool waiting = slist_find(&s_queue.events, event) != NULL;
  ve_mutex_unlock(s_queue.lock);
  return waiting;
}

void dispatch(serial_cmd_handler_t handler, int32_t cmd_id, void* data) {
  if (handler != NULL) handler(cmd_id, data);
}

// A handler can ask serial_communicator_delivered_size for the byte size of data, because data
// alone carries no length.
void deliver(serial_cmd_handler_t handler, int32_t cmd_id, void* data, uint32_t size) {
  s_delivered_size = size;
  dispatch(handler, cmd_id, data);
  s_delivered_size = 0;
}

// The report leaves the queue as its count is read, so a later refusal gets a report of its own.
void deliver_loss(serial_cmd_event_t* report) {
  serial_cmd_handler_t handler = report->handler;
  int32_t cmd_id = report->cmd_id;
  uint32_t lost = 0;
  ve_mutex_lock(s_queue.lock);
  // The report may already be gone, removed by id by an earlier handler. Reading samples and
  // removing it under one lock means a later refusal cannot add to a report that is already being
  // delivered.
  if (find_locked(report, NULL) != NULL) {
    lost = report->samples;
    remove_one_locked(report, NULL);
  }
  ve_mutex_unlock(s_queue.lock);
  // lost is a local copy because removal freed the report; the handler receives a pointer to that
  // uint32_t.
  if (lost > 0) deliver(handler, cmd_id, &lost, sizeof(lost));
}

}  // namespace

void serial_communicator_ui_queue_init(void) {
  // A second call does nothing. If the mutex cannot be made, ready stays false and every posted
  // event is destroyed.
  if (s_queue.ready) return;
  s_queue.lock = ve_mutex_create();
  return_if_fail(s_queue.lock != NULL);
  slist_init(&s_queue.events, event_destroy, ve_pointer_compare);
  s_queue.ready = true;
  // Without a timer only a warning is logged; events still queue up to their limits but nothing
  // delivers them.
  if (timer_add(serial_communicator_on_ui_timer, NULL, SERIAL_UI_QUEUE_TIMER_MS) == 0) {
    log_warn("module link: no timer delivers its events\n");
  }
}

void serial_communicator_set_cmd_reply_handler(serial_cmd_handler_t handler) {
  s_queue.on_reply = handler;
}

void serial_communicator_set_cmd_err_handler(serial_cmd_handler_t handler) {
  s_queue.on_err = handler;
}

void serial_communicator_set_cmd_timeout_handler(serial_cmd_handler_t handler) {
  s_queue.on_timeout = handler;
}

void serial_communicator_set_all_wait_cmd_recv_handler(serial_cmd_handler_t handler) {
  s_queue.on_all_wait_recv = handler;
}

void serial_communicator_set_wait_cmd_recv_timeout_handler(serial_cmd_handler_t handler) {
  s_queue.on_wait_recv_timeout = handler;
}

void serial_communicator_set_port_lost_handler(serial_cmd_handler_t handler) {
  s_queue.on_port_lost = handler;
}

void serial_communicator_set_wait_cmds_cut_short_handler(serial_cmd_handler_t handler) {
  s_queue.on_wait_cut_short = handler;
}

void serial_communicator_set_samples_lost_handler(serial_cmd_handler_t handler) {
  s_queue.on_samples_lost = handler;
}

void serial_cmd_dispatch_reply(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_reply, cmd_id, data);
}

void serial_cmd_dispatch_err(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_err, cmd_id, data);
}

void serial_cmd_dispatch_timeout(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_timeout, cmd_id, data);
}

void serial_cmd_dispatch_all_wait_recv(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_all_wait_recv, cmd_id, data);
}

void serial_cmd_dispatch_wait_recv_timeout(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_wait_recv_timeout, cmd_id, data);
}

void serial_cmd_dispatch_port_lost(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_port_lost, cmd_id, data);
}

void serial_cmd_dispatch_wait_cmds_cut_short(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_wait_cut_short, cmd_id, data);
}

void serial_cmd_dispatch_samples_lost(int32_t cmd_id, void* data) {
  dispatch(s_queue.on_samples_lost, cmd_id, data);
}

serial_cmd_event_t* serial_cmd_event_create(int32_t cmd_id, const void* data, uint32_t size,
                                            serial_cmd_handler_t handler) {
  serial_cmd_event_t* event = VE_ZALLOC(serial_cmd_event_t);
  return_value_if_fail(event != NULL, NULL);
  // With no data or size 0, the event carries data NULL and size 0. Defaults are a 1 ms delay and
  // 1 sample.
  if (data != NULL && size > 0) {
    event->data = VE_MEM_ALLOC(size);
    if (event->data == NULL) {
      VE_FREE(event);
      return NULL;
    }
    memcpy(event->data, data, size);
    event->size = size;
  }
  event->delay = 1;
  event->samples = 1;
  event->cmd_id = cmd_id;
  event->handler = handler;
  return event;
}

ret_t serial_cmd_event_destroy(serial_cmd_event_t* event) {
  return_value_if_fail(event != NULL, RET_BAD_PARAMS);
  VE_FREE(event->data);
  VE_FREE(event);
  return RET_OK;
}

void serial_communicator_post_event(serial_cmd_event_t* event) {
  return_if_fail(event != NULL);
  // The stamp overwrites any earlier time, so the timer's delay counts from posting.
  event->time = time_now_ms();
  if (!s_queue.ready) {
    serial_cmd_event_destroy(event);
    return;
  }
  ve_mutex_lock(s_queue.lock);
  bool queued = append_locked(event);
  // Only refused replies produce loss reports; other refused kinds are dropped without a trace.
  // The event is freed after the lock is released.
  if (!queued && kind_of(event) == KIND_REPLY) count_lost_locked(event);
  ve_mutex_unlock(s_queue.lock);
  if (!queued) serial_cmd_event_destroy(event);
}

uint32_t serial_communicator_get_event_count(void) {
  if (!s_queue.ready) return 0;
  ve_mutex_lock(s_queue.lock);
  uint32_t count = 0;
  for (uint32_t waiting : s_queue.counts) count += waiting;
  ve_mutex_unlock(s_queue.lock);
  return count;
}

void serial_communicator_remove_event(serial_cmd_event_t* event) {
  return_if_fail(event != NULL && s_queue.ready);
  ve_mutex_lock(s_queue.lock);
  remove_one_locked(event, NULL);
  ve_mutex_unlock(s_queue.lock);
}

void serial_communicator_remove_events_by_id(int32_t cmd_id) {
  return_if_fail(s_queue.ready);
  ve_mutex_lock(s_queue.lock);
  // Repeats until no match is left, so every event with that id goes.
  while (remove_one_locked(&cmd_id, compare_cmd_id)) {
  }
  ve_mutex_unlock(s_queue.lock);
}

uint32_t serial_communicator_delivered_size(void) { return s_delivered_size; }

ret_t serial_communicator_on_ui_timer(const timer_info_t*) {
  return_value_if_fail(s_queue.ready, RET_REPEAT);
  // One tick handles at most SERIAL_UI_QUEUE_MAX_EVENTS of the oldest events; the rest wait for
  // the next tick.
  serial_cmd_event_t* batch[SERIAL_UI_QUEUE_MAX_EVENTS];
  uint32_t n = 0;
  ve_mutex_lock(s_queue.lock);
  for (slist_node_t* node = s_queue.events.first; node != NULL && n < ARRAY_SIZE(batch);
       node = node->next) {
    batch[n++] = (serial_cmd_event_t*)node->data;
  }
  ve_mutex_unlock(s_queue.lock);

  uint64_t now = time_now_ms();
  for (uint32_t i = 0; i < n; i++) {
    serial_cmd_event_t* event = batch[i];
    // An earlier handler may have removed it (by id) while the lock was free.
    if (!is_waiting(event)) continue;
    // Example: an event posted at 1000 with delay 1 is skipped at 1001 and delivered at 1002. The
    // signed cast means a time stamped ahead of now gives a negative age and is skipped, rather
    // than wrapping to a huge unsigned age.
    if ((int64_t)(now - event->time) <= (int64_t)event->delay) continue;
    if (kind_of(event) == KIND_LOSS) {
      deliver_loss(event);
      continue;
    }
    // The handler gets event->data itself, and the removal right after frees it, so a handler that
    // needs the bytes later must copy them.
    deliver(event->handler, event->cmd_id, event->data, event->size);
    serial_communicator_remove_event(event);
  }
  // RET_REPEAT keeps the timer alive, even on the not-ready path above.
  return RET_REPEAT;
}
