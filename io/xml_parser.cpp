/*
 * Parses XML text in one pass and reports tags, text, comments and processing instructions as
 * builder calls. xml_parser_parse moves the cursor one character at a time, and step decides on
 * each character through a small state machine. The sub-parsers for tags, instructions, comments
 * and text move the cursor themselves and leave it on their last character, so the loop's
 * increment lands on the next unread one. Every '<' resets the shared pool and attribute list, so
 * names and attributes handed to the builder are overwritten by the next tag.
 */
#include "io/xml_parser.h"

#include <cctype>

#include "core/log.h"
#include "core/mem.h"
#include "io/fs.h"

namespace {

// OPEN follows a '<' and BANG follows "<!". END_TAG, INSTRUCTION, COMMENT_DASH and DOCTYPE follow
// "</", "<?", "<!-" and "<!D"; each hands the next character to its sub-parser and goes back to
// OUTSIDE.
typedef enum _xml_state_t {
  XML_STATE_OUTSIDE,
  XML_STATE_OPEN,
  XML_STATE_END_TAG,
  XML_STATE_INSTRUCTION,
  XML_STATE_BANG,
  XML_STATE_COMMENT_DASH,
  XML_STATE_DOCTYPE,
} xml_state_t;

const char CDATA_BEGIN[] = "<![CDATA[";
const uint32_t CDATA_BEGIN_LEN = sizeof(CDATA_BEGIN) - 1;

bool is_space(char c) { return isspace((unsigned char)c) != 0; }

char* skip_to(char* p, char c) {
  while (*p != '\0' && *p != c) p++;
  return p;
}

// Copies len bytes into the pool, terminated and optionally trimmed; answers the copy's
// offset (the pool may move when it grows), -1 when it can't grow.
int32_t pool_copy(xml_parser_t* parser, const char* text, uint32_t len, bool trim) {
  // The sums are done in 64 bits so a large len cannot wrap, and the + 1 is the terminator. Growth
  // adds len plus half the old capacity plus 32: from empty, len 5 gives 37; from 37 with len 10
  // it gives 10 + 37 + 18 + 32 = 97.
  if ((uint64_t)parser->pool_used + len + 1 >= (uint64_t)parser->pool_capacity) {
    uint64_t capacity = (uint64_t)len + parser->pool_capacity + parser->pool_capacity / 2 + 32;
    return_value_if_fail(capacity < INT32_MAX, -1);
    char* pool = (char*)ve_mem_realloc(parser->pool, (uint32_t)capacity, "xml_parser_strdup",
                                       __LINE__);
    return_value_if_fail(pool != NULL, -1);
    parser->pool = pool;
    parser->pool_capacity = (int32_t)capacity;
  }
  int32_t offset = parser->pool_used;
  char* dst = parser->pool + offset;
  memcpy(dst, text, len);
  dst[len] = '\0';
  // Trimming shifts the copy in place, yet pool_used still advances by the untrimmed len + 1. The
  // spare bytes lie unused until the next '<' resets the pool.
  if (trim) {
    uint32_t start = 0;
    uint32_t end = len;
    while (start < end && is_space(dst[start])) start++;
    while (end > start && is_space(dst[end - 1])) end--;
    memmove(dst, dst + start, end - start);
    dst[end - start] = '\0';
  }
  parser->pool_used += (int32_t)len + 1;
  return offset;
}

bool add_attr(xml_parser_t* parser, const char* text, uint32_t len, bool trim) {
  int32_t offset = pool_copy(parser, text, len, trim);
  if (offset < 0) return false;
  // The offset is parked in the pointer slot until finish_attrs turns it into an address;
  // parse_attrs is what limits how many get added.
  parser->attrs[parser->attrs_nr++] = (char*)(uintptr_t)offset;
  return true;
}

// Turns the stored offsets into pointers and terminates the list.
const char** finish_attrs(xml_parser_t* parser) {
  // Must run after the tag's last pool_copy, since a later growth would move the pool under these
  // pointers.
  for (int32_t i = 0; i < parser->attrs_nr; i++) {
    parser->attrs[i] = parser->pool + (uintptr_t)parser->attrs[i];
  }
  // attrs has XML_MAX_ATTRS + 1 slots and parse_attrs stops once XML_MAX_ATTRS entries are stored,
  // so this NULL fits.
  parser->attrs[parser->attrs_nr] = NULL;
  return (const char**)parser->attrs;
}

typedef enum _attr_state_t {
  ATTR_BETWEEN,
  ATTR_NAME,
  ATTR_AFTER_EQUAL,
  ATTR_VALUE,
} attr_state_t;

// Reads name="value" pairs up to the closing character or '>'; false when the pool failed.
bool parse_attrs(xml_parser_t* parser, char close) {
  attr_state_t state = ATTR_BETWEEN;
  char* start = NULL;
  char quote = '\0';
  for (char* p = parser->cursor; *p != '\0'; p++) {
    char c = *p;
    parser->cursor = p;
    switch (state) {
      case ATTR_BETWEEN:
        // Only between pairs does the close character end the list; inside a name, after '=' or
        // within quotes it is ordinary text.
        if (c == close || c == '>') return true;
        if (!is_space(c)) {
          start = p;
          state = ATTR_NAME;
        }
        break;
      case ATTR_NAME:
        if (c == '=') {
          if (!add_attr(parser, start, (uint32_t)(p - start), true)) return false;
          state = ATTR_AFTER_EQUAL;
        }
        break;
      case ATTR_AFTER_EQUAL:
        if (c == '"' || c == '\'') {
          quote = c;
          start = p + 1;
          state = ATTR_VALUE;
        }
        break;
      case ATTR_VALUE:
        if (c == quote) {
          if (!add_attr(parser, start, (uint32_t)(p - start), false)) return false;
          state = ATTR_BETWEEN;
          // Names are added at even counts, so the count first reaches XML_MAX_ATTRS on a value.
          // Stopping here leaves the cursor past the quote, and the caller's search for '>' skips
          // the rest of the tag.
          if (parser->attrs_nr >= XML_MAX_ATTRS) {
            parser->cursor = p + 1;
            return true;
          }
        }
        break;
    }
  }
  parser->cursor = skip_to(parser->cursor, '\0');
  return true;
}

// The sub-parsers leave the cursor on the last character they used, or on the NUL.
bool parse_start_tag(xml_parser_t* parser) {
  char* start = parser->cursor;
  char* p = start;
  while (*p != '\0' && !is_space(*p) && *p != '>' && *p != '/') p++;
  parser->cursor = p;
  if (*p == '\0') return true;
  int32_t name = pool_copy(parser, start, (uint32_t)(p - start), true);
  if (name < 0) return false;
  if (is_space(*p) && !parse_attrs(parser, '/')) return false;
  const char** attrs = finish_attrs(parser);
  const char* tag = parser->pool + name;
  xml_builder_on_start(parser->builder, tag, attrs);
  // A '/' where the attributes stopped marks a self-closing tag. For "<br/>" the name ends at '/',
  // no attributes are read, and on_start is followed at once by on_end for "br".
  if (*parser->cursor == '/') xml_builder_on_end(parser->builder, tag);
  parser->cursor = skip_to(parser->cursor, '>');
  return true;
}

bool parse_end_tag(xml_parser_t* parser) {
  char* start = parser->cursor;
  parser->cursor = skip_to(start, '>');
  if (*parser->cursor == '\0') return true;
  // The name is everything up to '>', trimmed, so "</a >" reports "a". An end tag cut off by the
  // end of the text reports nothing.
  int32_t name = pool_copy(parser, start, (uint32_t)(parser->cursor - start), true);
  if (name < 0) return false;
  xml_builder_on_end(parser->builder, parser->pool + name);
  return true;
}

bool parse_instruction(xml_parser_t* parser) {
  char* start = parser->cursor;
  char* p = start;
  while (*p != '\0' && !is_space(*p) && *p != '>') p++;
  parser->cursor = p;
  if (*p == '\0') return true;
  int32_t target = pool_copy(parser, start, (uint32_t)(p - start), true);
  if (target < 0) return false;
  // The scan closes at '?', so <?xml version="1.0"?> reports the target "xml" with the pair
  // version and 1.0.
  if (is_space(*p) && !parse_attrs(parser, '?')) return false;
  xml_builder_on_pi(parser->builder, parser->pool + target, finish_attrs(parser));
  parser->cursor = skip_to(parser->cursor, '>');
  return true;
}

void parse_comment(xml_parser_t* parser) {
  char* start = parser->cursor + 1;
  uint32_t dashes = 0;
  char* p = start;
  for (; *p != '\0'; p++) {
    // The cursor stood on the second dash of "<!--". Once two dashes in a row are seen the count
    // is never reset, so the first '>' after any "--" ends the comment.
    if (dashes >= 2 && *p == '>') break;
    if (dashes < 2) dashes = *p == '-' ? dashes + 1 : 0;
  }
  parser->cursor = p;
  if (*p == '\0') return;
  // The two characters before '>' are left out: "<!-- hi -->" gives the body " hi " with length 4,
  // and "<!---->" gives length 0. A comment that never closes reports nothing.
  xml_builder_on_comment(parser->builder, start, (uint32_t)(p - 2 - start));
}

// Whether a CDATA section opens at p and its opening lies inside the text.
bool opens_cdata(const xml_parser_t* parser, const char* p) {
  return parser->end - p >= (ptrdiff_t)CDATA_BEGIN_LEN &&
         strncmp(p, CDATA_BEGIN, CDATA_BEGIN_LEN) == 0;
}

// Where the text ends from p on: at the length given or at the terminator, whichever is first.
char* text_end(const xml_parser_t* parser, char* p) {
  while (p < parser->end && *p != '\0') p++;
  return p;
}

// The "]]>" that closes a CDATA section, looked for only inside the text.
char* cdata_close(const xml_parser_t* parser, char* body) {
  for (char* p = body; parser->end - p >= 3 && *p != '\0'; p++) {
    if (p[0] == ']' && p[1] == ']' && p[2] == '>') return p;
  }
  return NULL;
}

// Text runs stop at the length the caller gave, as the main loop does: the bytes after it may
// be another document's.
bool parse_text(xml_parser_t* parser) {
  str_t* text = &parser->text;
  str_clear(text);
  char* p = parser->cursor;
  bool at_tag = false;
  // Each pass copies plain text up to a '<', then either stops at a tag or appends a CDATA body
  // verbatim and goes on. So "ab<![CDATA[x]]>cd" reaches the builder as one text, "abxcd".
  while (p < parser->end && *p != '\0') {
    char* run = p;
    while (p < parser->end && *p != '\0' && *p != '<') p++;
    if (str_append_with_len(text, run, (uint32_t)(p - run)) != RET_OK) return false;
    if (p >= parser->end || *p == '\0') break;
    if (!opens_cdata(parser, p)) {
      at_tag = true;
      break;
    }
    char* body = p + CDATA_BEGIN_LEN;
    char* close = cdata_close(parser, body);
    if (close == NULL) {
      log_warn("invalid cdata\n");
      // An unclosed CDATA drops everything after its opening and moves to the end of the text;
      // what was gathered before it is still reported.
      p = text_end(parser, body);
      break;
    }
    if (str_append_with_len(text, body, (uint32_t)(close - body)) != RET_OK) return false;
    p = close + 3;
  }
  // Stand on the last character of the text, so that the main loop goes on with the '<'.
  parser->cursor = at_tag ? p - 1 : p;
  // Nothing is reported for an empty run. A CDATA body of only spaces, though, is reported with
  // length 0 once trimmed.
  if (text->size == 0) return true;

  char* start = text->str;
  uint32_t len = text->size;
  if (parser->trim_text) {
    while (len > 0 && is_space(*start)) start++, len--;
    while (len > 0 && is_space(start[len - 1])) start[--len] = '\0';
  }
  xml_builder_on_text(parser->builder, start, len);
  return true;
}

// Acts on the character at the cursor; false when the parse must stop.
bool step(xml_parser_t* parser, xml_state_t* state) {
  char c = *parser->cursor;
  bool ok = true;
  switch (*state) {
    case XML_STATE_OUTSIDE:
      if (c == '<') {
        // Each '<' starts a new tag, so the previous tag's pool and attribute list are reused from
        // offset 0.
        parser->attrs_nr = 0;
        parser->pool_used = 0;
        *state = XML_STATE_OPEN;
      } else if (!(parser->trim_text && is_space(c))) {
        ok = parse_text(parser);
      }
      return ok;
    case XML_STATE_OPEN:
      if (c == '?') {
        *state = XML_STATE_INSTRUCTION;
      } else if (c == '/') {
        *state = XML_STATE_END_TAG;
      } else if (c == '!') {
        *state = XML_STATE_BANG;
      } else if (isalpha((unsigned char)c) || c == '_') {
        *state = XML_STATE_OUTSIDE;
        ok = parse_start_tag(parser);
      } else {
        // The state stays OPEN, so each following character is tried as the first of a tag until
        // one fits. Errors here carry line and column 0.
        xml_builder_on_error(parser->builder, 0, 0, "unexpected char");
      }
      return ok;
    case XML_STATE_END_TAG:
      *state = XML_STATE_OUTSIDE;
      return parse_end_tag(parser);
    case XML_STATE_INSTRUCTION:
      *state = XML_STATE_OUTSIDE;
      return parse_instruction(parser);
    case XML_STATE_BANG:
      if (c == '-') {
        *state = XML_STATE_COMMENT_DASH;
      } else if (c == 'D' || c == 'd') {
        *state = XML_STATE_DOCTYPE;
      } else if (c == '[' && opens_cdata(parser, parser->cursor - 2)) {
        *state = XML_STATE_OUTSIDE;
        parser->cursor -= 2;
        ok = parse_text(parser);
      } else {
        xml_builder_on_error(parser->builder, 0, 0, "expected '-'");
      }
      return ok;
    case XML_STATE_COMMENT_DASH:
      if (c != '-') xml_builder_on_error(parser->builder, 0, 0, "expected '-'");
      *state = XML_STATE_OUTSIDE;
      parse_comment(parser);
      return true;
    case XML_STATE_DOCTYPE:
      *state = XML_STATE_OUTSIDE;
      parser->cursor = skip_to(parser->cursor, '>');
      return true;
  }
  return true;
}

}  // namespace

