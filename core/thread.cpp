/*
 * Runs a caller's entry function on an SDL thread that is described by a heap record. Name, stack
 * size and priority are stored on the record before ve_thread_start and are read when the platform
 * thread is created or when ve_thread_entry begins. The started thread records its own id and
 * clears running once the entry returns, and ve_thread_join waits on the SDL handle and then
 * clears it.
 */
#include "core/thread.h"

#include <SDL.h>

#include "core/mem.h"

ve_thread_t* ve_thread_create(ve_thread_entry_t entry, void* args) {
  return_value_if_fail(entry != NULL, NULL);
  ve_thread_t* thread = VE_ZALLOC(ve_thread_t);
  return_value_if_fail(thread != NULL, NULL);
  thread->entry = entry;
  thread->args = args;
  return thread;
}

ret_t ve_thread_set_name(ve_thread_t* thread, const char* name) {
  return_value_if_fail(thread != NULL && name != NULL, RET_BAD_PARAMS);
  strncpy(thread->name, name, sizeof(thread->name) - 1);
  thread->name[sizeof(thread->name) - 1] = '\0';
  return RET_OK;
}

ret_t ve_thread_set_stack_size(ve_thread_t* thread, uint32_t stack_size) {
  return_value_if_fail(thread != NULL, RET_BAD_PARAMS);
  thread->stack_size = stack_size;
  return RET_OK;
}

// Example: 5 maps to SDL's high level, while 0, 3 or any other unlisted value gives normal.
int32_t ve_thread_priority_map(int32_t priority) {
  switch (priority) {
    case 2:
      return SDL_THREAD_PRIORITY_LOW;
    case 5:
      return SDL_THREAD_PRIORITY_HIGH;
    case 6:
      return SDL_THREAD_PRIORITY_TIME_CRITICAL;
    default:
      return SDL_THREAD_PRIORITY_NORMAL;
  }
}

ret_t ve_thread_set_priority(ve_thread_t* thread, int32_t priority) {
  return_value_if_fail(thread != NULL, RET_BAD_PARAMS);
  thread->priority = ve_thread_priority_map(priority);
  thread->has_priority = true;
  return RET_OK;
}

static int SDLCALL ve_thread_entry(void* data) {
  ve_thread_t* thread = (ve_thread_t*)data;
  // Stored first so that a join called from inside the entry recognises the current thread.
  thread->id.store(ve_thread_self(), std::memory_order_relaxed);
  if (thread->has_priority) {
    SDL_SetThreadPriority((SDL_ThreadPriority)thread->priority);
  }
  thread->entry(thread->args);
  // Release ordering publishes the entry's writes to any thread that reads running with acquire
  // ordering.
  thread->running.store(0, std::memory_order_release);
  return 0;
}

ret_t ve_thread_start(ve_thread_t* thread) {
  return_value_if_fail(thread != NULL, RET_BAD_PARAMS);
  // A handle that is still present means started and not yet joined, so a second start is refused.
  return_value_if_fail(thread->thread == NULL, RET_FAIL);
  // Set before the thread exists: a short entry may return before SDL_CreateThread does.
  thread->running.store(1, std::memory_order_relaxed);
  if (thread->stack_size != 0) {
    thread->thread =
        SDL_CreateThreadWithStackSize(ve_thread_entry, thread->name, thread->stack_size, thread);
  } else {
    thread->thread = SDL_CreateThread(ve_thread_entry, thread->name, thread);
  }
  if (thread->thread == NULL) {
    thread->running.store(0, std::memory_order_relaxed);
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t ve_thread_join(ve_thread_t* thread) {
  return_value_if_fail(thread != NULL, RET_BAD_PARAMS);
  // A thread waiting on itself would never return, so a self-join answers at once.
  if (thread->id.load(std::memory_order_relaxed) == ve_thread_self()) {
    return RET_OK;
  }
  return_value_if_fail(thread->thread != NULL, RET_BAD_PARAMS);
  // Also a thread whose entry has returned is waited for: that returns at once and is what
  // releases the platform thread.
  SDL_WaitThread(thread->thread, NULL);
  thread->thread = NULL;
  return RET_OK;
}

void* ve_thread_get_args(ve_thread_t* thread) {
  return_value_if_fail(thread != NULL, NULL);
  return thread->args;
}

ret_t ve_thread_destroy(ve_thread_t* thread) {
  return_value_if_fail(thread != NULL, RET_BAD_PARAMS);
  // Zeroed before freeing. The platform handle is not released here; releasing it is join's job.
  memset((void*)thread, 0, sizeof(*thread));
  VE_FREE(thread);
  return RET_OK;
}

uint64_t ve_thread_self(void) {
  return (uint64_t)SDL_ThreadID();
}
