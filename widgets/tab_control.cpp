// The tab control paints its style's icon and text; its children do the rest.
#include "widgets/tab_control.h"

#include "framework/widget/widget_paint.h"

namespace {

ret_t tab_control_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

const widget_vtable_t s_tab_control_vtable = [] {
  widget_vtable_t vt;
  // The size is that of a bare widget_t because the control keeps no state of its own. Casting
  // therefore only tests the vtable.
  vt.size = sizeof(widget_t);
  vt.type = "tab_control";
  vt.get_parent_vt = widget_base_vt;
  vt.create = tab_control_create;
  vt.on_paint_self = tab_control_on_paint_self;
  return vt;
}();

}  // namespace

widget_t* tab_control_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_tab_control_vtable, x, y, w, h);
}

// Returns the same widget when its vtable is the tab control's, and NULL for any other widget,
// including other containers.
widget_t* tab_control_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_tab_control_vtable) ? widget : NULL;
}

const widget_vtable_t* tab_control_get_widget_vtable(void) { return &s_tab_control_vtable; }
