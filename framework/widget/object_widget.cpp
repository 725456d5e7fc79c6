/*
 * Puts a widget behind the object interface: reads and writes of properties go to the widget,
 * except "$widget", which reads the pointer itself. Each access first checks with widget_is_live
 * that the widget still exists, so an object that outlives its widget answers BAD_PARAMS instead
 * of touching freed memory. The cast accepts only objects made with this file's vtable.
 */
#include "framework/widget/object_widget.h"

namespace {

// The object does not hold its widget: once the widget is gone it wraps none.
widget_t* widget_of(ve_object_t* obj) {
  object_widget_t* o = object_widget_cast(obj);
  return o != NULL && widget_is_live(o->widget) ? o->widget : NULL;
}

bool is_widget_prop(const char* name) {
  return strcmp(name, OBJECT_WIDGET_PROP_WIDGET) == 0;
}

ret_t object_widget_get_prop(ve_object_t* obj, const char* name, value_t* v) {
  widget_t* widget = widget_of(obj);
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (is_widget_prop(name)) {
    // The pointer is handed out without taking a reference on the widget.
    value_set_pointer(v, widget);
    return RET_OK;
  }
  // Every other name is passed on to the widget's own properties.
  return widget_get_prop(widget, name, v);
}

// "$widget" is read-only: a script could otherwise make the object wrap any pointer it has.
ret_t object_widget_set_prop(ve_object_t* obj, const char* name, const value_t* v) {
  widget_t* widget = widget_of(obj);
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Writing "$widget" answers NOT_IMPL, before the widget is touched.
  return_value_if_fail(!is_widget_prop(name), RET_NOT_IMPL);
  return widget_set_prop(widget, name, v);
}

int object_widget_compare(ve_object_t* obj, ve_object_t* other) {
  object_widget_t* a = object_widget_cast(obj);
  object_widget_t* b = object_widget_cast(other);
  // Objects that are not widget objects order first, and equal pointers give 0. Otherwise the sign
  // follows the addresses (for example 2 when a's widget lies higher), so the order holds only
  // within one run.
  if (a == NULL) return -1;
  if (b == NULL) return 1;
  if (a->widget == b->widget) return 0;
  return (uintptr_t)a->widget > (uintptr_t)b->widget ? 2 : -2;
}

// The widget belongs to its parent: it is only forgotten here.
ret_t object_widget_on_destroy(ve_object_t* obj) {
  object_widget_t* o = object_widget_cast(obj);
  return_value_if_fail(o != NULL && o->widget != NULL, RET_BAD_PARAMS);
  o->widget = NULL;
  return RET_OK;
}

// Only destroy, compare, get_prop and set_prop are filled; every other object operation is left
// NULL.
const object_vtable_t s_object_widget_vtable = {
    .type = "object_widget",
    .desc = "object_widget",
    .size = sizeof(object_widget_t),
    .on_destroy = object_widget_on_destroy,
    .compare = object_widget_compare,
    .get_prop = object_widget_get_prop,
    .set_prop = object_widget_set_prop,
    .remove_prop = NULL,
    .foreach_prop = NULL,
    .can_exec = NULL,
    .exec = NULL,
    .clone = NULL,
};

}  // namespace

ve_object_t* object_widget_create(widget_t* widget) {
  return_value_if_fail(widget != NULL, NULL);
  ve_object_t* obj = ve_object_create(&s_object_widget_vtable);
  return_value_if_fail(obj != NULL, NULL);
  ((object_widget_t*)obj)->widget = widget;
  return obj;
}

object_widget_t* object_widget_cast(ve_object_t* obj) {
  // Only objects whose vtable is this file's record pass; any other object gives NULL.
  return_value_if_fail(obj != NULL && obj->vt == &s_object_widget_vtable, NULL);
  return (object_widget_t*)obj;
}
