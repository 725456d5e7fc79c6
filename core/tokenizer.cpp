/*
 * A cursor walks the text from 0 to size. Each next call first skips separators, then copies the
 * token it finds into one reusable string buffer and returns that buffer, so the next call
 * overwrites the returned text. Plain tokens end at a separator or at a single-character token,
 * and string tokens end at their matching quote. The until variants end at a stop character, which
 * they look for up to the terminator rather than up to size. The helpers for quotes and bracket
 * groups also scan to the terminator.
 */
#include "core/tokenizer.h"

#include "core/utils.h"

namespace {

// NUL is refused separately because strchr finds the terminator of any set, which would make the
// end of the text look like a member.
bool char_in(const char* set, char c) { return set != NULL && c != '\0' && strchr(set, c) != NULL; }

bool is_separator(const tokenizer_t* t, char c) { return char_in(t->separators, c); }

bool is_single_char_token(const tokenizer_t* t, char c) {
  return char_in(t->single_char_tokens, c);
}

// Skips separators and tells whether a token can start at the cursor.
bool at_token(tokenizer_t* t) {
  tokenizer_skip_separator(t);
  return t->cursor < t->size;
}

const char* take_token(tokenizer_t* t, uint32_t start, uint32_t end) {
  // Copies [start, end) into the one token buffer that every call reuses.
  str_set_with_len(&t->token, t->str + start, end - start);
  return t->token.str;
}

// Passes over a double-quoted string starting at i; answers the index after its closing quote.
uint32_t skip_quoted(const char* s, uint32_t i) {
  // A backslash makes the next character literal. From the opening quote of "a\"b"x, the scan
  // steps over the escaped quote and answers the index of x. With no closing quote, or with a
  // backslash last, it answers the index of the terminator.
  for (i++; s[i] != '\0'; i++) {
    if (s[i] == '\\') {
      if (s[i + 1] == '\0') return i + 1;
      i++;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return i;
}

char closing_bracket(char c) {
  switch (c) {
    case '(':
      return ')';
    case '{':
      return '}';
    case '[':
      return ']';
    default:
      return '\0';
  }
}

// Passes over a bracket group starting at i: only its own kind of bracket nests.
uint32_t skip_group(const char* s, uint32_t i) {
  char open = s[i];
  char close = closing_bracket(open);
  // Depth counts only the opening kind, and quoted strings are skipped whole, so brackets inside
  // them don't count. From 0 in "(a(b)c)", depth goes 1, 2, 1, 0 and the answer is 7. An unclosed
  // group answers the index of the terminator.
  uint32_t depth = 0;
  while (s[i] != '\0') {
    char c = s[i];
    if (c == '"') {
      i = skip_quoted(s, i);
      continue;
    }
    if (c == open) {
      depth++;
    } else if (c == close && --depth == 0) {
      return i + 1;
    }
    i++;
  }
  return i;
}

}  // namespace

tokenizer_t* tokenizer_init(tokenizer_t* tokenizer, const char* str, uint32_t len,
                            const char* separators) {
  return tokenizer_init_ex(tokenizer, str, len, separators, NULL);
}

tokenizer_t* tokenizer_init_ex(tokenizer_t* tokenizer, const char* str, uint32_t len,
                               const char* separators, const char* single_char_tokens) {
  return_value_if_fail(tokenizer != NULL && str != NULL && separators != NULL, NULL);
  memset(tokenizer, 0, sizeof(*tokenizer));
  uint32_t str_len = (uint32_t)strlen(str);
  tokenizer->str = str;
  // The tokens can't run past the terminator: "abc" with len 0xFFFFFFFF gives size 3, and with len
  // 2 only "ab" is tokenized.
  tokenizer->size = str_len < len ? str_len : len;
  tokenizer->separators = separators;
  tokenizer->single_char_tokens = single_char_tokens;
  return_value_if_fail(str_init(&tokenizer->token, 20) != NULL, NULL);
  return tokenizer;
}

ret_t tokenizer_deinit(tokenizer_t* tokenizer) {
  return_value_if_fail(tokenizer != NULL, RET_BAD_PARAMS);
  str_reset(&tokenizer->token);
  // Zeroing leaves size and cursor at 0, so has_more is false afterwards.
  memset(tokenizer, 0, sizeof(*tokenizer));
  return RET_OK;
}

bool tokenizer_has_more(tokenizer_t* tokenizer) {
  return tokenizer != NULL && tokenizer->cursor < tokenizer->size;
}

ret_t tokenizer_skip_separator(tokenizer_t* tokenizer) {
  return_value_if_fail(tokenizer != NULL, RET_BAD_PARAMS);
  while (tokenizer->cursor < tokenizer->size &&
         is_separator(tokenizer, tokenizer->str[tokenizer->cursor])) {
    tokenizer->cursor++;
  }
  return RET_OK;
}

ret_t tokenizer_skip_non_separator(tokenizer_t* tokenizer) {
  return_value_if_fail(tokenizer != NULL, RET_BAD_PARAMS);
  while (tokenizer->cursor < tokenizer->size) {
    char c = tokenizer->str[tokenizer->cursor];
    // Stopping at a single-character token lets "a(" yield "a" and then "(" with no separator
    // between them.
    if (is_separator(tokenizer, c) || is_single_char_token(tokenizer, c)) break;
    tokenizer->cursor++;
  }
  return RET_OK;
}

const char* tokenizer_next(tokenizer_t* tokenizer) {
  return_value_if_fail(tokenizer != NULL && at_token(tokenizer), NULL);
  uint32_t start = tokenizer->cursor;
  // This path doesn't skip trailing separators; the next call's leading skip does. With separators
  // " " and single characters "()", "f(x) y" yields f, (, x, ), y.
  if (is_single_char_token(tokenizer, tokenizer->str[start])) {
    tokenizer->cursor++;
    return take_token(tokenizer, start, start + 1);
  }
  tokenizer_skip_non_separator(tokenizer);
  const char* token = take_token(tokenizer, start, tokenizer->cursor);
  tokenizer_skip_separator(tokenizer);
  return token;
}

const char* tokenizer_next_str(tokenizer_t* tokenizer) {
  return_value_if_fail(tokenizer != NULL && at_token(tokenizer), NULL);
  char quote = tokenizer->str[tokenizer->cursor];
  if (quote != '"' && quote != '\'') return tokenizer_next(tokenizer);

  tokenizer->cursor++;
  const char stop[2] = {quote, '\0'};
  const char* token = tokenizer_next_until(tokenizer, stop);
  // next_until leaves the cursor on the stop character unless the text ended first. The closing
  // quote is consumed only when it is there, and separators after it are left for the next call.
  if (token != NULL && tokenizer->str[tokenizer->cursor] == quote) tokenizer->cursor++;
  return token;
}

const char* tokenizer_next_until(tokenizer_t* tokenizer, const char* stop_chars) {
  return_value_if_fail(tokenizer != NULL && stop_chars != NULL && at_token(tokenizer), NULL);
  uint32_t start = tokenizer->cursor;
  // strcspn stops at the first stop character or at the terminator, so the end can lie past size.
  // "key=value" with stop "=" gives "key" and leaves the cursor on '='.
  uint32_t end = start + (uint32_t)strcspn(tokenizer->str + start, stop_chars);
  tokenizer->cursor = end;
  const char* token = take_token(tokenizer, start, end);
  tokenizer_skip_separator(tokenizer);
  return token;
}

const char* tokenizer_next_expr_until(tokenizer_t* tokenizer, const char* stop_chars) {
  return_value_if_fail(tokenizer != NULL && stop_chars != NULL && at_token(tokenizer), NULL);
  const char* s = tokenizer->str;
  uint32_t start = tokenizer->cursor;
  uint32_t i = start;
  // Stop characters count only at the top level. With stop ",", the text f(a,b),c yields f(a,b):
  // the group at index 1 is skipped to index 6, where the comma stops the scan.
  while (s[i] != '\0' && !char_in(stop_chars, s[i])) {
    if (s[i] == '"') {
      i = skip_quoted(s, i);
    } else if (closing_bracket(s[i]) != '\0') {
      i = skip_group(s, i);
    } else {
      i++;
    }
  }
  tokenizer->cursor = i;
  const char* token = take_token(tokenizer, start, i);
  tokenizer_skip_separator(tokenizer);
  return token;
}

int32_t tokenizer_next_int(tokenizer_t* tokenizer, int32_t defval) {
  return_value_if_fail(tokenizer_has_more(tokenizer), defval);
  return ve_atoi(tokenizer_next(tokenizer));
}

float tokenizer_next_float(tokenizer_t* tokenizer, float defval) {
  return_value_if_fail(tokenizer_has_more(tokenizer), defval);
  return (float)ve_atof(tokenizer_next(tokenizer));
}
