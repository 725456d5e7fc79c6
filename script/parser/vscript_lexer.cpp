// Characters and tokens of script text: white space and comments (one of which may carry the
// code id), names that may hold member paths, numbers, strings and operator runs.
#include <cctype>

#include "core/log.h"
#include "core/mem.h"
#include "core/utf8.h"
#include "script/parser/vscript_parser.h"

namespace {

// Starting capacity of the token text buffer, set up by vscript_parser_init.
const uint32_t TEMP_CAPACITY = 64;
// Only comments longer than this are searched for a code id.
const uint32_t CODE_ID_MIN_COMMENT = 10;
// The code id form looked for in long line comments: the id is the text between this opening and
// the first closing form after it.
const char CODE_ID_OPEN[] = "code_id(\"";
const char CODE_ID_CLOSE[] = "\")";

// A character given back by unget_char comes first and does not move the position again. At the
// terminating NUL the cursor stays put, so every later call also answers 0. A newline starts the
// next row at column 0.
char get_char(vscript_parser_t* p) {
  if (p->ungot_char != 0) {
    char c = p->ungot_char;
    p->ungot_char = 0;
    return c;
  }
  char c = *p->cursor;
  if (c == 0) return 0;
  p->cursor++;
  if (c == '\n') {
    p->row++;
    p->col = 0;
  } else {
    p->col++;
  }
  return c;
}

// There is one slot only: a second give-back before a read replaces the first. The character is
// kept in the slot rather than by moving the cursor back, so cursor, row and col still count it as
// read.
ret_t unget_char(vscript_parser_t* p, char c) {
  return_value_if_fail(p->cursor > p->code, RET_BAD_PARAMS);
  p->ungot_char = c;
  return RET_OK;
}

// Searches [start, end) for the code id form and keeps the text between its quotes.
void find_code_id(vscript_parser_t* p, const char* start, const char* end) {
  // Only the first opening form is used: for a comment holding code_id("ab") the id is the 2
  // characters before the closing form. An opening with no closing form after it ends the search
  // and keeps any earlier id; a found id replaces and frees the earlier one.
  const uint32_t open_len = sizeof(CODE_ID_OPEN) - 1;
  for (const char* s = start; s + open_len <= end; s++) {
    if (memcmp(s, CODE_ID_OPEN, open_len) != 0) continue;
    const char* id = s + open_len;
    for (const char* e = id; e + 1 < end; e++) {
      if (memcmp(e, CODE_ID_CLOSE, 2) != 0) continue;
      ve_mem_free(p->code_id);
      p->code_id = ve_strndup(id, (uint32_t)(e - id));
      log_debug("code_id:%s\n", p->code_id);
      return;
    }
    return;
  }
}

// Called after both slashes are read; the comment runs to a newline, a carriage return or the end,
// and the terminator is consumed with it and counted in the length compared with
// CODE_ID_MIN_COMMENT.
void skip_line_comment(vscript_parser_t* p) {
  const char* start = p->cursor;
  char c;
  do {
    c = get_char(p);
  } while (c != 0 && c != '\n' && c != '\r');
  if ((uint32_t)(p->cursor - start) > CODE_ID_MIN_COMMENT) find_code_id(p, start, p->cursor);
}

void skip_block_comment(vscript_parser_t* p) {
  char prev = 0;
  for (char c = get_char(p); c != 0; c = get_char(p)) {
    if (prev == '*' && c == '/') return;
    prev = c;
  }
}

// Loops while comments follow each other, and stops at the first other character, which it returns
// to the input by stepping the cursor back so that the next get_char reads it again.
void skip_space_and_comments(vscript_parser_t* p) {
  for (;;) {
    char c = get_char(p);
    while (c != 0 && isspace((unsigned char)c)) c = get_char(p);
    if (c == '/') {
      char next = get_char(p);
      if (next == '/') {
        skip_line_comment(p);
        continue;
      }
      if (next == '*') {
        skip_block_comment(p);
        continue;
      }
      // A lone slash, as in "a / b": the character after it has been read as well and must go back
      // too.
      if (next != 0) unget_char(p, next);
      // The slash itself is given back below; the pushed-back character follows it.
      if (p->ungot_char != 0) {
        p->ungot_char = 0;
        p->cursor--;
        if (p->col > 0) p->col--;
      }
    }
    // At the end get_char did not advance, so there is nothing to step back over.
    if (c == 0) return;
    p->cursor--;
    if (p->col > 0) p->col--;
    return;
  }
}

ret_t temp_append(vscript_parser_t* p, char c) { return str_append_char(&p->temp, c); }

// The token's text points into the shared temp buffer, so it holds only until the next token is
// read; callers that need it longer copy it.
vscript_token_t* make_token(vscript_parser_t* p, int32_t kind) {
  p->token.text = p->temp.str;
  p->token.size = p->temp.size;
  p->token.kind = kind;
  return &p->token;
}

// Appends further copies of the token's first character, white space between them allowed.
void absorb_copies(vscript_parser_t* p, char first) {
  // For "! !x" the token becomes "!!"; the first other character is given back.
  for (;;) {
    skip_space_and_comments(p);
    char c = get_char(p);
    if (c != first) {
      if (c != 0) unget_char(p, c);
      return;
    }
    temp_append(p, c);
  }
}

// Answers the next character that is not space or comment, or 0 at the end, leaving it to be read
// again.
char peek_after_space(vscript_parser_t* p) {
  skip_space_and_comments(p);
  char c = get_char(p);
  if (c != 0) unget_char(p, c);
  return c;
}

// The closing quote is consumed and not kept. After a backslash, r, n and t become control
// characters and any other character, such as a quote or a backslash, is kept as it is; a string
// with no closing quote runs to the end.
void read_string(vscript_parser_t* p, char quote) {
  str_clear(&p->temp);
  for (char c = get_char(p); c != 0 && c != quote; c = get_char(p)) {
    if (c == '\\') {
      c = get_char(p);
      if (c == 0) break;
      if (c == 'r') c = '\r';
      if (c == 'n') c = '\n';
      if (c == 't') c = '\t';
    }
    temp_append(p, c);
  }
}

// Dots and brackets keep member paths such as a.b[0] in one name.
bool is_name_char(char c) {
  return isalnum((unsigned char)c) || c == '#' || c == '.' || c == '[' || c == ']' || c == '_';
}

// Appends c and the rest of the UTF-8 sequence it leads, never past the end of the code.
void append_sequence(vscript_parser_t* p, char c) {
  temp_append(p, c);
  // ve_utf8_char_len gives the sequence length from its lead byte; the bytes after it are taken
  // without checking them.
  int len = ve_utf8_char_len((uint8_t)c);
  for (int i = 1; i < len; i++) {
    char next = get_char(p);
    if (next == 0) return;
    temp_append(p, next);
  }
}

// A decimal number whose text ends in an exponent mark: a sign and digits may follow it.
bool at_exponent_sign(vscript_parser_t* p) {
  const char* text = p->temp.str;
  if (*text == '-' || *text == '+') text++;
  // A "0x" or "0b" number is left alone: "0x1e" ends in a digit, not an exponent, so in "0x1e-2"
  // the '-' stays an operator.
  if (text[0] == '0' && text[1] != 0 && strchr("xXbB", text[1]) != NULL) return false;
  char last = p->temp.str[p->temp.size - 1];
  if (last != 'e' && last != 'E') return false;
  const char* next = p->cursor;  // nothing is pushed back here: the last character was read
  // For "1.5e-3", with "1.5e" read and the cursor at "-3", this answers true and the caller
  // appends the sign.
  return (next[0] == '-' || next[0] == '+') && isdigit((unsigned char)next[1]);
}

// The first character is always taken, whatever it is; then name characters and bytes from 0xC0
// up. A '(' after the name, even after spaces or comments, makes a call token: "print (x)" reads
// "print" as TOKEN_FUNC. Keywords are recognised only when no '(' follows, so "return(x)" is a
// call token.
vscript_token_t* read_name(vscript_parser_t* p, int32_t kind) {
  append_sequence(p, get_char(p));
  char c = get_char(p);
  while (c != 0 && (is_name_char(c) || (uint8_t)c >= 0xC0)) {
    append_sequence(p, c);
    if (kind == TOKEN_NUMBER && at_exponent_sign(p)) temp_append(p, get_char(p));
    c = get_char(p);
  }
  if (c != 0 && isspace((unsigned char)c)) {
    skip_space_and_comments(p);
    c = get_char(p);
  }
  if (c == '(') kind = TOKEN_FUNC;
  if (c != 0) unget_char(p, c);
  if (kind == TOKEN_ID) {
    if (strcmp(p->temp.str, "function") == 0) kind = TOKEN_FUNCTION;
    if (strcmp(p->temp.str, "var") == 0) kind = TOKEN_VAR;
    if (strcmp(p->temp.str, "return") == 0) kind = TOKEN_RETURN;
  }
  return make_token(p, kind);
}

vscript_token_t* read_sign(vscript_parser_t* p, char c, bool operator_expected) {
  // With an operand just read, or no digit next, the sign is an operator and takes any repeats
  // with it. Otherwise it starts a number: in "x = - 5" the text becomes "-5", the spaces being
  // skipped by the peek.
  char next = peek_after_space(p);
  if (operator_expected || !isdigit((unsigned char)next)) {
    absorb_copies(p, c);
    return make_token(p, TOKEN_FUNC);
  }
  // The sign starts the number: the name reader appends its digits to it.
  return read_name(p, TOKEN_NUMBER);
}

// Single-character tokens; 0 for any other character.
int32_t punctuation_kind(char c) {
  switch (c) {
    case '(':
      return TOKEN_LPAREN;
    case ')':
      return TOKEN_RPAREN;
    case '{':
      return TOKEN_LBRACE;
    case '}':
      return TOKEN_RBRACE;
    case ',':
      return TOKEN_COMMA;
    case ';':
      return TOKEN_SEMICOLON;
    case '?':
      return TOKEN_QUESTION;
    case ':':
      return TOKEN_COLON;
    default:
      return 0;
  }
}

// Operators that take a second character: the same one, or '=' for the comparisons.
vscript_token_t* read_operator(vscript_parser_t* p, char c) {
  // Gives "&&", "||", "<<", ">>", "<=", "==" or ">="; "=" alone stays a one-character token, and
  // any other following character is given back.
  char next = get_char(p);
  bool doubled = next == c;
  if (c == '<' || c == '=' || c == '>') doubled = doubled || next == '=';
  if (doubled) {
    temp_append(p, next);
  } else if (next != 0) {
    unget_char(p, next);
  }
  return make_token(p, TOKEN_FUNC);
}

// "!=" and "~=" become two-character operators; otherwise repeats are absorbed, giving "!", "!!"
// and so on.
vscript_token_t* read_not(vscript_parser_t* p, char c) {
  char next = get_char(p);
  if (next == '=') {
    temp_append(p, next);
    return make_token(p, TOKEN_FUNC);
  }
  if (next != 0) unget_char(p, next);
  absorb_copies(p, c);
  return make_token(p, TOKEN_FUNC);
}

}  // namespace

