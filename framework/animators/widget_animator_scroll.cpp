// The scroll animator: positions are integers, so each step truncates the eased position.
#include "framework/animators/widget_animator_scroll.h"

#include "core/mem.h"

namespace {

void set_offset(widget_t* widget, const char* name, int32_t from, int32_t to, float percent) {
  // Equal ends write nothing, so a purely vertical scroll leaves xoffset alone.
  if (from == to) return;
  value_t v;
  // The difference is taken in double, so even INT32_MIN to INT32_MAX cannot overflow; 0 to 100 at
  // 0.333 gives 33.3, truncated to 33.
  int64_t offset = (int64_t)(from + ((double)to - from) * percent);
  widget_set_prop(widget, name, value_set_int64(&v, offset));
}

ret_t widget_animator_scroll_update(widget_animator_t* animator, float percent) {
  widget_animator_scroll_t* a = (widget_animator_scroll_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  set_offset(animator->widget, "xoffset", a->x_from, a->x_to, percent);
  set_offset(animator->widget, "yoffset", a->y_from, a->y_to, percent);
  return RET_OK;
}

}  // namespace

widget_animator_t* widget_animator_scroll_create(widget_t* widget, uint32_t duration,
                                                 uint32_t delay, int32_t easing) {
  // A zero duration gives NULL before anything is allocated.
  return_value_if_fail(widget != NULL && duration != 0, NULL);
  widget_animator_scroll_t* a = (widget_animator_scroll_t*)ve_mem_calloc(
      1, sizeof(widget_animator_scroll_t), "widget_animator_scroll_create", __LINE__);
  return_value_if_fail(a != NULL, NULL);
  // A failed init frees the block, so no half-made animator is returned.
  if (widget_animator_init(&a->base, widget, duration, delay, easing_get(easing)) != RET_OK) {
    ve_mem_free(a);
    return NULL;
  }
  a->base.update = widget_animator_scroll_update;
  return &a->base;
}

ret_t widget_animator_scroll_set_params(widget_animator_t* animator, int32_t x_from,
                                        int32_t y_from, int32_t x_to, int32_t y_to) {
  widget_animator_scroll_t* a = (widget_animator_scroll_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // The arguments come as x_from, y_from, x_to, y_to, not in the order of the fields.
  a->x_from = x_from;
  a->y_from = y_from;
  a->x_to = x_to;
  a->y_to = y_to;
  return RET_OK;
}
