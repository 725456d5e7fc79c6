/*
 * Declares the axis operations that take an orientation flag, and a template that binds that flag
 * at compile time so each operation fits the flag-free slot signature an axis class record
 * expects. make_class then builds the record. Its widget part takes properties, destruction and
 * the parent vtable from the shared axis code, and its paint slots from this template. Its axis
 * part points at the template's step, measure, layout and before-series paint slots, so one
 * instantiation per orientation yields a complete axis kind.
 */
#pragma once
// The x and y axes differ only in orientation: their slots and paint operations are written
// once here over a flag that says whether the axis runs horizontally.
#include "chart/axis.h"

float axis_xy_get_step(widget_t* axis, bool horizontal);
ret_t axis_xy_on_layout(widget_t* axis, const rect_t* content, bool horizontal);
ret_t axis_xy_measure_series(widget_t* value_axis, axis_measure_params_t* params,
                             series_fifo_t* src, series_fifo_t* dst, bool horizontal);
ret_t axis_xy_on_paint_begin(widget_t* axis, bool horizontal);
ret_t axis_xy_on_paint_before_series(widget_t* axis, canvas_t* canvas, bool horizontal);
ret_t axis_xy_on_paint_self(widget_t* axis, canvas_t* canvas, bool horizontal);

// The slots and the class record of an axis kind of one orientation.
template <bool HORIZONTAL>
struct axis_xy_kind {
  static float get_step(widget_t* w) { return axis_xy_get_step(w, HORIZONTAL); }
  static ret_t on_layout(widget_t* w, const rect_t* r) {
    return axis_xy_on_layout(w, r, HORIZONTAL);
  }
  static ret_t measure_series(widget_t* w, axis_measure_params_t* p, series_fifo_t* src,
                              series_fifo_t* dst) {
    return axis_xy_measure_series(w, p, src, dst, HORIZONTAL);
  }
  static ret_t on_paint_before_series(widget_t* w, canvas_t* c) {
    return axis_xy_on_paint_before_series(w, c, HORIZONTAL);
  }
  // The canvas argument is dropped because the shared begin operation needs only the axis and its
  // orientation.
  static ret_t on_paint_begin(widget_t* w, canvas_t*) {
    return axis_xy_on_paint_begin(w, HORIZONTAL);
  }
  static ret_t on_paint_self(widget_t* w, canvas_t* c) {
    return axis_xy_on_paint_self(w, c, HORIZONTAL);
  }

  // Returns the record by value, so each caller keeps its own copy with its own type name and
  // create function. Both orientations size the widget as axis_t, and the same axis_properties
  // list serves as both the clone and the persistent property list.
  static axis_class_t make_class(const char* type, widget_create_t create) {
    return {
        .widget =
            {
                .size = sizeof(axis_t),
                .type = type,
                .clone_props = axis_properties,
                .persistent_props = axis_properties,
                .get_parent_vt = axis_base_vt,
                .create = create,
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
  }
};
