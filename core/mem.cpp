/*
 * Routes every allocation through a small table of alloc, realloc, free, dump and destroy, and
 * stacks two implementations. A C-heap allocator at the bottom rounds sizes up to 8 bytes and
 * keeps atomic counts of live blocks and bytes with their peaks. An out-of-memory layer above it
 * retries each failed request and reports every failure to a handler set at run time. The global
 * calls build that stack on first use and send all requests to its top, and calloc asks the heap
 * to zero through thread-local flags so a block the heap already zeroed is not cleared twice.
 */
#include "core/mem.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "core/log.h"

// A failing request is tried this many times, with a report after each failure.
static const uint32_t MEM_MAX_TRIES = 5;
// Marks a request too big for 32 bits; the out-of-memory layer never passes it to the heap.
static const uint32_t MEM_IMPOSSIBLE_SIZE = 0xFFFFFFFF;

/* dispatch */

void* mem_allocator_alloc(mem_allocator_t* allocator, uint32_t size, const char* func,
                          uint32_t line) {
  // Each dispatcher checks the allocator, its table and the entry, so an allocator whose table was
  // cleared by destroy answers NULL or RET_BAD_PARAMS, and free does nothing.
  return_value_if_fail(allocator != NULL && allocator->vt != NULL && allocator->vt->alloc != NULL,
                       NULL);
  return allocator->vt->alloc(allocator, size, func, line);
}

void* mem_allocator_realloc(mem_allocator_t* allocator, void* ptr, uint32_t size,
                            const char* func, uint32_t line) {
  return_value_if_fail(
      allocator != NULL && allocator->vt != NULL && allocator->vt->realloc != NULL, NULL);
  return allocator->vt->realloc(allocator, ptr, size, func, line);
}

void mem_allocator_free(mem_allocator_t* allocator, void* ptr) {
  return_if_fail(allocator != NULL && allocator->vt != NULL && allocator->vt->free != NULL);
  allocator->vt->free(allocator, ptr);
}

ret_t mem_allocator_dump(mem_allocator_t* allocator) {
  return_value_if_fail(allocator != NULL && allocator->vt != NULL && allocator->vt->dump != NULL,
                       RET_BAD_PARAMS);
  return allocator->vt->dump(allocator);
}

ret_t mem_allocator_destroy(mem_allocator_t* allocator) {
  return_value_if_fail(
      allocator != NULL && allocator->vt != NULL && allocator->vt->destroy != NULL,
      RET_BAD_PARAMS);
  return allocator->vt->destroy(allocator);
}

/* C heap */

// Rounds up to a multiple of 8; false when that would pass the 32-bit range.
static bool mem_round_size(uint32_t size, uint32_t* rounded) {
  // 0xFFFFFFF8 still rounds to itself; one more would wrap past zero. For example 13 becomes 16.
  if (size > 0xFFFFFFF8u) return false;
  *rounded = (size + 7) & ~7u;
  return true;
}

static void atomic_raise(std::atomic<uint32_t>& max, uint32_t value) {
  uint32_t old = max.load(std::memory_order_relaxed);
  // A failed exchange reloads old, so the loop ends once value is no longer larger or has been
  // stored; a peak only grows.
  while (value > old && !max.compare_exchange_weak(old, value, std::memory_order_relaxed)) {
  }
}

static void mem_std_count(mem_allocator_std_t* std, int32_t nr_delta, int64_t size_delta) {
  // Negative deltas wrap through unsigned arithmetic and so subtract: -1 adds 0xFFFFFFFF. Sizes
  // count the heap's usable size, which can exceed the rounded request.
  uint32_t nr = std->used_nr.fetch_add((uint32_t)nr_delta) + (uint32_t)nr_delta;
  uint32_t size = std->used_size.fetch_add((uint32_t)size_delta) + (uint32_t)size_delta;
  atomic_raise(std->max_used_nr, nr);
  atomic_raise(std->max_used_size, size);
}

// Set by ve_mem_calloc around its allocation: the C heap then zeroes the block itself, which
// leaves pages fresh from the system (already zero) untouched until they are used, and names
// the block it zeroed so that ve_mem_calloc need not fill it again.
static thread_local bool t_zero_wanted = false;
static thread_local void* t_zeroed_block = NULL;

static void* mem_std_alloc(mem_allocator_t* allocator, uint32_t size, const char*, uint32_t) {
  uint32_t rounded = 0;
  if (!mem_round_size(size, &rounded)) return NULL;
  // calloc only while a zeroed block is pending for this thread.
  void* p = t_zero_wanted ? calloc(1, rounded) : malloc(rounded);
  if (p != NULL) {
    if (t_zero_wanted) t_zeroed_block = p;
    mem_std_count((mem_allocator_std_t*)allocator, 1, (int64_t)malloc_usable_size(p));
  }
  return p;
}

