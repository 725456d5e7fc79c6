// End of a full 1400 × 730 frame: the in-memory display's flush (draw buffer to shown buffer,
// with 1 and with 10 dirty rectangles) and the SDL present into the streaming texture, each
// beside a plain memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/system_info.h"
#include "pixels/lcd_mem.h"
#include "pixels/lcd_sdl.h"

namespace {

const uint32_t W = 1400;
const uint32_t H = 730;
const size_t FRAME_BYTES = (size_t)W * H * 2;

// The full frame cut into n disjoint horizontal bands.
dirty_rects_t bands(uint32_t n) {
  dirty_rects_t list;
  dirty_rects_init(&list);
  int32_t y = 0;
  for (uint32_t i = 0; i < n; i++) {
    int32_t h = (int32_t)(H * (i + 1) / n) - y;
    rect_t r = rect_init(0, y, (int32_t)W, h);
    dirty_rects_add(&list, &r);
    y += h;
  }
  return list;
}

void BM_memcpy_frame(benchmark::State& state) {
  std::vector<uint8_t> src(FRAME_BYTES, 0x5A), dst(FRAME_BYTES);
  for (auto _ : state) {
    memcpy(dst.data(), src.data(), FRAME_BYTES);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)FRAME_BYTES);
}
BENCHMARK(BM_memcpy_frame);

void BM_lcd_mem_flush(benchmark::State& state) {
  system_info_init(2, "bench", nullptr);
  std::vector<uint8_t> show(FRAME_BYTES), draw(FRAME_BYTES, 0x5A);
  lcd_t* lcd = lcd_mem_bgr565_create_double_fb(W, H, show.data(), draw.data());
  dirty_rects_t list = bands((uint32_t)state.range(0));
  for (auto _ : state) {
    lcd_begin_frame(lcd, &list, 0);
    lcd_end_frame(lcd);
    benchmark::DoNotOptimize(show.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)FRAME_BYTES);
  lcd_destroy(lcd);
  system_info_deinit();
}
BENCHMARK(BM_lcd_mem_flush)->Arg(1)->Arg(10);

// The texture of a software renderer over a surface: lock, copy the dirty rectangles, unlock,
// render copy and present.
void BM_lcd_sdl_present(benchmark::State& state) {
  system_info_init(2, "bench", nullptr);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  lcd_t* lcd = lcd_sdl_create(renderer);
  if (lcd == nullptr) {
    state.SkipWithError("no SDL display");
    return;
  }
  memset(lcd_sdl_get_draw_fb(lcd), 0x5A, FRAME_BYTES);
  dirty_rects_t list = bands((uint32_t)state.range(0));
  for (auto _ : state) {
    lcd_begin_frame(lcd, &list, 0);
    lcd_end_frame(lcd);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)FRAME_BYTES);
  lcd_destroy(lcd);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  system_info_deinit();
}
BENCHMARK(BM_lcd_sdl_present)->Arg(1)->Arg(10);

}  // namespace
