/*
 * Implements str_t, a growable NUL-terminated byte buffer, on the shared text_buf template, which
 * handles growing, clearing, appending, inserting, removing and popping. The rest builds on those
 * operations: number formatting, JSON and XML escaping, hex coding, backslash unescaping,
 * trimming, search and replace, and bounded printf-style formatting. size counts the bytes before
 * the terminator, and the edits here keep str[size] at NUL. A failed growth surfaces as RET_OOM or
 * RET_BAD_PARAMS depending on the function.
 */
#include "core/str.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "core/log.h"
#include "core/mem.h"
#include "core/str_grow.h"
#include "core/utf8.h"
#include "core/utils.h"
#include "core/wcs.h"

namespace {

// Limits that specialise text_buf for str_t: capacity and the largest needed size both stop at
// UINT32_MAX, and extend_name is a label handed to text_buf.
struct str_kind {
  using buf_t = str_t;
  static constexpr uint32_t max_capacity = UINT32_MAX;
  static constexpr uint64_t need_limit = UINT32_MAX;
  static constexpr const char* extend_name = "str_extend";
};

using str_buf = text_buf<str_kind>;

}  // namespace

ret_t str_extend(str_t* s, uint32_t capacity) {
  return str_buf::extend(s, capacity);
}

str_t* str_init(str_t* s, uint32_t capacity) {
  return str_buf::init(s, capacity);
}

ret_t str_reset(str_t* s) {
  // Frees the buffer and zeroes every field, so the string afterwards has no storage at all; NULL
  // is accepted.
  if (s != NULL) {
    ve_mem_free(s->str);
    memset(s, 0, sizeof(*s));
  }
  return RET_OK;
}

ret_t str_clear(str_t* s) {
  return str_buf::clear(s);
}

ret_t str_set(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  return str_set_with_len(s, text, (uint32_t)strlen(text));
}

ret_t str_set_with_len(str_t* s, const char* text, uint32_t len) {
  // len + 1 must not wrap, so len may not be UINT32_MAX.
  return_value_if_fail(s != NULL && text != NULL && len < UINT32_MAX, RET_BAD_PARAMS);
  return_value_if_fail(str_buf::extend_keeping(s, len + 1, &text) == RET_OK, RET_BAD_PARAMS);
  // Copies only up to the first NUL within len and zeroes the rest of the len + 1 bytes: "ab\0cd"
  // with len 5 gives size 2 and four NUL bytes.
  size_t n = strnlen(text, len);
  // memmove, since text may overlap the buffer.
  memmove(s->str, text, n);
  memset(s->str + n, 0, len - n + 1);
  s->size = (uint32_t)n;
  return RET_OK;
}

bool str_eq(str_t* s, const char* text) {
  if (s == NULL || s->str == NULL) return text == NULL;
  return text != NULL && strcmp(s->str, text) == 0;
}

ret_t str_append(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  return str_append_with_len(s, text, (uint32_t)strlen(text));
}

ret_t str_append_with_len(str_t* s, const void* data, uint32_t len) {
  return_value_if_fail(s != NULL && data != NULL, RET_BAD_PARAMS);
  return str_buf::append(s, (const char*)data, len);
}

ret_t str_append_more(str_t* s, const char* text, ...) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  va_list args;
  va_start(args, text);
  ret_t ret = RET_OK;
  // Takes texts until a NULL argument; the first failed append stops the loop with RET_OOM,
  // keeping what was already appended.
  for (const char* p = text; p != NULL; p = va_arg(args, const char*)) {
    if (str_append(s, p) != RET_OK) {
      ret = RET_OOM;
      break;
    }
  }
  va_end(args);
  return ret;
}

ret_t str_append_char(str_t* s, char c) {
  return str_append_n_chars(s, c, 1);
}

ret_t str_append_n_chars(str_t* s, char c, uint32_t n) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // need is the capacity for n more bytes and the terminator; 0 is treated as a size too large and
  // fails.
  uint32_t need = str_buf::need(s, n);
  return_value_if_fail(need != 0 && str_extend(s, need) == RET_OK, RET_BAD_PARAMS);
  memset(s->str + s->size, c, n);
  s->size += n;
  s->str[s->size] = '\0';
  return RET_OK;
}

