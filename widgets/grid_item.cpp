// The grid item adds nothing to the plain widget but its type name.
#include "widgets/grid_item.h"

namespace {

const widget_vtable_t s_grid_item_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(widget_t);
  vt.type = "row";
  vt.get_parent_vt = widget_base_vt;
  vt.create = grid_item_create;
  return vt;
}();

}  // namespace

widget_t* grid_item_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_grid_item_vtable, x, y, w, h);
}

widget_t* grid_item_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_grid_item_vtable) ? widget : NULL;
}

const widget_vtable_t* grid_item_get_widget_vtable(void) { return &s_grid_item_vtable; }
