// Cell accumulation for the scanline rasterizer. Edges are clipped in floating point: what lies
// above or below the box is dropped, what lies left or right of it is pushed onto the box's side,
// which keeps the winding of everything inside exact.
#include "graphics/vg/vgraster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

void vgraster_init(vgraster_t* r) {
  r->clip_x0 = r->clip_y0 = r->clip_x1 = r->clip_y1 = 0;
  r->px0 = r->py0 = r->px1 = r->py1 = 0;
  r->row_lo = r->row_hi = 0;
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
  r->cols.release();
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
  if (dx == 0) {
    // Vertical: one cell a row, no division.
    int32_t ex = x1 >> VGRASTER_SHIFT, two_fx = (x1 & (VGRASTER_ONE - 1)) * 2;
    int32_t ya = y1;
    for (int32_t ey = ey1;; ey += step) {
      int32_t yb = ey == ey2 ? y2 : (dy > 0 ? ey + 1 : ey) * VGRASTER_ONE;
      if (yb != ya) {
        vgraster_cell_t* c = cell_at(r, ex, ey);
        c->cover += yb - ya;
        c->area += two_fx * (yb - ya);
      }
      if (ey == ey2) break;
      ya = yb;
    }
    return;
  }
  // The first row boundary by division; then whole rows by a fixed step and a carried remainder.
  int64_t ady = dy > 0 ? dy : -dy;
  int32_t yb = (dy > 0 ? ey1 + 1 : ey1) * VGRASTER_ONE;
  int64_t num = dx * (yb - y1) * step;  // x offset × ady, as an exact fraction
  int64_t lift = num / ady, rem = num % ady;
  if (rem < 0) lift--, rem += ady;
  int32_t xb = x1 + (int32_t)lift;
  render_row(r, ey1, x1, y1 - ey1 * VGRASTER_ONE, xb, yb - ey1 * VGRASTER_ONE);
  int64_t full = dx * VGRASTER_ONE;
  int64_t full_lift = full / ady, full_rem = full % ady;
  if (full_rem < 0) full_lift--, full_rem += ady;
  int32_t from_y = dy > 0 ? 0 : VGRASTER_ONE, to_y = VGRASTER_ONE - from_y;
  for (int32_t ey = ey1 + step; ey != ey2; ey += step) {
    int32_t xa = xb;
    xb += (int32_t)full_lift;
    rem += full_rem;
    if (rem >= ady) rem -= ady, xb++;
    render_row(r, ey, xa, from_y, xb, to_y);
  }
  render_row(r, ey2, xb, from_y, x2, y2 - ey2 * VGRASTER_ONE);
}

// Clipped coordinates are never negative, so adding a half rounds.
static inline int32_t to_fixed(float v) {
  return (int32_t)(v * (float)VGRASTER_ONE + 0.5f);
}