ret_t str_insert(str_t* s, uint32_t offset, const char* text) {
  return_value_if_fail(s != NULL && text != NULL && offset <= s->size, RET_BAD_PARAMS);
  return str_insert_with_len(s, offset, text, (uint32_t)strlen(text));
}

ret_t str_insert_with_len(str_t* s, uint32_t offset, const char* text, uint32_t len) {
  return_value_if_fail(s != NULL && text != NULL && offset <= s->size, RET_BAD_PARAMS);
  return str_buf::insert(s, offset, text, len, RET_OOM);
}

ret_t str_remove(str_t* s, uint32_t offset, uint32_t count) {
  return_value_if_fail(s != NULL && count > 0, RET_BAD_PARAMS);
  // The sum is taken in 64 bits so that offset + count cannot wrap past the size check.
  return_value_if_fail((uint64_t)offset + count <= s->size, RET_BAD_PARAMS);
  return str_buf::remove(s, offset, count);
}

ret_t str_pop(str_t* s) {
  return str_buf::pop(s);
}

/* numbers */

// The decimal text of an integer of any width, appended or set.
template <typename T>
static ret_t str_put_decimal(str_t* s, T value, bool append) {
  char buf[32];
  // Signed values go through long long and unsigned ones through unsigned long long, so one
  // template serves 32- and 64-bit integers; 32 bytes hold any of them.
  if constexpr (std::is_signed_v<T>) {
    snprintf(buf, sizeof(buf), "%lld", (long long)value);
  } else {
    snprintf(buf, sizeof(buf), "%llu", (unsigned long long)value);
  }
  return append ? str_append(s, buf) : str_set(s, buf);
}

ret_t str_append_int(str_t* s, int32_t value) {
  return str_put_decimal(s, value, true);
}

ret_t str_append_int64(str_t* s, int64_t value) {
  return str_put_decimal(s, value, true);
}

ret_t str_append_uint64(str_t* s, uint64_t value) {
  return str_put_decimal(s, value, true);
}

ret_t str_append_double(str_t* s, const char* format, double value) {
  char buf[64];
  // A NULL format falls back to four decimals, e.g. 1.5 gives "1.5000"; the 64-byte buffer bounds
  // the text.
  ve_snprintf(buf, sizeof(buf), format != NULL ? format : "%.4lf", value);
  return str_append(s, buf);
}

ret_t str_from_int(str_t* s, int32_t value) {
  char buf[32];
  return str_set(s, ve_itoa(buf, sizeof(buf), value));
}

ret_t str_from_uint32(str_t* s, uint32_t value) {
  return str_put_decimal(s, value, false);
}

ret_t str_from_int64(str_t* s, int64_t value) {
  return str_put_decimal(s, value, false);
}

ret_t str_from_uint64(str_t* s, uint64_t value) {
  return str_put_decimal(s, value, false);
}

ret_t str_from_float(str_t* s, double value) {
  char buf[32];
  return str_set(s, ve_ftoa(buf, sizeof(buf), value));
}

ret_t str_to_int(str_t* s, int32_t* out) {
  return_value_if_fail(s != NULL && out != NULL, RET_BAD_PARAMS);
  *out = ve_atoi(s->str);
  return RET_OK;
}

ret_t str_to_float(str_t* s, double* out) {
  return_value_if_fail(s != NULL && out != NULL, RET_BAD_PARAMS);
  *out = ve_atof(s->str);
  return RET_OK;
}

ret_t str_from_wstr(str_t* s, const wchar16_t* text) {
  return str_from_wstr_with_len(s, text, wcs_len(text));
}

ret_t str_from_wstr_with_len(str_t* s, const wchar16_t* text, uint32_t len) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // Cleared first, so a NULL text leaves an empty string with RET_OK.
  str_clear(s);
  if (text == NULL) return RET_OK;
  // Six bytes per UTF-16 unit plus the terminator, with one more byte of capacity: len 10 gives
  // room 61 and asks for 62.
  uint64_t room = (uint64_t)len * 6 + 1;
  return_value_if_fail(room + 1 < UINT32_MAX, RET_OOM);
  return_value_if_fail(str_extend(s, (uint32_t)room + 1) == RET_OK, RET_OOM);
  // On failure the output is emptied and RET_FAIL answered.
  if (ve_utf8_from_utf16_ex(text, len, s->str, (uint32_t)room) == NULL) {
    s->str[0] = '\0';
    return RET_FAIL;
  }
  s->size = (uint32_t)strlen(s->str);
  return RET_OK;
}

