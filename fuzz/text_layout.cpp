// Lays out arbitrary UTF-16 text (lone surrogates, flags, line breaks and all): the line parser
// with and without wrapping, bidi reordering, and aligned and ellipsised drawing through a
// canvas whose display measures every character by its code. The parsed lines must cover the
// text exactly, in order.
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/mem.h"
#include "graphics/text/bidi.h"
#include "graphics/text/line_break.h"
#include "graphics/text/line_parser.h"
#include "support/measuring_canvas.h"

namespace {

float measure(lcd_t*, const wchar16_t* text, uint32_t length) {
  float w = 0;
  for (uint32_t i = 0; i < length; i++) w += (float)(text[i] % 23 + 1);
  return w;
}
ret_t on_line(void*, uint32_t, const wchar16_t*, uint32_t) { return RET_OK; }

const char* const BIDI_NAMES[] = {nullptr, "ltr", "rtl", "lro", "rlo", "wltr", "wrtl", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  log_set_level(3);
  if (size < 4) return 0;
  uint32_t width = data[0];
  uint32_t font_size = data[1] % 40 + 1;
  uint8_t flags = data[2];
  const char* bidi = BIDI_NAMES[data[3] % 8];
  std::vector<wchar16_t> text((size - 4) / 2 + 1, 0);
  memcpy(text.data(), data + 4, (size - 4) / 2 * 2);
  uint32_t len = (uint32_t)text.size() - 1;

  measuring_canvas_t canvas(200, 100, measure);
  canvas_t& c = canvas.c;

  if (len > 0) {
    line_parser_t p;
    line_parser_init(&p, &c, text.data(), len, font_size, width, flags & 1, flags & 2);
    uint32_t covered = 0;
    while (line_parser_next(&p) == RET_OK) {
      if (p.line != text.data() + covered) __builtin_trap();
      covered += p.line_size;
    }
    line_parser_deinit(&p);
    if (covered > len) __builtin_trap();

    bidi_t b;
    bidi_init(&b, flags & 4, flags & 8, bidi_type_from_name(bidi));
    bidi_log2vis(&b, text.data(), len);
    bidi_deinit(&b);
  }
  rect_t r = {0, 0, (int32_t)width, (int32_t)font_size};
  canvas_set_text_align(&c, flags >> 4 & 3, flags >> 6 & 3);
  canvas_draw_text_bidi_in_rect(&c, text.data(), len, &r, bidi, flags & 16);
  canvas_draw_text_in_rect(&c, text.data(), len, &r);
  line_break_count(text.data());
  line_break_each(text.data(), on_line, nullptr);
  return 0;
}
