// The timer widget. It starts only on its window's open event; a disabled one keeps ticking
// silently, so enabling it again resumes the events in step.
#include "ext_widgets/timer_widget.h"

#include "core/timer.h"
#include "core/value.h"

namespace {

// Used by create as the starting period in ms, until a duration is set through the property or the
// setter.
const uint32_t DEFAULT_DURATION = 1000;

timer_widget_t* timer_of(widget_t* widget) { return (timer_widget_t*)timer_widget_cast(widget); }

// The timer's ctx is the widget. RET_REPEAT keeps the timer running even while the widget is
// disabled, so only the EVT_TIMER dispatch is skipped and enabling it again picks up the same
// period without restarting.
ret_t on_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  if (widget->enable) widget_dispatch_simple_event(widget, EVT_TIMER);
  return RET_REPEAT;
}

ret_t timer_widget_on_event(widget_t* widget, event_t* e) {
  timer_widget_t* t = timer_of(widget);
  return_value_if_fail(t != NULL && e != NULL, RET_BAD_PARAMS);
  // The timer is added only here, with the duration current at that moment. Before the window
  // opens, timer_id stays 0 and a duration change is only stored.
  if (e->type == EVT_WINDOW_OPEN) t->timer_id = widget_add_timer(widget, on_timer, t->duration);
  return RET_OK;
}

ret_t timer_widget_get_prop(widget_t* widget, const char* name, value_t* v) {
  timer_widget_t* t = timer_of(widget);
  return_value_if_fail(t != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // "duration" is the only property this widget answers. Any other name returns RET_NOT_FOUND.
  if (strcmp(name, "duration") != 0) return RET_NOT_FOUND;
  value_set_uint32(v, t->duration);
  return RET_OK;
}

ret_t timer_widget_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(timer_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "duration") != 0) return RET_NOT_FOUND;
  // Goes through the setter so a running timer gets the new period too, not just the stored field.
  return timer_widget_set_duration(widget, value_uint32(v));
}

ret_t timer_widget_on_destroy(widget_t* widget) {
  timer_widget_t* t = timer_of(widget);
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  if (t->timer_id != 0) timer_remove(t->timer_id);
  // Resetting to 0 keeps the rule that 0 means no timer is running.
  t->timer_id = 0;
  return RET_OK;
}

// The same list serves cloning and saving, so a copied or saved timer widget keeps its duration.
const char* const s_timer_widget_props[] = {"duration", NULL};

const widget_vtable_t s_timer_widget_vtable = {
    .size = sizeof(timer_widget_t),
    .type = "timer",
    .clone_props = s_timer_widget_props,
    .persistent_props = s_timer_widget_props,
    .parent = widget_base_vt(),
    .create = timer_widget_create,
    .get_prop = timer_widget_get_prop,
    .set_prop = timer_widget_set_prop,
    .on_paint_self = widget_paint_null,
    .on_event = timer_widget_on_event,
    .on_destroy = timer_widget_on_destroy,
};

}  // namespace

widget_t* timer_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_timer_widget_vtable, x, y, w, h);
  timer_widget_t* t = timer_of(widget);
  return_value_if_fail(t != NULL, NULL);
  t->duration = DEFAULT_DURATION;
  return widget;
}

widget_t* timer_widget_cast(widget_t* widget) {
  // Gives NULL for any widget of another type, which is what makes the NULL checks in every entry
  // point reject foreign widgets.
  return widget != NULL && widget_is_instance_of(widget, &s_timer_widget_vtable) ? widget : NULL;
}

const widget_vtable_t* timer_widget_get_widget_vtable(void) { return &s_timer_widget_vtable; }

ret_t timer_widget_set_duration(widget_t* widget, uint32_t duration) {
  timer_widget_t* t = timer_of(widget);
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  // A running timer is changed in place before the field is updated.
  if (t->timer_id != 0) timer_modify(t->timer_id, duration);
  t->duration = duration;
  return RET_OK;
}
