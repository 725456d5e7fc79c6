// The "row" kind.
#include "widgets/row.h"


namespace {

// A row adds no fields or behaviour: the vtable has only the base widget size and the base as
// parent, so everything else comes from the base widget.
const widget_vtable_t s_row_vtable = {
    .size = sizeof(widget_t),
    .type = "row",
    .parent = widget_base_vt(),
    .create = row_create,
};

}  // namespace

widget_t* row_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_row_vtable, x, y, w, h);
}

widget_t* row_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_row_vtable) ? widget : nullptr;
}

const widget_vtable_t* row_get_widget_vtable(void) { return &s_row_vtable; }
