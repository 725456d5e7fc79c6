/*
 * Closes the popup window in one of three ways, each switched on by its own property: on any
 * pointer release, on a release that follows a press outside its rectangle, or when a timer runs
 * out; any pointer or key event sets that timer to the full timeout again. popup_on_event records
 * at each press whether it was outside, decides at release, and hands the close to an idle
 * callback instead of closing inside the handler. When the window opens it grabs the parent, so
 * presses outside still arrive here. Properties are read, written and copied by name through the
 * vtable, and the timeout setter replaces any running timer.
 */
#include "widgets/popup.h"

#include "core/idle_info.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"

namespace {

// The popup's own property names, ending in NULL; the vtable clones and persists these, and
// popup_on_copy copies exactly these after the base window's properties.
const char* const s_popup_props[] = {"close_when_click", "close_when_click_outside",
                                     "close_when_timeout", NULL};

// NULL for a widget that is not a popup, because popup_cast checks the vtable.
popup_t* popup_of(widget_t* widget) { return (popup_t*)popup_cast(widget); }

// Left and top edges are inside, right and bottom edges outside.
bool is_inside(widget_t* widget, int32_t x, int32_t y) {
  // The point is compared against widget->x and widget->y, so it must be in the same space as they
  // are; e.g. at x 10 with w 100, x 10 through 109 are inside and x 110 is outside.
  return x >= widget->x && y >= widget->y && x < widget->x + widget->w &&
         y < widget->y + widget->h;
}

ret_t close_on_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  popup_t* popup = popup_of(widget);
  // Cleared before closing because RET_REMOVE already ends this timer, so a later
  // popup_set_close_when_timeout must not try to remove it.
  popup->timer_id = 0;
  window_close(widget);
  return RET_REMOVE;
}

// While another window animates, a normal close would wait for it: the popup goes at once.
ret_t close_on_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  widget_t* wm = widget->parent;
  // Releases the grab taken when the window opened, so the parent stops routing input to a popup
  // that is going away.
  if (wm != NULL) widget_ungrab(wm, widget);
  if (window_manager_is_animating(wm)) {
    window_close_force(widget);
  } else {
    window_close(widget);
  }
  return RET_REMOVE;
}

bool restarts_timeout(uint32_t type) {
  // Any of these counts as activity and postpones the timeout; other events leave the countdown
  // running.
  return type == EVT_POINTER_DOWN || type == EVT_POINTER_MOVE || type == EVT_POINTER_UP ||
         type == EVT_KEY_DOWN || type == EVT_KEY_UP;
}

ret_t on_pointer_up(widget_t* widget, popup_t* popup, pointer_event_t* e) {
  // A release arriving after the window has closed does not schedule a second close.
  if (popup->window.stage == WINDOW_STAGE_CLOSED) return RET_OK;
  // Both the earlier press and this release must be outside, so a press inside that is dragged out
  // does not close, and neither does a press outside released inside.
  bool outside_click = popup->close_when_click_outside && popup->pressed_outside &&
                       !is_inside(widget, e->x, e->y);
  if (popup->close_when_click || outside_click) widget_add_idle(widget, close_on_idle);
  return RET_OK;
}

ret_t popup_on_event(widget_t* widget, event_t* e) {
  popup_t* popup = popup_of(widget);
  return_value_if_fail(popup != NULL, RET_BAD_PARAMS);
  if (e->type == EVT_POINTER_DOWN) {
    pointer_event_t* p = (pointer_event_t*)e;
    // Recomputed on every press, so only the latest press counts; it is always false while the
    // outside option is off.
    popup->pressed_outside = popup->close_when_click_outside && !is_inside(widget, p->x, p->y);
  } else if (e->type == EVT_POINTER_UP) {
    on_pointer_up(widget, popup, (pointer_event_t*)e);
  } else if (e->type == EVT_WINDOW_OPEN && widget->parent != NULL) {
    widget_grab(widget->parent, widget);  // presses outside the popup must reach it
  }
  if (restarts_timeout(e->type) && popup->timer_id != 0 && popup->close_when_timeout != 0) {
    timer_modify(popup->timer_id, popup->close_when_timeout);
  }
  // Every event, whether handled above or not, still goes on to the window base.
  return window_base_on_event(widget, e);
}

