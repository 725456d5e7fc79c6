#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/event_source_fd.h"
#include "core/event_source_idle.h"
#include "core/event_source_manager_default.h"
#include "core/event_source_timer.h"

namespace {

uint64_t g_now = 0;
uint64_t fake_now() { return g_now; }

std::vector<std::string> g_order;

ret_t log_idle(const idle_info_t*) {
  g_order.push_back("idle");
  return RET_OK;
}

ret_t log_timer(const timer_info_t*) {
  g_order.push_back("timer");
  return RET_OK;
}

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  Pipe(const Pipe&) = delete;
  ~Pipe() {
    close(fds[0]);
    close(fds[1]);
  }
  int reader() const { return fds[0]; }
  void make_readable() { EXPECT_EQ(write(fds[1], "x", 1), 1); }
};

// What a descriptor source's callback does, by ctx.
struct FdProbe {
  int calls = 0;
  ret_t result = RET_OK;
  event_source_manager_t* m = nullptr;
  event_source_t* remove_other = nullptr;
  event_source_t* add_other = nullptr;
};

ret_t on_fd_event(event_source_t* source) {
  FdProbe* p = (FdProbe*)EVENT_SOURCE_FD(source)->ctx;
  p->calls++;
  if (p->remove_other != nullptr) event_source_manager_remove(p->m, p->remove_other);
  if (p->add_other != nullptr) event_source_manager_add(p->m, p->add_other);
  return p->result;
}

struct EventSources : ::testing::Test {
  event_source_manager_t* m = nullptr;
  idle_manager_t* idles = nullptr;
  timer_manager_t* timers = nullptr;
  void SetUp() override {
    g_now = 500;
    g_order.clear();
    m = event_source_manager_default_create();
    idles = idle_manager_create();
    timers = timer_manager_create(fake_now);
    ASSERT_TRUE(m != nullptr && idles != nullptr && timers != nullptr);
  }
  void TearDown() override {
    event_source_manager_destroy(m);
    idle_manager_destroy(idles);
    timer_manager_destroy(timers);
  }
  // The manager keeps the only reference, as the main loop leaves it.
  event_source_t* add(event_source_t* source) {
    EXPECT_EQ(event_source_manager_add(m, source), RET_OK);
    ve_object_unref(VE_OBJECT(source));
    return source;
  }
  void add_idle_and_timer_sources() {
    add(event_source_idle_create(idles));
    add(event_source_timer_create(timers));
  }
};

TEST_F(EventSources, IdlesRunBeforeTimersWithoutWaiting) {
  add_idle_and_timer_sources();
  timer_manager_add(timers, log_timer, nullptr, 0);
  idle_manager_add(idles, log_idle, nullptr);
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 0u);
  ASSERT_EQ(event_source_manager_dispatch(m), RET_OK);
  EXPECT_EQ(g_order, (std::vector<std::string>{"idle", "timer"}));
  EXPECT_EQ(m->dispatching_sources.size, 0u);
  // No source has a descriptor: nothing to wait on, however long the wait may be.
  event_source_manager_prepare(m);
  EXPECT_EQ(event_source_manager_default_dispatch_fds(m, 1000), RET_OK);
  darray_clear(&m->dispatching_sources);
}

TEST_F(EventSources, WakeupTimeFollowsIdlesAndTheNextTimer) {
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 16u);
  add_idle_and_timer_sources();
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 16u);
  uint32_t id = timer_manager_add(timers, log_timer, nullptr, 5);
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 5u);
  g_now += 7;  // overdue
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 0u);
  timer_manager_remove(timers, id);
  timer_manager_add(timers, log_timer, nullptr, 100);
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 16u);
  uint32_t idle = idle_manager_add(idles, log_idle, nullptr);
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 0u);

  // A pending idle keeps a descriptor wait from blocking.
  Pipe quiet;
  FdProbe probe;
  add(event_source_fd_create(quiet.reader(), on_fd_event, &probe));
  event_source_manager_prepare(m);
  EXPECT_EQ(event_source_manager_default_dispatch_fds(m, 0), RET_TIMEOUT);
  darray_clear(&m->dispatching_sources);
  idle_manager_remove(idles, idle);
}

