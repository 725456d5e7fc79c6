// The draggable listens to the pointer events its parent sees before the parent's children,
// and answers OK to all of them so that the children still get them.
#include "ext_widgets/draggable.h"

#include <cstdlib>
#include <cstring>

#include "core/value.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"

namespace {

// A release this close to the press is a click, not the end of a drag.
const int32_t CLICK_SLOP_X = 5;
const int32_t CLICK_SLOP_Y = 6;

draggable_t* draggable_of(widget_t* widget) { return (draggable_t*)draggable_cast(widget); }

// drag_window takes precedence over drag_parent. Otherwise drag_parent counts levels above the
// parent: 0 moves the parent, 2 moves the parent's grandparent. The walk stops early at a window
// or at a widget without a parent, so it never climbs past a window.
widget_t* dragged_widget(draggable_t* d) {
  widget_t* widget = &d->widget;
  if (d->drag_window) return widget_get_window(widget);
  widget_t* target = widget->parent;
  for (uint32_t i = 0; i < d->drag_parent && target != NULL; i++) {
    if (target->parent == NULL || widget_is_window(target)) break;
    target = target->parent;
  }
  return target;
}

native_window_t* native_window_of(draggable_t* d) {
  return (native_window_t*)widget_get_native_window(&d->widget);
}

// The position the drag started from: the platform window's or the dragged widget's.
bool current_position(draggable_t* d, int32_t* x, int32_t* y) {
  // drag_native_window takes precedence over any widget target, here and in on_pointer_move.
  if (d->drag_native_window) {
    native_window_info_t info;
    native_window_t* nw = native_window_of(d);
    if (nw == NULL || native_window_get_info(nw, &info) != RET_OK) return false;
    *x = info.x, *y = info.y;
    return true;
  }
  widget_t* target = dragged_widget(d);
  if (target == NULL) return false;
  *x = target->x, *y = target->y;
  return true;
}

// A limit equal to DRAGGABLE_UNSPECIFIED_NUM takes the fallback instead.
int32_t limit_or(int32_t limit, int32_t fallback) {
  return limit == DRAGGABLE_UNSPECIFIED_NUM ? fallback : limit;
}

// Unset left and top become 0, and unset right and bottom become the parent's size, so by default
// the target stays inside its parent. Example: parent 320 wide, target 100 wide, left and right
// unset. Then max_x is 220, so x = -10 becomes 0 and x = 300 becomes 220.
ret_t move_within_limits(draggable_t* d, int32_t x, int32_t y) {
  widget_t* target = dragged_widget(d);
  if (target == NULL) return RET_BAD_PARAMS;
  widget_t* parent = target->parent;
  int32_t left = limit_or(d->left, 0);
  int32_t top = limit_or(d->top, 0);
  int32_t right = limit_or(d->right, parent != NULL ? parent->w : 0);
  int32_t bottom = limit_or(d->bottom, parent != NULL ? parent->h : 0);
  // When the target is as wide as the allowed range or wider, left < max_x fails and x passes
  // unclamped. y is handled the same way.
  int32_t max_x = right - target->w;
  if (left < max_x) x = x < left ? left : (x > max_x ? max_x : x);
  int32_t max_y = bottom - target->h;
  if (top < max_y) y = y < top ? top : (y > max_y ? max_y : y);
  return widget_move(target, x, y);
}

// Records the pointer and target position at the press. Each move places the target relative to
// these, not relative to the previous move.
ret_t on_pointer_down(void* ctx, event_t* e) {
  draggable_t* d = (draggable_t*)ctx;
  widget_t* widget = &d->widget;
  if (!widget->enable) return RET_OK;
  const pointer_event_t* p = (const pointer_event_t*)e;
  d->pressed = true;
  d->down_x = p->x;
  d->down_y = p->y;
  // If the position cannot be read, the drag starts from 0,0.
  if (!current_position(d, &d->start_x, &d->start_y)) d->start_x = d->start_y = 0;
  widget_t* parent = widget->parent;
  // The grab is taken on the grandparent for the parent and released in on_pointer_up with the
  // same pair. A parent that has no parent of its own takes no grab.
  if (parent != NULL && parent->parent != NULL) widget_grab(parent->parent, parent);
  return RET_OK;
}

ret_t on_pointer_move(void* ctx, event_t* e) {
  draggable_t* d = (draggable_t*)ctx;
  // Moves before a press are ignored. There is no threshold: the first move after a press already
  // repositions the target.
  if (!d->widget.enable || !d->pressed) return RET_OK;
  const pointer_event_t* p = (const pointer_event_t*)e;
  // vertical_only pins x to its start and horizontal_only pins y. With both set, the target stays
  // where it is.
  int32_t x = d->vertical_only ? d->start_x : d->start_x + (p->x - d->down_x);
  int32_t y = d->horizontal_only ? d->start_y : d->start_y + (p->y - d->down_y);
  if (d->drag_native_window) {
    native_window_t* nw = native_window_of(d);
    // A platform window is moved without the limits that move_within_limits applies.
    if (nw != NULL) native_window_move(nw, x, y, true);
  } else {
    move_within_limits(d, x, y);
  }
  return RET_OK;
}

ret_t on_pointer_up(void* ctx, event_t*) {
  draggable_t* d = (draggable_t*)ctx;
  widget_t* widget = &d->widget;
  if (!widget->enable) return RET_OK;
  d->pressed = false;
  // If the position cannot be read now, x and y stay at the start and the release counts as a
  // click.
  int32_t x = d->start_x, y = d->start_y;
  current_position(d, &x, &y);
  widget_t* parent = widget->parent;
  // Example from a start of 10,10: ending at 15,15 is a click, because 5 is not over 5 and 5 is
  // under 6. Ending at 16,10 or at 10,16 counts as a drag.
  bool moved = abs(x - d->start_x) > CLICK_SLOP_X || abs(y - d->start_y) >= CLICK_SLOP_Y;
  if (moved && parent != NULL) {
    // The widgets under the pointer drop their press: the drag was no click.
    pointer_event_t abort;
    pointer_event_init(&abort, EVT_POINTER_DOWN_ABORT, NULL, 0, 0);
    // Dispatched to the parent with no target and position 0,0.
    widget_dispatch(parent, &abort.e);
  }
  if (parent != NULL && parent->parent != NULL) widget_ungrab(parent->parent, parent);
  return RET_OK;
}

// The draggable passes itself as ctx, so detaching removes exactly these three handlers with
// widget_off_by_ctx.
ret_t draggable_on_attach_parent(widget_t* widget, widget_t* parent) {
  widget_on(parent, EVT_POINTER_DOWN_BEFORE_CHILDREN, on_pointer_down, widget);
  widget_on(parent, EVT_POINTER_MOVE_BEFORE_CHILDREN, on_pointer_move, widget);
  widget_on(parent, EVT_POINTER_UP_BEFORE_CHILDREN, on_pointer_up, widget);
  return RET_OK;
}

ret_t draggable_on_detach_parent(widget_t* widget, widget_t* parent) {
  return widget_off_by_ctx(parent, widget);
}

// Nothing is drawn, no event is handled and nothing is released: the behaviour lives in the
// parent's handlers.
ret_t draggable_on_paint_self(widget_t*, canvas_t*) { return RET_OK; }

ret_t draggable_on_event(widget_t*, event_t*) { return RET_OK; }

ret_t draggable_on_destroy(widget_t*) { return RET_OK; }

ret_t draggable_get_prop(widget_t* widget, const char* name, value_t* v) {
  draggable_t* d = draggable_of(widget);
  return_value_if_fail(d != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "top") == 0) {
    value_set_int32(v, d->top);
  } else if (strcmp(name, "bottom") == 0) {
    value_set_int32(v, d->bottom);
  } else if (strcmp(name, "left") == 0) {
    value_set_int32(v, d->left);
  } else if (strcmp(name, "right") == 0) {
    value_set_int32(v, d->right);
  } else if (strcmp(name, "vertical_only") == 0) {
    value_set_bool(v, d->vertical_only);
  } else if (strcmp(name, "horizontal_only") == 0) {
    value_set_bool(v, d->horizontal_only);
  } else if (strcmp(name, "drag_window") == 0) {
    value_set_bool(v, d->drag_window);
  } else if (strcmp(name, "drag_native_window") == 0) {
    value_set_bool(v, d->drag_native_window);
  } else if (strcmp(name, "drag_parent") == 0) {
    value_set_uint32(v, d->drag_parent);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Each property goes through its setter. The value is converted with value_int32, value_bool or
// value_uint32 whatever type it holds.
ret_t draggable_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(draggable_of(widget) != NULL && name != NULL && v != NULL,
                       RET_BAD_PARAMS);
  if (strcmp(name, "top") == 0) return draggable_set_top(widget, value_int32(v));
  if (strcmp(name, "bottom") == 0) return draggable_set_bottom(widget, value_int32(v));
  if (strcmp(name, "left") == 0) return draggable_set_left(widget, value_int32(v));
  if (strcmp(name, "right") == 0) return draggable_set_right(widget, value_int32(v));
  if (strcmp(name, "vertical_only") == 0) {
    return draggable_set_vertical_only(widget, value_bool(v));
  }
  if (strcmp(name, "horizontal_only") == 0) {
    return draggable_set_horizontal_only(widget, value_bool(v));
  }
  if (strcmp(name, "drag_window") == 0) return draggable_set_drag_window(widget, value_bool(v));
  if (strcmp(name, "drag_native_window") == 0) {
    return draggable_set_drag_native_window(widget, value_bool(v));
  }
  if (strcmp(name, "drag_parent") == 0) {
    return draggable_set_drag_parent(widget, value_uint32(v));
  }
  return RET_NOT_FOUND;
}

// NULL-ended. It names seven of the nine properties, leaving out drag_native_window and
// drag_parent.
const char* const s_draggable_props[] = {"top",           "bottom",          "left",
                                         "right",         "vertical_only",   "horizontal_only",
                                         "drag_window",   NULL};

const widget_vtable_t s_draggable_vtable = {
    .size = sizeof(draggable_t),
    .type = "draggable",
    .clone_props = s_draggable_props,
    .persistent_props = s_draggable_props,
    .parent = widget_base_vt(),
    .create = draggable_create,
    .get_prop = draggable_get_prop,
    .set_prop = draggable_set_prop,
    .on_paint_self = draggable_on_paint_self,
    .on_attach_parent = draggable_on_attach_parent,
    .on_detach_parent = draggable_on_detach_parent,
    .on_event = draggable_on_event,
    .on_destroy = draggable_on_destroy,
};

// Shared by all setters: it checks the type and writes the field, with no range check and no
// relayout.
template <typename T>
ret_t set_field(widget_t* widget, T draggable_t::*field, T value) {
  draggable_t* d = draggable_of(widget);
  return_value_if_fail(d != NULL, RET_BAD_PARAMS);
  d->*field = value;
  return RET_OK;
}

}  // namespace

