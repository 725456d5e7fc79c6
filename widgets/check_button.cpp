// The check button and the radio button: value toggling, radio groups under one parent, and
// the press-and-release click.
#include "widgets/check_button.h"

#include "core/value.h"
#include "framework/events/events.h"
#include "framework/widget/widget_paint.h"
#include "widgets/value_change.h"

namespace {

const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_OVER = "over";

check_button_t* check_button_of(widget_t* widget) {
  return (check_button_t*)check_button_cast(widget);
}

// Changes this widget alone, without touching radio siblings. The stored byte is compared as a
// boolean, so an unchanged value returns RET_OK with no events. Old and new values are passed to
// the hooks as uint32 0 or 1. If widget_value_will_change refuses, the call still returns RET_OK
// and the value is kept. Otherwise the value is stored, the change reported, the style flagged for
// update and a repaint forced.
ret_t set_own_value(widget_t* widget, bool value) {
  check_button_t* button = check_button_of(widget);
  if ((button->value != 0) == value) return RET_OK;
  value_t old_value, new_value;
  value_set_uint32(&old_value, button->value);
  value_set_uint32(&new_value, value ? 1 : 0);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  button->value = value;
  widget_value_changed(widget, &old_value, &new_value);
  widget_set_need_update_style(widget);
  return widget_invalidate_force(widget, nullptr);
}

// Clears every other child of the parent that shares this widget's class record. Check buttons
// under the same parent use a different record and are left alone. Each clear goes through
// set_own_value, so each sibling raises its own change events and may veto.
void uncheck_radio_siblings(widget_t* widget) {
  widget_t* parent = widget->parent;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    widget_t* sibling = widget_get_child(parent, i);
    if (sibling != widget && sibling->vt == widget->vt) set_own_value(sibling, false);
  }
}

// Common end of a press, by release or abort: clears pressed, drops the parent's grab taken on
// pointer down, and returns to the normal state even while the pointer is still over the widget.
void end_press(widget_t* widget) {
  check_button_of(widget)->pressed = false;
  if (widget->parent != nullptr) widget_ungrab(widget->parent, widget);
  widget_set_state(widget, STATE_NORMAL);
}

// A click is dispatched only when this widget saw the pointer go down and the release lands inside
// it. The press ends after the dispatch, so click handlers still find pressed set. The dispatch
// result is returned.
ret_t on_pointer_up(widget_t* widget, pointer_event_t* up) {
  ret_t ret = RET_OK;
  if (check_button_of(widget)->pressed && widget_is_point_in(widget, up->x, up->y, false)) {
    pointer_event_t click;
    pointer_event_init(&click, EVT_CLICK, widget, up->x, up->y);
    ret = widget_dispatch(widget, &click.e);
  }
  end_press(widget);
  return ret;
}