// Zeroing clears the token, the pushed-back state, depth, failure flag and code id before use. The
// symbol array frees its names with ve_free_destroy.
ret_t vscript_parser_init(vscript_parser_t* parser, ve_object_t* obj, const char* code,
                          vscript_parser_error_t* error) {
  return_value_if_fail(parser != NULL && code != NULL, RET_BAD_PARAMS);
  memset(parser, 0, sizeof(*parser));
  parser->obj = obj;
  parser->code = code;
  parser->cursor = code;
  parser->error = error;
  parser->symbols = darray_create(5, ve_free_destroy, NULL);
  return_value_if_fail(parser->symbols != NULL, RET_OOM);
  return_value_if_fail(str_init(&parser->temp, TEMP_CAPACITY) != NULL, RET_OOM);
  return RET_OK;
}

// Row, column and offset are taken at the cursor, which is past the token just read. The message
// and token are copied into the caller's error record. No failure flag is set and the answer is
// always RET_FAIL, so callers may return it directly or go on parsing.
ret_t vscript_parser_set_error(vscript_parser_t* parser, const char* message) {
  return_value_if_fail(parser != NULL, RET_BAD_PARAMS);
  const char* token = parser->token.text != NULL ? parser->token.text : "";
  if (parser->error != NULL) {
    vscript_parser_error_t* e = parser->error;
    e->row = parser->row;
    e->col = parser->col;
    e->offset = (uint32_t)(parser->cursor - parser->code);
    e->message = ve_str_copy(e->message, message);
    e->token = ve_str_copy(e->token, token);
  }
  log_warn("code: \"%s\"\n", parser->code);
  log_warn("token: \"%s\"\n", token);
  log_warn("at line(%u) col (%u): %s\n", parser->row, parser->col, message);
  return RET_FAIL;
}