xml_parser_t* xml_parser_create(void) {
  xml_parser_t* parser =
      (xml_parser_t*)ve_mem_calloc(1, sizeof(xml_parser_t), "xml_parser_create", __LINE__);
  return_value_if_fail(parser != NULL, NULL);
  if (str_init(&parser->text, 100) == NULL) {
    VE_FREE(parser);
    return NULL;
  }
  parser->trim_text = 1;
  return parser;
}

void xml_parser_set_builder(xml_parser_t* parser, xml_builder_t* builder) {
  if (parser != NULL) parser->builder = builder;
}

void xml_parser_set_trim_text(xml_parser_t* parser, bool trim_text) {
  if (parser != NULL) parser->trim_text = trim_text ? 1 : 0;
}

void xml_parser_parse(xml_parser_t* parser, const char* text, int32_t len) {
  return_if_fail(parser != NULL && text != NULL && len >= 0);
  // The parser only reads the text; it keeps char pointers for its own bookkeeping.
  parser->cursor = (char*)text;
  parser->end = (char*)text + len;
  xml_state_t state = XML_STATE_OUTSIDE;
  while (parser->cursor < parser->end && *parser->cursor != '\0') {
    if (!step(parser, &state)) break;
    // Sub-parsers may already stand on the NUL or at len, and this check keeps the increment from
    // passing it.
    if (parser->cursor >= parser->end || *parser->cursor == '\0') break;
    parser->cursor++;
  }
}

