// The word suggestion reader. The data is little-endian: a u32 that is not read, the entry
// count N, N entries {u32 code, u32 offset} sorted by code, then the word lists, each a u32
// count and that many NUL-terminated UTF-16 words; an entry's offset counts from the lists.
// Everything is read within the asset's bytes: a list whose offset or count reaches past them
// gives no words.
#include "framework/input_method/suggest_words.h"

#include <cstring>

#include "core/asset_info.h"
#include "core/mem.h"
#include "core/utf8.h"

namespace {

const uint32_t HEADER_SIZE = 8;
const uint32_t ENTRY_SIZE = 8;
// A suggested word keeps at most this many UTF-16 units and this many UTF-8 bytes.
const uint32_t WORD_MAX_UNITS = 15;
const uint32_t WORD_MAX_BYTES = 64;

uint32_t read_u32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

struct reader_t {
  const uint8_t* data;
  uint32_t size;
};

// The position of the lists of c, or false when the index has no entry for it.
bool find_list(const reader_t& r, wchar16_t c, uint64_t* at) {
  if (r.size < HEADER_SIZE) return false;
  uint64_t n = read_u32(r.data + 4);
  uint64_t lists = HEADER_SIZE + n * ENTRY_SIZE;
  if (lists > r.size) return false;
  int64_t low = 0;
  int64_t high = (int64_t)n - 1;
  while (low <= high) {
    int64_t middle = low + (high - low) / 2;
    const uint8_t* entry = r.data + HEADER_SIZE + middle * ENTRY_SIZE;
    int32_t diff = (int32_t)(read_u32(entry) - (uint32_t)c);
    if (diff == 0) {
      *at = lists + read_u32(entry + 4);
      return true;
    }
    if (diff < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return false;
}

// One word at *at: its first units (up to WORD_MAX_UNITS) into units; *at moves past its NUL
// or to the end of the data.
uint32_t read_word(const reader_t& r, uint64_t* at, wchar16_t* units) {
  uint32_t n = 0;
  while (*at + 2 <= r.size) {
    wchar16_t unit = (wchar16_t)(r.data[*at] | (r.data[*at + 1] << 8));
    *at += 2;
    if (unit == 0) break;
    if (n < WORD_MAX_UNITS) units[n++] = unit;
  }
  return n;
}

// True when all count words from at end inside the data.
bool list_fits(const reader_t& r, uint64_t at, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    bool ended = false;
    for (; at + 2 <= r.size && !ended; at += 2) ended = r.data[at] == 0 && r.data[at + 1] == 0;
    if (!ended) return false;
  }
  return true;
}

}  // namespace

suggest_words_t* suggest_words_create(asset_info_t* asset) {
  if (asset == NULL) return NULL;
  suggest_words_t* sw = VE_ZALLOC(suggest_words_t);
  if (sw != NULL) sw->asset = asset;
  return sw;
}

ret_t suggest_words_find(suggest_words_t* sw, wchar16_t c) {
  return_value_if_fail(sw != NULL && sw->asset != NULL && c != 0, RET_BAD_PARAMS);
  sw->words_nr = 0;
  memset(sw->words, 0, sizeof(sw->words));
  reader_t r = {sw->asset->data, sw->asset->size};
  uint64_t at = 0;
  if (!find_list(r, c, &at) || at + 4 > r.size) return RET_OK;
  uint32_t count = read_u32(r.data + at);
  at += 4;
  if (!list_fits(r, at, count)) return RET_OK;
  uint32_t used = 0;
  for (uint32_t i = 0; i < count; i++) {
    wchar16_t units[WORD_MAX_UNITS];
    uint32_t n = read_word(r, &at, units);
    char word[WORD_MAX_BYTES + 1] = {0};
    if (ve_utf8_from_utf16_ex(units, n, word, sizeof(word)) == NULL) continue;
    uint32_t len = (uint32_t)strlen(word);
    if (used + len + 1 > sizeof(sw->words)) break;
    memcpy(sw->words + used, word, len + 1);
    used += len + 1;
    sw->words_nr++;
  }
  return RET_OK;
}

ret_t suggest_words_destroy(suggest_words_t* sw) {
  return_value_if_fail(sw != NULL, RET_BAD_PARAMS);
  ve_mem_free(sw);
  return RET_OK;
}
