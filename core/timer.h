#pragma once
// The process-wide timer manager and the timer API over it. Everything but timer_queue and
// timer_queue_ex belongs to the UI thread; other threads ask the main loop to add a timer.
#include "core/timer_manager.h"

timer_manager_t* timer_manager(void);
ret_t timer_manager_set(timer_manager_t* m);
// Creates and installs the global manager; RET_FAIL when one is installed already.
ret_t timer_prepare(timer_get_time_t get_time);

uint32_t timer_add(timer_func_t on_timer, void* ctx, uint32_t duration_ms);
uint32_t timer_add_with_type(timer_func_t on_timer, void* ctx, uint32_t duration_ms,
                             uint16_t type);
ret_t timer_remove(uint32_t id);
ret_t timer_remove_all_by_ctx(void* ctx);
ret_t timer_remove_all_by_ctx_and_type(uint16_t type, void* ctx);
ret_t timer_reset(uint32_t id);
timer_info_t* timer_find(uint32_t id);
uint32_t timer_count(void);
uint64_t timer_next_time(void);
// The clock the timers run on, in milliseconds; 0 without a manager.
uint64_t timer_now_ms(void);
ret_t timer_dispatch(void);

ret_t timer_suspend(uint32_t id);
// Restarts the full countdown from the present.
ret_t timer_resume(uint32_t id);
ret_t timer_modify(uint32_t id, uint32_t duration_ms);
ret_t timer_set_on_destroy(uint32_t id, ve_destroy_t on_destroy, void* on_destroy_ctx);

// Any thread: the UI thread adds the timer in its next main-loop step. RET_FAIL when the main
// loop's request queue is full; the caller never learns the id.
ret_t timer_queue_ex(timer_func_t on_timer, void* ctx, uint32_t duration_ms,
                     ve_destroy_t on_destroy, void* on_destroy_ctx);
ret_t timer_queue(timer_func_t on_timer, void* ctx, uint32_t duration_ms);
