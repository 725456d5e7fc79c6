#pragma once
// A list of timers over one clock. Each dispatch pass fires, in the order they were added,
// every timer whose countdown has elapsed; UI thread only, nothing is locked.
#include "core/slist.h"
#include "core/timer_info.h"

struct _timer_manager_t {
  uint32_t next_id;
  uint64_t last_dispatch_time;
  timer_get_time_t get_time;
  slist_t timers;  // of timer_info_t*, in the order added
};

// Timers are never woken later than this after the present.
#define TIMER_MANAGER_MAX_WAIT_MS 65535

timer_manager_t* timer_manager_create(timer_get_time_t get_time);
timer_manager_t* timer_manager_init(timer_manager_t* m, timer_get_time_t get_time);
ret_t timer_manager_deinit(timer_manager_t* m);
ret_t timer_manager_destroy(timer_manager_t* m);

uint32_t timer_manager_add(timer_manager_t* m, timer_func_t on_timer, void* ctx,
                           uint32_t duration);
uint32_t timer_manager_add_with_type(timer_manager_t* m, timer_func_t on_timer, void* ctx,
                                     uint32_t duration, uint16_t type);
// Fails (0) when a timer already has id.
uint32_t timer_manager_add_with_id(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                   void* ctx, uint32_t duration);
uint32_t timer_manager_add_timer(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                 void* ctx, uint32_t duration, uint16_t type, bool check_in_use);
uint32_t timer_manager_get_next_id(timer_manager_t* m);
timer_info_t* timer_manager_find(timer_manager_t* m, uint32_t id);

ret_t timer_manager_remove(timer_manager_t* m, uint32_t id);
ret_t timer_manager_remove_all_by_ctx(timer_manager_t* m, void* ctx);
ret_t timer_manager_remove_all_by_ctx_and_type(timer_manager_t* m, uint16_t type, void* ctx);
// Restarts the countdown from the present.
ret_t timer_manager_reset(timer_manager_t* m, uint32_t id);
uint32_t timer_manager_count(timer_manager_t* m);
// The earliest due time, at most TIMER_MANAGER_MAX_WAIT_MS from the present.
uint64_t timer_manager_next_time(timer_manager_t* m);
ret_t timer_manager_append(timer_manager_t* m, timer_info_t* timer);

ret_t timer_manager_dispatch(timer_manager_t* m);
// Visits the first timer not yet visited in the pass at now: RET_DONE when there is none.
ret_t timer_manager_dispatch_one(timer_manager_t* m, uint64_t now);
