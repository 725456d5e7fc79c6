// Property animators: one numeric widget property from a value to another, or two at once
// (x and y, scale_x and scale_y). The widget converts the double to its property's type.
#include <cmath>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/animators/widget_animator_manager.h"

namespace {

const uint32_t PROP_NAME_SIZE = 32;

// base must stay first: callers hold a widget_animator_t pointer, which is cast back to this
// record.
typedef struct _widget_animator_prop_t {
  widget_animator_t base;
  double to;
  double from;
  char prop_name[PROP_NAME_SIZE];
} widget_animator_prop_t;

typedef struct _widget_animator_prop2_t {
  widget_animator_t base;
  double to1;
  double to2;
  double from1;
  double from2;
  char prop_name1[PROP_NAME_SIZE];
  char prop_name2[PROP_NAME_SIZE];
} widget_animator_prop2_t;

void set_double(widget_t* widget, const char* name, double value) {
  value_t v;
  widget_set_prop(widget, name, value_set_double(&v, value));
}

ret_t widget_animator_prop_update(widget_animator_t* animator, float percent) {
  widget_animator_prop_t* a = (widget_animator_prop_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // Linear in percent between from and to: from 0 to 255 at 0.5 writes 127.5.
  set_double(animator->widget, a->prop_name, a->from + (a->to - a->from) * percent);
  return RET_OK;
}

// NaN counts as a change, so `!=` and not `==` decides.
bool changes(double from, double to) {
  return !(from == to);
}

ret_t widget_animator_prop2_update(widget_animator_t* animator, float percent) {
  widget_animator_prop2_t* a = (widget_animator_prop2_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // An axis with equal ends is skipped, so a move descriptor that sets only x never writes y.
  if (changes(a->from1, a->to1)) {
    set_double(animator->widget, a->prop_name1, a->from1 + (a->to1 - a->from1) * percent);
  }
  if (changes(a->from2, a->to2)) {
    set_double(animator->widget, a->prop_name2, a->from2 + (a->to2 - a->from2) * percent);
  }
  return RET_OK;
}

template <typename T>
T* create(const char* func, widget_t* widget, uint32_t duration, uint32_t delay, int32_t easing,
          widget_animator_update_t update) {
  // calloc zeroes the bounds and names until set_params and the create function fill them.
  T* a = (T*)ve_mem_calloc(1, sizeof(T), func, __LINE__);
  return_value_if_fail(a != NULL, NULL);
  // A failed init frees the block, so the caller gets NULL and has nothing to release.
  if (widget_animator_init(&a->base, widget, duration, delay, easing_get(easing)) != RET_OK) {
    ve_mem_free(a);
    return NULL;
  }
  // The update callback is set only after init succeeds; it is what makes this a property
  // animator.
  a->base.update = update;
  return a;
}

}  // namespace

widget_animator_t* widget_animator_prop_create(widget_t* widget, uint32_t duration, uint32_t delay,
                                               int32_t easing, const char* prop_name) {
  // A duration of 0 is refused here, which is why the factory returns NULL for it.
  return_value_if_fail(widget != NULL && duration != 0 && prop_name != NULL, NULL);
  widget_animator_prop_t* a = create<widget_animator_prop_t>(
      "widget_animator_prop_create", widget, duration, delay, easing, widget_animator_prop_update);
  return_value_if_fail(a != NULL, NULL);
  ve_strncpy(a->prop_name, prop_name, PROP_NAME_SIZE - 1);
  return &a->base;
}

ret_t widget_animator_prop_set_params(widget_animator_t* animator, double from, double to) {
  widget_animator_prop_t* a = (widget_animator_prop_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // The values are stored as given, with no check; equal ends are allowed.
  a->from = from;
  a->to = to;
  return RET_OK;
}

widget_animator_t* widget_animator_prop2_create(widget_t* widget, uint32_t duration,
                                                uint32_t delay, int32_t easing,
                                                const char* prop_name1, const char* prop_name2) {
  // Widget and duration are checked before the names; any failure gives NULL with nothing
  // allocated.
  return_value_if_fail(widget != NULL && duration != 0, NULL);
  return_value_if_fail(prop_name1 != NULL && prop_name2 != NULL, NULL);
  widget_animator_prop2_t* a =
      create<widget_animator_prop2_t>("widget_animator_prop2_create", widget, duration, delay,
                                      easing, widget_animator_prop2_update);
  return_value_if_fail(a != NULL, NULL);
  ve_strncpy(a->prop_name1, prop_name1, PROP_NAME_SIZE - 1);
  ve_strncpy(a->prop_name2, prop_name2, PROP_NAME_SIZE - 1);
  return &a->base;
}

ret_t widget_animator_prop2_set_params(widget_animator_t* animator, double from1, double from2,
                                       double to1, double to2) {
  widget_animator_prop2_t* a = (widget_animator_prop2_t*)animator;
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  // The arguments come as from1, from2, to1, to2, not in the order of the fields.
  a->from1 = from1;
  a->from2 = from2;
  a->to1 = to1;
  a->to2 = to2;
  return RET_OK;
}
