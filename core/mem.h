#pragma once
// The toolkit allocator: every allocation names its caller (function and line) for the
// out-of-memory report, and passes an out-of-memory layer that retries five times.
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/types_def.h"

struct _mem_allocator_t;
typedef struct _mem_allocator_t mem_allocator_t;

typedef struct _mem_allocator_vtable_t {
  void* (*alloc)(mem_allocator_t* allocator, uint32_t size, const char* func, uint32_t line);
  void* (*realloc)(mem_allocator_t* allocator, void* ptr, uint32_t size, const char* func,
                   uint32_t line);
  void (*free)(mem_allocator_t* allocator, void* ptr);
  ret_t (*dump)(mem_allocator_t* allocator);
  ret_t (*destroy)(mem_allocator_t* allocator);
} mem_allocator_vtable_t;

struct _mem_allocator_t {
  const mem_allocator_vtable_t* vt;
};

// C-heap allocator with live-block statistics (updated atomically: any thread may allocate).
typedef struct _mem_allocator_std_t {
  mem_allocator_t allocator;
  std::atomic<uint32_t> max_used_nr;
  std::atomic<uint32_t> max_used_size;
  std::atomic<uint32_t> used_nr;
  std::atomic<uint32_t> used_size;
} mem_allocator_std_t;

// Retries a failed allocation up to five times, reporting each failure.
typedef struct _mem_allocator_oom_t {
  mem_allocator_t allocator;
  mem_allocator_t* impl;
} mem_allocator_oom_t;

typedef struct _mem_pool_t {
  uint8_t block_size;
  uint8_t bitmap_len;
  uint16_t block_nr;
  uint16_t min_block_size;
  uint16_t used;
  uint32_t* bitmap;
  uint8_t* start;
} mem_pool_t;

#define MEM_POOL_NR 5

// Fixed-block pools in front of another allocator.
typedef struct _mem_allocator_pool_t {
  mem_allocator_t allocator;
  mem_allocator_t* impl;
  mem_pool_t* pools[MEM_POOL_NR];
} mem_allocator_pool_t;

typedef ret_t (*ve_mem_on_out_of_memory_t)(void* ctx, uint32_t tries, uint32_t size);

void* mem_allocator_alloc(mem_allocator_t* allocator, uint32_t size, const char* func,
                          uint32_t line);
void* mem_allocator_realloc(mem_allocator_t* allocator, void* ptr, uint32_t size,
                            const char* func, uint32_t line);
void mem_allocator_free(mem_allocator_t* allocator, void* ptr);
ret_t mem_allocator_dump(mem_allocator_t* allocator);
ret_t mem_allocator_destroy(mem_allocator_t* allocator);

mem_allocator_t* mem_allocator_std_init(mem_allocator_std_t* std);
mem_allocator_t* mem_allocator_oom_init(mem_allocator_oom_t* oom, mem_allocator_t* impl);
// Pools of block_sizes[i] bytes (at most 255) serving requests from min_sizes[i] up, with
// block_nrs[i] blocks each; every pool is one block of impl. NULL when a pool cannot be made.
mem_allocator_t* mem_allocator_pool_init(mem_allocator_pool_t* pool, mem_allocator_t* impl,
                                         const uint8_t block_sizes[MEM_POOL_NR],
                                         const uint16_t min_sizes[MEM_POOL_NR],
                                         const uint16_t block_nrs[MEM_POOL_NR]);

void* ve_mem_alloc(uint32_t size, const char* func, uint32_t line);
void* ve_mem_calloc(uint32_t nmemb, uint32_t size, const char* func, uint32_t line);
void* ve_mem_realloc(void* ptr, uint32_t size, const char* func, uint32_t line);
void ve_mem_free(void* ptr);
ret_t ve_mem_dump(void);
mem_allocator_t* ve_mem_get_allocator(void);
ret_t ve_mem_set_on_out_of_memory(ve_mem_on_out_of_memory_t on_out_of_memory, void* ctx);
ret_t ve_mem_init(void);
bool ve_mem_is_valid_addr(const void* addr);

// Sizes and counts reach the allocator's 32-bit interface through these: one that is negative
// or past 32 bits becomes a size no allocation can have, so the request fails like any other
// out-of-memory instead of wrapping into a short block.
template <typename T>
constexpr uint32_t ve_mem_size(T size) {
  static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "a size is a whole number");
  if constexpr (std::is_signed_v<T>) {
    if (size < 0) return UINT32_MAX;
  }
  return (uint64_t)size < UINT32_MAX ? (uint32_t)size : UINT32_MAX;
}

// n elements of elem_size bytes, counted in 64 bits.
template <typename T>
constexpr uint32_t ve_mem_array_size(T n, size_t elem_size) {
  uint32_t count = ve_mem_size(n);
  return count == UINT32_MAX ? UINT32_MAX : ve_mem_size((uint64_t)count * elem_size);
}

// Shorthands that pass the caller's function name and line.
#define VE_MEM_ALLOC(size) ve_mem_alloc(ve_mem_size(size), __func__, __LINE__)
#define VE_MEM_REALLOC(ptr, size) ve_mem_realloc((ptr), ve_mem_size(size), __func__, __LINE__)
#define VE_ALLOC(type) ((type*)ve_mem_alloc(sizeof(type), __func__, __LINE__))
#define VE_ZALLOC(type) ((type*)ve_mem_calloc(1, sizeof(type), __func__, __LINE__))
#define VE_ZALLOCN(type, n) \
  ((type*)ve_mem_calloc(1, ve_mem_array_size((n), sizeof(type)), __func__, __LINE__))
#define VE_REALLOCT(type, ptr, n) \
  ((type*)ve_mem_realloc((ptr), ve_mem_array_size((n), sizeof(type)), __func__, __LINE__))
#define VE_FREE(ptr)    \
  do {                  \
    ve_mem_free(ptr);   \
    (ptr) = NULL;       \
  } while (0)
