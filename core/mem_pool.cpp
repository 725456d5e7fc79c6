// Fixed-block pools in front of another allocator. The default allocator does not use them.
#include "core/log.h"
#include "core/mem.h"

static bool mem_pool_serves(const mem_pool_t* pool, uint32_t size) {
  // A pool serves sizes from its minimum up to its block size inclusive; an unmade pool (NULL)
  // serves none.
  return pool != NULL && pool->min_block_size <= size && size <= pool->block_size;
}

static bool mem_pool_owns(const mem_pool_t* pool, const void* ptr) {
  const uint8_t* p = (const uint8_t*)ptr;
  // Owns any address from its first block to the end of its last, including addresses inside a
  // block.
  return pool != NULL && pool->start <= p && p < pool->start + pool->block_size * pool->block_nr;
}

static void* mem_pool_take(mem_pool_t* pool) {
  // First fit: a word with every bit set is skipped whole, and the first clear bit marks the block
  // handed out.
  for (uint32_t i = 0; i < pool->bitmap_len; i++) {
    uint32_t word = pool->bitmap[i];
    if (word == 0xFFFFFFFFu) continue;
    for (uint32_t j = 0; j < 32; j++) {
      uint32_t k = i * 32 + j;
      // Bits past block_nr in the last word stay clear but are not blocks: with 40 blocks, bit 8
      // of the second word is index 40 and ends the search.
      if (k >= pool->block_nr) return NULL;
      if ((word & (1u << j)) == 0) {
        pool->bitmap[i] |= 1u << j;
        pool->used++;
        return pool->start + k * pool->block_size;
      }
    }
  }
  return NULL;
}

static ret_t mem_pool_put(mem_pool_t* pool, void* ptr) {
  // Offset divided by block size gives the block index: offset 70 with 32-byte blocks is block 2.
  uint32_t k = (uint32_t)(((uint8_t*)ptr - pool->start) / pool->block_size);
  uint32_t bit = 1u << (k % 32);
  uint32_t* word = pool->bitmap + k / 32;
  // A block already free is left alone and reported as RET_NOT_FOUND.
  if ((*word & bit) == 0) return RET_NOT_FOUND;
  *word &= ~bit;
  pool->used--;
  return RET_OK;
}

static mem_pool_t* mem_pool_of(mem_allocator_pool_t* layer, const void* ptr) {
  for (mem_pool_t* pool : layer->pools) {
    if (mem_pool_owns(pool, ptr)) return pool;
  }
  return NULL;
}

static void* mem_pool_alloc(mem_allocator_t* allocator, uint32_t size, const char* func,
                            uint32_t line) {
  mem_allocator_pool_t* layer = (mem_allocator_pool_t*)allocator;
  for (mem_pool_t* pool : layer->pools) {
    // Only the first pool whose range fits is tried; when it is full the request goes to impl, not
    // to a later pool.
    if (mem_pool_serves(pool, size)) {
      void* p = mem_pool_take(pool);
      if (p != NULL) return p;
      break;
    }
  }
  return mem_allocator_alloc(layer->impl, size, func, line);
}

static void mem_pool_free(mem_allocator_t* allocator, void* ptr) {
  mem_allocator_pool_t* layer = (mem_allocator_pool_t*)allocator;
  if (ptr == NULL) return;
  mem_pool_t* pool = mem_pool_of(layer, ptr);
  if (pool != NULL) {
    // The result of the put is ignored.
    mem_pool_put(pool, ptr);
  } else {
    mem_allocator_free(layer->impl, ptr);
  }
}

static void* mem_pool_realloc(mem_allocator_t* allocator, void* ptr, uint32_t size,
                              const char* func, uint32_t line) {
  mem_allocator_pool_t* layer = (mem_allocator_pool_t*)allocator;
  if (ptr == NULL) return mem_pool_alloc(allocator, size, func, line);
  mem_pool_t* pool = mem_pool_of(layer, ptr);
  if (pool == NULL) return mem_allocator_realloc(layer->impl, ptr, size, func, line);
  // A block stays where it is while the new size is in its pool's range; shrinking below the
  // minimum or growing past the block moves it.
  if (mem_pool_serves(pool, size)) return ptr;
  void* p = mem_pool_alloc(allocator, size, func, line);
  if (p == NULL) return NULL;
  // Copies the smaller of the old block and the new size; the old block goes back to its pool only
  // after the new one is obtained, so on failure ptr stays valid.
  memcpy(p, ptr, pool->block_size < size ? pool->block_size : size);
  mem_pool_put(pool, ptr);
  return p;
}

