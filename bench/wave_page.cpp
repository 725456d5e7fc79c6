// A vor2323 batch (250 samples of 7 values) through the wave page: its CSV rows formatted and
// written in one write, then each channel pushed into its series with the value axis fitted;
// beside two baselines: the same values pushed straight into the 7 series, and the same rows
// formatted by the C library alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/wave_page.h"
#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/line_series.h"
#include "chart/series.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "core/platform.h"

namespace {

const int kBatch = 250;
const int kValues = 7;
const int kCapacity = 10000;

std::vector<float> batch_values() {
  std::vector<float> v;
  unsigned s = 7u;
  for (int i = 0; i < kBatch * kValues; i++) {
    s = s * 1103515245u + 12345u;
    v.push_back((float)((s >> 8) % 20001) / 100.0f - 100.0f);
  }
  return v;
}

// A chart of "x0", "y0" and s0 .. s6, the way a vor2323 test tab holds it.
struct bench_chart_t {
  widget_t* chart;
  std::vector<widget_t*> series;
  bench_chart_t() {
    chart = chart_view_create(NULL, 0, 0, 1400, 730);
    widget_t* x = x_axis_create(chart, 0, 0, 1400, 730);
    widget_set_name(x, "x0");
    axis_set_range(x, 0, kCapacity - 1);
    widget_t* y = y_axis_create(chart, 0, 0, 1400, 730);
    widget_set_name(y, "y0");
    widget_set_prop_str(y, "axis_type", "value");
    axis_set_range(y, -120, 120);
    for (int k = 0; k < kValues; k++) {
      widget_t* s = line_series_create(chart, 0, 0, 1400, 730);
      widget_set_name(s, ("s" + std::to_string(k)).c_str());
      widget_set_prop_int(s, "value_animation", 0);
      widget_set_prop_int(s, "capacity", kCapacity);
      series.push_back(s);
    }
  }
  ~bench_chart_t() { widget_destroy_sync(chart); }
};

// The rows go to the null device: each part the page opens is the null device (a log never
// reuses a name it finds taken, so links to the device would not be written through).
ret_t open_null_part(csv_logger_t* logger) {
  if (logger->lock == NULL) logger->lock = ve_mutex_create();
  logger->file = fs_open_file(os_fs(), "/dev/null", "w");
  logger->is_open = 1;
  return logger->file != NULL ? RET_OK : RET_FAIL;
}

void BM_WavePagePushBatch(benchmark::State& state) {
  platform_prepare();
  bench_chart_t c;
  model_config_t settings = {};
  model_config_init(&settings);
  model_config_set_channel_count(&settings, kValues);
  for (int k = 1; k <= kValues; k++) settings.enable[k] = 1;
  csv_logger_t logger = {};
  csv_logger_set_model_name(&logger, "vor2323");
  csv_logger_set_base_name(&logger, "bench");
  logger.open_with_header = open_null_part;
  wave_pages_init();
  wave_page_t* page = wave_page_create();
  str_set(&page->model, "vor2323");
  page->chart = c.chart;
  for (widget_t* s : c.series) darray_push(&page->series, s);
  page->default_span = kCapacity;
  page->logger = &logger;
  page->settings = &settings;
  page->running = 1;
  std::vector<float> v = batch_values();
  for (auto _ : state) {
    wave_page_push_samples(page, v.data(), (uint32_t)v.size(), &settings);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  wave_page_deinit(page);
  wave_page_destroy(page);
  wave_pages_deinit();
}
BENCHMARK(BM_WavePagePushBatch)->Unit(benchmark::kMicrosecond);

// Baseline: the least any page must do with a batch, each channel gathered and pushed once.
void BM_SeriesPushBatchBaseline(benchmark::State& state) {
  bench_chart_t c;
  std::vector<float> v = batch_values();
  std::vector<float> channel(kBatch);
  for (auto _ : state) {
    for (int k = 0; k < kValues; k++) {
      for (int j = 0; j < kBatch; j++) channel[j] = v[j * kValues + k];
      series_push(c.series[k], channel.data(), kBatch);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_SeriesPushBatchBaseline)->Unit(benchmark::kMicrosecond);

// Baseline: the same rows formatted with the C library and nothing else (no file, no series).
void BM_CsvRowsFormatBaseline(benchmark::State& state) {
  std::vector<float> v = batch_values();
  std::string text;
  char num[48];
  for (auto _ : state) {
    text.clear();
    for (int j = 0; j < kBatch; j++) {
      text += "20261215 01:02:03,";
      for (int k = 0; k < kValues; k++) {
        text.append(num, (size_t)snprintf(num, sizeof(num), "%.6f", v[j * kValues + k]));
        text += ",";
      }
      text += "\n";
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_CsvRowsFormatBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
