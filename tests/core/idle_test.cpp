#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/idle.h"
#include "core/log.h"

namespace {

using Names = std::vector<std::string>;

struct Log {
  Names called;
  Names destroyed;
};

struct Probe {
  Probe(const char* name, Log* log, ret_t result) : name(name), log(log), result(result) {}
  const char* name;
  Log* log;
  ret_t result;
  std::function<void(const idle_info_t*)> action;
};

ret_t on_probe(const idle_info_t* idle) {
  Probe* p = (Probe*)idle->ctx;
  p->log->called.push_back(p->name);
  if (p->action) p->action(idle);
  return p->result;
}

ret_t on_probe_destroy(void* data) {
  Probe* p = (Probe*)((idle_info_t*)data)->ctx;
  p->log->destroyed.push_back(p->name);
  return RET_OK;
}

struct IdleManager : ::testing::Test {
  Log log;
  std::list<Probe> probes;  // outlive the manager, whose destruction reports to them
  idle_manager_t* m = nullptr;
  void SetUp() override {
    m = idle_manager_create();
    ASSERT_NE(m, nullptr);
  }
  void TearDown() override {
    if (m != nullptr) idle_manager_destroy(m);
  }
  Probe& probe(const char* name, ret_t result = RET_OK) {
    return probes.emplace_back(name, &log, result);
  }
  uint32_t add(Probe& p, uint16_t type = IDLE_INFO_NORMAL) {
    uint32_t id = idle_manager_add_with_type(m, on_probe, &p, type);
    if (id != 0) idle_manager_find(m, id)->on_destroy = on_probe_destroy;
    return id;
  }
};

TEST_F(IdleManager, EachPassCallsEveryIdleOnceInOrderAdded) {
  Probe& a = probe("a");
  Probe& b = probe("b", RET_REPEAT);
  Probe& c = probe("c");
  Probe& added = probe("added");
  add(a);
  add(b);
  add(c);
  c.action = [&](const idle_info_t*) { add(added); };
  ASSERT_EQ(idle_manager_dispatch(m), RET_OK);
  EXPECT_EQ(log.called, (Names{"a", "b", "c", "added"}));  // an idle added in a pass runs in it
  EXPECT_EQ(log.destroyed, (Names{"a", "c", "added"}));
  idle_manager_dispatch(m);
  EXPECT_EQ(log.called, (Names{"a", "b", "c", "added", "b"}));
  EXPECT_EQ(idle_manager_count(m), 1u);
}

TEST_F(IdleManager, ACallbackMayRemoveItselfOrOthers) {
  Probe& a = probe("a", RET_REPEAT);
  Probe& b = probe("b");
  uint32_t a_id = add(a);
  uint32_t b_id = add(b);
  a.action = [&](const idle_info_t*) {
    EXPECT_EQ(idle_manager_remove(m, b_id), RET_OK);
    EXPECT_EQ(idle_manager_remove(m, a_id), RET_OK);
  };
  idle_manager_dispatch(m);
  EXPECT_EQ(log.called, (Names{"a"}));
  EXPECT_EQ(log.destroyed, (Names{"b", "a"}));
  EXPECT_EQ(idle_manager_count(m), 0u);
  EXPECT_EQ(idle_manager_remove(m, a_id), RET_NOT_FOUND);
  EXPECT_EQ(idle_manager_remove(m, 0), RET_BAD_PARAMS);
}

TEST_F(IdleManager, NestedPassEndsTheOuterOneAndSkipsTheBusyIdle) {
  Probe& outer = probe("outer");
  Probe& x = probe("x", RET_REPEAT);
  Probe& y = probe("y");
  outer.action = [&](const idle_info_t*) { idle_manager_dispatch(m); };
  add(outer);
  add(x);
  testing::internal::CaptureStdout();
  int32_t level = log_get_level();
  log_set_level(LOG_LEVEL_DEBUG);
  idle_manager_dispatch(m);
  log_set_level(level);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("abort dispatch because sub main loop\n"), std::string::npos);
  EXPECT_EQ(log.called, (Names{"outer", "x"}));  // x ran once, in the nested pass
  add(y);
  idle_manager_dispatch(m);
  EXPECT_EQ(log.called, (Names{"outer", "x", "x", "y"}));
}

TEST_F(IdleManager, ExistRemoveByContextAndDestroy) {
  Probe& a = probe("a");
  Probe& w = probe("w");
  add(a);
  add(a);
  add(w, IDLE_INFO_WIDGET_ADD);
  uint32_t plain_w = add(w);
  EXPECT_TRUE(idle_manager_exist(m, on_probe, &a));
  EXPECT_FALSE(idle_manager_exist(m, on_probe, &log));
  EXPECT_EQ(idle_manager_remove_all_by_ctx(m, &a), RET_OK);
  EXPECT_FALSE(idle_manager_exist(m, on_probe, &a));
  EXPECT_EQ(idle_manager_remove_all_by_ctx_and_type(m, IDLE_INFO_WIDGET_ADD, &w), RET_OK);
  EXPECT_EQ(idle_manager_count(m), 1u);
  EXPECT_NE(idle_manager_find(m, plain_w), nullptr);
  EXPECT_EQ(idle_manager_add_with_id(m, plain_w, on_probe, &w), 0u);
  EXPECT_EQ(idle_manager_add(m, nullptr, &w), 0u);
  idle_manager_destroy(m);
  m = nullptr;
  EXPECT_EQ(log.destroyed, (Names{"a", "a", "w", "w"}));
}

TEST_F(IdleManager, IdsSkipZeroAndLiveIdlesWhenTheCounterWraps) {
  Probe& p = probe("p");
  EXPECT_EQ(add(p), 1u);
  m->next_id = UINT32_MAX;
  EXPECT_EQ(add(p), UINT32_MAX);
  EXPECT_EQ(add(p), 2u);
}

TEST(IdleGlobal, ApiOnTheInstalledManager) {
  idle_manager_t* saved = idle_manager();
  idle_manager_set(nullptr);
  EXPECT_EQ(idle_add(on_probe, nullptr), 0u);
  EXPECT_EQ(idle_dispatch(), RET_BAD_PARAMS);
  EXPECT_EQ(idle_set_on_destroy(1, on_probe_destroy, nullptr), RET_BAD_PARAMS);

  idle_manager_set(idle_manager_create());
  Log log;
  Probe p("p", &log, RET_OK);
  uint32_t id = idle_add(on_probe, &p);
  EXPECT_EQ(idle_set_on_destroy(id, on_probe_destroy, nullptr), RET_OK);
  EXPECT_TRUE(idle_exist(on_probe, &p));
  EXPECT_EQ(idle_count(), 1u);
  idle_dispatch();
  EXPECT_EQ(log.destroyed, (Names{"p"}));
  EXPECT_EQ(idle_remove(id), RET_NOT_FOUND);
  EXPECT_EQ(idle_set_on_destroy(id, on_probe_destroy, nullptr), RET_BAD_PARAMS);
  idle_manager_destroy(idle_manager());
  idle_manager_set(saved);
}

}  // namespace
