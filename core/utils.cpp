/*
 * Parses numbers from narrow and wide text, wraps C string and formatting calls with NULL checks,
 * copies data into allocator blocks, fills and copies pixel rows, and supplies container
 * callbacks, file-name and layout-string parsing, the UI thread identity, wildcard matching and an
 * in-place quick sort. The wide-text number readers encode into a 32-byte stack buffer and then
 * reuse the narrow readers, so their radix prefix rules are the same. Every duplicate is a block
 * to release with ve_mem_free. The UI thread id is an atomic that ve_set_ui_thread stores and
 * ve_is_ui_thread compares against the calling thread. The sort reorders an array of pointers
 * through a ve_compare_t.
 */
#include "core/utils.h"

#include <SDL_thread.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "core/mem.h"
#include "core/utf8.h"
#include "core/wcs.h"

/* numbers */

// Skips a radix prefix: 0x/0X and '#' mean hexadecimal, 0b/0B binary.
static const char* number_digits(const char* text, int* base) {
  // Checks text[1] only after text[0] matched, so a one-character text such as "0" is never read
  // past its terminator and stays decimal. A sign is not a prefix: "-0x10" stays base 10, and the
  // conversion reads "-0" and stops at 'x', giving 0.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    *base = 16;
    return text + 2;
  }
  if (text[0] == '#') {
    *base = 16;
    return text + 1;
  }
  // "0b101" hands "101" to the conversion in base 2, giving 5.
  if (text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    *base = 2;
    return text + 2;
  }
  *base = 10;
  // An explicit base 10 means a leading zero is not octal: "010" reads as 10.
  return text;
}

// Clamps to the int32 range: 3000000000 gives INT32_MAX.
static int32_t saturate_int32(long long value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return (int32_t)value;
}

int32_t ve_atoi(const char* text) {
  // The text is read as 64 bits and then clamped: "0xFFFFFFFF" is 4294967295 and becomes
  // 2147483647, not -1.
  return saturate_int32(ve_atol(text));
}

// The number after an optional radix prefix, read by the C library's conversion for T.
template <typename T>
static T parse_number(const char* text, T (*convert)(const char*, char**, int)) {
  return_value_if_fail(text != NULL, 0);
  int base = 10;
  const char* digits = number_digits(text, &base);
  // The end pointer is NULL, so trailing text is ignored: "12px" reads as 12.
  return convert(digits, NULL, base);
}

int64_t ve_atol(const char* text) {
  return parse_number<long long>(text, strtoll);
}

uint64_t ve_atoul(const char* text) {
  // strtoull negates a leading minus in unsigned arithmetic, so "-1" gives 18446744073709551615.
  return parse_number<unsigned long long>(text, strtoull);
}

double ve_atof(const char* text) {
  return_value_if_fail(text != NULL, 0);
  // The radix prefix rules do not apply here: "#10" reads as 0.
  return atof(text);
}

bool ve_atob(const char* text) {
  // Only a leading 'f' or 'F' counts as false, so "0" and "no" are true.
  return text != NULL && text[0] != 'f' && text[0] != 'F';
}

bool ve_str_to_bool(const char* text) {
  // False for NULL, anything beginning with '0' ("0", "0.5") and exactly "false" or "no". The
  // comparison is case-sensitive, so "False" and "NO" are true.
  if (text == NULL || text[0] == '0') return false;
  return strcmp(text, "false") != 0 && strcmp(text, "no") != 0;
}

// Room of the number buffers: 31 bytes of text and the terminator.
static const uint32_t NUMBER_TEXT_SIZE = 32;

int32_t ve_watoi_n(const wchar16_t* text, uint32_t len) {
  return_value_if_fail(text != NULL, 0);
  char buf[NUMBER_TEXT_SIZE] = {0};
  // The encoder needs room for the bytes and the terminator, so a wide text that encodes to more
  // than 31 bytes answers 0 instead of a truncated number.
  if (ve_utf8_from_utf16_ex(text, len, buf, sizeof(buf)) == NULL) return 0;
  return ve_atoi(buf);
}

int32_t ve_watoi(const wchar16_t* text) {
  return_value_if_fail(text != NULL, 0);
  return ve_watoi_n(text, wcs_len(text));
}

