/*
 * The UI thread runs here: a simple main loop whose step dispatches input, drains a bounded
 * request queue, dispatches the idle and timer event sources, then paints, and whose sleep paces
 * steps to about IDLE_STEP_MS. Other threads reach the loop only through the queue, a
 * fixed-capacity ring of request records. Unless the caller supplies both queue hooks, the ring is
 * guarded by a mutex, and a condition variable wakes a sleeping loop when work arrives.
 * main_loop_simple_init fills one static instance and registers it as the global loop, building
 * the idle and timer sources from idle_manager() and timer_manager() as they are at that moment.
 */
#include "core/main_loop.h"

#include "core/event_source_idle.h"
#include "core/event_source_manager_default.h"
#include "core/event_source_timer.h"
#include "core/idle.h"
#include "core/mem.h"
#include "core/cond.h"
#include "core/mutex.h"
#include "core/object.h"
#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"

namespace {

main_loop_t* s_main_loop = nullptr;
main_loop_simple_t s_main_loop_simple;

// The ring holds 20 records, so a 21st send before any receive fails with RET_FAIL.
const uint16_t MAIN_LOOP_QUEUE_CAPACITY = 20;
// Bounds the time one step spends on queued records; IDLE_STEP_MS below is the step period the
// pacing sleep fills up to.
const int32_t DRAIN_BUDGET_MS = 20;
const uint32_t IDLE_STEP_MS = 8;

// Wraps to 0 past the last slot. For example, with capacity 20: 18 becomes 19, and 19 becomes 0.
uint16_t next_slot(const event_queue_t* q, uint16_t index) {
  return (uint16_t)(index + 1 < q->capacity ? index + 1 : 0);
}

ret_t locked_queue_event(main_loop_t* l, const event_queue_req_t* r) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  ve_mutex_lock(loop->mutex);
  ret_t ret = event_queue_send(loop->queue, r);
  // Work from another thread should not wait out the pacing sleep.
  if (ret == RET_OK) ve_cond_signal(loop->wake);
  ve_mutex_unlock(loop->mutex);
  return ret;
}

// Taken under the same mutex as sends, so the read index, write index and full flag change
// together.
ret_t locked_recv_event(main_loop_t* l, event_queue_req_t* r) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  ve_mutex_lock(loop->mutex);
  ret_t ret = event_queue_recv(loop->queue, r);
  ve_mutex_unlock(loop->mutex);
  return ret;
}

// The default pacing, except that a record queued meanwhile ends the sleep at once.
ret_t wakeable_sleep(main_loop_t* l) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  uint32_t t = main_loop_pacing_ms(l);
  if (t > 0) {
    ve_mutex_lock(loop->mutex);
    // The check runs under the mutex, so a record sent before it skips the wait. A record sent
    // after it can only signal once the wait has released the mutex, and that signal ends the
    // wait.
    bool queued = loop->queue->r != loop->queue->w || loop->queue->full;
    if (!queued) ve_cond_wait_timeout(loop->wake, loop->mutex, t);
    ve_mutex_unlock(loop->mutex);
  }
  // The stamp is taken after waking, so the next pacing counts only the time the following step
  // takes.
  l->last_loop_time = time_now_ms();
  return RET_OK;
}

ret_t wake_sleeper(main_loop_t* l) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  ve_mutex_lock(loop->mutex);
  ve_cond_signal(loop->wake);
  ve_mutex_unlock(loop->mutex);
  return RET_OK;
}

event_source_manager_t* simple_get_event_source_manager(main_loop_t* l) {
  return ((main_loop_simple_t*)l)->event_source_manager;
}

// Runs on the UI thread when a REQ_ADD_IDLE record is drained. The destroy hook is attached only
// when idle_add returned a nonzero id.
void add_idle(const add_idle_t* req) {
  uint32_t id = idle_add(req->func, req->e.target);
  if (id != 0 && req->on_destroy != nullptr) {
    idle_set_on_destroy(id, req->on_destroy, req->on_destroy_ctx);
  }
}

