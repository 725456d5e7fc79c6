#pragma once
// Painting of chart series from draw points: straight and smoothed polylines, areas down to the
// baseline, symbols and bars, for plain points and for points that carry their own colour.
// Every polyline starts at the newest point and walks down to the oldest. Thin plain lines on
// a memory display skip the vector canvas and its rasteriser: they are drawn pixel by pixel
// with coverage-weighted alpha.
#include "chart/series_fifo.h"
#include "framework/style/style.h"
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"

// Integer display coordinates (the canvas origin already added). The display's stroke colour is
// the same after the line as before it.
ret_t canvas_draw_aa_line(canvas_t* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// (x, y) is the series origin, added to every point; points first .. first + count - 1 are
// painted. vertical: the value axis is vertical, so the series runs along x.
ret_t series_draw_lines(widget_t* series, canvas_t* c, vgcanvas_t* vg, style_t* style, float x,
                        float y, series_fifo_t* points, uint32_t first, uint32_t count);
ret_t series_draw_colorful_lines(widget_t* series, canvas_t* c, vgcanvas_t* vg, style_t* style,
                                 float x, float y, series_fifo_t* points, uint32_t first,
                                 uint32_t count);
ret_t series_draw_area(widget_t* series, vgcanvas_t* vg, style_t* style, float x, float y,
                       series_fifo_t* points, uint32_t first, uint32_t count, bool vertical);
ret_t series_draw_colorful_area(widget_t* series, vgcanvas_t* vg, style_t* style, float x,
                                float y, series_fifo_t* points, uint32_t first, uint32_t count,
                                bool vertical);
ret_t series_draw_smooth_lines(widget_t* series, vgcanvas_t* vg, style_t* style, float x, float y,
                               series_fifo_t* points, uint32_t first, uint32_t count,
                               bool vertical);
ret_t series_draw_colorful_smooth_lines(widget_t* series, vgcanvas_t* vg, style_t* style,
                                        float x, float y, series_fifo_t* points, uint32_t first,
                                        uint32_t count, bool vertical);
ret_t series_draw_smooth_area(widget_t* series, vgcanvas_t* vg, style_t* style, float x, float y,
                              series_fifo_t* points, uint32_t first, uint32_t count,
                              bool vertical);
ret_t series_draw_colorful_smooth_area(widget_t* series, vgcanvas_t* vg, style_t* style, float x,
                                       float y, series_fifo_t* points, uint32_t first,
                                       uint32_t count, bool vertical);
ret_t series_draw_symbols(widget_t* series, canvas_t* c, style_t* style, float x, float y,
                          series_fifo_t* points, uint32_t first, uint32_t count,
                          float symbol_size);
ret_t series_draw_colorful_symbols(widget_t* series, canvas_t* c, style_t* style, float x,
                                   float y, series_fifo_t* points, uint32_t first, uint32_t count,
                                   float symbol_size);
ret_t series_draw_bars(widget_t* series, canvas_t* c, vgcanvas_t* vg, style_t* style, float x,
                       float y, series_fifo_t* points, uint32_t first, uint32_t count,
                       float bar_width, bool vertical, bool is_minmax);
