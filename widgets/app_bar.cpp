// The "app_bar" kind.
#include "widgets/app_bar.h"


namespace {

// Only size, type, parent and create are set, so every handler and property falls back to the base
// widget.
const widget_vtable_t s_app_bar_vtable = {
    .size = sizeof(widget_t),
    .type = "app_bar",
    .parent = widget_base_vt(),
    .create = app_bar_create,
};

}  // namespace

widget_t* app_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_app_bar_vtable, x, y, w, h);
}

// Returns the widget only when it is an app bar instance, and nullptr otherwise.
widget_t* app_bar_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_app_bar_vtable) ? widget : nullptr;
}

const widget_vtable_t* app_bar_get_widget_vtable(void) { return &s_app_bar_vtable; }
