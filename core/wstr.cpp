/*
 * Growable UTF-16 buffer built on the shared text_buf template, with wstr_kind adapting it to wide
 * units. Extend, init, clear, append, pop, insert and remove go through the template. Setting from
 * wide or UTF-8 text, number conversion, newline folding and decimal editing are written here and
 * keep a 0 at str[size]. The decimal helpers chain: wstr_add_float reads the text as a number,
 * rewrites it with wstr_from_float, then cuts its decimals with wstr_set_precision.
 */
#include "core/wstr.h"

#include <cmath>
#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "core/str_grow.h"
#include "core/utils.h"

namespace {

// Both limits count wchar16_t units, so a unit count times sizeof(wchar16_t) stays within 32 bits.
struct wstr_kind {
  using buf_t = wstr_t;
  static constexpr uint32_t max_capacity = UINT32_MAX / sizeof(wchar16_t) - 1;
  static constexpr uint64_t need_limit = UINT32_MAX / sizeof(wchar16_t);
  static constexpr const char* extend_name = "wstr_extend";
};

using wstr_buf = text_buf<wstr_kind>;

}  // namespace

ret_t wstr_extend(wstr_t* ws, uint32_t capacity) {
  return wstr_buf::extend(ws, capacity);
}

wstr_t* wstr_init(wstr_t* ws, uint32_t capacity) {
  return wstr_buf::init(ws, capacity);
}

ret_t wstr_reset(wstr_t* ws) {
  return_value_if_fail(ws != NULL, RET_BAD_PARAMS);
  // Freeing and zeroing leaves str NULL with size and capacity 0, so the record can be set up
  // again with init or extend.
  ve_mem_free(ws->str);
  memset(ws, 0, sizeof(*ws));
  return RET_OK;
}

ret_t wstr_clear(wstr_t* ws) {
  return wstr_buf::clear(ws);
}

ret_t wstr_set(wstr_t* ws, const wchar16_t* text) {
  // An all-ones length means no limit; the scan in wstr_set_with_len stops at the terminator.
  return wstr_set_with_len(ws, text, 0xFFFFFFFF);
}

ret_t wstr_set_with_len(wstr_t* ws, const wchar16_t* text, uint32_t len) {
  return_value_if_fail(ws != NULL && text != NULL, RET_BAD_PARAMS);
  uint32_t n = 0;
  while (n < len && text[n] != 0) n++;
  // A failed grow is answered as RET_BAD_PARAMS. The copy uses memmove, so the source may overlap
  // the buffer.
  return_value_if_fail(wstr_buf::extend_keeping(ws, n + 1, &text) == RET_OK, RET_BAD_PARAMS);
  memmove(ws->str, text, n * sizeof(wchar16_t));
  ws->size = n;
  ws->str[n] = 0;
  return RET_OK;
}

// Converts len bytes of UTF-8 into the buffer; which_call names the caller in the warning.
static ret_t wstr_set_utf8_impl(wstr_t* ws, const char* utf8, uint32_t len, const char* which_call) {
  // The sum is taken in 64 bits, so a len near UINT32_MAX cannot wrap past the check.
  return_value_if_fail((uint64_t)len + 2 < UINT32_MAX / sizeof(wchar16_t), RET_OOM);
  return_value_if_fail(wstr_extend(ws, len + 2) == RET_OK, RET_OOM);
  // One UTF-8 byte never yields more than one UTF-16 unit, so len units plus a terminator fit in
  // capacity - 1.
  if (ve_utf8_to_utf16_ex(utf8, len, ws->str, ws->capacity - 1) == NULL) {
    log_warn("%s fail, please ensure the parameters are UTF-8 encoded!\n", which_call);
    // The old text and its storage are dropped here, not kept.
    wstr_reset(ws);
    return RET_BAD_PARAMS;
  }
  // size is recounted from the terminator, so a 0 byte inside the UTF-8 input ends the text there.
  ws->size = wcs_len(ws->str);
  return RET_OK;
}

ret_t wstr_set_utf8(wstr_t* ws, const char* utf8) {
  return_value_if_fail(ws != NULL && utf8 != NULL, RET_BAD_PARAMS);
  return wstr_set_utf8_impl(ws, utf8, (uint32_t)strlen(utf8), "wstr_set_utf8");
}

ret_t wstr_set_utf8_with_len(wstr_t* ws, const char* utf8, uint32_t len) {
  return_value_if_fail(ws != NULL && utf8 != NULL, RET_BAD_PARAMS);
  return wstr_set_utf8_impl(ws, utf8, len, "wstr_set_utf8_with_len");
}

