/*
 * Keeps timers in a singly linked list in the order they were added, each timed against the clock
 * function given at init. Add calls give each timer an id; find, remove and reset look it up by
 * that id; timer_manager_next_time reports when the earliest one falls due. timer_manager_dispatch
 * reads the clock once and calls timer_manager_dispatch_one until no timer is left to visit. A
 * timer fires once its start plus duration is reached, and then either restarts from the pass time
 * or leaves the list.
 */
#include "core/timer_manager.h"

#include "core/id_list.h"
#include "core/log.h"
#include "core/mem.h"

timer_manager_t* timer_manager_create(timer_get_time_t get_time) {
  // The clock is required here and again in init, because init reads it at once to seed
  // last_dispatch_time.
  return_value_if_fail(get_time != NULL, NULL);
  timer_manager_t* m = VE_ZALLOC(timer_manager_t);
  return_value_if_fail(m != NULL, NULL);
  return timer_manager_init(m, get_time);
}

timer_manager_t* timer_manager_init(timer_manager_t* m, timer_get_time_t get_time) {
  return_value_if_fail(m != NULL && get_time != NULL, NULL);
  // Ids start at 1 because 0 is the result every add call returns on failure.
  m->next_id = 1;
  m->get_time = get_time;
  m->last_dispatch_time = get_time();
  id_list_init<timer_info_t>(&m->timers);
  return m;
}

ret_t timer_manager_deinit(timer_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return slist_deinit(&m->timers);
}

ret_t timer_manager_destroy(timer_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  timer_manager_deinit(m);
  VE_FREE(m);
  return RET_OK;
}

uint32_t timer_manager_add(timer_manager_t* m, timer_func_t on_timer, void* ctx,
                           uint32_t duration) {
  return timer_manager_add_with_type(m, on_timer, ctx, duration, TIMER_INFO_NORMAL);
}

uint32_t timer_manager_add_with_type(timer_manager_t* m, timer_func_t on_timer, void* ctx,
                                     uint32_t duration, uint16_t type) {
  return_value_if_fail(m != NULL, 0);
  // The id comes from timer_manager_get_next_id and is added without the in-use lookup that
  // timer_manager_add_with_id asks for.
  uint32_t id = timer_manager_get_next_id(m);
  return timer_manager_add_timer(m, id, on_timer, ctx, duration, type, false);
}

uint32_t timer_manager_add_with_id(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                   void* ctx, uint32_t duration) {
  return timer_manager_add_timer(m, id, on_timer, ctx, duration, TIMER_INFO_NORMAL, true);
}

uint32_t timer_manager_add_timer(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                 void* ctx, uint32_t duration, uint16_t type, bool check_in_use) {
  // An id of 0 is refused because 0 is the failure result, so a caller could not tell it from a
  // failed add.
  return_value_if_fail(m != NULL && on_timer != NULL && id != 0, 0);
  return_value_if_fail(!check_in_use || timer_manager_find(m, id) == NULL, 0);
  timer_info_t* timer = timer_info_create(m, id, on_timer, ctx, duration, type);
  return timer != NULL ? timer->id : 0;
}

uint32_t timer_manager_get_next_id(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  return id_list_next_id<timer_info_t>(&m->timers, &m->next_id);
}

timer_info_t* timer_manager_find(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, NULL);
  return id_list_find<timer_info_t>(&m->timers, id);
}

ret_t timer_manager_remove(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove<timer_info_t>(&m->timers, id);
}

ret_t timer_manager_remove_all_by_ctx(timer_manager_t* m, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove_all_by_ctx<timer_info_t>(&m->timers, ctx);
}

ret_t timer_manager_remove_all_by_ctx_and_type(timer_manager_t* m, uint16_t type, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return id_list_remove_all_by_ctx_and_type<timer_info_t>(&m->timers, type, ctx);
}

ret_t timer_manager_reset(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  timer_info_t* timer = timer_manager_find(m, id);
  return_value_if_fail(timer != NULL, RET_NOT_FOUND);
  // Only start moves. With duration 500 and the clock at 2000, the timer is next due at 2500.
  timer->start = m->get_time();
  return RET_OK;
}

uint32_t timer_manager_count(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  return slist_size(&m->timers);
}

uint64_t timer_manager_next_time(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  // With no timers the answer is the present plus 65535. Suspended timers count too. An overdue
  // timer gives a time before the present: start 900 and duration 50 with the clock at 1000 give
  // 950.
  uint64_t next = m->get_time() + TIMER_MANAGER_MAX_WAIT_MS;
  for (slist_node_t* node = m->timers.first; node != NULL; node = node->next) {
    const timer_info_t* timer = (const timer_info_t*)node->data;
    uint64_t due = timer->start + timer->duration;
    if (due < next) next = due;
  }
  return next;
}

ret_t timer_manager_append(timer_manager_t* m, timer_info_t* timer) {
  return_value_if_fail(m != NULL && timer != NULL, RET_BAD_PARAMS);
  return slist_append(&m->timers, timer);
}

ret_t timer_manager_dispatch(timer_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  uint64_t now = m->get_time();
  // This is stamped before any callback runs. A nested loop that dispatches meanwhile overwrites
  // it, and the check below can see that.
  m->last_dispatch_time = now;
  // The loop ends on RET_DONE when no unvisited timer is left, and also on RET_BAD_PARAMS when a
  // timer can't be referenced.
  while (timer_manager_dispatch_one(m, now) == RET_OK) {
    // A callback that ran a nested main loop has had its own pass meanwhile; the timers
    // this pass has not visited yet wait for the next one.
    if (m->last_dispatch_time != now) {
      log_debug("abort dispatch because sub main loop\n");
      break;
    }
  }
  return RET_OK;
}

ret_t timer_manager_dispatch_one(timer_manager_t* m, uint64_t now) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // Each call visits one timer, fired or not, and returns RET_OK, so the caller keeps calling
  // until this lookup finds none.
  timer_info_t* timer = id_list_first_available(&m->timers, now, timer_info_is_available);
  return_value_if_fail(timer != NULL, RET_DONE);
  // The reference keeps the timer alive while its callback removes it.
  return_value_if_fail(ve_object_ref(VE_OBJECT(timer)) != NULL, RET_BAD_PARAMS);
  // Stamps the timer with the pass time before its callback, marking it visited in the pass at
  // now.
  timer->now = now;
  // A timer with start 1000 and duration 200 fires once the pass time reaches 1200. A suspended
  // timer is visited but never fired.
  if (!timer->suspended && timer->start + timer->duration <= now) {
    if (timer_info_on_timer(timer, now) == RET_REPEAT) {
      // Repeats count from the pass time, not the due time: a timer due at 1200 but dispatched at
      // 1250 is next due at 1450.
      timer->start = now;
    } else {
      // Any other result, RET_OK included, ends the timer.
      id_list_remove_object(&m->timers, timer);
    }
  }
  ve_object_unref(VE_OBJECT(timer));
  return RET_OK;
}
