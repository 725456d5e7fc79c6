#pragma once
// The UI thread's scheduler. A main loop is a record of operations with a few counters; the
// simple loop adds a 20-slot ring of 64-byte records that any thread may fill under a mutex,
// and each step drains it (requests to add an idle callback or a timer, or to run a function
// on the UI thread) before the event sources run. The widget framework's loop extends the
// simple loop: its record starts with main_loop_simple_t and it fills the optional hooks.
#include "core/event.h"
#include "core/types_def.h"
#include "core/utils.h"

typedef struct _main_loop_t main_loop_t;
typedef struct _event_source_t event_source_t;
typedef struct _event_source_manager_t event_source_manager_t;
typedef struct _ve_mutex_t ve_mutex_t;
typedef struct _ve_cond_t ve_cond_t;
typedef struct _widget_t widget_t;
typedef struct _timer_info_t timer_info_t;
typedef struct _idle_info_t idle_info_t;

typedef ret_t (*timer_func_t)(const timer_info_t* timer);
typedef ret_t (*idle_func_t)(const idle_info_t* idle);
typedef ret_t (*ve_callback_t)(void* ctx);

// Event types that ask the UI thread for work instead of reporting something.
enum {
  REQ_ADD_IDLE = 4096,
  REQ_ADD_TIMER = 4097,
  REQ_EXEC_IN_UI = 4098,
};

// Target of the head carries the callback's context.
typedef struct _add_idle_t {
  event_t e;
  idle_func_t func;
  ve_destroy_t on_destroy;
  void* on_destroy_ctx;
} add_idle_t;

typedef struct _add_timer_t {
  event_t e;
  timer_func_t func;
  uint32_t duration;
  ve_destroy_t on_destroy;
  void* on_destroy_ctx;
} add_timer_t;

// The function receives the address of the (func, ctx) pair.
typedef struct _exec_info_t {
  ve_callback_t func;
  void* ctx;
} exec_info_t;

typedef struct _exec_in_ui_t {
  event_t e;
  exec_info_t info;
} exec_in_ui_t;

#define EVENT_QUEUE_SLOT_SIZE 64

// One queue slot. Senders hand over a whole 64-byte record: a smaller event is first copied
// into a zeroed one.
typedef union _event_queue_req_t {
  event_t event;
  add_idle_t add_idle;
  add_timer_t add_timer;
  exec_in_ui_t exec_in_ui;
  uint8_t bytes[EVENT_QUEUE_SLOT_SIZE];
} event_queue_req_t;

static_assert(sizeof(event_queue_req_t) == EVENT_QUEUE_SLOT_SIZE, "a queue slot is 64 bytes");

typedef struct _event_queue_t {
  uint16_t r;
  uint16_t w;
  uint16_t full;  // 1 when r == w because every slot is unread
  uint16_t capacity;
  event_queue_req_t events[];
} event_queue_t;

event_queue_t* event_queue_create(uint16_t capacity);
ret_t event_queue_send(event_queue_t* q, const event_queue_req_t* e);
ret_t event_queue_recv(event_queue_t* q, event_queue_req_t* e);
ret_t event_queue_replace_last(event_queue_t* q, const event_queue_req_t* e);
ret_t event_queue_destroy(event_queue_t* q);

typedef ret_t (*main_loop_op_t)(main_loop_t* l);
typedef ret_t (*main_loop_recv_event_t)(main_loop_t* l, event_queue_req_t* r);
typedef ret_t (*main_loop_queue_event_t)(main_loop_t* l, const event_queue_req_t* r);
typedef event_source_manager_t* (*main_loop_get_event_source_manager_t)(main_loop_t* l);

struct _main_loop_t {
  main_loop_op_t run;
  main_loop_op_t quit;    // optional
  main_loop_op_t step;
  main_loop_op_t sleep;   // optional: empty means the default pacing
  main_loop_op_t wakeup;  // optional
  main_loop_recv_event_t recv_event;
  main_loop_queue_event_t queue_event;
  main_loop_get_event_source_manager_t get_event_source_manager;
  main_loop_op_t destroy;
  uint8_t running;     // run calls now active (nesting depth)
  uint8_t quit_num;    // quit requests not yet consumed
  uint8_t app_quited;  // set by the toolkit-level quit; the loop never reads it
  uint64_t last_loop_time;
  uint32_t curr_expected_sleep_time;  // 0xFFFFFFFF: no bound
};

typedef ret_t (*main_loop_dispatch_event_t)(main_loop_t* l, event_queue_req_t* r);

typedef struct _main_loop_simple_t {
  main_loop_t base;
  widget_t* wm;
  event_queue_t* queue;
  uint32_t w;
  uint32_t h;
  uint8_t pressed;
  uint8_t key_pressed;
  int32_t last_x;
  int32_t last_y;
  uint8_t last_key;
  ve_mutex_t* mutex;  // only when the built-in queue operations are used
  ve_cond_t* wake;    // with mutex: signalled when a record is queued
  event_source_manager_t* event_source_manager;
  main_loop_op_t dispatch_input;  // platform input, first in every step
  // Hooks of the widget framework: queued records that are not requests (input and widget
  // events), and the layout and paint pass that follows the event sources.
  main_loop_dispatch_event_t dispatch_event;
  main_loop_op_t paint;
} main_loop_simple_t;

main_loop_t* main_loop(void);
ret_t main_loop_set(main_loop_t* loop);
ret_t main_loop_run(main_loop_t* l);
ret_t main_loop_quit(main_loop_t* l);
ret_t main_loop_wakeup(main_loop_t* l);
ret_t main_loop_step(main_loop_t* l);
ret_t main_loop_sleep(main_loop_t* l);
ret_t main_loop_sleep_default(main_loop_t* l);
// How long the default pacing sleeps now: what is left of the 8 ms step, within the bound.
uint32_t main_loop_pacing_ms(const main_loop_t* l);
// Any thread. FAIL at once when the queue is full.
ret_t main_loop_queue_event(main_loop_t* l, const event_queue_req_t* e);
ret_t main_loop_recv_event(main_loop_t* l, event_queue_req_t* e);
ret_t main_loop_destroy(main_loop_t* l);
event_source_manager_t* main_loop_get_event_source_manager(main_loop_t* l);
ret_t main_loop_add_event_source(main_loop_t* l, event_source_t* source);
ret_t main_loop_remove_event_source(main_loop_t* l, event_source_t* source);
ret_t main_loop_remove_event_source_by_tag(main_loop_t* l, void* tag);
ret_t main_loop_set_curr_expected_sleep_time(main_loop_t* l, uint32_t ms);

// Builds the single simple loop, installs it as the global loop and gives it the default
// event-source manager with the idle and the timer source. With both callbacks given they
// replace the locked queue operations and no mutex is made.
main_loop_simple_t* main_loop_simple_init(uint32_t w, uint32_t h,
                                          main_loop_queue_event_t queue_event,
                                          main_loop_recv_event_t recv_event);
ret_t main_loop_simple_reset(main_loop_simple_t* loop);
ret_t main_loop_simple_run(main_loop_t* l);
ret_t main_loop_simple_step(main_loop_t* l);
// Handles queued records for at most 20 ms.
ret_t main_loop_simple_dispatch_queue(main_loop_simple_t* loop);
