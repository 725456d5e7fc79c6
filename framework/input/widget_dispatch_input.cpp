// Routing of pointer, key, wheel and gesture input from the window manager down the tree.
// Every routed widget runs a before-children step, the step of one child (recursively) and its
// own step; STOP from any of them ends the routing of that widget.
#include <cctype>

#include "core/log.h"
#include "core/utils.h"
#include "framework/base/enums.h"
#include "framework/input/widget_input.h"

namespace {

const uint32_t MAP_KEY_NAME_SIZE = 32;

// Holds the widget from the start of its routing to the end: a handler may destroy it.
struct widget_hold_t {
  widget_t* widget;
  explicit widget_hold_t(widget_t* w) : widget(widget_ref(w)) {}
  ~widget_hold_t() {
    if (widget != NULL) widget_unref(widget);
  }
};

template <typename E>
ret_t before_children_step(widget_t* widget, E* e, uint32_t type) {
  if (widget->emitter != NULL) {
    E copy = *e;
    copy.e.type = (int32_t)type;
    if (emitter_dispatch(widget->emitter, &copy.e) == RET_STOP) return RET_STOP;
  }
  return widget_on_event_before_children(widget, &e->e) == RET_STOP ? RET_STOP : RET_OK;
}

ret_t pointer_step(widget_t* widget, pointer_event_t* e, widget_on_pointer_t widget_vtable_t::*slot) {
  ret_t ret = widget_dispatch(widget, &e->e);
  if (ret == RET_STOP) return RET_STOP;
  widget_on_pointer_t handler = widget->vt->*slot;
  return handler != NULL ? handler(widget, e) : ret;
}

ret_t key_step(widget_t* widget, key_event_t* e, widget_on_key_t widget_vtable_t::*slot) {
  ret_t ret = widget_dispatch(widget, &e->e);
  if (ret == RET_STOP) return RET_STOP;
  widget_on_key_t handler = widget->vt->*slot;
  return handler != NULL ? handler(widget, e) : ret;
}

void feedback(widget_t* widget, event_t* e) {
  if (widget->feedback) ui_feedback_on_event(widget, e);
}

bool window_is_strongly_focus(widget_t* widget) {
  return widget_is_strongly_focus(widget);
}

void focus_on_press(widget_t* widget, widget_t* p) {
  if (p != NULL && p->enable && p->sensitive) {
    if (widget_is_keyboard(p)) return;
    if (!widget_is_focusable(p) && window_is_strongly_focus(widget)) return;
    if (p->focused) {
      widget->key_target = p;
    } else {
      widget_set_focused_internal(p, true);
    }
  } else if (widget->key_target != NULL && !window_is_strongly_focus(widget)) {
    widget_set_focused_internal(widget->key_target, false);
  }
}

ret_t pointer_down_children(widget_t* widget, pointer_event_t* e) {
  widget_t* p = widget_find_target(widget, e->x, e->y);
  focus_on_press(widget, p);
  if (p != widget->target) {
    if (widget->target != NULL) widget_dispatch_leave_event(widget->target, e);
    widget->target = p;
  }
  return widget->target != NULL ? widget_on_pointer_down(widget->target, e) : RET_OK;
}

ret_t pointer_move_children(widget_t* widget, pointer_event_t* e) {
  widget_t* p = widget_find_target(widget, e->x, e->y);
  ret_t r = RET_OK;
  if (p != widget->target) {
    if (widget->target != NULL) widget_dispatch_leave_event(widget->target, e);
    if (p != NULL) {
      pointer_event_t enter = *e;
      enter.e.type = EVT_POINTER_ENTER;
      r = widget_dispatch(p, &enter.e);
      widget_update_pointer_cursor(p);
    } else {
      widget_update_pointer_cursor(widget);
    }
    widget->target = p;
  }
  if (r == RET_STOP) return RET_STOP;
  return widget->target != NULL ? widget_on_pointer_move(widget->target, e) : r;
}

// A descendant took a move or a release while a button is held: the widget learns it through
// its own step with a pointer-down-abort event.
ret_t pointer_abort(widget_t* widget, pointer_event_t* e, widget_on_pointer_t widget_vtable_t::*slot) {
  if (e->pressed) {
    pointer_event_t abort;
    pointer_event_init(&abort, EVT_POINTER_DOWN_ABORT, widget, e->x, e->y);
    pointer_step(widget, &abort, slot);
  }
  return RET_STOP;
}

bool read_map_key(widget_t* widget, const char* key_name, value_t* v) {
  char name[MAP_KEY_NAME_SIZE];
  ve_snprintf(name, sizeof(name), "map_key:%s", key_name);
  if (ve_object_get_prop(widget->custom_props, name, v) == RET_OK) return true;
  if (strlen(key_name) <= 1) return false;
  char lower[MAP_KEY_NAME_SIZE];
  ve_strncpy(lower, key_name, sizeof(lower) - 1);
  for (char* c = lower; *c != '\0'; c++) *c = (char)tolower((unsigned char)*c);
  ve_snprintf(name, sizeof(name), "map_key:%s", lower);
  return ve_object_get_prop(widget->custom_props, name, v) == RET_OK;
}

ret_t wheel_own_step(widget_t* widget, wheel_event_t* e) {
  ret_t ret = widget_dispatch(widget, &e->e);
  if (ret != RET_STOP && widget->vt->on_wheel != NULL) ret = widget->vt->on_wheel(widget, e);
  return ret == RET_STOP ? RET_STOP : RET_OK;
}

// The wheel down the pointer path: the widget under the pointer first, then each container
// around it, so a scroll view takes the wheel that no child under the pointer took.
ret_t wheel_under_pointer(widget_t* widget, wheel_event_t* e) {
  widget_hold_t hold(widget);
  if (widget->vt == NULL) return RET_OK;
  if (before_children_step(widget, e, EVT_WHEEL_BEFORE_CHILDREN) == RET_STOP) return RET_STOP;
  if (widget->target != NULL && wheel_under_pointer(widget->target, e) == RET_STOP) {
    return RET_STOP;
  }
  return wheel_own_step(widget, e);
}

}  // namespace

