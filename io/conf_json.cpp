#include "io/conf_json.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"

namespace {

/* Reading */

// The reader is lenient on purpose: hand-edited settings files and stored descriptions load
// with what could be read, and what it does not understand is logged and skipped.

typedef struct _json_parser_t {
  const char* p;
  const char* end;
  str_t token;
  const char* str;  // the string just read: in the text itself, or in token when it had escapes
  uint32_t str_len;
  conf_doc_t* doc;
  uint32_t depth;
} json_parser_t;

// How much of the text an "unexpected char" report shows.
const int32_t REPORT_EXCERPT = 32;

bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

void skip_ws(json_parser_t* ps) {
  while (ps->p < ps->end && is_ws(*ps->p)) ps->p++;
}


// Steps over c when the cursor is on it.
bool step_over(json_parser_t* ps, char c) {
  if (ps->p >= ps->end || *ps->p != c) return false;
  ps->p++;
  return true;
}

void report_unexpected(json_parser_t* ps) {
  int32_t rest = (int32_t)(ps->end - ps->p);
  log_debug("unexpected char %c at %.*s\n", *ps->p, rest < REPORT_EXCERPT ? rest : REPORT_EXCERPT,
            ps->p);
}

bool is_delimiter(char c) { return c == ',' || c == ']' || c == '}'; }

// The next ',', ']' or '}' from p, or end: what follows a scalar up to there belongs to it.
const char* find_delimiter(const char* p, const char* end) {
  while (p < end && !is_delimiter(*p)) p++;
  return p;
}

// The next c from p that is not escaped by a backslash, or NULL.
const char* find_unescaped(const char* p, const char* end, char c) {
  for (; p < end; p++) {
    if (*p == c) return p;
    if (*p == '\\') p++;
  }
  return NULL;
}

// Appends len bytes to the token without the exact-size growth of str_t.
ret_t token_append(str_t* s, const char* data, uint32_t len) {
  if (s->size + len > s->capacity) {
    uint32_t want = s->capacity * 2 > s->size + len ? s->capacity * 2 : s->size + len;
    return_value_if_fail(str_extend(s, want) == RET_OK, RET_OOM);
  }
  memcpy(s->str + s->size, data, len);
  s->size += len;
  s->str[s->size] = '\0';
  return RET_OK;
}

int32_t hex4(const char* p) {
  int32_t v = 0;
  for (int i = 0; i < 4; i++) {
    char c = p[i];
    int32_t d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

uint32_t utf8_encode(uint32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = (char)(0xE0 | (cp >> 12));
    out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (cp >> 18));
  out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[3] = (char)(0x80 | (cp & 0x3F));
  return 4;
}

bool is_high_surrogate(int32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(int32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A \u escape at *pp (on the backslash). A surrogate without its partner keeps its own code
// unit; four characters that are not hexadecimal are kept as they stand.
ret_t read_unicode_escape(json_parser_t* ps, const char** pp) {
  const char* p = *pp;
  int32_t cp = ps->end - p >= 6 ? hex4(p + 2) : -1;
  if (cp < 0) {
    *pp = p + 2;
    return token_append(&ps->token, p, 2);
  }
  p += 6;
  if (is_high_surrogate(cp) && ps->end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
    int32_t low = hex4(p + 2);
    if (is_low_surrogate(low)) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      p += 6;
    }
  }
  *pp = p;
  char utf8[4];
  return token_append(&ps->token, utf8, utf8_encode((uint32_t)cp, utf8));
}

// The escape at *pp (on the backslash, with at least one character after it) into the token;
// an escape JSON does not know is kept as it stands.
ret_t read_escape(json_parser_t* ps, const char** pp) {
  const char* p = *pp;
  char out;
  switch (p[1]) {
    case '"': case '\\': case '/': out = p[1]; break;
    case 'b': out = '\b'; break;
    case 'f': out = '\f'; break;
    case 'n': out = '\n'; break;
    case 'r': out = '\r'; break;
    case 't': out = '\t'; break;
    case 'u': return read_unicode_escape(ps, pp);
    default: *pp = p + 2; return token_append(&ps->token, p, 2);
  }
  *pp = p + 2;
  return token_append(&ps->token, &out, 1);
}

const char* skip_plain(const char* p, const char* end) {
  while (p < end && *p != '"' && *p != '\\') p++;
  return p;
}

// Reads the string at the cursor (on its opening quote) into str and str_len, escapes
// decoded. The string runs to the next quote that no backslash escapes; FAIL when there is
// none.
ret_t read_string(json_parser_t* ps) {
  const char* start = ps->p + 1;
  const char* p = skip_plain(start, ps->end);
  if (p < ps->end && *p == '"') {
    ps->str = start;
    ps->str_len = (uint32_t)(p - start);
    ps->p = p + 1;
    return RET_OK;
  }
  str_clear(&ps->token);
  return_value_if_fail(token_append(&ps->token, start, (uint32_t)(p - start)) == RET_OK, RET_OOM);
  while (p + 1 < ps->end && *p == '\\') {
    return_value_if_fail(read_escape(ps, &p) == RET_OK, RET_OOM);
    const char* run = p;
    p = skip_plain(run, ps->end);
    return_value_if_fail(token_append(&ps->token, run, (uint32_t)(p - run)) == RET_OK, RET_OOM);
  }
  ps->p = p;
  return_value_if_fail(p < ps->end && *p == '"', RET_FAIL);
  ps->p++;
  ps->str = ps->token.str;
  ps->str_len = ps->token.size;
  return RET_OK;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* skip_digits(const char* p, const char* end) {
  while (p < end && is_digit(*p)) p++;
  return p;
}

// A decimal of at most 15 significant digits and a power of ten up to 22 is an exact integer
// times or over an exact power of ten: one correctly rounded operation, as strtod would give.
bool exact_decimal(const char* p, const char* end, double* out) {
  static const double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool neg = *p == '-';
  if (*p == '-' || *p == '+') p++;
  uint64_t mant = 0;
  int32_t digits = 0;
  int32_t exp10 = 0;
  for (; p < end && is_digit(*p); p++) {
    if (mant == 0 && *p == '0') continue;
    mant = mant * 10 + (uint64_t)(*p - '0');
    if (++digits > 15) return false;
  }
  if (p < end && *p == '.') {
    for (p++; p < end && is_digit(*p); p++) {
      exp10--;
      if (mant == 0 && *p == '0') continue;
      mant = mant * 10 + (uint64_t)(*p - '0');
      if (++digits > 15) return false;
    }
  }
  if (p < end) {
    p++;  // 'e' or 'E'
    bool eneg = *p == '-';
    if (*p == '-' || *p == '+') p++;
    int32_t e = 0;
    for (; p < end; p++) {
      e = e * 10 + (*p - '0');
      if (e > 400) return false;
    }
    exp10 += eneg ? -e : e;
  }
  double d = (double)mant;
  if (mant == 0) {
    d = 0;
  } else if (exp10 < -22 || exp10 > 22) {
    return false;
  } else {
    d = exp10 < 0 ? d / pow10[-exp10] : d * pow10[exp10];
  }
  *out = neg ? -d : d;
  return true;
}

// The decimal number the token [p, end) starts with, as the C library reads it (sign, digits,
// fraction, exponent); its end is p when no digit comes. has_exponent tells whether an
// exponent was part of it.
const char* decimal_prefix(const char* p, const char* end, bool* has_exponent) {
  const char* start = p;
  *has_exponent = false;
  if (p < end && (*p == '-' || *p == '+')) p++;
  const char* digits = p;
  p = skip_digits(p, end);
  bool whole = p > digits;
  if (p < end && *p == '.') {
    const char* frac = p + 1;
    const char* q = skip_digits(frac, end);
    if (whole || q > frac) p = q;
    whole = whole || q > frac;
  }
  if (!whole) return start;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '-' || *q == '+')) q++;
    if (q < end && is_digit(*q)) {
      *has_exponent = true;
      p = skip_digits(q, end);
    }
  }
  return p;
}

// The decimal [p, end) read exactly as strtod reads it.
ret_t read_double(json_parser_t* ps, const char* p, const char* end, double* out) {
  *out = 0;
  if (p == end || exact_decimal(p, end, out)) return RET_OK;
  str_clear(&ps->token);
  return_value_if_fail(token_append(&ps->token, p, (uint32_t)(end - p)) == RET_OK, RET_OOM);
  *out = strtod(ps->token.str, NULL);
  return RET_OK;
}

value_t* set_integer(value_t* v, int64_t n) {
  return n >= -2147483647 && n <= 2147483646 ? value_set_int32(v, (int32_t)n)
                                             : value_set_int64(v, n);
}

bool has_radix_prefix(const char* p, const char* end) {
  if (p < end && *p == '#') return true;
  return end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X' || p[1] == 'b' || p[1] == 'B');
}

// The leading decimal integer of [p, end) (an optional sign and digits) into n; false when it
// lies beyond int64.
bool decimal_integer(const char* p, const char* end, int64_t* n) {
  bool neg = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) p++;
  uint64_t mag = 0;
  for (; p < end && is_digit(*p); p++) {
    uint32_t d = (uint32_t)(*p - '0');
    if (mag > (UINT64_MAX - d) / 10) return false;
    mag = mag * 10 + d;
  }
  uint64_t limit = neg ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX;
  if (mag > limit) return false;
  *n = neg ? (int64_t)(0 - mag) : (int64_t)mag;
  return true;
}