double ve_watof(const wchar16_t* text) {
  return_value_if_fail(text != NULL, 0);
  char buf[NUMBER_TEXT_SIZE] = {0};
  // Same 31-byte limit; longer or invalid wide text answers 0.
  if (ve_utf8_from_utf16(text, buf, sizeof(buf)) == NULL) return 0;
  return ve_atof(buf);
}

bool ve_watob(const wchar16_t* text) {
  // Same first-character rule as ve_atob, applied to the first UTF-16 unit.
  return text != NULL && text[0] != u'f' && text[0] != u'F';
}

int32_t ve_strtoi(const char* text, char** end, int base) {
  // Identical to ve_strtol; neither applies the '#' or 0b prefix rules, and the base goes straight
  // to strtol.
  return ve_strtol(text, end, base);
}

int32_t ve_strtol(const char* text, char** end, int base) {
  return_value_if_fail(text != NULL, 0);
  // strtol answers a long, which is clamped to int32. *end is still set by strtol to just past the
  // digits it read.
  return saturate_int32(strtol(text, end, base));
}

int64_t ve_strtoll(const char* text, char** end, int base) {
  return_value_if_fail(text != NULL, 0);
  return strtoll(text, end, base);
}

uint64_t ve_strtoull(const char* text, char** end, int base) {
  return_value_if_fail(text != NULL, 0);
  return strtoull(text, end, base);
}

// Answers the first decimal digit or the terminator. A sign is skipped as a non-digit, so "x-5"
// answers a pointer to "5".
const char* ve_skip_to_num(const char* text) {
  return_value_if_fail(text != NULL, NULL);
  while (*text != '\0' && !isdigit((unsigned char)*text)) text++;
  return text;
}

/* formatting */

char* ve_itoa(char* buf, uint32_t size, int32_t n) {
  return_value_if_fail(buf != NULL, NULL);
  // snprintf truncates to size - 1 characters. buf is answered whether or not the number fit.
  snprintf(buf, size, "%d", n);
  return buf;
}

char* ve_ftoa(char* buf, uint32_t size, double x) {
  return_value_if_fail(buf != NULL, NULL);
  // "%lf" prints six decimals: 1.5 gives "1.500000".
  snprintf(buf, size, "%lf", x);
  return buf;
}

int ve_vsnprintf(char* buf, uint32_t size, const char* format, va_list args) {
  return_value_if_fail(buf != NULL && format != NULL, 0);
  // Answers the length the full output needs, which can exceed size - 1 when the text was
  // truncated.
  return vsnprintf(buf, size, format, args);
}

int ve_snprintf(char* buf, uint32_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int ret = ve_vsnprintf(buf, size, format, args);
  va_end(args);
  return ret;
}

int ve_sscanf(const char* text, const char* format, ...) {
  return_value_if_fail(text != NULL && format != NULL, 0);
  va_list args;
  va_start(args, format);
  int ret = vsscanf(text, format, args);
  va_end(args);
  return ret;
}

/* strings */

// NULL sorts before every text.
static int compare_nullable(const char* a, const char* b, int (*compare)(const char*, const char*)) {
  // Equal pointers, including two NULLs, compare equal before either is dereferenced.
  if (a == b) return 0;
  if (a == NULL) return -1;
  if (b == NULL) return 1;
  return compare(a, b);
}

int ve_strcmp(const char* a, const char* b) {
  return compare_nullable(a, b, strcmp);
}

int ve_stricmp(const char* a, const char* b) {
  return compare_nullable(a, b, strcasecmp);
}

uint32_t ve_strlen(const char* text) {
  return text != NULL ? (uint32_t)strlen(text) : 0;
}

uint32_t ve_strnlen(const char* text, uint32_t max) {
  return text != NULL ? (uint32_t)strnlen(text, max) : 0;
}

char* ve_strcpy(char* dst, const char* src) {
  return_value_if_fail(dst != NULL && src != NULL, NULL);
  // memmove allows src and dst to overlap.
  if (dst != src) memmove(dst, src, strlen(src) + 1);
  return dst;
}