void add_timer(const add_timer_t* req) {
  uint32_t id = timer_add(req->func, req->e.target, req->duration);
  if (id != 0 && req->on_destroy != nullptr) {
    timer_set_on_destroy(id, req->on_destroy, req->on_destroy_ctx);
  }
}

// The loop handles three request kinds itself: idle adds, timer adds and UI-thread calls. Any
// other record goes to dispatch_event when one is set and is otherwise dropped.
void dispatch_record(main_loop_simple_t* loop, event_queue_req_t* r) {
  switch (r->event.type) {
    case REQ_ADD_IDLE: add_idle(&r->add_idle); break;
    case REQ_ADD_TIMER: add_timer(&r->add_timer); break;
    case REQ_EXEC_IN_UI:
      if (r->exec_in_ui.info.func != nullptr) r->exec_in_ui.info.func(&r->exec_in_ui.info);
      break;
    default:
      if (loop->dispatch_event != nullptr) loop->dispatch_event(&loop->base, r);
      break;
  }
}

// A NULL source means its create call failed, reported as RET_OOM. The caller's creation reference
// is released whether or not the add succeeds.
ret_t add_source(event_source_manager_t* m, event_source_t* source) {
  return_value_if_fail(source != nullptr, RET_OOM);
  ret_t ret = event_source_manager_add(m, source);
  ve_object_unref((ve_object_t*)source);
  return ret;
}

ret_t create_event_sources(main_loop_simple_t* loop) {
  loop->event_source_manager = event_source_manager_default_create();
  return_value_if_fail(loop->event_source_manager != nullptr, RET_OOM);
  ret_t ret = add_source(loop->event_source_manager, event_source_idle_create(idle_manager()));
  return_value_if_fail(ret == RET_OK, ret);
  return add_source(loop->event_source_manager, event_source_timer_create(timer_manager()));
}

}  // namespace

// Header and slots come from one zeroed allocation, with the records laid out after the struct, so
// the queue starts empty with r, w and full all zero. A capacity below 2 is refused.
event_queue_t* event_queue_create(uint16_t capacity) {
  return_value_if_fail(capacity >= 2, nullptr);
  uint32_t size = sizeof(event_queue_t) + (uint32_t)capacity * sizeof(event_queue_req_t);
  event_queue_t* q = (event_queue_t*)ve_mem_calloc(1, size, __FUNCTION__, __LINE__);
  return_value_if_fail(q != nullptr, nullptr);
  q->capacity = capacity;
  return q;
}

// r equal to w means empty unless full is set. A send that brings w round to r sets full. For
// example, with capacity 2 from empty: w goes 0 to 1, then 1 to 0, which equals r, so full is set.
ret_t event_queue_send(event_queue_t* q, const event_queue_req_t* e) {
  return_value_if_fail(q != nullptr && e != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(!q->full, RET_FAIL);
  memcpy(&q->events[q->w], e, sizeof(*e));
  q->w = next_slot(q, q->w);
  q->full = q->w == q->r;
  return RET_OK;
}

// A receive always frees a slot, so full is cleared unconditionally.
ret_t event_queue_recv(event_queue_t* q, event_queue_req_t* e) {
  return_value_if_fail(q != nullptr && e != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(q->full || q->r != q->w, RET_FAIL);
  memcpy(e, &q->events[q->r], sizeof(*e));
  q->r = next_slot(q, q->r);
  q->full = 0;
  return RET_OK;
}

// Overwrites the slot just before w, which holds the most recently sent record, without moving
// either index.
ret_t event_queue_replace_last(event_queue_t* q, const event_queue_req_t* e) {
  return_value_if_fail(q != nullptr && e != nullptr, RET_BAD_PARAMS);
  uint16_t last = q->w > 0 ? q->w - 1 : q->capacity - 1;
  memcpy(&q->events[last], e, sizeof(*e));
  return RET_OK;
}

ret_t event_queue_destroy(event_queue_t* q) {
  return_value_if_fail(q != nullptr, RET_BAD_PARAMS);
  VE_FREE(q);
  return RET_OK;
}

main_loop_t* main_loop(void) { return s_main_loop; }

ret_t main_loop_set(main_loop_t* loop) {
  s_main_loop = loop;
  return RET_OK;
}

ret_t main_loop_run(main_loop_t* l) {
  return_value_if_fail(l != nullptr && l->run != nullptr, RET_BAD_PARAMS);
  l->running++;
  return l->run(l);
}

ret_t main_loop_quit(main_loop_t* l) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  l->quit_num++;
  if (l->quit != nullptr) l->quit(l);
  return RET_OK;
}

ret_t main_loop_wakeup(main_loop_t* l) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  if (l->wakeup != nullptr) l->wakeup(l);
  return RET_OK;
}

