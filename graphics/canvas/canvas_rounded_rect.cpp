// Rounded rectangles without the vector canvas wherever possible: a corner is rasterised from
// a table of circle points in one octant, mirrored into the octants it needs, filled with
// horizontal spans and finished with one blended edge pixel per point.
#include <cmath>

#include "core/mem.h"
#include "graphics/canvas/ffr.h"
#include "graphics/gradient.h"

namespace {

// Octant and quadrant angles in radians.
const float PI_4 = 0.7853981f;
const float PI_2 = 1.5707963f;
// Angle comparisons allow for rounding.
const float ANGLE_TOLERANCE = 0.001f;
const float SIN_PI_4 = 0.70710677f;
// Radii whose point estimate fits this many entries use the shared table.
const uint32_t STATIC_POINTS = 256;
// Radii up to this are square corners.
const uint32_t MIN_RADIUS = 2;
// Displays of these types draw rounded rectangles through the vector canvas.
const uint32_t LCD_TYPE_VECTOR_1 = 1;
const uint32_t LCD_TYPE_VECTOR_2 = 2;

// Corner indices; radii arrays below are ordered to match them: tr, tl, bl, br.
enum { CORNER_TR = 0, CORNER_TL, CORNER_BL, CORNER_BR, CORNER_NR };

// The side octant first, the top or bottom octant second, per corner.
const int32_t CORNER_OCTANTS[CORNER_NR][2] = {{1, 0}, {3, 2}, {4, 5}, {6, 7}};
// The side bits that keep angle_h and angle_v of a stroked corner.
const uint32_t CORNER_SIDES[CORNER_NR][2] = {
    {FFR_SIDE_TOP, FFR_SIDE_RIGHT},
    {FFR_SIDE_TOP, FFR_SIDE_LEFT},
    {FFR_SIDE_BOTTOM, FFR_SIDE_LEFT},
    {FFR_SIDE_BOTTOM, FFR_SIDE_RIGHT},
};

// Shared by all calls: painting runs on the UI thread only.
ffr_octant_point_t s_points[STATIC_POINTS];
// Indices into the point table chosen by select_points.
uint32_t s_selected[STATIC_POINTS];

// Within 0.001 radians.
bool near(float a, float b) { return std::fabs(a - b) <= ANGLE_TOLERANCE; }

// Maps an octant-0 offset (px along, py up) into octant type by swapping and negating; screen y
// grows down. Centre (10,10), point (1,5): type 0 gives (11,5), type 1 gives (15,9), type 7 gives
// (11,15).
point_t octant_point(int32_t cx, int32_t cy, int32_t px, int32_t py, int32_t type) {
  switch (type) {
    case 0: return point_init(cx + px, cy - py);
    case 1: return point_init(cx + py, cy - px);
    case 2: return point_init(cx - px, cy - py);
    case 3: return point_init(cx - py, cy - px);
    case 4: return point_init(cx - py, cy + px);
    case 5: return point_init(cx - px, cy + py);
    case 6: return point_init(cx + py, cy + px);
    default: return point_init(cx + px, cy + py);
  }
}

// The points of one radius and the selection of one octant.
struct octant_table_t {
  ffr_octant_point_t* points;
  // Points actually built, at most the capacity.
  uint32_t nr;
  uint32_t* selected;
  uint32_t selected_nr;
  uint32_t r;
};

// About r·sin45 + 1 points fit one octant, so 1.5 times that leaves headroom. r=10: floor(7.07)=7,
// times 1.5 is 10, so the shared table is used. r=300: floor(212.1)=212, times 1.5 is 318 > 256,
// so both arrays go on the heap.
bool table_init(octant_table_t* t, uint32_t r) {
  uint32_t estimate = (uint32_t)(1.5f * std::floor((float)r * SIN_PI_4));
  *t = {s_points, 0, s_selected, 0, r};
  if (estimate > STATIC_POINTS) {
    t->points = VE_ZALLOCN(ffr_octant_point_t, estimate);
    t->selected = VE_ZALLOCN(uint32_t, estimate);
    if (t->points == nullptr || t->selected == nullptr) {
      ve_mem_free(t->points);
      ve_mem_free(t->selected);
      return false;
    }
  }
  // Capacity is the size of the array actually in use.
  t->nr = ffr_build_octant_points(r, t->points, estimate > STATIC_POINTS ? estimate : STATIC_POINTS);
  return true;
}

// Frees only heap tables; the shared ones stay.
void table_deinit(octant_table_t* t) {
  if (t->points != s_points) {
    ve_mem_free(t->points);
    ve_mem_free(t->selected);
  }
}

// Keeps the points whose x lies in [r·sin lo, r·sin hi] with tolerance. When hi is π/4, the last
// built point's x is the bound so rounding cannot drop it; r=10, lo=0, hi=π/4 gives from 0 to 7.
void select_points(octant_table_t* t, float lo, float hi) {
  float from = (float)t->r * std::sin(lo);
  float to = near(hi, PI_4) && t->nr > 0 ? (float)t->points[t->nr - 1].x
                                         : (float)t->r * std::sin(hi);
  t->selected_nr = 0;
  for (uint32_t i = 0; i < t->nr; i++) {
    float x = (float)t->points[i].x;
    if ((from < x || near(from, x)) && (x < to || near(x, to))) t->selected[t->selected_nr++] = i;
  }
}

// What one corner draws with: its start point, centre, colours and the drawing kind.
struct corner_t {
  canvas_t* canvas;
  const rect_t* rect;
  gradient_t* gradient;  // fills
  color_t color;         // strokes
  // sx, sy: where the straight sides begin next to the corner; cx, cy: the circle centre.
  int32_t sx, sy, cx, cy;
  bool fill;
};

// A pixel blended by coverage: the display mixes it and the canvas clips it.
void plot(canvas_t* c, color_t color, int32_t x, int32_t y, float coverage) {
  // Coverage 0.25 on alpha 200 gives 50.
  color.rgba.a = (uint8_t)(int32_t)(coverage * (float)color.rgba.a);
  canvas_set_stroke_color(c, color);
  // A one-pixel vline is a single pixel in the stroke colour.
  canvas_draw_vline(c, x, y, 1);
}

// For a fill: spans from the arc point to the straight edge sx and plots the arc pixel blended.
// Left corner sx=20, X=15: span 16..19 (width 4), edge pixel 15; right corners shift one column
// in. Answers the row, or -1 for zero width, zero distance or the limit row.
int32_t span_step(const corner_t* k, int32_t X, int32_t Y, float coverage, int32_t limit,
                  int32_t* prev_row) {
  int32_t start = k->sx > X ? X + 1 : k->sx;
  int32_t width = k->sx > X ? k->sx - X - 1 : X - k->sx - 1;
  int32_t edge = k->sx > X ? X : X - 1;
  int32_t row = k->sy > Y ? Y : Y - 1;
  int32_t dist = k->sy > Y ? k->sy - Y : Y - k->sy;
  if (width <= 0 || dist <= 0 || row == limit) return -1;
  // Gradient offset is the row's position inside the whole rect: the middle row gives 0.5.
  float offset = (float)(row - k->rect->y) / (float)k->rect->h;
  color_t color = gradient_get_color(k->gradient, offset);
  canvas_set_fill_color(k->canvas, color);
  // Several points can share a row; the span is filled once per row, but the edge pixel is plotted
  // for each point.
  if (row != *prev_row) canvas_fill_rect(k->canvas, start, row, width, 1);
  plot(k->canvas, color, edge, row, coverage);
  *prev_row = row;
  return row;
}

// For a stroke: plots the arc pixel, shifted one step in on the right and bottom so it stays
// inside the rect; -1 on the straight line or the limit row.
int32_t plot_step(const corner_t* k, int32_t X, int32_t Y, float coverage, int32_t limit) {
  int32_t dx = k->sx > X ? k->sx - X : X - k->sx;
  int32_t dy = k->sy > Y ? k->sy - Y : Y - k->sy;
  int32_t x = k->sx > X ? X : X - 1;
  int32_t y = k->sy > Y ? Y : Y - 1;
  if (dx <= 0 || dy <= 0 || y == limit) return -1;
  plot(k->canvas, k->color, x, y, coverage);
  return y;
}

// Draws the selected points in one octant; answers the last row drawn (0 when none).
int32_t draw_octant(const corner_t* k, const octant_table_t* t, int32_t type, int32_t limit,
                    bool last_inner) {
  int32_t result = 0;
  int32_t prev_row = -1;
  for (uint32_t i = 0; i < t->selected_nr; i++) {
    const ffr_octant_point_t* p = t->points + t->selected[i];
    point_t at = octant_point(k->cx, k->cy, p->x, p->y, type);
    // limit is the last row the side octant drew, so the second octant of the same corner stops
    // before painting that row again.
    if (limit >= 0 && at.y == limit) break;
    int32_t row = k->fill ? span_step(k, at.x, at.y, 1 - p->error, limit, &prev_row)
                          : plot_step(k, at.x, at.y, 1 - p->error, limit);
    if (row >= 0) result = row;
    // The inner neighbour (py - 1) takes the leftover coverage error. It is skipped for the last
    // point unless last_inner is set.
    if (!k->fill && (i + 1 < t->selected_nr || last_inner)) {
      point_t inner = octant_point(k->cx, k->cy, p->x, p->y - 1, type);
      plot_step(k, inner.x, inner.y, p->error, limit);
    }
  }
  return result;
}

// Angles over π/2 draw nothing. Full angles (π/2, π/2) select [0, π/4] in both octants. With r=10
// and f=acos(0.4)≈1.159, b1=0.412, so the side octant keeps points from x ≥ 4.0.
void draw_corner(const corner_t* k, octant_table_t* t, float e, float f, int32_t corner) {
  if (e > PI_2 + ANGLE_TOLERANCE || f > PI_2 + ANGLE_TOLERANCE) return;
  float a1 = PI_4, b1 = 0, a2 = PI_4, b2 = 0;
  if (e < PI_4) {
    a1 = e;
  } else {
    b2 = PI_2 - e;
  }
  if (f < PI_4) {
    a2 = f;
  } else {
    b1 = PI_2 - f;
  }
  int32_t limit = -1;
  if (f > PI_4) {
    select_points(t, b1, a1);
    limit = draw_octant(k, t, CORNER_OCTANTS[corner][0], -1, true);
    // Reset so the next octant starts from an empty selection.
    t->selected_nr = 0;
  }
  if (e > PI_4) {
    select_points(t, b2, a2);
    // The top or bottom octant draws its last inner pixel only when no side octant was drawn.
    draw_octant(k, t, CORNER_OCTANTS[corner][1], limit, f <= PI_4);
    t->selected_nr = 0;
  }
}

// The shared geometry of a fast fill or stroke.
struct layout_t {
  ffr_fit_t v, h;
  int32_t left_cx, right_cx, top_cy, bottom_cy;
  int32_t left_sx, right_sx, top_sy, bottom_sy;
};

// Rect (0,0,100,40), radius 10: extent 10, straight 80 and 20; left_sx 10, right_sx 90, top_sy 10,
// bottom_sy 30.
layout_t layout_of(const rect_t* r, uint32_t radius) {
  layout_t l;
  l.v = ffr_fit_radius(radius, r->h);
  l.h = ffr_fit_radius(radius, r->w);
  l.left_cx = r->x + (int32_t)radius;
  l.right_cx = r->x + r->w - (int32_t)radius;
  l.top_cy = r->y + (int32_t)radius;
  l.bottom_cy = r->y + r->h - (int32_t)radius;
  l.left_sx = r->x + (int32_t)std::floor(l.h.extent);
  l.right_sx = l.left_sx + l.h.straight;
  l.top_sy = r->y + (int32_t)std::floor(l.v.extent);
  l.bottom_sy = l.top_sy + l.v.straight;
  return l;
}

// The first nonzero of tl, tr, bl, br, or 0; the fast paths draw every rounded corner with this
// one radius.
uint32_t first_radius(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  return tl != 0 ? tl : (tr != 0 ? tr : (bl != 0 ? bl : br));
}

// Each corner with a radius, in the order top-right, top-left, bottom-left, bottom-right.
template <typename F>
void for_each_corner(const layout_t& l, const uint32_t radii[CORNER_NR], F draw) {
  // Per corner: start x, start y, centre x, centre y.
  const int32_t at[CORNER_NR][4] = {
      {l.right_sx, l.top_sy, l.right_cx, l.top_cy},
      {l.left_sx, l.top_sy, l.left_cx, l.top_cy},
      {l.left_sx, l.bottom_sy, l.left_cx, l.bottom_cy},
      {l.right_sx, l.bottom_sy, l.right_cx, l.bottom_cy},
  };
  for (int32_t corner = 0; corner < CORNER_NR; corner++) {
    if (radii[corner] != 0) draw(corner, at[corner]);
  }
}

// One stop fills a single rect; otherwise one line per row, coloured by the row's offset in the
// whole rect, so colour varies only vertically.
void fill_band(canvas_t* c, const rect_t* whole, gradient_t* g, int32_t x, int32_t y, int32_t w,
               int32_t h) {
  if (g->nr == 1) {
    canvas_set_fill_color(c, g->stops[0].color);
    canvas_fill_rect(c, x, y, w, h);
    return;
  }
  for (int32_t row = y; row < y + h; row++) {
    canvas_set_stroke_color(c, gradient_get_color(g, (float)(row - whole->y) / (float)whole->h));
    canvas_draw_hline(c, x, row, w);
  }
}

// Zeros are ignored: (8,0,8,8) counts as equal, (8,6,8,8) does not.
bool radii_all_equal(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  uint32_t r = first_radius(tl, tr, bl, br);
  for (uint32_t v : {tl, tr, bl, br}) {
    if (v != 0 && v != r) return false;
  }
  return true;
}

bool display_takes_fast_path(canvas_t* c) {
  uint32_t type = lcd_get_type(c->lcd);
  // Displays of the two vector types always take the vector path.
  return type != LCD_TYPE_VECTOR_1 && type != LCD_TYPE_VECTOR_2;
}

// Radii above half the shorter side of the bound shrink to it; very small ones vanish.
void fit_radii(const rect_t* r, const rect_t* bound, uint32_t* radii[CORNER_NR]) {
  const rect_t* b = bound != nullptr ? bound : r;
  int32_t half_w = b->w / 2;
  int32_t half_h = b->h / 2;
  // Bound 30x50 gives m=15: radius 20 becomes 15, and radius 2 becomes 0.
  uint32_t m = (uint32_t)(half_w < half_h ? half_w : half_h);
  for (int32_t i = 0; i < CORNER_NR; i++) {
    if (*radii[i] > m) *radii[i] = m;
    if (*radii[i] <= MIN_RADIUS) *radii[i] = 0;
  }
}

bool touches_clip(canvas_t* c, const rect_t* r) {
  // Shifted by the canvas origin; the corners passed are inclusive.
  int32_t x = r->x + c->ox;
  int32_t y = r->y + c->oy;
  return canvas_is_rect_in_clip_rect(c, x, y, x + r->w - 1, y + r->h - 1);
}

}  // namespace

