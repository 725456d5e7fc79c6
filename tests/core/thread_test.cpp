/*
 * Exercises the threading primitives (plain and nested mutexes, condition variable, semaphore and
 * thread records) on real ve_threads, checking the return codes seen by the owning thread and by
 * another thread. run_in_thread wraps create, start, join and destroy, so each lambda has finished
 * before the test reads the variables it captured by reference. The tests that use their own
 * threads start several at once or inspect the record while it runs. Each test also checks that
 * null or unset objects are refused with RET_BAD_PARAMS.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>

#include "core/cond.h"
#include "core/mutex.h"
#include "core/mutex_nest.h"
#include "core/semaphore.h"
#include "core/thread.h"

namespace {

// Entry for ve_thread_create. args must point to a std::function that stays alive until the thread
// is joined, because it is called through that pointer on the new thread.
void* run_function(void* args) {
  (*(std::function<void()>*)args)();
  return nullptr;
}

// Runs fn on a ve_thread and waits for it.
void run_in_thread(std::function<void()> fn) {
  // &fn is the address of this function's own parameter copy. It stays valid because the join
  // below happens before the function returns.
  ve_thread_t* t = ve_thread_create(run_function, &fn);
  // A failing ASSERT here returns only from this helper, not from the calling test, which then
  // goes on to its own checks.
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(ve_thread_start(t), RET_OK);
  EXPECT_EQ(ve_thread_join(t), RET_OK);
  ve_thread_destroy(t);
}

}  // namespace

// The owner locks twice and must unlock twice. A try_lock from another thread does not block: it
// reports RET_TIMEOUT while either lock is held and succeeds only after both unlocks.
TEST(VeMutex, TryLockByOtherThreadTimesOutAndOwnerMayRelock) {
  ve_mutex_t* m = ve_mutex_create();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(ve_mutex_lock(m), RET_OK);
  // A second lock by the owning thread must succeed instead of deadlocking.
  ASSERT_EQ(ve_mutex_lock(m), RET_OK);
  ret_t other = RET_OK;
  run_in_thread([&] { other = ve_mutex_try_lock(m); });
  EXPECT_EQ(other, RET_TIMEOUT);
  EXPECT_EQ(ve_mutex_unlock(m), RET_OK);
  run_in_thread([&] { other = ve_mutex_try_lock(m); });
  EXPECT_EQ(other, RET_TIMEOUT);  // one lock still held
  EXPECT_EQ(ve_mutex_unlock(m), RET_OK);
  run_in_thread([&] {
    other = ve_mutex_try_lock(m);
    // Releasing inside the same thread leaves the mutex free before it is destroyed below.
    if (other == RET_OK) ve_mutex_unlock(m);
  });
  EXPECT_EQ(other, RET_OK);
  EXPECT_EQ(ve_mutex_destroy(m), RET_OK);

  EXPECT_EQ(ve_mutex_lock(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_try_lock(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_unlock(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_destroy(nullptr), RET_BAD_PARAMS);
}

// With the nested mutex, a non-owner's try_lock fails with RET_FAIL, not RET_TIMEOUT. A
// non-owner's unlock returns RET_OK but leaves depth unchanged, so only the owner's unlocks bring
// depth towards 0.
TEST(VeMutexNest, OnlyTheOwnersUnlocksCount) {
  ve_mutex_nest_t* n = ve_mutex_nest_create();
  ASSERT_NE(n, nullptr);
  for (int i = 0; i < 3; i++) ASSERT_EQ(ve_mutex_nest_lock(n), RET_OK);
  EXPECT_EQ(n->depth, 3);
  EXPECT_EQ(n->owner.load(), ve_thread_self());

  ret_t try_ret = RET_OK, unlock_ret = RET_FAIL;
  run_in_thread([&] {
    try_ret = ve_mutex_nest_try_lock(n);
    unlock_ret = ve_mutex_nest_unlock(n);
  });
  EXPECT_EQ(try_ret, RET_FAIL);
  EXPECT_EQ(unlock_ret, RET_OK);
  EXPECT_EQ(n->depth, 3);

  // Three locks minus two unlocks leave depth 1, so the mutex is still owned and another thread's
  // try_lock still fails.
  for (int i = 0; i < 2; i++) EXPECT_EQ(ve_mutex_nest_unlock(n), RET_OK);
  run_in_thread([&] { try_ret = ve_mutex_nest_try_lock(n); });
  EXPECT_EQ(try_ret, RET_FAIL);
  EXPECT_EQ(ve_mutex_nest_unlock(n), RET_OK);
  EXPECT_EQ(n->owner.load(), 0u);

  // Now another thread takes it, nests through try_lock and hands it back.
  run_in_thread([&] {
    try_ret = ve_mutex_nest_try_lock(n);
    ve_mutex_nest_try_lock(n);
    ve_mutex_nest_unlock(n);
    ve_mutex_nest_unlock(n);
  });
  EXPECT_EQ(try_ret, RET_OK);
  EXPECT_EQ(ve_mutex_nest_try_lock(n), RET_OK);
  EXPECT_EQ(ve_mutex_nest_unlock(n), RET_OK);
  EXPECT_EQ(ve_mutex_nest_destroy(n), RET_OK);

  // A zero-initialised record that did not come from ve_mutex_nest_create is refused by lock and
  // unlock alike.
  ve_mutex_nest_t empty = {};
  EXPECT_EQ(ve_mutex_nest_lock(&empty), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_nest_unlock(&empty), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_nest_lock(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_mutex_nest_destroy(nullptr), RET_BAD_PARAMS);
}

// Four threads each run 2000 rounds of nested lock, increment, double unlock on a plain int. The
// total reaches 4 × 2000 = 8000 only if every increment is excluded from the others.
TEST(VeMutexNest, SerialisesCounterUpdates) {
  ve_mutex_nest_t* n = ve_mutex_nest_create();
  ASSERT_NE(n, nullptr);
  int counter = 0;
  std::function<void()> bump = [&] {
    for (int i = 0; i < 2000; i++) {
      ve_mutex_nest_lock(n);
      ve_mutex_nest_lock(n);
      counter++;
      ve_mutex_nest_unlock(n);
      ve_mutex_nest_unlock(n);
    }
  };
  ve_thread_t* threads[4];
  // The reference lets each array slot receive its created thread. All four start before any join,
  // so they really overlap.
  for (ve_thread_t*& t : threads) {
    t = ve_thread_create(run_function, &bump);
    ASSERT_EQ(ve_thread_start(t), RET_OK);
  }
  for (ve_thread_t* t : threads) {
    EXPECT_EQ(ve_thread_join(t), RET_OK);
    ve_thread_destroy(t);
  }
  EXPECT_EQ(counter, 8000);
  ve_mutex_nest_destroy(n);
}

TEST(VeCond, WakesWaiterAndTimesOutAsFail) {
  ve_mutex_t* m = ve_mutex_create();
  ve_cond_t* c = ve_cond_create();
  ASSERT_NE(c, nullptr);
  ve_mutex_lock(m);
  EXPECT_EQ(ve_cond_wait_timeout(c, m, 10), RET_FAIL);

  bool ready = false;
  std::function<void()> producer = [&] {
    ve_mutex_lock(m);
    ready = true;
    ve_cond_signal(c);
    ve_mutex_unlock(m);
  };
  ve_thread_t* t = ve_thread_create(run_function, &producer);
  ASSERT_EQ(ve_thread_start(t), RET_OK);
  // The loop checks ready under the mutex. The producer may set it and signal before this thread
  // starts waiting, and in that case the loop is never entered.
  while (!ready) {
    // The largest 32-bit timeout is passed, so the wait returns only on a signal.
    ASSERT_EQ(ve_cond_wait_timeout(c, m, 0xFFFFFFFF), RET_OK);
  }
  ve_mutex_unlock(m);
  ve_thread_join(t);
  ve_thread_destroy(t);

  // Broadcast with nobody waiting still returns RET_OK.
  EXPECT_EQ(ve_cond_broadcast(c), RET_OK);
  EXPECT_EQ(ve_cond_wait(nullptr, m), RET_BAD_PARAMS);
  EXPECT_EQ(ve_cond_wait(c, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_cond_wait_timeout(c, nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(ve_cond_signal(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_cond_destroy(c), RET_OK);
  ve_mutex_destroy(m);
}

// Starting count 2: two zero-timeout waits succeed and the third returns RET_TIMEOUT after 10 ms.
// The post from another thread raises the count again, so the final wait returns RET_OK.
TEST(VeSemaphore, CountsAndTimesOut) {
  ve_semaphore_t* s = ve_semaphore_create(2, "unused");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ve_semaphore_wait(s, 0), RET_OK);
  EXPECT_EQ(ve_semaphore_wait(s, 0), RET_OK);
  EXPECT_EQ(ve_semaphore_wait(s, 10), RET_TIMEOUT);
  run_in_thread([&] { ve_semaphore_post(s); });
  EXPECT_EQ(ve_semaphore_wait(s, 0xFFFFFFFF), RET_OK);
  EXPECT_EQ(ve_semaphore_wait(nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(ve_semaphore_post(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_semaphore_destroy(s), RET_OK);
}

namespace {

// probe_entry fills these fields on the new thread. The test reads them only after ve_thread_join
// has returned.
struct EntryProbe {
  ve_thread_t* self = nullptr;
  ret_t self_join = RET_FAIL;
  uint64_t id = 0;
  void* args_seen = nullptr;
};

void* probe_entry(void* args) {
  EntryProbe* probe = (EntryProbe*)args;
  probe->id = ve_thread_self();
  probe->args_seen = ve_thread_get_args(probe->self);
  probe->self_join = ve_thread_join(probe->self);  // must not wait for itself
  return nullptr;
}

}  // namespace

// The 40-character name is cut to its first 31 characters and is applied to the SDL thread at
// start. Priority 2 is stored as SDL_THREAD_PRIORITY_LOW.
TEST(VeThread, RunsEntryWithNameArgsAndJoinsItselfWithoutBlocking) {
  EntryProbe probe;
  ve_thread_t* t = ve_thread_create(probe_entry, &probe);
  ASSERT_NE(t, nullptr);
  // self is set before start so the entry can read args and join its own record.
  probe.self = t;
  EXPECT_EQ(ve_thread_set_name(t, "0123456789012345678901234567890123456789"), RET_OK);
  EXPECT_STREQ(t->name, "0123456789012345678901234567890");
  EXPECT_EQ(ve_thread_set_stack_size(t, 256 * 1024), RET_OK);
  EXPECT_EQ(ve_thread_set_priority(t, 2), RET_OK);
  EXPECT_EQ(t->priority, SDL_THREAD_PRIORITY_LOW);
  ASSERT_EQ(ve_thread_start(t), RET_OK);
  EXPECT_STREQ(SDL_GetThreadName(t->thread), "0123456789012345678901234567890");
  EXPECT_EQ(ve_thread_start(t), RET_FAIL);  // one platform thread per record
  EXPECT_EQ(ve_thread_join(t), RET_OK);
  // running drops to 0 once the join has returned.
  EXPECT_EQ(t->running.load(), 0);
  EXPECT_EQ(probe.self_join, RET_OK);
  EXPECT_EQ(probe.args_seen, &probe);
  // A different id shows that the entry ran on another thread, not the test thread.
  EXPECT_NE(probe.id, ve_thread_self());
  EXPECT_EQ(ve_thread_join(t), RET_BAD_PARAMS);  // already joined
  EXPECT_EQ(ve_thread_destroy(t), RET_OK);
}

// A thread whose entry returned before the join is still reaped (the leak check would see it).
TEST(VeThread, JoinAfterEntryReturnedReleasesThread) {
  // A count of 0 makes the wait below block until the entry posts.
  ve_semaphore_t* done = ve_semaphore_create(0, nullptr);
  std::function<void()> fn = [&] { ve_semaphore_post(done); };
  ve_thread_t* t = ve_thread_create(run_function, &fn);
  ASSERT_EQ(ve_thread_start(t), RET_OK);
  ASSERT_EQ(ve_semaphore_wait(done, 0xFFFFFFFF), RET_OK);
  while (t->running.load() != 0) SDL_Delay(1);
  // The spin above lets running reach 0 first, so join handles an entry that has already returned.
  // A nullptr thread afterwards shows that the SDL thread was released.
  EXPECT_EQ(ve_thread_join(t), RET_OK);
  EXPECT_EQ(t->thread, nullptr);
  ve_thread_destroy(t);
  ve_semaphore_destroy(done);
}

// Creation needs an entry function. A created but never started record cannot be joined, and
// get_args returns the pointer given to create.
TEST(VeThread, RejectsBadArguments) {
  EXPECT_EQ(ve_thread_create(nullptr, nullptr), nullptr);
  int args = 0;
  ve_thread_t* t = ve_thread_create(run_function, &args);
  EXPECT_EQ(ve_thread_join(t), RET_BAD_PARAMS);  // never started
  EXPECT_EQ(ve_thread_set_name(t, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_thread_get_args(t), &args);
  EXPECT_EQ(ve_thread_get_args(nullptr), nullptr);
  EXPECT_EQ(ve_thread_start(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_thread_join(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(ve_thread_set_priority(nullptr, 2), RET_BAD_PARAMS);
  EXPECT_EQ(ve_thread_destroy(nullptr), RET_BAD_PARAMS);
  ve_thread_destroy(t);
}

// Only 2, 5 and 6 map to a non-normal SDL priority. Every other listed value, including negatives
// and 7, falls back to normal.
TEST(VeThread, PriorityMap) {
  EXPECT_EQ(ve_thread_priority_map(2), SDL_THREAD_PRIORITY_LOW);
  EXPECT_EQ(ve_thread_priority_map(5), SDL_THREAD_PRIORITY_HIGH);
  EXPECT_EQ(ve_thread_priority_map(6), SDL_THREAD_PRIORITY_TIME_CRITICAL);
  for (int32_t p : {-1, 0, 1, 3, 4, 7}) {
    EXPECT_EQ(ve_thread_priority_map(p), SDL_THREAD_PRIORITY_NORMAL) << p;
  }
}
