// The program under a display (xvfb-run): from the toolkit's start to the first painted main
// window, against the same start opening the toolkit's small test window; and the processor
// time the program takes while idle with a port open and nothing arriving, against the toolkit
// idle with the test window alone and against a bare SDL window of the same size stepped with
// the same 8 ms pacing and one pass of SDL_PollEvent a step.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pty.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "bench/support/bench_frame_tap.h"
#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/status_strip.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/startup/toolkit.h"
#include "framework/window/window_open.h"
#include "module_link/serial_communicator.h"

namespace {

// Opens the window (the whole application, or one window of the tree) on a started toolkit.
bool open_window(bool application) {
  if (application) return application_init() == RET_OK && main_window_get() != NULL;
  return window_open("test_window") != NULL;
}

// What quitting the program does before the toolkit goes: no page or record outlives its window.
void shut_down(bool application) {
  if (application) {
    on_request_quit(NULL, NULL);
    system_bar_bottom_init(NULL);
  }
  ve_exit();
}

void first_frame(benchmark::State& state, bool application) {
  for (auto _ : state) {
    if (program_start(PROGRAM_DEFAULT_W, PROGRAM_DEFAULT_H, VE_RES_ROOT) != RET_OK) {
      state.SkipWithError("start-up failed");
      break;
    }
    log_set_level(LOG_LEVEL_ERROR);
    s_bench_presented = false;
    if (!open_window(application) || bench_tap_end_frame() != RET_OK) {
      state.SkipWithError("no window");
      break;
    }
    while (!s_bench_presented) main_loop_step(main_loop());
    state.PauseTiming();
    shut_down(application);
    state.ResumeTiming();
  }
}

void BM_MainWindowToFirstFrame(benchmark::State& state) { first_frame(state, true); }
BENCHMARK(BM_MainWindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TestWindowToFirstFrameBaseline(benchmark::State& state) { first_frame(state, false); }
BENCHMARK(BM_TestWindowToFirstFrameBaseline)->Unit(benchmark::kMillisecond)->Iterations(10);

double cpu_ms(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double process_cpu_ms(void) { return cpu_ms(CLOCK_PROCESS_CPUTIME_ID); }

const uint32_t IDLE_WINDOW_MS = 30000;
const uint32_t IDLE_STEP_MS = 8;

ret_t quit_after(const timer_info_t* timer) {
  (void)timer;
  ve_quit();
  return RET_REMOVE;
}

// Runs the main loop for the idle window once the first frame is out; reports the processor
// time of the whole process (UI and reader threads) as a share of one core, and the UI
// thread's part of it.
void idle_cpu(benchmark::State& state, bool application) {
  int master = -1;
  int slave = -1;
  char name[128];
  if (openpty(&master, &slave, name, NULL, NULL) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  double share = 0;
  double ui_share = 0;
  for (auto _ : state) {
    program_start(PROGRAM_DEFAULT_W, PROGRAM_DEFAULT_H, VE_RES_ROOT);
    log_set_level(LOG_LEVEL_ERROR);
    s_bench_presented = false;
    if (!open_window(application) || bench_tap_end_frame() != RET_OK) {
      state.SkipWithError("no window");
      break;
    }
    if (application && serial_communicator_open_port(name, 9600) == NULL) {
      state.SkipWithError("the port did not open");
      break;
    }
    while (!s_bench_presented) main_loop_step(main_loop());
    double cpu0 = process_cpu_ms();
    double ui0 = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
    uint64_t t0 = time_now_ms();
    timer_add(quit_after, NULL, IDLE_WINDOW_MS);
    ve_run();
    share = (process_cpu_ms() - cpu0) / (double)(time_now_ms() - t0);
    ui_share = (cpu_ms(CLOCK_THREAD_CPUTIME_ID) - ui0) / (double)(time_now_ms() - t0);
    state.SetIterationTime((double)(time_now_ms() - t0) / 1000.0);
    shut_down(application);
  }
  state.counters["cpu_percent_of_a_core"] = share * 100.0;
  state.counters["ui_thread_percent"] = ui_share * 100.0;
  close(master);
  close(slave);
}

void BM_IdleWithPortOpen(benchmark::State& state) { idle_cpu(state, true); }
BENCHMARK(BM_IdleWithPortOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_IdleTestWindowBaseline(benchmark::State& state) { idle_cpu(state, false); }
BENCHMARK(BM_IdleTestWindowBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: a window of the program's size with the screen's renderer choice and texture,
// one frame presented, then steps of one event pass and a sleep to the next 8 ms.
void BM_IdleBareSdlLoopBaseline(benchmark::State& state) {
  double share = 0;
  for (auto _ : state) {
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_VIDEO);
    SDL_Window* win = SDL_CreateWindow("baseline", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       PROGRAM_DEFAULT_W, PROGRAM_DEFAULT_H, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r =
        SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r == NULL) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                       PROGRAM_DEFAULT_W, PROGRAM_DEFAULT_H);
    SDL_RenderCopy(r, t, NULL, NULL);
    SDL_RenderPresent(r);
    double cpu0 = process_cpu_ms();
    uint64_t t0 = time_now_ms();
    uint64_t last = t0;
    while (time_now_ms() - t0 < IDLE_WINDOW_MS) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      uint64_t elapsed = time_now_ms() - last;
      if (elapsed < IDLE_STEP_MS) sleep_ms((uint32_t)(IDLE_STEP_MS - elapsed));
      last = time_now_ms();
    }
    share = (process_cpu_ms() - cpu0) / (double)(time_now_ms() - t0);
    state.SetIterationTime((double)(time_now_ms() - t0) / 1000.0);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
  }
  state.counters["cpu_percent_of_a_core"] = share * 100.0;
}
BENCHMARK(BM_IdleBareSdlLoopBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
