// A chart view painted into a 1400 x 730 BGR565 display: two axes with split lines and 8 line
// series of noisy samples (±20 px) or of a smooth sine, at 1,400 and at 48,000 samples a series,
// with lines of width 1 (the canvas path: one pixel wide, snapped to whole pixels, not
// anti-aliased) and 2 (the vector path, anti-aliased; style widths are whole pixels). Beside it
// cairo strokes the same 8 polylines of 1,400 points into a 16-bit surface the same way: width 1
// without anti-aliasing, width 2 with it, bevel joins. And a batch of 250 records pushed into 7
// series with only the changed part repainted, in push and cover mode. And the time axis over
// live curves given back by the global view, against fresh series holding the same samples.
#include <benchmark/benchmark.h>

#include "bench/support/bench_screen.h"
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/line_series.h"
#include "chart/series.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/style/style_factory.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/vgcanvas.h"
#include "pixels/lcd_mem.h"
#include "framework/support/test_style.h"

namespace {

const int32_t SCREEN_W = 1400;
const int32_t SCREEN_H = 730;
const int SERIES = 8;
const int BATCH_SERIES = 7;
const uint32_t BATCH = 250;
const float NOISE = 20;  // pixels either side of a series' base line
const uint32_t COLORS[SERIES] = {0xff0000ffu, 0xff00a000u, 0xffff0000u, 0xff00a0a0u,
                                 0xffa000a0u, 0xffa0a000u, 0xff404040u, 0xff0080ffu};


dirty_rects_t s_dirty;

ret_t collect_dirty(widget_t*, const rect_t* r) {
  dirty_rects_add(&s_dirty, r);
  return RET_OK;
}

const widget_vtable_t s_root_vt = {
    .size = sizeof(widget_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
    .invalidate = collect_dirty,
};


// The values of series s (0..100 on the y axis), the same every run: each series has its own
// base line and ±20 pixels of noise around it.
std::vector<float> noisy_values(int s, uint32_t n, float px_per_unit) {
  std::vector<float> v(n);
  unsigned seed = 1234u + (unsigned)s * 77u;
  float base = 10.0f + (float)s * 10.0f;
  for (uint32_t i = 0; i < n; i++) {
    seed = seed * 1103515245u + 12345u;
    float noise_px = (float)((seed >> 8) % 4001) / 100.0f - NOISE;
    v[i] = base + noise_px / px_per_unit;
  }
  return v;
}

// Smooth data: a sine of ±8 units (about ±55 px) around the series' base line, 7 periods across
// 1,400 samples.
std::vector<float> smooth_values(int s, uint32_t n) {
  std::vector<float> v(n);
  float base = 10.0f + (float)s * 10.0f;
  for (uint32_t i = 0; i < n; i++) {
    v[i] = base + 8.0f * sinf((float)i * 2.0f * 3.14159265f * 7.0f / (float)n);
  }
  return v;
}

std::vector<float> series_values(int s, uint32_t n, float px_per_unit, bool smooth) {
  return smooth ? smooth_values(s, n) : noisy_values(s, n, px_per_unit);
}

struct chart_screen_t {
  TestStyleFactory factory;
  std::vector<uint8_t> font_data = bench_read_file(BENCH_FONT_FILE);
  font_manager_t* fonts = font_manager_create(NULL);
  lcd_t* lcd = NULL;
  canvas_t canvas;
  widget_t* root = NULL;
  widget_t* win = NULL;
  widget_t* chart = NULL;
  widget_t* x = NULL;
  widget_t* y = NULL;
  std::vector<widget_t*> series;

  chart_screen_t(int n_series, uint32_t points, int32_t line_width, bool cover,
                 bool smooth = false) {
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    lcd = lcd_mem_bgr565_create(SCREEN_W, SCREEN_H, true);
    idle_manager_set(idle_manager_create());
    timer_prepare(time_now_ms);
    font_manager_add_font(fonts, font_truetype_create("default", font_data.data(),
                                                      (uint32_t)font_data.size()));
    font_manager_set(fonts);
    canvas_init(&canvas, lcd, fonts);
    s_bench_canvas = &canvas;
    dirty_rects_init(&s_dirty);
    root = widget_create(NULL, &s_root_vt, 0, 0, SCREEN_W, SCREEN_H);
    window_manager_set(root);
    win = widget_create(root, &s_bench_window_vt, 0, 0, SCREEN_W, SCREEN_H);
    widget_create_style_object(win);
    widget_set_style_color(win, "bg_color", 0xffffffffu);

    chart = chart_view_create(win, 0, 0, SCREEN_W, SCREEN_H);
    widget_set_style_int(chart, "margin_left", 50);
    widget_set_style_int(chart, "margin_bottom", 30);
    widget_set_style_int(chart, "margin_top", 10);
    widget_set_style_int(chart, "margin_right", 10);
    x = axis(x_axis_create(chart, 0, 0, SCREEN_W, SCREEN_H), "[0,200,400,600,800,1000,1200]");
    y = axis(y_axis_create(chart, 0, 0, SCREEN_W, SCREEN_H), "[0,20,40,60,80,100]");
    axis_set_range(x, 0, (float)points - 1);
    axis_set_range(y, 0, 100);
    float px_per_unit = (float)(SCREEN_H - 40) / 100.0f;
    for (int s = 0; s < n_series; s++) {
      widget_t* w = line_series_create(chart, 0, 0, SCREEN_W, SCREEN_H);
      widget_set_prop_int(w, "value_animation", 0);
      widget_set_prop_int(w, "capacity", (int32_t)points);
      if (cover) widget_set_prop_str(w, "display_mode", "cover");
      widget_set_style_color(w, "line_border_color", COLORS[s]);
      widget_set_style_int(w, "line_border_width", line_width);
      std::vector<float> v = series_values(s, points, px_per_unit, smooth);
      series_push(w, v.data(), points);
      series.push_back(w);
    }
    widget_layout(win);
    paint(NULL);
  }

  widget_t* axis(widget_t* a, const char* labels) {
    widget_set_prop_str(a, "axis_type", "value");
    widget_set_prop_str(a, "data", labels);
    widget_set_style_color(a, "fg_color", 0xff000000u);
    widget_set_style_color(a, "tick_color", 0xff000000u);
    widget_set_style_color(a, "split_line_color", 0xffd0d0d0u);
    widget_set_style_color(a, "text_color", 0xff000000u);
    widget_set_style_int(a, "font_size", 14);
    return a;
  }

  void paint(const dirty_rects_t* dirty) {
    canvas_begin_frame(&canvas, dirty, LCD_DRAW_OFFLINE);
    widget_paint(win, &canvas);
    canvas_end_frame(&canvas);
  }

  ~chart_screen_t() {
    widget_destroy_sync(root);
    window_manager_set(NULL);
    idle_dispatch();
    dirty_rects_deinit(&s_dirty);
    canvas_deinit(&canvas);
    lcd_destroy(lcd);
    font_manager_set(NULL);
    font_manager_destroy(fonts);
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    idle_manager_destroy(idle_manager());
    idle_manager_set(NULL);
    vgcanvas_install_for_lcd_mem(nullptr);
  }
};

// range(0): samples a series; range(1): line width; range(2): 1 for smooth data.
void BM_ChartFullRepaint(benchmark::State& state) {
  chart_screen_t screen(SERIES, (uint32_t)state.range(0), (int32_t)state.range(1), false,
                        state.range(2) != 0);
  for (auto _ : state) screen.paint(NULL);
}

// cairo strokes the same polylines (one point a pixel column) into a 16-bit surface, drawn as the
// chart draws them at that width: a width-1 line aliased, a wider one anti-aliased.
void cairo_polylines(benchmark::State& state, float width, bool smooth) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, SCREEN_W, SCREEN_H);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, width > 1 ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
  float h = (float)(SCREEN_H - 40);
  std::vector<std::vector<float>> lines;
  for (int k = 0; k < SERIES; k++) lines.push_back(series_values(k, 1400, h / 100.0f, smooth));
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, width);
    for (int k = 0; k < SERIES; k++) {
      cairo_set_source_rgb(cr, (k & 1) ? 1 : 0, (k & 2) ? 0.6 : 0, (k & 4) ? 1 : 0);
      const std::vector<float>& v = lines[k];
      cairo_move_to(cr, 50, 10 + h - v[0] * h / 100);
      for (size_t i = 1; i < v.size(); i++) {
        cairo_line_to(cr, 50.0 + (double)i * (1340.0 / 1399.0), 10 + h - v[i] * h / 100);
      }
      cairo_stroke(cr);
    }
    cairo_surface_flush(s);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// range(0): line width; range(1): 1 for smooth data.