// operator_expected matters only for '+' and '-'. A pushed-back token is given once more; at the
// end an EOT token is stored and NULL returned.
vscript_token_t* vscript_parser_get_token(vscript_parser_t* parser, bool operator_expected) {
  vscript_parser_t* p = parser;
  if (p->token_ungot) {
    p->token_ungot = 0;
    return p->token.kind == TOKEN_EOT ? NULL : &p->token;
  }
  skip_space_and_comments(p);
  str_clear(&p->temp);
  char c = get_char(p);
  if (c == 0) {
    make_token(p, TOKEN_EOT);
    return NULL;
  }
  if (c == '"' || c == '\'') {
    read_string(p, c);
    return make_token(p, TOKEN_STR);
  }
  if (isdigit((unsigned char)c)) {
    // The digit goes back so the name reader reads the number whole, letters and dots included,
    // e.g. "0x1F" or "1.5".
    unget_char(p, c);
    return read_name(p, TOKEN_NUMBER);
  }
  int32_t kind = punctuation_kind(c);
  // Operators build on this character: read_operator and read_not append their second character to
  // it.
  temp_append(p, c);
  if (kind != 0) return make_token(p, kind);
  switch (c) {
    case '!':
    case '~':
      return read_not(p, c);
    case '#':
    case '%':
    case '*':
    case '/':
    case '^':
      return make_token(p, TOKEN_FUNC);
    case '&':
    case '|':
    case '<':
    case '=':
    case '>':
      return read_operator(p, c);
    case '+':
    case '-':
      return read_sign(p, c, operator_expected);
    default:
      // Any other character starts a name, even one that is not a name character, e.g. "@" as a
      // one-character identifier. The buffer is cleared because read_name reads the character
      // again.
      str_clear(&p->temp);
      unget_char(p, c);
      return read_name(p, TOKEN_ID);
  }
}
