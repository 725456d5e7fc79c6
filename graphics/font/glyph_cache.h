#pragma once
// Rendered glyphs of one font kept under (character code, pixel size) in a fixed number of
// entries; a full cache recycles its least recently used entry. Entries keep their places
// (only shrinking reorders them), and a small hash index beside them finds a key without
// walking the entries.
#include "pixels/glyph.h"

typedef ret_t (*glyph_cache_destroy_glyph_t)(glyph_t* glyph);

typedef struct _glyph_cache_entry_t {
  uint64_t last_access;  // time_now_ms of the last add or hit
  uint16_t size;
  uint32_t code;  // code point
  glyph_t* glyph;  // owned by the cache
} glyph_cache_entry_t;

typedef struct _glyph_cache_t {
  uint32_t size;
  uint32_t capacity;
  glyph_cache_entry_t* items;
  glyph_cache_destroy_glyph_t destroy_glyph;
  // Hash index: bucket heads and a chain link per entry, both entry indexes (-1 ends a chain).
  int32_t* buckets;
  int32_t* chain;
  uint32_t bucket_mask;
} glyph_cache_t;

glyph_cache_t* glyph_cache_init(glyph_cache_t* cache, uint32_t capacity,
                                glyph_cache_destroy_glyph_t destroy_glyph);
// Copies the cached record into glyph; the bitmap stays the cache's.
ret_t glyph_cache_lookup(glyph_cache_t* cache, uint32_t code, uint16_t font_size, glyph_t* glyph);
// The cache takes the glyph record.
ret_t glyph_cache_add(glyph_cache_t* cache, uint32_t code, uint16_t font_size, glyph_t* glyph);
// Keeps the cache_size most recently used entries.
ret_t glyph_cache_shrink(glyph_cache_t* cache, uint32_t cache_size);
ret_t glyph_cache_deinit(glyph_cache_t* cache);