ret_t wstr_get_utf8(wstr_t* ws, char* buf, uint32_t size) {
  return_value_if_fail(ws != NULL && buf != NULL, RET_BAD_PARAMS);
  // With no storage an empty text is written, but only when size leaves room for it; with size 0
  // buf is untouched.
  if (ws->str != NULL) {
    ve_utf8_from_utf16(ws->str, buf, size);
  } else if (size > 0) {
    buf[0] = '\0';
  }
  return RET_OK;
}

ret_t wstr_append(wstr_t* ws, const wchar16_t* text) {
  return_value_if_fail(ws != NULL && text != NULL, RET_BAD_PARAMS);
  return wstr_append_with_len(ws, text, wcs_len(text));
}

ret_t wstr_append_with_len(wstr_t* ws, const wchar16_t* text, uint32_t len) {
  return_value_if_fail(ws != NULL && text != NULL, RET_BAD_PARAMS);
  return wstr_buf::append(ws, text, len);
}

ret_t wstr_push(wstr_t* ws, wchar16_t c) {
  // The length is given, so the single unit c needs no terminator.
  return wstr_append_with_len(ws, &c, 1);
}

ret_t wstr_pop(wstr_t* ws) {
  return wstr_buf::pop(ws);
}

ret_t wstr_insert(wstr_t* ws, uint32_t offset, const wchar16_t* text, uint32_t count) {
  // offset may equal size, which inserts at the end; a zero count is refused.
  return_value_if_fail(ws != NULL && text != NULL && offset <= ws->size && count > 0, RET_BAD_PARAMS);
  return wstr_buf::insert(ws, offset, text, count, RET_BAD_PARAMS);
}

ret_t wstr_remove(wstr_t* ws, uint32_t offset, uint32_t count) {
  return_value_if_fail(ws != NULL && offset < ws->size && count > 0, RET_BAD_PARAMS);
  // The count is cut to the tail: size 5, offset 3 and count 10 removes 2 units.
  if (count > ws->size - offset) count = ws->size - offset;
  return wstr_buf::remove(ws, offset, count);
}

// Room of the number texts: 31 characters and the terminator.
static const uint32_t NUMBER_TEXT_SIZE = 32;

ret_t wstr_append_int(wstr_t* ws, const char* format, int32_t n) {
  return_value_if_fail(ws != NULL && format != NULL, RET_BAD_PARAMS);
  char text[NUMBER_TEXT_SIZE];
  wchar16_t wide[NUMBER_TEXT_SIZE];
  // The output is cut to 31 characters, and the conversion then takes at most 31 units.
  ve_snprintf(text, sizeof(text), format, n);
  return_value_if_fail(ve_utf8_to_utf16(text, wide, NUMBER_TEXT_SIZE - 1) != NULL, RET_BAD_PARAMS);
  return wstr_append(ws, wide);
}

bool wstr_equal(wstr_t* a, wstr_t* b) {
  if (a == b) return true;
  if (a == NULL || b == NULL) return false;
  // The same storage, both NULL included, counts as equal. A NULL str against an allocated empty
  // text is unequal.
  if (a->str == b->str) return true;
  return a->str != NULL && b->str != NULL && wcs_cmp(a->str, b->str) == 0;
}

ret_t wstr_from_int(wstr_t* ws, int32_t n) {
  char text[NUMBER_TEXT_SIZE];
  return wstr_set_utf8(ws, ve_itoa(text, sizeof(text), n));
}

ret_t wstr_from_float(wstr_t* ws, double x) {
  char text[NUMBER_TEXT_SIZE];
  return wstr_set_utf8(ws, ve_ftoa(text, sizeof(text), x));
}

// The UTF-8 form of the first 31 units at most; false when they do not convert.
static bool wstr_number_text(wstr_t* ws, char text[NUMBER_TEXT_SIZE]) {
  // Only the first 31 units are read, so a longer text is parsed from its start. The memset keeps
  // the output terminated.
  uint32_t n = ws->size < NUMBER_TEXT_SIZE - 1 ? ws->size : NUMBER_TEXT_SIZE - 1;
  memset(text, 0, NUMBER_TEXT_SIZE);
  return ve_utf8_from_utf16_ex(ws->str, n, text, NUMBER_TEXT_SIZE) != NULL;
}

ret_t wstr_to_int(wstr_t* ws, int32_t* out) {
  return_value_if_fail(ws != NULL && out != NULL, RET_BAD_PARAMS);
  char text[NUMBER_TEXT_SIZE];
  *out = (ws->size > 0 && wstr_number_text(ws, text)) ? ve_atoi(text) : 0;
  return RET_OK;
}

