// "grab_keys": a widget that takes all key input in place of its window manager, handed to the
// next such widget when it is destroyed.
#include "core/object_default.h"
#include "framework/input/widget_input.h"

namespace {

// The window manager keeps the grabbing widget among its custom properties, read without
// announcing a property change.
const char* const KEY_GRAB_WIDGET = "key_grab_widget";

ret_t widget_on_grab_keys_widget_destroy(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  widget_t* wm = widget_get_window_manager(widget);
  if (wm != NULL) widget_set_key_grab_widget(wm, widget_find_grab_keys_widget(wm));
  return RET_REMOVE;
}

bool grabs_keys(widget_t* widget) {
  value_t v;
  return widget->visible && widget->custom_props != NULL &&
         ve_object_get_prop(widget->custom_props, "grab_keys", &v) == RET_OK && value_bool(&v);
}

}  // namespace

widget_t* widget_get_key_grab_widget(widget_t* wm) {
  value_t v;
  if (wm == NULL || wm->custom_props == NULL) return NULL;
  if (ve_object_get_prop(wm->custom_props, KEY_GRAB_WIDGET, &v) != RET_OK) return NULL;
  return WIDGET(value_pointer(&v));
}

ret_t widget_set_key_grab_widget(widget_t* wm, widget_t* widget) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  if (wm->custom_props == NULL) {
    wm->custom_props = object_default_create();
    return_value_if_fail(wm->custom_props != NULL, RET_OOM);
  }
  value_t v;
  return ve_object_set_prop(wm->custom_props, KEY_GRAB_WIDGET, value_set_pointer(&v, widget));
}

ret_t widget_on_grab_keys_changed(widget_t* widget, const value_t* v) {
  return_value_if_fail(widget != NULL && v != NULL, RET_BAD_PARAMS);
  if (!value_bool(v)) return RET_OK;
  widget_t* wm = widget_get_window_manager(widget);
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  widget_set_key_grab_widget(wm, widget);
  widget_on(widget, EVT_DESTROY, widget_on_grab_keys_widget_destroy, widget);
  return RET_OK;
}

widget_t* widget_find_grab_keys_widget(widget_t* widget) {
  if (widget == NULL || widget->children == NULL) return NULL;
  for (int32_t i = (int32_t)widget->children->size - 1; i >= 0; i--) {
    widget_t* child = WIDGET(widget->children->elms[i]);
    widget_t* found = widget_find_grab_keys_widget(child);
    if (found != NULL) return found;
    if (grabs_keys(child)) return child;
  }
  return NULL;
}
