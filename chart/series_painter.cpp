// Painting of chart series: the anti-aliased thin line.
#include "chart/series_painter.h"

#include <cmath>
#include <utility>

namespace {

// One pixel of the line: the stroke colour with the coverage as its alpha.
struct AaPlotter {
  canvas_t* canvas;
  color_t color;
  bool x_major;

  void plot(int32_t major, int32_t minor, double coverage) const {
    int32_t x = x_major ? major : minor;
    int32_t y = x_major ? minor : major;
    if (x < canvas->clip_left || x > canvas->clip_right || y < canvas->clip_top ||
        y > canvas->clip_bottom) {
      return;
    }
    color_t c = color;
    c.rgba.a = (uint8_t)(int32_t)(coverage * 255);
    if (c.rgba.a == 0) return;
    lcd_set_stroke_color(canvas->lcd, c);
    point_t p = {x, y};
    lcd_draw_points(canvas->lcd, &p, 1);
  }

  // The two pixels that straddle a minor coordinate, weighted by how close each lies.
  void plot_pair(int32_t major, double minor, double weight) const {
    int32_t whole = (int32_t)minor;  // truncation toward zero, as the placement expects
    double fraction = minor - whole;
    plot(major, whole, (1 - fraction) * weight);
    plot(major, whole + 1, fraction * weight);
  }
};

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
  double gradient = db / da;

  AaPlotter plotter = {canvas, canvas->lcd->stroke_color, x_major};

  int32_t start = (int32_t)(a0 + 0.5);
  double start_minor = b0 + gradient * (start - a0);
  plotter.plot_pair(start, start_minor, 1 - (a0 + 0.5 - start));

  int32_t end = (int32_t)(a1 + 0.5);
  double end_minor = b1 + gradient * (end - a1);
  plotter.plot_pair(end, end_minor, a1 + 0.5 - end);

  double minor = start_minor + gradient;
  for (int32_t a = start + 1; a < end; a++) {
    plotter.plot_pair(a, minor, 1);
    minor += gradient;
  }

  // Leave the stroke colour as found: the next line must not inherit the last coverage.
  lcd_set_stroke_color(canvas->lcd, plotter.color);
  return RET_OK;
}
