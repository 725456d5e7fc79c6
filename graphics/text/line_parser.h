#pragma once
// Cuts a text into display lines at its line breaks and, when asked, where it grows wider than
// a width (at the character that does not fit, or at the last break opportunity before it).
#include "core/types_def.h"

typedef struct _canvas_t canvas_t;

typedef struct _line_parser_t {
  canvas_t* canvas;  // measures the text
  uint32_t size;
  uint32_t width;
  int32_t font_size;  // the assumed widest character
  const wchar16_t* str;  // borrowed
  uint32_t total_lines;
  int32_t total_paragraphs;
  uint32_t line_count;  // the start offset of every line from str
  uint32_t line_capacity;
  uint32_t* line_starts;
  uint32_t line_index;   // the next line of the iteration
  const wchar16_t* line;  // the current line
  uint32_t line_size;    // its characters, line break included
  uint8_t is_new_paragraph;
  uint8_t line_wrap;
  uint8_t word_wrap;
} line_parser_t;

// Computes every line, then rewinds to the first.
ret_t line_parser_init(line_parser_t* parser, canvas_t* canvas, const wchar16_t* str,
                       uint32_t size, uint32_t font_size, uint32_t width, bool line_wrap,
                       bool word_wrap);
// RET_EOS after the last line.
ret_t line_parser_next(line_parser_t* parser);
ret_t line_parser_add_line_number(line_parser_t* parser, uint32_t offset);
ret_t line_parser_deinit(line_parser_t* parser);