// Length ≥ 2r: a full quarter, extent r, straight length − 2r. Otherwise extent is ceil(length/2)
// and the angle acos(1 − extent/r): r=10, length 12 gives extent 6, angle ≈1.159; length 13 gives
// 7, ≈1.266.
ffr_fit_t ffr_fit_radius(uint32_t radius, int32_t length) {
  int32_t r2 = 2 * (int32_t)radius;
  if (length >= r2) return {(float)radius, PI_2, length - r2};
  int32_t extent = length / 2 + (length % 2 != 0 ? 1 : 0);
  return {(float)extent, std::acos(1.0f - (float)extent / (float)radius), 0};
}

// Without the side's bit the arc stops at the diagonal: π/2 becomes π/4.
float ffr_limit_angle(float angle, uint32_t sides, uint32_t side_bit) {
  if (sides & side_bit) return angle;
  return angle > PI_4 ? PI_4 : angle;
}

// Walks x up from 0 at y=r while x ≤ y. The error is the point's distance from the centre minus r.
// At 1 or more, y steps down and 1 is subtracted rather than recomputed. r=10: x=4 stores 0.77;
// x=5 gives 1.18, stored as 0.18 with y=9.
uint32_t ffr_build_octant_points(uint32_t r, ffr_octant_point_t* out, uint32_t capacity) {
  int32_t x = 0;
  int32_t y = (int32_t)r;
  float yy = (float)r * (float)r;
  uint32_t n = 0;
  while (x <= y && n < capacity) {
    float e = std::sqrt(yy + (float)(x * x)) - (float)r;
    if (e >= 1) {
      e -= 1;
      y -= 1;
      yy = (float)y * (float)y;
    }
    out[n++] = {x, y, e};
    x++;
  }
  return n;
}

