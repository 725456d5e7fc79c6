// Nine-patch and tiled image draws through the canvas into a 400 × 300 in-memory display,
// with the number of display calls each draw makes; beside them, as the baseline, one scaled
// draw of the same image over the same area (a single display call).
#include <benchmark/benchmark.h>

#include "core/system_info.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t W = 400;
const int32_t H = 300;
const int32_t TILE = 24;

lcd_t* s_lcd = nullptr;
ret_t (*s_draw_image)(lcd_t*, bitmap_t*, const rectf_t*, const rectf_t*) = nullptr;
uint64_t s_calls = 0;

ret_t counting_draw_image(lcd_t* lcd, bitmap_t* img, const rectf_t* src, const rectf_t* dst) {
  s_calls++;
  return s_draw_image(lcd, img, src, dst);
}

// A tile with a 1-pixel border, an opaque body and a translucent middle, as buttons have.
bitmap_t* make_tile() {
  bitmap_t* img = bitmap_create_ex(TILE, TILE, 0, BITMAP_FMT_BGRA8888);
  uint8_t* p = bitmap_lock_buffer_for_write(img);
  for (int32_t y = 0; y < TILE; y++) {
    for (int32_t x = 0; x < TILE; x++) {
      uint8_t* px = p + y * img->line_length + x * 4;
      bool edge = x == 0 || y == 0 || x == TILE - 1 || y == TILE - 1;
      px[0] = edge ? 40 : 200;
      px[1] = (uint8_t)(x * 10);
      px[2] = (uint8_t)(y * 10);
      px[3] = x > 8 && x < 16 && y > 8 && y < 16 ? 128 : 255;
    }
  }
  bitmap_unlock_buffer(img);
  return img;
}

struct Scene {
  font_manager_t fm = {};
  canvas_t canvas;
  bitmap_t* img;
  Scene() {
    system_info_init(2, "bench", nullptr);
    s_lcd = lcd_mem_bgra8888_create(W, H, true);
    s_draw_image = s_lcd->draw_image;
    s_lcd->draw_image = counting_draw_image;
    canvas_init(&canvas, s_lcd, &fm);
    img = make_tile();
  }
  ~Scene() {
    bitmap_destroy(img);
    canvas_deinit(&canvas);
    lcd_destroy(s_lcd);
    system_info_deinit();
  }
};

void BM_canvas_image(benchmark::State& state) {
  Scene scene;
  image_draw_type_t type = (image_draw_type_t)state.range(0);
  rect_t dst = rect_init(0, 0, W, H);
  s_calls = 0;
  for (auto _ : state) {
    canvas_draw_image_ex(&scene.canvas, scene.img, type, &dst);
    benchmark::ClobberMemory();
  }
  state.counters["display_calls"] =
      benchmark::Counter((double)s_calls / (double)state.iterations());
  state.SetItemsProcessed((int64_t)state.iterations() * W * H);
}

// Baseline: one scaled draw over the whole area.
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_SCALE)->ArgName("scale");
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_PATCH9)->ArgName("patch9");
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_REPEAT9)->ArgName("repeat9");
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_REPEAT)->ArgName("repeat");
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_REPEAT_X)->ArgName("repeat_x");
BENCHMARK(BM_canvas_image)->Arg(IMAGE_DRAW_PATCH3_X)->ArgName("patch3_x");

}  // namespace
