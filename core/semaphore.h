#pragma once
// A counting semaphore over SDL's.
#include "core/types_def.h"

struct SDL_semaphore;

typedef struct _ve_semaphore_t {
  SDL_semaphore* sem;
} ve_semaphore_t;

// name is accepted and not used.
ve_semaphore_t* ve_semaphore_create(uint32_t value, const char* name);
// RET_TIMEOUT when ms passed without a count to take; RET_FAIL for any other failure.
ret_t ve_semaphore_wait(ve_semaphore_t* semaphore, uint32_t ms);
ret_t ve_semaphore_post(ve_semaphore_t* semaphore);
ret_t ve_semaphore_destroy(ve_semaphore_t* semaphore);
