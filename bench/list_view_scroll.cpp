// Scrolling a list of 10,000 items: one frame is a wheel step (or a drag move) followed by a
// full repaint of a 1400 x 730 BGR565 display; beside it, the same display painted with the
// items that are visible placed directly in the window, without list, scroll view or bar.
#include <benchmark/benchmark.h>

#include "bench/support/bench_screen.h"

#include <cstdio>
#include <vector>

#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/list_item.h"
#include "ext_widgets/list_view.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/events/events.h"
#include "framework/layout/layouter_factory.h"
#include "framework/widget/widget_resources.h"

namespace {

const int32_t SCREEN_W = 1400;
const int32_t SCREEN_H = 730;
const int32_t ITEM_H = 30;
const int ITEMS = 10000;
const int32_t BAR_W = 8;
const int32_t WHEEL_STEP = 120;
const int32_t DRAG_STEP = 40;

void style_item(widget_t* w, int i) {
  char text[32];
  widget_set_style_color(w, "bg_color", (i & 1) != 0 ? 0xfffff0e0u : 0xffffffffu);
  widget_set_style_color(w, "text_color", 0xff000000u);
  widget_set_style_int(w, "font_size", 16);
  snprintf(text, sizeof(text), "Channel %05d  12.5 V", i);
  widget_set_text_utf8(w, text);
}

// Built before the screen and destroyed after it, so that the list's layouter outlives it.
struct layouters_t {
  layouters_t() {
    children_layouter_factory_set(children_layouter_factory_create());
    children_layouter_list_view_register();
  }
  ~layouters_t() {
    children_layouter_factory_destroy(children_layouter_factory());
    children_layouter_factory_set(NULL);
  }
};

struct screen_t : layouters_t, bench_screen_t {
  widget_t* list = NULL;
  widget_t* view = NULL;
  widget_t* bar = NULL;

  screen_t() : bench_screen_t(SCREEN_W, SCREEN_H) {
    widget_create_style_object(win);
    widget_set_style_color(win, "bg_color", 0xfff0f0f0u);
  }

  void add_list() {
    list = list_view_create(win, 0, 0, SCREEN_W, SCREEN_H);
    list_view_set_item_height(list, ITEM_H);
    view = scroll_view_create(list, 0, 0, SCREEN_W - BAR_W, SCREEN_H);
    bar = scroll_bar_create_mobile(list, SCREEN_W - BAR_W, 0, BAR_W, SCREEN_H);
    for (int i = 0; i < ITEMS; i++) style_item(list_item_create(view, 0, 0, 0, 0), i);
    widget_layout_children(view);
    // a mobile bar hides itself after a layout; shown, it is painted in every frame
    widget_set_visible_only(bar, true);
  }
};

void BM_ListView10000WheelFrame(benchmark::State& state) {
  screen_t screen;
  screen.add_list();
  scroll_bar_t* bar = (scroll_bar_t*)screen.bar;
  for (auto _ : state) {
    if (bar->value >= bar->max) scroll_bar_set_value_notify(screen.bar, 0);
    wheel_event_t e;
    wheel_event_init(&e, EVT_WHEEL, screen.list, -WHEEL_STEP);
    widget_dispatch(screen.list, &e.e);
    screen.paint();
  }
  state.counters["yoffset"] = ((scroll_view_t*)screen.view)->yoffset;
}

void BM_ListView10000DragFrame(benchmark::State& state) {
  screen_t screen;
  screen.add_list();
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_DOWN, screen.view, 100, SCREEN_H - 10);
  e.e.time = 1000;
  widget_dispatch(screen.view, &e.e);
  int32_t y = SCREEN_H - 10;
  int32_t step = -DRAG_STEP;
  uint64_t time = 1000;
  for (auto _ : state) {
    // up and down over the middle of the list, never past an end
    if (y + step < 0 || y + step > SCREEN_H) step = -step;
    y += step;
    pointer_event_init(&e, EVT_POINTER_MOVE, screen.view, 100, y);
    e.pressed = true;
    e.e.time = time += 16;
    widget_dispatch(screen.view, &e.e);
    screen.paint();
  }
}

void BM_BaselineVisibleItemsPainted(benchmark::State& state) {
  screen_t screen;
  for (int i = 0; i <= SCREEN_H / ITEM_H; i++) {
    style_item(widget_create(screen.win, widget_base_vt(), 0, i * ITEM_H, SCREEN_W - BAR_W, ITEM_H),
               i);
  }
  for (auto _ : state) screen.paint();
}

void BM_ListView10000Layout(benchmark::State& state) {
  screen_t screen;
  screen.add_list();
  for (auto _ : state) widget_layout_children(screen.view);
}

}  // namespace

BENCHMARK(BM_ListView10000WheelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView10000DragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineVisibleItemsPainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView10000Layout)->Unit(benchmark::kMillisecond);
