#include "io/conf_json.h"

#include <cmath>
#include <cstdlib>

#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"

namespace {

/* Reading */

typedef struct _json_parser_t {
  const char* p;
  const char* end;
  const char* start;
  str_t token;
  const char* str;  // the string just read: in the text itself, or in token when it had escapes
  uint32_t str_len;
  conf_doc_t* doc;
  uint32_t depth;
} json_parser_t;

bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

void skip_ws(json_parser_t* ps) {
  while (ps->p < ps->end && is_ws(*ps->p)) ps->p++;
}

bool at(json_parser_t* ps, char c) { return ps->p < ps->end && *ps->p == c; }

ret_t fail(json_parser_t* ps) {
  if (ps->p < ps->end) {
    log_debug("unexpected char %c at %u\n", *ps->p, (uint32_t)(ps->p - ps->start));
  } else {
    log_debug("unexpected end of text\n");
  }
  return RET_FAIL;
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

// A \u escape at p (on the 'u'), with a following low surrogate when p holds a high one.
ret_t read_unicode_escape(json_parser_t* ps) {
  const char* p = ps->p;
  int32_t cp = ps->end - p >= 5 ? hex4(p + 1) : -1;
  return_value_if_fail(cp >= 0 && (cp < 0xDC00 || cp > 0xDFFF), RET_FAIL);
  p += 5;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    int32_t low = ps->end - p >= 6 && p[0] == '\\' && p[1] == 'u' ? hex4(p + 2) : -1;
    return_value_if_fail(low >= 0xDC00 && low <= 0xDFFF, RET_FAIL);
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    p += 6;
  }
  char utf8[4];
  return_value_if_fail(token_append(&ps->token, utf8, utf8_encode((uint32_t)cp, utf8)) == RET_OK,
                       RET_OOM);
  ps->p = p;
  return RET_OK;
}

ret_t read_escape(json_parser_t* ps) {
  ps->p++;  // the backslash
  return_value_if_fail(ps->p < ps->end, RET_FAIL);
  char c = *ps->p;
  char out;
  switch (c) {
    case '"': case '\\': case '/': out = c; break;
    case 'b': out = '\b'; break;
    case 'f': out = '\f'; break;
    case 'n': out = '\n'; break;
    case 'r': out = '\r'; break;
    case 't': out = '\t'; break;
    case 'u': return read_unicode_escape(ps);
    default: return RET_FAIL;
  }
  ps->p++;
  return token_append(&ps->token, &out, 1);
}

// Characters that end a plain run inside a string: the quote, the backslash and controls.
const struct string_stops_t {
  bool stop[256];
  constexpr string_stops_t() : stop() {
    for (int c = 0; c < 0x20; c++) stop[c] = true;
    stop[(uint8_t)'"'] = stop[(uint8_t)'\\'] = true;
  }
} s_string_stops;

const char* skip_plain(const char* p, const char* end) {
  while (p < end && !s_string_stops.stop[(uint8_t)*p]) p++;
  return p;
}

// Reads the string at the cursor (on its opening quote) into str and str_len, escapes decoded.
ret_t read_string(json_parser_t* ps) {
  const char* start = ++ps->p;
  ps->p = skip_plain(start, ps->end);
  if (ps->p < ps->end && *ps->p == '"') {
    ps->str = start;
    ps->str_len = (uint32_t)(ps->p - start);
    ps->p++;
    return RET_OK;
  }
  str_clear(&ps->token);
  return_value_if_fail(token_append(&ps->token, start, (uint32_t)(ps->p - start)) == RET_OK, RET_OOM);
  for (;;) {
    return_value_if_fail(ps->p < ps->end && *ps->p == '\\', RET_FAIL);  // end or a raw control
    ret_t ret = read_escape(ps);
    return_value_if_fail(ret == RET_OK, ret);
    const char* run = ps->p;
    ps->p = skip_plain(run, ps->end);
    return_value_if_fail(token_append(&ps->token, run, (uint32_t)(ps->p - run)) == RET_OK, RET_OOM);
    if (ps->p < ps->end && *ps->p == '"') {
      ps->p++;
      ps->str = ps->token.str;
      ps->str_len = ps->token.size;
      return RET_OK;
    }
  }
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
  if (neg) p++;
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

// Stores the number at the cursor into node (when given): integers as int32 or int64, a
// fraction, an exponent or an integer beyond int64 as a double.
ret_t read_number(json_parser_t* ps, conf_node_t* node) {
  const char* p = ps->p;
  const char* end = ps->end;
  if (p < end && *p == '-') p++;
  return_value_if_fail(p < end && is_digit(*p), RET_FAIL);
  p = *p == '0' ? p + 1 : skip_digits(p, end);
  bool is_double = false;
  if (p < end && *p == '.') {
    return_value_if_fail(p + 1 < end && is_digit(p[1]), RET_FAIL);
    p = skip_digits(p + 1, end);
    is_double = true;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    p++;
    if (p < end && (*p == '+' || *p == '-')) p++;
    return_value_if_fail(p < end && is_digit(*p), RET_FAIL);
    p = skip_digits(p, end);
    is_double = true;
  }
  const char* start = ps->p;
  ps->p = p;
  if (node == NULL) return RET_OK;

  value_t v;
  if (!is_double) {
    bool neg = *start == '-';
    uint64_t mag = 0;
    bool overflow = false;
    for (const char* q = start + (neg ? 1 : 0); q < p; q++) {
      uint32_t d = (uint32_t)(*q - '0');
      overflow = overflow || mag > (UINT64_MAX - d) / 10;
      mag = mag * 10 + d;
    }
    uint64_t limit = neg ? (uint64_t)INT64_MAX + 1 : (uint64_t)INT64_MAX;
    if (!overflow && mag <= limit) {
      int64_t n = neg ? (int64_t)(0 - mag) : (int64_t)mag;
      if (n >= -2147483647 && n <= 2147483646) {
        value_set_int32(&v, (int32_t)n);
      } else {
        value_set_int64(&v, n);
      }
      return conf_node_set_value(node, &v);
    }
  }
  double d = 0;
  if (!exact_decimal(start, p, &d)) {
    str_clear(&ps->token);
    return_value_if_fail(token_append(&ps->token, start, (uint32_t)(p - start)) == RET_OK, RET_OOM);
    d = strtod(ps->token.str, NULL);
  }
  return conf_node_set_value(node, value_set_double(&v, d));
}

bool read_literal(json_parser_t* ps, const char* word, uint32_t len) {
  if ((uint32_t)(ps->end - ps->p) < len || memcmp(ps->p, word, len) != 0) return false;
  ps->p += len;
  return true;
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

// Each element or member is parsed into the node that item creates for it (node is NULL while
// a value at the top level is only checked).
ret_t parse_container(json_parser_t* ps, conf_node_t* node, bool is_object) {
  char close = is_object ? '}' : ']';
  return_value_if_fail(++ps->depth <= CONF_JSON_MAX_DEPTH, fail(ps));
  if (node != NULL) conf_node_set_type(node, is_object ? CONF_NODE_OBJECT : CONF_NODE_ARRAY);
  ps->p++;
  skip_ws(ps);
  conf_node_t* last = NULL;
  uint32_t index = 0;
  if (at(ps, close)) {
    ps->p++;
    ps->depth--;
    return RET_OK;
  }
  for (;;) {
    const char* name = NULL;
    uint32_t name_len = 0;
    char index_buf[12];
    if (is_object) {
      skip_ws(ps);
      return_value_if_fail(at(ps, '"'), fail(ps));
      ret_t ret = read_string(ps);
      return_value_if_fail(ret == RET_OK, ret == RET_OOM ? ret : fail(ps));
      name = ps->str;
      name_len = ps->str_len;
      skip_ws(ps);
      return_value_if_fail(at(ps, ':'), fail(ps));
      ps->p++;
    } else {
      name = format_index(index_buf, index++);
      name_len = (uint32_t)(index_buf + 11 - name);
    }
    conf_node_t* child = NULL;
    if (node != NULL) {
      child = conf_doc_create_node_with_len(ps->doc, name, name_len);
      return_value_if_fail(child != NULL, RET_OOM);
      link_child(node, &last, child);
    }
    ret_t ret = parse_value(ps, child);
    return_value_if_fail(ret == RET_OK, ret);
    skip_ws(ps);
    return_value_if_fail(ps->p < ps->end, fail(ps));
    if (*ps->p == close) break;
    return_value_if_fail(*ps->p == ',', fail(ps));
    ps->p++;
  }
  ps->p++;
  ps->depth--;
  return RET_OK;
}

ret_t parse_value(json_parser_t* ps, conf_node_t* node) {
  skip_ws(ps);
  return_value_if_fail(ps->p < ps->end, fail(ps));
  value_t v;
  switch (*ps->p) {
    case '{':
    case '[':
      return parse_container(ps, node, *ps->p == '{');
    case '"': {
      ret_t ret = read_string(ps);
      return_value_if_fail(ret == RET_OK, ret == RET_OOM ? ret : fail(ps));
      return node != NULL ? conf_node_set_str_with_len(node, ps->str, ps->str_len) : RET_OK;
    }
    case 't':
    case 'f': {
      bool b = *ps->p == 't';
      return_value_if_fail(b ? read_literal(ps, "true", 4) : read_literal(ps, "false", 5), fail(ps));
      return node != NULL ? conf_node_set_value(node, value_set_bool(&v, b)) : RET_OK;
    }
    case 'n':
      return_value_if_fail(read_literal(ps, "null", 4), fail(ps));
      return node != NULL ? conf_node_set_value(node, value_set_str(&v, NULL)) : RET_OK;
    default: {
      ret_t ret = read_number(ps, node);
      return_value_if_fail(ret == RET_OK, ret == RET_OOM ? ret : fail(ps));
      return RET_OK;
    }
  }
}

ret_t parse_document(json_parser_t* ps) {
  if (ps->end - ps->p >= 3 && memcmp(ps->p, "\xEF\xBB\xBF", 3) == 0) ps->p += 3;
  skip_ws(ps);
  return_value_if_fail(ps->p < ps->end, fail(ps));
  conf_node_t* root = NULL;
  if (*ps->p == '{' || *ps->p == '[') {
    root = conf_doc_create_node(ps->doc, "root");
    return_value_if_fail(root != NULL, RET_OOM);
    ps->doc->root = root;
  }
  ret_t ret = parse_value(ps, root);
  return_value_if_fail(ret == RET_OK, ret);
  skip_ws(ps);
  return_value_if_fail(ps->p == ps->end, fail(ps));
  return RET_OK;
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

ret_t out_real(str_t* s, double d) {
  // NaN and infinity have no JSON form; writing them would make the file unreadable.
  return_value_if_fail(std::isfinite(d), RET_OOM);
  if (d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
    return out_int(s, (int64_t)d);
  }
  char buf[400];
  int n = ve_snprintf(buf, sizeof(buf), "%.4f", d);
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
    case CONF_NODE_VALUE_FLOAT32: return out_real(s, v.f32);
    case CONF_NODE_VALUE_DOUBLE: return out_real(s, v.f64);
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
  ps.start = ps.p = text;
  ps.end = text + size;
  ret_t ret = parse_document(&ps);
  str_reset(&ps.token);
  if (ret != RET_OK) {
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
