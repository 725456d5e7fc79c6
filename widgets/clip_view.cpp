// The "clip_view" kind.
#include "widgets/clip_view.h"

#include "framework/widget/widget_paint.h"

namespace {

// Only the children-painting hook is set beyond size, type, parent and create:
// widget_on_paint_children_clip draws the children clipped to the view's rectangle.
const widget_vtable_t s_clip_view_vtable = {
    .size = sizeof(widget_t),
    .type = "clip_view",
    .parent = widget_base_vt(),
    .create = clip_view_create,
    .on_paint_children = widget_on_paint_children_clip,
};

}  // namespace

widget_t* clip_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_clip_view_vtable, x, y, w, h);
}

// Returns the widget itself for a clip view, otherwise nullptr.
widget_t* clip_view_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_clip_view_vtable) ? widget : nullptr;
}

const widget_vtable_t* clip_view_get_widget_vtable(void) { return &s_clip_view_vtable; }
