// Painting of chart series: the anti-aliased thin line and the painters over draw points.
#include "chart/series_painter.h"

#include <cmath>
#include <utility>

#include "chart/chart_utils.h"
#include "chart/series_data_ops.h"
#include "framework/widget/widget_resources.h"

namespace {

// Pixels of the line: the stroke colour with the coverage as its alpha. Consecutive pixels of
// one alpha go to the display together: a steep line is mostly full pixels. Every pixel of a
// line is plotted once, so the order of the blends does not matter.
struct AaPlotter {
  static const uint32_t BATCH = 64;
  canvas_t* canvas;
  color_t color;
  bool x_major;
  uint8_t alpha = 0;
  uint32_t count = 0;
  point_t batch[BATCH];

  void flush() {
    if (count == 0) return;
    color_t c = color;
    c.rgba.a = alpha;
    lcd_set_stroke_color(canvas->lcd, c);
    lcd_draw_points(canvas->lcd, batch, count);
    count = 0;
  }

  void plot(int32_t major, int32_t minor, double coverage) {
    int32_t x = x_major ? major : minor;
    int32_t y = x_major ? minor : major;
    if (x < canvas->clip_left || x > canvas->clip_right || y < canvas->clip_top ||
        y > canvas->clip_bottom) {
      return;
    }
    uint8_t a = (uint8_t)(int32_t)(coverage * 255);
    if (a == 0) return;
    if (a != alpha || count == BATCH) {
      flush();
      alpha = a;
    }
    batch[count++] = point_init(x, y);
  }

  // The two pixels that straddle a minor coordinate, weighted by how close each lies.
  void plot_pair(int32_t major, double minor, double weight) {
    // Rounded down, not toward zero: just above the top or left edge a truncated coordinate
    // gave a negative fraction, whose coverage wrapped into a bright pixel one row inside.
    int32_t whole = (int32_t)std::floor(minor);
    double fraction = minor - whole;
    plot(major, whole, (1 - fraction) * weight);
    plot(major, whole + 1, fraction * weight);
  }
};

// The range of major coordinates a line may light inside the clip, and whether the minor
// coordinates it spans reach the clip at all. The margin of two covers the pixel pair and the
// truncation toward zero of coordinates just below zero.
struct MajorWindow {
  int32_t lo, hi;
  bool empty;
};

MajorWindow major_window(const canvas_t* c, bool x_major, double b0, double b1) {
  int32_t lo = x_major ? c->clip_left : c->clip_top;
  int32_t hi = x_major ? c->clip_right : c->clip_bottom;
  double minor_lo = x_major ? c->clip_top : c->clip_left;
  double minor_hi = x_major ? c->clip_bottom : c->clip_right;
  double b_min = b0 < b1 ? b0 : b1, b_max = b0 < b1 ? b1 : b0;
  return {lo, hi, b_max + 2 < minor_lo || b_min - 2 > minor_hi || lo > hi};
}

// A line parallel to an axis has no fraction: its inner pixels are whole, at the constant minor
// coordinate the general walk would compute.
void plot_straight_run(AaPlotter* plotter, int32_t from, int32_t to, int32_t minor,
                       const MajorWindow& w) {
  if (from < w.lo) from = w.lo;
  if (to > w.hi) to = w.hi;
  for (int32_t a = from; a <= to; a++) plotter->plot(a, minor, 1);
}

}  // namespace

