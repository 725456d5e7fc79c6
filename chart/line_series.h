#pragma once
// Line series: the samples of a FIFO drawn as a polyline, optionally smoothed, with the area
// down to the baseline and a symbol at every point. The colourful kind carries a colour per
// sample, so the line, the area and the symbols change colour from point to point.
#include "chart/series.h"

// Bits of the line, area and symbol flags.
#define LINE_SERIES_SHOW 1u
#define LINE_SERIES_SMOOTH 2u

typedef struct _line_series_t {
  series_t base;
  char* series_axis;  // owned; NULL or empty: the first "x_axis" beside the series
  char* value_axis;   // owned; NULL or empty: the first "y_axis"
  uint8_t line;
  uint8_t area;
  float symbol_size;  // half-size in pixels
  uint8_t symbol;
} line_series_t;

widget_t* line_series_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* line_series_colorful_create(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                      int32_t h);
widget_t* line_series_cast(widget_t* widget);
widget_t* line_series_colorful_cast(widget_t* widget);
const widget_vtable_t* line_series_get_vtable(void);
const widget_vtable_t* line_series_colorful_get_vtable(void);

ret_t line_series_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t line_series_set_prop_with_value(widget_t* widget, const char* name, const value_t* v);
ret_t line_series_colorful_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t line_series_on_paint_self(widget_t* widget, canvas_t* c);
ret_t line_series_on_destroy(widget_t* widget);
ret_t line_series_draw(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                       uint32_t first, uint32_t count, const rect_t* clip);
ret_t line_series_colorful_draw(widget_t* widget, canvas_t* c, float ox, float oy,
                                series_fifo_t* points, uint32_t first, uint32_t count,
                                const rect_t* clip);
