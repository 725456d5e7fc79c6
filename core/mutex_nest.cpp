/*
 * Wraps a ve_mutex_t with an owner thread id and a depth count, so one thread can lock repeatedly
 * and only its matching last unlock releases the inner mutex. Lock and try_lock share one acquire
 * path and differ only in the inner locking function they pass. Unlock compares the caller with
 * the stored owner before it touches the depth. Destroy releases the inner mutex and then the
 * record.
 */
#include "core/mutex_nest.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/thread.h"

ve_mutex_nest_t* ve_mutex_nest_create(void) {
  ve_mutex_t* mutex = ve_mutex_create();
  return_value_if_fail(mutex != NULL, NULL);
  ve_mutex_nest_t* mutex_nest = VE_ZALLOC(ve_mutex_nest_t);
  if (mutex_nest == NULL) {
    ve_mutex_destroy(mutex);
    return NULL;
  }
  mutex_nest->mutex = mutex;
  return mutex_nest;
}

static bool ve_mutex_nest_is_owner(ve_mutex_nest_t* mutex_nest, uint64_t self) {
  return mutex_nest->owner.load(std::memory_order_relaxed) == self;
}

// Takes the inner mutex with lock_inner unless the caller already owns it.
static ret_t ve_mutex_nest_acquire(ve_mutex_nest_t* mutex_nest, ret_t (*lock_inner)(ve_mutex_t*)) {
  return_value_if_fail(mutex_nest != NULL && mutex_nest->mutex != NULL, RET_BAD_PARAMS);
  uint64_t self = ve_thread_self();
  // Only the holder stores its own id in owner, so another thread cannot find its id there and
  // goes on to block on the inner mutex.
  if (ve_mutex_nest_is_owner(mutex_nest, self)) {
    // The owner alone touches depth, so the count needs no extra guard.
    mutex_nest->depth++;
    return RET_OK;
  }
  // Any inner failure, including RET_TIMEOUT from a busy try_lock, is reported as RET_FAIL.
  return_value_if_fail(lock_inner(mutex_nest->mutex) == RET_OK, RET_FAIL);
  mutex_nest->depth = 1;
  mutex_nest->owner.store(self, std::memory_order_relaxed);
  return RET_OK;
}

ret_t ve_mutex_nest_lock(ve_mutex_nest_t* mutex_nest) {
  return ve_mutex_nest_acquire(mutex_nest, ve_mutex_lock);
}

ret_t ve_mutex_nest_try_lock(ve_mutex_nest_t* mutex_nest) {
  return ve_mutex_nest_acquire(mutex_nest, ve_mutex_try_lock);
}

ret_t ve_mutex_nest_unlock(ve_mutex_nest_t* mutex_nest) {
  return_value_if_fail(mutex_nest != NULL && mutex_nest->mutex != NULL, RET_BAD_PARAMS);
  if (!ve_mutex_nest_is_owner(mutex_nest, ve_thread_self())) {
    log_debug("not mutex owner\n");
    return RET_OK;
  }
  // Each lock needs its own unlock: after two locks, the first unlock takes depth from 2 to 1 and
  // returns, and the second reaches 0 and releases.
  if (--mutex_nest->depth > 0) {
    return RET_OK;
  }
  // Owner is cleared before the release. If it were cleared after, this thread could lock again in
  // the gap, see itself as owner and only raise depth while another thread already holds the inner
  // mutex.
  mutex_nest->owner.store(0, std::memory_order_relaxed);
  return ve_mutex_unlock(mutex_nest->mutex);
}

ret_t ve_mutex_nest_destroy(ve_mutex_nest_t* mutex_nest) {
  return_value_if_fail(mutex_nest != NULL && mutex_nest->mutex != NULL, RET_BAD_PARAMS);
  ve_mutex_destroy(mutex_nest->mutex);
  memset((void*)mutex_nest, 0, sizeof(*mutex_nest));
  VE_FREE(mutex_nest);
  return RET_OK;
}
