#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/event_source_manager.h"
#include "core/idle.h"
#include "core/main_loop.h"
#include "core/platform.h"
#include "core/timer.h"

namespace {

event_queue_req_t request_of_type(int32_t type, uint8_t tag) {
  event_queue_req_t r;
  memset(&r, tag, sizeof(r));
  r.event.type = type;
  return r;
}

TEST(EventQueue, CapacityAndOrder) {
  EXPECT_EQ(event_queue_create(1), nullptr);
  event_queue_t* q = event_queue_create(20);
  ASSERT_NE(q, nullptr);
  for (uint8_t i = 0; i < 20; i++) {
    event_queue_req_t r = request_of_type(1000 + i, i);
    ASSERT_EQ(event_queue_send(q, &r), RET_OK);
  }
  event_queue_req_t extra = request_of_type(2000, 0xEE);
  EXPECT_EQ(event_queue_send(q, &extra), RET_FAIL);
  for (uint8_t i = 0; i < 20; i++) {
    event_queue_req_t r;
    ASSERT_EQ(event_queue_recv(q, &r), RET_OK);
    EXPECT_EQ(r.event.type, 1000 + i);
    EXPECT_EQ(r.bytes[63], i);  // all 64 bytes travel
  }
  event_queue_req_t r;
  EXPECT_EQ(event_queue_recv(q, &r), RET_FAIL);
  EXPECT_EQ(event_queue_send(nullptr, &r), RET_BAD_PARAMS);
  EXPECT_EQ(event_queue_recv(q, nullptr), RET_BAD_PARAMS);
  event_queue_destroy(q);
}

TEST(EventQueue, TwoSlotsAndReplaceLastAfterWrap) {
  event_queue_t* q = event_queue_create(2);
  ASSERT_NE(q, nullptr);
  event_queue_req_t a = request_of_type(1, 0), b = request_of_type(2, 0),
                    c = request_of_type(3, 0), out;
  ASSERT_EQ(event_queue_send(q, &a), RET_OK);
  ASSERT_EQ(event_queue_send(q, &b), RET_OK);  // w wraps to 0
  EXPECT_EQ(event_queue_send(q, &c), RET_FAIL);
  ASSERT_EQ(event_queue_replace_last(q, &c), RET_OK);
  ASSERT_EQ(event_queue_recv(q, &out), RET_OK);
  EXPECT_EQ(out.event.type, 1);
  ASSERT_EQ(event_queue_recv(q, &out), RET_OK);
  EXPECT_EQ(out.event.type, 3);
  event_queue_destroy(q);
}

ret_t step_not_expected(main_loop_t*) {
  ADD_FAILURE() << "a pending quit must end the run before its first step";
  return RET_OK;
}

TEST(MainLoop, QuitRequestsEndOneRunEach) {
  main_loop_simple_t loop;
  memset(&loop, 0, sizeof(loop));
  loop.base.run = main_loop_simple_run;
  loop.base.step = step_not_expected;

  main_loop_quit(&loop.base);
  main_loop_quit(&loop.base);
  EXPECT_EQ(main_loop_run(&loop.base), RET_OK);
  EXPECT_EQ(loop.base.quit_num, 1);
  EXPECT_EQ(loop.base.running, 0);
  EXPECT_EQ(main_loop_run(&loop.base), RET_OK);
  EXPECT_EQ(loop.base.quit_num, 0);

  EXPECT_EQ(main_loop_run(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(main_loop_queue_event(&loop.base, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(main_loop_destroy(&loop.base), RET_BAD_PARAMS);
}

uint64_t g_timer_now = 0;
uint64_t timer_now() { return g_timer_now; }

// The simple loop over fresh global idle and timer managers.
struct SimpleLoop : ::testing::Test {
  main_loop_simple_t* loop = nullptr;
  idle_manager_t* saved_idles = nullptr;
  timer_manager_t* saved_timers = nullptr;
  void SetUp() override {
    saved_idles = idle_manager();
    saved_timers = timer_manager();
    idle_manager_set(idle_manager_create());
    timer_manager_set(nullptr);
    ASSERT_EQ(timer_prepare(timer_now), RET_OK);
    loop = main_loop_simple_init(800, 480, nullptr, nullptr);
    ASSERT_NE(loop, nullptr);
  }
  void TearDown() override {
    main_loop_set(nullptr);
    if (loop != nullptr) main_loop_simple_reset(loop);
    idle_manager_destroy(idle_manager());
    timer_manager_destroy(timer_manager());
    idle_manager_set(saved_idles);
    timer_manager_set(saved_timers);
  }
};

struct Calls {
  int timers = 0;
  int idles = 0;
  int destroys = 0;
  void* destroy_ctx = nullptr;
};

ret_t on_timer(const timer_info_t* t) {
  ((Calls*)t->ctx)->timers++;
  return RET_OK;
}

ret_t on_idle(const idle_info_t* idle) {
  ((Calls*)idle->ctx)->idles++;
  return RET_OK;
}

ret_t on_idle_destroy(void* data) {
  const idle_info_t* idle = (const idle_info_t*)data;
  ((Calls*)idle->ctx)->destroys++;
  ((Calls*)idle->ctx)->destroy_ctx = idle->on_destroy_ctx;
  return RET_OK;
}

ret_t on_timer_destroy(void* data) {
  ((Calls*)((const timer_info_t*)data)->ctx)->destroys++;
  return RET_OK;
}

int g_exec_calls = 0;
ret_t exec_in_ui(void* ctx) {
  exec_info_t* info = (exec_info_t*)ctx;
  g_exec_calls += *(int*)info->ctx;
  return RET_OK;
}

TEST_F(SimpleLoop, InstallsItselfWithTheIdleThenTheTimerSource) {
  EXPECT_EQ(main_loop(), &loop->base);
  event_source_manager_t* m = main_loop_get_event_source_manager(&loop->base);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->sources.size, 2u);
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(m->sources.elms[0])), "event_source_idle");
  EXPECT_STREQ(ve_object_get_type(VE_OBJECT(m->sources.elms[1])), "event_source_timer");
  EXPECT_EQ(loop->w, 800u);
  EXPECT_NE(loop->mutex, nullptr);
}

TEST_F(SimpleLoop, RequestsFromAnotherThreadRunOnTheStep) {
  Calls calls;
  int destroy_ctx = 0;
  int weight = 5;
  std::thread sender([&] {
    EXPECT_EQ(timer_queue(on_timer, &calls, 100), RET_OK);
    EXPECT_EQ(idle_queue_ex(on_idle, &calls, on_idle_destroy, &destroy_ctx), RET_OK);
    event_queue_req_t r;
    memset(&r, 0, sizeof(r));
    r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
    r.exec_in_ui.info.func = exec_in_ui;
    r.exec_in_ui.info.ctx = &weight;
    EXPECT_EQ(main_loop_queue_event(main_loop(), &r), RET_OK);
  });
  sender.join();
  g_exec_calls = 0;
  ASSERT_EQ(main_loop_step(&loop->base), RET_OK);

  // The idle was added and ran in the same step; the timer waits for its 100 ms.
  EXPECT_EQ(calls.idles, 1);
  EXPECT_EQ(calls.destroys, 1);
  EXPECT_EQ(calls.destroy_ctx, &destroy_ctx);
  EXPECT_EQ(idle_count(), 0u);
  ASSERT_EQ(timer_count(), 1u);
  EXPECT_EQ(calls.timers, 0);
  EXPECT_EQ(g_exec_calls, 5);
  g_timer_now += 100;
  main_loop_step(&loop->base);
  EXPECT_EQ(calls.timers, 1);
  EXPECT_EQ(timer_count(), 0u);
}

TEST_F(SimpleLoop, FailedAddGetsNoOnDestroyAndFullQueueRefuses) {
  Calls calls;
  for (int i = 0; i < 20; i++) {
    ASSERT_EQ(timer_queue_ex(nullptr, &calls, 10, on_timer_destroy, nullptr), RET_OK);
  }
  EXPECT_EQ(timer_queue_ex(on_timer, &calls, 10, on_timer_destroy, nullptr), RET_FAIL);
  EXPECT_EQ(idle_queue(on_idle, &calls), RET_FAIL);
  main_loop_step(&loop->base);
  EXPECT_EQ(timer_count(), 0u);
  EXPECT_EQ(idle_count(), 0u);
  EXPECT_EQ(calls.destroys, 0);
  EXPECT_EQ(calls.idles, 0);
}

TEST(SimpleLoopInit, FailsWithoutTheGlobalManagers) {
  idle_manager_t* saved = idle_manager();
  idle_manager_set(nullptr);
  EXPECT_EQ(main_loop_simple_init(10, 10, nullptr, nullptr), nullptr);
  EXPECT_EQ(main_loop(), nullptr);
  idle_manager_set(saved);
}

ret_t slow_exec(void* ctx) {
  exec_info_t* info = (exec_info_t*)ctx;
  (*(int*)info->ctx)++;
  sleep_ms(25);
  return RET_OK;
}

TEST_F(SimpleLoop, DrainStopsAfterItsBudget) {
  int runs = 0;
  event_queue_req_t r;
  memset(&r, 0, sizeof(r));
  r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
  r.exec_in_ui.info.func = slow_exec;
  r.exec_in_ui.info.ctx = &runs;
  main_loop_queue_event(&loop->base, &r);
  main_loop_queue_event(&loop->base, &r);
  main_loop_step(&loop->base);
  EXPECT_EQ(runs, 1);
  main_loop_step(&loop->base);
  EXPECT_EQ(runs, 2);
}

}  // namespace

ret_t count_exec(void* ctx) {
  exec_info_t* info = (exec_info_t*)ctx;
  (*(std::atomic<int>*)info->ctx)++;
  return RET_OK;
}

TEST_F(SimpleLoop, RecordsQueuedByAnotherThreadDuringTheSleepAreHandled) {
  std::atomic<int> runs{0};
  event_queue_req_t r;
  memset(&r, 0, sizeof(r));
  r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
  r.exec_in_ui.info.func = count_exec;
  r.exec_in_ui.info.ctx = &runs;
  std::thread other([&] {
    for (int i = 0; i < 50; i++) {
      while (main_loop_queue_event(&loop->base, &r) != RET_OK) sleep_ms(1);
      if (i % 10 == 0) sleep_ms(3);
    }
  });
  while (runs < 50) {
    main_loop_step(&loop->base);
    main_loop_sleep(&loop->base);
  }
  other.join();
  EXPECT_EQ(runs, 50);
  EXPECT_EQ(main_loop_wakeup(&loop->base), RET_OK);  // with no sleeper it changes nothing
}