ret_t canvas_draw_aa_line(canvas_t* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (canvas == NULL || canvas->lcd == NULL) return RET_BAD_PARAMS;
  if (x0 == x1 && y0 == y1) return RET_OK;

  // Work along the major axis: a = major coordinate, b = minor.
  double da = x1 - x0, db = y1 - y0;
  bool x_major = std::fabs(db) < std::fabs(da);
  double a0 = x0, b0 = y0, a1 = x1, b1 = y1;
  if (!x_major) {
    std::swap(a0, b0);
    std::swap(a1, b1);
    std::swap(da, db);
  }
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  // A line wholly beside the clip lights nothing: a chart hands over many such segments.
  MajorWindow window = major_window(canvas, x_major, b0, b1);
  if (window.empty || a1 + 1 < window.lo || a0 - 1 > window.hi) return RET_OK;
  double gradient = db / da;

  AaPlotter plotter;
  plotter.canvas = canvas;
  plotter.color = canvas->lcd->stroke_color;
  plotter.x_major = x_major;

  int32_t start = (int32_t)(a0 + 0.5);
  double start_minor = b0 + gradient * (start - a0);
  plotter.plot_pair(start, start_minor, 1 - (a0 + 0.5 - start));

  int32_t end = (int32_t)(a1 + 0.5);
  double end_minor = b1 + gradient * (end - a1);
  plotter.plot_pair(end, end_minor, a1 + 0.5 - end);

  if (gradient == 0) {
    plot_straight_run(&plotter, start + 1, end - 1, (int32_t)start_minor, window);
  } else {
    // The minor coordinate grows step by step from the start, as the placement expects, also
    // through the steps outside the clip; only the steps inside it are plotted.
    int32_t last = end - 1 < window.hi ? end - 1 : window.hi;
    double minor = start_minor + gradient;
    for (int32_t a = start + 1; a <= last; a++) {
      if (a >= window.lo) plotter.plot_pair(a, minor, 1);
      minor += gradient;
    }
  }

  plotter.flush();
  // Leave the stroke colour as found: the next line must not inherit the last coverage.
  lcd_set_stroke_color(canvas->lcd, plotter.color);
  return RET_OK;
}

// --- painters over draw points ---

namespace {

// Displays of this type draw everything through their vector canvas.
const uint32_t LCD_TYPE_VGCANVAS = 2;
const int32_t DEFAULT_BORDER_WIDTH = 1;
// Below this radius a bar is a plain rectangle.
const int32_t MIN_BAR_ROUND_RADIUS = 4;
// Bars go through the vector canvas only when it makes a visible difference.
const int32_t VG_BAR_MIN_RADIUS = 3;

const color_t TRANSPARENT = color_init(0, 0, 0, 0);

bool visible(color_t c) { return c.rgba.a != 0; }

// Vector coordinates sit on pixel centres.
float place(float v) { return (float)(int32_t)v + 0.5f; }

struct Pt {
  float x, y;
  color_t color;
};

// Reads draw points of either the plain or the colourful layout in place.
template <bool Colorful>
Pt point_at(series_fifo_t* points, uint32_t i) {
  Pt p = {0, 0, TRANSPARENT};
  if (Colorful) {
    const auto* q = (const series_colorful_point_t*)series_fifo_get(points, i);
    if (q != NULL) p = {q->x, q->y, q->color};
  } else {
    const auto* q = (const series_float_point_t*)series_fifo_get(points, i);
    if (q != NULL) p = {q->x, q->y, TRANSPARENT};
  }
  return p;
}

bool nothing_to_draw(series_fifo_t* points, uint32_t count) {
  return points == NULL || count == 0 || series_fifo_get_size(points) == 0;
}

bool hidden(const Pt& p) { return p.color.rgba.a == 0; }

bool same_color(const Pt& a, const Pt& b) { return a.color.color == b.color.color; }

int32_t border_width_of(style_t* style, const char* name) {
  return style_get_int(style, name, DEFAULT_BORDER_WIDTH);
}

// --- thin lines on the canvas ---

struct CanvasLine {
  canvas_t* c;
  float x, y;

  int32_t px(const Pt& p) const { return (int32_t)((float)c->ox + x + p.x); }
  int32_t py(const Pt& p) const { return (int32_t)((float)c->oy + y + p.y); }
  void segment(const Pt& newer, const Pt& older) const {
    canvas_draw_aa_line(c, px(newer), py(newer), px(older), py(older));
  }
  // The oldest point gets its own pixel: a line's last end pixel is only partly covered.
  void dot(const Pt& p) const { canvas_draw_vline(c, px(p) - c->ox, py(p) - c->oy, 1); }
};

// --- vector paths ---

struct VgPath {
  vgcanvas_t* vg;
  float x, y;

