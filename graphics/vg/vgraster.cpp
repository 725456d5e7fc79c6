// Cell accumulation for the scanline rasterizer. Edges are clipped in floating point: what lies
// above or below the box is dropped, what lies left or right of it is pushed onto the box's side,
// which keeps the winding of everything inside exact.
#include "graphics/vg/vgraster.h"

#include <algorithm>
#include <climits>
#include <cmath>

void vgraster_init(vgraster_t* r) {
  r->clip_x0 = r->clip_y0 = r->clip_x1 = r->clip_y1 = 0;
  r->px0 = r->py0 = r->px1 = r->py1 = 0;
  vgraster_reset(r);
}

void vgraster_reset(vgraster_t* r) {
  r->cells.clear();
  r->cur = {INT32_MIN, INT32_MIN, 0, 0};
  r->pen_x = r->pen_y = r->start_x = r->start_y = 0;
  r->open = false;
  r->is_sorted = false;
}

void vgraster_release(vgraster_t* r) {
  r->cells.release();
  r->sorted.release();
  r->rows.release();
  r->spans.release();
  vgraster_reset(r);
}

void vgraster_clip_box(vgraster_t* r, float x0, float y0, float x1, float y1) {
  r->clip_x0 = x0, r->clip_y0 = y0, r->clip_x1 = x1, r->clip_y1 = y1;
  r->px0 = (int32_t)floorf(x0), r->py0 = (int32_t)floorf(y0);
  r->px1 = (int32_t)ceilf(x1), r->py1 = (int32_t)ceilf(y1);
  if (r->px1 < r->px0) r->px1 = r->px0;
  if (r->py1 < r->py0) r->py1 = r->py0;
}

/* ---- cells ---- */

static inline void flush_cell(vgraster_t* r) {
  if (r->cur.cover != 0 || r->cur.area != 0) r->cells.push(r->cur);
}

static inline vgraster_cell_t* cell_at(vgraster_t* r, int32_t ex, int32_t ey) {
  if (ex != r->cur.x || ey != r->cur.y) {
    flush_cell(r);
    r->cur = {ex, ey, 0, 0};
  }
  return &r->cur;
}

// A piece of edge inside row ey, from (x1, fy1) to (x2, fy2); x in 24.8, fy in 0..256 of the row.
static void render_row(vgraster_t* r, int32_t ey, int32_t x1, int32_t fy1, int32_t x2,
                       int32_t fy2) {
  if (fy1 == fy2) return;
  int32_t ex1 = x1 >> VGRASTER_SHIFT, ex2 = x2 >> VGRASTER_SHIFT;
  int32_t fx1 = x1 & (VGRASTER_ONE - 1), fx2 = x2 & (VGRASTER_ONE - 1);
  if (ex1 == ex2) {
    vgraster_cell_t* c = cell_at(r, ex1, ey);
    c->cover += fy2 - fy1;
    c->area += (fx1 + fx2) * (fy2 - fy1);
    return;
  }
  // The piece crosses columns: split it at every column edge.
  int64_t dx = x2 - x1, dy = fy2 - fy1;
  int32_t step = dx > 0 ? 1 : -1;
  int32_t entry = fx1, ya = fy1;
  for (int32_t ex = ex1;; ex += step) {
    int32_t exit, yb;
    if (ex == ex2) {
      exit = fx2;
      yb = fy2;
    } else {
      exit = dx > 0 ? VGRASTER_ONE : 0;
      int64_t xb = (int64_t)(dx > 0 ? ex + 1 : ex) * VGRASTER_ONE;
      yb = fy1 + (int32_t)(dy * (xb - x1) / dx);
    }
    vgraster_cell_t* c = cell_at(r, ex, ey);
    c->cover += yb - ya;
    c->area += (entry + exit) * (yb - ya);
    if (ex == ex2) break;
    entry = dx > 0 ? 0 : VGRASTER_ONE;
    ya = yb;
  }
}

// An edge in 24.8 fixed point, already inside the clip box.
static void render_line(vgraster_t* r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (y1 == y2) return;
  int32_t ey1 = y1 >> VGRASTER_SHIFT, ey2 = y2 >> VGRASTER_SHIFT;
  if (ey1 == ey2) {
    render_row(r, ey1, x1, y1 - ey1 * VGRASTER_ONE, x2, y2 - ey1 * VGRASTER_ONE);
    return;
  }
  int64_t dx = x2 - x1, dy = y2 - y1;
  int32_t step = dy > 0 ? 1 : -1;
  int32_t xa = x1, ya = y1;
  for (int32_t ey = ey1;; ey += step) {
    int32_t xb, yb;
    if (ey == ey2) {
      xb = x2;
      yb = y2;
    } else {
      yb = (dy > 0 ? ey + 1 : ey) * VGRASTER_ONE;
      xb = dx == 0 ? x1 : x1 + (int32_t)(dx * (yb - y1) / dy);
    }
    int32_t base = ey * VGRASTER_ONE;
    render_row(r, ey, xa, ya - base, xb, yb - base);
    if (ey == ey2) break;
    xa = xb;
    ya = yb;
  }
}

static inline int32_t to_fixed(float v) {
  return (int32_t)lrintf(v * (float)VGRASTER_ONE);
}