void BM_BaselineCairo1400(benchmark::State& state) {
  cairo_polylines(state, (float)state.range(0), state.range(1) != 0);
}

// A batch of 250 records into 7 series of 1,400 samples, then the repaint of what it changed.
void batch_push(benchmark::State& state, bool cover) {
  chart_screen_t screen(BATCH_SERIES, 1400, 1, cover);
  float h = (float)(SCREEN_H - 40);
  std::vector<std::vector<float>> batches;
  for (int s = 0; s < BATCH_SERIES; s++) batches.push_back(noisy_values(s + 20, BATCH, h / 100));
  dirty_rects_reset(&s_dirty);
  rect_t area = {0, 0, 0, 0};
  for (auto _ : state) {
    for (int s = 0; s < BATCH_SERIES; s++) {
      series_push(screen.series[s], batches[s].data(), BATCH);
    }
    area = s_dirty.bounds;
    screen.paint(&s_dirty);
    dirty_rects_reset(&s_dirty);
  }
  state.counters["dirty_w"] = area.w;
  state.counters["dirty_h"] = area.h;
}

// A streamed module's live curves given back by the global view: 7 series on a time axis of 900
// positions (a second at 900 samples a second, a label a second) holding 2,500 samples each,
// the global view's summary having left each a sweep of 2,790 on its 5,580 positions. Every
// frame rebuilds the time labels and repaints the chart; the baseline is the same chart whose
// series were pushed the same samples from new.
const uint32_t LIVE_SAMPLES = 2500;
const uint32_t LIVE_CAPACITY = 10000;
const uint32_t LIVE_SPAN = 900;
const uint32_t SUMMARY_SPAN = 5580;
const uint32_t SUMMARY_PERIOD = 2790;
const uint64_t RECENT_TIME = 1804586400;  // seconds since the epoch, a day of 2027

