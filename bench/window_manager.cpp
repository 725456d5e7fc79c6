// Frames of the default window manager into an in-memory 1400 x 730 display: an animation
// frame while a dialog opens and while it closes, beside a full normal frame of the same
// screen; a frame with one dirty rectangle beside a full frame.
#include <benchmark/benchmark.h>

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/events/events.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/window_animators/window_animator.h"
#include "framework/window_animators/window_animator_factory.h"
#include "framework/window_manager/window_manager_default.h"
#include "framework/support/mem_native_window.h"
#include "graphics/font/font_manager.h"

namespace {

const int32_t SCREEN_W = 1400;
const int32_t SCREEN_H = 730;
const int32_t DIALOG_W = 600;
const int32_t DIALOG_H = 400;
const int32_t TILE = 50;  // the main window paints a grid of tiles, as a busy page would
const uint32_t LONG_MS = 1000000;  // animations held half way for the measurement

ret_t paint_tiles(void*, event_t* e) {
  paint_event_t* pe = (paint_event_t*)e;
  widget_t* w = WIDGET(e->target);
  for (int32_t y = 0; y < w->h; y += TILE) {
    for (int32_t x = 0; x < w->w; x += TILE) {
      uint8_t shade = (uint8_t)((x + y) / TILE * 16);
      canvas_set_fill_color(pe->canvas, color_init(shade, 0x80, 0xFF - shade, 0xFF));
      canvas_fill_rect(pe->canvas, x, y, TILE - 1, TILE - 1);
    }
  }
  return RET_OK;
}

ret_t paint_plain(void*, event_t* e) {
  paint_event_t* pe = (paint_event_t*)e;
  canvas_set_fill_color(pe->canvas, color_init(0xF0, 0xF0, 0xF0, 0xFF));
  canvas_fill_rect(pe->canvas, 0, 0, WIDGET(e->target)->w, WIDGET(e->target)->h);
  return RET_OK;
}

struct screen_t {
  widget_t* wm;
  widget_t* main;
  mem_window_t* mem;

  screen_t() {
    log_set_level(LOG_LEVEL_INFO);  // the window manager's debug lines would be measured too
    idle_manager_set(idle_manager_create());
    timer_prepare(time_now_ms);
    font_manager_set(font_manager_create(NULL));
    window_animator_factory_set(window_animator_factory_create());
    window_animator_register_builtins();
    dialog_highlighter_factory_set(dialog_highlighter_factory_create());
    dialog_highlighter_register_builtins();
    wm = window_manager_create();
    window_manager_set(wm);
    mem = mem_window_create(SCREEN_W, SCREEN_H);
    window_manager_default_set_native_window(wm, &mem->native_window);
    ve_object_unref(VE_OBJECT(mem));
    widget_move_resize(wm, 0, 0, SCREEN_W, SCREEN_H);
    WINDOW_MANAGER(wm)->max_fps = 0;  // every step paints
    main = window_create(NULL, 0, 0, SCREEN_W, SCREEN_H);
    widget_on(main, EVT_PAINT, paint_tiles, NULL);
    idle_dispatch();
    window_manager_paint(wm);
  }
  ~screen_t() {
    window_manager_close_all(wm);
    idle_dispatch();
    window_manager_destroy(wm);
    window_manager_set(NULL);
    idle_dispatch();
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    idle_manager_destroy(idle_manager());
    idle_manager_set(NULL);
    window_animator_factory_destroy(window_animator_factory());
    window_animator_factory_set(NULL);
    dialog_highlighter_factory_destroy(dialog_highlighter_factory());
    dialog_highlighter_factory_set(NULL);
    font_manager_destroy(font_manager());
    font_manager_set(NULL);
  }
  void full_frame() {
    rect_t all = rect_init(0, 0, SCREEN_W, SCREEN_H);
    widget_invalidate_force(wm, &all);
    window_manager_paint(wm);
  }
  widget_t* dialog(const char* hint_name, const char* hint) {
    widget_t* dlg = dialog_create(NULL, 0, 0, DIALOG_W, DIALOG_H);
    widget_on(dlg, EVT_PAINT, paint_plain, NULL);
    widget_set_prop_str(dlg, "highlight", "default(start_alpha=0,end_alpha=120)");
    widget_set_prop_str(dlg, hint_name, hint);
    return dlg;
  }
  // Two frames: the first one, then the last (its whole duration taken as passed).
  void run_animation() {
    while (window_manager_is_animating(wm)) {
      window_manager_paint(wm);
      window_animator_t* wa = WINDOW_MANAGER_DEFAULT(wm)->animator;
      if (wa != NULL) wa->start_time = time_now_ms() - wa->duration;
    }
  }
  // Keeps the running animation half way, so that every measured frame draws the same.
  void hold_half_way() {
    window_animator_t* wa = WINDOW_MANAGER_DEFAULT(wm)->animator;
    if (wa != NULL) wa->start_time = time_now_ms() - wa->duration / 2;
  }
};

void BM_FullFrameBaseline(benchmark::State& state) {
  screen_t s;
  for (auto _ : state) s.full_frame();
}
BENCHMARK(BM_FullFrameBaseline)->Unit(benchmark::kMicrosecond);

void BM_FrameOneDirtyRect(benchmark::State& state) {
  screen_t s;
  rect_t r = rect_init(200, 100, 100, 40);
  for (auto _ : state) {
    widget_invalidate_force(s.main, &r);
    window_manager_paint(s.wm);
  }
}
BENCHMARK(BM_FrameOneDirtyRect)->Unit(benchmark::kMicrosecond);

void BM_DialogOpenAnimationFrame(benchmark::State& state) {
  screen_t s;
  s.dialog("open_anim_hint", "center_scale(duration=1000000)");
  idle_dispatch();  // the open idle starts the animation (and takes both snapshots)
  for (auto _ : state) {
    s.hold_half_way();
    window_manager_paint(s.wm);
  }
  state.counters["animating"] = window_manager_is_animating(s.wm);
}
BENCHMARK(BM_DialogOpenAnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_DialogCloseAnimationFrame(benchmark::State& state) {
  screen_t s;
  widget_t* dlg = s.dialog("close_anim_hint", "fade(duration=1000000)");
  idle_dispatch();
  s.full_frame();
  window_manager_close_window(s.wm, dlg);
  for (auto _ : state) {
    s.hold_half_way();
    window_manager_paint(s.wm);
  }
  state.counters["animating"] = window_manager_is_animating(s.wm);
}
BENCHMARK(BM_DialogCloseAnimationFrame)->Unit(benchmark::kMicrosecond);

// The whole open: both snapshots, the first and last animation frames, the first normal frame
// after it; then the close the same way.
void BM_DialogOpenAndCloseWithAnimation(benchmark::State& state) {
  screen_t s;
  for (auto _ : state) {
    widget_t* dlg = s.dialog("anim_hint", "popup");
    idle_dispatch();
    s.run_animation();
    window_manager_paint(s.wm);
    window_manager_close_window(s.wm, dlg);
    s.run_animation();
    idle_dispatch();
    window_manager_paint(s.wm);
  }
}
BENCHMARK(BM_DialogOpenAndCloseWithAnimation)->Unit(benchmark::kMicrosecond);

}  // namespace
