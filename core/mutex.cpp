/*
 * Wraps an SDL mutex in a record from the toolkit allocator; lock and unlock turn SDL's nonzero
 * result into RET_FAIL with a debug log.
 */
#include "core/mutex.h"

#include <SDL.h>

#include "core/log.h"
#include "core/mem.h"
#include "core/sdl_result.h"

ve_mutex_t* ve_mutex_create(void) {
  ve_mutex_t* mutex = VE_ZALLOC(ve_mutex_t);
  return_value_if_fail(mutex != NULL, NULL);
  mutex->mutex = SDL_CreateMutex();
  // On SDL failure the record is freed and NULL returned, as VE_FREE clears the pointer.
  if (mutex->mutex == NULL) {
    VE_FREE(mutex);
  }
  return mutex;
}

ret_t ve_mutex_lock(ve_mutex_t* mutex) {
  return_value_if_fail(mutex != NULL, RET_BAD_PARAMS);
  if (SDL_LockMutex(mutex->mutex) != 0) {
    log_debug("SDL_LockMutex fail\n");
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t ve_mutex_try_lock(ve_mutex_t* mutex) {
  return_value_if_fail(mutex != NULL, RET_BAD_PARAMS);
  return ve_ret_from_sdl_wait(SDL_TryLockMutex(mutex->mutex));
}

ret_t ve_mutex_unlock(ve_mutex_t* mutex) {
  return_value_if_fail(mutex != NULL, RET_BAD_PARAMS);
  if (SDL_UnlockMutex(mutex->mutex) != 0) {
    log_debug("SDL_UnlockMutex fail\n");
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t ve_mutex_destroy(ve_mutex_t* mutex) {
  return_value_if_fail(mutex != NULL, RET_BAD_PARAMS);
  SDL_DestroyMutex(mutex->mutex);
  // Zeroed before release, so the freed record holds no SDL handle.
  memset(mutex, 0, sizeof(*mutex));
  VE_FREE(mutex);
  return RET_OK;
}
