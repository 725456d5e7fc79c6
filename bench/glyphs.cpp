// A warm 1,000-character Latin and Chinese paragraph drawn line by line into a 1400 × 730
// display (the frame-buffer format of the bench screens and the one of the program's window),
// beside two programs that draw the same pixels without the toolkit's font and glyph cache: a
// plain hash map of stb_truetype bitmaps and stb_truetype rasterising every glyph, both blended
// by the same kind of display as the toolkit's. Then the glyphs alone, cold and warm, beside
// stb_truetype rasterising them, and glyph-cache lookups at 100, 1,000 and 4,096 entries beside
// a plain walk of the entries.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <unordered_map>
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
const int32_t DISPLAY_W = 1400;
const int32_t DISPLAY_H = 730;
const uint32_t MISSING_GLYPH_WIDTH = 4;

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

// Latin words and runs of common ideographs, as mixed text has them: a quarter of the
// ideographs come again.
const std::vector<uint32_t>& paragraph() {
  static std::vector<uint32_t> text;
  if (text.empty()) {
    std::mt19937 rng(1);
    std::vector<uint32_t> ideographs;
    while (text.size() < PARAGRAPH_LENGTH) {
      for (uint32_t n = 2 + rng() % 8; n > 0; n--) {
        text.push_back((rng() % 5 == 0 ? 'A' : 'a') + rng() % 26);
      }
      text.push_back(' ');
      for (uint32_t n = 1 + rng() % 6; n > 0; n--) {
        bool again = !ideographs.empty() && rng() % 4 == 0;
        uint32_t code = again ? ideographs[rng() % ideographs.size()] : 0x4E00 + rng() % 6000;
        ideographs.push_back(code);
        text.push_back(code);
      }
      text.push_back(' ');
    }
    text.resize(PARAGRAPH_LENGTH);
  }
  return text;
}

font_t* make_font() {
  const std::vector<uint8_t>& data = font_data();
  return font_truetype_create("bench", data.data(), (uint32_t)data.size());
}

// The paragraph broken into lines as every drawing benchmark places them.
struct line_t {
  uint32_t first, count;
  int32_t y;
};

std::vector<line_t> lines_of(uint16_t size) {
  const uint32_t per_line = (uint32_t)(DISPLAY_W / (size + 1));
  const int32_t rows = DISPLAY_H / (size + 2);
  std::vector<line_t> lines;
  for (uint32_t i = 0, row = 0; i < PARAGRAPH_LENGTH; i += per_line, row++) {
    uint32_t n = PARAGRAPH_LENGTH - i < per_line ? PARAGRAPH_LENGTH - i : per_line;
    lines.push_back({i, n, (int32_t)(row % rows) * (size + 2)});
  }
  return lines;
}

const color_t TEXT_COLOR = color_init(20, 20, 20, 255);

// The toolkit: canvas, font manager and glyph cache over a display of the given format.
struct toolkit_text {
  lcd_t* lcd;
  font_manager_t fm;
  canvas_t c;
  std::vector<wchar16_t> text;

  toolkit_text(lcd_t* (*create)(uint32_t, uint32_t, bool), uint16_t size)
      : text(paragraph().begin(), paragraph().end()) {
    lcd = create(DISPLAY_W, DISPLAY_H, true);
    font_manager_init(&fm, NULL);
    font_manager_add_font(&fm, make_font());
    canvas_init(&c, lcd, &fm);
    canvas_set_font(&c, "bench", size);
    canvas_set_text_color(&c, TEXT_COLOR);
  }
  ~toolkit_text() {
    canvas_deinit(&c);
    font_manager_deinit(&fm);
    lcd_destroy(lcd);
  }
  uint8_t* frame() { return ((lcd_mem_t*)lcd)->draw_fb; }
  void draw(const std::vector<line_t>& lines) {
    for (const line_t& l : lines) canvas_draw_text(&c, text.data() + l.first, l.count, 0, l.y);
  }
};

// An stb_truetype bitmap with its placement, as the baselines keep it.
struct stb_glyph {
  unsigned char* bitmap;
  int w, h, x, y, advance;
};