char* ve_strncpy(char* dst, const char* src, uint32_t len) {
  return_value_if_fail(dst != NULL && src != NULL, NULL);
  if (dst == src) return dst;
  // Example: src "abc" with len 5 copies 3 bytes, then zeroes dst[3] through dst[5], 3 bytes in
  // all.
  size_t n = strnlen(src, len);
  memmove(dst, src, n);
  memset(dst + n, 0, len - n + 1);
  return dst;
}

char* ve_strncpy_s(char* dst, uint32_t dst_size, const char* src, uint32_t src_len) {
  return_value_if_fail(dst != NULL && src != NULL && dst_size > 0, NULL);
  // Clamps the copy to the buffer: dst_size 4 and src_len 10 copy 3 characters and terminate at
  // dst[3]. src_len may exceed the real length because ve_strncpy stops at src's terminator.
  return ve_strncpy(dst, src, dst_size - 1 < src_len ? dst_size - 1 : src_len);
}

ret_t ve_str_append(char* buf, uint32_t size, const char* text) {
  return_value_if_fail(buf != NULL && text != NULL, RET_BAD_PARAMS);
  size_t used = strlen(buf);
  size_t len = strlen(text);
  // The terminator needs the last byte: with size 8, "abc" plus "defg" (3 + 4 = 7) fits. On
  // failure buf is left as it was.
  return_value_if_fail(used + len < size, RET_FAIL);
  memcpy(buf + used, text, len + 1);
  return RET_OK;
}

const char* ve_strrstr(const char* text, const char* pattern) {
  return_value_if_fail(text != NULL && pattern != NULL, NULL);
  const char* last = NULL;
  // Searching again from p + 1 finds overlapping matches: "aaa" with "aa" answers index 1. An
  // empty pattern matches at every position, and the break stops at the terminator, so the
  // terminator is the answer.
  for (const char* p = strstr(text, pattern); p != NULL; p = strstr(p + 1, pattern)) {
    last = p;
    if (*p == '\0') break;
  }
  return last;
}

