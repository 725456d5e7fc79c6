#pragma once
// Makes every allocation and reallocation of the toolkit allocator fail while alive, for tests
// of what a caller keeps when memory runs out.
#include "core/mem.h"

struct FailingAllocs {
  mem_allocator_t* allocator = ve_mem_get_allocator();
  const mem_allocator_vtable_t* saved = allocator->vt;
  mem_allocator_vtable_t failing = *saved;
  FailingAllocs() {
    failing.alloc = [](mem_allocator_t*, uint32_t, const char*, uint32_t) -> void* {
      return nullptr;
    };
    failing.realloc = [](mem_allocator_t*, void*, uint32_t, const char*, uint32_t) -> void* {
      return nullptr;
    };
    allocator->vt = &failing;
  }
  ~FailingAllocs() { allocator->vt = saved; }
};
