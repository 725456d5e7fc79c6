/*
 * Keeps one process-wide, growable array of (kind, address, size) entries behind a mutex.
 * Registering appends an entry unless that exact one exists, and the live check looks one up.
 * Forgetting removes every entry with the address and frees the array once it is empty.
 */
#include "core/url_block.h"

#include <atomic>
#include <mutex>

#include "core/mem.h"

namespace {

struct url_block_t {
  url_block_kind_t kind;
  const void* block;
  uint32_t size;
};

// Readers and writers may be made on any thread.
std::mutex g_lock;
url_block_t* g_blocks = NULL;
uint32_t g_capacity = 0;
// Lets write buffers skip the lock while no URL was ever handed out.
std::atomic<uint32_t> g_count{0};

int32_t find_block(url_block_kind_t kind, const void* block, uint32_t size) {
  // Only called with g_lock held, so g_count can't change during the scan.
  for (uint32_t i = 0; i < g_count; i++) {
    const url_block_t* e = g_blocks + i;
    if (e->kind == kind && e->block == block && e->size == size) return (int32_t)i;
  }
  return -1;
}

}  // namespace

ret_t url_block_register(url_block_kind_t kind, const void* block, uint32_t size) {
  return_value_if_fail(block != NULL, RET_BAD_PARAMS);
  std::lock_guard<std::mutex> guard(g_lock);
  if (find_block(kind, block, size) >= 0) return RET_OK;
  uint32_t count = g_count;
  if (count == g_capacity) {
    // Grows by half plus 8: 0, 8, 20, 38 entries.
    uint32_t capacity = g_capacity + g_capacity / 2 + 8;
    url_block_t* blocks = VE_REALLOCT(url_block_t, g_blocks, capacity);
    return_value_if_fail(blocks != NULL, RET_OOM);
    g_blocks = blocks;
    g_capacity = capacity;
  }
  g_blocks[count] = url_block_t{kind, block, size};
  // The count is raised only after the entry is written.
  g_count = count + 1;
  return RET_OK;
}

bool url_block_is_live(url_block_kind_t kind, const void* block, uint32_t size) {
  return_value_if_fail(block != NULL, false);
  std::lock_guard<std::mutex> guard(g_lock);
  return find_block(kind, block, size) >= 0;
}

ret_t url_block_forget(const void* block) {
  // Reading the atomic count without the lock lets a forget return at once while nothing is
  // registered.
  if (block == NULL || g_count == 0) return RET_OK;
  std::lock_guard<std::mutex> guard(g_lock);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < g_count; i++) {
    if (g_blocks[i].block != block) g_blocks[kept++] = g_blocks[i];
  }
  g_count = kept;
  // With nothing left, the array is freed and the capacity reset, so the next register allocates
  // anew.
  if (kept == 0) {
    VE_FREE(g_blocks);
    g_capacity = 0;
  }
  return RET_OK;
}
