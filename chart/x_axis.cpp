// The x axis kind: its class record and its orientation-bound slots.
#include "chart/x_axis.h"

#include "chart/axis_xy.h"

namespace {

const bool HORIZONTAL = true;

float get_step(widget_t* w) { return axis_xy_get_step(w, HORIZONTAL); }
ret_t on_layout(widget_t* w, const rect_t* r) { return axis_xy_on_layout(w, r, HORIZONTAL); }
ret_t measure_series(widget_t* w, axis_measure_params_t* p, series_fifo_t* src,
                     series_fifo_t* dst) {
  return axis_xy_measure_series(w, p, src, dst, HORIZONTAL);
}
ret_t on_paint_before_series(widget_t* w, canvas_t* c) {
  return axis_xy_on_paint_before_series(w, c, HORIZONTAL);
}
ret_t on_paint_begin(widget_t* w, canvas_t*) { return axis_xy_on_paint_begin(w, HORIZONTAL); }
ret_t on_paint_self(widget_t* w, canvas_t* c) { return axis_xy_on_paint_self(w, c, HORIZONTAL); }

const axis_class_t s_x_axis_class = {
    .widget =
        {
            .size = sizeof(axis_t),
            .type = "x_axis",
            .clone_props = axis_properties,
            .persistent_props = axis_properties,
            .get_parent_vt = axis_base_vt,
            .create = x_axis_create,
            .get_prop = axis_get_prop,
            .set_prop = axis_set_prop,
            .on_paint_self = on_paint_self,
            .on_paint_begin = on_paint_begin,
            .on_destroy = axis_on_destroy,
        },
    .axis =
        {
            .get_step = get_step,
            .measure_series = measure_series,
            .on_layout = on_layout,
            .on_paint_before_series = on_paint_before_series,
        },
};

}  // namespace

widget_t* x_axis_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return axis_create(parent, &s_x_axis_class, x, y, w, h);
}

widget_t* x_axis_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_x_axis_class.widget) ? widget : NULL;
}