ret_t main_loop_step(main_loop_t* l) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  return l->step != nullptr ? l->step(l) : RET_OK;
}

ret_t main_loop_sleep(main_loop_t* l) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  return l->sleep != nullptr ? l->sleep(l) : main_loop_sleep_default(l);
}

ret_t main_loop_sleep_default(main_loop_t* l) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  uint32_t t = main_loop_pacing_ms(l);
  if (t > 0) sleep_ms(t);
  l->last_loop_time = time_now_ms();
  return RET_OK;
}

// Sleeps for the rest of IDLE_STEP_MS after the step, capped by curr_expected_sleep_time. For
// example, a step that took 3 ms leaves 5 ms, and one that took over 8 ms leaves 0.
uint32_t main_loop_pacing_ms(const main_loop_t* l) {
  return_value_if_fail(l != nullptr, 0);
  uint32_t elapsed = (uint32_t)(time_now_ms() - l->last_loop_time);
  uint32_t t = elapsed <= IDLE_STEP_MS ? IDLE_STEP_MS - elapsed : 0;
  return t < l->curr_expected_sleep_time ? t : l->curr_expected_sleep_time;
}

ret_t main_loop_queue_event(main_loop_t* l, const event_queue_req_t* e) {
  return_value_if_fail(l != nullptr && e != nullptr && l->queue_event != nullptr, RET_BAD_PARAMS);
  return l->queue_event(l, e);
}

ret_t main_loop_recv_event(main_loop_t* l, event_queue_req_t* e) {
  return_value_if_fail(l != nullptr && e != nullptr && l->recv_event != nullptr, RET_BAD_PARAMS);
  return l->recv_event(l, e);
}

// running is zeroed before destroy, so a run loop still on the stack stops at its next check.
ret_t main_loop_destroy(main_loop_t* l) {
  return_value_if_fail(l != nullptr && l->destroy != nullptr, RET_BAD_PARAMS);
  l->running = 0;
  return l->destroy(l);
}

event_source_manager_t* main_loop_get_event_source_manager(main_loop_t* l) {
  return_value_if_fail(l != nullptr && l->get_event_source_manager != nullptr, nullptr);
  return l->get_event_source_manager(l);
}

ret_t main_loop_add_event_source(main_loop_t* l, event_source_t* source) {
  event_source_manager_t* m = main_loop_get_event_source_manager(l);
  return_value_if_fail(m != nullptr && source != nullptr, RET_BAD_PARAMS);
  return event_source_manager_add(m, source);
}

ret_t main_loop_remove_event_source(main_loop_t* l, event_source_t* source) {
  event_source_manager_t* m = main_loop_get_event_source_manager(l);
  return_value_if_fail(m != nullptr && source != nullptr, RET_BAD_PARAMS);
  return event_source_manager_remove(m, source);
}

ret_t main_loop_remove_event_source_by_tag(main_loop_t* l, void* tag) {
  event_source_manager_t* m = main_loop_get_event_source_manager(l);
  return_value_if_fail(m != nullptr, RET_BAD_PARAMS);
  return event_source_manager_remove_by_tag(m, tag);
}

// 0 makes main_loop_pacing_ms answer 0, so steps run back to back.
ret_t main_loop_set_curr_expected_sleep_time(main_loop_t* l, uint32_t ms) {
  return_value_if_fail(l != nullptr, RET_BAD_PARAMS);
  l->curr_expected_sleep_time = ms;
  return RET_OK;
}