// Corners first, then the side, top and bottom bands and the centre.
ret_t ffr_draw_rounded_rect_draw_fill_with_canvas(canvas_t* canvas, const rect_t* r,
                                                  const gradient_t* g, uint32_t tl, uint32_t tr,
                                                  uint32_t bl, uint32_t br) {
  uint32_t radius = first_radius(tl, tr, bl, br);
  layout_t l = layout_of(r, radius);
  octant_table_t table;
  return_value_if_fail(table_init(&table, radius), RET_OOM);
  gradient_t* grad = (gradient_t*)g;  // sampling only reads
  const uint32_t radii[CORNER_NR] = {tr, tl, bl, br};
  for_each_corner(l, radii, [&](int32_t corner, const int32_t* at) {
    corner_t k = {canvas, r, grad, {}, at[0], at[1], at[2], at[3], true};
    draw_corner(&k, &table, l.h.angle, l.v.angle, corner);
  });
  int32_t ext_h = (int32_t)std::floor(l.h.extent);
  int32_t ext_v = (int32_t)std::floor(l.v.extent);
  int32_t rr = (int32_t)radius;
  if (l.v.straight > 0) {
    // For an odd width with no straight part, extent is ceil(w/2), so the right band takes the
    // rest: w=13 gives 7 + 6.
    int32_t wr = (l.h.straight == 0 && 2 * l.h.extent > (float)r->w)
                     ? (int32_t)std::floor((float)r->w - l.h.extent)
                     : ext_h;
    fill_band(canvas, r, grad, r->x, l.top_sy, ext_h, l.v.straight);
    fill_band(canvas, r, grad, l.right_sx, l.top_sy, wr, l.v.straight);
  }
  if (l.h.straight > 0) {
    int32_t hb = (l.v.straight == 0 && 2 * l.v.extent > (float)r->h)
                     ? (int32_t)std::floor((float)r->h - l.v.extent)
                     : ext_v;
    // A square corner widens its band by the radius to cover the corner box.
    int32_t top_x = tl == 0 ? r->x : l.left_sx;
    int32_t top_w = l.h.straight + (tl == 0 ? rr : 0) + (tr == 0 ? rr : 0);
    int32_t bottom_x = bl == 0 ? r->x : l.left_sx;
    int32_t bottom_w = l.h.straight + (bl == 0 ? rr : 0) + (br == 0 ? rr : 0);
    fill_band(canvas, r, grad, top_x, r->y, top_w, ext_v);
    fill_band(canvas, r, grad, bottom_x, l.bottom_sy, bottom_w, hb);
  }
  if (l.v.straight > 0 && l.h.straight > 0) {
    fill_band(canvas, r, grad, l.left_sx, l.top_sy, l.h.straight, l.v.straight);
  }
  table_deinit(&table);
  return RET_OK;
}

