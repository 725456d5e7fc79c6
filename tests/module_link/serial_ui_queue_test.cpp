#include "module_link/serial_ui_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"

namespace {

struct Delivery {
  std::string kind;
  int32_t cmd_id;
  int32_t payload;  // first four bytes of data, -1 without data
};

std::vector<Delivery> g_delivered;
std::function<void(int32_t)> g_on_reply_action;

void record(const char* kind, int32_t cmd_id, void* data) {
  int32_t payload = -1;
  if (data != nullptr) memcpy(&payload, data, sizeof(payload));
  g_delivered.push_back({kind, cmd_id, payload});
}

void on_reply(int32_t id, void* data) {
  record("reply", id, data);
  if (g_on_reply_action) g_on_reply_action(id);
}
void on_err(int32_t id, void* data) { record("err", id, data); }
void on_timeout(int32_t id, void* data) { record("timeout", id, data); }
void on_all(int32_t id, void* data) { record("all", id, data); }
void on_wait_timeout(int32_t id, void* data) { record("wait_timeout", id, data); }
void on_lost(int32_t id, void* data) { record("lost", id, data); }

void post(int32_t cmd_id, int32_t payload,
          serial_cmd_handler_t handler = serial_cmd_dispatch_reply) {
  serial_communicator_post_event(
      serial_cmd_event_create(cmd_id, &payload, sizeof(payload), handler));
}

// A reply whose data holds that many samples; its payload is its id.
void post_reply(int32_t cmd_id, uint32_t samples = 1) {
  serial_cmd_event_t* e =
      serial_cmd_event_create(cmd_id, &cmd_id, sizeof(cmd_id), serial_cmd_dispatch_reply);
  e->samples = samples;
  serial_communicator_post_event(e);
}

// Events are due once more than their 1 ms delay has passed.
void deliver_when_due() {
  sleep_ms(3);
  serial_communicator_on_ui_timer(nullptr);
}

// The queue and its timer live for the whole process, as in the program.
struct SerialUiQueue : ::testing::Test {
  static void SetUpTestSuite() {
    platform_prepare();
    if (timer_manager() == nullptr) timer_prepare(time_now_ms);
    serial_communicator_ui_queue_init();
    serial_communicator_ui_queue_init();  // once only: one delivery timer
  }
  void SetUp() override {
    g_delivered.clear();
    g_on_reply_action = nullptr;
    serial_communicator_set_cmd_reply_handler(on_reply);
    serial_communicator_set_cmd_err_handler(on_err);
    serial_communicator_set_cmd_timeout_handler(on_timeout);
    serial_communicator_set_all_wait_cmd_recv_handler(on_all);
    serial_communicator_set_wait_cmd_recv_timeout_handler(on_wait_timeout);
    serial_communicator_set_samples_lost_handler(on_lost);
  }
  void TearDown() override {
    g_on_reply_action = nullptr;
    deliver_when_due();  // leaves the process-wide queue empty for the next test
  }
};

std::vector<timer_info_t*> delivery_timers() {
  std::vector<timer_info_t*> found;
  for (slist_node_t* n = timer_manager()->timers.first; n != nullptr; n = n->next) {
    timer_info_t* t = (timer_info_t*)n->data;
    if (t->on_timer == serial_communicator_on_ui_timer) found.push_back(t);
  }
  return found;
}

TEST_F(SerialUiQueue, TheTenMillisecondTimerDeliversEachKindToItsHandler) {
  std::vector<timer_info_t*> timers = delivery_timers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0]->duration, 10u);
  post(6, 100, serial_cmd_dispatch_reply);
  post(12, 200, serial_cmd_dispatch_err);
  post(25, 300, serial_cmd_dispatch_timeout);
  serial_communicator_post_event(
      serial_cmd_event_create(0, nullptr, 0, serial_cmd_dispatch_all_wait_recv));
  serial_communicator_post_event(
      serial_cmd_event_create(0, nullptr, 0, serial_cmd_dispatch_wait_recv_timeout));
  sleep_ms(3);
  EXPECT_EQ(timer_info_on_timer(timers[0], time_now_ms()), RET_REPEAT);
  ASSERT_EQ(g_delivered.size(), 5u);
  const Delivery want[] = {{"reply", 6, 100},
                           {"err", 12, 200},
                           {"timeout", 25, 300},
                           {"all", 0, -1},
                           {"wait_timeout", 0, -1}};
  for (size_t i = 0; i < ARRAY_SIZE(want); i++) {
    EXPECT_EQ(g_delivered[i].kind, want[i].kind) << i;
    EXPECT_EQ(g_delivered[i].cmd_id, want[i].cmd_id) << i;
    EXPECT_EQ(g_delivered[i].payload, want[i].payload) << i;
  }
}