main_loop_simple_t* main_loop_simple_init(uint32_t w, uint32_t h,
                                          main_loop_queue_event_t queue_event,
                                          main_loop_recv_event_t recv_event) {
  main_loop_simple_t* loop = &s_main_loop_simple;
  memset(loop, 0, sizeof(*loop));
  loop->w = w;
  loop->h = h;
  // All ones sets no cap beyond IDLE_STEP_MS.
  loop->base.curr_expected_sleep_time = 0xFFFFFFFF;
  loop->queue = event_queue_create(MAIN_LOOP_QUEUE_CAPACITY);
  return_value_if_fail(loop->queue != nullptr, nullptr);
  loop->base.run = main_loop_simple_run;
  loop->base.step = main_loop_simple_step;
  // Both hooks are needed to replace the built-in queue. With either one missing, the locked
  // queue, wakeable sleep and wakeup are used instead.
  if (queue_event != nullptr && recv_event != nullptr) {
    loop->base.queue_event = queue_event;
    loop->base.recv_event = recv_event;
  } else {
    loop->mutex = ve_mutex_create();
    loop->wake = ve_cond_create();
    if (loop->mutex == nullptr || loop->wake == nullptr) {
      main_loop_simple_reset(loop);
      return nullptr;
    }
    loop->base.queue_event = locked_queue_event;
    loop->base.recv_event = locked_recv_event;
    loop->base.sleep = wakeable_sleep;
    loop->base.wakeup = wake_sleeper;
  }
  loop->base.get_event_source_manager = simple_get_event_source_manager;
  main_loop_set(&loop->base);
  // On failure the global is cleared again and the static instance reset, so no half-built loop
  // stays registered.
  if (create_event_sources(loop) != RET_OK) {
    main_loop_set(nullptr);
    main_loop_simple_reset(loop);
    return nullptr;
  }
  return loop;
}

ret_t main_loop_simple_reset(main_loop_simple_t* loop) {
  return_value_if_fail(loop != nullptr, RET_BAD_PARAMS);
  if (loop->event_source_manager != nullptr) {
    event_source_manager_destroy(loop->event_source_manager);
  }
  if (loop->queue != nullptr) event_queue_destroy(loop->queue);
  if (loop->mutex != nullptr) ve_mutex_destroy(loop->mutex);
  if (loop->wake != nullptr) ve_cond_destroy(loop->wake);
  // Zeroing lets the static instance be initialized again by main_loop_simple_init.
  memset(loop, 0, sizeof(*loop));
  return RET_OK;
}

ret_t main_loop_simple_run(main_loop_t* l) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  return_value_if_fail(loop != nullptr, RET_BAD_PARAMS);
  loop->pressed = 0;
  while (l->running > 0) {
    // run and quit nest as counters. A quit issued inside a nested run is consumed by the
    // innermost loop first, so it ends only that level.
    if (l->quit_num > 0) {
      l->quit_num--;
      l->running--;
      break;
    }
    main_loop_step(l);
    main_loop_sleep(l);
  }
  return RET_OK;
}

ret_t main_loop_simple_dispatch_queue(main_loop_simple_t* loop) {
  return_value_if_fail(loop != nullptr, RET_BAD_PARAMS);
  event_queue_req_t r;
  uint32_t start = (uint32_t)time_now_ms();
  uint32_t now = start;
  // The budget is checked before each record, so a slow record is finished and the rest of
  // the queue waits for the next step instead of holding up painting.
  while ((int32_t)(now - start) < DRAIN_BUDGET_MS &&
         main_loop_recv_event(&loop->base, &r) == RET_OK) {
    dispatch_record(loop, &r);
    now = (uint32_t)time_now_ms();
  }
  return RET_OK;
}

ret_t main_loop_simple_step(main_loop_t* l) {
  main_loop_simple_t* loop = (main_loop_simple_t*)l;
  return_value_if_fail(loop != nullptr, RET_BAD_PARAMS);
  // Input comes first, then cross-thread requests, then idles and timers, and painting comes last,
  // so it sees everything the step changed.
  if (loop->dispatch_input != nullptr) loop->dispatch_input(l);
  main_loop_simple_dispatch_queue(loop);
  event_source_manager_dispatch(loop->event_source_manager);
  if (loop->paint != nullptr) loop->paint(l);
  return RET_OK;
}
