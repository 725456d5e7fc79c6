// A series' answers to its FIFO's events: the value glide on a set, the reveal of pushed points
// and the slide of the current sweep.
#include "chart/series_animation.h"

#include "chart/axis.h"
#include "chart/chart_animator.h"
#include "chart/series_geometry.h"
#include "framework/animators/widget_animator_manager.h"

namespace {

// Pushed points start to appear after this pause.
const uint32_t REVEAL_DELAY = 100;

series_t* series_of(widget_t* widget) { return (series_t*)series_cast(widget); }

bool painted(series_t* s) { return (s->flags & SERIES_FLAG_PAINTED) != 0; }

widget_t* series_axis_of(widget_t* widget) {
  return (widget_t*)widget_get_prop_pointer(widget, "series_axis_obj");
}

uint32_t axis_points(widget_t* axis) { return (uint32_t)axis_get_range(axis, true); }

// A new animator runs at once on a painted series; before the first paint it waits.
void start_if_painted(series_t* s, widget_animator_t* animator) {
  if (painted(s)) widget_animator_start(animator);
}

widget_animator_t* animate_prop(series_t* s, const char* name, uint32_t delay, double from,
                                double to) {
  widget_animator_t* a = widget_animator_prop_create(WIDGET(s), s->value_animation, delay,
                                                     EASING_SIN_INOUT, name);
  if (a == NULL) return NULL;
  widget_animator_prop_set_params(a, from, to);
  start_if_painted(s, a);
  return a;
}

uint32_t min_u32(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The current sweep after count more units on an axis of n points: it wraps at n, and a sweep
// that has just been completed counts n, not 0.
uint32_t period_after_push(uint32_t period, uint32_t count, uint32_t n) {
  uint32_t p = (uint32_t)(((uint64_t)period + count) % n);
  return p == 0 ? n : p;
}

}  // namespace

ret_t series_on_fifo_will_set(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  series_t* s = series_of(widget);
  series_fifo_set_event_t* evt = series_fifo_set_event_cast(e);
  return_value_if_fail(s != NULL && evt != NULL, RET_BAD_PARAMS);
  widget_t* axis = series_axis_of(widget);
  if (axis == NULL || s->value_animation == 0 || s->create_value_animator == NULL) {
    widget_invalidate(widget, NULL);
    return RET_OK;
  }
  uint32_t n = axis_points(axis);
  if (n == 0) return RET_BAD_PARAMS;

  widget_destroy_animator(widget, NULL);
  s->clip_range = 0;
  widget_animator_t* a = s->create_value_animator(widget, s->value_animation, 0, EASING_SIN_INOUT);
  // Without an animator the values must still arrive: the FIFO then writes them itself.
  if (a == NULL) return RET_OK;
  if (chart_animator_prepare(a, s->fifo, evt->index, evt->data, evt->count, n) != RET_OK) {
    widget_animator_destroy(a);
    return RET_OK;
  }
  start_if_painted(s, a);
  return RET_STOP;
}

ret_t series_on_fifo_pushed(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  series_t* s = series_of(widget);
  series_fifo_push_event_t* evt = series_fifo_push_event_cast(e);
  return_value_if_fail(s != NULL && evt != NULL, RET_BAD_PARAMS);
  widget_t* axis = series_axis_of(widget);
  if (axis != NULL) {
    uint32_t n = axis_points(axis);
    if (n == 0) return RET_BAD_PARAMS;
    s->new_period = period_after_push(s->new_period, evt->count, n);
    axis_t* a = (axis_t*)axis_cast(axis);
    if (a != NULL && a->data_gen != NULL) axis_invalidate_data(axis);

    uint32_t size = s->fifo != NULL ? series_fifo_get_size(s->fifo) : 0;
    if (s->value_animation != 0 && size > 1) {
      widget_destroy_animator(widget, NULL);
      uint32_t reveal = min_u32(min_u32(s->new_period, evt->count),
                                min_u32(series_fifo_get_capacity(s->fifo), n));
      s->clip_range = (float)reveal;
      animate_prop(s, "clip_range", REVEAL_DELAY, s->clip_range, 0);
      if (s->display_mode == SERIES_DISPLAY_COVER) series_set_offset(widget, s->offset);
    }
  }
  widget_invalidate(widget, NULL);
  return RET_OK;
}

ret_t series_on_fifo_popped(void* ctx, event_t*) {
  series_t* s = series_of(WIDGET(ctx));
  // Emptied through the FIFO itself, the series starts its sweep again as its own clear does.
  if (s != NULL && s->fifo != NULL && series_fifo_get_size(s->fifo) == 0) s->new_period = 0;
  return widget_invalidate(WIDGET(ctx), NULL);
}

ret_t series_fit_to_fifo(widget_t* widget) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  s->offset = 0;
  s->clip_range = 0;
  s->new_period = 0;
  uint32_t size = s->fifo != NULL ? series_fifo_get_size(s->fifo) : 0;
  widget_t* axis = size > 0 ? series_axis_of(widget) : NULL;
  uint32_t n = axis != NULL ? axis_points(axis) : 0;
  if (n > 0) s->new_period = period_after_push(0, size, n);
  return RET_OK;
}

ret_t series_set_new_period_ex(widget_t* widget, uint32_t value, bool animate) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->fifo != NULL, RET_BAD_PARAMS);
  return_value_if_fail(series_fifo_get_capacity(s->fifo) > 0, RET_BAD_PARAMS);
  return_value_if_fail(value <= series_fifo_get_size(s->fifo), RET_BAD_PARAMS);
  widget_t* axis = series_axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  uint32_t n = axis_points(axis);
  return_value_if_fail(n > 0 && value <= n, RET_BAD_PARAMS);
  if (value == s->new_period) return RET_OK;
  if (s->value_animation != 0 && animate) {
    widget_destroy_animator(widget, NULL);
    s->clip_range = 0;
    if (animate_prop(s, "new_period", 0, s->new_period, value) != NULL) return RET_OK;
  }
  s->new_period = value;
  return RET_OK;
}

ret_t series_set_new_period(widget_t* widget, uint32_t value) {
  return series_set_new_period_ex(widget, value, true);
}

ret_t series_start_animators(widget_t* widget) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (s->value_animation == 0 || widget_find_animator(widget, NULL) == NULL) return RET_OK;
  if (widget_is_window_opened(widget)) return widget_start_animator(widget, NULL);
  widget_t* win = widget_get_window(widget);
  return_value_if_fail(win != NULL, RET_BAD_PARAMS);
  widget_on(win, EVT_WINDOW_OPEN, series_on_window_open, widget);
  // A series destroyed before the window opens takes its handler along: the window must not
  // call back into a freed series.
  widget_on(widget, EVT_DESTROY, series_on_destroy_before_open, win);
  return RET_OK;
}

ret_t series_on_window_open(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  widget_off_by_func(widget, EVT_DESTROY, series_on_destroy_before_open, e->target);
  widget_start_animator(widget, NULL);
  return RET_REMOVE;
}

ret_t series_on_destroy_before_open(void* ctx, event_t* e) {
  widget_off_by_func(WIDGET(ctx), EVT_WINDOW_OPEN, series_on_window_open, e->target);
  return RET_REMOVE;
}