ret_t widget_dispatch_leave_event(widget_t* widget, pointer_event_t* e) {
  return_value_if_fail(e != NULL, RET_BAD_PARAMS);
  for (widget_t* w = widget; w != NULL;) {
    pointer_event_t leave = *e;
    leave.e.type = EVT_POINTER_LEAVE;
    widget_dispatch(w, &leave.e);
    widget_t* next = w->target;
    w->target = NULL;
    w = next;
  }
  return RET_OK;
}

ret_t widget_on_pointer_down(widget_t* widget, pointer_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  return_value_if_fail(widget->vt != NULL, RET_BAD_PARAMS);
  // A new press ends every grab on the way down; a dragging widget grabs again.
  widget->grab_widget = NULL;
  widget->grab_widget_count = 0;
  ret_t ret = before_children_step(widget, e, EVT_POINTER_DOWN_BEFORE_CHILDREN);
  if (ret != RET_STOP) ret = pointer_down_children(widget, e);
  if (ret != RET_STOP) ret = pointer_step(widget, e, &widget_vtable_t::on_pointer_down);
  ret = ret == RET_STOP ? RET_STOP : RET_OK;
  feedback(widget, &e->e);
  return ret;
}

ret_t widget_on_pointer_move(widget_t* widget, pointer_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  return_value_if_fail(widget->vt != NULL, RET_BAD_PARAMS);
  ret_t ret = before_children_step(widget, e, EVT_POINTER_MOVE_BEFORE_CHILDREN);
  if (ret == RET_STOP) return RET_STOP;
  if (pointer_move_children(widget, e) == RET_STOP) {
    return pointer_abort(widget, e, &widget_vtable_t::on_pointer_move);
  }
  return pointer_step(widget, e, &widget_vtable_t::on_pointer_move);
}

ret_t widget_on_pointer_up(widget_t* widget, pointer_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  return_value_if_fail(widget->vt != NULL, RET_BAD_PARAMS);
  ret_t ret = before_children_step(widget, e, EVT_POINTER_UP_BEFORE_CHILDREN);
  if (ret != RET_STOP) {
    // The release goes to the widget under the pointer (or the grabbing child), not to target.
    widget_t* p = widget_find_target(widget, e->x, e->y);
    if (p != NULL && widget_on_pointer_up(p, e) == RET_STOP) {
      ret = pointer_abort(widget, e, &widget_vtable_t::on_pointer_up);
    } else {
      ret = pointer_step(widget, e, &widget_vtable_t::on_pointer_up);
    }
  }
  feedback(widget, &e->e);
  return ret;
}

