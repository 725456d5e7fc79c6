// The "dialog_title" kind.
#include "widgets/dialog_title.h"

#include "framework/widget/widget_paint.h"

namespace {

// Both nullptr arguments leave widget_paint_icon_text to take the icon and text from the widget
// and its style.
ret_t dialog_title_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, nullptr, nullptr);
}

// The size is that of a bare widget_t, since the title keeps no state of its own.
const widget_vtable_t s_dialog_title_vtable = {
    .size = sizeof(widget_t),
    .type = "dialog_title",
    .parent = widget_base_vt(),
    .create = dialog_title_create,
    .on_paint_self = dialog_title_on_paint_self,
};

}  // namespace

// The "title" name lets the title be found by name inside its dialog.
widget_t* dialog_title_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_dialog_title_vtable, x, y, w, h);
  return_value_if_fail(widget != nullptr, nullptr);
  widget_set_name(widget, "title");
  return widget;
}

// Returns nullptr for any widget that is not of the "dialog_title" kind.
widget_t* dialog_title_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_dialog_title_vtable) ? widget : nullptr;
}

const widget_vtable_t* dialog_title_get_widget_vtable(void) { return &s_dialog_title_vtable; }
