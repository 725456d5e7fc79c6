#include <gtest/gtest.h>

#include <thread>

#include "core/main_loop.h"
#include "core/platform.h"
#include "support/main_loop_standins.h"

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

struct SimpleLoop : ::testing::Test {
  main_loop_simple_t* loop = nullptr;
  void SetUp() override {
    g_main_loop_standins = main_loop_standins_t();
    loop = main_loop_simple_init(800, 480, nullptr, nullptr);
    ASSERT_NE(loop, nullptr);
  }
  void TearDown() override {
    main_loop_set(nullptr);
    main_loop_simple_reset(loop);
    EXPECT_EQ(g_main_loop_standins.managers_alive, 0);
  }
};

ret_t on_timer(const timer_info_t*) { return RET_OK; }
ret_t on_idle(const idle_info_t*) { return RET_OK; }
ret_t on_destroy(void*) { return RET_OK; }

int g_exec_calls = 0;
ret_t exec_in_ui(void* ctx) {
  exec_info_t* info = (exec_info_t*)ctx;
  g_exec_calls += *(int*)info->ctx;
  return RET_OK;
}

TEST_F(SimpleLoop, InstallsItselfWithTheDefaultSources) {
  EXPECT_EQ(main_loop(), &loop->base);
  EXPECT_EQ(g_main_loop_standins.sources_added, 2);
  EXPECT_NE(main_loop_get_event_source_manager(&loop->base), nullptr);
  EXPECT_EQ(loop->w, 800u);
  EXPECT_NE(loop->mutex, nullptr);
}

TEST_F(SimpleLoop, RequestsFromAnotherThreadRunOnTheStep) {
  int ctx = 0;
  int destroy_ctx = 0;
  int weight = 5;
  std::thread sender([&] {
    event_queue_req_t r;
    memset(&r, 0, sizeof(r));
    r.add_timer.e.type = REQ_ADD_TIMER;
    r.add_timer.e.target = &ctx;
    r.add_timer.func = on_timer;
    r.add_timer.duration = 100;
    EXPECT_EQ(main_loop_queue_event(main_loop(), &r), RET_OK);

    memset(&r, 0, sizeof(r));
    r.add_idle.e.type = REQ_ADD_IDLE;
    r.add_idle.e.target = &ctx;
    r.add_idle.func = on_idle;
    r.add_idle.on_destroy = on_destroy;
    r.add_idle.on_destroy_ctx = &destroy_ctx;
    EXPECT_EQ(main_loop_queue_event(main_loop(), &r), RET_OK);

    memset(&r, 0, sizeof(r));
    r.exec_in_ui.e.type = REQ_EXEC_IN_UI;
    r.exec_in_ui.info.func = exec_in_ui;
    r.exec_in_ui.info.ctx = &weight;
    EXPECT_EQ(main_loop_queue_event(main_loop(), &r), RET_OK);
  });
  sender.join();
  g_exec_calls = 0;
  ASSERT_EQ(main_loop_step(&loop->base), RET_OK);

  const auto& s = g_main_loop_standins;
  ASSERT_EQ(s.timer_adds.size(), 1u);
  EXPECT_EQ(s.timer_adds[0].func, (void*)on_timer);
  EXPECT_EQ(s.timer_adds[0].ctx, &ctx);
  EXPECT_EQ(s.timer_adds[0].duration, 100u);
  EXPECT_TRUE(s.timer_on_destroys.empty());
  ASSERT_EQ(s.idle_adds.size(), 1u);
  EXPECT_EQ(s.idle_adds[0].ctx, &ctx);
  ASSERT_EQ(s.idle_on_destroys.size(), 1u);
  EXPECT_EQ(s.idle_on_destroys[0].on_destroy, on_destroy);
  EXPECT_EQ(s.idle_on_destroys[0].ctx, &destroy_ctx);
  EXPECT_EQ(g_exec_calls, 5);
  EXPECT_EQ(s.dispatches, 1);
}

TEST_F(SimpleLoop, FailedAddGetsNoOnDestroyAndFullQueueRefuses) {
  g_main_loop_standins.next_id = 0;
  event_queue_req_t r;
  memset(&r, 0, sizeof(r));
  r.add_timer.e.type = REQ_ADD_TIMER;
  r.add_timer.func = on_timer;
  r.add_timer.on_destroy = on_destroy;
  for (int i = 0; i < 20; i++) ASSERT_EQ(main_loop_queue_event(&loop->base, &r), RET_OK);
  EXPECT_EQ(main_loop_queue_event(&loop->base, &r), RET_FAIL);
  main_loop_step(&loop->base);
  EXPECT_EQ(g_main_loop_standins.timer_adds.size(), 20u);
  EXPECT_TRUE(g_main_loop_standins.timer_on_destroys.empty());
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