static void mem_std_free(mem_allocator_t* allocator, void* ptr) {
  if (ptr == NULL) return;
  // Read before free, since the block cannot be asked about afterwards.
  int64_t size = (int64_t)malloc_usable_size(ptr);
  free(ptr);
  mem_std_count((mem_allocator_std_t*)allocator, -1, -size);
}

static void* mem_std_realloc(mem_allocator_t* allocator, void* ptr, uint32_t size,
                             const char* func, uint32_t line) {
  // A NULL block is a fresh allocation, which also honours a pending zero request.
  if (ptr == NULL) return mem_std_alloc(allocator, size, func, line);
  if (size == 0) {
    // Resizing to nothing releases the block: say so with NULL, the heap's own answer.
    mem_std_free(allocator, ptr);
    return NULL;
  }
  uint32_t rounded = 0;
  if (!mem_round_size(size, &rounded)) return NULL;
  // Taken before realloc, which may move or release the old block; on failure the block and the
  // counts stay as they were.
  int64_t old_size = (int64_t)malloc_usable_size(ptr);
  void* p = realloc(ptr, rounded);
  if (p != NULL) {
    mem_std_count((mem_allocator_std_t*)allocator, 0, (int64_t)malloc_usable_size(p) - old_size);
  }
  return p;
}

static ret_t mem_std_dump(mem_allocator_t* allocator) {
  mem_allocator_std_t* std = (mem_allocator_std_t*)allocator;
  log_debug("used_nr=%u used_size=%u max_used_nr=%u max_used_size=%u\n", std->used_nr.load(),
            std->used_size.load(), std->max_used_nr.load(), std->max_used_size.load());
  return RET_OK;
}

static ret_t mem_std_destroy(mem_allocator_t* allocator) {
  // Clearing the table makes later calls through the dispatchers fail their checks.
  allocator->vt = NULL;
  return RET_OK;
}

static const mem_allocator_vtable_t s_mem_std_vtable = {
    .alloc = mem_std_alloc,
    .realloc = mem_std_realloc,
    .free = mem_std_free,
    .dump = mem_std_dump,
    .destroy = mem_std_destroy,
};

mem_allocator_t* mem_allocator_std_init(mem_allocator_std_t* std) {
  return_value_if_fail(std != NULL, NULL);
  std->allocator.vt = &s_mem_std_vtable;
  std->max_used_nr = 0;
  std->max_used_size = 0;
  std->used_nr = 0;
  std->used_size = 0;
  return &std->allocator;
}

/* out-of-memory layer */

static std::atomic<ve_mem_on_out_of_memory_t> s_on_out_of_memory{NULL};
static std::atomic<void*> s_on_out_of_memory_ctx{NULL};

ret_t ve_mem_set_on_out_of_memory(ve_mem_on_out_of_memory_t on_out_of_memory, void* ctx) {
  // The context is stored before the handler and a report loads the handler first, so with one
  // setting thread a report that sees a new handler also sees its context.
  s_on_out_of_memory_ctx = ctx;
  s_on_out_of_memory = on_out_of_memory;
  return RET_OK;
}

static ret_t mem_oom_report(uint32_t tries, uint32_t size, const char* func, uint32_t line) {
  // Every failure is logged, handler or not; without a handler the result is RET_NOT_IMPL, which
  // the retry loops ignore.
  log_debug("oom %s:%u times=%u size=%u\n", func != NULL ? func : "", line, tries, size);
  fflush(stdout);
  ve_mem_on_out_of_memory_t handler = s_on_out_of_memory.load();
  if (handler == NULL) return RET_NOT_IMPL;
  return handler(s_on_out_of_memory_ctx.load(), tries, size);
}

static void* mem_oom_alloc(mem_allocator_t* allocator, uint32_t size, const char* func,
                           uint32_t line) {
  mem_allocator_t* impl = ((mem_allocator_oom_t*)allocator)->impl;
  // With no handler and a heap that keeps failing, the heap is asked five times, five reports are
  // made and NULL is returned; the handler's result never ends the loop early.
  for (uint32_t tries = 1; tries <= MEM_MAX_TRIES; tries++) {
    // An impossible size skips the heap but is still reported on each of the five tries.
    if (size != MEM_IMPOSSIBLE_SIZE) {
      void* p = mem_allocator_alloc(impl, size, func, line);
      if (p != NULL) return p;
    }
    mem_oom_report(tries, size, func, line);
  }
  return NULL;
}