ret_t ffr_draw_rounded_rect_draw_stroke_with_canvas(canvas_t* canvas, const rect_t* r,
                                                    const color_t* color, uint32_t tl,
                                                    uint32_t tr, uint32_t bl, uint32_t br,
                                                    uint32_t sides) {
  uint32_t radius = first_radius(tl, tr, bl, br);
  layout_t l = layout_of(r, radius);
  octant_table_t table;
  return_value_if_fail(table_init(&table, radius), RET_OOM);
  canvas_set_stroke_color(canvas, *color);
  const uint32_t radii[CORNER_NR] = {tr, tl, bl, br};
  for_each_corner(l, radii, [&](int32_t corner, const int32_t* at) {
    corner_t k = {canvas, r, nullptr, *color, at[0], at[1], at[2], at[3], false};
    float e = ffr_limit_angle(l.h.angle, sides, CORNER_SIDES[corner][0]);
    float f = ffr_limit_angle(l.v.angle, sides, CORNER_SIDES[corner][1]);
    draw_corner(&k, &table, e, f, corner);
  });
  // Reset because plot left the stroke colour with a blended alpha.
  canvas_set_stroke_color(canvas, *color);

  int32_t rr = (int32_t)radius;
  bool top = (sides & FFR_SIDE_TOP) != 0;
  bool bottom = (sides & FFR_SIDE_BOTTOM) != 0;
  // A square corner: the side runs to the rectangle's corner, leaving it to a drawn neighbour.
  auto side_extend = [&](uint32_t corner_radius, bool neighbour_drawn, int32_t* top_y,
                         int32_t y_when_drawn, int32_t y_when_not) {
    // The return value is the extra length: 0 for a rounded corner, otherwise rr, or rr − 1 when
    // the neighbouring horizontal line is drawn. In that case a top corner's line starts at r->y +
    // 1, so the shared pixel is drawn once.
    if (corner_radius != 0) return 0;
    if (top_y != nullptr) *top_y = neighbour_drawn ? y_when_drawn : y_when_not;
    return neighbour_drawn ? rr - 1 : rr;
  };
  int32_t t0 = l.top_sy, t1 = l.top_sy;
  // tl=0 with the top drawn, radius 10, straight 20: t0 = y + 1 and l0 = 29 plus the bottom part.
  int32_t l0 = l.v.straight + side_extend(tl, top, &t0, r->y + 1, r->y) +
               side_extend(bl, bottom, nullptr, 0, 0);
  int32_t l1 = l.v.straight + side_extend(tr, top, &t1, r->y + 1, r->y) +
               side_extend(br, bottom, nullptr, 0, 0);
  if ((sides & FFR_SIDE_LEFT) && l0 != 0) canvas_draw_vline(canvas, r->x, t0, l0);
  if ((sides & FFR_SIDE_RIGHT) && l1 != 0) {
    // right_sx + extent − 1 is the last column: 90 + 10 − 1 = 99 for width 100.
    canvas_draw_vline(canvas, (int32_t)std::floor((float)l.right_sx + l.h.extent - 1), t1, l1);
  }
  int32_t top_x = tl == 0 ? r->x : l.left_sx;
  int32_t top_w = l.h.straight + (tl == 0 ? rr : 0) + (tr == 0 ? rr : 0);
  int32_t bottom_x = bl == 0 ? r->x : l.left_sx;
  int32_t bottom_w = l.h.straight + (bl == 0 ? rr : 0) + (br == 0 ? rr : 0);
  if (top && top_w != 0) canvas_draw_hline(canvas, top_x, r->y, top_w);
  if (bottom && bottom_w != 0) {
    // Likewise the last row of the rect.
    canvas_draw_hline(canvas, bottom_x, (int32_t)std::floor((float)l.bottom_sy + l.v.extent - 1),
                      bottom_w);
  }
  table_deinit(&table);
  return RET_OK;
}

