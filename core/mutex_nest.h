#pragma once
// A recursive mutex that tracks its owner and depth itself: only the owner's unlocks count.
#include <atomic>

#include "core/mutex.h"

typedef struct _ve_mutex_nest_t {
  ve_mutex_t* mutex;
  // Written only by the holder; other threads read it once, to learn they are not the owner.
  std::atomic<uint64_t> owner;  // thread id of the holder, 0 when free
  int32_t depth;                // locks the owner holds
} ve_mutex_nest_t;

ve_mutex_nest_t* ve_mutex_nest_create(void);
ret_t ve_mutex_nest_lock(ve_mutex_nest_t* mutex_nest);
// RET_FAIL when another thread holds it or the lock fails.
ret_t ve_mutex_nest_try_lock(ve_mutex_nest_t* mutex_nest);
// An unlock by a thread that is not the owner changes nothing and answers RET_OK.
ret_t ve_mutex_nest_unlock(ve_mutex_nest_t* mutex_nest);
ret_t ve_mutex_nest_destroy(ve_mutex_nest_t* mutex_nest);
