#include "core/utf8.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/wcs.h"

static const uint64_t ASCII_MASK8 = 0x8080808080808080ull;

int ve_utf8_char_len(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return 1;
}

static const int32_t REPLACEMENT_CHAR = 0xFFFD;
// The smallest code point each sequence length carries; below it the form is overlong.
static const uint32_t SEQ_MIN_CP[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

// Decodes the sequence at p whose bytes must lie before end; *len gets its length.
// -1 for an invalid lead byte, a byte that does not continue the sequence (NUL included) or a
// sequence that end cuts short. An overlong form decodes as U+FFFD: read as its value, "\xC0\xAC"
// would be a ',' that slipped past every check made on the bytes.
static inline int32_t utf8_decode_seq(const uint8_t* p, const uint8_t* end, uint32_t* len) {
  uint32_t lead = p[0];
  uint32_t n;
  uint32_t cp;
  if (lead < 0x80) {
    *len = 1;
    return (int32_t)lead;
  } else if (lead < 0xC0) {
    return -1;
  } else if (lead < 0xE0) {
    n = 2, cp = lead & 0x1F;
  } else if (lead < 0xF0) {
    n = 3, cp = lead & 0x0F;
  } else if (lead < 0xF8) {
    n = 4, cp = lead & 0x07;
  } else if (lead < 0xFC) {
    n = 5, cp = lead & 0x03;
  } else if (lead < 0xFE) {
    n = 6, cp = lead & 0x01;
  } else {
    return -1;
  }
  for (uint32_t i = 1; i < n; i++) {
    if (p + i >= end || (p[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  *len = n;
  return cp < SEQ_MIN_CP[n] ? REPLACEMENT_CHAR : (int32_t)cp;
}

int32_t ve_utf8_decode_char(const char* p, const char** next) {
  return_value_if_fail(p != NULL, -1);
  const uint8_t* s = (const uint8_t*)p;
  uint32_t len = 0;
  // A NUL is no continuation byte, so the terminator stops the read before the end of the text.
  int32_t cp = utf8_decode_seq(s, s + 6, &len);
  bool bad_lead = (s[0] >= 0x80 && s[0] < 0xC0) || s[0] >= 0xFE;
  if (next != NULL && !bad_lead) *next = p + ve_utf8_char_len(s[0]);
  return cp;
}

int ve_utf8_encode_char(uint32_t cp, char* out) {
  int n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : cp < 0x200000 ? 4 : cp < 0x4000000 ? 5 : 6;
  if (out == NULL) return n;
  static const uint8_t lead_marks[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  for (int i = n - 1; i > 0; i--) {
    out[i] = (char)(0x80 | (cp & 0x3F));
    cp >>= 6;
  }
  out[0] = (char)(lead_marks[n] | cp);
  return n;
}

wchar16_t* ve_utf8_to_utf16_ex(const char* utf8, uint32_t len, wchar16_t* out, uint32_t out_len) {
  return_value_if_fail(utf8 != NULL && out != NULL && out_len > 0, NULL);
  const uint8_t* p = (const uint8_t*)utf8;
  const uint8_t* end = p + len;
  uint32_t n = 0;
  while (p < end && n + 1 < out_len) {
    if (p[0] < 0x80) {
      // Runs of ASCII are widened eight bytes at a time.
      while (end - p >= 8 && out_len - n > 8) {
        uint64_t word;
        memcpy(&word, p, 8);
        if (word & ASCII_MASK8) break;
        for (int i = 0; i < 8; i++) out[n + i] = p[i];
        p += 8, n += 8;
      }
      if (p < end && n + 1 < out_len && p[0] < 0x80) out[n++] = *p++;
      continue;
    }
    uint32_t used = 0;
    int32_t cp = utf8_decode_seq(p, end, &used);
    if (cp < 0 || cp > 0x10FFFF) {
      out[n] = 0;
      return NULL;
    }
    if (cp < 0x10000) {
      out[n++] = (wchar16_t)cp;
    } else {
      if (n + 2 >= out_len) {
        out[n] = 0;
        return NULL;
      }
      cp -= 0x10000;
      out[n++] = (wchar16_t)(0xD800 + (cp >> 10));
      out[n++] = (wchar16_t)(0xDC00 + (cp & 0x3FF));
    }
    p += used;
  }
  out[n] = 0;
  return out;
}

wchar16_t* ve_utf8_to_utf16(const char* utf8, wchar16_t* out, uint32_t out_len) {
  return_value_if_fail(utf8 != NULL, NULL);
  return ve_utf8_to_utf16_ex(utf8, (uint32_t)strlen(utf8), out, out_len);
}

static inline bool is_high_surrogate(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}

static inline bool is_low_surrogate(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// True when the four units at p are all ASCII and none is 0.
static inline bool ascii_units4(const wchar16_t* p) {
  uint64_t w;
  memcpy(&w, p, 8);
  bool has_zero = ((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0;
  return (w & 0xFF80FF80FF80FF80ull) == 0 && !has_zero;
}

// Validates the units and counts their UTF-8 bytes; *units gets the number of units the text
// has (it ends at len units or at a 0 unit). False, with the error reported, for bad UTF-16.
static bool utf16_measure(const wchar16_t* text, int32_t len, uint32_t* units, uint64_t* bytes) {
  uint64_t count = 0;
  uint32_t high = 0;
  uint32_t i = 0;
  for (; len < 0 || i < (uint32_t)len; i++) {
    uint32_t u = text[i];
    if (u == 0) break;
    if (high == 0 && u < 0x80) {
      // With a known length, runs of ASCII are counted four units at a time.
      while (len >= 0 && i + 5 <= (uint32_t)len && ascii_units4(text + i + 1)) i += 4, count += 4;
      count++;
    } else if (high == 0 && (u & 0xF800) != 0xD800) {
      count += u < 0x800 ? 2 : 3;
    } else if (is_low_surrogate(u) && high != 0) {
      count += 4;
      high = 0;
    } else if (high != 0 || is_low_surrogate(u)) {
      log_error("Invalid sequence in conversion input");
      return false;
    } else {
      high = u;
    }
  }
  if (high != 0) {
    log_error("Partial character sequence at end of input");
    return false;
  }
  *units = i;
  *bytes = count;
  return true;
}

// Encodes units that utf16_measure accepted.
static char* utf16_encode(const wchar16_t* text, uint32_t units, char* out) {
  uint8_t* o = (uint8_t*)out;
  for (uint32_t i = 0; i < units;) {
    uint32_t u = text[i];
    if (u < 0x80) {
      // Runs of ASCII are narrowed four units at a time.
      while (i + 4 <= units) {
        uint64_t word;
        memcpy(&word, text + i, 8);
        if (word & 0xFF80FF80FF80FF80ull) break;
        o[0] = (uint8_t)text[i], o[1] = (uint8_t)text[i + 1];
        o[2] = (uint8_t)text[i + 2], o[3] = (uint8_t)text[i + 3];
        o += 4, i += 4;
      }
      if (i < units && text[i] < 0x80) *o++ = (uint8_t)text[i++];
    } else if (u >= 0x800 && (u & 0xF800) != 0xD800) {
      o[0] = (uint8_t)(0xE0 | (u >> 12));
      o[1] = (uint8_t)(0x80 | ((u >> 6) & 0x3F));
      o[2] = (uint8_t)(0x80 | (u & 0x3F));
      o += 3, i++;
    } else if (u < 0x800) {
      o[0] = (uint8_t)(0xC0 | (u >> 6));
      o[1] = (uint8_t)(0x80 | (u & 0x3F));
      o += 2, i++;
    } else {
      uint32_t cp = ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00) + 0x10000;
      o[0] = (uint8_t)(0xF0 | (cp >> 18));
      o[1] = (uint8_t)(0x80 | ((cp >> 12) & 0x3F));
      o[2] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
      o[3] = (uint8_t)(0x80 | (cp & 0x3F));
      o += 4, i += 2;
    }
  }
  *o = 0;
  return out;
}

char* utf16_to_utf8(const wchar16_t* text, int32_t len, char* out, int32_t out_len) {
  return_value_if_fail(text != NULL && out != NULL, NULL);
  uint32_t units = 0;
  uint64_t bytes = 0;
  if (!utf16_measure(text, len, &units, &bytes)) return NULL;
  if (out_len <= 0 || (uint64_t)out_len <= bytes) {
    log_error("utf16_to_utf8: out_len is not big enough\n");
    return NULL;
  }
  return utf16_encode(text, units, out);
}

char* ve_utf8_from_utf16(const wchar16_t* text, char* out, uint32_t out_len) {
  return_value_if_fail(text != NULL && out != NULL && out_len > 0, NULL);
  return utf16_to_utf8(text, -1, out, (int32_t)(out_len > INT32_MAX ? INT32_MAX : out_len));
}

char* ve_utf8_from_utf16_ex(const wchar16_t* text, uint32_t len, char* out, uint32_t out_len) {
  return_value_if_fail(text != NULL && out != NULL && out_len > 0, NULL);
  if (len == 0) {
    out[0] = '\0';
    return out;
  }
  int32_t units = (int32_t)(len > INT32_MAX ? INT32_MAX : len);
  return utf16_to_utf8(text, units, out, (int32_t)(out_len > INT32_MAX ? INT32_MAX : out_len));
}

char* ve_utf8_dup_utf16(const wchar16_t* text, int32_t len) {
  return_value_if_fail(text != NULL, NULL);
  if (len < 0) len = (int32_t)wcs_len(text);
  return_value_if_fail(len <= (INT32_MAX - 2) / 4, NULL);
  uint32_t size = (uint32_t)len * 4 + 2;
  char* out = (char*)ve_mem_calloc(1, size, "ve_utf8_dup_utf16", __LINE__);
  return_value_if_fail(out != NULL, NULL);
  if (utf16_to_utf8(text, len, out, (int32_t)size - 1) == NULL) {
    ve_mem_free(out);
    return NULL;
  }
  return out;
}

char* ve_utf8_trim_partial(char* text) {
  return_value_if_fail(text != NULL, NULL);
  char* p = text;
  while (*p != '\0') {
    int n = ve_utf8_char_len((uint8_t)*p);
    for (int i = 1; i < n; i++) {
      if (p[i] == '\0') {
        *p = '\0';
        return text;
      }
    }
    p += n;
  }
  return text;
}