// The number token [p, end) as a value: 0x, 0b and # prefixes read as integers, a fraction or
// an exponent as a double, anything else as an integer (a decimal beyond int64 as a double).
// Text that does not start like a number reads as 0.
ret_t number_value(json_parser_t* ps, const char* p, const char* end, value_t* v) {
  if (has_radix_prefix(p, end)) {
    str_clear(&ps->token);
    return_value_if_fail(token_append(&ps->token, p, (uint32_t)(end - p)) == RET_OK, RET_OOM);
    set_integer(v, ve_atol(ps->token.str));
    return RET_OK;
  }
  bool has_exponent = false;
  const char* number_end = decimal_prefix(p, end, &has_exponent);
  bool is_double = has_exponent || memchr(p, '.', (size_t)(end - p)) != NULL ||
                   memchr(p, 'E', (size_t)(end - p)) != NULL;
  int64_t n = 0;
  if (!is_double && decimal_integer(p, number_end, &n)) {
    set_integer(v, n);
    return RET_OK;
  }
  double d = 0;
  return_value_if_fail(read_double(ps, p, number_end, &d) == RET_OK, RET_OOM);
  value_set_double(v, d);
  return RET_OK;
}

// Stores the scalar at the cursor into node (when given). After it, the text up to the next
// ',', ']' or '}' belongs to it: a number takes it as its token, other scalars skip it.
ret_t read_scalar(json_parser_t* ps, conf_node_t* node) {
  value_t v;
  const char* p = ps->p;
  char c = *p;
  if (c == '"') {
    ret_t ret = read_string(ps);
    return_value_if_fail(ret == RET_OK, ret);
    if (node != NULL) {
      return_value_if_fail(conf_node_set_str_with_len(node, ps->str, ps->str_len) == RET_OK,
                           RET_OOM);
    }
    ps->p = find_delimiter(ps->p, ps->end);
    return RET_OK;
  }
  ps->p = find_delimiter(p, ps->end);
  if (node == NULL) return RET_OK;
  if (c == 't' || c == 'f') {
    value_set_bool(&v, c == 't');
  } else if (ps->end - p >= 4 && memcmp(p, "null", 4) == 0) {
    value_set_str(&v, NULL);
  } else {
    return_value_if_fail(number_value(ps, p, ps->p, &v) == RET_OK, RET_OOM);
  }
  return conf_node_set_value(node, &v) == RET_OK ? RET_OK : RET_OOM;
}

