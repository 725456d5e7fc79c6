// Painting, focus and animators of the widget layer: a full repaint of a window of 300 widgets
// into a 1400 x 730 BGR565 display and the repaint after one label changes, each beside a plain
// fill of the same area; focus moved by Tab among 500 widgets beside a raw walk of the tree;
// one 8 ms round of 1,000 running animators beside calling their update directly.
#include <benchmark/benchmark.h>

#include "bench/support/bench_screen.h"

#include <cstdio>
#include <vector>

#include "core/idle.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/input/widget_input.h"
#include "framework/style/style_factory.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"

namespace {

const int32_t SCREEN_W = 1400;
const int32_t SCREEN_H = 730;
const int COLUMNS = 20;
// Cells are 1400 / 20 = 70 px wide and 730 / 15 = 48 px tall (integer division leaves 10 px unused
// at the bottom); each label is inset 2 px, giving 66 × 44.
const int ROWS = 15;  // 300 labels
const int FOCUS_WIDGETS = 500;
const int ANIMATORS = 1000;
const uint32_t ROUND_MS = 8;

// The root collects the reported rectangles as a window manager does.
dirty_rects_t s_dirty;

// The root's invalidate entry: each reported rectangle is added to s_dirty, which
// BM_IncrementalRepaintOneLabel paints and then resets.
ret_t collect_dirty(widget_t*, const rect_t* r) {
  dirty_rects_add(&s_dirty, r);
  return RET_OK;
}

// Root type handed to bench_screen_t, so rectangles reported to the root land in s_dirty through
// collect_dirty.
const widget_vtable_t s_root_vt = {
    .size = sizeof(widget_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
    .invalidate = collect_dirty,
};

// Set before the screen is built and cleared after it is gone: the root reports into it.
struct dirty_collector_t {
  dirty_collector_t() { dirty_rects_init(&s_dirty); }
  ~dirty_collector_t() { dirty_rects_deinit(&s_dirty); }
};

// dirty_collector_t comes first among the bases, so it is constructed before bench_screen_t builds
// the root and destroyed after it, as bases are destroyed in reverse order.
struct screen_t : dirty_collector_t, bench_screen_t {
  std::vector<widget_t*> labels;

  screen_t() : bench_screen_t(SCREEN_W, SCREEN_H, &s_root_vt) {
    widget_create_style_object(win);
    widget_set_style_color(win, "bg_color", 0xfff0f0f0u);
  }

  // 300 labels with a background, a border and a text, in a grid.
  void add_labels() {
    int32_t cw = SCREEN_W / COLUMNS;
    int32_t ch = SCREEN_H / ROWS;
    char text[32];
    for (int i = 0; i < COLUMNS * ROWS; i++) {
      widget_t* w = widget_create(win, widget_base_vt(), (i % COLUMNS) * cw + 2,
                                  (i / COLUMNS) * ch + 2, cw - 4, ch - 4);
      widget_set_style_color(w, "bg_color", 0xffffe0c0u);
      widget_set_style_color(w, "border_color", 0xff804000u);
      widget_set_style_color(w, "text_color", 0xff000000u);
      widget_set_style_int(w, "font_size", 16);
      // Texts run from "CH000 12.5V" to "CH299 12.5V".
      snprintf(text, sizeof(text), "CH%03d 12.5V", i);
      widget_set_text_utf8(w, text);
      labels.push_back(w);
    }
  }
};

void BM_FullRepaint300Widgets(benchmark::State& state) {
  screen_t screen;
  screen.add_labels();
  // One untimed paint first, so every timed paint is a repaint of a window already painted once.
  screen.paint(NULL);
  for (auto _ : state) screen.paint(NULL);
}

void BM_BaselineFullFrameFill(benchmark::State& state) {
  screen_t screen;
  // The fill uses the same grey as the window background set in screen_t.
  canvas_set_fill_color(&screen.canvas, color_init(0xf0, 0xf0, 0xf0, 0xff));
  for (auto _ : state) {
    canvas_begin_frame(&screen.canvas, NULL, LCD_DRAW_OFFLINE);
    canvas_fill_rect(&screen.canvas, 0, 0, SCREEN_W, SCREEN_H);
    canvas_end_frame(&screen.canvas);
  }
}

void BM_IncrementalRepaintOneLabel(benchmark::State& state) {
  screen_t screen;
  screen.add_labels();
  screen.paint(NULL);
  // Label 150 is in row 7, column 10 (150 / 20, 150 % 20), at (702, 338); BM_BaselineFillLabelArea
  // fills the same cell.
  widget_t* label = screen.labels[COLUMNS * ROWS / 2];
  int i = 0;
  rect_t area = {0, 0, 0, 0};
  for (auto _ : state) {
    // Two texts of equal length alternate, so each iteration changes the text and the label
    // reports itself dirty.
    widget_set_text_utf8(label, (i++ & 1) != 0 ? "CH150 12.5V" : "CH150 13.0V");
    // The bounds are saved before the reset, so the counters give the last iteration's dirty area.
    area = s_dirty.bounds;
    screen.paint(&s_dirty);
    // Reset after each paint so rectangles from earlier iterations do not accumulate.
    dirty_rects_reset(&s_dirty);
  }
  state.counters["dirty_w"] = area.w;
  state.counters["dirty_h"] = area.h;
}

void BM_BaselineFillLabelArea(benchmark::State& state) {
  screen_t screen;
  int32_t cw = SCREEN_W / COLUMNS;
  int32_t ch = SCREEN_H / ROWS;
  dirty_rects_t dirty;
  dirty_rects_init(&dirty);
  // {697, 333, 76, 54}: cell 10, 7 widened by 3 px on each side.
  rect_t r = {cw * 10 - 3, ch * 7 - 3, cw + 6, ch + 6};  // the label with its tolerance
  dirty_rects_add(&dirty, &r);
  canvas_set_fill_color(&screen.canvas, color_init(0xf0, 0xf0, 0xf0, 0xff));
  for (auto _ : state) {
    canvas_begin_frame(&screen.canvas, &dirty, LCD_DRAW_OFFLINE);
    canvas_fill_rect(&screen.canvas, r.x, r.y, r.w, r.h);
    canvas_end_frame(&screen.canvas);
  }
  dirty_rects_deinit(&dirty);
}

void BM_FocusNextAmong500(benchmark::State& state) {
  screen_t screen;
  for (int i = 0; i < FOCUS_WIDGETS; i++) {
    // 25 columns by 20 rows on a 50 × 30 px pitch.
    widget_t* w = widget_create(screen.win, widget_base_vt(), (i % 25) * 50, (i / 25) * 30, 40, 20);
    widget_set_focusable(w, true);
  }
  widget_set_focused(widget_get_child(screen.win, 0), true);
  for (auto _ : state) {
    // Each iteration moves focus from the currently focused widget to the next one.
    widget_focus_next(widget_get_focused_widget(screen.win));
  }
  // Runs queued idle callbacks once after timing, so any left by the focus changes are handled
  // before the screen is destroyed.
  idle_dispatch();
}

ret_t count_focusable(void* ctx, widget_t* w) {
  if (widget_is_focusable(w)) (*(int*)ctx)++;
  return RET_OK;
}

void BM_BaselineTreeWalk500(benchmark::State& state) {
  screen_t screen;
  for (int i = 0; i < FOCUS_WIDGETS; i++) {
    widget_t* w = widget_create(screen.win, widget_base_vt(), (i % 25) * 50, (i / 25) * 30, 40, 20);
    widget_set_focusable(w, true);
  }
  for (auto _ : state) {
    int n = 0;
    widget_foreach(screen.win, count_focusable, &n);
    benchmark::DoNotOptimize(n);
  }
}

struct animated_t {
  screen_t screen;
  // Created in the member initialiser, before the constructor body, which makes it the current
  // manager before any animator is created.
  widget_animator_manager_t* manager = widget_animator_manager_create();
  std::vector<widget_animator_t*> animators;

  animated_t() {
    widget_animator_manager_set(manager);
    for (int i = 0; i < ANIMATORS; i++) {
      widget_t* w = widget_create(screen.win, widget_base_vt(), i % 1000, i / 1000, 10, 10);
      // Each animator runs 1000 ms, taking opacity from 255 to 0; repeat 0 is passed to every one.
      widget_animator_t* a = widget_animator_prop_create(w, 1000, 0, 0, "opacity");
      widget_animator_prop_set_params(a, 255, 0);
      widget_animator_set_repeat(a, 0);
      widget_animator_start(a);
      animators.push_back(a);
    }
  }
  ~animated_t() {
    widget_animator_manager_destroy_all(manager);
    widget_animator_manager_destroy(manager);
  }
};

void BM_Animators1000Round(benchmark::State& state) {
  animated_t scene;
  // Each iteration advances all animators by one 8 ms round.
  for (auto _ : state) widget_animator_manager_advance(scene.manager, ROUND_MS);
}

void BM_BaselineAnimatorsUpdateDirectly(benchmark::State& state) {
  animated_t scene;
  float percent = 0;
  for (auto _ : state) {
    // Steps 0.008 of a 1000 ms animation, i.e. 8 ms, and wraps to 0 once percent reaches 1.
    percent = percent >= 1.0f ? 0.0f : percent + 0.008f;
    for (widget_animator_t* a : scene.animators) widget_animator_update(a, percent);
  }
}

}  // namespace

BENCHMARK(BM_FullRepaint300Widgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineFullFrameFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalRepaintOneLabel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineFillLabelArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FocusNextAmong500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineTreeWalk500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animators1000Round)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineAnimatorsUpdateDirectly)->Unit(benchmark::kMicrosecond);
