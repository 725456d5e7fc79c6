// Text entry: a key typed (and taken back with Backspace) into an edit that holds 10,000
// characters, beside a plain UTF-8 to wide copy of the same text; the layout of a multi-line
// text of 100 rows, beside the line parser that cuts the same text for a label.
#include <benchmark/benchmark.h>

#include <SDL_keycode.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_screen.h"
#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "framework/input_method/input_method.h"
#include "framework/support/test_style.h"
#include "framework/text_edit/text_edit.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "graphics/text/line_parser.h"
#include "pixels/lcd_mem.h"
#include "widgets/edit.h"

namespace {

const int32_t SCREEN_W = 800;
const int32_t SCREEN_H = 480;
// The text_edit.cpp constants: the edit's text length, the number of rows in the multi-line text,
// and the font size shared by the layout and the line parser.
const uint32_t EDIT_CHARS = 10000;
const uint32_t ROWS = 100;
const int32_t FONT_SIZE = 16;

// The shared screen at this benchmark's size.
struct screen_t : bench_screen_t {
  screen_t() : bench_screen_t(SCREEN_W, SCREEN_H) {}
};

// The 44-character sentence repeats until the text reaches at least n bytes, then is cut back to
// n: for 10000, 228 copies give 10032 bytes, trimmed to 10000. The text is ASCII, so bytes equal
// characters.
std::string long_text(uint32_t n) {
  std::string text;
  const char* words = "the quick brown fox jumps over the lazy dog ";
  while (text.size() < n) text += words;
  text.resize(n);
  return text;
}

std::string rows_text(uint32_t rows) {
  std::string text;
  char line[64];
  for (uint32_t i = 0; i < rows; i++) {
    // %03u pads the row number to three digits and i % 8 cycles the channel, so row 5 reads "005:
    // channel 5 reads 12.5 V at 20 C". Every row ends in a newline, so 100 rows give 100 lines
    // before any wrapping.
    snprintf(line, sizeof(line), "%03u: channel %u reads 12.5 V at 20 C\n", i, i % 8);
    text += line;
  }
  return text;
}

// Only a key-down event is dispatched; no key-up follows.
ret_t press(widget_t* widget, uint32_t key) {
  key_event_t e;
  key_event_init(&e, EVT_KEY_DOWN, widget, key);
  return widget_dispatch(widget, &e.e);
}

void BM_TypeKeyInto10000CharEdit(benchmark::State& state) {
  screen_t screen;
  widget_t* edit = edit_create(screen.win, 0, 0, 400, 30);
  widget_set_style_int(edit, "font_size", FONT_SIZE);
  // The second bound, 20000, is well above the 10000 characters plus the one typed key.
  edit_set_text_limit(edit, 0, 2 * EDIT_CHARS);
  widget_set_text_utf8(edit, long_text(EDIT_CHARS).c_str());
  // The cursor sits at character 5000, so each insert and delete happens in the middle of the
  // text.
  edit_set_cursor(edit, EDIT_CHARS / 2);
  for (auto _ : state) {
    // Typing 'x' and then Backspace leaves the text at its starting length. The "chars" counter
    // after the loop shows whether each pair undid itself.
    press(edit, 'x');
    press(edit, SDLK_BACKSPACE);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["chars"] = (double)edit->text.size;
}

void BM_BaselineUtf8ToWideCopyOf10000Chars(benchmark::State& state) {
  std::string text = long_text(EDIT_CHARS);
  wstr_t ws;
  wstr_init(&ws, 0);
  for (auto _ : state) {
    // The floor: one full UTF-8 to wide conversion of the same 10000 characters per round.
    wstr_set_utf8(&ws, text.c_str());
    benchmark::DoNotOptimize(ws.str);
  }
  wstr_reset(&ws);
}

void BM_LayoutMultiLine100Rows(benchmark::State& state) {
  screen_t screen;
  widget_t* host = widget_create(screen.win, widget_base_vt(), 0, 0, 400, 300);
  widget_set_style_int(host, "font_size", FONT_SIZE);
  widget_set_text_utf8(host, rows_text(ROWS).c_str());
  text_edit_t* te = text_edit_create(host, false);
  // Only the layout is timed. The rows and lines read afterwards come from the last layout.
  for (auto _ : state) text_edit_layout(te);
  text_edit_state_t s;
  text_edit_get_state(te, &s);
  state.counters["rows"] = s.rows;
  // last_line is counted from zero, so one is added to give a number of lines.
  state.counters["lines"] = s.last_line + 1;
  text_edit_destroy(te);
}

void BM_BaselineLineParser100Rows(benchmark::State& state) {
  screen_t screen;
  widget_t* host = widget_create(screen.win, widget_base_vt(), 0, 0, 400, 300);
  widget_set_text_utf8(host, rows_text(ROWS).c_str());
  // The canvas font is set to FONT_SIZE so the parser measures glyphs at the size the layout
  // benchmark uses.
  canvas_set_font(&screen.canvas, NULL, FONT_SIZE);
  for (auto _ : state) {
    line_parser_t p;
    // A width of 400 matches the host's width in the layout benchmark.
    line_parser_init(&p, &screen.canvas, host->text.str, host->text.size, FONT_SIZE, 400, true,
                     true);
    benchmark::DoNotOptimize(p.total_lines);
    line_parser_deinit(&p);
  }
}

}  // namespace

BENCHMARK(BM_TypeKeyInto10000CharEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineUtf8ToWideCopyOf10000Chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMultiLine100Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineLineParser100Rows)->Unit(benchmark::kMillisecond);