void time_axis_frames(benchmark::State& state, bool swapped) {
  chart_screen_t screen(0, LIVE_SPAN, 1, true);
  float px_per_unit = (float)(SCREEN_H - 40) / 100.0f;
  axis_set_range(screen.x, 0, (float)(swapped ? SUMMARY_SPAN : LIVE_SPAN) - 1);
  for (int s = 0; s < BATCH_SERIES; s++) {
    widget_t* w = line_series_create(screen.chart, 0, 0, SCREEN_W, SCREEN_H);
    widget_set_prop_int(w, "value_animation", 0);
    widget_set_prop_int(w, "capacity", (int32_t)LIVE_CAPACITY);
    widget_set_prop_str(w, "display_mode", "cover");
    widget_set_style_color(w, "line_border_color", COLORS[s]);
    std::vector<float> live = noisy_values(s, LIVE_SAMPLES, px_per_unit);
    if (!swapped) {
      series_push(w, live.data(), LIVE_SAMPLES);
      continue;
    }
    std::vector<float> summary = noisy_values(s + 10, SUMMARY_PERIOD, px_per_unit);
    series_push(w, summary.data(), SUMMARY_PERIOD);
    series_fifo_t* fifo = series_fifo_default_create(LIVE_CAPACITY, sizeof(float));
    series_fifo_push(fifo, live.data(), LIVE_SAMPLES);
    series_set_fifo(w, fifo);
    ve_object_unref(VE_OBJECT(fifo));
  }
  axis_set_range(screen.x, 0, (float)LIVE_SPAN - 1);
  widget_set_prop_str(screen.x, "axis_type", "time");
  widget_set_prop_int(screen.x, "time:div", 1000);
  widget_set_prop_float(screen.x, "time:sampling_rate", 1000.0f / (float)LIVE_SPAN);
  value_t v;
  widget_set_prop(screen.x, "time:recent_time", value_set_uint64(&v, RECENT_TIME));
  widget_layout(screen.win);
  for (auto _ : state) {
    axis_invalidate_data(screen.x);
    screen.paint(NULL);
  }
  state.counters["labels"] = AXIS(screen.x)->data->size;
}

void BM_ChartTimeAxisFreshSeries(benchmark::State& state) { time_axis_frames(state, false); }
void BM_ChartTimeAxisSwappedBuffer(benchmark::State& state) { time_axis_frames(state, true); }

void BM_ChartBatch250Push(benchmark::State& state) { batch_push(state, false); }
void BM_ChartBatch250Cover(benchmark::State& state) { batch_push(state, true); }

}  // namespace

BENCHMARK(BM_ChartFullRepaint)
    ->Args({1400, 1, 0})
    ->Args({1400, 2, 0})
    ->Args({1400, 1, 1})
    ->Args({1400, 2, 1})
    ->Args({48000, 1, 0})
    ->Args({48000, 2, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineCairo1400)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTimeAxisFreshSeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartTimeAxisSwappedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartBatch250Push)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartBatch250Cover)->Unit(benchmark::kMicrosecond);