ret_t parse_value(json_parser_t* ps, conf_node_t* node);

// Appends child to node's children, after last (NULL for the first child).
void link_child(conf_node_t* node, conf_node_t** last, conf_node_t* child) {
  if (*last == NULL) {
    conf_node_set_first_child(node, child);
  } else {
    (*last)->next = child;
    child->parent = node;
  }
  *last = child;
}

char* format_index(char* buf, uint32_t n) {
  char* p = buf + 11;
  *p = '\0';
  do {
    *--p = (char)('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return p;
}

// Parses a value into child, a new last child of node. A child whose value was cut off holds
// nothing a save could write, so it is dropped again.
ret_t parse_child(json_parser_t* ps, conf_node_t* node, conf_node_t* child) {
  ret_t ret = parse_value(ps, child);
  if (ret != RET_OK && conf_node_get_value_kind(child) == CONF_NODE_VALUE_NONE) {
    conf_doc_remove_child(ps->doc, node, child);
  }
  return ret;
}

// The members of the object at the cursor (on '{') into node. Text between members up to the
// next key's opening quote is skipped; the end of the text ends the parse with the members
// read so far.
ret_t parse_object(json_parser_t* ps, conf_node_t* node) {
  ps->p++;
  skip_ws(ps);
  if (step_over(ps, '}')) return RET_OK;
  conf_node_t* last = NULL;
  for (;;) {
    ps->p = find_unescaped(ps->p, ps->end, '"');
    return_value_if_fail(ps->p != NULL, RET_FAIL);
    ret_t ret = read_string(ps);
    return_value_if_fail(ret == RET_OK, ret);
    conf_node_t* child = conf_doc_create_node_with_len(ps->doc, ps->str, ps->str_len);
    return_value_if_fail(child != NULL, RET_OOM);
    link_child(node, &last, child);
    const char* colon = find_unescaped(ps->p, ps->end, ':');
    ps->p = colon != NULL ? colon + 1 : ps->end;
    ret = parse_child(ps, node, child);
    return_value_if_fail(ret == RET_OK, ret);
    skip_ws(ps);
    return_value_if_fail(ps->p < ps->end, RET_FAIL);
    if (step_over(ps, '}')) return RET_OK;
    if (!step_over(ps, ',')) report_unexpected(ps);
  }
}

// The elements of the array at the cursor (on '[') into node, named by their position. Another
// character where ',' or ']' belongs starts the next element; a '}' where an element, ',' or
// ']' belongs ends the parse there.
ret_t parse_array(json_parser_t* ps, conf_node_t* node) {
  ps->p++;
  skip_ws(ps);
  if (step_over(ps, ']')) return RET_OK;
  conf_node_t* last = NULL;
  for (uint32_t index = 0;; index++) {
    skip_ws(ps);
    return_value_if_fail(ps->p < ps->end, RET_FAIL);
    if (*ps->p == '}') {
      report_unexpected(ps);
      return RET_FAIL;
    }
    char buf[12];
    const char* name = format_index(buf, index);
    conf_node_t* child = conf_doc_create_node_with_len(ps->doc, name, (uint32_t)(buf + 11 - name));
    return_value_if_fail(child != NULL, RET_OOM);
    link_child(node, &last, child);
    ret_t ret = parse_child(ps, node, child);
    return_value_if_fail(ret == RET_OK, ret);
    skip_ws(ps);
    return_value_if_fail(ps->p < ps->end, RET_FAIL);
    if (step_over(ps, ']')) return RET_OK;
    if (!step_over(ps, ',') && *ps->p != '}') report_unexpected(ps);
  }
}

// The object or array at the cursor into node; at the top (node NULL) into a new root.
ret_t parse_container(json_parser_t* ps, conf_node_t* node) {
  bool is_object = *ps->p == '{';
  if (node == NULL) {
    node = conf_doc_create_node(ps->doc, "root");
    return_value_if_fail(node != NULL, RET_OOM);
    ps->doc->root = node;
  }
  if (ps->depth >= CONF_JSON_MAX_DEPTH) {
    log_debug("nested deeper than %u at %u\n", CONF_JSON_MAX_DEPTH, ps->depth);
    return RET_FAIL;
  }
  conf_node_set_type(node, is_object ? CONF_NODE_OBJECT : CONF_NODE_ARRAY);
  ps->depth++;
  ret_t ret = is_object ? parse_object(ps, node) : parse_array(ps, node);
  ps->depth--;
  return ret;
}

// A value at the cursor into node (NULL at the top, where a scalar is read but not stored).
ret_t parse_value(json_parser_t* ps, conf_node_t* node) {
  skip_ws(ps);
  return_value_if_fail(ps->p < ps->end, RET_FAIL);
  if (*ps->p == '{' || *ps->p == '[') return parse_container(ps, node);
  return read_scalar(ps, node);
}

ret_t parse_document(json_parser_t* ps) {
  if (ps->end - ps->p >= 3 && memcmp(ps->p, "\xEF\xBB\xBF", 3) == 0) ps->p += 3;
  skip_ws(ps);
  return ps->p < ps->end ? parse_value(ps, NULL) : RET_OK;
}

/* Writing */

// Appends to a text that grows geometrically, so that writing stays linear.
ret_t out_append(str_t* s, const char* data, uint32_t len) { return token_append(s, data, len); }

ret_t out_indent(str_t* s, uint32_t level) {
  static const char spaces[] = "                                                                ";
  uint32_t n = level * 4;
  while (n > 0) {
    uint32_t k = n < sizeof(spaces) - 1 ? n : (uint32_t)sizeof(spaces) - 1;
    return_value_if_fail(out_append(s, spaces, k) == RET_OK, RET_OOM);
    n -= k;
  }
  return RET_OK;
}

// A JSON string: quotes, backslashes and control characters escaped, other bytes unchanged.
ret_t out_string(str_t* s, const char* text) {
  return_value_if_fail(out_append(s, "\"", 1) == RET_OK, RET_OOM);
  const char* p = text != NULL ? text : "";
  for (;;) {
    const char* run = p;
    while (*p != '\0' && *p != '"' && *p != '\\' && (uint8_t)*p >= 0x20) p++;
    return_value_if_fail(out_append(s, run, (uint32_t)(p - run)) == RET_OK, RET_OOM);
    if (*p == '\0') break;
    char esc[8];
    uint32_t n = 2;
    esc[0] = '\\';
    switch (*p) {
      case '"': esc[1] = '"'; break;
      case '\\': esc[1] = '\\'; break;
      case '\b': esc[1] = 'b'; break;
      case '\f': esc[1] = 'f'; break;
      case '\n': esc[1] = 'n'; break;
      case '\r': esc[1] = 'r'; break;
      case '\t': esc[1] = 't'; break;
      default: n = (uint32_t)ve_snprintf(esc, sizeof(esc), "\\u%04x", (uint8_t)*p); break;
    }
    return_value_if_fail(out_append(s, esc, n) == RET_OK, RET_OOM);
    p++;
  }
  return out_append(s, "\"", 1);
}

ret_t out_int(str_t* s, int64_t n) {
  char buf[24];
  char* p = buf + sizeof(buf);
  uint64_t mag = n < 0 ? 0 - (uint64_t)n : (uint64_t)n;
  do {
    *--p = (char)('0' + mag % 10);
    mag /= 10;
  } while (mag > 0);
  if (n < 0) *--p = '-';
  return out_append(s, p, (uint32_t)(buf + sizeof(buf) - p));
}

// Whether text reads back as d, or as the same float when d came from a float node.
bool reads_back(const char* text, double d, bool single) {
  double back = strtod(text, NULL);
  return single ? (float)back == (float)d : back == d;
}

// Whole numbers as integers and others with four decimals, as settings files have always been
// written; a value that four decimals would change gets the fewest digits that keep it.
ret_t out_real(str_t* s, double d, bool single) {
  // NaN and infinity have no JSON form; writing them would make the file unreadable.
  return_value_if_fail(std::isfinite(d), RET_OOM);
  if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
    return out_int(s, (int64_t)d);
  }
  char buf[400];
  int n = ve_snprintf(buf, sizeof(buf), "%.4f", d);
  for (int digits = 1; !reads_back(buf, d, single) && digits <= DBL_DECIMAL_DIG; digits++) {
    n = ve_snprintf(buf, sizeof(buf), "%.*g", digits, d);
  }
  return out_append(s, buf, (uint32_t)n);
}

ret_t out_scalar(str_t* s, const conf_node_t* node) {
  const auto& v = node->value;
  switch (conf_node_get_value_kind(node)) {
    case CONF_NODE_VALUE_BOOL: return v.b ? out_append(s, "true", 4) : out_append(s, "false", 5);
    case CONF_NODE_VALUE_INT8: return out_int(s, v.i8);
    case CONF_NODE_VALUE_UINT8: return out_int(s, v.u8);
    case CONF_NODE_VALUE_INT16: return out_int(s, v.i16);
    case CONF_NODE_VALUE_UINT16: return out_int(s, v.u16);
    case CONF_NODE_VALUE_INT32: return out_int(s, v.i32);
    case CONF_NODE_VALUE_UINT32: return out_int(s, v.u32);
    case CONF_NODE_VALUE_INT64: return out_int(s, v.i64);
    case CONF_NODE_VALUE_UINT64: {
      char buf[24];
      int n = ve_snprintf(buf, sizeof(buf), "%llu", (unsigned long long)v.u64);
      return out_append(s, buf, (uint32_t)n);
    }
    case CONF_NODE_VALUE_FLOAT32: return out_real(s, v.f32, true);
    case CONF_NODE_VALUE_DOUBLE: return out_real(s, v.f64, false);
    case CONF_NODE_VALUE_STRING: return out_string(s, v.str);
    case CONF_NODE_VALUE_SMALL_STRING: return out_string(s, v.small_str);
    default: return RET_OOM;  // a node without a simple value can't be written
  }
}

bool is_container(const conf_node_t* node) {
  uint32_t type = conf_node_get_type(node);
  return type == CONF_NODE_OBJECT || type == CONF_NODE_ARRAY;
}

ret_t out_node(str_t* s, const conf_node_t* node, uint32_t level);

ret_t out_container(str_t* s, const conf_node_t* node, uint32_t level) {
  // Deeper text would not read back, and the walk must not exhaust the stack.
  return_value_if_fail(level < CONF_JSON_MAX_DEPTH, RET_OOM);
  bool is_object = conf_node_get_type(node) == CONF_NODE_OBJECT;
  return_value_if_fail(out_append(s, is_object ? "{\n" : "[\n", 2) == RET_OK, RET_OOM);
  for (conf_node_t* c = conf_node_get_first_child(node); c != NULL; c = c->next) {
    return_value_if_fail(out_indent(s, level + 1) == RET_OK, RET_OOM);
    if (is_object) {
      return_value_if_fail(out_string(s, conf_node_get_name(c)) == RET_OK, RET_OOM);
      return_value_if_fail(out_append(s, " : ", 3) == RET_OK, RET_OOM);
    }
    return_value_if_fail(out_node(s, c, level + 1) == RET_OK, RET_OOM);
    if (c->next != NULL) return_value_if_fail(out_append(s, ",\n", 2) == RET_OK, RET_OOM);
  }
  return_value_if_fail(out_append(s, "\n", 1) == RET_OK, RET_OOM);
  return_value_if_fail(out_indent(s, level) == RET_OK, RET_OOM);
  return out_append(s, is_object ? "}" : "]", 1);
}

ret_t out_node(str_t* s, const conf_node_t* node, uint32_t level) {
  return is_container(node) ? out_container(s, node, level) : out_scalar(s, node);
}

// An upper bound of the nodes the text makes: one per container and per separator, outside
// strings. Sizing the pool by it lets a dense document take every node from the pool.
uint32_t count_nodes(const char* p, const char* end) {
  uint32_t n = 1;
  while (p < end) {
    char c = *p++;
    if (c == '"') {
      // The closing quote is the next one not escaped by an odd run of backslashes.
      for (;;) {
        const char* q = (const char*)memchr(p, '"', (size_t)(end - p));
        if (q == NULL) return n;
        const char* b = q;
        while (b > p && b[-1] == '\\') b--;
        p = q + 1;
        if ((q - b) % 2 == 0) break;
      }
    } else if (c == ',' || c == '[' || c == '{') {
      n++;
    }
  }
  return n;
}

}  // namespace