/* JSON */

// The escape for a byte that may not stand in a JSON string as it is; NULL for the others.
static const char* json_escape(unsigned char c, char buf[8]) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    default:
      if (c >= 0x20) return NULL;
      snprintf(buf, 8, "\\u%04x", c);
      return buf;
  }
}

ret_t str_append_json_str(str_t* s, const char* text) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return_value_if_fail(str_append_char(s, '"') == RET_OK, RET_OOM);
  // A NULL text yields an empty quoted string.
  if (text != NULL) {
    // run marks the start of the bytes not yet copied, so unescaped stretches go in one append
    // each: a"b appends a, then \", then b.
    const char* run = text;
    const char* p = text;
    char buf[8];
    for (; *p != '\0'; p++) {
      const char* escape = json_escape((unsigned char)*p, buf);
      if (escape == NULL) continue;
      return_value_if_fail(str_append_with_len(s, run, (uint32_t)(p - run)) == RET_OK, RET_OOM);
      return_value_if_fail(str_append(s, escape) == RET_OK, RET_OOM);
      run = p + 1;
    }
    return_value_if_fail(str_append_with_len(s, run, (uint32_t)(p - run)) == RET_OK, RET_OOM);
  }
  return_value_if_fail(str_append_char(s, '"') == RET_OK, RET_OOM);
  return RET_OK;
}

// The quoted key and the colon of a pair.
static ret_t str_append_json_key(str_t* s, const char* key) {
  return_value_if_fail(s != NULL && key != NULL, RET_BAD_PARAMS);
  return_value_if_fail(str_append_json_str(s, key) == RET_OK, RET_OOM);
  return_value_if_fail(str_append_char(s, ':') == RET_OK, RET_OOM);
  return RET_OK;
}

ret_t str_append_json_int_pair(str_t* s, const char* key, int32_t value) {
  ret_t ret = str_append_json_key(s, key);
  if (ret != RET_OK) return ret;
  return str_append_int(s, value) == RET_OK ? RET_OK : RET_OOM;
}

ret_t str_append_json_str_pair(str_t* s, const char* key, const char* value) {
  // The key is checked in str_append_json_key, but value needs its own check, since
  // str_append_json_str would turn a NULL into an empty string.
  return_value_if_fail(value != NULL, RET_BAD_PARAMS);
  ret_t ret = str_append_json_key(s, key);
  if (ret != RET_OK) return ret;
  return str_append_json_str(s, value);
}

ret_t str_append_json_double_pair(str_t* s, const char* key, double value) {
  ret_t ret = str_append_json_key(s, key);
  if (ret != RET_OK) return ret;
  // Always four decimals, so 2 is written 2.0000.
  return str_append_double(s, "%.4lf", value) == RET_OK ? RET_OK : RET_OOM;
}

ret_t str_append_json_bool_pair(str_t* s, const char* key, bool value) {
  ret_t ret = str_append_json_key(s, key);
  if (ret != RET_OK) return ret;
  return str_append(s, value ? "true" : "false") == RET_OK ? RET_OK : RET_OOM;
}

/* XML entities */

ret_t str_encode_xml_entity(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  return str_encode_xml_entity_with_len(s, text, (uint32_t)strlen(text));
}

static const char* xml_entity_of(char c) {
  // Only these four characters are replaced; the apostrophe is not.
  switch (c) {
    case '"':
      return "&quot;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    default:
      return NULL;
  }
}

ret_t str_encode_xml_entity_with_len(str_t* s, const char* text, uint32_t len) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  const char* run = text;
  const char* end = text + len;
  for (const char* p = text; p < end; p++) {
    const char* entity = xml_entity_of(*p);
    // The same run technique: a<b appends a, then &lt;, then b.
    if (entity == NULL) continue;
    return_value_if_fail(str_append_with_len(s, run, (uint32_t)(p - run)) == RET_OK, RET_OOM);
    return_value_if_fail(str_append(s, entity) == RET_OK, RET_OOM);
    run = p + 1;
  }
  return_value_if_fail(str_append_with_len(s, run, (uint32_t)(end - run)) == RET_OK, RET_OOM);
  return RET_OK;
}

