// The series painters on the wave pages' load: 8 noisy curves of 1,400 points into a 1400 x 730
// BGR565 display, thin lines through the canvas and 2-pixel lines (style widths are whole)
// through the vector canvas, beside cairo stroking the same polylines anti-aliased; 8 series of
// 48,000 samples and 7 of 10,000 measured through their value axis (reduced per pixel column)
// and painted, beside the unreduced polylines; and 250-record batches pushed into 7 series and
// painted again.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "chart/line_series.h"
#include "chart/series_data_ops.h"
#include "chart/series_geometry.h"
#include "chart/series_painter.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "core/mem.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/vgcanvas.h"
#include "pixels/lcd_mem.h"

namespace {

const int kW = 1400, kH = 730;
const int kPoints = 1400;
const int kSeries = 8;
const int kLongSeries = 48000;

// ±20 px of noise around the base line, the same every run.
std::vector<float> noisy(int count, float base, unsigned seed) {
  std::vector<float> y;
  unsigned s = seed;
  for (int i = 0; i < count; i++) {
    s = s * 1103515245u + 12345u;
    y.push_back(base + (float)((s >> 8) % 4001) / 100.0f - 20.0f);
  }
  return y;
}

float base_of(int k) { return 60.0f + (float)k * 80.0f; }

// A style answering the line colour and width the benchmark asks for.
struct bench_style_t {
  style_t style;
  float width;
};
color_t get_color(style_t*, const char* name, color_t defval) {
  return strcmp(name, "line_border_color") == 0 ? color_init(255, 255, 255, 255) : defval;
}
int32_t get_int(style_t* s, const char* name, int32_t defval) {
  return strcmp(name, "line_border_width") == 0 ? (int32_t)((bench_style_t*)s)->width : defval;
}
const style_vtable_t s_style_vt = [] {
  style_vtable_t vt;
  vt.get_color = get_color;
  vt.get_int = get_int;
  return vt;
}();

struct display_t {
  lcd_t* lcd;
  font_manager_t fm = {};
  canvas_t c = {};
  display_t() {
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    lcd = lcd_mem_bgr565_create(kW, kH, true);
    canvas_init(&c, lcd, &fm);
  }
  ~display_t() {
    canvas_deinit(&c);
    lcd_destroy(lcd);
  }
  void begin() {
    canvas_begin_frame(&c, NULL, LCD_DRAW_OFFLINE);
    canvas_set_fill_color(&c, color_init(0, 0, 0, 255));
    canvas_fill_rect(&c, 0, 0, kW, kH);
  }
  void end() { canvas_end_frame(&c); }
};

// Draw points as the measure leaves them: one per pixel column, oldest first.
std::vector<series_fifo_t*> draw_points() {
  std::vector<series_fifo_t*> all;
  for (int k = 0; k < kSeries; k++) {
    std::vector<float> y = noisy(kPoints, base_of(k), 7u + (unsigned)k);
    series_fifo_t* f = series_fifo_default_create(kPoints, sizeof(series_float_point_t));
    for (int i = 0; i < kPoints; i++) {
      series_float_point_t p = {(float)i, y[i]};
      series_fifo_push(f, &p, 1);
    }
    all.push_back(f);
  }
  return all;
}

void paint_lines(benchmark::State& state, float width) {
  display_t d;
  std::vector<series_fifo_t*> points = draw_points();
  bench_style_t style = {{&s_style_vt, NULL, NULL, NULL}, width};
  for (auto _ : state) {
    d.begin();
    vgcanvas_t* vg = canvas_get_vgcanvas(&d.c);
    for (series_fifo_t* f : points) {
      series_draw_lines(NULL, &d.c, vg, &style.style, 0, 0, f, 0, kPoints);
    }
    d.end();
  }
  for (series_fifo_t* f : points) ve_object_unref(VE_OBJECT(f));
}

void BM_SeriesLinesCanvasWidth1(benchmark::State& state) { paint_lines(state, 1); }
BENCHMARK(BM_SeriesLinesCanvasWidth1)->Unit(benchmark::kMillisecond);

void BM_SeriesLinesVectorWidth2(benchmark::State& state) { paint_lines(state, 2); }
BENCHMARK(BM_SeriesLinesVectorWidth2)->Unit(benchmark::kMillisecond);

void BM_CairoLinesWidth1(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, kW, kH);
  cairo_t* cr = cairo_create(s);
  std::vector<std::vector<float>> ys;
  for (int k = 0; k < kSeries; k++) ys.push_back(noisy(kPoints, base_of(k), 7u + (unsigned)k));
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    for (const auto& y : ys) {
      cairo_new_path(cr);
      cairo_move_to(cr, kPoints - 1, y[kPoints - 1]);
      for (int i = kPoints - 2; i >= 0; i--) cairo_line_to(cr, i, y[i]);
      cairo_set_line_width(cr, state.range(0) / 10.0);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_stroke(cr);
    }
    cairo_surface_flush(s);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(BM_CairoLinesWidth1)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);

// A chart with a value x axis of axis_w pixels over samples, and a value y axis over the height.
widget_t* value_chart(int32_t axis_w, int32_t samples) {
  widget_t* chart = widget_create(NULL, widget_base_vt(), 0, 0, kW, kH);
  widget_t* x = x_axis_create(chart, 0, kH - 1, axis_w, 1);
  widget_set_prop_str(x, "axis_type", "value");
  axis_set_range(x, 0, samples - 1);
  widget_t* y = y_axis_create(chart, 0, 0, -1, kH);
  widget_set_prop_str(y, "axis_type", "value");
  axis_set_range(y, 0, kH);
  return chart;
}

