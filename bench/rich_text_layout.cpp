// Rich-text layout of 10,000 mixed Chinese and Latin characters with 200 tags at 400 px, against
// the label's line layout (line parser with word wrap) of the same text without tags, both
// measuring with the real CJK font through a canvas.
#include <benchmark/benchmark.h>

#include "bench/support/bench_files.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "ext_widgets/rich_text/rich_text_layout.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/text/line_parser.h"
#include "pixels/lcd_mem.h"

namespace {

const int32_t WIDTH = 400;
const int32_t CHARS = 10000;
const int32_t TAGS = 200;


// Chinese runs and Latin words in turn; every 50 characters a tag pair opens and closes.
void make_texts(std::string* markup, std::string* plain) {
  // Each of these characters takes three bytes in UTF-8, so plain.size() counts bytes, not
  // characters.
  const char* const hanzi[] = {"温", "度", "采", "集", "模", "块", "通", "道", "报", "警"};
  const char* const latin = "sample value ";
  int32_t chars = 0, tags = 0;
  // Each pass adds 12 Chinese characters plus the 13 of "sample value ", which is 25 characters.
  // That gives 400 passes, with chars at 0, 25, 50 and so on.
  while (chars < CHARS) {
    // chars % 50 == 0 holds on every other pass. Because tags grows by 2 per pair, the 200 tags
    // run out after 100 pairs, ending at chars 4950.
    bool tagged = tags < TAGS && chars % 50 == 0;
    if (tagged) *markup += tags % 2 == 0 ? "<b>" : "<font size=\"20\" color=\"red\">";
    for (int32_t k = 0; k < 12; k++, chars++) {
      *markup += hanzi[(chars + k) % 10];
      *plain += hanzi[(chars + k) % 10];
    }
    *markup += latin;
    *plain += latin;
    chars += 13;
    if (tagged) {
      *markup += tags % 2 == 0 ? "</b>" : "</font>";
      tags += 2;
    }
  }
}

struct fixture_t {
  std::vector<uint8_t> font = bench_read_file(BENCH_FONT_FILE);
  // Members initialise in declaration order, so this 400 × 100 RGBA buffer exists before lcd is
  // created over it.
  std::vector<uint32_t> fb = std::vector<uint32_t>(WIDTH * 100);
  lcd_t* lcd = lcd_mem_rgba8888_create_single_fb(WIDTH, 100, (uint8_t*)fb.data());
  font_manager_t* fonts = font_manager_create(nullptr);
  canvas_t canvas;
  std::string markup;
  std::string plain;
  fixture_t() {
    font_manager_add_font(fonts, font_truetype_create("default", font.data(),
                                                      (uint32_t)font.size()));
    canvas_init(&canvas, lcd, fonts);
    make_texts(&markup, &plain);
  }
};

fixture_t& fixture() {
  // Built once on first use and shared by both benchmarks, so loading the font and building the
  // text are never timed.
  static fixture_t f;
  return f;
}

void BM_RichTextLayout(benchmark::State& state) {
  fixture_t& f = fixture();
  // Parsing happens once, outside the loop, so only layout is timed.
  rich_text_node_t* nodes = rich_text_parse(f.markup.c_str(), (uint32_t)f.markup.size(),
                                            "default", 18, color_init(0, 0, 0, 255), 3);
  uint32_t pieces = 0;
  for (auto _ : state) {
    rich_text_render_node_t* r = rich_text_layout(nullptr, nodes, &f.canvas, WIDTH, 100000, 2, 5);
    // The counter keeps the piece count of the last run. Each run's render list is destroyed
    // before the next run starts.
    pieces = rich_text_render_node_count(r);
    rich_text_render_node_list_destroy(r);
  }
  state.counters["pieces"] = pieces;
  rich_text_node_list_destroy(nodes);
}

void BM_LabelLineLayout(benchmark::State& state) {
  fixture_t& f = fixture();
  // Each UTF-8 byte yields at most one UTF-16 unit, so the byte count plus one terminator is
  // enough. The vector starts zeroed, so the scan below always stops.
  std::vector<wchar16_t> text(f.plain.size() + 1);
  ve_utf8_to_utf16(f.plain.c_str(), text.data(), (uint32_t)text.size());
  uint32_t len = 0;
  while (text[len] != 0) len++;
  canvas_set_font(&f.canvas, "default", 18);
  uint32_t lines = 0;
  for (auto _ : state) {
    line_parser_t p;
    line_parser_init(&p, &f.canvas, text.data(), len, 18, WIDTH - 4, true, true);
    lines = 0;
    while (line_parser_next(&p) == RET_OK) lines++;
    line_parser_deinit(&p);
  }
  state.counters["lines"] = lines;
}

BENCHMARK(BM_RichTextLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelLineLayout)->Unit(benchmark::kMillisecond);

}  // namespace
