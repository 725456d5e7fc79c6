// The vector renderer beside cairo on the same paths: chart polylines into a 16-bit frame,
// filled circles and rounded rectangles, gradient fills. A coverage check renders the test shapes
// with both, reports the largest and mean difference, and writes the two side by side to
// vg_shapes.png for looking at.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/vg/vg_renderer.h"

namespace {

// One polyline vertex per pixel column: kPoints equals the frame width, so x runs from 0 to 1399.
const int kW = 1400, kH = 730;
const int kPoints = 1400;
const double kPi = 3.14159265358979323846;

// Returns interleaved x, y pairs; y swings ±150 px around base with a period of 200 points, so
// 1400 points make seven periods; with base 365, y stays within 215..515.
std::vector<float> sine_series(float base) {
  std::vector<float> xy;
  for (int i = 0; i < kPoints; i++) {
    xy.push_back((float)i);
    xy.push_back(base + 150.0f * (float)sin(i * 2 * kPi / 200));
  }
  return xy;
}

// ±20 px of noise around the base line, the same every run.
std::vector<float> noisy_series(float base, unsigned seed) {
  std::vector<float> xy;
  unsigned s = seed;
  for (int i = 0; i < kPoints; i++) {
    // A linear congruential step in wrapping unsigned arithmetic; the fixed seed makes each series
    // repeat exactly.
    s = s * 1103515245u + 12345u;
    xy.push_back((float)i);
    // The bits above the low 8, taken mod 4001, give 0..4000; divided by 100 and shifted by 20
    // that is -20..+20 in steps of 0.01, e.g. 2000 lands exactly on base.
    xy.push_back(base + (float)((s >> 8) % 4001) / 100.0f - 20.0f);
  }
  return xy;
}

// Our renderer over a frame of the given kind; cairo over a frame of its own format.
struct ours_t {
  // px owns the pixels the renderer draws into; ctx holds its data pointer, so px must outlive ctx
  // (the destructor destroys ctx before px is freed).
  std::vector<uint8_t> px;
  int w, h, stride;
  vgpath_t* ctx;
  // stride is w × bpp with no row padding, so bpp must match kind: 2 for BGR565 and 3 for RGB888
  // as used here.
  ours_t(int kind, int bpp, int w_ = kW, int h_ = kH) : w(w_), h(h_), stride(w_ * bpp) {
    // An all-zero frame is black, so white drawing reads back directly as coverage.
    px.assign((size_t)stride * h, 0);
    ctx = vg_renderer_create(w, h, stride, kind, px.data());
  }
  ~ours_t() { vgpath_destroy(ctx); }
  // Starts a frame of the full size and sets a scissor covering it; called before the drawing of
  // each frame.
  void begin() {
    vgpath_begin_frame(ctx, (float)w, (float)h, 1, 0);
    vgpath_scissor(ctx, 0, 0, (float)w, (float)h);
  }
  // Moves to the first pair and adds a segment to each following pair, then strokes in opaque
  // white; xy must hold at least one pair.
  void polyline(const std::vector<float>& xy, float width) {
    vgpath_begin_path(ctx);
    vgpath_move_to(ctx, xy[0], xy[1]);
    for (size_t i = 2; i < xy.size(); i += 2) vgpath_line_to(ctx, xy[i], xy[i + 1]);
    vgpath_stroke_width(ctx, width);
    vgpath_stroke_color(ctx, vgpath_rgba(255, 255, 255, 255));
    vgpath_stroke(ctx);
  }
};

// Owns an image surface of the chosen format and a context on it; the destructor frees the context
// before the surface.
struct cairo_t_ {
  cairo_surface_t* s;
  cairo_t* cr;
  cairo_t_(cairo_format_t f, int w = kW, int h = kH) {
    s = cairo_image_surface_create(f, w, h);
    cr = cairo_create(s);
    // Keeps cairo's normal antialiasing, so both renderers produce anti-aliased edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  }
  ~cairo_t_() {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  void polyline(const std::vector<float>& xy, float width) {
    cairo_new_path(cr);
    cairo_move_to(cr, xy[0], xy[1]);
    for (size_t i = 2; i < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
    cairo_set_line_width(cr, width);
    // Bevel joins replace cairo's default miter joins, so sharp turns in noisy data get no miter
    // points.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
  }
};

/* ---- chart polylines into a 16-bit frame ---- */

void BM_Polyline_Ours(benchmark::State& state) {
  bool noisy = state.range(0) != 0;
  // range(1) is the width in tenths of a pixel, e.g. 15 gives 1.5 px.
  float width = (float)state.range(1) / 10.0f;
  auto xy = noisy ? noisy_series(365, 1) : sine_series(365);
  ours_t t(VG_PIXEL_BGR565, 2);
  for (auto _ : state) {
    t.begin();
    t.polyline(xy, width);
    // ClobberMemory makes the pixel writes count as observed, so the drawing is not optimised
    // away.
    benchmark::ClobberMemory();
  }
}

void BM_Polyline_Cairo(benchmark::State& state) {
  bool noisy = state.range(0) != 0;
  float width = (float)state.range(1) / 10.0f;
  auto xy = noisy ? noisy_series(365, 1) : sine_series(365);
  // RGB16_565 is cairo's 16-bit format, the nearest match to the BGR565 frame ours draws into.
  cairo_t_ c(CAIRO_FORMAT_RGB16_565);
  for (auto _ : state) {
    c.polyline(xy, width);
    // Flushing makes cairo finish any pending drawing to the surface inside the timed iteration.
    cairo_surface_flush(c.s);
    benchmark::ClobberMemory();
  }
}

// Arguments: noisy (0 sine, 1 noise), width × 10.
#define POLYLINE_ARGS ->Args({0, 10})->Args({0, 15})->Args({1, 10})->Args({1, 15})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Polyline_Ours) POLYLINE_ARGS;
BENCHMARK(BM_Polyline_Cairo) POLYLINE_ARGS;

// Eight series a frame apart: noisy (±20 px) or smooth (a sine of 150 px).
std::vector<std::vector<float>> eight_series(bool noisy) {
  std::vector<std::vector<float>> all;
  for (int i = 0; i < 8; i++) {
    // Base lines are 60, 145, …, 655; noisy series span 40 px within the 85 px spacing and stay
    // apart, while 150 px sines overlap their neighbours.
    float base = 60.0f + 85.0f * (float)i;
    // Seeds 7 to 14 give each noisy series its own noise.
    all.push_back(noisy ? noisy_series(base, (unsigned)i + 7) : sine_series(base));
  }
  return all;
}

// Arguments: noisy (0 sine, 1 noise), width × 10. Both sides anti-alias, with bevel joins.
void BM_EightSeries_Ours(benchmark::State& state) {
  float width = (float)state.range(1) / 10.0f;
  auto all = eight_series(state.range(0) != 0);
  ours_t t(VG_PIXEL_BGR565, 2);
  for (auto _ : state) {
    t.begin();
    for (auto& xy : all) t.polyline(xy, width);
    benchmark::ClobberMemory();
  }
}

void BM_EightSeries_Cairo(benchmark::State& state) {
  float width = (float)state.range(1) / 10.0f;
  auto all = eight_series(state.range(0) != 0);
  cairo_t_ c(CAIRO_FORMAT_RGB16_565);
  for (auto _ : state) {
    for (auto& xy : all) c.polyline(xy, width);
    cairo_surface_flush(c.s);
    benchmark::ClobberMemory();
  }
}

// Six cases: sine or noise at widths of 1, 1.5 and 2 px.
#define EIGHT_SERIES_ARGS                                                                  \
  ->Args({0, 10})->Args({0, 15})->Args({0, 20})->Args({1, 10})->Args({1, 15})->Args({1, 20}) \
  ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_EightSeries_Ours) EIGHT_SERIES_ARGS;
BENCHMARK(BM_EightSeries_Cairo) EIGHT_SERIES_ARGS;

// The ink each renderer lays for the eight series (white on black, the sum of the green channel),
// ours over cairo's: 1 is the same amount, above 1 darker lines.
double ink_of(const std::vector<uint8_t>& px, int stride, int bpp, int channel) {
  double sum = 0;
  for (int y = 0; y < kH; y++) {
    for (int x = 0; x < kW; x++) sum += px[(size_t)y * stride + (size_t)x * bpp + channel];
  }
  return sum;
}

// Both renderers draw the same eight series into 24-bit frames, so the green byte can be read
// directly from each.
void BM_Ink_VersusCairo(benchmark::State& state) {
  float width = (float)state.range(1) / 10.0f;
  auto all = eight_series(state.range(0) != 0);
  ours_t t(VG_PIXEL_RGB888, 3);
  // RGB24 keeps each pixel in a 32-bit word with the top byte unused; on a little-endian machine
  // the bytes are B, G, R, x, so green sits at offset 1 of 4, as it does at offset 1 of RGB888's
  // 3.
  cairo_t_ c(CAIRO_FORMAT_RGB24);
  for (auto _ : state) {
    t.begin();
    for (auto& xy : all) t.polyline(xy, width);
    for (auto& xy : all) c.polyline(xy, width);
    cairo_surface_flush(c.s);
  }
  const uint8_t* cp = cairo_image_surface_get_data(c.s);
  int cs = cairo_image_surface_get_stride(c.s);
  // Copies cs × kH bytes, so ink_of can read cairo's frame with cairo's stride and 4 bytes a
  // pixel.
  std::vector<uint8_t> theirs(cp, cp + (size_t)cs * kH);
  // E.g. green sums of 2.2 million for ours and 2.0 million for cairo give 1.10.
  state.counters["ink_ratio"] = ink_of(t.px, t.stride, 3, 1) / ink_of(theirs, cs, 4, 1);
}
// One iteration is enough, because the counter comes from the single final frame.
BENCHMARK(BM_Ink_VersusCairo) EIGHT_SERIES_ARGS->Iterations(1);

/* ---- fills: circles, rounded rectangles, gradients (Mpix/s of shape area) ---- */

enum shape_kind { CIRCLE, ROUNDED_RECT, LINEAR, RADIAL };

// Area in pixels for the Mpix/s counter. The rounded rectangle is 4r × 2r less its four corners of
// radius r/2, each removing (1 − π/4)(r/2)², which sums to (4 − π)(r/2)²; e.g. r = 16 gives 2048 −
// 54.9 ≈ 1993. The gradients fill a fixed 256 × 256 square whatever r is.
double shape_area(int kind, double r) {
  if (kind == CIRCLE) return kPi * r * r;
  if (kind == ROUNDED_RECT) return 4 * r * 2 * r - (4 - kPi) * (r / 2) * (r / 2);
  return 256.0 * 256.0;
}

// Circle at (300.5, 300.5), or a 4r × 2r rectangle at (20.5, 20.5) with corner radius r/2, both in
// one flat colour; the gradients fill the 256 × 256 square at (20, 20) red to blue, linear along
// its diagonal to (276, 276), radial from its centre (148, 148) between radii 10 and 128. r = 128
// still fits: the circle spans y 172.5..428.5 and the rectangle is 512 × 256.
void ours_shape(ours_t& t, int kind, float r) {
  vgpath_t* ctx = t.ctx;
  vgpath_begin_path(ctx);
  if (kind == CIRCLE) {
    vgpath_circle(ctx, 300.5f, 300.5f, r);
    vgpath_fill_color(ctx, vgpath_rgba(40, 160, 220, 255));
  } else if (kind == ROUNDED_RECT) {
    vgpath_rounded_rect(ctx, 20.5f, 20.5f, 4 * r, 2 * r, r / 2);
    vgpath_fill_color(ctx, vgpath_rgba(40, 160, 220, 255));
  } else {
    vgpath_rect(ctx, 20, 20, 256, 256);
    vgpath_color_t a = vgpath_rgba(255, 0, 0, 255), b = vgpath_rgba(0, 0, 255, 255);
    vgpath_fill_paint(ctx, kind == LINEAR ? vgpath_linear_gradient(ctx, 20, 20, 276, 276, a, b)
                                          : vgpath_radial_gradient(ctx, 148, 148, 10, 128, a, b));
  }
  vgpath_fill(ctx);
}

// The same shapes with cairo. The rounded rectangle is four quarter arcs, clockwise from the
// top-right corner; the new sub-path keeps the first arc from being joined by a line to an earlier
// current point. The pattern is released after the fill, since cairo_set_source keeps its own
// reference.
void cairo_shape(cairo_t* cr, int kind, double r) {
  cairo_new_path(cr);
  cairo_pattern_t* p = nullptr;
  if (kind == CIRCLE) {
    cairo_arc(cr, 300.5, 300.5, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 40 / 255.0, 160 / 255.0, 220 / 255.0);
  } else if (kind == ROUNDED_RECT) {
    double x = 20.5, y = 20.5, w = 4 * r, h = 2 * r, q = r / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - q, y + q, q, -kPi / 2, 0);
    cairo_arc(cr, x + w - q, y + h - q, q, 0, kPi / 2);
    cairo_arc(cr, x + q, y + h - q, q, kPi / 2, kPi);
    cairo_arc(cr, x + q, y + q, q, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 40 / 255.0, 160 / 255.0, 220 / 255.0);
  } else {
    cairo_rectangle(cr, 20, 20, 256, 256);
    p = kind == LINEAR ? cairo_pattern_create_linear(20, 20, 276, 276)
                       : cairo_pattern_create_radial(148, 148, 10, 148, 148, 128);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
    // PAD holds the end colours past the gradient's ends, so in the radial case the square's
    // corners, beyond radius 128, are pure blue.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, p);
  }
  cairo_fill(cr);
  if (p != nullptr) cairo_pattern_destroy(p);
}

void BM_Fill_Ours(benchmark::State& state) {
  int kind = (int)state.range(0);
  float r = (float)state.range(1);
  ours_t t(VG_PIXEL_BGR565, 2);
  // begin() runs once, before the loop, so every iteration adds one shape to the same frame.
  t.begin();
  for (auto _ : state) {
    ours_shape(t, kind, r);
    benchmark::ClobberMemory();
  }
  // kIsRate divides by elapsed seconds: e.g. a circle of r = 64 is about 12,868 px, so 10,000
  // iterations in 0.1 s report about 1,287 Mpix/s.
  state.counters["Mpix/s"] = benchmark::Counter(shape_area(kind, r) * 1e-6 * (double)state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_Fill_Cairo(benchmark::State& state) {
  int kind = (int)state.range(0);
  double r = (double)state.range(1);
  cairo_t_ c(CAIRO_FORMAT_RGB16_565);
  for (auto _ : state) {
    cairo_shape(c.cr, kind, r);
    cairo_surface_flush(c.s);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(shape_area(kind, r) * 1e-6 * (double)state.iterations(),
                                                benchmark::Counter::kIsRate);
}

// Arguments: shape (0 circle, 1 rounded rectangle, 2 linear, 3 radial gradient), radius.
#define FILL_ARGS                                                                            \
  ->Args({CIRCLE, 4})->Args({CIRCLE, 16})->Args({CIRCLE, 64})->Args({CIRCLE, 128})           \
  ->Args({ROUNDED_RECT, 4})->Args({ROUNDED_RECT, 16})->Args({ROUNDED_RECT, 64})              \
  ->Args({ROUNDED_RECT, 128})->Args({LINEAR, 0})->Args({RADIAL, 0})
BENCHMARK(BM_Fill_Ours) FILL_ARGS;
BENCHMARK(BM_Fill_Cairo) FILL_ARGS;

/* ---- coverage beside cairo ---- */

const int kCW = 400, kCH = 300;
// Declared here so the lambdas in test_shapes can use the triangle, which is defined further down
// beside exact_triangle.
extern const double kTriangle[6];

// One scene drawn both ways; the two functions must draw the same geometry for their coverage to
// be comparable.
struct test_shape {
  const char* name;
  std::function<void(vgpath_t*)> ours;
  std::function<void(cairo_t*)> cairo;
};

// Sets width, cap and join, then strokes the current path; ours_stroke_style below does the same
// for ours.
void cairo_stroke_style(cairo_t* cr, double w, cairo_line_cap_t cap, cairo_line_join_t join) {
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, cap);
  cairo_set_line_join(cr, join);
  cairo_stroke(cr);
}

void ours_stroke_style(vgpath_t* ctx, float w, int cap, int join) {
  vgpath_stroke_width(ctx, w);
  vgpath_line_cap(ctx, cap);
  vgpath_line_join(ctx, join);
  vgpath_stroke(ctx);
}

// The scenes' indexes 0 to 3 name the s0..s3 counters; index 1 must stay the triangle, since
// BM_Coverage_VersusCairo renders it alone against the exact coverage.
std::vector<test_shape> test_shapes() {
  std::vector<test_shape> s;
  s.push_back({"circles r 4, 20, 60",
               [](vgpath_t* c) {
                 for (float r : {4.0f, 20.0f, 60.0f}) {
                   vgpath_begin_path(c);
                   // Centres at x = 20 + 1.7r + r²/20: 27.6, 74 and 302 for r = 4, 20 and 60, so
                   // the circles span 23.6..31.6, 54..94 and 242..362 and do not touch.
                   vgpath_circle(c, 20 + r * 1.7f + r * r / 20, 80.3f, r);
                   vgpath_fill(c);
                 }
               },
               [](cairo_t* c) {
                 for (double r : {4.0, 20.0, 60.0}) {
                   cairo_new_path(c);
                   cairo_arc(c, 20 + r * 1.7 + r * r / 20, 80.3, r, 0, 2 * kPi);
                   cairo_fill(c);
                 }
               }});
  s.push_back({"triangle",
               [](vgpath_t* c) {
                 vgpath_begin_path(c);
                 vgpath_move_to(c, (float)kTriangle[0], (float)kTriangle[1]);
                 vgpath_line_to(c, (float)kTriangle[2], (float)kTriangle[3]);
                 vgpath_line_to(c, (float)kTriangle[4], (float)kTriangle[5]);
                 vgpath_close_path(c);
                 vgpath_fill(c);
               },
               [](cairo_t* c) {
                 cairo_new_path(c);
                 cairo_move_to(c, kTriangle[0], kTriangle[1]);
                 cairo_line_to(c, kTriangle[2], kTriangle[3]);
                 cairo_line_to(c, kTriangle[4], kTriangle[5]);
                 cairo_close_path(c);
                 cairo_fill(c);
               }});
  s.push_back({"sine width 1, noise width 1.5",
               [](vgpath_t* c) {
                 vgpath_begin_path(c);
                 // 380 points at x = 10..389 and y = 190 ± 25 with a period of 90 points, a little
                 // over four periods.
                 for (int i = 0; i < 380; i++) {
                   float y = 190 + 25 * (float)sin(i * 2 * kPi / 90);
                   i == 0 ? vgpath_move_to(c, 10 + (float)i, y) : vgpath_line_to(c, 10 + (float)i, y);
                 }
                 ours_stroke_style(c, 1, VGPATH_CAP_BUTT, VGPATH_JOIN_BEVEL);
                 // Of the 1400 noisy points only the first 380 are used, shifted 10 px right; y
                 // stays within 240..280.
                 auto xy = noisy_series(260, 3);
                 vgpath_begin_path(c);
                 for (int i = 0; i < 380; i++) {
                   i == 0 ? vgpath_move_to(c, 10 + xy[i * 2], xy[i * 2 + 1])
                          : vgpath_line_to(c, 10 + xy[i * 2], xy[i * 2 + 1]);
                 }
                 ours_stroke_style(c, 1.5f, VGPATH_CAP_BUTT, VGPATH_JOIN_BEVEL);
               },
               [](cairo_t* c) {
                 cairo_new_path(c);
                 for (int i = 0; i < 380; i++) {
                   // The sine passes through float as ours does, so both sides get identical y
                   // values.
                   double y = 190 + 25 * (float)sin(i * 2 * kPi / 90);
                   i == 0 ? cairo_move_to(c, 10 + i, y) : cairo_line_to(c, 10 + i, y);
                 }
                 cairo_stroke_style(c, 1, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_BEVEL);
                 auto xy = noisy_series(260, 3);
                 cairo_new_path(c);
                 for (int i = 0; i < 380; i++) {
                   i == 0 ? cairo_move_to(c, 10 + xy[i * 2], xy[i * 2 + 1])
                          : cairo_line_to(c, 10 + xy[i * 2], xy[i * 2 + 1]);
                 }
                 cairo_stroke_style(c, 1.5, CAIRO_LINE_CAP_BUTT, CAIRO_LINE_JOIN_BEVEL);
               }});
  s.push_back({"wide strokes: round, square, miter",
               [](vgpath_t* c) {
                 // Three open two-segment paths 70 px apart, 9 px wide, pairing cap k with join k:
                 // round with round, square with bevel, butt with miter.
                 const int caps[] = {VGPATH_CAP_ROUND, VGPATH_CAP_SQUARE, VGPATH_CAP_BUTT};
                 const int joins[] = {VGPATH_JOIN_ROUND, VGPATH_JOIN_BEVEL, VGPATH_JOIN_MITER};
                 for (int k = 0; k < 3; k++) {
                   vgpath_begin_path(c);
                   vgpath_move_to(c, 180 + 70 * (float)k, 160);
                   vgpath_line_to(c, 220 + 70 * (float)k, 175.5f);
                   vgpath_line_to(c, 190 + 70 * (float)k, 215.2f);
                   ours_stroke_style(c, 9, caps[k], joins[k]);
                 }
               },
               [](cairo_t* c) {
                 const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE,
                                                  CAIRO_LINE_CAP_BUTT};
                 const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL,
                                                    CAIRO_LINE_JOIN_MITER};
                 for (int k = 0; k < 3; k++) {
                   cairo_new_path(c);
                   cairo_move_to(c, 180 + 70 * k, 160);
                   cairo_line_to(c, 220 + 70 * k, 175.5);
                   cairo_line_to(c, 190 + 70 * k, 215.2);
                   cairo_stroke_style(c, 9, caps[k], joins[k]);
                 }
               }});
  return s;
}

// White shapes on black: the green channel is the coverage (RGB888 for us, xRGB for cairo).
// only < 0: every shape.
void render_coverage(std::vector<uint8_t>& ours, std::vector<uint8_t>& theirs, int only = -1) {
  // Both frames are 400 × 300 and start black; fill, stroke and source colours are set to white
  // once here, since the scenes set no colours.
  ours_t t(VG_PIXEL_RGB888, 3, kCW, kCH);
  cairo_t_ c(CAIRO_FORMAT_RGB24, kCW, kCH);
  t.begin();
  vgpath_fill_color(t.ctx, vgpath_rgba(255, 255, 255, 255));
  vgpath_stroke_color(t.ctx, vgpath_rgba(255, 255, 255, 255));
  cairo_set_source_rgb(c.cr, 1, 1, 1);
  std::vector<test_shape> shapes = test_shapes();
  for (int i = 0; i < (int)shapes.size(); i++) {
    // With only at -1, all four scenes are drawn on top of one another in one frame.
    if (only >= 0 && i != only) continue;
    shapes[i].ours(t.ctx);
    shapes[i].cairo(c.cr);
  }
  cairo_surface_flush(c.s);
  // Each output holds one byte per pixel, the green byte: offset 1 of 3 in ours and offset 1 of 4
  // in cairo's frame, read with cairo's own stride.
  ours.resize((size_t)kCW * kCH);
  theirs.resize((size_t)kCW * kCH);
  const uint8_t* cp = cairo_image_surface_get_data(c.s);
  int cs = cairo_image_surface_get_stride(c.s);
  for (int y = 0; y < kCH; y++) {
    for (int x = 0; x < kCW; x++) {
      ours[(size_t)y * kCW + x] = t.px[(size_t)y * t.stride + x * 3 + 1];
      theirs[(size_t)y * kCW + x] = cp[(size_t)y * cs + x * 4 + 1];
    }
  }
}

// Ours on top, cairo below, the difference × 4 at the bottom.
void write_png(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
  // A surface three frames tall; band k, row y, lies at row y + k × kCH.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCW, kCH * 3);
  uint8_t* p = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < kCH; y++) {
    for (int x = 0; x < kCW; x++) {
      size_t i = (size_t)y * kCW + x;
      // The difference is scaled by 4 and capped at 255, e.g. 40 against 10 gives 120; any
      // difference of 64 or more saturates.
      int d = abs((int)ours[i] - (int)theirs[i]) * 4;
      uint8_t rows[3] = {ours[i], theirs[i], (uint8_t)(d > 255 ? 255 : d)};
      for (int k = 0; k < 3; k++) {
        uint8_t* q = p + (size_t)(y + k * kCH) * stride + x * 4;
        q[0] = q[1] = q[2] = rows[k];
        if (k == 2) q[0] = q[1] = 0;  // differences in red
      }
    }
  }
  // Tells cairo its pixel data was written directly, before the PNG is encoded.
  cairo_surface_mark_dirty(s);
  cairo_surface_write_to_png(s, "vg_shapes.png");
  cairo_surface_destroy(s);
}

// worst is the largest absolute difference (0..255); over8 counts pixels differing by more than 8.
struct diff_t {
  int worst = 0;
  double mean = 0;  // over the pixels either covers
  size_t over8 = 0;
};

// worst and over8 cover every pixel, but the mean divides only by pixels either side covers, so
// empty areas do not dilute it: e.g. 10 covered pixels with a total difference of 50 give 5. When
// neither covers any pixel, the mean is 0.
diff_t compare(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
  diff_t d;
  double sum = 0;
  size_t covered = 0;
  for (size_t i = 0; i < ours.size(); i++) {
    int e = abs((int)ours[i] - (int)theirs[i]);
    d.worst = e > d.worst ? e : d.worst;
    sum += e;
    d.over8 += e > 8;
    covered += ours[i] > 0 || theirs[i] > 0;
  }
  d.mean = covered > 0 ? sum / (double)covered : 0;
  return d;
}

// Three vertices as x, y pairs, with fractional coordinates.
const double kTriangle[6] = {230.2, 20.7, 390.1, 60.3, 250.6, 140.9};

// A point lies inside, or on an edge, when the three edge cross products do not take both signs.
// Each pixel in x 225..399, y 15..144 (the triangle's bounds 230.2..390.1 by 20.7..140.9 with a
// margin) gets 32 × 32 samples at sub-pixel centres; e.g. 512 of 1024 inside gives 127.5, which
// lround rounds to 128.
std::vector<uint8_t> exact_triangle() {
  const double* t = kTriangle;
  auto inside = [t](double px, double py) {
    double d1 = (px - t[2]) * (t[1] - t[3]) - (t[0] - t[2]) * (py - t[3]);
    double d2 = (px - t[4]) * (t[3] - t[5]) - (t[2] - t[4]) * (py - t[5]);
    double d3 = (px - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (py - t[1]);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  };
  std::vector<uint8_t> out((size_t)kCW * kCH, 0);
  for (int y = 15; y < 145; y++) {
    for (int x = 225; x < kCW; x++) {
      int c = 0;
      for (int j = 0; j < 32; j++) {
        for (int i = 0; i < 32; i++) c += inside(x + (i + 0.5) / 32, y + (j + 0.5) / 32);
      }
      out[(size_t)y * kCW + x] = (uint8_t)lround(c * 255.0 / 1024);
    }
  }
  return out;
}

// Per shape: the largest difference, the mean over covered pixels, the pixels off by more than 8
// (of 255).
void BM_Coverage_VersusCairo(benchmark::State& state) {
  std::vector<uint8_t> ours, theirs;
  // The timed loop renders all scenes together; the PNG shows the last of those renders.
  for (auto _ : state) render_coverage(ours, theirs);
  write_png(ours, theirs);
  // The triangle against its exact coverage (32 × 32 samples a pixel), for both renderers.
  render_coverage(ours, theirs, 1);
  std::vector<uint8_t> exact = exact_triangle();
  // Each renderer's triangle alone is compared to the exact coverage; only the worst pixel is
  // reported.
  state.counters["tri_exact_max_ours"] = compare(ours, exact).worst;
  state.counters["tri_exact_max_cairo"] = compare(theirs, exact).worst;
  // test_shapes is called here only for the number of scenes.
  int n = (int)test_shapes().size();
  for (int i = 0; i < n; i++) {
    // Each scene is rendered alone, so its counters hold no difference from overlapping scenes.
    render_coverage(ours, theirs, i);
    diff_t d = compare(ours, theirs);
    char name[32];
    // The 32-byte buffer holds names such as "s3_over8" with room to spare.
    snprintf(name, sizeof(name), "s%d_max", i);
    state.counters[name] = d.worst;
    snprintf(name, sizeof(name), "s%d_mean", i);
    state.counters[name] = d.mean;
    snprintf(name, sizeof(name), "s%d_over8", i);
    state.counters[name] = (double)d.over8;
  }
}
// One iteration: the counters and the PNG come from single renders.
BENCHMARK(BM_Coverage_VersusCairo)->Iterations(1);

}  // namespace
