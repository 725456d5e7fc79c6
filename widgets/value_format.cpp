#include "widgets/value_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/value.h"

namespace {

// Widths and precisions of a format have at most this many digits (a longer one would make the
// formatter build a field that large before cutting it).
const ptrdiff_t FIELD_DIGITS_MAX = 2;

enum conversion_kind_t { CONVERSION_NONE, CONVERSION_INT, CONVERSION_DOUBLE, CONVERSION_BAD };

bool skip_digits(const char** p) {
  const char* start = *p;
  while (**p >= '0' && **p <= '9') (*p)++;
  return *p - start <= FIELD_DIGITS_MAX;
}

// Reads one conversion after its '%': flags, width and precision digits, then the letter.
conversion_kind_t read_conversion(const char** p) {
  const char* s = *p;
  while (*s != '\0' && strchr("-+ #0'", *s) != nullptr) s++;
  bool usable = skip_digits(&s);
  if (*s == '.') {
    s++;
    usable = skip_digits(&s) && usable;
  }
  char letter = *s;
  if (!usable) letter = '\0';
  *p = letter != '\0' ? s + 1 : s;
  if (letter != '\0' && strchr("diouxX", letter) != nullptr) return CONVERSION_INT;
  if (letter != '\0' && strchr("fFeEgGaA", letter) != nullptr) return CONVERSION_DOUBLE;
  return CONVERSION_BAD;
}

// The kind of the one conversion a format holds; BAD for none, several or an unusable one.
conversion_kind_t format_conversion(const char* format) {
  conversion_kind_t found = CONVERSION_NONE;
  for (const char* p = format; *p != '\0';) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      p++;
      continue;
    }
    conversion_kind_t kind = read_conversion(&p);
    if (kind == CONVERSION_BAD || found != CONVERSION_NONE) return CONVERSION_BAD;
    found = kind;
  }
  return found == CONVERSION_NONE ? CONVERSION_BAD : found;
}

}  // namespace

bool value_format(char* text, size_t size, const char* format, double value) {
  if (text == nullptr || size == 0 || format == nullptr) return false;
  bool wants_int = strpbrk(format, "dxX") != nullptr;
  conversion_kind_t kind = format_conversion(format);
  int written = -1;
  if (wants_int && kind == CONVERSION_INT) {
    written = snprintf(text, size, format, value_truncate_i32(std::round(value)));
  } else if (!wants_int && kind == CONVERSION_DOUBLE) {
    written = snprintf(text, size, format, value);
  }
  return written >= 0;
}

bool value_format_int(char* text, size_t size, const char* format, int32_t value) {
  if (text == nullptr || size == 0 || format == nullptr) return false;
  int written = -1;
  switch (format_conversion(format)) {
    case CONVERSION_INT:
      written = snprintf(text, size, format, value);
      break;
    case CONVERSION_DOUBLE:
      written = snprintf(text, size, format, (double)value);
      break;
    default:
      break;
  }
  return written >= 0;
}