static inline float clamp(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

static void add_clamped(vgraster_t* r, float x1, float y1, float x2, float y2) {
  x1 = clamp(x1, r->clip_x0, r->clip_x1);
  x2 = clamp(x2, r->clip_x0, r->clip_x1);
  render_line(r, to_fixed(x1), to_fixed(y1), to_fixed(x2), to_fixed(y2));
}

static void clip_edge(vgraster_t* r, float x1, float y1, float x2, float y2) {
  float cy0 = r->clip_y0, cy1 = r->clip_y1, cx0 = r->clip_x0, cx1 = r->clip_x1;
  // Most edges lie wholly inside.
  if (x1 >= cx0 && x1 <= cx1 && x2 >= cx0 && x2 <= cx1 && y1 >= cy0 && y1 <= cy1 && y2 >= cy0 &&
      y2 <= cy1) {
    render_line(r, to_fixed(x1), to_fixed(y1), to_fixed(x2), to_fixed(y2));
    return;
  }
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

// Dense cells (many per row, as a long noisy polyline gives) are sorted by two counting passes,
// column then row; sparse ones are bucketed by row and each row sorted by column.
// Counts src's cells per row into rows[row + 1] and turns the counts of the rows in use into
// starts; notes those rows and answers how many cells lie inside the box.
static int32_t count_rows(vgraster_t* r, const vgraster_cell_t* src, int32_t n, int32_t nrows) {
  int32_t* rows = r->rows.data;
  int32_t kept = 0, lo = nrows, hi = 0;
  for (int32_t i = 0; i < n; i++) {
    int32_t row = src[i].y - r->py0;
    if ((uint32_t)row < (uint32_t)nrows) {
      rows[row + 1]++, kept++;
      lo = row < lo ? row : lo;
      hi = row + 1 > hi ? row + 1 : hi;
    }
  }
  if (kept == 0) lo = hi = 0;
  r->row_lo = lo, r->row_hi = hi;
  for (int32_t i = lo; i < hi; i++) rows[i + 1] += rows[i];
  return kept;
}

// After scattering, each row's cursor marks its end: shift them back to starts.
static void restore_row_starts(vgraster_t* r) {
  int32_t* rows = r->rows.data;
  for (int32_t i = r->row_hi; i > r->row_lo; i--) rows[i] = rows[i - 1];
  rows[r->row_lo] = 0;
}

static void sort_dense(vgraster_t* r, int32_t nrows) {
  int32_t ncols = r->px1 - r->px0 + 1, ncells = r->cells.size;
  r->cols.clear();
  if (!r->cols.grow(ncols + 1)) return;
  int32_t* cols = r->cols.data;
  int32_t* rows = r->rows.data;
  memset(cols, 0, sizeof(int32_t) * (size_t)(ncols + 1));
  vgraster_cell_t* in = r->cells.data;
  vgraster_cell_t* out = r->sorted.data;
  for (int32_t i = 0; i < ncells; i++) {
    int32_t c = in[i].x - r->px0;
    in[i].x = c < 0 ? 0 : (c >= ncols ? ncols - 1 : c);
    cols[in[i].x + 1]++;
  }
  for (int32_t i = 0; i < ncols; i++) cols[i + 1] += cols[i];
  for (int32_t i = 0; i < ncells; i++) out[cols[in[i].x]++] = in[i];
  // Stable by row: the column order stays inside each row.
  int32_t kept = count_rows(r, out, ncells, nrows);
  for (int32_t i = 0; i < ncells; i++) {
    uint32_t row = (uint32_t)(out[i].y - r->py0);
    if (row < (uint32_t)nrows) {
      vgraster_cell_t& c = in[rows[row]++];
      c = out[i];
      c.x += r->px0;
    }
  }
  restore_row_starts(r);
  std::swap(r->cells.data, r->sorted.data);
  std::swap(r->cells.capacity, r->sorted.capacity);
  r->sorted.size = kept;
  r->cells.size = 0;
}

static void sort_sparse(vgraster_t* r, int32_t nrows) {
  int32_t* rows = r->rows.data;
  const vgraster_cell_t* cells = r->cells.data;
  int32_t ncells = r->cells.size;
  int32_t kept = count_rows(r, cells, ncells, nrows);
  vgraster_cell_t* out = r->sorted.data;
  for (int32_t i = 0; i < ncells; i++) {
    uint32_t row = (uint32_t)(cells[i].y - r->py0);
    if (row < (uint32_t)nrows) out[rows[row]++] = cells[i];
  }
  restore_row_starts(r);
  r->sorted.size = kept;
  for (int32_t i = r->row_lo; i < r->row_hi; i++) sort_row(out + rows[i], rows[i + 1] - rows[i]);
}

void vgraster_sort(vgraster_t* r) {
  vgraster_close(r);
  flush_cell(r);
  r->cur = {INT32_MIN, INT32_MIN, 0, 0};
  int32_t nrows = r->py1 - r->py0;
  r->rows.clear();
  r->sorted.clear();
  r->is_sorted = true;
  r->row_lo = r->row_hi = 0;
  if (!r->rows.grow(nrows + 1) || !r->sorted.reserve(r->cells.size)) {
    r->rows.clear();
    r->rows.push(0);
    return;
  }
  memset(r->rows.data, 0, sizeof(int32_t) * (size_t)(nrows + 1));
  // Counting columns pays when there are more cells than columns to clear.
  if (r->cells.size > 2 * (r->px1 - r->px0) && r->cells.size > 64 * 16) {
    sort_dense(r, nrows);
    if (r->cols.size > 0) return;
    memset(r->rows.data, 0, sizeof(int32_t) * (size_t)(nrows + 1));
  }
  sort_sparse(r, nrows);
}
