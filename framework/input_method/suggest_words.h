#pragma once
// Word suggestions: for a character just committed, the words that usually follow it, read
// from a data asset (an index of character codes and, per code, a list of UTF-16 words).
#include "core/types_def.h"

typedef struct _asset_info_t asset_info_t;

// Room for the suggested words, each UTF-8 and NUL-terminated, one after another.
#define SUGGEST_WORDS_SIZE 128

typedef struct _suggest_words_t {
  char words[SUGGEST_WORDS_SIZE];
  uint32_t words_nr;
  asset_info_t* asset;  // borrowed: its holder keeps the reference
} suggest_words_t;

// NULL for a NULL asset or when memory runs out.
suggest_words_t* suggest_words_create(asset_info_t* asset);
// Fills words with the list of c; no entry gives no words and RET_OK.
ret_t suggest_words_find(suggest_words_t* sw, wchar16_t c);
ret_t suggest_words_destroy(suggest_words_t* sw);