conf_doc_t* conf_doc_load_json(const char* text, int32_t len) {
  return_value_if_fail(text != NULL, NULL);
  uint32_t size = len < 0 ? (uint32_t)strlen(text) : (uint32_t)len;
  json_parser_t ps = {};
  uint32_t nodes = count_nodes(text, text + size);
  ps.doc = conf_doc_create(nodes > size / 40 + 5 ? nodes : size / 40 + 5);
  return_value_if_fail(ps.doc != NULL, NULL);
  if (str_init(&ps.token, 32) == NULL) {
    conf_doc_destroy(ps.doc);
    return NULL;
  }
  ps.p = text;
  ps.end = text + size;
  // Damaged text leaves what was read before it; only running out of memory fails the load.
  ret_t ret = parse_document(&ps);
  str_reset(&ps.token);
  if (ret == RET_OOM) {
    conf_doc_destroy(ps.doc);
    return NULL;
  }
  return ps.doc;
}

ret_t conf_doc_save_json(conf_doc_t* doc, str_t* str) {
  return_value_if_fail(doc != NULL && doc->root != NULL && str != NULL, RET_BAD_PARAMS);
  return_value_if_fail(is_container(doc->root), RET_FAIL);
  str_clear(str);
  return out_container(str, doc->root, 0);
}

