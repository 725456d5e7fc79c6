#pragma once
// A condition variable over SDL's, waited on with a ve_mutex_t.
#include "core/mutex.h"

struct SDL_cond;

typedef struct _ve_cond_t {
  SDL_cond* cond;
} ve_cond_t;

ve_cond_t* ve_cond_create(void);
ret_t ve_cond_wait(ve_cond_t* cond, ve_mutex_t* mutex);
// At most ms milliseconds (0xFFFFFFFF waits without limit); RET_FAIL on time-out and on error.
ret_t ve_cond_wait_timeout(ve_cond_t* cond, ve_mutex_t* mutex, uint32_t ms);
ret_t ve_cond_signal(ve_cond_t* cond);
ret_t ve_cond_broadcast(ve_cond_t* cond);
ret_t ve_cond_destroy(ve_cond_t* cond);
