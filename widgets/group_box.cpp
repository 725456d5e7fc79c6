// The "group_box" kind: the base widget with its icon and text painted.
#include "widgets/group_box.h"

#include "framework/widget/widget_paint.h"

namespace {

// Paints the widget's icon and text through widget_paint_icon_text.
ret_t group_box_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// Members not named here are zero-initialized, so only creation and self painting are set; size
// sizeof(widget_t) means the kind keeps no state of its own.
const widget_vtable_t s_group_box_vtable = {
    .size = sizeof(widget_t),
    .type = "group_box",
    .parent = widget_base_vt(),
    .create = group_box_create,
    .on_paint_self = group_box_on_paint_self,
};

}  // namespace

widget_t* group_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_group_box_vtable, x, y, w, h);
}

widget_t* group_box_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_group_box_vtable) ? widget : nullptr;
}

const widget_vtable_t* group_box_get_widget_vtable(void) { return &s_group_box_vtable; }