conf_doc_t* conf_doc_load_json_reader(data_reader_t* reader) {
  uint32_t size = 0;
  char* text = (char*)conf_doc_read_source(reader, &size);
  return_value_if_fail(text != NULL, NULL);
  conf_doc_t* doc = conf_doc_load_json(text, (int32_t)size);
  VE_FREE(text);
  return doc;
}

ret_t conf_doc_save_json_writer(conf_doc_t* doc, data_writer_t* writer) {
  return_value_if_fail(writer != NULL, RET_BAD_PARAMS);
  str_t s;
  return_value_if_fail(str_init(&s, 1024) != NULL, RET_FAIL);
  ret_t ret = conf_doc_save_json(doc, &s) == RET_OK ? RET_OK : RET_FAIL;
  if (ret == RET_OK && data_writer_write(writer, 0, s.str, s.size) != (int32_t)s.size) {
    ret = RET_FAIL;
  }
  str_reset(&s);
  return ret;
}

ve_object_t* conf_json_load(const char* url, bool create_if_missing) {
  return conf_obj_create(conf_doc_save_json_writer, conf_doc_load_json_reader, url,
                         create_if_missing);
}

ve_object_t* conf_json_create(void) { return conf_json_load(NULL, true); }

ret_t conf_json_save_as(ve_object_t* obj, const char* url) {
  conf_doc_t* doc = conf_obj_get_doc(obj);
  return_value_if_fail(doc != NULL && url != NULL, RET_BAD_PARAMS);
  ret_t ret = conf_obj_save_doc_to(doc, conf_doc_save_json_writer, url);
  return ret == RET_NOT_FOUND ? RET_BAD_PARAMS : ret;
}
