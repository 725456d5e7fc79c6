// Start-up to the first frame on the screen (run under a display, e.g. xvfb-run): the whole
// toolkit start, the resource tree's test window opened and painted, then shut down again;
// beside it the floor under it, an SDL window with the same renderer presenting one frame.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/support/bench_frame_tap.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "framework/startup/toolkit.h"
#include "framework/window/window_open.h"
#include "io/resources/assets_manager.h"
#include "tests/script/support/toolkit_hooks.h"

namespace {

const int32_t W = 800;
const int32_t H = 480;

void BM_StartupToFirstFrame(benchmark::State& state) {
  log_set_level(LOG_LEVEL_ERROR);
  ve_set_init_hooks(&VE_SCRIPT_TOOLKIT_HOOKS);
  for (auto _ : state) {
    if (ve_init(W, H, 2, "startup bench", VE_RES_ROOT) != RET_OK) {
      state.SkipWithError("start-up failed");
      break;
    }
    assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default");
    assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default");
    ve_init_assets();
    s_bench_presented = false;
    if (window_open("test_window") == NULL || bench_tap_end_frame() != RET_OK) {
      state.SkipWithError("no test window");
      break;
    }
    while (!s_bench_presented) main_loop_step(main_loop());
    state.PauseTiming();
    ve_exit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// One SDL window presenting one frame: with the toolkit screen's renderer choice (accelerated
// with vsync, else software; argument 0), or with the software renderer alone (argument 1).
void BM_SdlWindowFirstFrameBaseline(benchmark::State& state) {
  bool software_only = state.range(0) == 1;
  for (auto _ : state) {
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_VIDEO);
    SDL_Window* win = SDL_CreateWindow("baseline", SDL_WINDOWPOS_UNDEFINED,
                                       SDL_WINDOWPOS_UNDEFINED, W, H, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = software_only ? NULL
                                    : SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED |
                                                                      SDL_RENDERER_PRESENTVSYNC);
    if (r == NULL) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, W, H);
    void* pixels = NULL;
    int pitch = 0;
    SDL_LockTexture(t, NULL, &pixels, &pitch);
    memset(pixels, 0xEE, (size_t)pitch * H);
    SDL_UnlockTexture(t);
    SDL_RenderCopy(r, t, NULL, NULL);
    SDL_RenderPresent(r);
    state.PauseTiming();
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SdlWindowFirstFrameBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
