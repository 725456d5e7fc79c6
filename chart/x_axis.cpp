// The x axis kind: horizontal; its slots are the shared ones of that orientation.
#include "chart/x_axis.h"

#include "chart/axis_xy.h"

namespace {

const axis_class_t s_x_axis_class = axis_xy_kind<true>::make_class("x_axis", x_axis_create);

}  // namespace

widget_t* x_axis_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return axis_create(parent, &s_x_axis_class, x, y, w, h);
}

widget_t* x_axis_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_x_axis_class.widget) ? widget : NULL;
}