  void move(const Pt& p) const { vgcanvas_move_to(vg, place(x + p.x), place(y + p.y)); }
  void line(const Pt& p) const { vgcanvas_line_to(vg, place(x + p.x), place(y + p.y)); }
  void curve(const Pt& cp1, const Pt& cp2, const Pt& to) const {
    vgcanvas_bezier_to(vg, place(x + cp1.x), place(y + cp1.y), place(x + cp2.x),
                       place(y + cp2.y), place(x + to.x), place(y + to.y));
  }
  // Down to the baseline below (or beside) the older end, then back under the newer end.
  void close_to_baseline(const Pt& older, const Pt& newer, bool vertical) const {
    if (vertical) {
      vgcanvas_line_to(vg, place(x + older.x), place(y));
      vgcanvas_line_to(vg, place(x + newer.x), place(y));
    } else {
      vgcanvas_line_to(vg, place(x), place(y + older.y));
      vgcanvas_line_to(vg, place(x), place(y + newer.y));
    }
  }
};

Pt lerp_quarter(const Pt& base, const Pt& a, const Pt& b, float sign) {
  Pt r = base;
  r.x = base.x + sign * (a.x - b.x) / 4;
  r.y = base.y + sign * (a.y - b.y) / 4;
  return r;
}

// The control points of the curve from P (index k + 1) to the older Q (index k).
template <bool Colorful>
void control_points(series_fifo_t* points, uint32_t first, uint32_t end, uint32_t k,
                    bool vertical, Pt* cp1, Pt* cp2) {
  Pt p = point_at<Colorful>(points, k + 1);
  Pt q = point_at<Colorful>(points, k);
  if (k + 2 < end) {
    Pt n = point_at<Colorful>(points, k + 2);
    *cp1 = lerp_quarter(p, q, n, 1);
  } else {
    *cp1 = p;
  }
  Pt o = q;
  if (k > first) {
    o = point_at<Colorful>(points, k - 1);
  } else if (k > 0) {
    // The older neighbour may lie across a cover-mode fold: along the series axis it is
    // mirrored so the curve leaves Q the way it came in.
    o = point_at<Colorful>(points, k - 1);
    if (vertical) {
      if (o.x - q.x != q.x - p.x) o.x = 2 * q.x - p.x;
    } else {
      if (o.y - q.y != q.y - p.y) o.y = 2 * q.y - p.y;
    }
  }
  *cp2 = lerp_quarter(q, o, p, -1);
}

// Walks the segments from the newest point down, calling add(newer, older, k) per segment and
// run_break(point, index) where the colour changes (colourful kinds only).
struct PathSink {
  virtual ~PathSink() = default;
  virtual void begin(const Pt& at, uint32_t index) = 0;
  virtual void segment(const Pt& newer, const Pt& older, uint32_t k) = 0;
  virtual void end_run(const Pt& oldest, uint32_t index) = 0;
};

template <bool Colorful>
void walk_runs(series_fifo_t* points, uint32_t first, uint32_t count, PathSink* sink) {
  uint32_t end = first + count;
  Pt p = point_at<Colorful>(points, end - 1);
  sink->begin(p, end - 1);
  for (uint32_t k = end - 1; k-- > first;) {
    Pt q = point_at<Colorful>(points, k);
    sink->segment(p, q, k);
    if (Colorful && !same_color(p, q)) {
      sink->end_run(q, k);
      sink->begin(q, k);
    }
    p = q;
  }
  sink->end_run(p, first);
}

// Strokes or fills one path per colour run; a plain series is one run.
template <bool Colorful>
struct RunPainter : PathSink {
  VgPath path;
  series_fifo_t* points;
  uint32_t first, end;
  bool vertical, smooth, fill;
  color_t plain_color;
  Pt run_start = {};
  bool run_visible = false;

  color_t color_of(const Pt& p) const { return Colorful ? p.color : plain_color; }

