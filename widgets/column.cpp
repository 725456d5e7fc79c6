// The "column" kind.
#include "widgets/column.h"


namespace {

// Sets only size, type, parent and create; every hook is left zero-initialized, and .size is a
// bare widget_t, so a column holds no state of its own.
const widget_vtable_t s_column_vtable = {
    .size = sizeof(widget_t),
    .type = "column",
    .parent = widget_base_vt(),
    .create = column_create,
};

}  // namespace

widget_t* column_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_column_vtable, x, y, w, h);
}

// Returns the widget itself when it was built as a column, otherwise nullptr.
widget_t* column_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_column_vtable) ? widget : nullptr;
}

const widget_vtable_t* column_get_widget_vtable(void) { return &s_column_vtable; }
