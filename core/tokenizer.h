#pragma once
// Splits a text into tokens separated by any of a set of separator characters, with optional
// characters that always stand alone, quoted tokens and bracket-aware expression tokens.
#include "core/str.h"
#include "core/types_def.h"

typedef struct _tokenizer_t {
  const char* str;  // not owned
  uint32_t size;    // characters to tokenize: min(length of str, len given at init)
  uint32_t cursor;
  const char* separators;          // not owned
  const char* single_char_tokens;  // not owned, may be NULL
  str_t token;                     // the last token; valid until the next call or deinit
} tokenizer_t;

// len 0xFFFFFFFF tokenizes the whole text.
tokenizer_t* tokenizer_init(tokenizer_t* tokenizer, const char* str, uint32_t len,
                            const char* separators);
tokenizer_t* tokenizer_init_ex(tokenizer_t* tokenizer, const char* str, uint32_t len,
                               const char* separators, const char* single_char_tokens);
ret_t tokenizer_deinit(tokenizer_t* tokenizer);

bool tokenizer_has_more(tokenizer_t* tokenizer);
ret_t tokenizer_skip_separator(tokenizer_t* tokenizer);
ret_t tokenizer_skip_non_separator(tokenizer_t* tokenizer);

// Each answers NULL when only separators are left.
const char* tokenizer_next(tokenizer_t* tokenizer);
// A token that starts with a double or single quote runs to the matching quote, unescaped.
const char* tokenizer_next_str(tokenizer_t* tokenizer);
// Up to the first stop character or the end of the text (past size); the stop character stays.
const char* tokenizer_next_until(tokenizer_t* tokenizer, const char* stop_chars);
// As tokenizer_next_until, but brackets and double-quoted strings are kept whole.
const char* tokenizer_next_expr_until(tokenizer_t* tokenizer, const char* stop_chars);

// The default only when no input is left at all; trailing separators read as 0.
int32_t tokenizer_next_int(tokenizer_t* tokenizer, int32_t defval);
float tokenizer_next_float(tokenizer_t* tokenizer, float defval);
