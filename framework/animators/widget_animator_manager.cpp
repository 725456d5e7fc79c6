/*
 * Keeps every animator in one singly linked list, appended at the tail and chained through each
 * animator's next field, and drives them from one repeating timer registered in init. Each tick
 * measures the time since the previous tick and hands it to advance, which scales it by the
 * manager-wide time scale and advances each animator in the list once, in list order. Start, stop,
 * pause, time scale and destroy select animators with widget_animator_is_match, where a NULL
 * widget or name matches any. One manager can be made the global one with
 * widget_animator_manager_set; destroy clears that global when it points at the manager being
 * freed.
 */
#include "framework/animators/widget_animator_manager.h"

#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_info.h"

namespace {

// Period of the advancing timer; the delta given to advance is measured from timer times, not
// taken from this constant.
const uint32_t ROUND_MS = 8;

widget_animator_manager_t* s_manager = NULL;

ret_t widget_animator_manager_on_timer(const timer_info_t* timer) {
  widget_animator_manager_t* m = (widget_animator_manager_t*)timer->ctx;
  uint64_t now = timer->now;
  // On the first tick last_time is still 0, so the delta is 0; after that, a tick at 1016
  // following one at 1000 gives 16.
  uint32_t delta = (uint32_t)(now - (m->last_time != 0 ? m->last_time : now));
  widget_animator_manager_advance(m, delta);
  m->last_time = now;
  // RET_REPEAT keeps the timer firing.
  return RET_REPEAT;
}

typedef ret_t (*animator_op_t)(widget_animator_t* a);

// Applies op to every match; NOT_FOUND when nothing matched.
ret_t for_each_match(widget_animator_manager_t* m, widget_t* widget, const char* name,
                     animator_op_t op) {
  return_value_if_fail(m != NULL, RET_NOT_FOUND);
  bool matched = false;
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) {
    if (!widget_animator_is_match(a, widget, name)) continue;
    matched = true;
    op(a);
  }
  return matched ? RET_OK : RET_NOT_FOUND;
}

// Advance sets the marks; the scan always starts at the head, so it finds a marked animator
// wherever a handler moved it.
widget_animator_t* first_marked(widget_animator_manager_t* m) {
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) {
    if (a->marked) return a;
  }
  return NULL;
}

}  // namespace

widget_animator_manager_t* widget_animator_manager(void) {
  return s_manager;
}

ret_t widget_animator_manager_set(widget_animator_manager_t* m) {
  s_manager = m;
  return RET_OK;
}

widget_animator_manager_t* widget_animator_manager_create(void) {
  widget_animator_manager_t* m = (widget_animator_manager_t*)ve_mem_calloc(
      1, sizeof(widget_animator_manager_t), "widget_animator_manager_create", __LINE__);
  // calloc leaves first NULL and last_time 0, so the list starts empty and the first tick advances
  // by 0.
  return_value_if_fail(m != NULL, NULL);
  return widget_animator_manager_init(m);
}

widget_animator_manager_t* widget_animator_manager_init(widget_animator_manager_t* m) {
  return_value_if_fail(m != NULL, NULL);
  m->time_scale = 1.0f;
  // A timer_id of 0 is read by deinit as no timer registered.
  m->timer_id = timer_add(widget_animator_manager_on_timer, m, ROUND_MS);
  return m;
}

ret_t widget_animator_manager_deinit(widget_animator_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  if (m->timer_id != 0) timer_remove(m->timer_id);
  // Zeroing the id makes a second deinit do nothing, as happens when destroy follows a deinit.
  m->timer_id = 0;
  return RET_OK;
}

ret_t widget_animator_manager_destroy(widget_animator_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  widget_animator_manager_deinit(m);
  // The animators outlive the manager: they must not keep pointing at freed memory.
  for (widget_animator_t* a = m->first; a != NULL;) {
    widget_animator_t* next = a->next;
    a->manager = NULL;
    a->next = NULL;
    a = next;
  }
  // The global is cleared so widget_animator_manager() does not hand out freed memory.
  if (s_manager == m) s_manager = NULL;
  ve_mem_free(m);
  return RET_OK;
}

ret_t widget_animator_manager_add(widget_animator_manager_t* m, widget_animator_t* a) {
  return_value_if_fail(m != NULL && a != NULL, RET_BAD_PARAMS);
  // next is reset before linking, so links from an earlier list are dropped; finding the tail
  // costs one step per animator already present.
  a->next = NULL;
  a->manager = m;
  widget_animator_t** tail = &m->first;
  while (*tail != NULL) tail = &(*tail)->next;
  *tail = a;
  return RET_OK;
}

