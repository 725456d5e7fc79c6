/*
 * Wraps an SDL condition variable and turns each SDL result into a ret_t through ve_ret_from_sdl.
 * Waits take the caller's ve_mutex_t, which SDL requires to be locked by the waiting thread.
 */
#include "core/cond.h"

#include <SDL.h>

#include "core/mem.h"
#include "core/sdl_result.h"

ve_cond_t* ve_cond_create(void) {
  ve_cond_t* cond = VE_ZALLOC(ve_cond_t);
  return_value_if_fail(cond != NULL, NULL);
  cond->cond = SDL_CreateCond();
  if (cond->cond == NULL) {
    VE_FREE(cond);
  }
  return cond;
}

ret_t ve_cond_wait(ve_cond_t* cond, ve_mutex_t* mutex) {
  return_value_if_fail(cond != NULL && mutex != NULL, RET_BAD_PARAMS);
  return ve_ret_from_sdl(SDL_CondWait(cond->cond, mutex->mutex));
}

ret_t ve_cond_wait_timeout(ve_cond_t* cond, ve_mutex_t* mutex, uint32_t ms) {
  return_value_if_fail(cond != NULL && mutex != NULL, RET_BAD_PARAMS);
  // The maximum value is passed to the untimed wait instead of being used as a real time-out.
  if (ms == SDL_MUTEX_MAXWAIT) {
    return ve_cond_wait(cond, mutex);
  }
  return ve_ret_from_sdl(SDL_CondWaitTimeout(cond->cond, mutex->mutex, ms));
}

ret_t ve_cond_signal(ve_cond_t* cond) {
  return_value_if_fail(cond != NULL, RET_BAD_PARAMS);
  return ve_ret_from_sdl(SDL_CondSignal(cond->cond));
}

ret_t ve_cond_broadcast(ve_cond_t* cond) {
  return_value_if_fail(cond != NULL, RET_BAD_PARAMS);
  return ve_ret_from_sdl(SDL_CondBroadcast(cond->cond));
}

ret_t ve_cond_destroy(ve_cond_t* cond) {
  return_value_if_fail(cond != NULL, RET_BAD_PARAMS);
  SDL_DestroyCond(cond->cond);
  // The wrapper is zeroed before it is freed, after the SDL object has been destroyed.
  memset(cond, 0, sizeof(*cond));
  VE_FREE(cond);
  return RET_OK;
}
