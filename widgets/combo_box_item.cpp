// The combo box item: pressed look, click on release, and a check mark that is exclusive
// among the items of one list.
#include "widgets/combo_box_item.h"

#include <cstring>

#include "framework/widget/widget_paint.h"

namespace {

// State names set on pointer events and read by the style.
const char* const STATE_NORMAL = "normal";
const char* const STATE_PRESSED = "pressed";
const char* const STATE_OVER = "over";

// NULL for any other widget type; the helpers below are only reached after that check.
combo_box_item_t* item_of(widget_t* widget) {
  return (combo_box_item_t*)combo_box_item_cast(widget);
}

// The flag alone, with the vetoable value events; siblings are not touched.
ret_t set_checked_only(widget_t* widget, bool checked) {
  combo_box_item_t* item = item_of(widget);
  if (item->checked != (checked ? 1 : 0)) {
    value_change_event_t e;
    value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
    value_set_bool(&e.old_value, item->checked != 0);
    value_set_bool(&e.new_value, checked);
    if (widget_dispatch(widget, &e.e) != RET_STOP) {
      item->checked = checked ? 1 : 0;
      e.e.type = EVT_VALUE_CHANGED;
      widget_dispatch(widget, &e.e);
      widget_invalidate(widget, NULL);
    }
  }
  // A restyle is requested even when nothing changed or the change was vetoed.
  return widget_set_need_update_style(widget);
}

// A release makes a click only when the press began on this item. The item is checked first, which
// unchecks its siblings, so click handlers see the new check. The result of the click dispatch is
// returned.
ret_t on_pointer_up(widget_t* widget, pointer_event_t* up) {
  combo_box_item_t* item = item_of(widget);
  bool was_pressed = item->pressed != 0;
  item->pressed = 0;
  widget_set_state(widget, STATE_NORMAL);
  if (!was_pressed) return RET_OK;
  combo_box_item_set_checked(widget, true);
  pointer_event_t click;
  pointer_event_init(&click, EVT_CLICK, widget, up->x, up->y);
  return widget_dispatch(widget, &click.e);
}

ret_t combo_box_item_on_event(widget_t* widget, event_t* e) {
  combo_box_item_t* item = item_of(widget);
  return_value_if_fail(item != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      item->pressed = 1;
      return widget_set_state(widget, STATE_PRESSED);
    case EVT_POINTER_UP:
      return on_pointer_up(widget, (pointer_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
    // Leaving cancels the press, so a release after the pointer has moved off gives no click.
    case EVT_POINTER_LEAVE:
      item->pressed = 0;
      return widget_set_state(widget, STATE_NORMAL);
    case EVT_POINTER_ENTER:
      return widget_set_state(widget, STATE_OVER);
    // Other events are only acknowledged here.
    default:
      return RET_OK;
  }
}

// Draws the text with no icon.
ret_t combo_box_item_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, &widget->text);
}

ret_t combo_box_item_get_prop(widget_t* widget, const char* name, value_t* v) {
  combo_box_item_t* item = item_of(widget);
  return_value_if_fail(item != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_int(v, item->value);
  } else if (strcmp(name, "checked") == 0) {
    value_set_bool(v, item->checked != 0);
  } else if (strcmp(name, "state_for_style") == 0) {
    // The checked flag goes into the style state, so the checked row can be styled apart.
    value_set_str(v, widget_get_state_for_style(widget, false, item->checked != 0));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t combo_box_item_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(item_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return combo_box_item_set_value(widget, value_int(v));
  if (strcmp(name, "checked") == 0) return combo_box_item_set_checked(widget, value_bool(v));
  // Unknown names report RET_NOT_FOUND.
  return RET_NOT_FOUND;
}

const widget_vtable_t s_combo_box_item_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(combo_box_item_t);
  vt.type = "combo_box_item";
  // Not flagged focusable here. Space and Return activate an item.
  vt.flags = WIDGET_FLAG_INPUTABLE | WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES;
  vt.get_parent_vt = widget_base_vt;
  vt.create = combo_box_item_create;
  vt.get_prop = combo_box_item_get_prop;
  vt.set_prop = combo_box_item_set_prop;
  vt.on_paint_self = combo_box_item_on_paint_self;
  vt.on_event = combo_box_item_on_event;
  return vt;
}();

}  // namespace

widget_t* combo_box_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_combo_box_item_vtable, x, y, w, h);
}

widget_t* combo_box_item_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_combo_box_item_vtable) ? widget : NULL;
}

const widget_vtable_t* combo_box_item_get_widget_vtable(void) { return &s_combo_box_item_vtable; }

ret_t combo_box_item_set_value(widget_t* widget, int32_t value) {
  combo_box_item_t* item = item_of(widget);
  return_value_if_fail(item != NULL, RET_BAD_PARAMS);
  item->value = value;
  return RET_OK;
}

// Makes the check exclusive: checking an item unchecks every sibling with the same vtable, each
// with its own value events. Unchecking affects only this item, and an item with no parent has no
// siblings to clear.
ret_t combo_box_item_set_checked(widget_t* widget, bool checked) {
  return_value_if_fail(item_of(widget) != NULL, RET_BAD_PARAMS);
  set_checked_only(widget, checked);
  if (!checked || widget->parent == NULL) return RET_OK;
  for (int32_t i = 0; i < widget_count_children(widget->parent); i++) {
    widget_t* sibling = widget_get_child(widget->parent, i);
    if (sibling != widget && sibling->vt == widget->vt) set_checked_only(sibling, false);
  }
  return RET_OK;
}
