#include <gtest/gtest.h>

#include "core/event.h"
#include "core/time_now.h"

namespace {

TEST(Event, InitStampsTimeAndSize) {
  uint64_t before = time_now_ms();
  int target = 0;
  event_t e = event_init(EVT_DESTROY, &target);
  EXPECT_EQ(e.type, EVT_DESTROY);
  EXPECT_EQ(e.size, 32);
  EXPECT_GE(e.time, before);
  EXPECT_EQ(e.target, &target);
  EXPECT_EQ(e.native_window_handle, nullptr);
}

TEST(Event, CreateCloneDestroy) {
  event_t* e = event_create(EVT_PROPS_CHANGED);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(event_get_type(e), (uint32_t)EVT_PROPS_CHANGED);
  EXPECT_EQ(e->target, nullptr);
  event_t* copy = event_clone(e);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(memcmp(copy, e, 32), 0);
  EXPECT_EQ(event_destroy(copy), RET_OK);
  EXPECT_EQ(event_destroy(e), RET_OK);
  EXPECT_EQ(event_destroy(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(event_clone(NULL), nullptr);
  EXPECT_EQ(event_get_type(NULL), 0u);
}

TEST(Event, CloneCopiesTheWholeDerivedRecord) {
  prop_change_event_t pe;
  prop_change_event_init(&pe, EVT_PROP_CHANGED, "name", (value_t*)&pe);
  event_t* copy = event_clone(&pe.e);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->size, 48);
  EXPECT_EQ(memcmp(copy, &pe, sizeof(pe)), 0);
  EXPECT_STREQ(prop_change_event_cast(copy)->name, "name");
  event_destroy(copy);
}

TEST(Event, CloneRefusesARecordShorterThanTheHead) {
  event_t e = event_init(1, NULL);
  e.size = 8;
  EXPECT_EQ(event_clone(&e), nullptr);
}

TEST(Event, DerivedInitialisersSetKindAndSize) {
  cmd_exec_event_t ce;
  progress_event_t pg;
  done_event_t dn;
  error_event_t er;
  memset(&ce, 0xff, sizeof(ce));
  cmd_exec_event_init(&ce, EVT_CMD_CAN_EXEC, "open", "a=1");
  EXPECT_EQ(ce.e.size, 56);
  EXPECT_EQ(ce.e.target, nullptr);
  EXPECT_EQ(ce.result, 0);
  EXPECT_FALSE(ce.can_exec);
  EXPECT_STREQ(ce.args, "a=1");
  progress_event_init(&pg, 42);
  done_event_init(&dn, RET_FAIL);
  error_event_init(&er, 5, "broken");
  EXPECT_EQ(pg.e.type, EVT_PROGRESS);
  EXPECT_EQ(pg.e.size, 40);
  EXPECT_EQ(pg.percent, 42u);
  EXPECT_EQ(dn.e.type, EVT_DONE);
  EXPECT_EQ(dn.result, RET_FAIL);
  EXPECT_EQ(er.e.type, EVT_ERROR);
  EXPECT_EQ(er.e.size, 48);
  EXPECT_STREQ(er.message, "broken");
  EXPECT_EQ(prop_change_event_init(NULL, 1, "x", NULL), nullptr);
}

TEST(Event, CastsCheckTheType) {
  struct Row {
    int32_t type;
    bool prop, cmd, progress, done, error;
  } rows[] = {
      {1, true, false, false, false, false},  {2, true, false, false, false, false},
      {3, false, true, false, false, false},  {5, false, true, false, false, false},
      {6, false, false, false, false, false}, {9, false, false, true, false, false},
      {10, false, false, false, true, false}, {11, false, false, false, false, true},
      {12, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    event_t e = event_init(r.type, NULL);
    SCOPED_TRACE(r.type);
    EXPECT_EQ(prop_change_event_cast(&e) != NULL, r.prop);
    EXPECT_EQ(cmd_exec_event_cast(&e) != NULL, r.cmd);
    EXPECT_EQ(progress_event_cast(&e) != NULL, r.progress);
    EXPECT_EQ(done_event_cast(&e) != NULL, r.done);
    EXPECT_EQ(error_event_cast(&e) != NULL, r.error);
  }
  EXPECT_EQ(prop_change_event_cast(NULL), nullptr);
}

}  // namespace