void xml_parser_parse_file(xml_parser_t* parser, const char* filename) {
  return_if_fail(parser != NULL && filename != NULL);
  uint32_t size = 0;
  char* text = (char*)file_read(filename, &size);
  // Only a non-empty file whose size fits in int32_t is parsed. on_comment's text points into this
  // buffer, so it lasts only until the free below.
  if (text != NULL && size > 0 && size < INT32_MAX) xml_parser_parse(parser, text, (int32_t)size);
  VE_FREE(text);
}

void xml_parser_destroy(xml_parser_t* parser) {
  return_if_fail(parser != NULL);
  str_reset(&parser->text);
  VE_FREE(parser->pool);
  VE_FREE(parser);
}

void xml_builder_on_start(xml_builder_t* builder, const char* tag, const char** attrs) {
  if (builder != NULL && builder->on_start != NULL) builder->on_start(builder, tag, attrs);
}

void xml_builder_on_end(xml_builder_t* builder, const char* tag) {
  if (builder != NULL && builder->on_end != NULL) builder->on_end(builder, tag);
}

void xml_builder_on_text(xml_builder_t* builder, const char* text, uint32_t len) {
  if (builder != NULL && builder->on_text != NULL) builder->on_text(builder, text, len);
}

void xml_builder_on_comment(xml_builder_t* builder, const char* text, uint32_t len) {
  if (builder != NULL && builder->on_comment != NULL) builder->on_comment(builder, text, len);
}

void xml_builder_on_pi(xml_builder_t* builder, const char* target, const char** attrs) {
  if (builder != NULL && builder->on_pi != NULL) builder->on_pi(builder, target, attrs);
}

void xml_builder_on_error(xml_builder_t* builder, int32_t line, int32_t column,
                          const char* message) {
  if (builder != NULL && builder->on_error != NULL) {
    builder->on_error(builder, line, column, message);
  } else {
    log_debug("%d:%d %s\n", line, column, message);
  }
}

void xml_builder_destroy(xml_builder_t* builder) {
  if (builder != NULL && builder->destroy != NULL) builder->destroy(builder);
}

const char* xml_builder_get_attr(const char** attrs, const char* name) {
  return_value_if_fail(attrs != NULL && name != NULL, NULL);
  // The loop stops at the first NULL in a name or value slot, so a trailing name without a value
  // never matches. In {"a", "1", "b", NULL}, looking up "b" returns NULL.
  for (uint32_t i = 0; attrs[i] != NULL && attrs[i + 1] != NULL; i += 2) {
    if (strcmp(attrs[i], name) == 0) return attrs[i + 1];
  }
  return NULL;
}