ret_t str_decode_xml_entity(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  return str_decode_xml_entity_with_len(s, text, (uint32_t)strlen(text));
}

ret_t str_decode_xml_entity_with_len(str_t* s, const char* text, uint32_t len) {
  static const struct {
    const char* name;
    char c;
  } entities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"quota;", '"'}, {"nbsp;", ' '}};
  return_value_if_fail(s != NULL && text != NULL && len < UINT32_MAX, RET_BAD_PARAMS);
  return_value_if_fail(str_buf::extend_keeping(s, len + 1, &text) == RET_OK, RET_OOM);
  // The output never passes the input, so the content itself may be decoded in place.
  char* out = s->str;
  const char* p = text;
  const char* end = text + len;
  // Also stops at a NUL before len.
  while (p < end && *p != '\0') {
    char c = *p++;
    if (c == '&') {
      // The first listed name that matches wins, and a & followed by no listed name is copied as
      // it is: a&lt;b gives a<b, while a&x; stays a&x;.
      for (const auto& e : entities) {
        size_t n = strlen(e.name);
        // strncmp stops at the text's NUL, which may come before len.
        if ((size_t)(end - p) >= n && strncmp(p, e.name, n) == 0) {
          c = e.c;
          p += n;
          break;
        }
      }
    }
    *out++ = c;
  }
  *out = '\0';
  // Each decoded entity leaves the result shorter than the input.
  s->size = (uint32_t)(out - s->str);
  return RET_OK;
}

/* hex */

ret_t str_encode_hex(str_t* s, const uint8_t* data, uint32_t len, const char* format) {
  return_value_if_fail(s != NULL && data != NULL, RET_BAD_PARAMS);
  if (format == NULL) format = "%02x";
  char buf[64];
  for (uint32_t i = 0; i < len; i++) {
    // format gets one byte per call; the default gives two lowercase digits, so {0x0a, 0xff}
    // appends 0aff.
    ve_snprintf(buf, sizeof(buf), format, data[i]);
    return_value_if_fail(str_append(s, buf) == RET_OK, RET_OOM);
  }
  return RET_OK;
}

ret_t str_decode_hex(str_t* s, uint8_t* out, uint32_t out_size) {
  return_value_if_fail(s != NULL && out != NULL, RET_BAD_PARAMS);
  // A string never given storage decodes to nothing and answers RET_OK.
  if (s->str == NULL) return RET_OK;
  const char* p = s->str;
  const char* end = s->str + s->size;
  uint32_t n = 0;
  // Reads two characters per byte after skipping spaces and an optional 0x or 0X, until out_size
  // bytes are filled: 0x1f 20 gives 0x1f and 0x20. A lone last character is read as one digit,
  // non-hex text converts to 0, and the number of bytes written is not reported.
  while (p < end && n < out_size) {
    while (p < end && *p == ' ') p++;
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    if (p >= end) break;
    char pair[3] = {0};
    size_t k = end - p >= 2 ? 2 : 1;
    memcpy(pair, p, k);
    out[n++] = (uint8_t)strtol(pair, NULL, 16);
    p += k;
  }
  return RET_OK;
}

/* other operations */

// The byte a backslash escape stands for; false for a letter that is not an escape.
static bool unescape_letter(char letter, char* out) {
  // Letters and values match by position: the n-th letter maps to values[n].
  static const char letters[] = "\"'\\?0abfnrtve";
  static const char values[] = {'"', '\'', '\\', '?', '\0', '\a', '\b', '\f', '\n', '\r', '\t', '\v', 'e'};
  // NUL is excluded because strchr would find the terminator of letters, which has no entry in
  // values.
  const char* hit = letter != '\0' ? strchr(letters, letter) : NULL;
  if (hit == NULL) return false;
  *out = values[hit - letters];
  return true;
}

