/*
 * Creates timers as reference-counted objects whose destruction runs the timer's on_destroy
 * callback, and fires them with a guard against re-entry. It also supplies the comparators and
 * search keys that the manager's list uses, through the id_list templates.
 */
#include "core/timer_info.h"

#include "core/id_list.h"
#include "core/object_class.h"
#include "core/timer_manager.h"

static ret_t timer_info_object_on_destroy(ve_object_t* obj) {
  return timer_info_on_destroy(TIMER_INFO(obj));
}

static const object_vtable_t s_timer_info_vtable =
    object_class_of("timer_info", sizeof(timer_info_t), timer_info_object_on_destroy);

timer_info_t* timer_info_create(timer_manager_t* m, uint32_t id, timer_func_t on_timer,
                                void* ctx, uint32_t duration, uint16_t type) {
  timer_info_t* timer = TIMER_INFO(ve_object_create(&s_timer_info_vtable));
  return_value_if_fail(timer != NULL, NULL);
  timer->on_timer = on_timer;
  timer->ctx = ctx;
  timer->duration = duration;
  timer->type = type;
  // An unattached timer is not given the id, a start time or a manager.
  if (m == NULL) return timer;

  timer->id = id;
  timer->manager = m;
  timer->start = m->get_time();
  // Id 0 is refused. On that refusal or on a failed append, the creation reference is dropped and
  // NULL is returned.
  if (id == 0 || timer_manager_append(m, timer) != RET_OK) {
    ve_object_unref(VE_OBJECT(timer));
    return NULL;
  }
  return timer;
}

ret_t timer_info_on_timer(timer_info_t* timer, uint64_t now) {
  return_value_if_fail(timer != NULL && timer->on_timer != NULL, RET_BAD_PARAMS);
  // A timer whose callback is still running is not entered again; the nested call answers
  // RET_BUSY.
  return_value_if_fail(!timer->busy, RET_BUSY);
  timer->busy = 1;
  // now is stored before the callback, so the callback can read the pass time and
  // timer_info_is_available skips this timer for the rest of that pass.
  timer->now = now;
  ret_t ret = timer->on_timer(timer);
  timer->busy = 0;
  return ret;
}

bool timer_info_is_available(timer_info_t* timer, uint64_t now) {
  return timer != NULL && !timer->busy && timer->now != now;
}

ret_t timer_info_on_destroy(timer_info_t* timer) {
  return_value_if_fail(timer != NULL, RET_BAD_PARAMS);
  if (timer->on_destroy != NULL) timer->on_destroy(timer);
  return RET_OK;
}

int timer_info_compare_by_id(const void* a, const void* b) {
  return id_list_compare_by_id<timer_info_t>(a, b);
}

int timer_info_compare_by_ctx(const void* a, const void* ctx) {
  return id_list_compare_by_ctx<timer_info_t>(a, ctx);
}

int timer_info_compare_by_ctx_and_type(const void* a, const void* key) {
  return id_list_compare_by_ctx_and_type<timer_info_t>(a, key);
}

timer_info_t* timer_info_init_dummy(timer_info_t* timer, uint32_t id) {
  return id_list_init_dummy(timer, id);
}

timer_info_t* timer_info_init_dummy_with_ctx_and_type(timer_info_t* timer, uint16_t type, void* ctx) {
  return id_list_init_dummy_with_ctx_and_type(timer, type, ctx);
}

timer_info_t* timer_info_cast(timer_info_t* timer) {
  return timer;
}
