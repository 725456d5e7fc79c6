#pragma once
// Hands the module link's results from its reader thread to the UI thread. The reader thread
// posts events; a 10 ms timer on the UI thread delivers the due ones, oldest first, to the five
// handlers the application installs. Replies (sample data above all) wait however far the UI
// thread falls behind, up to a bound of minutes of streaming; one refused past it is counted and
// the loss is delivered in its place. Any other kind of event waits only while fewer than 64 of
// its kind do; a post beyond that is dropped.
#include "core/timer_info.h"

// An application handler. data belongs to the event and is valid only during the call.
typedef void (*serial_cmd_handler_t)(int32_t cmd_id, void* data);

typedef struct _serial_cmd_event_t {
  uint64_t delay;  // ms that must pass after time before delivery
  uint64_t time;  // when posted (time_now_ms)
  int32_t cmd_id;  // 0 for the two wait-all events
  void* data;  // the event's own copy, released with it; NULL for the wait-all events
  uint32_t size;  // bytes of data
  uint32_t samples;  // samples a reply carries (a streamed batch's records), or a loss report tells
  serial_cmd_handler_t handler;  // one of the five dispatchers below
} serial_cmd_event_t;

// Events of a kind other than replies that may wait, and events delivered in one pass.
#define SERIAL_UI_QUEUE_MAX_EVENTS 64
// Replies that may wait. The fastest stream cannot post more than 60 a second: the reader thread
// takes at most 13250 bytes per pass and sleeps 50 ms after each, so a pass holds at most 576
// streamed frames of the shortest kind (23 bytes, one channel), two full batches of 249, plus the
// one batch a write of the streamed read delivers. 4096 waiting replies hold over 68 s of that
// worst case (5.7 min of vor2323 streaming, about 12 batches a second) in at most 49 MB (one
// 12000-byte copy of a converted batch each).
#define SERIAL_UI_QUEUE_MAX_REPLY_EVENTS 4096
#define SERIAL_UI_QUEUE_TIMER_MS 10

// First call only, on the UI thread: the lock, the list and the delivery timer.
void serial_communicator_ui_queue_init(void);

void serial_communicator_set_cmd_reply_handler(serial_cmd_handler_t handler);
void serial_communicator_set_cmd_err_handler(serial_cmd_handler_t handler);
void serial_communicator_set_cmd_timeout_handler(serial_cmd_handler_t handler);
void serial_communicator_set_all_wait_cmd_recv_handler(serial_cmd_handler_t handler);
void serial_communicator_set_wait_cmd_recv_timeout_handler(serial_cmd_handler_t handler);
// Replies were refused while the UI thread was that far behind: data points to the number of
// samples they carried (u32), cmd_id is the first refused reply's. Delivered where the first of
// them would have been; the replies posted after it wait as usual.
void serial_communicator_set_samples_lost_handler(serial_cmd_handler_t handler);
// The open port went away under the reader (unplugged, the far end closed); it is closed.
void serial_communicator_set_port_lost_handler(serial_cmd_handler_t handler);
// The port closed (or went away) while a wait-all group still waited for replies: the module got
// only part of it, and no wait time-out follows.
void serial_communicator_set_wait_cmds_cut_short_handler(serial_cmd_handler_t handler);

// The handlers of the events: each calls the installed application handler of its kind, when
// there is one.
void serial_cmd_dispatch_reply(int32_t cmd_id, void* data);
void serial_cmd_dispatch_err(int32_t cmd_id, void* data);
void serial_cmd_dispatch_timeout(int32_t cmd_id, void* data);
void serial_cmd_dispatch_all_wait_recv(int32_t cmd_id, void* data);
void serial_cmd_dispatch_wait_recv_timeout(int32_t cmd_id, void* data);
void serial_cmd_dispatch_port_lost(int32_t cmd_id, void* data);
void serial_cmd_dispatch_wait_cmds_cut_short(int32_t cmd_id, void* data);
void serial_cmd_dispatch_samples_lost(int32_t cmd_id, void* data);

// An event with delay 1 and its own copy of size bytes of data (no data when size is 0);
// NULL when memory runs out.
serial_cmd_event_t* serial_cmd_event_create(int32_t cmd_id, const void* data, uint32_t size,
                                            serial_cmd_handler_t handler);
ret_t serial_cmd_event_destroy(serial_cmd_event_t* event);

// UI thread, inside a handler: the number of bytes of the data it was handed (an error reply's
// payload may be shorter than the fields a handler would read); 0 outside a delivery.
uint32_t serial_communicator_delivered_size(void);
// Any thread. Takes the event over: it is queued, or destroyed when its kind's limit of waiting
// events is reached (a reply's samples are then counted as lost).
void serial_communicator_post_event(serial_cmd_event_t* event);
void serial_communicator_remove_event(serial_cmd_event_t* event);
void serial_communicator_remove_events_by_id(int32_t cmd_id);
// Any thread. The number of events waiting (0 before the queue exists); the streamed-batch
// parsers pick their pool buffer by it.
uint32_t serial_communicator_get_event_count(void);

// The delivery pass; answers RET_REPEAT.
ret_t serial_communicator_on_ui_timer(const timer_info_t* timer);