// Text drawn from stb_truetype bitmaps without the toolkit's font and glyph cache: each glyph
// placed and clipped to the display as the canvas places it, then blended by a display of the
// toolkit's own kind, so that the frame comes out byte for byte as the toolkit's and only where
// the bitmaps come from differs.
struct stb_text {
  stbtt_fontinfo info;
  float scale;
  int32_t ascent;
  lcd_t* lcd;

  stb_text(lcd_t* (*create)(uint32_t, uint32_t, bool), uint16_t size) {
    const std::vector<uint8_t>& data = font_data();
    stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    scale = stbtt_ScaleForPixelHeight(&info, (float)size);
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = (int16_t)(a * scale);
    lcd = create(DISPLAY_W, DISPLAY_H, true);
    lcd_set_text_color(lcd, TEXT_COLOR);
  }
  ~stb_text() { lcd_destroy(lcd); }
  uint8_t* frame() { return ((lcd_mem_t*)lcd)->draw_fb; }
  size_t frame_size() { return (size_t)((lcd_mem_t*)lcd)->draw_line_length * DISPLAY_H; }

  stb_glyph rasterise(uint32_t code) {
    stb_glyph g;
    int lsb;
    g.bitmap = stbtt_GetCodepointBitmap(&info, 0, scale, (int)code, &g.w, &g.h, &g.x, &g.y);
    stbtt_GetCodepointHMetrics(&info, (int)code, &g.advance, &lsb);
    g.advance = (int)(g.advance * scale);
    return g;
  }

  void blend(const stb_glyph& g, int32_t x, int32_t y) {
    int32_t x0 = x < 0 ? -x : 0, y0 = y < 0 ? -y : 0;
    int32_t x1 = x + g.w > DISPLAY_W ? DISPLAY_W - x : g.w;
    int32_t y1 = y + g.h > DISPLAY_H ? DISPLAY_H - y : g.h;
    if (x1 <= x0 || y1 <= y0) return;
    glyph_t glyph = {};
    glyph.w = (uint16_t)g.w;
    glyph.h = (uint16_t)g.h;
    glyph.format = GLYPH_FMT_ALPHA;
    glyph.data = g.bitmap;
    rect_t src = rect_init(x0, y0, x1 - x0, y1 - y0);
    lcd_draw_glyph(lcd, &glyph, &src, x + x0, y + y0);
  }

  template <class Lookup>
  void draw(const std::vector<line_t>& lines, Lookup&& glyph_of) {
    const std::vector<uint32_t>& text = paragraph();
    for (const line_t& l : lines) {
      int32_t pen = 0;
      for (uint32_t i = l.first; i < l.first + l.count; i++) {
        const stb_glyph& g = glyph_of(text[i]);
        if (g.bitmap == NULL && text[i] != ' ') {
          pen += MISSING_GLYPH_WIDTH;
        } else {
          if (g.bitmap != NULL) blend(g, pen + g.x, l.y + g.y + ascent);
          pen += g.advance + 1;
        }
      }
    }
  }
};

// Every benchmark starts from the same white frame; the first drawing must match the toolkit's.
bool same_first_frame(uint16_t size, lcd_t* (*create)(uint32_t, uint32_t, bool), stb_text& plain,
                      const std::vector<line_t>& lines) {
  toolkit_text t(create, size);
  memset(t.frame(), 0xFF, plain.frame_size());
  t.draw(lines);
  return memcmp(t.frame(), plain.frame(), plain.frame_size()) == 0;
}