  void begin(const Pt& at, uint32_t) override {
    run_start = at;
    run_visible = !Colorful || !hidden(at);
    if (!run_visible) return;
    vgcanvas_begin_path(path.vg);
    if (fill) {
      vgcanvas_set_fill_color(path.vg, color_of(at));
    } else {
      vgcanvas_set_stroke_color(path.vg, color_of(at));
    }
    path.move(at);
  }
  void segment(const Pt& newer, const Pt& older, uint32_t k) override {
    if (Colorful && hidden(newer)) return;
    if (!smooth || end - first == 2) {
      path.line(older);
      return;
    }
    Pt cp1, cp2;
    control_points<Colorful>(points, first, end, k, vertical, &cp1, &cp2);
    path.curve(cp1, cp2, older);
  }
  void end_run(const Pt& oldest, uint32_t) override {
    if (!run_visible) return;
    if (fill) {
      path.close_to_baseline(oldest, run_start, vertical);
      vgcanvas_fill(path.vg);
    } else {
      vgcanvas_stroke(path.vg);
    }
  }
};

template <bool Colorful>
ret_t paint_runs(vgcanvas_t* vg, float x, float y, series_fifo_t* points, uint32_t first,
                 uint32_t count, bool vertical, bool smooth, bool fill, color_t color) {
  RunPainter<Colorful> painter;
  painter.path = {vg, x, y};
  painter.points = points;
  painter.first = first;
  painter.end = first + count;
  painter.vertical = vertical;
  painter.smooth = smooth;
  painter.fill = fill;
  painter.plain_color = color;
  walk_runs<Colorful>(points, first, count, &painter);
  return RET_OK;
}

bool range_ok(series_fifo_t* points, uint32_t first, uint32_t count) {
  return (uint64_t)first + count <= series_fifo_get_size(points);
}

template <bool Colorful>
ret_t draw_lines_on_canvas(canvas_t* c, float x, float y, series_fifo_t* points, uint32_t first,
                           uint32_t count) {
  CanvasLine line = {c, x, y};
  uint32_t end = first + count;
  Pt p = point_at<Colorful>(points, end - 1);
  for (uint32_t k = end - 1; k-- > first;) {
    Pt q = point_at<Colorful>(points, k);
    if (Colorful) canvas_set_stroke_color(c, p.color);
    line.segment(p, q);
    p = q;
  }
  if (Colorful) canvas_set_stroke_color(c, p.color);
  line.dot(p);
  return RET_OK;
}

template <bool Colorful>
ret_t draw_lines(canvas_t* c, vgcanvas_t* vg, style_t* style, float x, float y,
                 series_fifo_t* points, uint32_t first, uint32_t count) {
  if (nothing_to_draw(points, count)) return RET_OK;
  return_value_if_fail(range_ok(points, first, count), RET_BAD_PARAMS);
  color_t color = Colorful ? TRANSPARENT : style_get_color(style, "line_border_color", TRANSPARENT);
  if (!Colorful && !visible(color)) return RET_OK;
  int32_t width = border_width_of(style, "line_border_width");
  bool vector = width != 1 || (c != NULL && c->lcd != NULL && c->lcd->type == LCD_TYPE_VGCANVAS);
  if (!vector) {
    return_value_if_fail(c != NULL && c->lcd != NULL, RET_BAD_PARAMS);
    if (!Colorful) canvas_set_stroke_color(c, color);
    return draw_lines_on_canvas<Colorful>(c, x, y, points, first, count);
  }
  return_value_if_fail(vg != NULL, RET_BAD_PARAMS);
  vgcanvas_set_line_width(vg, (float)width);
  return paint_runs<Colorful>(vg, x, y, points, first, count, false, false, false, color);
}

template <bool Colorful>
ret_t draw_path(vgcanvas_t* vg, style_t* style, float x, float y, series_fifo_t* points,
                uint32_t first, uint32_t count, bool vertical, bool smooth, bool fill) {
  return_value_if_fail(vg != NULL, RET_BAD_PARAMS);
  if (nothing_to_draw(points, count)) return RET_OK;
  return_value_if_fail(range_ok(points, first, count), RET_BAD_PARAMS);
  color_t color = TRANSPARENT;
  if (!Colorful) {
    color = style_get_color(style, fill ? "area_color" : "line_border_color", TRANSPARENT);
    if (!visible(color)) return RET_OK;
  }
  if (!fill) vgcanvas_set_line_width(vg, (float)border_width_of(style, "line_border_width"));
  return paint_runs<Colorful>(vg, x, y, points, first, count, vertical, smooth, fill, color);
}

// An image named by a style entry, loaded through the widget; false when none or it fails.
bool load_style_image(widget_t* widget, style_t* style, const char* name, bitmap_t* img) {
  const char* image_name = style_get_str(style, name, NULL);
  if (image_name == NULL || *image_name == '\0' || widget == NULL) return false;
  return widget_load_image(widget, image_name, img) == RET_OK;
}

template <bool Colorful>
ret_t draw_symbols(widget_t* series, canvas_t* c, style_t* style, float x, float y,
                   series_fifo_t* points, uint32_t first, uint32_t count, float size) {
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  if (size == 0 || nothing_to_draw(points, count)) return RET_OK;
  return_value_if_fail(range_ok(points, first, count), RET_BAD_PARAMS);
  color_t bg = Colorful ? TRANSPARENT : style_get_color(style, "symbol_bg_color", TRANSPARENT);
  color_t border = style_get_color(style, "symbol_border_color", TRANSPARENT);
  int32_t border_width = border_width_of(style, "symbol_border_width");
  int32_t radius = style_get_int(style, "symbol_round_radius", 0);
  auto draw_type = (image_draw_type_t)style_get_int(style, "symbol_bg_image_draw_type",
                                                    IMAGE_DRAW_CENTER);
  bitmap_t img;
  bool has_image = load_style_image(series, style, "symbol_bg_image", &img);
  if (!Colorful && !visible(bg) && !visible(border) && !has_image) return RET_OK;
  int32_t side = (int32_t)(size * 2 + 1);
  for (uint32_t i = first; i < first + count; i++) {
    Pt p = point_at<Colorful>(points, i);
    rect_t r = rect_init((int32_t)(x + p.x - size), (int32_t)(y + p.y - size), side, side);
    chart_utils_draw_rounded_rect(c, &r, Colorful ? p.color : bg, border, (uint32_t)border_width,
                                  (uint32_t)radius, has_image ? &img : NULL, draw_type);
  }
  return RET_OK;
}

rect_t bar_rect(series_fifo_t* points, uint32_t i, float x, float y, float bar_width,
                bool vertical, bool is_minmax) {
  if (is_minmax) {
    const auto* p = (const series_minmax_point_t*)series_fifo_get(points, i);
    if (p == NULL) return rect_init(0, 0, 0, 0);
    if (vertical) {
      float h = p->y1 <= p->y2 ? p->y2 - p->y1 + 1 : -(p->y1 - p->y2 + 1);
      return rect_init((int32_t)(x + p->x1), (int32_t)(y + p->y1), (int32_t)bar_width,
                       (int32_t)h);
    }
    float w = p->x2 >= p->x1 ? p->x2 - p->x1 + 1 : -(p->x1 - p->x2 + 1);
    return rect_init((int32_t)(x + p->x1), (int32_t)(y + p->y1), (int32_t)w, (int32_t)bar_width);
  }
  const auto* p = (const series_float_point_t*)series_fifo_get(points, i);
  if (p == NULL) return rect_init(0, 0, 0, 0);
  if (vertical) {
    float h = p->y >= 0 ? p->y + 1 : p->y - 1;
    return rect_init((int32_t)(x + p->x), (int32_t)y, (int32_t)bar_width, (int32_t)h);
  }
  float w = p->x >= 0 ? p->x + 1 : p->x - 1;
  return rect_init((int32_t)x, (int32_t)(y + p->y), (int32_t)w, (int32_t)bar_width);
}

}  // namespace

