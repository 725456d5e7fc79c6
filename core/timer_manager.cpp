#include "core/timer_manager.h"

#include "core/log.h"
#include "core/mem.h"

static ret_t timer_unref(void* data) {
  return ve_object_unref(VE_OBJECT(data));
}

timer_manager_t* timer_manager_create(timer_get_time_t get_time) {
  return_value_if_fail(get_time != NULL, NULL);
  timer_manager_t* m = VE_ZALLOC(timer_manager_t);
  return_value_if_fail(m != NULL, NULL);
  return timer_manager_init(m, get_time);
}

timer_manager_t* timer_manager_init(timer_manager_t* m, timer_get_time_t get_time) {
  return_value_if_fail(m != NULL && get_time != NULL, NULL);
  m->next_id = 1;
  m->get_time = get_time;
  m->last_dispatch_time = get_time();
  slist_init(&m->timers, timer_unref, timer_info_compare_by_id);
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
  uint32_t id = timer_manager_get_next_id(m);
  return timer_manager_add_timer(m, id, on_timer, ctx, duration, type, false);
}

uint32_t timer_manager_add_with_id(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                   void* ctx, uint32_t duration) {
  return timer_manager_add_timer(m, id, on_timer, ctx, duration, TIMER_INFO_NORMAL, true);
}

uint32_t timer_manager_add_timer(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                 void* ctx, uint32_t duration, uint16_t type, bool check_in_use) {
  return_value_if_fail(m != NULL && on_timer != NULL && id != 0, 0);
  return_value_if_fail(!check_in_use || timer_manager_find(m, id) == NULL, 0);
  timer_info_t* timer = timer_info_create(m, id, on_timer, ctx, duration, type);
  return timer != NULL ? timer->id : 0;
}

uint32_t timer_manager_get_next_id(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  uint32_t id = 0;
  do {
    id = m->next_id++;
    if (id == 0) id = m->next_id++;  // the counter wrapped: 0 means "no timer"
  } while (timer_manager_find(m, id) != NULL);
  return id;
}

timer_info_t* timer_manager_find(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL && id != 0, NULL);
  timer_info_t key;
  return (timer_info_t*)slist_find(&m->timers, timer_info_init_dummy(&key, id));
}

ret_t timer_manager_remove(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL && id != 0, RET_BAD_PARAMS);
  timer_info_t key;
  return slist_remove(&m->timers, timer_info_init_dummy(&key, id));
}

// One match per walk: a timer's on_destroy may change the list, so each removal starts over.
static ret_t remove_each(timer_manager_t* m, void* key, ve_compare_t compare) {
  ret_t ret = RET_NOT_FOUND;
  while (slist_remove_ex(&m->timers, key, compare, 1) == RET_OK) ret = RET_OK;
  return ret;
}

ret_t timer_manager_remove_all_by_ctx(timer_manager_t* m, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return remove_each(m, ctx, timer_info_compare_by_ctx);
}

ret_t timer_manager_remove_all_by_ctx_and_type(timer_manager_t* m, uint16_t type, void* ctx) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  timer_info_t key;
  return remove_each(m, timer_info_init_dummy_with_ctx_and_type(&key, type, ctx),
                     timer_info_compare_by_ctx_and_type);
}

ret_t timer_manager_reset(timer_manager_t* m, uint32_t id) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  timer_info_t* timer = timer_manager_find(m, id);
  return_value_if_fail(timer != NULL, RET_NOT_FOUND);
  timer->start = m->get_time();
  return RET_OK;
}

uint32_t timer_manager_count(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
  return slist_size(&m->timers);
}

uint64_t timer_manager_next_time(timer_manager_t* m) {
  return_value_if_fail(m != NULL, 0);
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
  m->last_dispatch_time = now;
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

static timer_info_t* first_available(timer_manager_t* m, uint64_t now) {
  for (slist_node_t* node = m->timers.first; node != NULL; node = node->next) {
    timer_info_t* timer = (timer_info_t*)node->data;
    if (timer_info_is_available(timer, now)) return timer;
  }
  return NULL;
}

ret_t timer_manager_dispatch_one(timer_manager_t* m, uint64_t now) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  timer_info_t* timer = first_available(m, now);
  return_value_if_fail(timer != NULL, RET_DONE);
  // The reference keeps the timer alive while its callback removes it.
  return_value_if_fail(ve_object_ref(VE_OBJECT(timer)) != NULL, RET_BAD_PARAMS);
  timer->now = now;
  if (!timer->suspended && timer->start + timer->duration <= now) {
    if (timer_info_on_timer(timer, now) == RET_REPEAT) {
      timer->start = now;
    } else {
      // By identity, not id: the callback may have removed it and reused its id.
      slist_remove_ex(&m->timers, timer, ve_pointer_compare, 1);
    }
  }
  ve_object_unref(VE_OBJECT(timer));
  return RET_OK;
}