void draw_toolkit(benchmark::State& state, lcd_t* (*create)(uint32_t, uint32_t, bool)) {
  const uint16_t size = (uint16_t)state.range(0);
  system_info_init(2, "bench", NULL);
  {
    std::vector<line_t> lines = lines_of(size);
    toolkit_text t(create, size);
    memset(t.frame(), 0xFF, (size_t)((lcd_mem_t*)t.lcd)->draw_line_length * DISPLAY_H);
    t.draw(lines);
    for (auto _ : state) {
      t.draw(lines);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
  system_info_deinit();
}

// The plain cache: an unordered_map from the code to the bitmap, filled by one drawing.
void draw_plain_cache(benchmark::State& state, lcd_t* (*create)(uint32_t, uint32_t, bool)) {
  const uint16_t size = (uint16_t)state.range(0);
  system_info_init(2, "bench", NULL);
  {
    std::vector<line_t> lines = lines_of(size);
    stb_text s(create, size);
    memset(s.frame(), 0xFF, s.frame_size());
    std::unordered_map<uint32_t, stb_glyph> cache;
    auto lookup = [&](uint32_t code) -> const stb_glyph& {
      auto it = cache.find(code);
      if (it == cache.end()) it = cache.emplace(code, s.rasterise(code)).first;
      return it->second;
    };
    s.draw(lines, lookup);
    if (!same_first_frame(size, create, s, lines)) state.SkipWithError("frames differ");
    for (auto _ : state) {
      s.draw(lines, lookup);
      benchmark::ClobberMemory();
    }
    for (auto& e : cache) stbtt_FreeBitmap(e.second.bitmap, NULL);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
  system_info_deinit();
}

// No cache: every glyph rasterised as it is drawn.
void draw_stb_uncached(benchmark::State& state, lcd_t* (*create)(uint32_t, uint32_t, bool)) {
  const uint16_t size = (uint16_t)state.range(0);
  system_info_init(2, "bench", NULL);
  {
    std::vector<line_t> lines = lines_of(size);
    stb_text s(create, size);
    memset(s.frame(), 0xFF, s.frame_size());
    stb_glyph last = {};
    auto rasterise = [&](uint32_t code) -> const stb_glyph& {
      stbtt_FreeBitmap(last.bitmap, NULL);
      last = s.rasterise(code);
      return last;
    };
    s.draw(lines, rasterise);
    if (!same_first_frame(size, create, s, lines)) state.SkipWithError("frames differ");
    for (auto _ : state) {
      s.draw(lines, rasterise);
      benchmark::ClobberMemory();
    }
    stbtt_FreeBitmap(last.bitmap, NULL);
  }
  state.SetItemsProcessed((int64_t)state.iterations() * PARAGRAPH_LENGTH);
  system_info_deinit();
}

void BM_draw_text_warm(benchmark::State& state) {
  draw_toolkit(state, lcd_mem_bgra8888_create);
}
void BM_draw_text_plain_cache_baseline(benchmark::State& state) {
  draw_plain_cache(state, lcd_mem_bgra8888_create);
}
void BM_draw_text_stb_uncached_baseline(benchmark::State& state) {
  draw_stb_uncached(state, lcd_mem_bgra8888_create);
}
void BM_draw_text_warm_565(benchmark::State& state) {
  draw_toolkit(state, lcd_mem_bgr565_create);
}
void BM_draw_text_plain_cache_baseline_565(benchmark::State& state) {
  draw_plain_cache(state, lcd_mem_bgr565_create);
}
void BM_draw_text_stb_uncached_baseline_565(benchmark::State& state) {
  draw_stb_uncached(state, lcd_mem_bgr565_create);
}

#define DRAW_SIZES ->Arg(12)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_draw_text_warm) DRAW_SIZES;
BENCHMARK(BM_draw_text_plain_cache_baseline) DRAW_SIZES;
BENCHMARK(BM_draw_text_stb_uncached_baseline) DRAW_SIZES;
BENCHMARK(BM_draw_text_warm_565) DRAW_SIZES;
BENCHMARK(BM_draw_text_plain_cache_baseline_565) DRAW_SIZES;
BENCHMARK(BM_draw_text_stb_uncached_baseline_565) DRAW_SIZES;

// The glyphs alone: the font's rasterisation with an empty cache beside stb_truetype's own, and
// the warm cache's answer.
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

BENCHMARK(BM_stb_rasterise_uncached)->Arg(12)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_font_glyphs_cold)->Arg(12)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_font_glyphs_warm)->Arg(12)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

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