bool ve_str_start_with(const char* text, const char* prefix) {
  return_value_if_fail(text != NULL && prefix != NULL, false);
  // An empty prefix matches every text.
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool ve_str_end_with(const char* text, const char* suffix) {
  return_value_if_fail(text != NULL && suffix != NULL, false);
  size_t len = strlen(text);
  size_t suffix_len = strlen(suffix);
  // The length check comes first so that len - suffix_len cannot wrap.
  return len >= suffix_len && memcmp(text + len - suffix_len, suffix, suffix_len) == 0;
}

bool ve_str_is_in_array(const char* text, const char** texts, uint32_t count) {
  return_value_if_fail(text != NULL && texts != NULL, false);
  for (uint32_t i = 0; i < count; i++) {
    // NULL entries in the array are skipped instead of compared.
    if (texts[i] != NULL && strcmp(texts[i], text) == 0) return true;
  }
  return false;
}

bool ve_is_valid_name(const char* text) {
  return_value_if_fail(text != NULL, false);
  // An empty text passes, and a leading digit is accepted.
  for (const char* p = text; *p != '\0'; p++) {
    char c = *p;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

char* ve_snake_to_camel(const char* name, char* buf, uint32_t len) {
  return_value_if_fail(name != NULL && buf != NULL && len > 0, NULL);
  uint32_t j = 0;
  // j can reach len before the terminator is written at buf[j], so buf needs len + 1 bytes.
  // Example: "foo_bar" gives "fooBar", and "foo_" drops the trailing underscore.
  for (const char* p = name; *p != '\0' && j < len; p++) {
    if (*p == '_') {
      if (p[1] == '\0') break;
      // The character after '_' is upper-cased even when it is another '_': "a__b" gives "a_b".
      p++;
      buf[j++] = (char)toupper((unsigned char)*p);
    } else {
      buf[j++] = *p;
    }
  }
  buf[j] = '\0';
  return buf;
}

static char* map_chars(char* text, int (*map)(int)) {
  return_value_if_fail(text != NULL, NULL);
  // The cast to unsigned char keeps negative chars within the range toupper and tolower accept.
  for (char* p = text; *p != '\0'; p++) *p = (char)map((unsigned char)*p);
  return text;
}

char* ve_str_toupper(char* text) {
  return map_chars(text, toupper);
}

char* ve_str_tolower(char* text) {
  return map_chars(text, tolower);
}

char* ve_str_capitalize_words(char* text) {
  return_value_if_fail(text != NULL, NULL);
  bool word_start = true;
  for (char* p = text; *p != '\0'; p++) {
    unsigned char c = (unsigned char)*p;
    // A word starts after any non-alphanumeric character, and letters already inside a word are
    // kept: "hello world-foo 2nd" gives "Hello World-Foo 2nd", because '2' is alphanumeric, so 'n'
    // does not start a word.
    if (word_start && isalpha(c)) *p = (char)toupper(c);
    word_start = !isalnum(c);
  }
  return text;
}

char* ve_replace_char(char* text, char from, char to) {
  return_value_if_fail(text != NULL, NULL);
  for (char* p = text; *p != '\0'; p++) {
    // The loop stops at the terminator, so from == '\0' never matches.
    if (*p == from) *p = to;
  }
  return text;
}

static const uint32_t KEY_NAME_MAX = 31;

char* ve_normalize_key_name(const char* name, char* out) {
  return_value_if_fail(name != NULL && out != NULL, NULL);
  // Copies at most 31 characters and writes out[31], which is why out holds 32 bytes. The length
  // test uses the whole name, so "a" keeps its case and "escape" becomes "ESCAPE".
  ve_strncpy(out, name, KEY_NAME_MAX);
  if (strlen(name) > 1) ve_str_toupper(out);
  return out;
}

ret_t ve_replace_locale(const char* name, char* out, const char* locale) {
  static const char MARK[] = "$locale$";
  return_value_if_fail(name != NULL && out != NULL && locale != NULL, RET_BAD_PARAMS);
  // The marker is 8 characters and locale is at most 8, so the result is at most 30 characters
  // plus the terminator. Example: "strings/$locale$.bin" with "en" gives "strings/en.bin". Only
  // the first marker is replaced.
  return_value_if_fail(strlen(name) <= 30 && strlen(locale) <= 8, RET_BAD_PARAMS);
  const char* mark = strstr(name, MARK);
  return_value_if_fail(mark != NULL, RET_BAD_PARAMS);
  size_t head = (size_t)(mark - name);
  size_t locale_len = strlen(locale);
  memcpy(out, name, head);
  memcpy(out + head, locale, locale_len);
  strcpy(out + head + locale_len, mark + sizeof(MARK) - 1);
  return RET_OK;
}

uint32_t ve_wstr_count_c(const wchar16_t* text, wchar16_t c) {
  return_value_if_fail(text != NULL, 0);
  uint32_t n = 0;
  // A c of 0 is never counted, because the loop stops at the terminator.
  for (const wchar16_t* p = text; *p != 0; p++) n += (*p == c);
  return n;
}

/* duplicates */

// A copy of len bytes with a NUL after them; func names the caller in allocation reports.
static char* dup_terminated(const void* data, uint32_t len, const char* func) {
  // Rejecting UINT32_MAX keeps len + 1 from wrapping to 0. __LINE__ is this line, and func tells
  // the callers apart.
  return_value_if_fail(data != NULL && len < UINT32_MAX, NULL);
  char* copy = (char*)ve_mem_alloc(len + 1, func, __LINE__);
  return_value_if_fail(copy != NULL, NULL);
  memcpy(copy, data, len);
  copy[len] = '\0';
  return copy;
}

// The copy also gets a NUL after the len bytes, so it holds len + 1 bytes.
void* ve_memdup(const void* data, uint32_t len) {
  return dup_terminated(data, len, "ve_memdup");
}

char* ve_strndup(const char* text, uint32_t len) {
  return dup_terminated(text, len, "ve_strndup");
}

char* ve_strdup(const char* text) {
  return_value_if_fail(text != NULL, NULL);
  return ve_strndup(text, (uint32_t)strlen(text));
}

wchar16_t* ve_wstrdup(const wchar16_t* text) {
  return_value_if_fail(text != NULL, NULL);
  // The byte count includes the terminator unit.
  uint32_t bytes = (wcs_len(text) + 1) * sizeof(wchar16_t);
  wchar16_t* copy = (wchar16_t*)ve_mem_alloc(bytes, "ve_wstrdup", __LINE__);
  return_value_if_fail(copy != NULL, NULL);
  memcpy(copy, text, bytes);
  return copy;
}

wchar16_t* ve_wstr_dup_utf8(const char* utf8) {
  return_value_if_fail(utf8 != NULL, NULL);
  uint32_t len = (uint32_t)strlen(utf8);
  // In standard sequences each UTF-8 byte yields at most one UTF-16 unit (a 4-byte sequence gives
  // a surrogate pair), so len + 1 units suffice. The zero fill terminates whatever prefix is
  // decoded.
  wchar16_t* out = (wchar16_t*)ve_mem_calloc(len + 1, sizeof(wchar16_t), "ve_wstr_dup_utf8", __LINE__);
  return_value_if_fail(out != NULL, NULL);
  // The result of the conversion is ignored: for invalid UTF-8, out still holds the units decoded
  // before the bad sequence.
  ve_utf8_to_utf16(utf8, out, len + 1);
  return out;
}

char* ve_str_copy(char* dst, const char* src) {
  // A NULL src empties dst in place without freeing it. Otherwise the caller must keep the
  // answered pointer, because dst is freed and replaced.
  if (src == NULL) {
    if (dst != NULL) dst[0] = '\0';
    return dst;
  }
  if (dst == src) return dst;
  uint32_t size = (uint32_t)strlen(src) + 1;
  // A new block, filled before the old one is freed: src may lie inside dst.
  char* block = (char*)ve_mem_alloc(size, "ve_str_copy", __LINE__);
  // When the allocation fails, dst is answered unchanged and not freed.
  return_value_if_fail(block != NULL, dst);
  memcpy(block, src, size);
  ve_mem_free(dst);
  return block;
}

ret_t ve_str_replace(char** field, const char* text) {
  return_value_if_fail(field != NULL, RET_BAD_PARAMS);
  if (text == NULL) {
    VE_FREE(*field);
    return RET_OK;
  }
  // A fresh copy, made before the old block is freed: text may lie inside it, and a failed
  // allocation must leave the old text as it was.
  char* copy = ve_strdup(text);
  return_value_if_fail(copy != NULL, RET_OOM);
  ve_mem_free(*field);
  *field = copy;
  return RET_OK;
}

/* pixel rows */

template <typename T>
static T* fill_pixels(T* dst, T value, uint32_t count) {
  return_value_if_fail(dst != NULL, NULL);
  // The 16- and 32-bit fills store one element at a time.
  for (uint32_t i = 0; i < count; i++) dst[i] = value;
  return dst;
}

// The C library's copy already aligns and widens its stores.
template <typename T>
static T* copy_pixels(T* dst, const T* src, uint32_t count, size_t pixel_size) {
  return_value_if_fail(dst != NULL && src != NULL, NULL);
  // count is widened to size_t before the multiplication.
  memcpy(dst, src, (size_t)count * pixel_size);
  return dst;
}

// Stores count 3-byte pixels one by one; answers where the next one goes.
static uint8_t* store_pixels24(uint8_t* d, const uint8_t* value, uint32_t count) {
  // The three bytes are stored separately because a 3-byte pixel has no native store.
  for (; count > 0; count--, d += 3) d[0] = value[0], d[1] = value[1], d[2] = value[2];
  return d;
}

uint16_t* ve_memset16(uint16_t* dst, uint16_t value, uint32_t count) {
  return fill_pixels(dst, value, count);
}

uint8_t* ve_memset24(uint8_t* dst, const uint8_t* value, uint32_t count) {
  return_value_if_fail(dst != NULL && value != NULL, NULL);
  uint8_t* d = dst;
  // Each pixel advances 3 bytes, so at most 3 single stores bring d to a 4-byte boundary: an
  // address ending 1 takes 1, 2 takes 2 and 3 takes 3.
  for (; count > 0 && ((uintptr_t)d & 3) != 0; count--) d = store_pixels24(d, value, 1);
  // Four pixels make three whole words: x y z x / y z x y / z x y z.
  uint8_t pattern[12];
  store_pixels24(pattern, value, 4);
  // Each 12-byte block keeps d on a 4-byte boundary for the next block.
  for (; count >= 4; count -= 4, d += 12) memcpy(d, pattern, 12);
  // Stores the 0 to 3 pixels left after the whole blocks.
  store_pixels24(d, value, count);
  return dst;
}

uint32_t* ve_memset32(uint32_t* dst, uint32_t value, uint32_t count) {
  return fill_pixels(dst, value, count);
}

uint16_t* ve_memcpy16(uint16_t* dst, const uint16_t* src, uint32_t count) {
  return copy_pixels(dst, src, count, sizeof(uint16_t));
}

uint32_t* ve_memcpy32(uint32_t* dst, const uint32_t* src, uint32_t count) {
  return copy_pixels(dst, src, count, sizeof(uint32_t));
}

void* ve_memcpy_by_bpp(void* dst, const void* src, uint32_t count, uint8_t bytes_per_pixel) {
  // bytes_per_pixel is the element size here, so count * bytes_per_pixel bytes are copied.
  return copy_pixels(dst, src, count, bytes_per_pixel);
}

void* ve_memcpy(void* dst, const void* src, uint32_t len) {
  // An element size of 1 makes len a byte count.
  return copy_pixels(dst, src, len, 1);
}

/* container callbacks */

ret_t ve_dummy_destroy(void* data) {
  (void)data;
  // For containers whose elements are not owned; it releases nothing.
  return RET_OK;
}

ret_t ve_free_destroy(void* data) {
  // For elements that are allocator blocks.
  ve_mem_free(data);
  return RET_OK;
}

int ve_pointer_compare(const void* a, const void* b) {
  // Comparing instead of subtracting avoids overflow in the int result.
  uintptr_t x = (uintptr_t)a;
  uintptr_t y = (uintptr_t)b;
  return x < y ? -1 : (x > y ? 1 : 0);
}

int ve_compare_always_equal(const void* a, const void* b) {
  (void)a;
  (void)b;
  // Every element compares equal, so a search with it matches the first element.
  return 0;
}

int32_t ve_pointer_to_int(const void* p) {
  // Keeps only the low 32 bits. ve_pointer_from_int sign-extends through intptr_t, so -1 makes the
  // round trip.
  return (int32_t)(uint32_t)(uintptr_t)p;
}

void* ve_pointer_from_int(int32_t n) {
  return (void*)(intptr_t)n;
}

/* file names */

ret_t ve_filename_ex(const char* path, char* out, uint32_t size, bool remove_ext) {
  return_value_if_fail(path != NULL && out != NULL && size > 0, RET_BAD_PARAMS);
  // A backslash is used only when the path has no '/': "a/b\\c" gives "b\\c", while "a\\b\\c"
  // gives "c".
  const char* sep = strrchr(path, '/');
  if (sep == NULL) sep = strrchr(path, '\\');
  const char* name = sep != NULL ? sep + 1 : path;
  // The name is truncated to size - 1 characters.
  ve_strncpy_s(out, size, name, (uint32_t)strlen(name));
  if (remove_ext) {
    // The last dot of the possibly truncated name is the one removed: "archive.tar.gz" gives
    // "archive.tar", and ".hidden" gives an empty name.
    char* dot = strrchr(out, '.');
    if (dot != NULL) *dot = '\0';
  }
  return RET_OK;
}

ret_t ve_filename_no_ext(const char* path, char* out, uint32_t size) {
  return ve_filename_ex(path, out, size, true);
}

/* layout strings */

ret_t ve_parse_layout_rect(uint32_t w, uint32_t h, const char* text, rect_t* out) {
  return_value_if_fail(text != NULL && out != NULL, RET_BAD_PARAMS);
  // A leading '#' is optional.
  if (*text == '#') text++;
  if (strncmp(text, "xywh(", 5) == 0) {
    int x = 0, y = 0, rw = 0, rh = 0;
    // The sscanf result is not checked; fields it cannot read stay 0, so "xywh(10,20)" gives {10,
    // 20, 0, 0}.
    sscanf(text, "xywh(%d,%d,%d,%d)", &x, &y, &rw, &rh);
    *out = rect_t{x, y, rw, rh};
    return RET_OK;
  }
  if (strncmp(text, "grid(", 5) == 0) {
    int rows = 0, cols = 0, row = 0, col = 0;
    sscanf(text, "grid(%d,%d,%d,%d)", &rows, &cols, &row, &col);
    // Rows and columns must be positive before they are used as divisors.
    return_value_if_fail(rows > 0 && cols > 0, RET_FAIL);
    return_value_if_fail(row >= 0 && row < rows && col >= 0 && col < cols, RET_FAIL);
    // Example: w 100, h 60 and "grid(3,4,1,2)" give cells of 25 by 20 and the rect {50, 20, 25,
    // 20}. Any remainder of the division is left outside every cell.
    uint32_t cell_w = w / (uint32_t)cols;
    uint32_t cell_h = h / (uint32_t)rows;
    *out = rect_t{(int32_t)(col * cell_w), (int32_t)(row * cell_h), (int32_t)cell_w, (int32_t)cell_h};
    return RET_OK;
  }
  return RET_FAIL;
}

float ve_eval_ratio_or_px(const char* text, int32_t size) {
  return_value_if_fail(text != NULL, 0);
  // A 'p' or 'P' anywhere makes the text a pixel count: "20px" reads as 20 through ve_atoi.
  if (strpbrk(text, "pP") != NULL) return (float)ve_atoi(text);
  float x = (float)atof(text);
  // With size 200, "50%" gives x = 50 (atof stops at '%'), so 200 * 50 / 100 = 100. "0.5" gives
  // 100 as a ratio, and "1%" is not above 1, so it is read as the ratio 1, giving 200.
  if (x > 1 && strchr(text, '%') != NULL) return (float)size * x / 100;
  return (float)size * x;
}

/* others */

static std::atomic<uint64_t> s_ui_thread{0};

ret_t ve_set_ui_thread(uint64_t thread_id) {
  // Until this is called, the stored id is 0.
  s_ui_thread.store(thread_id);
  return RET_OK;
}

bool ve_is_ui_thread(void) {
  // Compares the calling thread's SDL id with the stored one.
  return (uint64_t)SDL_ThreadID() == s_ui_thread.load();
}

bool ve_wildcard_match(const char* pattern, const char* text) {
  return_value_if_fail(pattern != NULL && text != NULL, false);
  const char* p = pattern;
  const char* t = text;
  while (*p != '\0' && *t != '\0') {
    if (*p == '*') {
      // A trailing '*' matches the rest of the text at once.
      if (p[1] == '\0') return true;
      // No backtracking: the first occurrence of the next pattern character is taken.
      p++;
      while (*t != '\0' && *t != *p) t++;
    } else if (*p == '?' || *p == *t) {
      p++, t++;
    } else {
      return false;
    }
  }
  // When the text ends on a '*', it matches whatever follows: "a*b" against "a" is true.
  return *p == '*' || (*p == '\0' && *t == '\0');
}

// Moves the pivot (the element at lo) to its sorted place and answers that index.
static int32_t qsort_partition(void** array, int32_t lo, int32_t hi, ve_compare_t compare) {
  // The pivot's slot is a hole that values from each end fill in turn. Elements equal to the pivot
  // may end on either side.
  void* pivot = array[lo];
  int32_t i = lo;
  int32_t j = hi;
  while (i < j) {
    while (i < j && compare(array[j], pivot) >= 0) j--;
    if (i < j) array[i++] = array[j];
    while (i < j && compare(array[i], pivot) <= 0) i++;
    if (i < j) array[j--] = array[i];
  }
  array[i] = pivot;
  return i;
}

void ve_qsort_range(void** array, int32_t lo, int32_t hi, ve_compare_t compare) {
  // Recursing only into the smaller part bounds the stack depth for sorted input.
  while (lo < hi) {
    // lo and hi are inclusive. The loop continues on the larger part while the smaller part is
    // sorted by recursion.
    int32_t mid = qsort_partition(array, lo, hi, compare);
    if (mid - lo < hi - mid) {
      ve_qsort_range(array, lo, mid - 1, compare);
      lo = mid + 1;
    } else {
      ve_qsort_range(array, mid + 1, hi, compare);
      hi = mid - 1;
    }
  }
}

ret_t ve_qsort(void** array, uint32_t count, ve_compare_t compare) {
  return_value_if_fail(array != NULL && compare != NULL, RET_BAD_PARAMS);
  // Empty and single-element arrays are already sorted.
  if (count < 2) return RET_OK;
  // hi is inclusive, so the last index is count - 1.
  ve_qsort_range(array, 0, (int32_t)(count - 1), compare);
  return RET_OK;
}
