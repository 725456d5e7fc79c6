// The UI thread's loop at rest and the hand-over of work from another thread: idle CPU of a
// step-and-sleep loop with an SDL window open (against a bare 8 ms sleep loop), and the round
// trip of a run-on-UI-thread request (against a bare condition-variable ping-pong).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/idle.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/platform.h"
#include "core/system_info.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/main_loop/main_loop_sdl2.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"

namespace {

const double MEASURE_SECONDS = 1.0;

double thread_cpu_seconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A window manager that only presents what was invalidated: nothing, when nothing changes.
ret_t wm_post_init(widget_t* wm, uint32_t w, uint32_t h) {
  widget_resize(wm, (int32_t)w, (int32_t)h);
  native_window_create(wm);
  return RET_OK;
}

ret_t wm_paint(widget_t* wm) {
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  if (nw != NULL && native_window_begin_frame(nw, 0) == RET_OK) native_window_end_frame(nw);
  return RET_OK;
}

ret_t wm_input(widget_t*, event_t*) { return RET_OK; }

const window_manager_vtable_t s_ops = [] {
  window_manager_vtable_t vt = {};
  vt.paint = wm_paint;
  vt.post_init = wm_post_init;
  vt.dispatch_input_event = wm_input;
  return vt;
}();

const widget_vtable_t s_wm_vt = [] {
  widget_vtable_t vt;
  vt.size = sizeof(window_manager_t);
  vt.type = "window_manager";
  vt.flags = WIDGET_FLAG_WINDOW_MANAGER;
  return vt;
}();

struct screen_t {
  widget_t* wm = NULL;
  main_loop_t* loop = NULL;

  screen_t() {
    log_set_level(LOG_LEVEL_ERROR);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    system_info_init(2, "bench", NULL);
    idle_manager_set(idle_manager_create());
    timer_prepare(time_now_ms);
    font_manager_set(font_manager_create(NULL));
    window_manager_t* w = (window_manager_t*)widget_real_create(&s_wm_vt);
    wm = window_manager_init(w, &s_wm_vt, &s_ops);
    window_manager_set(wm);
    loop = main_loop_init(800, 480);
    loop->running = 1;
  }
  ~screen_t() {
    native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
    widget_set_prop_pointer(wm, "native_window", NULL);
    window_manager_destroy(wm);
    window_manager_set(NULL);
    if (nw != NULL) ve_object_unref(VE_OBJECT(nw));
    main_loop_destroy(loop);
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    idle_manager_destroy(idle_manager());
    idle_manager_set(NULL);
    font_manager_destroy(font_manager());
    font_manager_set(NULL);
    system_info_deinit();
  }
};

// Percent of one core the calling thread used while fn ran for about a second.
template <typename Fn>
void measure_cpu(benchmark::State& state, Fn step) {
  for (auto _ : state) {
    double cpu0 = thread_cpu_seconds();
    uint64_t t0 = time_now_ms();
    int64_t steps = 0;
    while (time_now_ms() - t0 < MEASURE_SECONDS * 1000) {
      step();
      steps++;
    }
    double wall = (time_now_ms() - t0) / 1000.0;
    state.counters["cpu_pct"] = 100.0 * (thread_cpu_seconds() - cpu0) / wall;
    state.counters["steps_per_s"] = steps / wall;
  }
}

void BM_IdleBareSleepLoop(benchmark::State& state) {
  measure_cpu(state, [] { sleep_ms(8); });
}
BENCHMARK(BM_IdleBareSleepLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleMainLoopWithWindow(benchmark::State& state) {
  screen_t screen;
  main_loop_step(screen.loop);  // the first frame
  measure_cpu(state, [&] {
    main_loop_step(screen.loop);
    main_loop_sleep(screen.loop);
  });
}
BENCHMARK(BM_IdleMainLoopWithWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// Baseline: the other thread hands a flag over and waits for the answer.
void BM_RoundTripConditionVariable(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  int request = 0, answer = 0;
  bool stop = false;
  std::thread ui([&] {
    std::unique_lock<std::mutex> lock(m);
    while (true) {
      cv.wait(lock, [&] { return request != answer || stop; });
      if (stop) return;
      answer = request;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(m);
    request++;
    cv.notify_all();
    cv.wait(lock, [&] { return answer == request; });
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  cv.notify_all();
  ui.join();
}
BENCHMARK(BM_RoundTripConditionVariable)->UseRealTime()->Unit(benchmark::kMicrosecond);

struct exec_ctx_t {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
};

ret_t answer(void* info) {
  exec_ctx_t* ctx = (exec_ctx_t*)((exec_info_t*)info)->ctx;
  std::lock_guard<std::mutex> lock(ctx->m);
  ctx->done = true;
  ctx->cv.notify_all();
  return RET_OK;
}

// The request goes through the main loop's queue and runs in the UI thread's next step; with
// sleeping on, queueing ends the loop's pacing sleep, so that step comes at once.
void round_trip(benchmark::State& state, bool sleeping) {
  screen_t screen;
  std::atomic<bool> stop{false};
  main_loop_t* loop = screen.loop;
  exec_ctx_t ctx;
  // The benchmark thread plays the other thread; a second thread runs the UI loop.
  std::thread ui([&] {
    while (!stop) {
      main_loop_step(loop);
      if (sleeping) main_loop_sleep(loop);
    }
  });
  for (auto _ : state) {
    event_queue_req_t r = {};
    r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
    r.exec_in_ui.info.func = answer;
    r.exec_in_ui.info.ctx = &ctx;
    std::unique_lock<std::mutex> lock(ctx.m);
    ctx.done = false;
    while (main_loop_queue_event(loop, &r) != RET_OK) {
    }
    ctx.cv.wait(lock, [&] { return ctx.done; });
  }
  stop = true;
  ui.join();
}

void BM_RoundTripExecInUi(benchmark::State& state) { round_trip(state, true); }
BENCHMARK(BM_RoundTripExecInUi)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_RoundTripExecInUiBusyLoop(benchmark::State& state) { round_trip(state, false); }
BENCHMARK(BM_RoundTripExecInUiBusyLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
