/*
 * Wraps an SDL semaphore in a heap handle and turns SDL's integer results into result codes
 * through the helpers of sdl_result.h.
 */
#include "core/semaphore.h"

#include <SDL.h>

#include "core/mem.h"
#include "core/sdl_result.h"

ve_semaphore_t* ve_semaphore_create(uint32_t value, const char* name) {
  (void)name;
  ve_semaphore_t* semaphore = VE_ZALLOC(ve_semaphore_t);
  return_value_if_fail(semaphore != NULL, NULL);
  // value is the initial count: that many waits succeed before a post is needed.
  semaphore->sem = SDL_CreateSemaphore(value);
  if (semaphore->sem == NULL) {
    VE_FREE(semaphore);
  }
  return semaphore;
}

ret_t ve_semaphore_wait(ve_semaphore_t* semaphore, uint32_t ms) {
  return_value_if_fail(semaphore != NULL, RET_BAD_PARAMS);
  // ms is handed on as SDL's timeout, and SDL's time-out result becomes RET_TIMEOUT.
  return ve_ret_from_sdl_wait(SDL_SemWaitTimeout(semaphore->sem, ms));
}

ret_t ve_semaphore_post(ve_semaphore_t* semaphore) {
  return_value_if_fail(semaphore != NULL, RET_BAD_PARAMS);
  return ve_ret_from_sdl(SDL_SemPost(semaphore->sem));
}

ret_t ve_semaphore_destroy(ve_semaphore_t* semaphore) {
  return_value_if_fail(semaphore != NULL, RET_BAD_PARAMS);
  SDL_DestroySemaphore(semaphore->sem);
  // The handle is zeroed before it is freed.
  memset(semaphore, 0, sizeof(*semaphore));
  VE_FREE(semaphore);
  return RET_OK;
}