ret_t ffr_fill_rounded_rect(canvas_t* canvas, const rect_t* r, const gradient_t* g, uint32_t tl,
                            uint32_t tr, uint32_t bl, uint32_t br) {
  // The fast fill takes only one stop, or two stops at 180 degrees; every other case goes to
  // ffr_vg_fill.
  bool stops_fit = g->nr == 1 || (g->nr == 2 && g->degree == 180);
  if (display_takes_fast_path(canvas) && radii_all_equal(tl, tr, bl, br) && stops_fit) {
    return ffr_draw_rounded_rect_draw_fill_with_canvas(canvas, r, g, tl, tr, bl, br);
  }
  return ffr_vg_fill(canvas, r, g, tl, tr, bl, br);
}

ret_t ffr_stroke_rounded_rect(canvas_t* canvas, const rect_t* r, const color_t* color,
                              uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br,
                              uint32_t border_width, uint32_t sides) {
  // The fast stroke only draws one-pixel borders.
  if (display_takes_fast_path(canvas) && radii_all_equal(tl, tr, bl, br) && border_width == 1) {
    return ffr_draw_rounded_rect_draw_stroke_with_canvas(canvas, r, color, tl, tr, bl, br, sides);
  }
  return ffr_vg_stroke(canvas, r, color, tl, tr, bl, br, border_width, sides);
}