ret_t popup_get_prop(widget_t* widget, const char* name, value_t* v) {
  popup_t* popup = popup_of(widget);
  return_value_if_fail(popup != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "close_when_click") == 0) {
    value_set_bool(v, popup->close_when_click);
  } else if (strcmp(name, "close_when_click_outside") == 0) {
    value_set_bool(v, popup->close_when_click_outside);
  } else if (strcmp(name, "close_when_timeout") == 0) {
    value_set_uint32(v, popup->close_when_timeout);
  } else {
    return window_base_get_prop(widget, name, v);
  }
  return RET_OK;
}

ret_t popup_set_prop(widget_t* widget, const char* name, const value_t* v) {
  // There is no popup check here: for a non-popup the setters return FAIL, while unknown names
  // fall through to the window base.
  if (strcmp(name, "close_when_click") == 0) {
    return popup_set_close_when_click(widget, value_bool(v));
  }
  if (strcmp(name, "close_when_click_outside") == 0) {
    return popup_set_close_when_click_outside(widget, value_bool(v));
  }
  if (strcmp(name, "close_when_timeout") == 0) {
    return popup_set_close_when_timeout(widget, value_uint32(v));
  }
  return window_base_set_prop(widget, name, v);
}

ret_t popup_on_copy(widget_t* widget, widget_t* other) {
  window_base_on_copy(widget, other);
  return widget_copy_props(widget, other, s_popup_props);
}

// Marked as a window and chained to the window base vtable; only events and properties are the
// popup's own, while painting and destruction are the base's.
const widget_vtable_t s_popup_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(popup_t);
  vt.type = "popup";
  vt.clone_props = s_popup_props;
  vt.persistent_props = s_popup_props;
  vt.flags = WIDGET_FLAG_WINDOW;
  vt.get_parent_vt = window_base_vt;
  vt.create = popup_create;
  vt.get_prop = popup_get_prop;
  vt.set_prop = popup_set_prop;
  vt.on_copy = popup_on_copy;
  vt.on_paint_self = window_base_on_paint_self;
  vt.on_paint_begin = window_base_on_paint_begin;
  vt.on_paint_end = window_base_on_paint_end;
  vt.on_event = popup_on_event;
  vt.on_destroy = window_base_on_destroy;
  return vt;
}();

}  // namespace

widget_t* popup_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Built through window_base_create with the popup vtable, so the result is a window that
  // popup_cast accepts.
  return window_base_create(parent, &s_popup_vtable, x, y, w, h);
}

widget_t* popup_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_popup_vtable) ? widget : NULL;
}

ret_t popup_set_close_when_click(widget_t* widget, bool close_when_click) {
  popup_t* popup = popup_of(widget);
  return_value_if_fail(popup != NULL, RET_FAIL);
  popup->close_when_click = close_when_click;
  return RET_OK;
}

ret_t popup_set_close_when_click_outside(widget_t* widget, bool close_when_click_outside) {
  popup_t* popup = popup_of(widget);
  return_value_if_fail(popup != NULL, RET_FAIL);
  popup->close_when_click_outside = close_when_click_outside;
  return RET_OK;
}

ret_t popup_set_close_when_timeout(widget_t* widget, uint32_t close_when_timeout) {
  popup_t* popup = popup_of(widget);
  return_value_if_fail(popup != NULL, RET_FAIL);
  popup->close_when_timeout = close_when_timeout;
  // A second call replaces the timer, so the countdown starts afresh; e.g. 5000 and then 2000
  // removes the 5000 ms timer and adds a 2000 ms one, and 0 leaves no timer.
  if (popup->timer_id != 0) {
    widget_remove_timer(widget, popup->timer_id);
    popup->timer_id = 0;
  }
  if (close_when_timeout != 0) {
    popup->timer_id = widget_add_timer(widget, close_on_timer, close_when_timeout);
  }
  return RET_OK;
}
