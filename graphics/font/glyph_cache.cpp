/*
 * Keeps glyphs in a fixed array of entries, with a chained hash index over (code, size) kept
 * beside it. Add fills the next free slot until the array is full. After that it reuses the entry
 * entry_oldest picks: the entry is unlinked from its chain and its glyph goes to destroy_glyph
 * before reuse. Lookup walks one bucket's chain, copies the record out and stamps the access time
 * that eviction and shrink order by. Shrink reorders the entries and rebuilds the whole index, so
 * an entry index is never valid across a shrink.
 */
#include "graphics/font/glyph_cache.h"

#include <algorithm>

#include "core/mem.h"
#include "core/time_now.h"

namespace {

// Marks an empty bucket and the end of a chain; an entry index is never negative, so it cannot
// clash with one.
const int32_t NO_ENTRY = -1;

// The result is a power of two, so bucket_of can use a mask instead of a modulo. Example: capacity
// 5 doubles n through 1, 2, 4, 8 to 16, the first value not below 10. Init caps capacity at
// INT32_MAX / 2, so capacity * 2 stays in range.
uint32_t bucket_count_for(uint32_t capacity) {
  // At most half full, so chains stay short.
  uint32_t n = 1;
  while (n < capacity * 2) n <<= 1;
  return n;
}

// The final shift folds high bits into the low bits, which are the only bits bucket_of keeps.
uint32_t key_hash(uint32_t code, uint16_t size) {
  uint32_t h = code * 0x9E3779B1u;
  h ^= (uint32_t)size * 0x85EBCA77u;
  return h ^ (h >> 15);
}

int32_t* bucket_of(glyph_cache_t* cache, uint32_t code, uint16_t size) {
  return cache->buckets + (key_hash(code, size) & cache->bucket_mask);
}

// Pushes entry i onto the front of its bucket's chain. The entry's code and size must already be
// set, because they choose the bucket.
void index_link(glyph_cache_t* cache, uint32_t i) {
  const glyph_cache_entry_t* e = cache->items + i;
  int32_t* head = bucket_of(cache, e->code, e->size);
  cache->chain[i] = *head;
  *head = (int32_t)i;
}

// Walks pointers to links (the bucket head or a chain slot), so removing the head and removing a
// later entry are the same store. The entry must still hold the key it was linked under, which is
// why entry_get unlinks before entry_clear.
void index_unlink(glyph_cache_t* cache, uint32_t i) {
  const glyph_cache_entry_t* e = cache->items + i;
  for (int32_t* p = bucket_of(cache, e->code, e->size); *p != NO_ENTRY; p = cache->chain + *p) {
    if (*p == (int32_t)i) {
      *p = cache->chain[i];
      return;
    }
  }
}

// Used after init and after shrink, when entries have moved; it relinks entries 0 to size - 1 from
// empty buckets.
void index_rebuild(glyph_cache_t* cache) {
  std::fill(cache->buckets, cache->buckets + cache->bucket_mask + 1, NO_ENTRY);
  for (uint32_t i = 0; i < cache->size; i++) index_link(cache, i);
}

// The entry is zeroed only when its glyph is handed to destroy_glyph.
void entry_clear(glyph_cache_t* cache, glyph_cache_entry_t* e) {
  if (cache->destroy_glyph != NULL && e->glyph != NULL) {
    cache->destroy_glyph(e->glyph);
    memset(e, 0, sizeof(*e));
  }
}

// The least recently used entry; an entry never used stops the search.
uint32_t entry_oldest(const glyph_cache_t* cache) {
  uint32_t oldest = 0;
  for (uint32_t i = 0; i < cache->size; i++) {
    uint64_t t = cache->items[i].last_access;
    if (t < cache->items[oldest].last_access) oldest = i;
    if (t == 0) break;
  }
  return oldest;
}

glyph_cache_entry_t* entry_get(glyph_cache_t* cache) {
  // Below capacity, slots are handed out in order, so entries 0 to size - 1 are always in use.
  if (cache->size < cache->capacity) return cache->items + cache->size++;
  // Example: a full cache with last_access 50, 20, 40 gives entry 1.
  uint32_t i = entry_oldest(cache);
  index_unlink(cache, i);
  entry_clear(cache, cache->items + i);
  return cache->items + i;
}

}  // namespace

