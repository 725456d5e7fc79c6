// The "button_group" kind: the base widget with its icon and text painted.
#include "widgets/button_group.h"

#include "framework/widget/widget_paint.h"

namespace {

// Draws the icon and text through widget_paint_icon_text and returns its result.
ret_t button_group_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// Sets only size, type, parent, create and the self-paint hook; every other slot stays
// zero-initialized, and .size is a bare widget_t, so the kind has no fields of its own.
const widget_vtable_t s_button_group_vtable = {
    .size = sizeof(widget_t),
    .type = "button_group",
    .parent = widget_base_vt(),
    .create = button_group_create,
    .on_paint_self = button_group_on_paint_self,
};

}  // namespace

widget_t* button_group_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_button_group_vtable, x, y, w, h);
}

// Returns the widget itself when it was built from this class record, otherwise nullptr, so
// callers test the result and not a flag.
widget_t* button_group_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_button_group_vtable) ? widget : nullptr;
}

const widget_vtable_t* button_group_get_widget_vtable(void) { return &s_button_group_vtable; }