TEST_F(EventSources, ReadableDescriptorsAreDispatchedAndRemoveUnregisters) {
  Pipe p1, p2, p3;
  FdProbe a, b, c;
  a.m = b.m = c.m = m;
  event_source_t* sa = add(event_source_fd_create(p1.reader(), on_fd_event, &a));
  event_source_t* sb = add(event_source_fd_create(p2.reader(), on_fd_event, &b));
  add(event_source_fd_create(p3.reader(), on_fd_event, &c));
  ve_object_ref(VE_OBJECT(sa));
  a.result = RET_REMOVE;
  a.remove_other = sb;  // b is readable too, but removed before its turn
  p1.make_readable();
  p2.make_readable();
  ASSERT_EQ(event_source_manager_dispatch(m), RET_OK);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 0);
  EXPECT_EQ(c.calls, 0);  // not readable
  EXPECT_FALSE(event_source_manager_exist(m, sa));
  EXPECT_EQ(sa->manager, nullptr);
  EXPECT_EQ(VE_OBJECT(sa)->ref_count, 1);  // only ours is left after the step
  EXPECT_EQ(m->sources.size, 1u);
  ve_object_unref(VE_OBJECT(sa));
}

TEST_F(EventSources, ASourceAddedDuringAStepWaitsForTheNext) {
  Pipe p1, p2;
  FdProbe a, b;
  a.m = m;
  a.add_other = event_source_fd_create(p2.reader(), on_fd_event, &b);
  add(event_source_fd_create(p1.reader(), on_fd_event, &a));
  p1.make_readable();
  p2.make_readable();
  event_source_manager_dispatch(m);
  ve_object_unref(VE_OBJECT(a.add_other));
  a.add_other = nullptr;
  EXPECT_EQ(b.calls, 0);
  event_source_manager_dispatch(m);
  EXPECT_EQ(b.calls, 1);
}

TEST_F(EventSources, OnlyTheFirst64DescriptorsAreWaitedOn) {
  std::vector<Pipe> pipes(70);
  std::vector<FdProbe> probes(70);
  for (int i = 0; i < 70; i++) {
    add(event_source_fd_create(pipes[i].reader(), on_fd_event, &probes[i]));
  }
  pipes[69].make_readable();
  EXPECT_EQ(event_source_manager_get_wakeup_time(m), 16u);
  event_source_manager_prepare(m);
  EXPECT_EQ(event_source_manager_default_dispatch_fds(m, 1), RET_TIMEOUT);
  pipes[63].make_readable();
  EXPECT_EQ(event_source_manager_default_dispatch_fds(m, 1), RET_OK);
  darray_clear(&m->dispatching_sources);
  EXPECT_EQ(probes[63].calls, 1);
  EXPECT_EQ(probes[69].calls, 0);
}

TEST_F(EventSources, RemoveByTagKeepsTheOrderOfTheOthers) {
  int tag = 0;
  event_source_t* s[4];
  for (int i = 0; i < 4; i++) {
    s[i] = add(event_source_idle_create(idles));
    if (i % 2 == 0) event_source_set_tag(s[i], &tag);
  }
  ve_object_ref(VE_OBJECT(s[0]));
  EXPECT_EQ(event_source_manager_remove_by_tag(m, &tag), RET_OK);
  ASSERT_EQ(m->sources.size, 2u);
  EXPECT_EQ(m->sources.elms[0], s[1]);
  EXPECT_EQ(m->sources.elms[1], s[3]);
  EXPECT_EQ(s[0]->manager, nullptr);
  EXPECT_EQ(event_source_manager_remove(m, s[0]), RET_NOT_FOUND);
  ve_object_unref(VE_OBJECT(s[0]));
}

TEST(EventSource, CreationAndNullArguments) {
  EXPECT_EQ(event_source_fd_create(-1, on_fd_event, nullptr), nullptr);
  EXPECT_EQ(event_source_fd_create(0, nullptr, nullptr), nullptr);
  EXPECT_EQ(event_source_idle_create(nullptr), nullptr);
  EXPECT_EQ(event_source_timer_create(nullptr), nullptr);
  EXPECT_EQ(event_source_check(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(event_source_get_fd(nullptr), -1);
  EXPECT_EQ(event_source_dispatch(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(event_source_get_wakeup_time(nullptr), 0u);
  EXPECT_FALSE(event_source_manager_exist(nullptr, nullptr));
  EXPECT_EQ(event_source_manager_dispatch(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(event_source_manager_destroy(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(event_source_manager_add(nullptr, nullptr), RET_BAD_PARAMS);

  event_source_t* fd = event_source_fd_create(3, on_fd_event, nullptr);
  ASSERT_NE(fd, nullptr);
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(fd)), "event_source_fd");
  EXPECT_EQ(event_source_get_fd(fd), 3);
  EXPECT_EQ(event_source_check(fd), RET_OK);
  EXPECT_EQ(event_source_get_wakeup_time(fd), 65535u);
  ve_object_unref(VE_OBJECT(fd));
}

}  // namespace