glyph_cache_t* glyph_cache_init(glyph_cache_t* cache, uint32_t capacity,
                                glyph_cache_destroy_glyph_t destroy_glyph) {
  // The capacity bound keeps bucket_count_for's doubling and every int32_t index in range.
  return_value_if_fail(cache != NULL && capacity > 0 && capacity <= INT32_MAX / 2, NULL);
  // Zeroing first gives deinit a size of 0 and null pointers for arrays not yet allocated if an
  // allocation fails.
  memset(cache, 0, sizeof(*cache));
  uint32_t buckets = bucket_count_for(capacity);
  cache->items = (glyph_cache_entry_t*)ve_mem_calloc(capacity, sizeof(glyph_cache_entry_t),
                                                     "glyph_cache_init", __LINE__);
  cache->chain = (int32_t*)ve_mem_calloc(capacity, sizeof(int32_t), "glyph_cache_init", __LINE__);
  cache->buckets = (int32_t*)ve_mem_calloc(buckets, sizeof(int32_t), "glyph_cache_init", __LINE__);
  if (cache->items == NULL || cache->chain == NULL || cache->buckets == NULL) {
    glyph_cache_deinit(cache);
    return NULL;
  }
  cache->capacity = capacity;
  cache->destroy_glyph = destroy_glyph;
  cache->bucket_mask = buckets - 1;
  // calloc leaves the buckets 0, which would read as entry 0; the rebuild sets them to NO_ENTRY.
  index_rebuild(cache);
  return cache;
}

ret_t glyph_cache_lookup(glyph_cache_t* cache, uint32_t code, uint16_t font_size,
                         glyph_t* glyph) {
  return_value_if_fail(cache != NULL && cache->items != NULL && glyph != NULL, RET_BAD_PARAMS);
  // Of equal keys the lowest entry answers, as a walk of the entries in order would find it.
  int32_t found = NO_ENTRY;
  for (int32_t i = *bucket_of(cache, code, font_size); i != NO_ENTRY; i = cache->chain[i]) {
    const glyph_cache_entry_t* e = cache->items + i;
    if (e->code == code && e->size == font_size && (found == NO_ENTRY || i < found)) found = i;
  }
  if (found == NO_ENTRY) return RET_NOT_FOUND;
  glyph_cache_entry_t* e = cache->items + found;
  *glyph = *e->glyph;
  // A hit refreshes the entry, so entry_get and glyph_cache_shrink keep it over older ones.
  e->last_access = time_now_ms();
  return RET_OK;
}

ret_t glyph_cache_add(glyph_cache_t* cache, uint32_t code, uint16_t font_size, glyph_t* glyph) {
  return_value_if_fail(cache != NULL && cache->items != NULL && glyph != NULL, RET_BAD_PARAMS);
  // No check is made for an existing key: adding one twice leaves two entries, and lookup answers
  // with the lower index.
  glyph_cache_entry_t* e = entry_get(cache);
  e->glyph = glyph;
  e->size = font_size;
  e->code = code;
  e->last_access = time_now_ms();
  // The entry is linked only after its key is written, since the key picks the bucket.
  index_link(cache, (uint32_t)(e - cache->items));
  return RET_OK;
}

ret_t glyph_cache_shrink(glyph_cache_t* cache, uint32_t cache_size) {
  return_value_if_fail(cache != NULL && cache->items != NULL, RET_BAD_PARAMS);
  if (cache_size >= cache->size) return RET_OK;
  // Sorts newest first; the stable sort keeps equal times in their order. Example: size 4 with
  // cache_size 2 keeps the two most recent entries and clears the other two.
  std::stable_sort(cache->items, cache->items + cache->size,
                   [](const glyph_cache_entry_t& a, const glyph_cache_entry_t& b) {
                     return a.last_access > b.last_access;
                   });
  for (uint32_t i = cache_size; i < cache->size; i++) {
    glyph_cache_entry_t* e = cache->items + i;
    entry_clear(cache, e);
    memset(e, 0, sizeof(*e));
  }
  cache->size = cache_size;
  // Sorting moved entries to new indexes, so every chain is rebuilt.
  index_rebuild(cache);
  return RET_OK;
}

ret_t glyph_cache_deinit(glyph_cache_t* cache) {
  return_value_if_fail(cache != NULL, RET_BAD_PARAMS);
  // The items check lets deinit run on a cache whose init failed.
  for (uint32_t i = 0; cache->items != NULL && i < cache->size; i++) {
    entry_clear(cache, cache->items + i);
  }
  ve_mem_free(cache->items);
  ve_mem_free(cache->chain);
  ve_mem_free(cache->buckets);
  memset(cache, 0, sizeof(*cache));
  return RET_OK;
}
