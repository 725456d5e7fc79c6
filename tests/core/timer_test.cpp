/*
 * Drives a timer manager from the fake clock g_now, so each dispatch pass sees an exact time. Each
 * Probe appends its name to a shared Log when its timer fires and when it is destroyed, and
 * returns a chosen ret_t. The fixture's add() attaches on_probe_destroy, so expiry, removal and
 * manager destruction all show up in log.destroyed. TimerGlobal installs the manager as the global
 * one to test the timer_* wrappers, and the tests cover firing order, repeats, changes during a
 * pass, nested passes, id wrap and lookup failures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/timer.h"

namespace {

// fake_now returns this value, and pass_at sets it before each dispatch. Changing it inside a
// callback moves time for a nested pass.
uint64_t g_now = 0;
uint64_t fake_now() { return g_now; }

// What the callbacks saw, in firing order, and which timers were destroyed.
struct Log {
  std::vector<std::string> fired;
  std::vector<std::string> destroyed;
};

struct Probe {
  // result is what on_probe returns. The tests show that RET_REPEAT keeps the timer, while RET_OK
  // and RET_FAIL both end it.
  Probe(const char* name, Log* log, ret_t result = RET_OK) : name(name), log(log), result(result) {}
  const char* name;
  Log* log;
  ret_t result;
  // The optional action runs inside the callback, which lets a test remove or add timers while a
  // pass is running.
  std::function<void(const timer_info_t*)> action;
};

ret_t on_probe(const timer_info_t* t) {
  Probe* p = (Probe*)t->ctx;
  p->log->fired.push_back(p->name);
  if (p->action) p->action(t);
  return p->result;
}

ret_t on_probe_destroy(void* data) {
  // on_destroy receives the timer_info_t itself as data. The probe is reached through
  // on_destroy_ctx, not ctx.
  Probe* p = (Probe*)((timer_info_t*)data)->on_destroy_ctx;
  p->log->destroyed.push_back(p->name);
  return RET_OK;
}

struct TimerManager : ::testing::Test {
  timer_manager_t* m = nullptr;
  Log log;
  std::list<Probe> probes;  // outlive the manager, whose destruction reports to them
  Probe& probe(const char* name, ret_t result = RET_OK) {
    // std::list keeps earlier Probe references valid when more are added; a vector could move them
    // and leave the tests' Probe& dangling.
    return probes.emplace_back(name, &log, result);
  }
  void SetUp() override {
    // The clock is set before create, so every duration in a test counts from 1000.
    g_now = 1000;
    m = timer_manager_create(fake_now);
    ASSERT_NE(m, nullptr);
  }
  void TearDown() override {
    if (m != nullptr) timer_manager_destroy(m);
  }
  uint32_t add(Probe& p, uint32_t duration) {
    // on_destroy is attached after the add by looking the timer up. If the add returned 0, find
    // gives nullptr and nothing is attached.
    uint32_t id = timer_manager_add(m, on_probe, &p, duration);
    timer_info_t* t = timer_manager_find(m, id);
    if (t != nullptr) {
      t->on_destroy = on_probe_destroy;
      t->on_destroy_ctx = &p;
    }
    return id;
  }
  void pass_at(uint64_t now) {
    g_now = now;
    ASSERT_EQ(timer_manager_dispatch(m), RET_OK);
  }
};

using Names = std::vector<std::string>;

// a and b are due at 1010: nothing fires at 1009, and both fire at 1010 in the order they were
// added. When d removes e from its callback, e is destroyed without firing and before d, which is
// destroyed once its own callback returns.
TEST_F(TimerManager, DueTimersFireInOrderAddedAndACallbackMayRemoveAnother) {
  Probe& a = probe("a");
  Probe& b = probe("b");
  Probe& c = probe("c");
  add(a, 10);
  uint32_t b_id = add(b, 10);
  add(c, 30);
  pass_at(1009);
  EXPECT_TRUE(log.fired.empty());
  pass_at(1010);
  EXPECT_EQ(log.fired, (Names{"a", "b"}));
  EXPECT_EQ(log.destroyed, (Names{"a", "b"}));

  log = Log();
  Probe& d = probe("d");
  Probe& e = probe("e");
  add(d, 5);
  uint32_t e_id = add(e, 5);
  d.action = [&](const timer_info_t*) { timer_manager_remove(m, e_id); };
  pass_at(1015);
  EXPECT_EQ(log.fired, (Names{"d"}));
  EXPECT_EQ(log.destroyed, (Names{"e", "d"}));
  EXPECT_EQ(timer_manager_find(m, b_id), nullptr);
  // Only c, due at 1030, is left.
  EXPECT_EQ(timer_manager_count(m), 1u);  // c
}

// The repeat counts from the pass that fired, not from the due time. Due at 1100 but fired at
// 1130, the next due time is 1130 + 100 = 1230, so 1229 passes silently.
TEST_F(TimerManager, RepeatCountsFromThePassThatFired) {
  Probe& r = probe("r", RET_REPEAT);
  uint32_t id = add(r, 100);
  pass_at(1130);  // 30 ms late
  pass_at(1229);
  EXPECT_EQ(log.fired.size(), 1u);
  pass_at(1230);
  EXPECT_EQ(log.fired.size(), 2u);
  EXPECT_NE(timer_manager_find(m, id), nullptr);

  // A callback's error ends the timer as RET_OK does.
  r.result = RET_FAIL;
  // 1230 + 100 gives 1330, and the RET_FAIL returned there removes the timer.
  pass_at(1330);
  EXPECT_EQ(log.fired.size(), 3u);
  EXPECT_EQ(timer_manager_find(m, id), nullptr);
  EXPECT_EQ(log.destroyed, (Names{"r"}));
}

// self removes itself from its own callback and returns RET_REPEAT, yet it is still destroyed.
// Timers added during the pass are visited in the same pass: zero (due 1000) fires, later (due
// 1001) waits.
TEST_F(TimerManager, SelfRemovalAndAddingDuringAPass) {
  Probe& self = probe("self");
  Probe& zero = probe("zero");
  Probe& later = probe("later");
  self.result = RET_REPEAT;
  self.action = [&](const timer_info_t* t) {
    EXPECT_EQ(timer_manager_remove(m, t->id), RET_OK);  // object lives until the visit ends
    add(zero, 0);
    add(later, 1);
  };
  add(self, 0);
  pass_at(1000);
  // The added timers are visited in the same pass; only the one already due fires.
  EXPECT_EQ(log.fired, (Names{"self", "zero"}));
  EXPECT_EQ(log.destroyed, (Names{"self", "zero"}));
  // Only later remains after the pass.
  EXPECT_EQ(timer_manager_count(m), 1u);
  pass_at(1001);
  EXPECT_EQ(log.fired, (Names{"self", "zero", "later"}));
}

// outer's callback starts a nested dispatch at 1001. That pass fires x and skips outer, which is
// still running. The outer pass then stops and logs the debug line, and y, due at 1005, fires on a
// later pass.
TEST_F(TimerManager, NestedPassEndsTheOuterOneAndSkipsTheBusyTimer) {
  Probe& outer = probe("outer");
  Probe& x = probe("x");
  Probe& y = probe("y");
  outer.action = [&](const timer_info_t*) {
    g_now = 1001;  // a nested main loop's step
    timer_manager_dispatch(m);
  };
  add(outer, 0);
  add(x, 0);
  add(y, 5);
  // The log line is printed to stdout only at debug level, so the level is raised for this one
  // pass and then restored.
  testing::internal::CaptureStdout();
  int32_t level = log_get_level();
  log_set_level(LOG_LEVEL_DEBUG);
  pass_at(1000);
  log_set_level(level);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("abort dispatch because sub main loop\n"), std::string::npos);
  EXPECT_EQ(log.fired, (Names{"outer", "x"}));  // x fired in the nested pass
  pass_at(1005);
  EXPECT_EQ(log.fired, (Names{"outer", "x", "y"}));
}

// Ids start at 1. After UINT32_MAX the counter wraps, skips 0 and also skips 1, which is still
// live, so 2 is issued. add_with_id refuses the used id 2 but takes 7. A null callback and id 0
// are refused, leaving 4 timers.
TEST_F(TimerManager, IdsSkipZeroAndLiveTimersWhenTheCounterWraps) {
  Probe& p = probe("p");
  uint32_t first = add(p, 1000);
  EXPECT_EQ(first, 1u);
  m->next_id = UINT32_MAX;
  EXPECT_EQ(add(p, 1000), UINT32_MAX);
  EXPECT_EQ(add(p, 1000), 2u);  // 0 is skipped, 1 is live
  EXPECT_EQ(timer_manager_add_with_id(m, 2, on_probe, &p, 10), 0u);
  EXPECT_EQ(timer_manager_add_with_id(m, 7, on_probe, &p, 10), 7u);
  EXPECT_EQ(timer_manager_add(m, nullptr, &p, 10), 0u);
  EXPECT_EQ(timer_manager_add_timer(m, 0, on_probe, &p, 10, 0, false), 0u);
  EXPECT_EQ(timer_manager_count(m), 4u);
}

// remove_all_by_ctx drops both of a's timers. The ctx-and-type removal drops only w's widget-add
// timer and keeps its normal one. w's timers were added without on_destroy, so destroying the
// manager reports only b.
TEST_F(TimerManager, RemoveByContextAndTypeAndDestroyRunsOnDestroy) {
  Probe& a = probe("a");
  Probe& b = probe("b");
  Probe& w = probe("w");
  add(a, 10);
  add(b, 10);
  add(a, 20);
  uint32_t wid = timer_manager_add_with_type(m, on_probe, &w, 10, TIMER_INFO_WIDGET_ADD);
  timer_manager_add_with_type(m, on_probe, &w, 10, TIMER_INFO_NORMAL);
  EXPECT_EQ(timer_manager_remove_all_by_ctx(m, &a), RET_OK);
  EXPECT_EQ(log.destroyed, (Names{"a", "a"}));
  EXPECT_EQ(timer_manager_remove_all_by_ctx_and_type(m, TIMER_INFO_WIDGET_ADD, &w), RET_OK);
  EXPECT_EQ(timer_manager_find(m, wid), nullptr);
  EXPECT_EQ(timer_manager_count(m), 2u);
  // Id 0 is rejected as bad input, while an unused id is reported as not found.
  EXPECT_EQ(timer_manager_remove(m, 0), RET_BAD_PARAMS);
  EXPECT_EQ(timer_manager_remove(m, 999), RET_NOT_FOUND);

  timer_manager_destroy(m);
  // Clearing m stops TearDown from destroying the manager a second time.
  m = nullptr;
  EXPECT_EQ(log.destroyed, (Names{"a", "a", "b"}));
}

// With no timers the result is now + 65535. A 100 000 ms timer is capped the same way, and a
// suspended timer is ignored, so the 20 ms timer gives 1020.
TEST_F(TimerManager, NextTimeIsTheEarliestDueTimeCappedAt65535) {
  EXPECT_EQ(timer_manager_next_time(m), 1000u + 65535u);
  Probe& p = probe("p");
  uint32_t id = add(p, 100000);
  EXPECT_EQ(timer_manager_next_time(m), 1000u + 65535u);
  add(p, 20);
  timer_manager_find(m, id)->suspended = 1;
  EXPECT_EQ(timer_manager_next_time(m), 1020u);
}

// Every entry point checks the manager or clock for null and returns its failure value instead of
// dereferencing it.
TEST(TimerManagerNull, NullManagerAndClock) {
  EXPECT_EQ(timer_manager_create(nullptr), nullptr);
  EXPECT_EQ(timer_manager_add(nullptr, on_probe, nullptr, 1), 0u);
  EXPECT_EQ(timer_manager_dispatch(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(timer_manager_find(nullptr, 1), nullptr);
  EXPECT_EQ(timer_manager_count(nullptr), 0u);
  EXPECT_EQ(timer_manager_append(nullptr, nullptr), RET_BAD_PARAMS);
}

// The global API over an installed manager with the fake clock.
struct TimerGlobal : TimerManager {
  // The global is saved and cleared because timer_prepare refuses to run while a manager is
  // installed. The fixture's own manager is then destroyed and m points at the global, so pass_at
  // dispatches it and TearDown destroys it before restoring the saved one.
  void SetUp() override {
    TimerManager::SetUp();
    saved = timer_manager();
    timer_manager_set(nullptr);
    ASSERT_EQ(timer_prepare(fake_now), RET_OK);
    timer_manager_destroy(m);
    m = timer_manager();
  }
  void TearDown() override {
    TimerManager::TearDown();
    timer_manager_set(saved);
  }
  timer_manager_t* saved = nullptr;
};

TEST_F(TimerGlobal, PrepareTwiceKeepsTheFirstManager) {
  EXPECT_EQ(timer_prepare(fake_now), RET_FAIL);
  EXPECT_EQ(timer_manager(), m);
  EXPECT_EQ(timer_prepare(nullptr), RET_BAD_PARAMS);
}

// Added at 1000 and due at 1010, the timer is suspended, so the pass at 2000 fires nothing. Resume
// restarts the full 10 ms from 2000. Modify at 2009 sets 2009 + 500 = 2509, and the single fire
// removes it.
TEST_F(TimerGlobal, SuspendResumeAndModify) {
  Probe& p = probe("p");
  uint32_t id = timer_add(on_probe, &p, 10);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(timer_suspend(id), RET_OK);
  pass_at(2000);
  EXPECT_TRUE(log.fired.empty());
  EXPECT_EQ(timer_resume(id), RET_OK);  // full duration from now
  pass_at(2009);
  EXPECT_TRUE(log.fired.empty());
  EXPECT_EQ(timer_modify(id, 500), RET_OK);
  pass_at(2010);
  EXPECT_TRUE(log.fired.empty());
  EXPECT_EQ(timer_next_time(), 2509u);
  pass_at(2509);
  EXPECT_EQ(log.fired, (Names{"p"}));
  EXPECT_EQ(timer_count(), 0u);

  // All calls run once the timer is gone: modify, remove and reset report RET_NOT_FOUND, while
  // suspend, resume and set_on_destroy report RET_BAD_PARAMS.
  struct {
    const char* what;
    ret_t got, want;
  } missing[] = {
      {"modify", timer_modify(id, 500), RET_NOT_FOUND},
      {"remove", timer_remove(id), RET_NOT_FOUND},
      {"reset", timer_reset(id), RET_NOT_FOUND},
      {"suspend", timer_suspend(id), RET_BAD_PARAMS},
      {"resume", timer_resume(id), RET_BAD_PARAMS},
      {"set_on_destroy", timer_set_on_destroy(id, on_probe_destroy, &p), RET_BAD_PARAMS},
  };
  for (const auto& c : missing) EXPECT_EQ(c.got, c.want) << c.what;
}

// Without a global manager, add returns 0 and most calls return RET_BAD_PARAMS. timer_modify
// reports RET_NOT_FOUND instead.
TEST(TimerNoManager, GlobalCallsFailWithoutAManager) {
  timer_manager_t* saved = timer_manager();
  timer_manager_set(nullptr);
  EXPECT_EQ(timer_add(on_probe, nullptr, 10), 0u);
  EXPECT_EQ(timer_remove(1), RET_BAD_PARAMS);
  EXPECT_EQ(timer_suspend(1), RET_BAD_PARAMS);
  EXPECT_EQ(timer_modify(1, 1), RET_NOT_FOUND);
  EXPECT_EQ(timer_dispatch(), RET_BAD_PARAMS);
  timer_manager_set(saved);
}

}  // namespace