ret_t series_draw_lines(widget_t*, canvas_t* c, vgcanvas_t* vg, style_t* style, float x, float y,
                        series_fifo_t* points, uint32_t first, uint32_t count) {
  return draw_lines<false>(c, vg, style, x, y, points, first, count);
}

ret_t series_draw_colorful_lines(widget_t*, canvas_t* c, vgcanvas_t* vg, style_t* style, float x,
                                 float y, series_fifo_t* points, uint32_t first, uint32_t count) {
  return draw_lines<true>(c, vg, style, x, y, points, first, count);
}

ret_t series_draw_area(widget_t*, vgcanvas_t* vg, style_t* style, float x, float y,
                       series_fifo_t* points, uint32_t first, uint32_t count, bool vertical) {
  return draw_path<false>(vg, style, x, y, points, first, count, vertical, false, true);
}

ret_t series_draw_colorful_area(widget_t*, vgcanvas_t* vg, style_t* style, float x, float y,
                                series_fifo_t* points, uint32_t first, uint32_t count,
                                bool vertical) {
  return draw_path<true>(vg, style, x, y, points, first, count, vertical, false, true);
}

ret_t series_draw_smooth_lines(widget_t*, vgcanvas_t* vg, style_t* style, float x, float y,
                               series_fifo_t* points, uint32_t first, uint32_t count,
                               bool vertical) {
  return draw_path<false>(vg, style, x, y, points, first, count, vertical, true, false);
}