ret_t widget_on_context_menu(widget_t* widget, pointer_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  return_value_if_fail(widget->vt != NULL, RET_BAD_PARAMS);
  widget_t* p = widget_find_target(widget, e->x, e->y);
  if (p != NULL && widget_on_context_menu(p, e) == RET_STOP) return RET_STOP;
  return pointer_step(widget, e, &widget_vtable_t::on_context_menu);
}


ret_t widget_on_keydown(widget_t* widget, key_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  uint32_t key = e->key;
  widget_hold_t hold(widget);
  widget_map_key(widget, e);
  if (e->e.type == EVT_KEY_LONG_PRESS) {
    if (widget->key_target != NULL && widget_on_keydown(widget->key_target, e) == RET_STOP) {
      return RET_STOP;
    }
    return key_step(widget, e, &widget_vtable_t::on_keydown);
  }
  if (e->e.type != EVT_KEY_DOWN) return RET_OK;
  ret_t ret = RET_BAD_PARAMS;
  if (widget->vt != NULL) {
    ret = before_children_step(widget, e, EVT_KEY_DOWN_BEFORE_CHILDREN);
    if (ret != RET_STOP && widget->key_target != NULL) {
      ret = widget_on_keydown(widget->key_target, e);
    }
    if (ret != RET_STOP) ret = key_step(widget, e, &widget_vtable_t::on_keydown);
    if (ret != RET_STOP) ret = RET_OK;
  }
  feedback(widget, &e->e);
  // The default processing sees the key as it came in, not the mapped one.
  e->key = key;
  if (ret != RET_STOP) ret = widget_on_keydown_general(widget, e);
  return ret;
}

ret_t widget_on_keyup(widget_t* widget, key_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  uint32_t key = e->key;
  widget_hold_t hold(widget);
  widget_map_key(widget, e);
  ret_t ret = RET_BAD_PARAMS;
  if (widget->vt != NULL) {
    ret = before_children_step(widget, e, EVT_KEY_UP_BEFORE_CHILDREN);
    if (ret != RET_STOP && widget->key_target != NULL) ret = widget_on_keyup(widget->key_target, e);
    if (ret != RET_STOP) ret = key_step(widget, e, &widget_vtable_t::on_keyup);
    // The default processing sees the mapped key here.
    if (ret != RET_STOP) ret = widget_on_keyup_general(widget, e);
  }
  feedback(widget, &e->e);
  e->key = key;
  return ret;
}

// The focus path takes the wheel first (a focused edit or list keeps it wherever the pointer
// is); where it leaves the pointer path, the widgets under the pointer get what it did not take.
ret_t widget_on_wheel(widget_t* widget, wheel_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  return_value_if_fail(widget->vt != NULL, RET_BAD_PARAMS);
  if (before_children_step(widget, e, EVT_WHEEL_BEFORE_CHILDREN) == RET_STOP) return RET_STOP;
  if (widget->key_target != NULL && widget_on_wheel(widget->key_target, e) == RET_STOP) {
    return RET_STOP;
  }
  if (widget->target != NULL && widget->target != widget->key_target &&
      wheel_under_pointer(widget->target, e) == RET_STOP) {
    return RET_STOP;
  }
  return wheel_own_step(widget, e);
}

ret_t widget_on_multi_gesture(widget_t* widget, multi_gesture_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  widget_hold_t hold(widget);
  widget_t* p = widget_find_target(widget, e->x, e->y);
  ret_t ret = p != NULL ? widget_dispatch(p, &e->e) : RET_OK;
  if (ret != RET_STOP) ret = widget_dispatch(widget, &e->e);
  return ret;
}

ret_t widget_map_key(widget_t* widget, key_event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_OK);
  if (widget->custom_props == NULL) return RET_OK;
  const name_value_entry_t* from = key_code_find_by_value(e->key);
  if (from == NULL) return RET_OK;
  value_t v;
  if (!read_map_key(widget, from->name, &v)) return RET_OK;
  const char* target = value_str(&v);
  if (target == NULL) return RET_OK;
  const name_value_entry_t* to = key_code_find_by_name(target);
  if (to == NULL) return RET_OK;
  e->key = (uint32_t)to->value;
  log_debug("map key %s to %s\n", from->name, target);
  return RET_OK;
}