TEST_F(SerialUiQueue, EventsWaitForTheirDelayAndKeepPostingOrder) {
  serial_cmd_event_t* late = serial_cmd_event_create(33, nullptr, 0, serial_cmd_dispatch_reply);
  late->delay = 3600 * 1000;
  serial_communicator_post_event(late);
  post(1, 1);
  post(2, 2);
  deliver_when_due();
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].cmd_id, 1);
  EXPECT_EQ(g_delivered[1].cmd_id, 2);
  serial_communicator_remove_events_by_id(33);
  deliver_when_due();
  EXPECT_EQ(g_delivered.size(), 2u);
}

TEST_F(SerialUiQueue, AtMost64EventsOtherThanRepliesWaitAndTheSurplusIsDropped) {
  for (int i = 0; i < 65; i++) post(i + 1, i, serial_cmd_dispatch_err);
  // The queue is full: only removal makes room. Replies do not take that room.
  post(100, 0, serial_cmd_dispatch_timeout);
  post_reply(200);
  deliver_when_due();
  ASSERT_EQ(g_delivered.size(), 64u);
  EXPECT_EQ(g_delivered.back().cmd_id, 64);
  post(101, 0, serial_cmd_dispatch_err);
  deliver_when_due();
  ASSERT_EQ(g_delivered.size(), 66u);
  EXPECT_EQ(g_delivered[64].kind, "reply");
  EXPECT_EQ(g_delivered[64].cmd_id, 200);
  EXPECT_EQ(g_delivered[65].cmd_id, 101);
}

std::vector<std::string> delivered_texts() {
  std::vector<std::string> texts;
  for (const Delivery& d : g_delivered) {
    texts.push_back(d.kind + " " + std::to_string(d.cmd_id) + " " + std::to_string(d.payload));
  }
  return texts;
}

void deliver_all() {
  sleep_ms(3);
  for (int pass = 0; pass < 1000 && serial_communicator_get_event_count() > 0; pass++) {
    serial_communicator_on_ui_timer(nullptr);
  }
}

// A UI thread held far behind: every reply up to the bound waits, beyond it their samples are
// counted and reported where the first refused reply would have been, and the replies posted
// once there is room again are delivered after the report.
TEST_F(SerialUiQueue, RepliesWaitUpToTheirBoundAndALossIsReportedInItsPlace) {
  const int32_t bound = SERIAL_UI_QUEUE_MAX_REPLY_EVENTS;
  std::vector<std::string> want;
  for (int32_t id = 1; id <= bound; id++) {
    post_reply(id);
    want.push_back("reply " + std::to_string(id) + " " + std::to_string(id));
  }
  post_reply(9001, 250);
  post_reply(9002, 249);
  want.push_back("lost 9001 499");
  post(7, 70, serial_cmd_dispatch_err);
  want.push_back("err 7 70");
  EXPECT_EQ(serial_communicator_get_event_count(), (uint32_t)bound + 2);

  // One pass makes room for 64 replies; the 65th posted then is refused.
  deliver_when_due();
  for (int32_t id = 10001; id <= 10065; id++) post_reply(id, 3);
  for (int32_t id = 10001; id <= 10064; id++) {
    want.push_back("reply " + std::to_string(id) + " " + std::to_string(id));
  }
  post_reply(20000);  // still full: told by the same report
  want.push_back("lost 10065 4");
  deliver_all();
  EXPECT_EQ(serial_communicator_get_event_count(), 0u);
  EXPECT_EQ(delivered_texts(), want);

  // Nothing refused since: the next reply arrives alone.
  g_delivered.clear();
  post_reply(20001);
  deliver_when_due();
  EXPECT_EQ(delivered_texts(), std::vector<std::string>{"reply 20001 20001"});
}

