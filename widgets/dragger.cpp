// The dragger: follows the pointer from its press within its range, announcing drag start,
// drag and drag end.
#include "widgets/dragger.h"

#include "core/value.h"
#include "framework/events/events.h"
#include "framework/widget/widget_paint.h"

namespace {

// State names passed to widget_set_state. The dragger is "pressed" from pointer down until drag
// end, "over" while hovered, and "normal" otherwise.
const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_OVER = "over";

dragger_t* dragger_of(widget_t* widget) { return (dragger_t*)dragger_cast(widget); }

// With an inverted pair, which dragger_set_prop can store, the result is min for any v below min
// and max otherwise. For example, min 10 and max 0 give 10 for v = 5 and 0 for v = 15.
int32_t clamp(int32_t v, int32_t min, int32_t max) { return v < min ? min : v > max ? max : v; }

// The new position is the position at pointer down plus the pointer's offset since then, clamped
// on each axis separately. For example, start_x 40, dx 100 and an x range of 0..100 give
// clamp(140) = 100.
ret_t move_by(widget_t* widget, int32_t dx, int32_t dy) {
  dragger_t* d = dragger_of(widget);
  return widget_move(widget, clamp(d->start_x + dx, d->x_min, d->x_max),
                     clamp(d->start_y + dy, d->y_min, d->y_max));
}

ret_t notify(widget_t* widget, uint32_t type) { return widget_dispatch_simple_event(widget, type); }

// EVT_DRAG_END is dispatched before the parent's grab is released and before pressed and dragged
// are cleared. Handlers of the end event therefore still see both flags as they were during the
// drag.
ret_t end_drag(widget_t* widget) {
  dragger_t* d = dragger_of(widget);
  widget_set_state(widget, STATE_NORMAL);
  notify(widget, EVT_DRAG_END);
  if (widget->parent != nullptr) widget_ungrab(widget->parent, widget);
  d->pressed = false;
  d->dragged = false;
  return RET_OK;
}

// Only pointer differences from the press are used, so the pointer and widget coordinates need not
// share an origin. A press grabs the parent so that moves outside the dragger keep arriving until
// up or abort.
ret_t dragger_on_event(widget_t* widget, event_t* e) {
  dragger_t* d = dragger_of(widget);
  return_value_if_fail(d != nullptr && e != nullptr, RET_BAD_PARAMS);
  pointer_event_t* p = (pointer_event_t*)e;
  switch (e->type) {
    case EVT_POINTER_DOWN:
      widget_set_state(widget, STATE_PRESSED);
      notify(widget, EVT_DRAG_START);
      if (widget->parent != nullptr) widget_grab(widget->parent, widget);
      // The pointer and widget positions are both recorded before move_by, because move_by
      // computes from start_x and start_y.
      d->down_x = p->x;
      d->down_y = p->y;
      d->start_x = widget->x;
      d->start_y = widget->y;
      move_by(widget, 0, 0);  // pulls a dragger lying outside its range into it
      notify(widget, EVT_DRAG);
      d->pressed = true;
      return RET_OK;
    case EVT_POINTER_MOVE:
      // Moves without a prior press are ignored. Once dragging, RET_STOP keeps the move from
      // reaching other handlers.
      if (!d->pressed) return RET_OK;
      move_by(widget, p->x - d->down_x, p->y - d->down_y);
      notify(widget, EVT_DRAG);
      d->dragged = true;
      return RET_STOP;
    case EVT_POINTER_UP:
      // The final offset is applied only when a move was seen. A plain click leaves the dragger
      // where the clamp at pointer down put it.
      if (d->dragged) {
        move_by(widget, p->x - d->down_x, p->y - d->down_y);
        notify(widget, EVT_DRAG);
      }
      return end_drag(widget);
    case EVT_POINTER_DOWN_ABORT:
      // An aborted press goes back to the clamped position of the press, dropping any offset
      // dragged so far.
      move_by(widget, 0, 0);
      notify(widget, EVT_DRAG);
      return end_drag(widget);
    case EVT_POINTER_ENTER:
      return widget_set_state(widget, STATE_OVER);
    case EVT_POINTER_LEAVE:
      return widget_set_state(widget, STATE_NORMAL);
    default:
      return RET_OK;
  }
}

// Each entry pairs a property name with a pointer to member, so get_prop and set_prop share one
// table for the four bounds.
struct bound_t {
  const char* name;
  int32_t dragger_t::*field;
};

const bound_t s_bounds[] = {{"x_min", &dragger_t::x_min},
                            {"x_max", &dragger_t::x_max},
                            {"y_min", &dragger_t::y_min},
                            {"y_max", &dragger_t::y_max}};

// A linear search that returns nullptr for unknown names. Callers check that name is non-null
// before calling.
const bound_t* find_bound(const char* name) {
  for (const bound_t& b : s_bounds) {
    if (strcmp(b.name, name) == 0) return &b;
  }
  return nullptr;
}

ret_t dragger_get_prop(widget_t* widget, const char* name, value_t* v) {
  dragger_t* d = dragger_of(widget);
  return_value_if_fail(d != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  const bound_t* b = find_bound(name);
  if (b == nullptr) return RET_NOT_FOUND;
  value_set_int(v, d->*(b->field));
  return RET_OK;
}

// Stored as given: a description sets the bounds one by one, passing through inverted pairs.
ret_t dragger_set_prop(widget_t* widget, const char* name, const value_t* v) {
  dragger_t* d = dragger_of(widget);
  return_value_if_fail(d != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  const bound_t* b = find_bound(name);
  if (b == nullptr) return RET_NOT_FOUND;
  // The other bound of the pair is not checked. An inverted pair is resolved by clamp at the next
  // move.
  d->*(b->field) = value_int(v);
  return RET_OK;
}

ret_t dragger_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// A NULL-terminated list of the properties copied when a dragger is cloned: the four bounds.
const char* const s_dragger_props[] = {"x_min", "x_max", "y_min", "y_max", NULL};

const widget_vtable_t s_dragger_vtable = {
    .size = sizeof(dragger_t),
    .type = "dragger",
    .clone_props = s_dragger_props,
    .parent = widget_base_vt(),
    .create = dragger_create,
    .get_prop = dragger_get_prop,
    .set_prop = dragger_set_prop,
    .on_paint_self = dragger_on_paint_self,
    .on_event = dragger_on_event,
};

}  // namespace

widget_t* dragger_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_dragger_vtable, x, y, w, h);
}

widget_t* dragger_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_dragger_vtable) ? widget : nullptr;
}

const widget_vtable_t* dragger_get_widget_vtable(void) { return &s_dragger_vtable; }

// The parameters are ordered x_min, y_min, x_max, y_max. Equal bounds are allowed and pin the
// axis. The widget is not moved here; the new range applies from the next press, move or abort.
ret_t dragger_set_range(widget_t* widget, int32_t x_min, int32_t y_min, int32_t x_max,
                        int32_t y_max) {
  dragger_t* d = dragger_of(widget);
  return_value_if_fail(d != nullptr && x_max >= x_min && y_max >= y_min, RET_BAD_PARAMS);
  d->x_min = x_min;
  d->y_min = y_min;
  d->x_max = x_max;
  d->y_max = y_max;
  return RET_OK;
}