// Pointer down grabs the parent so that the release comes back to this widget even outside its
// bounds. Enter and leave only switch the visual state. On a click, a radio button always checks
// itself, while a check button inverts its value.
ret_t check_button_on_event(widget_t* widget, event_t* e) {
  check_button_t* button = check_button_of(widget);
  return_value_if_fail(button != nullptr && e != nullptr, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      button->pressed = true;
      widget_set_state(widget, STATE_PRESSED);
      if (widget->parent != nullptr) widget_grab(widget->parent, widget);
      return RET_OK;
    case EVT_POINTER_UP:
      return on_pointer_up(widget, (pointer_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
      end_press(widget);
      return RET_OK;
    case EVT_POINTER_ENTER:
      return widget_set_state(widget, STATE_OVER);
    case EVT_POINTER_LEAVE:
      return widget_set_state(widget, STATE_NORMAL);
    case EVT_CLICK:
      // The class handler runs before the emitter: click handlers see the new value.
      check_button_set_value(widget, button->radio ? true : !button->value);
      return RET_OK;
    default:
      return RET_OK;
  }
}

// "state_for_style" passes the current value to widget_get_state_for_style, so styles can differ
// between checked and unchecked. "type" prefers type_name over the class record's type.
ret_t check_button_get_prop(widget_t* widget, const char* name, value_t* v) {
  check_button_t* button = check_button_of(widget);
  return_value_if_fail(button != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_bool(v, button->value);
  } else if (strcmp(name, "radio") == 0) {
    value_set_bool(v, button->radio);
  } else if (strcmp(name, "state_for_style") == 0) {
    value_set_str(v, widget_get_state_for_style(widget, false, button->value));
  } else if (strcmp(name, "type") == 0) {
    value_set_str(v, button->type_name != nullptr ? button->type_name : widget->vt->type);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Both properties go through the public setters, so setting "value" true on a radio button also
// unchecks its siblings.
ret_t check_button_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(check_button_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return check_button_set_value(widget, value_bool(v));
  if (strcmp(name, "radio") == 0) return check_button_set_radio(widget, value_bool(v));
  return RET_NOT_FOUND;
}

ret_t check_button_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// Both kinds clone "value", but only the check button persists it: the radio list is empty.
const char* const s_check_button_props[] = {"value", NULL};
const char* const s_radio_button_persistent_props[] = {NULL};

// Focusable and activated by the space and return keys. The radio record differs only in type,
// create and persistent props, and the handlers are shared, which lets check_button_set_radio swap
// records on a live widget.
const widget_vtable_t s_check_button_vtable = {
    .size = sizeof(check_button_t),
    .type = "check_button",
    .clone_props = s_check_button_props,
    .persistent_props = s_check_button_props,
    .flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
    .parent = widget_base_vt(),
    .create = check_button_create,
    .get_prop = check_button_get_prop,
    .set_prop = check_button_set_prop,
    .on_paint_self = check_button_on_paint_self,
    .on_event = check_button_on_event,
};

const widget_vtable_t s_radio_button_vtable = {
    .size = sizeof(check_button_t),
    .type = "radio_button",
    .clone_props = s_check_button_props,
    .persistent_props = s_radio_button_persistent_props,
    .flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
    .parent = widget_base_vt(),
    .create = radio_button_create,
    .get_prop = check_button_get_prop,
    .set_prop = check_button_set_prop,
    .on_paint_self = check_button_on_paint_self,
    .on_event = check_button_on_event,
};

}  // namespace

// The radio flag selects the class record and is also stored in the radio field; type_name is kept
// as a pointer, not copied.
widget_t* check_button_create_ex(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                 const char* type_name, bool radio) {
  const widget_vtable_t* vt = radio ? &s_radio_button_vtable : &s_check_button_vtable;
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  check_button_t* button = check_button_of(widget);
  return_value_if_fail(button != nullptr, nullptr);
  button->radio = radio;
  button->type_name = type_name;
  return widget;
}

widget_t* check_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return check_button_create_ex(parent, x, y, w, h, nullptr, false);
}

widget_t* radio_button_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return check_button_create_ex(parent, x, y, w, h, nullptr, true);
}

// Accepts both kinds; a null widget is answered before widget_is_instance_of is called.
widget_t* check_button_cast(widget_t* widget) {
  if (widget == nullptr) return nullptr;
  return widget_is_instance_of(widget, &s_check_button_vtable) ||
                 widget_is_instance_of(widget, &s_radio_button_vtable)
             ? widget
             : nullptr;
}

const widget_vtable_t* check_button_get_widget_vtable(void) { return &s_check_button_vtable; }

const widget_vtable_t* radio_button_get_widget_vtable(void) { return &s_radio_button_vtable; }

// Checking a radio button unchecks its siblings first and then sets its own value. Unchecking
// touches no sibling, so a group can be left with none checked.
ret_t check_button_set_value(widget_t* widget, bool value) {
  check_button_t* button = check_button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  // A sibling's veto keeps only that sibling checked; this button is still set.
  if (button->radio && widget->parent != nullptr && value) uncheck_radio_siblings(widget);
  return set_own_value(widget, value);
}

// Switches kind in place by swapping the class record, so the "type" property and sibling matching
// follow the flag. The value is kept, so a checked widget turned into a radio button does not
// uncheck its siblings.
ret_t check_button_set_radio(widget_t* widget, bool radio) {
  check_button_t* button = check_button_of(widget);
  return_value_if_fail(button != nullptr, RET_BAD_PARAMS);
  button->radio = radio;
  widget->vt = radio ? &s_radio_button_vtable : &s_check_button_vtable;
  widget_set_need_update_style(widget);
  return widget_invalidate_force(widget, nullptr);
}

// Scans the siblings in child order and returns the first checked one that shares the class
// record. If several are checked, for example after check_button_set_radio, the earliest wins.
widget_t* check_button_get_checked_button(widget_t* widget) {
  check_button_t* button = check_button_of(widget);
  if (button == nullptr || !button->radio || widget->parent == nullptr) return nullptr;
  widget_t* parent = widget->parent;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    widget_t* sibling = widget_get_child(parent, i);
    if (sibling->vt == widget->vt && ((check_button_t*)sibling)->value) return sibling;
  }
  return nullptr;
}
