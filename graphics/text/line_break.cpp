#include "graphics/text/line_break.h"

#include <linebreak.h>
#include <wordbreak.h>

namespace {

const uint32_t REGIONAL_INDICATOR_FIRST = 0x1F1E6;
const uint32_t REGIONAL_INDICATOR_LAST = 0x1F1FF;
// A plain letter: two of them never break apart, as the two halves of a flag must not.
const uint32_t NEUTRAL_CHAR = 'A';
const wchar16_t CR = 13;
const wchar16_t LF = 10;

bool s_linebreak_ready = false;
bool s_wordbreak_ready = false;

// The break library uses U+FFFF, a noncharacter, as its own end-of-text mark.
const uint32_t BREAK_LIBRARY_END = 0xFFFF;

// The break library aborts on regional indicators (the letters of flag emoji), whose break
// class it does not know, and on U+FFFF after another character; they are handed over as a
// neutral letter.
uint32_t breakable_char(uint32_t c) {
  bool regional = c >= REGIONAL_INDICATOR_FIRST && c <= REGIONAL_INDICATOR_LAST;
  return regional || c == BREAK_LIBRARY_END ? NEUTRAL_CHAR : c;
}

bool is_break(wchar16_t c) { return c == CR || c == LF; }

// The length of the line break at str (CR LF counts as one), 0 when there is none.
uint32_t break_length(const wchar16_t* str) {
  if (str[0] == CR && str[1] == LF) return 2;
  return is_break(str[0]) ? 1 : 0;
}

}  // namespace

line_break_t line_break_check_code_point(uint32_t c1, uint32_t c2) {
  if (!s_linebreak_ready) {
    init_linebreak();
    s_linebreak_ready = true;
  }
  if (c1 == ' ') return LINE_BREAK_ALLOW;
  switch (is_line_breakable(breakable_char(c1), breakable_char(c2), "")) {
    case LINEBREAK_MUSTBREAK:
      return LINE_BREAK_MUST;
    case LINEBREAK_NOBREAK:
      return LINE_BREAK_NO;
    default:
      return LINE_BREAK_ALLOW;
  }
}

line_break_t line_break_check(wchar16_t c1, wchar16_t c2) {
  return line_break_check_code_point(c1, c2);
}

line_break_t word_break_check(wchar16_t c1, wchar16_t c2) {
  if (!s_wordbreak_ready) {
    init_wordbreak();
    s_wordbreak_ready = true;
  }
  utf32_t text[2] = {breakable_char(c1), breakable_char(c2)};
  char breaks[2] = {0, 0};
  set_wordbreaks_utf32(text, 2, "", breaks);
  return breaks[0] == WORDBREAK_BREAK ? LINE_BREAK_ALLOW : LINE_BREAK_NO;
}

uint32_t line_break_count(const wchar16_t* str) {
  return_value_if_fail(str != NULL, 0);
  uint32_t lines = 1;
  for (const wchar16_t* p = str; *p != 0;) {
    uint32_t n = break_length(p);
    lines += n > 0;
    p += n > 0 ? n : 1;
  }
  return lines;
}

ret_t line_break_each(const wchar16_t* str, line_break_on_line_t on_line, void* ctx) {
  return_value_if_fail(str != NULL && on_line != NULL, RET_BAD_PARAMS);
  uint32_t count = line_break_count(str);
  const wchar16_t* p = str;
  for (uint32_t i = 0; i < count && *p != 0; i++) {
    const wchar16_t* end = p;
    while (*end != 0 && !is_break(*end)) end++;
    on_line(ctx, i, p, (uint32_t)(end - p));
    p = end + break_length(end);
  }
  return RET_OK;
}