static ret_t mem_pool_dump(mem_allocator_t* allocator) {
  mem_allocator_pool_t* layer = (mem_allocator_pool_t*)allocator;
  uint32_t total = 0;
  // Inner statistics come first, then one line per pool and the pool total.
  mem_allocator_dump(layer->impl);
  for (uint32_t i = 0; i < MEM_POOL_NR; i++) {
    const mem_pool_t* pool = layer->pools[i];
    if (pool == NULL) continue;
    log_debug("%u: block_size=%u block_nr=%u used=%u\n", i, pool->block_size, pool->block_nr,
              pool->used);
    total += pool->used;
  }
  log_debug("total_used=%u\n", total);
  return RET_OK;
}

static ret_t mem_pool_destroy(mem_allocator_t* allocator) {
  mem_allocator_pool_t* layer = (mem_allocator_pool_t*)allocator;
  for (mem_pool_t*& pool : layer->pools) {
    // Each pool is a single impl block, so one free releases its header, bitmap and blocks; impl
    // is destroyed after all of them.
    mem_allocator_free(layer->impl, pool);
    pool = NULL;
  }
  mem_allocator_destroy(layer->impl);
  allocator->vt = NULL;
  return RET_OK;
}

static const mem_allocator_vtable_t s_mem_pool_vtable = {
    .alloc = mem_pool_alloc,
    .realloc = mem_pool_realloc,
    .free = mem_pool_free,
    .dump = mem_pool_dump,
    .destroy = mem_pool_destroy,
};

// One block holds the pool header, its bitmap and its blocks.
static mem_pool_t* mem_pool_create(mem_allocator_t* impl, uint8_t block_size, uint16_t min_size,
                                   uint16_t block_nr) {
  uint32_t bitmap_len = (block_nr + 31) / 32;
  uint32_t header = (uint32_t)sizeof(mem_pool_t) + bitmap_len * 4;
  // Rounded up to 8 bytes; on a 64-bit build the header struct is 24 bytes, and 40 blocks need two
  // bitmap words, giving 32.
  header = (header + 7) & ~7u;
  uint8_t* mem = (uint8_t*)mem_allocator_alloc(impl, header + block_size * block_nr, __func__,
                                               __LINE__);
  return_value_if_fail(mem != NULL, NULL);
  mem_pool_t* pool = (mem_pool_t*)mem;
  pool->block_size = block_size;
  pool->bitmap_len = (uint8_t)bitmap_len;
  pool->block_nr = block_nr;
  pool->min_block_size = min_size;
  pool->used = 0;
  pool->bitmap = (uint32_t*)(mem + sizeof(mem_pool_t));
  memset(pool->bitmap, 0, bitmap_len * 4);
  pool->start = mem + header;
  return pool;
}

mem_allocator_t* mem_allocator_pool_init(mem_allocator_pool_t* layer, mem_allocator_t* impl,
                                         const uint8_t block_sizes[MEM_POOL_NR],
                                         const uint16_t min_sizes[MEM_POOL_NR],
                                         const uint16_t block_nrs[MEM_POOL_NR]) {
  return_value_if_fail(layer != NULL && impl != NULL && block_sizes != NULL && min_sizes != NULL &&
                           block_nrs != NULL,
                       NULL);
  // Zeroing leaves unmade pools NULL, which the other pool functions skip.
  memset((void*)layer, 0, sizeof(*layer));
  layer->allocator.vt = &s_mem_pool_vtable;
  layer->impl = impl;
  for (uint32_t i = 0; i < MEM_POOL_NR; i++) {
    // Empty entries are skipped; the count cap keeps the bitmap length within its 8-bit field, at
    // most 255 words of 32 bits.
    if (block_sizes[i] == 0 || block_nrs[i] == 0 || block_nrs[i] > 255 * 32) continue;
    layer->pools[i] = mem_pool_create(impl, block_sizes[i], min_sizes[i], block_nrs[i]);
    if (layer->pools[i] == NULL) {
      // Releases the pools already made; impl itself is not destroyed.
      for (mem_pool_t* pool : layer->pools) mem_allocator_free(impl, pool);
      return NULL;
    }
  }
  return &layer->allocator;
}