ret_t canvas_fill_rounded_rect_gradient_ex(canvas_t* canvas, const rect_t* r,
                                           const rect_t* bound, const gradient_t* gradient,
                                           uint32_t radius_tl, uint32_t radius_tr,
                                           uint32_t radius_bl, uint32_t radius_br) {
  return_value_if_fail(canvas != nullptr && r != nullptr && gradient != nullptr, RET_BAD_PARAMS);
  // A rect wholly outside the clip draws nothing and still answers RET_OK.
  if (!touches_clip(canvas, r)) return RET_OK;
  uint32_t* radii[CORNER_NR] = {&radius_tl, &radius_tr, &radius_bl, &radius_br};
  fit_radii(r, bound, radii);
  // When every radius collapses to 0, nothing is drawn and the answer is RET_FAIL.
  if (first_radius(radius_tl, radius_tr, radius_bl, radius_br) == 0) return RET_FAIL;
  return ffr_fill_rounded_rect(canvas, r, gradient, radius_tl, radius_tr, radius_bl, radius_br);
}

ret_t canvas_fill_rounded_rect_gradient(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                        const gradient_t* gradient, uint32_t radius) {
  return canvas_fill_rounded_rect_gradient_ex(canvas, r, bound, gradient, radius, radius, radius,
                                              radius);
}

