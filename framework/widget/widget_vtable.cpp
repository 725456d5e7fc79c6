// The base class record "widget" and the tests on class records.
#include "core/utils.h"
#include "framework/widget/widget.h"
#include "framework/widget/widget_paint.h"

namespace {

// Window stage values read by the dialog and popup tests.
const int32_t WINDOW_STAGE_OPENED = 3;

// Base property lookup: after checking its arguments it answers RET_NOT_FOUND for every name, so
// any name that reaches the base record is reported as unknown.
ret_t widget_base_get_prop(widget_t* widget, const char* name, value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

// Like the getter, it accepts no name; only NULL arguments produce RET_BAD_PARAMS instead.
ret_t widget_base_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

// Copies from other the names listed in clone_props of the widget's own record, so a record that
// reuses this handler copies its own list.
ret_t widget_base_on_copy(widget_t* widget, widget_t* other) {
  return_value_if_fail(widget != NULL && other != NULL, RET_BAD_PARAMS);
  return widget_copy_props(widget, other, widget->vt->clone_props);
}

// A single template fills the key, pointer and generic event slots: it only checks its arguments
// and answers RET_OK, doing nothing with the event.
template <typename E>
ret_t widget_base_accept(widget_t* widget, E* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t widget_base_on_destroy(widget_t*) {
  return RET_OK;
}

// Base painting hands over to the shared icon-and-text painter, passing NULL for its last two
// arguments.
ret_t widget_base_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

// The root record. It sets no parent, no get_parent_vt, no flags and no clone_props, so
// widget_vtable_get_parent yields NULL for it and any chain walk ends here. Each slot holds either
// a base function from above or a shared default.
const widget_vtable_t s_widget_vtable = {
    .size = sizeof(widget_t),
    .type = "widget",
    .get_prop = widget_base_get_prop,
    .set_prop = widget_base_set_prop,
    .invalidate = widget_invalidate_default,
    .find_target = widget_find_target_default,
    .on_copy = widget_base_on_copy,
    .on_keyup = widget_base_accept<key_event_t>,
    .on_keydown = widget_base_accept<key_event_t>,
    .on_paint_self = widget_base_on_paint_self,
    .on_paint_children = widget_on_paint_children_default,
    .on_pointer_down = widget_base_accept<pointer_event_t>,
    .on_pointer_move = widget_base_accept<pointer_event_t>,
    .on_pointer_up = widget_base_accept<pointer_event_t>,
    .on_event = widget_base_accept<event_t>,
    .on_destroy = widget_base_on_destroy,
};

// A NULL-terminated list returned by widget_get_persistent_props; callers read it up to the NULL.
const char* const s_persistent_props[] = {
    "name",    "style",   "tr_text",          "text",     "animation",
    "enable",  "visible", "floating",         "children_layout",
    "self_layout",        "opacity",          "focused",  "feedback",
    "auto_adjust_size",   "focusable",        "sensitive", "with_focus_state",
    NULL};

// A NULL widget or record counts as having no flags, so every flag test below answers false for it
// instead of failing.
bool has_flag(widget_t* widget, uint32_t flag) {
  return widget != NULL && widget->vt != NULL && (widget->vt->flags & flag) != 0;
}

// A first-character test before the full comparison: most names differ at once.
bool type_is(widget_t* widget, const char* type) {
  // type is dereferenced without a check, so callers must pass a non-NULL name; every caller here
  // passes a string literal.
  if (widget == NULL || widget->vt == NULL || widget->vt->type == NULL) return false;
  const char* t = widget->vt->type;
  return t[0] == type[0] && strcmp(t, type) == 0;
}

bool is_window_of_type(widget_t* widget, const char* type) {
  return has_flag(widget, WIDGET_FLAG_WINDOW) && type_is(widget, type);
}

// Unlike is_window_of_type, this does not test the window flag. A widget of the given type counts
// once its "stage" property reads as opened; a widget without that property gets the default 0 and
// does not count.
bool is_opened_of_type(widget_t* widget, const char* type) {
  return type_is(widget, type) &&
         widget_get_prop_int(widget, "stage", 0) == WINDOW_STAGE_OPENED;
}

}  // namespace

const widget_vtable_t* widget_base_vt(void) {
  return &s_widget_vtable;
}

// vt becomes a full copy of parent, so every slot the caller does not overwrite afterwards
// inherits parent's handler. get_parent_vt is cleared because a parent that sets it would
// otherwise leave both links set, and widget_vtable_get_parent would end the chain at vt.
widget_vtable_t* widget_vtable_init(widget_vtable_t* vt, const widget_vtable_t* parent) {
  return_value_if_fail(vt != NULL && parent != NULL, NULL);
  *vt = *parent;
  vt->parent = parent;
  vt->get_parent_vt = NULL;
  return vt;
}

const widget_vtable_t* widget_vtable_get_parent(const widget_vtable_t* vt) {
  if (vt == NULL) return NULL;
  // A record that names its parent both ways is taken to have none: the chain stops there.
  if (vt->parent != NULL && vt->get_parent_vt != NULL) return NULL;
  if (vt->parent != NULL) return vt->parent;
  // Static records such as the dialog and window ones name their parent through this function,
  // which is called at each lookup.
  if (vt->get_parent_vt != NULL) return vt->get_parent_vt();
  return NULL;
}

ret_t widget_set_vtable(widget_t* widget, const widget_vtable_t* vt) {
  return_value_if_fail(widget != NULL && vt != NULL, RET_BAD_PARAMS);
  // Only the record pointer is swapped: nothing is created again, so the widget keeps the state
  // its old record set up.
  widget->vt = vt;
  return RET_OK;
}

const widget_vtable_t* widget_get_vtable(widget_t* widget) {
  return widget != NULL ? widget->vt : NULL;
}

// Walks from the widget's own record up through widget_vtable_get_parent, comparing pointers.
// Example: a dialog's chain goes from the dialog record to the window base record (via
// get_parent_vt), then to the widget base record, which has no parent, and the loop ends there.
bool widget_is_instance_of(widget_t* widget, const widget_vtable_t* vt) {
  return_value_if_fail(widget != NULL && vt != NULL, false);
  for (const widget_vtable_t* iter = widget->vt; iter != NULL;
       iter = widget_vtable_get_parent(iter)) {
    if (iter == vt) return true;
  }
  // The base record matches any non-NULL widget, even one whose chain never reaches it.
  return vt == &s_widget_vtable;
}

widget_t* widget_cast(widget_t* widget) {
  return widget;
}

bool widget_is_window(widget_t* widget) {
  return has_flag(widget, WIDGET_FLAG_WINDOW);
}

bool widget_is_window_manager(widget_t* widget) {
  return has_flag(widget, WIDGET_FLAG_WINDOW_MANAGER);
}

bool widget_is_static_window(widget_t* widget) {
  return has_flag(widget, WIDGET_FLAG_STATIC_WINDOW);
}

bool widget_is_scrollable(widget_t* widget) {
  return has_flag(widget, WIDGET_FLAG_SCROLLABLE);
}

bool widget_is_keyboard(widget_t* widget) {
  if (widget == NULL || widget->vt == NULL) return false;
  if (has_flag(widget, WIDGET_FLAG_KEYBOARD)) return true;
  // The record's flag is checked first; otherwise an "is_keyboard" property can mark a single
  // instance as a keyboard.
  return widget_get_prop_bool(widget, "is_keyboard", false);
}

bool widget_is_normal_window(widget_t* widget) {
  return is_window_of_type(widget, "window");
}

bool widget_is_dialog(widget_t* widget) {
  return is_window_of_type(widget, "dialog");
}

bool widget_is_popup(widget_t* widget) {
  return is_window_of_type(widget, "popup");
}

bool widget_is_overlay(widget_t* widget) {
  return is_window_of_type(widget, "overlay");
}

bool widget_is_system_bar(widget_t* widget) {
  // Either of the two type names counts as a system bar window.
  return is_window_of_type(widget, "system_bar") || is_window_of_type(widget, "system_bar_bottom");
}

bool widget_is_opened_dialog(widget_t* widget) {
  return is_opened_of_type(widget, "dialog");
}

bool widget_is_opened_popup(widget_t* widget) {
  return is_opened_of_type(widget, "popup");
}

const char* const* widget_get_persistent_props(void) {
  return s_persistent_props;
}

// A painter that draws nothing and always succeeds; both arguments are unused.
ret_t widget_paint_null(widget_t*, canvas_t*) {
  return RET_OK;
}
