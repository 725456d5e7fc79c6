#pragma once
// Where a series' samples land: the visible window, the scroll offset, the push and cover
// (sweep) layouts, the pixel position of a unit and the unit under a point, and the two paint
// forms that feed a kind's draw slot with draw points measured against the value axis.
#include "chart/series.h"

ret_t series_op_get_visible_range(widget_t* widget, uint32_t* first, uint32_t* last,
                                  uint32_t* period_start);
bool series_op_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local);
int32_t series_op_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local);
ret_t series_p_to_local(widget_t* widget, uint32_t index, point_t* p);

uint32_t series_get_offset_max(widget_t* widget);
ret_t series_set_offset(widget_t* widget, uint32_t offset);
ret_t series_get_origin(widget_t* widget, widget_t* series_axis, widget_t* value_axis, bool far,
                        point_t* origin);
int32_t series_index_at(widget_t* widget, int32_t x, int32_t y, bool is_local);

ret_t series_measure(widget_t* widget, widget_t* series_axis, widget_t* value_axis,
                     series_fifo_t* points, uint32_t fold, bool vertical, uint32_t* fold_out);
ret_t series_clip_new_part(widget_t* widget, widget_t* series_axis, canvas_t* c,
                           const point_t* origin, float signed_step, bool vertical,
                           series_fifo_t* points, rect_t* clip);
ret_t series_clip_old_part(widget_t* widget, canvas_t* c, const point_t* far_origin,
                           float signed_step, bool vertical, rect_t* clip);

ret_t series_paint(widget_t* widget, canvas_t* c);
ret_t series_paint_drag(widget_t* widget, canvas_t* c);