ret_t series_draw_colorful_smooth_lines(widget_t*, vgcanvas_t* vg, style_t* style, float x,
                                        float y, series_fifo_t* points, uint32_t first,
                                        uint32_t count, bool vertical) {
  return draw_path<true>(vg, style, x, y, points, first, count, vertical, true, false);
}

ret_t series_draw_smooth_area(widget_t*, vgcanvas_t* vg, style_t* style, float x, float y,
                              series_fifo_t* points, uint32_t first, uint32_t count,
                              bool vertical) {
  return draw_path<false>(vg, style, x, y, points, first, count, vertical, true, true);
}

ret_t series_draw_colorful_smooth_area(widget_t*, vgcanvas_t* vg, style_t* style, float x,
                                       float y, series_fifo_t* points, uint32_t first,
                                       uint32_t count, bool vertical) {
  return draw_path<true>(vg, style, x, y, points, first, count, vertical, true, true);
}

ret_t series_draw_symbols(widget_t* series, canvas_t* c, style_t* style, float x, float y,
                          series_fifo_t* points, uint32_t first, uint32_t count,
                          float symbol_size) {
  return draw_symbols<false>(series, c, style, x, y, points, first, count, symbol_size);
}

ret_t series_draw_colorful_symbols(widget_t* series, canvas_t* c, style_t* style, float x,
                                   float y, series_fifo_t* points, uint32_t first, uint32_t count,
                                   float symbol_size) {
  return draw_symbols<true>(series, c, style, x, y, points, first, count, symbol_size);
}

ret_t series_draw_bars(widget_t* series, canvas_t* c, vgcanvas_t* vg, style_t* style, float x,
                       float y, series_fifo_t* points, uint32_t first, uint32_t count,
                       float bar_width, bool vertical, bool is_minmax) {
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  if (nothing_to_draw(points, count)) return RET_OK;
  return_value_if_fail(range_ok(points, first, count), RET_BAD_PARAMS);
  color_t fill = style_get_color(style, "fg_color", TRANSPARENT);
  color_t border = style_get_color(style, "border_color", TRANSPARENT);
  int32_t border_width = border_width_of(style, "border_width");
  int32_t radius = style_get_int(style, "round_radius", 0);
  auto draw_type = (image_draw_type_t)style_get_int(
      style, "fg_image_draw_type", vertical ? IMAGE_DRAW_PATCH3_Y : IMAGE_DRAW_PATCH3_X);
  bitmap_t img;
  bool has_image = load_style_image(series, style, "fg_image", &img);
  if (!visible(fill) && !visible(border) && !has_image) return RET_OK;

  vgcanvas_t* use_vg =
      vg != NULL && (radius > VG_BAR_MIN_RADIUS || border_width > 1) ? vg : NULL;
  canvas_set_fill_color(c, fill);
  canvas_set_stroke_color(c, border);
  if (use_vg != NULL) {
    vgcanvas_set_fill_color(use_vg, fill);
    vgcanvas_set_stroke_color(use_vg, border);
    vgcanvas_set_line_width(use_vg, (float)border_width);
  }
  for (uint32_t i = first; i < first + count; i++) {
    rect_t r = bar_rect(points, i, x, y, bar_width, vertical, is_minmax);
    if (use_vg != NULL) {
      vgcanvas_translate(use_vg, (float)c->ox, (float)c->oy);
      vgcanvas_begin_path(use_vg);
      if (radius < MIN_BAR_ROUND_RADIUS) {
        vgcanvas_rect(use_vg, (float)r.x + 0.5f, (float)r.y + 0.5f, (float)r.w, (float)r.h);
      } else {
        vgcanvas_rounded_rect(use_vg, (float)r.x + 0.5f, (float)r.y + 0.5f, (float)r.w,
                              (float)r.h, (float)radius);
      }
      if (visible(fill)) vgcanvas_fill(use_vg);
      if (visible(border)) vgcanvas_stroke(use_vg);
      vgcanvas_translate(use_vg, -(float)c->ox, -(float)c->oy);
    } else {
      if (visible(fill)) canvas_fill_rect(c, r.x, r.y, r.w, r.h);
      if (visible(border)) canvas_stroke_rect(c, r.x, r.y, r.w, r.h);
    }
    if (has_image) canvas_draw_image_ex(c, &img, draw_type, chart_utils_normalize_rect(&r));
  }
  return RET_OK;
}
