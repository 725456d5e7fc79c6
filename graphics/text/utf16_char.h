#pragma once
// Reading UTF-16 text a character at a time: a surrogate pair is one character.
#include "core/types_def.h"

inline bool utf16_is_high_surrogate(wchar16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool utf16_is_low_surrogate(wchar16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Units of the character at str[i] of a text of len units: 2 for a whole pair, else 1.
inline uint32_t utf16_char_units(const wchar16_t* str, uint32_t len, uint32_t i) {
  return utf16_is_high_surrogate(str[i]) && i + 1 < len && utf16_is_low_surrogate(str[i + 1])
             ? 2
             : 1;
}

// The code point at str[i]; a lone surrogate stands for itself.
inline uint32_t utf16_char_at(const wchar16_t* str, uint32_t len, uint32_t i) {
  if (utf16_char_units(str, len, i) == 1) return str[i];
  return 0x10000 + ((uint32_t)(str[i] - 0xD800) << 10) + (uint32_t)(str[i + 1] - 0xDC00);
}