ret_t widget_animator_manager_remove(widget_animator_manager_t* m, widget_animator_t* a) {
  return_value_if_fail(m != NULL && a != NULL, RET_BAD_PARAMS);
  // Walking pointers to the links unlinks the head and any later node the same way; an animator
  // not in this list gives RET_NOT_FOUND and is left untouched.
  for (widget_animator_t** iter = &m->first; *iter != NULL; iter = &(*iter)->next) {
    if (*iter == a) {
      *iter = a->next;
      a->next = NULL;
      a->manager = NULL;
      return RET_OK;
    }
  }
  return RET_NOT_FOUND;
}

uint32_t widget_animator_manager_count(widget_animator_manager_t* m) {
  uint32_t n = 0;
  if (m == NULL) return 0;
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) n++;
  return n;
}

bool widget_animator_is_match(widget_animator_t* a, widget_t* widget, const char* name) {
  if (a == NULL) return false;
  if (widget != NULL && widget != a->widget) return false;
  // An animator without a name matches only a NULL name.
  return name == NULL || (a->name != NULL && strcmp(a->name, name) == 0);
}

widget_animator_t* widget_animator_manager_find(widget_animator_manager_t* m, widget_t* widget,
                                                const char* name) {
  // Unlike the other selectors, find needs a widget; it returns the first match in list order.
  return_value_if_fail(m != NULL && widget != NULL, NULL);
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) {
    if (widget_animator_is_match(a, widget, name)) return a;
  }
  return NULL;
}

ret_t widget_animator_manager_start(widget_animator_manager_t* m, widget_t* widget,
                                    const char* name) {
  return for_each_match(m, widget, name, widget_animator_start);
}

ret_t widget_animator_manager_stop(widget_animator_manager_t* m, widget_t* widget,
                                   const char* name) {
  return for_each_match(m, widget, name, widget_animator_stop);
}

ret_t widget_animator_manager_pause(widget_animator_manager_t* m, widget_t* widget,
                                    const char* name) {
  return for_each_match(m, widget, name, widget_animator_pause);
}

ret_t widget_animator_manager_destroy_animators(widget_animator_manager_t* m, widget_t* widget,
                                                const char* name) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  bool matched = false;
  for (widget_animator_t* a = m->first; a != NULL;) {
    // next is saved before the animator is destroyed, since its links cannot be read afterwards.
    widget_animator_t* next = a->next;
    if (widget_animator_is_match(a, widget, name)) {
      matched = true;
      widget_animator_manager_remove(m, a);
      widget_animator_destroy(a);
    }
    a = next;
  }
  return matched ? RET_OK : RET_NOT_FOUND;
}

ret_t widget_animator_manager_destroy_all(widget_animator_manager_t* m) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  while (m->first != NULL) {
    widget_animator_t* a = m->first;
    // Each pass must change the head or the loop never ends; an animator whose destroy fails is
    // unlinked here so the head moves on.
    if (widget_animator_destroy(a) != RET_OK) widget_animator_manager_remove(m, a);
  }
  return RET_OK;
}

ret_t widget_animator_manager_set_time_scale(widget_animator_manager_t* m, widget_t* widget,
                                             const char* name, float time_scale) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // With neither widget nor name, only the manager-wide scale changes, which multiplies every
  // delta in advance; otherwise each match gets its own scale. No match still returns RET_OK,
  // unlike start, stop and pause.
  if (widget == NULL && name == NULL) {
    m->time_scale = time_scale;
    return RET_OK;
  }
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) {
    if (widget_animator_is_match(a, widget, name)) widget_animator_set_time_scale(a, time_scale);
  }
  return RET_OK;
}

// Each animator present when the round begins is advanced at most once, in list order, even
// when handlers add, remove or destroy animators during the round. The walk goes on from the
// animator just advanced while it is still in the list (everything before it is done, and
// additions go to the end); otherwise, and to finish, the next marked one is looked up from the
// head, which also catches one that a handler moved.
ret_t widget_animator_manager_advance(widget_animator_manager_t* m, uint32_t delta) {
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // A delta of 16 at a time scale of 0.5 gives 8; any fraction is truncated.
  uint32_t scaled = (uint32_t)((float)delta * m->time_scale);
  // Only animators present now are marked; ones added during the round stay unmarked and wait for
  // the next round.
  for (widget_animator_t* a = m->first; a != NULL; a = a->next) a->marked = 1;
  widget_animator_t* a = first_marked(m);
  while (a != NULL) {
    a->marked = 0;
    widget_animator_advance(a, scaled);
    widget_animator_t* next = NULL;
    // An animator that a handler removed has no usable next link, so the search falls back to the
    // head.
    if (a->manager == m) {
      for (next = a->next; next != NULL && !next->marked; next = next->next) {
      }
    }
    a = next != NULL ? next : first_marked(m);
  }
  return RET_OK;
}