// A line series without value animation, holding capacity samples.
widget_t* still_series(widget_t* chart, int32_t capacity) {
  widget_t* s = line_series_create(chart, 0, 0, kW, kH);
  widget_set_prop_int(s, "value_animation", 0);
  widget_set_prop_int(s, "capacity", capacity);
  return s;
}

// Frames of count series of samples each on a value x axis of axis_w pixels: every series
// measured, reduced and painted as a frame does; values_of(k) gives series k's samples.
template <typename ValuesOf>
void paint_frames(benchmark::State& state, int32_t axis_w, int32_t samples, int count,
                  ValuesOf values_of) {
  display_t d;
  widget_t* chart = value_chart(axis_w, samples);
  bench_style_t style = {{&s_style_vt, NULL, NULL, NULL}, 1};
  std::vector<widget_t*> series;
  for (int k = 0; k < count; k++) {
    widget_t* s = still_series(chart, samples);
    std::vector<float> v = values_of(k);
    series_push(s, v.data(), (uint32_t)samples);
    s->style_obj = &style.style;
    series.push_back(s);
  }
  for (auto _ : state) {
    d.begin();
    for (widget_t* s : series) series_paint(s, &d.c);
    d.end();
  }
  for (widget_t* s : series) s->style_obj = NULL;
  widget_destroy_sync(chart);
}

// 8 series of 48,000 samples on a 1400-pixel value x axis: measured, reduced and painted.
void BM_SeriesPaint48k(benchmark::State& state) {
  paint_frames(state, kW, kLongSeries, kSeries,
               [](int k) { return noisy(kLongSeries, base_of(k), 11u + (unsigned)k); });
}
BENCHMARK(BM_SeriesPaint48k)->Unit(benchmark::kMillisecond);

// The streaming wave page's load: 7 series of 10,000 samples on a 1,200-pixel value x axis (about
// eight samples a pixel column), range(0) 0 a dense wave of 200 samples a period and ±100 px, 1
// noise of ±20 px. BM_SeriesPaint7x10k measures, reduces and paints them as a frame does;
// BM_FullPolyline7x10k, its baseline, hands every sample to the same line painter unreduced.
const int kWaveSeries = 7, kWaveSamples = 10000, kWaveAxis = 1200;

std::vector<float> wave_or_noise(int k, bool noise) {
  if (noise) return noisy(kWaveSamples, 60.0f + (float)k * 90.0f, 21u + (unsigned)k);
  std::vector<float> v;
  for (int i = 0; i < kWaveSamples; i++) {
    v.push_back(360.0f + 100.0f * std::sin(6.2831853f * (float)(i % 200) / 200.0f + k * 0.7f));
  }
  return v;
}

void BM_SeriesPaint7x10k(benchmark::State& state) {
  bool noise = state.range(0) != 0;
  paint_frames(state, kWaveAxis, kWaveSamples, kWaveSeries,
               [noise](int k) { return wave_or_noise(k, noise); });
}
BENCHMARK(BM_SeriesPaint7x10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FullPolyline7x10k(benchmark::State& state) {
  display_t d;
  bench_style_t style = {{&s_style_vt, NULL, NULL, NULL}, 1};
  float step = (float)(kWaveAxis - 1) / (float)(kWaveSamples - 1);
  std::vector<series_fifo_t*> all;
  for (int k = 0; k < kWaveSeries; k++) {
    std::vector<float> v = wave_or_noise(k, state.range(0) != 0);
    series_fifo_t* f = series_fifo_default_create(kWaveSamples, sizeof(series_float_point_t));
    for (int i = 0; i < kWaveSamples; i++) {
      series_float_point_t p = {step * (float)i, -v[i]};
      series_fifo_push(f, &p, 1);
    }
    all.push_back(f);
  }
  for (auto _ : state) {
    d.begin();
    for (series_fifo_t* f : all) {
      series_draw_lines(NULL, &d.c, NULL, &style.style, 0, kH - 1, f, 0, kWaveSamples);
    }
    d.end();
  }
  for (series_fifo_t* f : all) ve_object_unref(VE_OBJECT(f));
}
BENCHMARK(BM_FullPolyline7x10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 250-record batch pushed into each of 7 series, then the series painted, in push and cover
// mode (1,400 points on a 1,400-pixel axis, no animations).
void BM_PushBatchAndRepaint(benchmark::State& state) {
  const int kBatch = 250, kPushed = 7;
  display_t d;
  widget_t* chart = value_chart(kW, kPoints);
  bench_style_t style = {{&s_style_vt, NULL, NULL, NULL}, 1};
  std::vector<widget_t*> series;
  std::vector<std::vector<float>> batches;
  for (int k = 0; k < kPushed; k++) {
    widget_t* s = still_series(chart, kPoints);
    widget_set_prop_str(s, "display_mode", state.range(0) == 0 ? "push" : "cover");
    widget_set_prop_bool(s, "is_show_old_period", true);
    std::vector<float> v = noisy(kPoints, base_of(k), 3u + (unsigned)k);
    series_push(s, v.data(), kPoints);
    s->style_obj = &style.style;
    series.push_back(s);
    batches.push_back(noisy(kBatch, base_of(k), 5u + (unsigned)k));
  }
  for (auto _ : state) {
    d.begin();
    for (int k = 0; k < kPushed; k++) {
      series_push(series[k], batches[k].data(), kBatch);
      series_paint(series[k], &d.c);
    }
    d.end();
  }
  for (widget_t* s : series) s->style_obj = NULL;
  widget_destroy_sync(chart);
}
BENCHMARK(BM_PushBatchAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
