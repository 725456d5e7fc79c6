/*
 * Holds the one installed timer manager in a static pointer and forwards each timer call to it, so
 * every call other than the queue functions acts on whatever manager is installed when it runs.
 * Suspend, resume, modify and set_on_destroy find the timer by id and change its fields in place.
 * timer_queue_ex hands an add request to the main loop instead of touching the manager.
 */
#include "core/timer.h"

#include "core/main_loop.h"

static timer_manager_t* s_timer_manager = NULL;

timer_manager_t* timer_manager(void) {
  return s_timer_manager;
}

ret_t timer_manager_set(timer_manager_t* m) {
  s_timer_manager = m;
  return RET_OK;
}

ret_t timer_prepare(timer_get_time_t get_time) {
  return_value_if_fail(get_time != NULL, RET_BAD_PARAMS);
  // A second prepare leaves the installed manager in place and answers RET_FAIL.
  return_value_if_fail(s_timer_manager == NULL, RET_FAIL);
  timer_manager_t* m = timer_manager_create(get_time);
  return_value_if_fail(m != NULL, RET_OOM);
  return timer_manager_set(m);
}

uint32_t timer_add(timer_func_t on_timer, void* ctx, uint32_t duration_ms) {
  return timer_manager_add(s_timer_manager, on_timer, ctx, duration_ms);
}

uint32_t timer_add_with_type(timer_func_t on_timer, void* ctx, uint32_t duration_ms,
                             uint16_t type) {
  return timer_manager_add_with_type(s_timer_manager, on_timer, ctx, duration_ms, type);
}

ret_t timer_remove(uint32_t id) {
  return timer_manager_remove(s_timer_manager, id);
}

ret_t timer_remove_all_by_ctx(void* ctx) {
  return timer_manager_remove_all_by_ctx(s_timer_manager, ctx);
}

ret_t timer_remove_all_by_ctx_and_type(uint16_t type, void* ctx) {
  return timer_manager_remove_all_by_ctx_and_type(s_timer_manager, type, ctx);
}

ret_t timer_reset(uint32_t id) {
  return timer_manager_reset(s_timer_manager, id);
}

timer_info_t* timer_find(uint32_t id) {
  return timer_manager_find(s_timer_manager, id);
}

uint32_t timer_count(void) {
  return timer_manager_count(s_timer_manager);
}

uint64_t timer_now_ms(void) {
  timer_manager_t* m = s_timer_manager;
  return m != NULL && m->get_time != NULL ? m->get_time() : 0;
}

uint64_t timer_next_time(void) {
  return timer_manager_next_time(s_timer_manager);
}

ret_t timer_dispatch(void) {
  return timer_manager_dispatch(s_timer_manager);
}

ret_t timer_suspend(uint32_t id) {
  timer_info_t* timer = timer_find(id);
  return_value_if_fail(timer != NULL, RET_BAD_PARAMS);
  // Only the flag changes; start and duration stay as they are, and resume resets the countdown.
  timer->suspended = 1;
  return RET_OK;
}

ret_t timer_resume(uint32_t id) {
  timer_info_t* timer = timer_find(id);
  return_value_if_fail(timer != NULL, RET_BAD_PARAMS);
  timer->suspended = 0;
  return timer_reset(id);
}

ret_t timer_modify(uint32_t id, uint32_t duration_ms) {
  timer_info_t* timer = timer_find(id);
  return_value_if_fail(timer != NULL, RET_NOT_FOUND);
  timer->duration = duration_ms;
  // The new duration counts from now on the manager's clock, not from the old start: a 1000 ms
  // timer changed to 500 ms after 800 ms is due 500 ms after the change.
  timer->start = s_timer_manager->get_time();
  return RET_OK;
}

ret_t timer_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* on_destroy_ctx) {
  timer_info_t* timer = timer_find(id);
  return_value_if_fail(timer != NULL, RET_BAD_PARAMS);
  timer->on_destroy = on_destroy;
  timer->on_destroy_ctx = on_destroy_ctx;
  return RET_OK;
}

ret_t timer_queue_ex(timer_func_t on_timer, void* ctx, uint32_t duration_ms,
                     ve_destroy_t on_destroy, void* on_destroy_ctx) {
  event_queue_req_t r;
  // Zeroed so that request fields not set below read as zero.
  memset(&r, 0, sizeof(r));
  // ctx travels in the event header; the main loop builds the timer from these fields on the UI
  // thread.
  r.add_timer.e = event_init(REQ_ADD_TIMER, ctx);
  r.add_timer.func = on_timer;
  r.add_timer.duration = duration_ms;
  r.add_timer.on_destroy = on_destroy;
  r.add_timer.on_destroy_ctx = on_destroy_ctx;
  return main_loop_queue_event(main_loop(), &r);
}

ret_t timer_queue(timer_func_t on_timer, void* ctx, uint32_t duration_ms) {
  return timer_queue_ex(on_timer, ctx, duration_ms, NULL, NULL);
}
