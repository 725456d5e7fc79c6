#pragma once
// Rounded rectangles: the fast path rasterises corners from a table of circle points in one
// octant and fills spans; the vector path (ffr_vg.cpp) builds them on the vector canvas.
#include "graphics/canvas/canvas.h"

// Border side bits; all sides together are written as 0xffff.
#define FFR_SIDE_LEFT 1
#define FFR_SIDE_RIGHT 2
#define FFR_SIDE_TOP 4
#define FFR_SIDE_BOTTOM 8
#define FFR_SIDES_ALL 0xffff

// How one corner radius fits a side of length L: how far the corner reaches along it, how
// much of the quarter circle is used (pi/2 all of it) and what is left between two corners.
typedef struct _ffr_fit_t {
  float extent;
  float angle;
  int32_t straight;
} ffr_fit_t;

// The corners in the order the vector path visits them.
enum { FFR_CORNER_TR = 0, FFR_CORNER_TL, FFR_CORNER_BL, FFR_CORNER_BR, FFR_CORNER_NR };

// One corner of a rounded rectangle on the vector canvas: the arc centre (the corner point
// itself for radius 0) and how much of the quarter circle the fitted radius uses along the
// vertical (angle_v) and horizontal (angle_h) side, pi/2 all of it. Angles grow clockwise on
// screen from 0 pointing right.
typedef struct _ffr_corner_t {
  int32_t cx;
  int32_t cy;
  uint32_t radius;
  float angle_v;
  float angle_h;
} ffr_corner_t;

// One point of the first octant of a circle of integer radius centred at the origin; 1 - error
// is the pixel's coverage.
typedef struct _ffr_octant_point_t {
  int32_t x;
  int32_t y;
  float error;
} ffr_octant_point_t;

ffr_fit_t ffr_fit_radius(uint32_t radius, int32_t length);
// Keeps the angle when the side bit is set in sides, else limits it to pi/4: an arc running
// into a side that is not drawn stops at 45 degrees.
float ffr_limit_angle(float angle, uint32_t sides, uint32_t side_bit);
// Fills out with the octant points of radius r; answers how many (at most capacity).
uint32_t ffr_build_octant_points(uint32_t r, ffr_octant_point_t* out, uint32_t capacity);

// Pick the fast path or the vector path; radii already fitted.
ret_t ffr_fill_rounded_rect(canvas_t* canvas, const rect_t* r, const gradient_t* g, uint32_t tl,
                            uint32_t tr, uint32_t bl, uint32_t br);
ret_t ffr_stroke_rounded_rect(canvas_t* canvas, const rect_t* r, const color_t* color,
                              uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                              uint32_t border_width, uint32_t sides);

// The fast workers: equal non-zero radii, one or two (180 degree) stops, one-pixel borders.
ret_t ffr_draw_rounded_rect_draw_fill_with_canvas(canvas_t* canvas, const rect_t* r,
                                                  const gradient_t* g, uint32_t tl, uint32_t tr,
                                                  uint32_t bl, uint32_t br);
ret_t ffr_draw_rounded_rect_draw_stroke_with_canvas(canvas_t* canvas, const rect_t* r,
                                                    const color_t* color, uint32_t tl,
                                                    uint32_t tr, uint32_t bl, uint32_t br,
                                                    uint32_t sides);

// Fills corners in the order of FFR_CORNER_* from r in canvas coordinates.
ffr_corner_t* ffr_corners_init(ffr_corner_t corners[FFR_CORNER_NR], const rect_t* r, uint32_t tl,
                               uint32_t tr, uint32_t bl, uint32_t br);

// The vector path, for corners with different radii, other gradients, wider borders and
// displays of type 1 or 2. RET_FAIL when the display has no vector canvas.
ret_t ffr_vg_fill(canvas_t* canvas, const rect_t* r, const gradient_t* g, uint32_t tl,
                  uint32_t tr, uint32_t bl, uint32_t br);
ret_t ffr_vg_stroke(canvas_t* canvas, const rect_t* r, const color_t* color, uint32_t tl,
                    uint32_t tr, uint32_t bl, uint32_t br, uint32_t border_width,
                    uint32_t sides);
