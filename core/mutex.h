#pragma once
// A mutex over SDL's. It is recursive for its owner, as SDL's is: the holder may lock it again,
// and each lock needs its own unlock.
#include "core/types_def.h"

struct SDL_mutex;

typedef struct _ve_mutex_t {
  SDL_mutex* mutex;
} ve_mutex_t;

ve_mutex_t* ve_mutex_create(void);
ret_t ve_mutex_lock(ve_mutex_t* mutex);
// RET_TIMEOUT when another thread holds it; RET_FAIL for any other failure.
ret_t ve_mutex_try_lock(ve_mutex_t* mutex);
ret_t ve_mutex_unlock(ve_mutex_t* mutex);
ret_t ve_mutex_destroy(ve_mutex_t* mutex);