ret_t str_unescape(str_t* s) {
  return_value_if_fail(s != NULL && s->str != NULL, RET_BAD_PARAMS);
  // Decoding in place works because every escape shrinks to a single byte, so out never passes p.
  char* out = s->str;
  const char* p = s->str;
  const char* end = s->str + s->size;
  while (p < end) {
    // Bytes other than a backslash, and a backslash that is the last byte, are copied as they are.
    if (*p != '\\' || p + 1 >= end) {
      *out++ = *p++;
      continue;
    }
    char letter = p[1];
    p += 2;
    if (letter == 'x') {
      char hex[3] = {0};
      // \x takes at most two hex digits, fewer at the end: \x41 gives A and a final \x4 gives 4;
      // text that is not hex gives 0.
      size_t k = end - p >= 2 ? 2 : (size_t)(end - p);
      memcpy(hex, p, k);
      unsigned value = 0;
      if (sscanf(hex, "%2x", &value) != 1) value = 0;
      *out++ = (char)value;
      p += k;
    } else if (char c; unescape_letter(letter, &c)) {
      *out++ = c;
    } else {
      // For a letter that is not an escape, a backslash is written and the letter is not.
      log_warn("not support char: %s [%c]\n", s->str, letter);
      *out++ = '\\';
    }
  }
  *out = '\0';
  s->size = (uint32_t)(out - s->str);
  return RET_OK;
}

static bool in_set(char c, const char* chars) {
  // NUL never counts as a member, and a NULL set means the space alone.
  return c != '\0' && strchr(chars != NULL ? chars : " ", c) != NULL;
}

ret_t str_trim(str_t* s, const char* chars) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // Empty strings return early, so a string with no storage is not rejected by the two calls
  // below.
  if (s->size == 0) return RET_OK;
  str_trim_left(s, chars);
  return str_trim_right(s, chars);
}

ret_t str_trim_left(str_t* s, const char* chars) {
  return_value_if_fail(s != NULL && s->str != NULL, RET_BAD_PARAMS);
  uint32_t n = 0;
  while (n < s->size && in_set(s->str[n], chars)) n++;
  if (n > 0) {
    // Shifts the kept bytes to the front: "  ab" loses 2 bytes and becomes "ab".
    memmove(s->str, s->str + n, s->size - n);
    s->size -= n;
    s->str[s->size] = '\0';
  }
  return RET_OK;
}

ret_t str_trim_right(str_t* s, const char* chars) {
  return_value_if_fail(s != NULL && s->str != NULL, RET_BAD_PARAMS);
  while (s->size > 0 && in_set(s->str[s->size - 1], chars)) s->size--;
  s->str[s->size] = '\0';
  return RET_OK;
}

uint32_t str_count(str_t* s, const char* pattern) {
  return_value_if_fail(s != NULL && s->str != NULL && pattern != NULL && *pattern != '\0', 0);
  size_t len = strlen(pattern);
  uint32_t n = 0;
  // Matches are counted without overlap: "aaaa" holds "aa" twice, "aaa" once.
  for (const char* p = strstr(s->str, pattern); p != NULL; p = strstr(p + len, pattern)) n++;
  return n;
}

ret_t str_replace(str_t* s, const char* pattern, const char* replacement) {
  return_value_if_fail(s != NULL && s->str != NULL, RET_BAD_PARAMS);
  return_value_if_fail(pattern != NULL && replacement != NULL, RET_BAD_PARAMS);
  uint32_t n = str_count(s, pattern);
  if (n == 0) return RET_OK;
  // The loop below uses the same non-overlapping scan as str_count, so exactly n hits are
  // replaced.
  int64_t pattern_len = (int64_t)strlen(pattern);
  int64_t replacement_len = (int64_t)strlen(replacement);
  // e.g. "aXbX" with X replaced by YY: 4 + 2 × (2 - 1) = 6; the new buffer keeps at least the old
  // capacity.
  int64_t new_size = (int64_t)s->size + (int64_t)n * (replacement_len - pattern_len);
  uint64_t size = (uint64_t)new_size + 1 > s->capacity ? (uint64_t)new_size + 1 : s->capacity;
  return_value_if_fail(size < UINT32_MAX, RET_OOM);
  char* buf = (char*)ve_mem_alloc((uint32_t)size, "str_replace", __LINE__);
  return_value_if_fail(buf != NULL, RET_OOM);
  char* out = buf;
  const char* p = s->str;
  // The scan runs over the old text, so a replacement that contains the pattern is not matched
  // again.
  for (const char* hit = strstr(p, pattern); hit != NULL; hit = strstr(p, pattern)) {
    memcpy(out, p, hit - p);
    out += hit - p;
    memcpy(out, replacement, replacement_len);
    out += replacement_len;
    p = hit + pattern_len;
  }
  size_t rest = s->str + s->size - p;
  memcpy(out, p, rest);
  out[rest] = '\0';
  ve_mem_free(s->str);
  s->str = buf;
  s->size = (uint32_t)new_size;
  s->capacity = (uint32_t)size;
  return RET_OK;
}

