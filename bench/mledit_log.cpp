// A rolling log in a multi-line edit limited to 1,000 lines: 10,000 lines appended one at a time,
// alone and with a scroll bar and line gutter, beside the same appends and front trims done on
// a bare wide string, and one engine layout of a full log. The per-append times of the first
// and the last thousand appends show whether the cost stays flat once the log is full.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_screen.h"
#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "ext_widgets/line_number.h"
#include "ext_widgets/mledit.h"
#include "ext_widgets/scroll_bar.h"
#include "framework/text_edit/text_edit.h"
#include "framework/input_method/input_method.h"
#include "framework/support/test_style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t SCREEN_W = 800;
const int32_t SCREEN_H = 480;
const uint32_t MAX_LINES = 1000;
const uint32_t APPENDS = 10000;
const uint32_t WINDOW = 1000;  // appends timed at the start and at the end
const int32_t FONT_SIZE = 16;

// The shared screen at this benchmark's size.
struct screen_t : bench_screen_t {
  screen_t() : bench_screen_t(SCREEN_W, SCREEN_H) {}
};

// A serial log line as the program writes it, with a line break before all but the first.
std::string log_line(uint32_t i) {
  char line[80];
  snprintf(line, sizeof(line), "%s%05u 12:00:00.000 ch%u 12.5 V 20.1 C ok", i == 0 ? "" : "\n", i,
           i % 8);
  return line;
}

using clock_type = std::chrono::steady_clock;

std::vector<std::string> all_lines() {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < APPENDS; i++) lines.push_back(log_line(i));
  return lines;
}

struct windows_t {
  clock_type::duration first{};
  clock_type::duration last{};
};

// Appends every line; adds the time of the first and of the last WINDOW appends.
template <typename Append>
void append_all(const std::vector<std::string>& lines, windows_t* w, Append append) {
  for (uint32_t i = 0; i < APPENDS; i++) {
    clock_type::time_point t0 = clock_type::now();
    append(lines[i]);
    clock_type::duration d = clock_type::now() - t0;
    if (i < WINDOW) w->first += d;
    if (i >= APPENDS - WINDOW) w->last += d;
  }
}

void report(benchmark::State& state, const windows_t& w) {
  double runs = (double)state.iterations();
  auto micros = [&](clock_type::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / WINDOW / runs;
  };
  state.SetItemsProcessed(state.iterations() * APPENDS);
  state.counters["us_first_1000"] = micros(w.first);
  state.counters["us_last_1000"] = micros(w.last);
}

// A 600×400 multi-line edit that keeps the newest MAX_LINES lines.
widget_t* rolling_log(widget_t* win) {
  widget_t* ml = mledit_create(win, 0, 0, 600, 400);
  widget_set_style_int(ml, "font_size", FONT_SIZE);
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, MAX_LINES);
  return ml;
}

void BM_MleditRollingLogAppend(benchmark::State& state) {
  screen_t screen;
  std::vector<std::string> lines = all_lines();
  windows_t w;
  widget_t* ml = NULL;
  for (auto _ : state) {
    state.PauseTiming();
    if (ml != NULL) widget_destroy_sync(ml);
    ml = rolling_log(screen.win);
    state.ResumeTiming();
    append_all(lines, &w, [&](const std::string& line) {
      mledit_insert_text(ml, UINT32_MAX, line.c_str());
    });
  }
  report(state, w);
  state.counters["chars"] = (double)ml->text.size;
}

// The same log with a scroll bar and a line-number gutter, which follow every layout.
void BM_MleditRollingLogAppendWithBarAndGutter(benchmark::State& state) {
  screen_t screen;
  std::vector<std::string> lines = all_lines();
  windows_t w;
  widget_t* ml = NULL;
  widget_t* bar = NULL;
  for (auto _ : state) {
    state.PauseTiming();
    if (ml != NULL) widget_destroy_sync(ml);
    ml = rolling_log(screen.win);
    line_number_create(ml, 0, 0, 40, 400);
    bar = scroll_bar_create_desktop(ml, 588, 0, 12, 400);
    idle_dispatch();
    state.ResumeTiming();
    append_all(lines, &w, [&](const std::string& line) {
      mledit_insert_text(ml, UINT32_MAX, line.c_str());
    });
  }
  report(state, w);
  state.counters["bar_max"] = ((scroll_bar_t*)bar)->max;  // the bar followed: 1,000 lines of 20
}

// The text work alone: the line converted and appended, the oldest lines cut from the front.
void BM_BaselineWideStringRollingAppend(benchmark::State& state) {
  std::vector<std::string> lines = all_lines();
  windows_t w;
  for (auto _ : state) {
    wstr_t text, line;
    wstr_init(&text, 0);
    wstr_init(&line, 0);
    append_all(lines, &w, [&](const std::string& utf8) {
      wstr_set_utf8(&line, utf8.c_str());
      wstr_insert(&text, text.size, line.str, line.size);
      uint32_t breaks = 0;
      for (uint32_t i = text.size; i > 0; i--) {
        if (text.str[i - 1] == '\n' && ++breaks == MAX_LINES) {
          wstr_remove(&text, 0, i);
          break;
        }
      }
    });
    benchmark::DoNotOptimize(text.str);
    wstr_reset(&line);
    wstr_reset(&text);
  }
  report(state, w);
}

// One full layout of a full log by the text edit engine: what each append cost at least while
// the engine laid out the whole text for every change, and what any other edit of it still costs.
void BM_BaselineEngineLayoutOfFullLog(benchmark::State& state) {
  screen_t screen;
  std::string text;
  for (uint32_t i = APPENDS - MAX_LINES; i < APPENDS; i++) text += log_line(i);
  widget_t* host = widget_create(screen.win, widget_base_vt(), 0, 0, 600, 400);
  widget_set_style_int(host, "font_size", FONT_SIZE);
  widget_set_text_utf8(host, text.c_str() + 1);  // without the first line break
  text_edit_t* te = text_edit_create(host, false);
  text_edit_set_max_rows(te, MAX_LINES);
  for (auto _ : state) text_edit_layout(te);
  state.counters["chars"] = (double)host->text.size;
  text_edit_destroy(te);
}

}  // namespace

BENCHMARK(BM_MleditRollingLogAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MleditRollingLogAppendWithBarAndGutter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BaselineWideStringRollingAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineEngineLayoutOfFullLog)->Unit(benchmark::kMicrosecond);
