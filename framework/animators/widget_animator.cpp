/*
 * Runs each animator through its states and timing. Init registers it with the animator manager
 * and subscribes it to its widget's destroy event; the kind must set update afterwards, since the
 * setters reject an animator without one. Start, stop and pause switch the state and emit the
 * matching event. Advance, fed elapsed milliseconds, first consumes the delay, then eases the
 * round's percent into update and, at a round's end, lets next_round count repeats or yoyos down
 * before END is emitted. Destruction has two phases: destroy unlinks the animator and clears
 * update at once, and an idle callback frees the memory later.
 */
#include "framework/animators/widget_animator.h"

#include "core/idle.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/animators/widget_animator_manager.h"

namespace {

bool is_alive(widget_animator_t* a) {
  // An alive animator has not yet had update cleared by destroy. Setters and destroy refuse dead
  // ones, so a second destroy returns RET_BAD_PARAMS.
  return a != NULL && a->update != NULL;
}

ret_t emit(widget_animator_t* a, uint32_t type) {
  event_t e = event_init(type, a);
  return emitter_dispatch(&a->emitter, &e);
}

ret_t repaint(widget_animator_t* a) {
  return widget_invalidate_force(a->widget, NULL);
}

// Shows the start value: used when a round begins without delay and when stopping.
void apply_start_value(widget_animator_t* a) {
  // Invalidating both before and after the update repaints the area the change affects in its old
  // and new state.
  repaint(a);
  widget_animator_update(a, 0.0f);
  repaint(a);
}

ret_t widget_animator_on_widget_destroy(void* ctx, event_t*) {
  widget_animator_t* a = (widget_animator_t*)ctx;
  // The widget's emitter is being torn down: nothing to unsubscribe from.
  a->widget_destroy_id = 0;
  widget_animator_destroy(a);
  return RET_OK;
}

ret_t widget_animator_free_in_idle(const idle_info_t* idle) {
  widget_animator_t* a = (widget_animator_t*)idle->ctx;
  VE_FREE(a->name);
  emitter_deinit(&a->emitter);
  // A kind with its own destroy frees the record itself. Otherwise it is zeroed and freed here.
  if (a->destroy != NULL) {
    a->destroy(a);
  } else {
    memset(a, 0, sizeof(*a));
    ve_mem_free(a);
  }
  return RET_REMOVE;
}

// A round ended: the next round of a repeat or yoyo, counting down; true when none is left.
bool next_round(widget_animator_t* a) {
  // Repeats are checked before yoyos. The setters clear one count when setting the other.
  if (a->repeat_times != 0) {
    event_t e = event_init(EVT_ANIM_ONCE, a);
    // The next round is timed from the current now, so any overshoot past the old end is dropped.
    a->start_time = a->now;
    a->repeat_times--;
    // Forever reloads the count once it reaches 0, so the animator never finishes on its own.
    if (a->repeat_times == 0 && a->forever) a->repeat_times = ANIMATOR_FOREVER;
    emitter_dispatch(&a->emitter, &e);
  } else if (a->yoyo_times != 0) {
    event_t e = event_init(EVT_ANIM_ONCE, a);
    a->start_time = a->now;
    a->reversed = !a->reversed;
    // One forth-and-back cycle is one yoyo.
    if (!a->reversed) {
      a->yoyo_times--;
      if (a->yoyo_times == 0 && a->forever) a->yoyo_times = ANIMATOR_FOREVER;
    }
    emitter_dispatch(&a->emitter, &e);
  }
  return a->repeat_times == 0 && a->yoyo_times == 0;
}

}  // namespace

ret_t widget_animator_init(widget_animator_t* a, widget_t* widget, uint32_t duration,
                           uint32_t delay, easing_func_t easing) {
  return_value_if_fail(a != NULL && widget != NULL, RET_BAD_PARAMS);
  a->delay = delay;
  a->widget = widget;
  a->repeat_times = 0;
  a->time_scale = 1.0f;
  a->duration = duration;
  a->state = ANIMATOR_CREATED;
  emitter_init(&a->emitter);
  a->easing = easing != NULL ? easing : easing_get(EASING_LINEAR);
  // The id is kept so destroy can unsubscribe.
  a->widget_destroy_id = widget_on(widget, EVT_DESTROY, widget_animator_on_widget_destroy, a);
  // By default a finished animator destroys itself right after END.
  a->destroy_when_done = 1;
  widget_animator_manager_add(widget_animator_manager(), a);
  return RET_OK;
}

ret_t widget_animator_set_name(widget_animator_t* a, const char* name) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  a->name = ve_str_copy(a->name, name);
  return RET_OK;
}

ret_t widget_animator_set_yoyo(widget_animator_t* a, uint32_t times) {
  return_value_if_fail(is_alive(a), RET_BAD_PARAMS);
  a->repeat_times = a->repeat_times_saved = 0;
  a->forever = times == 0;
  // A count of 0 means forever. The saved copy restores the count when a finished animator is
  // started again.
  a->yoyo_times = a->yoyo_times_saved = times == 0 ? ANIMATOR_FOREVER : times;
  return RET_OK;
}