static ret_t str_map_bytes(str_t* s, int (*map)(int)) {
  return_value_if_fail(s != NULL && s->str != NULL, RET_BAD_PARAMS);
  // The cast to unsigned char keeps bytes above 0x7f within the range tolower and toupper accept.
  for (uint32_t i = 0; i < s->size; i++) s->str[i] = (char)map((unsigned char)s->str[i]);
  return RET_OK;
}

ret_t str_to_lower(str_t* s) {
  return str_map_bytes(s, tolower);
}

ret_t str_to_upper(str_t* s) {
  return str_map_bytes(s, toupper);
}

bool str_start_with(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && s->str != NULL && text != NULL, false);
  return ve_str_start_with(s->str, text);
}

bool str_end_with(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && s->str != NULL && text != NULL, false);
  size_t len = strlen(text);
  // An empty text always matches.
  return s->size >= len && memcmp(s->str + s->size - len, text, len) == 0;
}

ret_t str_common_prefix(str_t* s, const char* text) {
  return_value_if_fail(s != NULL && s->str != NULL && text != NULL, RET_BAD_PARAMS);
  uint32_t i = 0;
  while (i < s->size && text[i] != '\0' && s->str[i] == text[i]) i++;
  s->size = i;
  s->str[i] = '\0';
  return RET_OK;
}

ret_t str_reverse(str_t* s) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (s->size < 2) return RET_OK;
  // Works on bytes, so a multibyte UTF-8 character comes out with its bytes in reverse order.
  for (char *a = s->str, *b = s->str + s->size - 1; a < b; a++, b--) {
    char t = *a;
    *a = *b;
    *b = t;
  }
  return RET_OK;
}

// Formats into the buffer at offset with room for size - 1 bytes and the terminator.
static ret_t str_vformat_at(str_t* s, uint32_t offset, uint32_t size, const char* format, va_list args) {
  return_value_if_fail(s != NULL && format != NULL, RET_BAD_PARAMS);
  // Capacity for size bytes after offset, plus one more.
  uint64_t need = (uint64_t)offset + size + 1;
  return_value_if_fail(need < UINT32_MAX && str_extend(s, (uint32_t)need) == RET_OK, RET_OOM);
  char* out = s->str + offset;
  out[0] = '\0';
  // vsnprintf stores at most size - 1 characters and a terminator but answers the full length:
  // "hello world" with size 5 answers 11 while "hell" is stored, so written is 4.
  int n = vsnprintf(out, size, format, args);
  // On an encoding error the text is cut back to offset.
  if (n < 0) {
    out[0] = '\0';
    s->size = offset;
    return RET_BAD_PARAMS;
  }
  // size 0 stores nothing, so only the terminator at offset is restored.
  uint32_t written = size == 0 ? 0 : ((uint32_t)n < size ? (uint32_t)n : size - 1);
  s->size = offset + written;
  s->str[s->size] = '\0';
  return RET_OK;
}

ret_t str_format(str_t* s, uint32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ret_t ret = str_vformat_at(s, 0, size, format, args);
  va_end(args);
  return ret;
}

ret_t str_append_format(str_t* s, uint32_t size, const char* format, ...) {
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  va_list args;
  va_start(args, format);
  // Formats at the end of the current text, so size is the room for the new part only.
  ret_t ret = str_vformat_at(s, s->size, size, format, args);
  va_end(args);
  return ret;
}
