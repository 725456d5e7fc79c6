#pragma once
// The stroker: widens a polyline into outline polygons for the rasterizer, with butt, round or
// square caps and miter, round or bevel joins. The inner side of a join cuts the corner where the
// two offset lines meet when that point lies within both segments, so no pixel is covered twice;
// where it does not (segments shorter than the turn needs), it runs through the vertex itself, so
// the outline is the sum of the segment rectangles and the outer join pieces and still fills
// without holes under the non-zero rule.
#include "graphics/vg/vgraster.h"

typedef enum _vgstroke_cap_t {
  VGSTROKE_CAP_BUTT = 0,
  VGSTROKE_CAP_ROUND,
  VGSTROKE_CAP_SQUARE,
} vgstroke_cap_t;

typedef enum _vgstroke_join_t {
  VGSTROKE_JOIN_MITER = 0,
  VGSTROKE_JOIN_ROUND,
  VGSTROKE_JOIN_BEVEL,
} vgstroke_join_t;

// Miters longer than this many half widths become bevels.
#define VGSTROKE_MITER_LIMIT 10.0f

typedef struct _vgstroke_point_t {
  float x, y;
} vgstroke_point_t;

typedef struct _vgstroke_t {
  float width;
  vgstroke_cap_t cap;
  vgstroke_join_t join;
  vg_buffer<vgstroke_point_t> points;  // the polyline without repeated points
  vg_buffer<vgstroke_point_t> left;
  vg_buffer<vgstroke_point_t> right;
} vgstroke_t;

// Width 1, butt caps, bevel joins.
void vgstroke_init(vgstroke_t* s);
void vgstroke_release(vgstroke_t* s);
// n points, x at xy[i × stride] and y after it; a closed line joins its last point to its first.
void vgstroke_polyline(vgstroke_t* s, const float* xy, int n, int stride, bool closed,
                       vgraster_t* r);