static void* mem_oom_realloc(mem_allocator_t* allocator, void* ptr, uint32_t size,
                             const char* func, uint32_t line) {
  mem_allocator_t* impl = ((mem_allocator_oom_t*)allocator)->impl;
  if (ptr != NULL && size == 0) {
    // The block is gone after this call whatever it answers: never try it again.
    return mem_allocator_realloc(impl, ptr, 0, func, line);
  }
  // A NULL ptr makes this a plain allocation, retried like one.
  for (uint32_t tries = 1; tries <= MEM_MAX_TRIES; tries++) {
    void* p = mem_allocator_realloc(impl, ptr, size, func, line);
    if (p != NULL) return p;
    mem_oom_report(tries, size, func, line);
  }
  return NULL;
}

static void mem_oom_free(mem_allocator_t* allocator, void* ptr) {
  // NULL is dropped here instead of being passed down.
  if (ptr == NULL) return;
  mem_allocator_free(((mem_allocator_oom_t*)allocator)->impl, ptr);
}

static ret_t mem_oom_dump(mem_allocator_t* allocator) {
  // The inner allocator's result is not passed on.
  mem_allocator_dump(((mem_allocator_oom_t*)allocator)->impl);
  return RET_OK;
}

static ret_t mem_oom_destroy(mem_allocator_t* allocator) {
  // Destroys the inner allocator too, so the layer owns it.
  mem_allocator_destroy(((mem_allocator_oom_t*)allocator)->impl);
  allocator->vt = NULL;
  return RET_OK;
}

static const mem_allocator_vtable_t s_mem_oom_vtable = {
    .alloc = mem_oom_alloc,
    .realloc = mem_oom_realloc,
    .free = mem_oom_free,
    .dump = mem_oom_dump,
    .destroy = mem_oom_destroy,
};

mem_allocator_t* mem_allocator_oom_init(mem_allocator_oom_t* oom, mem_allocator_t* impl) {
  return_value_if_fail(oom != NULL && impl != NULL, NULL);
  oom->allocator.vt = &s_mem_oom_vtable;
  oom->impl = impl;
  return &oom->allocator;
}

/* default allocator */

static mem_allocator_t* s_allocator = NULL;

mem_allocator_t* ve_mem_get_allocator(void) {
  // Both allocators are static, so the stack lasts for the whole program; once built, the same top
  // is returned every time.
  if (s_allocator == NULL) {
    static mem_allocator_std_t std;
    static mem_allocator_oom_t oom;
    s_allocator = mem_allocator_oom_init(&oom, mem_allocator_std_init(&std));
  }
  return s_allocator;
}

void* ve_mem_alloc(uint32_t size, const char* func, uint32_t line) {
  return mem_allocator_alloc(ve_mem_get_allocator(), size, func, line);
}

void* ve_mem_calloc(uint32_t nmemb, uint32_t size, const char* func, uint32_t line) {
  // Multiplied in 64 bits: 0x10000 × 0x10000 is 2^32, past 32 bits, so it becomes the impossible
  // size and fails after five reports.
  uint64_t total = (uint64_t)nmemb * size;
  // A product beyond 32 bits fails like any impossible request, never as a short block.
  uint32_t asked = total > 0xFFFFFFFFu ? MEM_IMPOSSIBLE_SIZE : (uint32_t)total;
  // An out-of-memory handler may allocate meanwhile, zeroed or not: the outer request is
  // restored after, and only the very block returned counts as zeroed by the heap.
  bool outer_wanted = t_zero_wanted;
  void* outer_block = t_zeroed_block;
  // The marker is cleared so a block zeroed on an earlier call cannot be mistaken for this one.
  t_zero_wanted = true;
  t_zeroed_block = NULL;
  void* p = ve_mem_alloc(asked, func, line);
  // Only a block the heap itself got from calloc equals the marker; a block from any other path is
  // cleared below.
  bool zeroed = p != NULL && p == t_zeroed_block;
  t_zero_wanted = outer_wanted;
  t_zeroed_block = outer_block;
  // Clears the asked bytes, not the rounded size.
  if (p != NULL && !zeroed) memset(p, 0, asked);
  return p;
}

void* ve_mem_realloc(void* ptr, uint32_t size, const char* func, uint32_t line) {
  return mem_allocator_realloc(ve_mem_get_allocator(), ptr, size, func, line);
}

void ve_mem_free(void* ptr) {
  mem_allocator_free(ve_mem_get_allocator(), ptr);
}

ret_t ve_mem_dump(void) {
  return mem_allocator_dump(ve_mem_get_allocator());
}

ret_t ve_mem_init(void) {
  // Nothing to prepare: the allocator stack is built on first use.
  return RET_OK;
}

bool ve_mem_is_valid_addr(const void* addr) {
  // True only above 0x10000, so NULL and small values are rejected.
  return (uintptr_t)addr > 0x10000;
}
