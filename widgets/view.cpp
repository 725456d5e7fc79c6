// The plain view and the name of its default focused descendant.
#include "widgets/view.h"

#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"

namespace {

view_t* view_of(widget_t* widget) { return (view_t*)view_cast(widget); }

// Only "default_focused_child" is known here, and any other name gives RET_NOT_FOUND. The string
// handed out is the view's own copy, or NULL when no name was ever set.
ret_t view_get_prop(widget_t* widget, const char* name, value_t* v) {
  view_t* view = view_of(widget);
  return_value_if_fail(view != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "default_focused_child") != 0) return RET_NOT_FOUND;
  value_set_str(v, view->default_focused_child);
  return RET_OK;
}

ret_t view_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(view_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  // A value whose string is NULL is refused by the setter with RET_BAD_PARAMS, so a name that has
  // been set cannot be cleared through this property.
  if (strcmp(name, "default_focused_child") != 0) return RET_NOT_FOUND;
  return view_set_default_focused_child(widget, value_str(v));
}

ret_t view_on_destroy(widget_t* widget) {
  view_t* view = view_of(widget);
  return_value_if_fail(view != nullptr, RET_BAD_PARAMS);
  // Releases the name copy owned by the view, the one stored by view_set_default_focused_child.
  VE_FREE(view->default_focused_child);
  return RET_OK;
}

const widget_vtable_t s_view_vtable = {
    .size = sizeof(view_t),
    .type = "view",
    .parent = widget_base_vt(),
    .create = view_create,
    .get_prop = view_get_prop,
    .set_prop = view_set_prop,
    .on_destroy = view_on_destroy,
};

}  // namespace

widget_t* view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_view_vtable, x, y, w, h);
}

widget_t* view_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_view_vtable) ? widget : nullptr;
}

const widget_vtable_t* view_get_widget_vtable(void) { return &s_view_vtable; }

ret_t view_set_default_focused_child(widget_t* widget, const char* name) {
  view_t* view = view_of(widget);
  return_value_if_fail(view != nullptr && name != nullptr, RET_BAD_PARAMS);
  // The name is copied, not kept, so the caller's string may change or be freed afterwards. The
  // pointer returned by ve_str_copy becomes the view's owned copy, which view_on_destroy frees.
  view->default_focused_child = ve_str_copy(view->default_focused_child, name);
  return RET_OK;
}
