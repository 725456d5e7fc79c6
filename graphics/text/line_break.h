#pragma once
// Where text may or must break between two characters, and the lines of a text cut at its
// explicit line breaks (CR LF, CR or LF).
#include "core/types_def.h"

typedef enum _line_break_t {
  LINE_BREAK_MUST = 0,
  LINE_BREAK_ALLOW = 1,
  LINE_BREAK_NO = 2,
} line_break_t;

line_break_t line_break_check(wchar16_t c1, wchar16_t c2);
// LINE_BREAK_ALLOW or LINE_BREAK_NO.
line_break_t word_break_check(wchar16_t c1, wchar16_t c2);

typedef ret_t (*line_break_on_line_t)(void* ctx, uint32_t index, const wchar16_t* line,
                                      uint32_t size);

// 1 plus the number of line breaks of a zero-terminated text.
uint32_t line_break_count(const wchar16_t* str);
// Calls on_line with each line, its break left out; a final break adds no empty line.
ret_t line_break_each(const wchar16_t* str, line_break_on_line_t on_line, void* ctx);

// line_break_check over whole code points, for callers that join surrogate pairs first.
line_break_t line_break_check_code_point(uint32_t c1, uint32_t c2);
