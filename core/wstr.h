#pragma once
// Growable wide-text (UTF-16) buffer: the text widgets show and edit. Like str_t it keeps a 0
// after its content and grows to exactly the capacity an operation asks for.
#include "core/types_def.h"
#include "core/utf8.h"
#include "core/wcs.h"

typedef struct _wstr_t {
  uint32_t size;
  uint32_t capacity;
  wchar16_t* str;
} wstr_t;

// Room for capacity units, terminator included; RET_FAIL when the buffer cannot grow.
ret_t wstr_extend(wstr_t* ws, uint32_t capacity);
wstr_t* wstr_init(wstr_t* ws, uint32_t capacity);
ret_t wstr_reset(wstr_t* ws);
ret_t wstr_clear(wstr_t* ws);
ret_t wstr_set(wstr_t* ws, const wchar16_t* text);
// Copies len units, at most the text's length.
ret_t wstr_set_with_len(wstr_t* ws, const wchar16_t* text, uint32_t len);
// Invalid UTF-8 resets the record (its old text is gone) and answers RET_BAD_PARAMS.
ret_t wstr_set_utf8(wstr_t* ws, const char* utf8);
ret_t wstr_set_utf8_with_len(wstr_t* ws, const char* utf8, uint32_t len);
ret_t wstr_get_utf8(wstr_t* ws, char* buf, uint32_t size);

ret_t wstr_append(wstr_t* ws, const wchar16_t* text);
ret_t wstr_append_with_len(wstr_t* ws, const wchar16_t* text, uint32_t len);
ret_t wstr_push(wstr_t* ws, wchar16_t c);
ret_t wstr_pop(wstr_t* ws);
ret_t wstr_insert(wstr_t* ws, uint32_t offset, const wchar16_t* text, uint32_t count);
// count is cut to what follows offset.
ret_t wstr_remove(wstr_t* ws, uint32_t offset, uint32_t count);
ret_t wstr_append_int(wstr_t* ws, const char* format, int32_t n);
bool wstr_equal(wstr_t* a, wstr_t* b);

ret_t wstr_from_int(wstr_t* ws, int32_t n);
ret_t wstr_from_float(wstr_t* ws, double x);
ret_t wstr_to_int(wstr_t* ws, int32_t* out);
ret_t wstr_to_float(wstr_t* ws, double* out);
uint32_t wstr_count_char(wstr_t* ws, wchar16_t c);
// Every CR LF pair, lone CR and LF becomes c.
ret_t wstr_normalize_newline(wstr_t* ws, wchar16_t c);

// Decimals needed to show x.
uint32_t wstr_float_precision(double x);
// Units after the first '.'.
uint32_t wstr_text_precision(wstr_t* ws);
// Keeps at most n units after the '.'.
ret_t wstr_set_precision(wstr_t* ws, uint32_t n);
ret_t wstr_trim_float_zero(wstr_t* ws);
// Adds delta to the number shown, keeping the larger of the two precisions.
ret_t wstr_add_float(wstr_t* ws, double delta);
