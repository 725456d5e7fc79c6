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