static void add_clamped(vgraster_t* r, float x1, float y1, float x2, float y2) {
  x1 = fminf(fmaxf(x1, r->clip_x0), r->clip_x1);
  x2 = fminf(fmaxf(x2, r->clip_x0), r->clip_x1);
  render_line(r, to_fixed(x1), to_fixed(y1), to_fixed(x2), to_fixed(y2));
}

static void clip_edge(vgraster_t* r, float x1, float y1, float x2, float y2) {
  float cy0 = r->clip_y0, cy1 = r->clip_y1, cx0 = r->clip_x0, cx1 = r->clip_x1;
  if (!(cx1 > cx0 && cy1 > cy0) || y1 == y2) return;
  if ((y1 <= cy0 && y2 <= cy0) || (y1 >= cy1 && y2 >= cy1)) return;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  float sx = (x2 - x1) / (y2 - y1);
  if (y1 < cy0) x1 += (cy0 - y1) * sx, y1 = cy0;
  if (y1 > cy1) x1 += (cy1 - y1) * sx, y1 = cy1;
  if (y2 < cy0) x2 += (cy0 - y2) * sx, y2 = cy0;
  if (y2 > cy1) x2 += (cy1 - y2) * sx, y2 = cy1;
  // Split where the edge crosses the box's sides, so each piece lies wholly on one side.
  float ts[2];
  int n = 0;
  if (x1 != x2) {
    float ta = (cx0 - x1) / (x2 - x1), tb = (cx1 - x1) / (x2 - x1);
    if (ta > 0 && ta < 1) ts[n++] = ta;
    if (tb > 0 && tb < 1) ts[n++] = tb;
    if (n == 2 && ts[0] > ts[1]) std::swap(ts[0], ts[1]);
  }
  float px = x1, py = y1;
  for (int i = 0; i < n; i++) {
    float qx = x1 + (x2 - x1) * ts[i], qy = y1 + (y2 - y1) * ts[i];
    add_clamped(r, px, py, qx, qy);
    px = qx, py = qy;
  }
  add_clamped(r, px, py, x2, y2);
}

void vgraster_move_to(vgraster_t* r, float x, float y) {
  if (r->open) vgraster_close(r);
  r->pen_x = r->start_x = x;
  r->pen_y = r->start_y = y;
  r->open = true;
  r->is_sorted = false;
}

void vgraster_line_to(vgraster_t* r, float x, float y) {
  clip_edge(r, r->pen_x, r->pen_y, x, y);
  r->pen_x = x;
  r->pen_y = y;
  r->open = true;
  r->is_sorted = false;
}

void vgraster_close(vgraster_t* r) {
  if (!r->open) return;
  if (r->pen_x != r->start_x || r->pen_y != r->start_y) {
    clip_edge(r, r->pen_x, r->pen_y, r->start_x, r->start_y);
  }
  r->pen_x = r->start_x;
  r->pen_y = r->start_y;
  r->open = false;
}

/* ---- sorting ---- */

static void sort_row(vgraster_cell_t* c, int32_t n) {
  if (n > 16) {
    std::sort(c, c + n, [](const vgraster_cell_t& a, const vgraster_cell_t& b) { return a.x < b.x; });
    return;
  }
  for (int32_t i = 1; i < n; i++) {
    vgraster_cell_t v = c[i];
    int32_t j = i;
    while (j > 0 && c[j - 1].x > v.x) {
      c[j] = c[j - 1];
      j--;
    }
    c[j] = v;
  }
}

// Buckets the cells by row (a counting sort), then sorts each row by column.
void vgraster_sort(vgraster_t* r) {
  vgraster_close(r);
  flush_cell(r);
  r->cur = {INT32_MIN, INT32_MIN, 0, 0};
  int32_t nrows = r->py1 - r->py0;
  r->rows.clear();
  r->sorted.clear();
  if (!r->rows.grow(nrows + 1) || !r->sorted.reserve(r->cells.size)) {
    r->rows.clear();
    r->rows.push(0);
    r->is_sorted = true;
    return;
  }
  int32_t* rows = r->rows.data;
  for (int32_t i = 0; i <= nrows; i++) rows[i] = 0;
  const vgraster_cell_t* cells = r->cells.data;
  int32_t ncells = r->cells.size, kept = 0;
  for (int32_t i = 0; i < ncells; i++) {
    uint32_t row = (uint32_t)(cells[i].y - r->py0);
    if (row < (uint32_t)nrows) rows[row + 1]++, kept++;
  }
  for (int32_t i = 0; i < nrows; i++) rows[i + 1] += rows[i];
  vgraster_cell_t* out = r->sorted.data;
  for (int32_t i = 0; i < ncells; i++) {
    uint32_t row = (uint32_t)(cells[i].y - r->py0);
    if (row < (uint32_t)nrows) out[rows[row]++] = cells[i];
  }
  // The cursors now mark each row's end: shift them back to starts.
  for (int32_t i = nrows; i > 0; i--) rows[i] = rows[i - 1];
  rows[0] = 0;
  r->sorted.size = kept;
  for (int32_t i = 0; i < nrows; i++) sort_row(out + rows[i], rows[i + 1] - rows[i]);
  r->is_sorted = true;
}
