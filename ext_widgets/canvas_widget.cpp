// The canvas widget has no paint of its own: the widget base then dispatches the paint event
// with the canvas, and the handlers draw.
#include "ext_widgets/canvas_widget.h"

namespace {

const widget_vtable_t s_canvas_widget_vtable = {
    .size = sizeof(widget_t),
    .type = "canvas",
    .parent = widget_base_vt(),
    .create = canvas_widget_create,
};

}  // namespace

widget_t* canvas_widget_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_canvas_widget_vtable, x, y, w, h);
}

widget_t* canvas_widget_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_canvas_widget_vtable) ? widget : NULL;
}
