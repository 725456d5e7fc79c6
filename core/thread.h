#pragma once
// Threads over SDL's. A record goes: created (not started) -> started -> entry returned ->
// joined (by another thread, once) -> destroyed. Name, stack size and priority count only
// when set before the start.
#include <atomic>

#include "core/types_def.h"

struct SDL_Thread;

// The entry's result is ignored.
typedef void* (*ve_thread_entry_t)(void* args);

typedef struct _ve_thread_t {
  void* args;
  std::atomic<uint8_t> running;  // set when started, cleared by the thread when entry returns
  SDL_Thread* thread;            // NULL until started, and again once joined
  ve_thread_entry_t entry;
  char name[32];
  uint32_t stack_size;  // bytes, 0 = platform default
  int32_t priority;     // SDL priority level, applied only when has_priority is set
  // A thread whose priority was never set keeps the platform default rather than SDL's level 0
  // (the lowest).
  bool has_priority;
  // The thread's own id, stored by the thread before its entry runs: the handle above may not
  // be stored yet when the entry starts, and the thread must still know itself in join.
  std::atomic<uint64_t> id;
} ve_thread_t;

// NULL for a NULL entry.
ve_thread_t* ve_thread_create(ve_thread_entry_t entry, void* args);
// Keeps at most 31 characters.
ret_t ve_thread_set_name(ve_thread_t* thread, const char* name);
ret_t ve_thread_set_stack_size(ve_thread_t* thread, uint32_t stack_size);
// priority: 2 low, 5 high, 6 time-critical, anything else normal.
ret_t ve_thread_set_priority(ve_thread_t* thread, int32_t priority);
int32_t ve_thread_priority_map(int32_t priority);
// RET_FAIL when the platform thread cannot be created or the record was started already.
ret_t ve_thread_start(ve_thread_t* thread);
// Waits for the thread's end and releases the platform thread. Called from the thread itself it
// answers RET_OK at once; RET_BAD_PARAMS for a thread never started (or already joined).
ret_t ve_thread_join(ve_thread_t* thread);
void* ve_thread_get_args(ve_thread_t* thread);
// Neither stops nor joins: join first.
ret_t ve_thread_destroy(ve_thread_t* thread);
// The calling thread's id.
uint64_t ve_thread_self(void);
