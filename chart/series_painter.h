#pragma once
// Painting of chart series. Thin plain lines on a memory display skip the vector canvas and
// its rasteriser: they are drawn pixel by pixel with coverage-weighted alpha.
#include "graphics/canvas/canvas.h"

// Integer display coordinates (the canvas origin already added). The display's stroke colour is
// the same after the line as before it.
ret_t canvas_draw_aa_line(canvas_t* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