TEST_F(SerialUiQueue, AKindWithoutHandlerIsRemovedWithoutEffect) {
  serial_communicator_set_cmd_err_handler(nullptr);
  post(5, 1, serial_cmd_dispatch_err);
  post(5, 2, nullptr);
  deliver_when_due();
  EXPECT_TRUE(g_delivered.empty());
  serial_communicator_set_cmd_err_handler(on_err);
  deliver_when_due();
  EXPECT_TRUE(g_delivered.empty());
}

TEST_F(SerialUiQueue, HandlersRunOutsideTheLock) {
  // The handler waits for another thread that posts: a held lock would never let it finish.
  // It also removes later events of id 9 that the pass has already picked up.
  g_on_reply_action = [](int32_t id) {
    if (id != 1) return;
    std::thread reader([] { post(2, 20); });
    reader.join();
    serial_communicator_remove_events_by_id(9);
  };
  post(1, 10);
  post(9, 90);
  post(3, 30);
  post(9, 91);
  deliver_when_due();
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].cmd_id, 1);
  EXPECT_EQ(g_delivered[1].cmd_id, 3);
  deliver_when_due();  // posted during the pass: delivered in the next
  ASSERT_EQ(g_delivered.size(), 3u);
  EXPECT_EQ(g_delivered[2].cmd_id, 2);
}

TEST_F(SerialUiQueue, AReaderThreadPostsWhileTheUiThreadDelivers) {
  const int total = 400;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int i = 1; i <= total; i++) {
      post(i, i);
      if (i % 50 == 0) sleep_ms(1);
    }
    done = true;
  });
  while (!done) serial_communicator_on_ui_timer(nullptr);
  reader.join();
  // A pass delivers at most 64 events, and only those past their delay: on a busy machine many
  // may still wait once the reader is done. Passes go on until all have come, or a minute.
  uint64_t give_up = time_now_ms() + 60000;
  while (g_delivered.size() < (size_t)total && time_now_ms() < give_up) deliver_when_due();
  ASSERT_EQ(g_delivered.size(), (size_t)total);
  for (size_t i = 1; i < g_delivered.size(); i++) {
    EXPECT_LT(g_delivered[i - 1].cmd_id, g_delivered[i].cmd_id);
  }
}

}  // namespace

namespace {

std::vector<uint32_t> g_sizes;
void record_size(int32_t, void*) { g_sizes.push_back(serial_communicator_delivered_size()); }

TEST_F(SerialUiQueue, AHandlerLearnsHowManyBytesItWasHanded) {
  g_sizes.clear();
  serial_communicator_set_cmd_err_handler(record_size);
  const uint8_t payload[5] = {1, 2, 3, 4, 5};
  for (uint32_t n : {5u, 2u, 0u}) {
    serial_communicator_post_event(
        serial_cmd_event_create(2, n > 0 ? payload : nullptr, n, serial_cmd_dispatch_err));
  }
  deliver_when_due();
  EXPECT_EQ(g_sizes, (std::vector<uint32_t>{5, 2, 0}));
  EXPECT_EQ(serial_communicator_delivered_size(), 0u);
}

}  // namespace
