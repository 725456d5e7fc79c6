// Lines are found once, at initialisation, and kept as start offsets; iteration only reads
// them back. Short lines are never measured: every character is assumed to be at most
// font_size wide until that estimate reaches the width.
#include "graphics/text/line_parser.h"

#include "core/mem.h"
#include "graphics/canvas/canvas.h"
#include "graphics/text/line_break.h"
#include "graphics/text/utf16_char.h"

namespace {

const wchar16_t CR = 13;
const wchar16_t LF = 10;

bool is_ascii_space(wchar16_t c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Units of the explicit line break at i (CR LF is one break), 0 when there is none.
uint32_t break_units(const line_parser_t* parser, uint32_t i) {
  const wchar16_t* s = parser->str;
  if (s[i] == CR) return i + 1 < parser->size && s[i + 1] == LF ? 2 : 1;
  return s[i] == LF ? 1 : 0;
}

// The unit where the character before unit i begins (a surrogate pair is one character).
uint32_t char_before(const line_parser_t* parser, uint32_t i) {
  const wchar16_t* s = parser->str;
  if (i >= 2 && utf16_is_low_surrogate(s[i - 1]) && utf16_is_high_surrogate(s[i - 2])) {
    return i - 2;
  }
  return i - 1;
}

// Where a line that overflows at unit p ends, with word wrapping: before the last break
// opportunity, or at p when the line has none after its first character.
uint32_t word_wrap_end(const line_parser_t* parser, uint32_t start, uint32_t p) {
  const wchar16_t* s = parser->str;
  uint32_t second = start + utf16_char_units(s, parser->size, start);
  for (uint32_t i = p;;) {
    uint32_t prev = char_before(parser, i);
    uint32_t c1 = utf16_char_at(s, parser->size, prev);
    uint32_t c2 = utf16_char_at(s, parser->size, i);
    if (line_break_check_code_point(c1, c2) != LINE_BREAK_NO) return i;
    if (i <= second) return p;
    i = prev;
  }
}

uint32_t measure_units(const line_parser_t* parser, uint32_t from, uint32_t to) {
  return (uint32_t)canvas_measure_text(parser->canvas, parser->str + from, to - from);
}

// Finds the line after the current one; RET_EOS at the end of the text.
ret_t parse_next_line(line_parser_t* parser) {
  parser->line += parser->line_size;
  parser->line_size = 0;
  uint32_t start = (uint32_t)(parser->line - parser->str);
  if (start >= parser->size) return RET_EOS;
  parser->is_new_paragraph = 0;

  uint32_t end = parser->size;
  bool measured = false;
  uint32_t line_width = 0;
  uint32_t estimate = 0;
  for (uint32_t p = start; p < parser->size;) {
    uint32_t n = break_units(parser, p);
    if (n > 0) {
      end = p + n;
      parser->is_new_paragraph = 1;
      break;
    }
    uint32_t units = utf16_char_units(parser->str, parser->size, p);
    // The estimate counts this character too, so that the character that makes the line too
    // wide is itself measured.
    estimate += (uint32_t)parser->font_size;
    if (parser->line_wrap && estimate >= parser->width) {
      if (!measured) {
        line_width = measure_units(parser, start, p);
        measured = true;
      }
      line_width += measure_units(parser, p, p + units) + 1;
      if (parser->width < line_width) {
        if (p == start) {
          // A character wider than the whole line stands alone on its line, with the line
          // break that follows it, so that the rest of the text is still laid out.
          end = p + units;
          uint32_t brk = end < parser->size ? break_units(parser, end) : 0;
          end += brk;
          parser->is_new_paragraph = brk > 0;
          break;
        }
        if (p + units < parser->size) {
          end = parser->word_wrap ? word_wrap_end(parser, start, p) : p;
          // White space at the break ends this line instead of starting the next.
          if (end < parser->size && is_ascii_space(parser->str[end])) end++;
          break;
        }
      }
      line_width -= 1;
    }
    p += units;
  }
  parser->line_size = end - start;
  return RET_OK;
}

// The length of the text from offset up to its terminator or its size, whichever comes first.
uint32_t length_from(const line_parser_t* parser, uint32_t offset) {
  uint32_t end = offset;
  while (end < parser->size && parser->str[end] != 0) end++;
  return end - offset;
}

}  // namespace

ret_t line_parser_init(line_parser_t* parser, canvas_t* canvas, const wchar16_t* str,
                       uint32_t size, uint32_t font_size, uint32_t width, bool line_wrap,
                       bool word_wrap) {
  return_value_if_fail(parser != NULL && str != NULL && size > 0 && font_size > 0,
                       RET_BAD_PARAMS);
  memset(parser, 0, sizeof(*parser));
  parser->canvas = canvas;
  parser->size = size;
  parser->width = width;
  parser->font_size = (int32_t)font_size;
  parser->str = str;
  parser->line_wrap = line_wrap;
  parser->word_wrap = word_wrap;
  parser->line = str;

  while (parse_next_line(parser) == RET_OK) {
    if (parser->is_new_paragraph) parser->total_paragraphs++;
    parser->total_lines++;
    // A start that cannot be stored is dropped; the lines before it stay usable.
    line_parser_add_line_number(parser, (uint32_t)(parser->line - str));
  }
  if (!parser->is_new_paragraph) parser->total_paragraphs++;
  parser->line = str;
  parser->line_size = 0;
  return RET_OK;
}

ret_t line_parser_next(line_parser_t* parser) {
  return_value_if_fail(parser != NULL && parser->str != NULL, RET_BAD_PARAMS);
  if (parser->line_index >= parser->line_count) return RET_EOS;
  uint32_t index = parser->line_index++;
  uint32_t offset = parser->line_starts[index];
  parser->line = parser->str + offset;
  if (index + 1 < parser->line_count) {
    parser->line_size = parser->line_starts[index + 1] - offset;
  } else {
    parser->line_size = length_from(parser, offset);
  }
  return RET_OK;
}

ret_t line_parser_add_line_number(line_parser_t* parser, uint32_t offset) {
  return_value_if_fail(parser != NULL, RET_BAD_PARAMS);
  if (parser->line_count >= parser->line_capacity) {
    uint64_t capacity = (uint64_t)parser->line_capacity / 2 + parser->line_count + 1;
    return_value_if_fail(capacity < UINT32_MAX / sizeof(uint32_t), RET_OOM);
    uint32_t* starts = (uint32_t*)ve_mem_realloc(parser->line_starts,
                                                 (uint32_t)capacity * sizeof(uint32_t),
                                                 "line_parser_add_line_number", __LINE__);
    return_value_if_fail(starts != NULL, RET_OOM);
    parser->line_starts = starts;
    parser->line_capacity = (uint32_t)capacity;
  }
  parser->line_starts[parser->line_count++] = offset;
  return RET_OK;
}

ret_t line_parser_deinit(line_parser_t* parser) {
  if (parser == NULL) return RET_OK;
  ve_mem_free(parser->line_starts);
  parser->line_starts = NULL;
  parser->line_count = 0;
  parser->line_capacity = 0;
  return RET_OK;
}
