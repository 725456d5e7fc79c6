// Glyphs of a 1,000-character Chinese paragraph from the font with a cold and a warm glyph
// cache, and drawn through the canvas into a 1400 × 730 display with a warm cache, beside
// stb_truetype rasterising the same glyphs uncached; and glyph-cache lookups at 100, 1,000 and
// 4,096 entries beside a plain walk of the entries.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/mem.h"
#include "core/system_info.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/font/glyph_cache.h"
#include "io/fs.h"
#include "pixels/lcd_mem.h"

#include "graphics/font/stb_truetype_static.h"

namespace {

const char* const FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const uint32_t PARAGRAPH_LENGTH = 1000;

const std::vector<uint8_t>& font_data() {
  static std::vector<uint8_t> data;
  if (data.empty()) {
    uint32_t size = 0;
    uint8_t* bytes = (uint8_t*)file_read(FONT_PATH, &size);
    if (bytes != NULL) data.assign(bytes, bytes + size);
    ve_mem_free(bytes);
  }
  return data;
}

// Common ideographs with the repeats of real text: a quarter of the characters come again.
const std::vector<uint32_t>& paragraph() {
  static std::vector<uint32_t> text;
  if (text.empty()) {
    std::mt19937 rng(1);
    for (uint32_t i = 0; i < PARAGRAPH_LENGTH; i++) {
      uint32_t code = i % 4 == 3 && i > 0 ? text[rng() % i] : 0x4E00 + rng() % 6000;
      text.push_back(code);
    }
  }
  return text;
}

font_t* make_font() {
  const std::vector<uint8_t>& data = font_data();
  return font_truetype_create("bench", data.data(), (uint32_t)data.size());
}

void BM_stb_rasterise_uncached(benchmark::State& state) {
  const std::vector<uint8_t>& data = font_data();
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  float scale = stbtt_ScaleForPixelHeight(&info, (float)state.range(0));
  for (auto _ : state) {
    for (uint32_t code : paragraph()) {
      int w, h, x, y, advance, lsb;
      unsigned char* bitmap = stbtt_GetCodepointBitmap(&info, 0, scale, (int)code, &w, &h, &x, &y);
      stbtt_GetCodepointHMetrics(&info, (int)code, &advance, &lsb);
      benchmark::DoNotOptimize(bitmap);
      stbtt_FreeBitmap(bitmap, NULL);
    }
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
}

void BM_font_glyphs_cold(benchmark::State& state) {
  uint16_t size = (uint16_t)state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    font_t* font = make_font();
    state.ResumeTiming();
    glyph_t g;
    for (uint32_t code : paragraph()) benchmark::DoNotOptimize(font_get_glyph(font, code, size, &g));
    state.PauseTiming();
    font_destroy(font);
    state.ResumeTiming();
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
}

void BM_font_glyphs_warm(benchmark::State& state) {
  uint16_t size = (uint16_t)state.range(0);
  font_t* font = make_font();
  glyph_t g;
  for (uint32_t code : paragraph()) font_get_glyph(font, code, size, &g);
  for (auto _ : state) {
    for (uint32_t code : paragraph()) benchmark::DoNotOptimize(font_get_glyph(font, code, size, &g));
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
  font_destroy(font);
}

// The paragraph drawn line by line through the canvas (glyph lookup, clipping and blending),
// after one pass has filled the cache.
void BM_canvas_draw_text_warm(benchmark::State& state) {
  const uint16_t size = (uint16_t)state.range(0);
  const int32_t w = 1400, h = 730;
  system_info_init(2, "bench", NULL);
  lcd_t* lcd = lcd_mem_bgra8888_create(w, h, true);
  font_manager_t fm;
  font_manager_init(&fm, NULL);
  font_manager_add_font(&fm, make_font());
  canvas_t c;
  canvas_init(&c, lcd, &fm);
  canvas_set_font(&c, "bench", size);
  canvas_set_text_color(&c, color_init(20, 20, 20, 255));
  std::vector<wchar16_t> text(paragraph().begin(), paragraph().end());
  const uint32_t per_line = (uint32_t)(w / (size + 1));
  const int32_t rows = h / (size + 2);
  auto draw = [&]() {
    for (uint32_t i = 0, row = 0; i < text.size(); i += per_line, row++) {
      uint32_t n = (uint32_t)text.size() - i < per_line ? (uint32_t)text.size() - i : per_line;
      canvas_draw_text(&c, text.data() + i, n, 0, (int32_t)(row % rows) * (size + 2));
    }
  };
  draw();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
  canvas_deinit(&c);
  font_manager_deinit(&fm);
  lcd_destroy(lcd);
  system_info_deinit();
}

BENCHMARK(BM_stb_rasterise_uncached)->Arg(12)->Arg(16)->Arg(18)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_font_glyphs_cold)->Arg(12)->Arg(16)->Arg(18)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_font_glyphs_warm)->Arg(12)->Arg(16)->Arg(18)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_canvas_draw_text_warm)->Arg(12)->Arg(16)->Arg(18)->Arg(32)->Unit(benchmark::kMicrosecond);

ret_t destroy_nothing(glyph_t* g) { return glyph_destroy(g); }

// A cache of n entries of distinct characters at one size, and the keys to look up.
struct filled_cache {
  glyph_cache_t cache;
  std::vector<uint32_t> keys;
  explicit filled_cache(uint32_t n) {
    glyph_cache_init(&cache, n, destroy_nothing);
    for (uint32_t i = 0; i < n; i++) glyph_cache_add(&cache, 0x4E00 + i, 16, glyph_create());
    std::mt19937 rng(2);
    for (uint32_t i = 0; i < 1024; i++) keys.push_back(0x4E00 + rng() % n);
  }
  ~filled_cache() { glyph_cache_deinit(&cache); }
};

void BM_glyph_cache_lookup(benchmark::State& state) {
  filled_cache f((uint32_t)state.range(0));
  glyph_t g;
  for (auto _ : state) {
    for (uint32_t key : f.keys) benchmark::DoNotOptimize(glyph_cache_lookup(&f.cache, key, 16, &g));
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)f.keys.size());
}

// The walk of the entries in order that the cache would do without its index.
void BM_glyph_cache_linear_walk(benchmark::State& state) {
  filled_cache f((uint32_t)state.range(0));
  glyph_t g;
  for (auto _ : state) {
    for (uint32_t key : f.keys) {
      for (uint32_t i = 0; i < f.cache.size; i++) {
        glyph_cache_entry_t* e = f.cache.items + i;
        if (e->code == key && e->size == 16) {
          g = *e->glyph;
          break;
        }
      }
      benchmark::DoNotOptimize(g);
    }
  }
  state.SetItemsProcessed((int64_t)state.iterations() * (int64_t)f.keys.size());
}

BENCHMARK(BM_glyph_cache_lookup)->Arg(100)->Arg(1000)->Arg(4096);
BENCHMARK(BM_glyph_cache_linear_walk)->Arg(100)->Arg(1000)->Arg(4096);

}  // namespace
