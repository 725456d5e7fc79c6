#pragma once
// SDL's integer results as result codes, for the wrappers over SDL's primitives.
#include <SDL_mutex.h>

#include "core/types_def.h"

static inline ret_t ve_ret_from_sdl(int result) {
  return result == 0 ? RET_OK : RET_FAIL;
}

// For try-locks and timed waits: SDL's time-out result is not a failure.
static inline ret_t ve_ret_from_sdl_wait(int result) {
  if (result == SDL_MUTEX_TIMEDOUT) {
    return RET_TIMEOUT;
  }
  return ve_ret_from_sdl(result);
}