widget_t* draggable_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_draggable_vtable, x, y, w, h);
  draggable_t* d = draggable_of(widget);
  return_value_if_fail(d != NULL, NULL);
  // All four limits start unset, so only the parent's bounds apply.
  d->top = d->bottom = d->left = d->right = DRAGGABLE_UNSPECIFIED_NUM;
  // Never the target of pointer input itself: it only watches its parent's.
  widget_set_sensitive(widget, false);
  return widget;
}

widget_t* draggable_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_draggable_vtable) ? widget : NULL;
}

// Limits are read on every move, so a change takes effect even during a drag.
ret_t draggable_set_top(widget_t* widget, int32_t top) {
  return set_field(widget, &draggable_t::top, top);
}
ret_t draggable_set_bottom(widget_t* widget, int32_t bottom) {
  return set_field(widget, &draggable_t::bottom, bottom);
}
ret_t draggable_set_left(widget_t* widget, int32_t left) {
  return set_field(widget, &draggable_t::left, left);
}
ret_t draggable_set_right(widget_t* widget, int32_t right) {
  return set_field(widget, &draggable_t::right, right);
}
ret_t draggable_set_vertical_only(widget_t* widget, bool vertical_only) {
  return set_field(widget, &draggable_t::vertical_only, vertical_only);
}
ret_t draggable_set_horizontal_only(widget_t* widget, bool horizontal_only) {
  return set_field(widget, &draggable_t::horizontal_only, horizontal_only);
}
ret_t draggable_set_drag_window(widget_t* widget, bool drag_window) {
  return set_field(widget, &draggable_t::drag_window, drag_window);
}
ret_t draggable_set_drag_native_window(widget_t* widget, bool drag_native_window) {
  return set_field(widget, &draggable_t::drag_native_window, drag_native_window);
}
ret_t draggable_set_drag_parent(widget_t* widget, uint32_t drag_parent) {
  return set_field(widget, &draggable_t::drag_parent, drag_parent);
}