ret_t widget_animator_set_repeat(widget_animator_t* a, uint32_t times) {
  return_value_if_fail(is_alive(a), RET_BAD_PARAMS);
  a->yoyo_times = a->yoyo_times_saved = 0;
  a->forever = times == 0;
  a->repeat_times = a->repeat_times_saved = times == 0 ? ANIMATOR_FOREVER : times;
  return RET_OK;
}

ret_t widget_animator_set_reversed(widget_animator_t* a, bool reversed) {
  return_value_if_fail(is_alive(a), RET_BAD_PARAMS);
  a->reversed = reversed;
  return RET_OK;
}

ret_t widget_animator_set_time_scale(widget_animator_t* a, float time_scale) {
  return_value_if_fail(is_alive(a), RET_BAD_PARAMS);
  a->time_scale = time_scale;
  return RET_OK;
}

ret_t widget_animator_set_destroy_when_done(widget_animator_t* a, bool value) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  a->destroy_when_done = value;
  return RET_OK;
}

uint32_t widget_animator_on(widget_animator_t* a, uint32_t type, event_handler_t handler,
                            void* ctx) {
  return_value_if_fail(a != NULL && handler != NULL, 0);
  return emitter_on(&a->emitter, type, handler, ctx);
}

ret_t widget_animator_off(widget_animator_t* a, uint32_t id) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  return emitter_off(&a->emitter, id);
}

ret_t widget_animator_start(widget_animator_t* a) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Starting a running animator does nothing. From DONE, the clock, direction and round counts are
  // reset. From PAUSED or STOPPED, it continues from the current now.
  if (a->state == ANIMATOR_RUNNING) return RET_OK;
  if (a->state == ANIMATOR_DONE) {
    a->now = 0;
    a->start_time = 0;
    a->reversed = 0;
    a->yoyo_times = a->yoyo_times_saved;
    a->repeat_times = a->repeat_times_saved;
  }
  a->state = ANIMATOR_RUNNING;
  emit(a, EVT_ANIM_START);
  if (a->delay == 0) apply_start_value(a);
  return RET_OK;
}

ret_t widget_animator_stop(widget_animator_t* a) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Only a running animator can be stopped. Stopping resets the clock and direction, and then
  // shows the start value.
  return_value_if_fail(a->state == ANIMATOR_RUNNING, RET_FAIL);
  a->now = 0;
  a->start_time = 0;
  a->reversed = 0;
  a->state = ANIMATOR_STOPPED;
  emit(a, EVT_ANIM_STOP);
  apply_start_value(a);
  return RET_OK;
}

ret_t widget_animator_pause(widget_animator_t* a) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  return_value_if_fail(a->state == ANIMATOR_RUNNING, RET_FAIL);
  a->state = ANIMATOR_PAUSED;
  emit(a, EVT_ANIM_PAUSE);
  return RET_OK;
}

ret_t widget_animator_advance(widget_animator_t* a, uint32_t delta) {
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  if (a->state != ANIMATOR_RUNNING) return RET_OK;
  // A huge time scale saturates instead of leaving the int32 range.
  int32_t step = value_truncate_i32((double)delta * a->time_scale);
  // The delay is used up before the round's time. For example, with delay 100, a step of 30 leaves
  // 70 to wait, and a following step of 80 carries the extra 10 into the round.
  if (a->delay != 0) {
    int32_t rest = (int32_t)a->delay - step;
    if (rest > 0) {
      a->delay = (uint32_t)rest;
      return RET_OK;
    }
    step = -rest;
    a->now = 0;
    a->delay = 0;
    a->start_time = 0;
  }
  a->now += (uint32_t)step;
  uint32_t end = a->start_time + a->duration;
  // A round of no duration is over as soon as it is stepped.
  float percent = 1.0f;
  // For example, with start 0, duration 500 and now 250, percent is 0.5. At now 600 it is capped
  // at 1, and when reversed it runs from 1 down to 0.
  if (a->duration != 0) percent = (float)(a->now - a->start_time) / (float)a->duration;
  if (percent > 1.0f) percent = 1.0f;
  if (a->reversed) percent = 1.0f - percent;
  widget_animator_update(a, a->easing(percent));
  // Keeps stepping the round until now reaches start_time plus duration.
  if (a->now < end) return RET_OK;
  if (next_round(a)) {
    a->state = ANIMATOR_DONE;
    emit(a, EVT_ANIM_END);
    // END is emitted before destruction, so its handlers still see the animator.
    if (a->destroy_when_done) widget_animator_destroy(a);
  }
  return RET_OK;
}

ret_t widget_animator_update(widget_animator_t* a, float percent) {
  return_value_if_fail(a != NULL && a->update != NULL, RET_BAD_PARAMS);
  return a->update(a, percent);
}

ret_t widget_animator_destroy(widget_animator_t* a) {
  return_value_if_fail(is_alive(a), RET_BAD_PARAMS);
  if (a->widget_destroy_id != 0) {
    widget_off(a->widget, a->widget_destroy_id);
    a->widget_destroy_id = 0;
  }
  if (a->manager != NULL) widget_animator_manager_remove(a->manager, a);
  // Clearing update marks the animator dead for is_alive right away, while its memory stays valid.
  a->update = NULL;
  // The memory is freed later from an idle callback, so a destroy called inside one of this
  // animator's own event handlers leaves the record intact for the rest of that dispatch.
  idle_add(widget_animator_free_in_idle, a);
  return RET_OK;
}
