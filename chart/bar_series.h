#pragma once
// Bar series: each sample is a bar in a band of its slot on the series axis. Bar series of one
// kind in a chart share the slot side by side unless they overlap. A "bar_series" bar runs from
// the value axis origin to the value, a "bar_series_minmax" bar from min to max.
#include "chart/series.h"

typedef struct _bar_series_t {
  series_t base;
  char* series_axis;  // owned; NULL or empty: the first "x_axis" beside the series
  char* value_axis;   // owned; NULL or empty: the first "y_axis"
  struct {
    uint8_t overlap : 1;  // take the whole slot instead of sharing it
  } bar;
} bar_series_t;

widget_t* bar_series_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* bar_series_minmax_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* bar_series_cast(widget_t* widget);
const widget_vtable_t* bar_series_get_vtable(void);
const widget_vtable_t* bar_series_minmax_get_vtable(void);

ret_t bar_series_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t bar_series_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t bar_series_minmax_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t bar_series_on_destroy(widget_t* widget);
ret_t bar_series_on_paint_self(widget_t* widget, canvas_t* c);

// Offset of the bar from its sample position along the series axis (dx when vertical, else dy;
// the other is left alone) and its signed width.
ret_t bar_series_get_bar_geometry(widget_t* widget, bool vertical, float* dx, float* dy,
                                  float* width);
bool bar_series_is_point_in_bar(widget_t* widget, uint32_t index, int32_t x, int32_t y);
int32_t bar_series_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local);
ret_t bar_series_to_local(widget_t* widget, uint32_t index, point_t* p);
ret_t bar_series_draw(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                      uint32_t first, uint32_t count, const rect_t* clip);
ret_t bar_series_minmax_draw(widget_t* widget, canvas_t* c, float ox, float oy,
                             series_fifo_t* points, uint32_t first, uint32_t count,
                             const rect_t* clip);
ret_t bar_series_draw_ex(widget_t* widget, canvas_t* c, float ox, float oy,
                         series_fifo_t* points, uint32_t first, uint32_t count,
                         const rect_t* clip, bool minmax);
// Tooltip formatter of min/max units; ctx is the series widget.
ret_t bar_series_minmax_tooltip_text(void* ctx, const void* unit, wstr_t* out);
