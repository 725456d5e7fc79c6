#pragma once
// The anti-aliased scanline rasterizer: polygon edges, clipped to a box, are accumulated as
// per-pixel cells (the height an edge crosses in the cell and the area it leaves to its left),
// sorted by row and column, and swept into runs of constant coverage with the non-zero winding
// rule. Its buffers are kept between polygons, so steady drawing allocates nothing.
#include "core/types_def.h"
#include "graphics/vg/vg_buffer.h"

// Sub-pixel precision of the cells: 8 bits.
enum { VGRASTER_SHIFT = 8, VGRASTER_ONE = 1 << VGRASTER_SHIFT };

typedef struct _vgraster_cell_t {
  int32_t x;
  int32_t y;
  int32_t cover;  // crossed height, in 1/256 pixel
  int32_t area;   // crossed height × (entry + exit column fraction)
} vgraster_cell_t;

// A run of pixels on one row with one coverage (0..255).
typedef struct _vgraster_span_t {
  int32_t x;
  int32_t len;
  uint32_t cover;
} vgraster_span_t;

typedef struct _vgraster_t {
  vg_buffer<vgraster_cell_t> cells;
  vg_buffer<vgraster_cell_t> sorted;
  vg_buffer<int32_t> rows;  // start of each row's cells in sorted, plus one end mark
  vg_buffer<int32_t> cols;  // column counts of the dense sort
  int32_t row_lo, row_hi;   // the rows (from py0) that hold cells once sorted
  vg_buffer<vgraster_span_t> spans;
  // Clip box in pixels (float) and the whole pixels it touches.
  float clip_x0, clip_y0, clip_x1, clip_y1;
  int32_t px0, py0, px1, py1;
  // The cell being accumulated.
  vgraster_cell_t cur;
  // Pen in pixels, before clipping; start of the current polygon.
  float pen_x, pen_y, start_x, start_y;
  bool open;
  bool is_sorted;
} vgraster_t;

// The record is constructed as a C++ object (its buffers free themselves); init sets the rest.
void vgraster_init(vgraster_t* r);
// Drops the cells; the buffers are kept.
void vgraster_reset(vgraster_t* r);
// Frees the working memory.
void vgraster_release(vgraster_t* r);
// Only what lies inside x0..x1 × y0..y1 is rendered (x1 > x0, y1 > y0).
void vgraster_clip_box(vgraster_t* r, float x0, float y0, float x1, float y1);
void vgraster_move_to(vgraster_t* r, float x, float y);
void vgraster_line_to(vgraster_t* r, float x, float y);
// Closes the current polygon back to its start.
void vgraster_close(vgraster_t* r);
void vgraster_sort(vgraster_t* r);
// Coverage of the pixel sums: the non-zero rule, |winding area| saturated at 255.
static inline uint32_t vgraster_coverage(int32_t area2) {
  uint32_t a = ((uint32_t)(area2 < 0 ? -area2 : area2) + (1u << VGRASTER_SHIFT)) >>
               (VGRASTER_SHIFT + 1);
  return a > 255 ? 255 : a;
}

// Calls sink(y, spans, count) for every row that has coverage, top to bottom; spans run left to
// right inside the clip box. Sorts first when needed.
template <class Sink>
void vgraster_sweep(vgraster_t* r, Sink&& sink) {
  if (!r->is_sorted) vgraster_sort(r);
  for (int32_t row = r->row_lo; row < r->row_hi; row++) {
    int32_t i = r->rows[row], end = r->rows[row + 1];
    if (i == end) continue;
    r->spans.clear();
    if (!r->spans.reserve((end - i) * 2 + 1)) return;
    vgraster_span_t* out = r->spans.data;
    int32_t n = 0, cover = 0;
    const vgraster_cell_t* c = r->sorted.data;
    while (i < end) {
      int32_t x = c[i].x, cell_cover = 0, cell_area = 0;
      while (i < end && c[i].x == x) {
        cell_cover += c[i].cover;
        cell_area += c[i].area;
        i++;
      }
      if (x >= r->px1) break;
      uint32_t a = vgraster_coverage(((cover + cell_cover) << (VGRASTER_SHIFT + 1)) - cell_area);
      cover += cell_cover;
      if (a > 0) out[n++] = {x, 1, a};
      int32_t next = i < end ? c[i].x : r->px1;
      if (next > r->px1) next = r->px1;
      if (next > x + 1) {
        uint32_t run = vgraster_coverage(cover << (VGRASTER_SHIFT + 1));
        if (run > 0) out[n++] = {x + 1, next - x - 1, run};
      }
    }
    if (n > 0) sink(row + r->py0, (const vgraster_span_t*)out, n);
  }
}