ret_t wstr_to_float(wstr_t* ws, double* out) {
  return_value_if_fail(ws != NULL && out != NULL, RET_BAD_PARAMS);
  *out = 0;
  if (ws->size == 0) return RET_OK;
  char text[NUMBER_TEXT_SIZE];
  // Unlike wstr_to_int, a text that does not convert answers RET_FAIL, with *out left at 0.
  return_value_if_fail(wstr_number_text(ws, text), RET_FAIL);
  *out = ve_atof(text);
  return RET_OK;
}

uint32_t wstr_count_char(wstr_t* ws, wchar16_t c) {
  return_value_if_fail(ws != NULL && ws->str != NULL, 0);
  uint32_t n = 0;
  for (uint32_t i = 0; i < ws->size; i++) n += ws->str[i] == c;
  return n;
}

ret_t wstr_normalize_newline(wstr_t* ws, wchar16_t c) {
  return_value_if_fail(ws != NULL && ws->str != NULL, RET_BAD_PARAMS);
  wchar16_t* s = ws->str;
  uint32_t out = 0;
  for (uint32_t i = 0; i < ws->size; i++) {
    if (s[i] == u'\r') {
      if (i + 1 < ws->size && s[i + 1] == u'\n') i++;
      s[out++] = c;
    } else {
      s[out++] = s[i] == u'\n' ? c : s[i];
    }
  }
  ws->size = out;
  s[out] = 0;
  return RET_OK;
}

uint32_t wstr_float_precision(double x) {
  // floor keeps f in [0, 1) for negative x as well. A fraction below 1e-7 counts as no decimals.
  double f = x - floor(x);
  if (fabs(f) < 1e-7) return 0;
  f *= 10;
  uint32_t n = 1;
  // The loop scales until f is a whole number of at least 1. For 2.25, f goes 2.5 then 25, giving
  // 2; for 0.05, f goes 0.5 then 5, also giving 2.
  while (f < 1 || f > floor(f)) {
    f *= 10;
    n++;
  }
  return n;
}

// Index of the first '.', -1 when there is none.
static int32_t wstr_dot_index(wstr_t* ws) {
  if (ws == NULL || ws->str == NULL) return -1;
  const wchar16_t* dot = wcs_chr(ws->str, u'.');
  return dot != NULL ? (int32_t)(dot - ws->str) : -1;
}

uint32_t wstr_text_precision(wstr_t* ws) {
  int32_t dot = wstr_dot_index(ws);
  // "3.140" has its dot at index 1 and size 5, so it reports 3.
  return dot >= 0 ? ws->size - (uint32_t)dot - 1 : 0;
}

ret_t wstr_set_precision(wstr_t* ws, uint32_t n) {
  return_value_if_fail(ws != NULL, RET_BAD_PARAMS);
  int32_t dot = wstr_dot_index(ws);
  // The decimals are cut, not rounded: "3.14159" with n 2 becomes "3.14". A text with fewer
  // decimals is left as it is.
  if (dot >= 0 && ws->size - (uint32_t)dot - 1 > n) {
    ws->size = (uint32_t)dot + 1 + n;
    ws->str[ws->size] = 0;
  }
  return RET_OK;
}

ret_t wstr_trim_float_zero(wstr_t* ws) {
  return_value_if_fail(ws != NULL, RET_BAD_PARAMS);
  // Without a dot the zeros belong to the integer part and stay.
  if (wstr_dot_index(ws) < 0) return RET_OK;
  uint32_t n = ws->size;
  while (n > 1 && ws->str[n - 1] == u'0') n--;
  if (n > 1 && ws->str[n - 1] == u'.') n--;
  ws->size = n;
  ws->str[n] = 0;
  return RET_OK;
}

ret_t wstr_add_float(wstr_t* ws, double delta) {
  return_value_if_fail(ws != NULL && ws->str != NULL, RET_BAD_PARAMS);
  // The precision is the larger of delta's decimals and the shown text's. "1.50" plus 0.25 keeps 2
  // decimals, and the new text is cut to them.
  uint32_t precision = wstr_float_precision(delta);
  uint32_t shown = wstr_text_precision(ws);
  if (shown > precision) precision = shown;
  double value = 0;
  // The status is ignored, so a text that does not parse counts as 0.
  wstr_to_float(ws, &value);
  ret_t ret = wstr_from_float(ws, value + delta);
  if (ret != RET_OK) return ret;
  return wstr_set_precision(ws, precision);
}
