// The y axis kind: vertical; its slots are the shared ones of that orientation.
#include "chart/y_axis.h"

#include "chart/axis_xy.h"

namespace {

const axis_class_t s_y_axis_class = axis_xy_kind<false>::make_class("y_axis", y_axis_create);

}  // namespace

widget_t* y_axis_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return axis_create(parent, &s_y_axis_class, x, y, w, h);
}

widget_t* y_axis_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_y_axis_class.widget) ? widget : NULL;
}