ret_t canvas_fill_rounded_rect_ex(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                  const color_t* color, uint32_t radius_tl, uint32_t radius_tr,
                                  uint32_t radius_bl, uint32_t radius_br) {
  return_value_if_fail(color != nullptr, RET_BAD_PARAMS);
  // A single-stop gradient on the stack, alive for the whole call.
  gradient_t g;
  gradient_init_simple(&g, *color);
  return canvas_fill_rounded_rect_gradient_ex(canvas, r, bound, &g, radius_tl, radius_tr,
                                              radius_bl, radius_br);
}

ret_t canvas_fill_rounded_rect(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                               const color_t* color, uint32_t radius) {
  return canvas_fill_rounded_rect_ex(canvas, r, bound, color, radius, radius, radius, radius);
}

ret_t canvas_stroke_rounded_rect_ex(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                    const color_t* color, uint32_t radius_tl, uint32_t radius_tr,
                                    uint32_t radius_bl, uint32_t radius_br,
                                    uint32_t border_width, uint32_t border_sides) {
  return_value_if_fail(canvas != nullptr && r != nullptr && color != nullptr, RET_BAD_PARAMS);
  if (!touches_clip(canvas, r) || border_sides == 0) return RET_OK;
  uint32_t* radii[CORNER_NR] = {&radius_tl, &radius_tr, &radius_bl, &radius_br};
  fit_radii(r, bound, radii);
  if (first_radius(radius_tl, radius_tr, radius_bl, radius_br) == 0) return RET_FAIL;
  const uint32_t ALL_FOUR = FFR_SIDE_LEFT | FFR_SIDE_RIGHT | FFR_SIDE_TOP | FFR_SIDE_BOTTOM;
  // All four side bits are passed on as FFR_SIDES_ALL.
  if (border_sides == ALL_FOUR) border_sides = FFR_SIDES_ALL;
  return ffr_stroke_rounded_rect(canvas, r, color, radius_tl, radius_tr, radius_bl, radius_br,
                                 border_width, border_sides);
}

ret_t canvas_stroke_rounded_rect(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                 const color_t* color, uint32_t radius, uint32_t border_width) {
  return canvas_stroke_rounded_rect_ex(canvas, r, bound, color, radius, radius, radius, radius,
                                       border_width, FFR_SIDES_ALL);
}
