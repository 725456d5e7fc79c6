#include "module_link/serial_communicator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/mem.h"
#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "io/serial_termios.h"
#include "module_link/frame.h"
#include "module_link/serial_ui_queue.h"
#include "support/module_sim.h"

namespace {

enum kind_t { REPLY, ERR, TIMEOUT, ALL_RECEIVED, WAIT_TIMEOUT };

struct seen_t {
  kind_t kind;
  int32_t id;
  bytes_t data;
  uint64_t at_ms;
};

std::vector<seen_t> g_seen;

// Ids the test parser converts; -1 (no routing row) is never among them.
bool parser_takes(int32_t id) {
  return id > 0;
}

serial_batch_t g_batch_pool;
bool g_batch_in_place = false;  // accept a batch without converting it
// The channel count the parser was given with its last batch (written on the reader thread).
std::atomic<int> g_batch_channel_count{-1};

// Converts a reply into [u16 payload length][payload]; a batch into a copy in a pool of its own.
ret_t test_parser(int32_t id, void** data, int32_t* length) {
  if (!parser_takes(id)) return RET_OK;
  if ((id == 34 || id == 50) && g_batch_in_place) return RET_DONE;
  if (id == 34 || id == 50) {
    g_batch_channel_count = serial_communicator_reply_channel_count(0xFF);
    memcpy(&g_batch_pool, *data, sizeof(g_batch_pool));
    *data = &g_batch_pool;
    *length = sizeof(g_batch_pool);
    return RET_DONE;
  }
  uint8_t* record = (uint8_t*)VE_MEM_ALLOC(*length + 2);
  record[0] = (uint8_t)*length;
  record[1] = (uint8_t)(*length >> 8);
  if (*length > 0) memcpy(record + 2, *data, *length);
  *data = record;
  *length += 2;
  return RET_DONE;
}

bytes_t reply_record(int32_t id, const void* data) {
  const uint8_t* p = (const uint8_t*)data;
  if (p == NULL) return {};
  if (id == 34 || id == 50) return bytes_t(p, p + sizeof(serial_batch_t));
  uint32_t n = p[0] | (p[1] << 8);
  return bytes_t(p + 2, p + 2 + n);
}

bytes_t frame_copy(const void* data) {
  const uint8_t* p = (const uint8_t*)data;
  return p == NULL ? bytes_t() : bytes_t(p, p + ((p[2] << 8) | p[3]) + 2);
}

// Error payloads in these tests are 4 bytes long.
bytes_t error_copy(const void* data) {
  const uint8_t* p = (const uint8_t*)data;
  return p == NULL ? bytes_t() : bytes_t(p, p + 4);
}

void seen(kind_t kind, int32_t id, bytes_t data) {
  g_seen.push_back({kind, id, std::move(data), time_now_ms()});
}

void on_reply(int32_t id, void* data) {
  seen(REPLY, id, reply_record(id, data));
}
void on_err(int32_t id, void* data) {
  seen(ERR, id, error_copy(data));
}
void on_timeout(int32_t id, void* data) {
  seen(TIMEOUT, id, frame_copy(data));
}
void on_all_received(int32_t id, void*) {
  seen(ALL_RECEIVED, id, {});
}
void on_wait_timeout(int32_t id, void*) {
  seen(WAIT_TIMEOUT, id, {});
}

// Waits for an event give up only after a minute: far past anything a loaded machine takes, and
// short of the test's own time-out. No test depends on an event coming sooner.
const uint32_t WAIT_MS = 60000;
// The reply time-out of commands that are to be answered: an answer never comes too late.
const uint32_t ANSWERED_MS = 60000;

// The UI thread's clock (timers, the wait-all watchdog among them) and the reader thread's (reply
// time-outs and periods): real time, unless a test holds one at a value of its own.
std::atomic<int64_t> g_ui_held{-1};
std::atomic<int64_t> g_link_held{-1};
// How far a UI clock that was held ahead of real time runs ahead of it once let go.
int64_t g_ui_ahead = 0;

uint64_t ui_now() {
  int64_t held = g_ui_held;
  return held >= 0 ? (uint64_t)held : time_now_ms() + (uint64_t)g_ui_ahead;
}

// Lets the UI clock run again from where it was held: it never goes back, so a timer started at
// a held time does not wait for real time to catch up with it.
void release_ui_clock() {
  int64_t held = g_ui_held.exchange(-1);
  int64_t running = (int64_t)time_now_ms() + g_ui_ahead;
  if (held > running) g_ui_ahead += held - running;
}

uint64_t link_now() {
  int64_t held = g_link_held;
  return held >= 0 ? (uint64_t)held : time_now_ms();
}

// The whole program's start-up, once per process; the test thread plays the UI thread.
void start_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  platform_prepare();
  timer_prepare(ui_now);
  serial_communicator_ui_queue_init();
  serial_communicator_init();
  serial_communicator_set_clock(link_now);
  serial_communicator_set_cmd_reply_handler(on_reply);
  serial_communicator_set_cmd_err_handler(on_err);
  serial_communicator_set_cmd_timeout_handler(on_timeout);
  serial_communicator_set_all_wait_cmd_recv_handler(on_all_received);
  serial_communicator_set_wait_cmd_recv_timeout_handler(on_wait_timeout);
  serial_communicator_add_reply_parser(test_parser);
  ASSERT_EQ(serial_communicator_start_reader(), RET_OK);
}

// Runs the UI thread's timers until pred holds or ms pass; answers pred. While the UI clock is
// held no timer comes due, so the module link's events are delivered by a pass of its own.
bool pump_until(const std::function<bool()>& pred, uint32_t ms) {
  uint64_t end = time_now_ms() + ms;
  for (;;) {
    timer_dispatch();
    if (g_ui_held >= 0) serial_communicator_on_ui_timer(NULL);
    if (pred()) return true;
    if (time_now_ms() > end) return false;
    sleep_ms(2);
  }
}

void pump_for(uint32_t ms) {
  pump_until([] { return false; }, ms);
}

size_t count(kind_t kind) {
  size_t n = 0;
  for (const seen_t& s : g_seen) n += s.kind == kind;
  return n;
}

const seen_t* first(kind_t kind) {
  for (const seen_t& s : g_seen) {
    if (s.kind == kind) return &s;
  }
  return NULL;
}

// The size of the reader's receive trace: it grows with every read, before the bytes are handled.
off_t trace_size() {
  struct stat st;
  return stat("tmp_read.txt", &st) == 0 ? st.st_size : 0;
}

// The bytes the reader traced past offset from of its trace.
size_t traced_bytes(off_t from) {
  std::ifstream trace("tmp_read.txt");
  trace.seekg(from);
  size_t total = 0;
  std::string line;
  while (std::getline(trace, line)) {
    size_t at = line.rfind("/*");
    if (at != std::string::npos) total += strtoul(line.c_str() + at + 2, NULL, 10);
  }
  return total;
}

// A command frame of the shape the model senders build.
bytes_t command_frame(uint8_t type, uint8_t code, const bytes_t& params = {}) {
  bytes_t f = module_sim_t::frame(type, code, 0, params);
  // A command has no status byte: drop it and sum again.
  f.erase(f.begin() + 7);
  f.resize(f.size() - 2);
  f[3] = (uint8_t)(f.size());
  uint16_t sum = frame_check_sum(f.data() + 2, f.data() + f.size() - 1);
  f.push_back((uint8_t)(sum >> 8));
  f.push_back((uint8_t)sum);
  return f;
}

struct cmd_spec_t {
  int32_t id;
  uint8_t type;
  uint8_t code;
  int32_t mode = SERIAL_CMD_MODE_ONCE;
  uint32_t reply_timeout = ANSWERED_MS;
  uint32_t period = 0;
  uint8_t streamed = 0;
  uint8_t channel_count = 0;
};

void send(const cmd_spec_t& c) {
  bytes_t frame = command_frame(c.type, c.code, {0x01});
  serial_cmd_t cmd = {};
  cmd.id = c.id;
  cmd.mode = c.mode;
  cmd.frame_len = (uint32_t)frame.size();
  cmd.reply_timeout = c.reply_timeout;
  cmd.period = c.period;
  cmd.streamed = c.streamed;
  cmd.channel_count = c.channel_count;
  cmd.frame = frame.data();
  serial_communicator_send(&cmd);
}

// qel5ka's channel-data read and vor2323's streamed read: (type, code) pairs with routing rows.
const cmd_spec_t READ_QEL5KA = {6, 0, 0x10};
const cmd_spec_t STREAM_VOR2323 = {34, 2, 0x11, SERIAL_CMD_MODE_ONCE, ANSWERED_MS, 0, 1};

class SerialCommunicator : public ::testing::Test {
 protected:
  // The reader writes its receive trace into the working folder: a folder of these tests' own.
  static void SetUpTestSuite() {
    char dir[] = "/tmp/ve-communicator-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char* cwd = getcwd(NULL, 0);
    home_ = cwd;
    free(cwd);
    dir_ = dir;
    ASSERT_EQ(chdir(dir), 0);
  }
  static void TearDownTestSuite() {
    unlink((dir_ + "/tmp_read.txt").c_str());
    EXPECT_EQ(chdir(home_.c_str()), 0);
    rmdir(dir_.c_str());
  }
  static inline std::string home_;
  static inline std::string dir_;

  void SetUp() override {
    start_up_once();
    ASSERT_TRUE(sim_.ok());
    ASSERT_NE(serial_communicator_open_port(sim_.port().c_str(), 115200), nullptr);
    g_seen.clear();
  }
  void TearDown() override {
    serial_communicator_close_port();
    // Only now, with no command left whose time a held clock set, may the clocks run again.
    g_link_held = -1;
    release_ui_clock();
    pump_for(20);
    g_seen.clear();
  }
  module_sim_t sim_;
};

TEST_F(SerialCommunicator, OneShotReplyIsDeliveredOnceAndTheCommandLeaves) {
  sim_.answer(0, 0x10, {0, {0x00, 0x01, 0x02, 0x03}});
  send(READ_QEL5KA);
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(g_seen[0].id, 6);
  EXPECT_EQ(g_seen[0].data, (bytes_t{0x00, 0x01, 0x02, 0x03}));

  // A duplicate after the command left the queue finds no current command. Once the reader has
  // read it, a second command is sent: its reply comes after anything the duplicate caused.
  off_t traced = trace_size();
  sim_.write(module_sim_t::frame(0, 0x10, 0, {0x09}));
  ASSERT_TRUE(pump_until([&] { return trace_size() > traced; }, WAIT_MS));
  sim_.answer(3, 0x10, {0, {0x02}});
  send({12, 3, 0x10});
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 2; }, WAIT_MS));
  EXPECT_EQ(g_seen[1].id, 12);
  EXPECT_EQ(g_seen[1].data, bytes_t{0x02});
  EXPECT_EQ(count(TIMEOUT), 0u);
  EXPECT_EQ(sim_.commands().size(), 2u);

  std::ifstream trace("tmp_read.txt");
  std::string line;
  ASSERT_TRUE(std::getline(trace, line));
  EXPECT_NE(line.find("aa,55,00,0c,00,00,10,00,00,01,02,03,"), std::string::npos) << line;
}

TEST_F(SerialCommunicator, OneShotWithoutReplyTimesOutOnceWithACopyOfItsFrame) {
  // The reader's clock stands still: 100 ms of it pass only when the test moves it.
  g_link_held = (int64_t)time_now_ms();
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, 100});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 1; }, WAIT_MS));
  g_link_held += 100;
  pump_for(200);
  EXPECT_EQ(count(TIMEOUT), 0u) << "times out only past 100 ms";
  g_link_held += 1;
  ASSERT_TRUE(pump_until([] { return count(TIMEOUT) == 1; }, WAIT_MS));
  g_link_held += 1000;
  pump_for(300);
  ASSERT_EQ(count(TIMEOUT), 1u);
  std::vector<sim_command_t> written = sim_.commands();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(first(TIMEOUT)->id, 6);
  EXPECT_EQ(first(TIMEOUT)->data, written[0].frame);
}

TEST_F(SerialCommunicator, PeriodicCommandIsRewrittenEveryPeriodAndStopsWithThePort) {
  uint64_t sent = time_now_ms();
  send({6, 0, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, 80});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() >= 5; }, WAIT_MS));
  std::vector<sim_command_t> written = sim_.commands();
  uint64_t elapsed = time_now_ms() - sent;
  // Writes at least a period apart fit no more than this many into the time since the send, however
  // late each one came; rewrites at the 25 ms reply time-out would not.
  EXPECT_LE(written.size(), elapsed / 80 + 1) << elapsed;
  EXPECT_GE(count(TIMEOUT), 3u);

  // Closing while a write waits for its reply: nothing more follows.
  serial_communicator_close_port();
  pump_for(60);
  size_t timeouts = count(TIMEOUT);
  size_t writes = sim_.commands().size();
  pump_for(300);
  EXPECT_EQ(count(TIMEOUT), timeouts);
  EXPECT_EQ(sim_.commands().size(), writes);
}

// A close after a module's stop was queued: the stop is written at once and is the last frame
// the module gets (neither the periodic read nor a configuration still queued follows it),
// whether its reply comes or not.
TEST_F(SerialCommunicator, CloseWritesTheQueuedOnceCommandsLastThenClosesThePort) {
  const cmd_spec_t STOP_VOR2323 = {37, 2, 0x40};
  const bytes_t stop = command_frame(2, 0x40, {0x01});
  for (bool answered : {true, false}) {
    if (answered) {
      sim_.answer(2, 0x40, {0, {}, 20});
    } else {
      ASSERT_NE(serial_communicator_open_port(sim_.port().c_str(), 115200), nullptr);
      sim_.forget_answer(2, 0x40);
    }
    size_t before = sim_.commands().size();
    send({6, 0, 0x10, SERIAL_CMD_MODE_PERIODIC, 25, 40});
    ASSERT_TRUE(pump_until([&] { return sim_.commands().size() >= before + 2; }, 5000));
    send({1, 0, 0x20, SERIAL_CMD_MODE_WAIT_ALL, 300});
    send(STOP_VOR2323);
    serial_communicator_close_port_flushing(100);
    EXPECT_FALSE(serial_communicator_is_open());
    ASSERT_TRUE(pump_until([&] { return sim_.commands().back().frame == stop; }, 3000)) << answered;
    pump_for(100);
    EXPECT_EQ(sim_.commands().back().frame, stop) << answered;
  }
}

// The stop written by a close is timed by the reader's clock, which a test holds far from real
// time: it does not time out at once, its answer ends the wait, and without an answer the wait
// ends when that clock reaches its end, however much real time passes first.
TEST_F(SerialCommunicator, CloseAwaitsTheStopByTheReadersClock) {
  const cmd_spec_t STOP_VOR2323 = {37, 2, 0x40};
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    g_seen.clear();
    ASSERT_NE(serial_communicator_open_port(sim_.port().c_str(), 115200), nullptr);
    g_link_held = (int64_t)time_now_ms() + 1000000000;
    if (answered) {
      sim_.answer(2, 0x40, {0, {0x07}, 20});
    } else {
      sim_.forget_answer(2, 0x40);
    }
    size_t before = sim_.commands().size();
    std::atomic<bool> at_end{false};
    std::thread clock_mover;
    if (!answered) {
      clock_mover = std::thread([&] {
        while (sim_.commands().size() == before) sleep_ms(1);
        // Real time well past the 100 ms, then the reader's clock short of them: still waiting.
        sleep_ms(300);
        g_link_held += 99;
        sleep_ms(300);
        at_end = true;
        g_link_held += 1;
      });
    }
    send(STOP_VOR2323);
    serial_communicator_close_port_flushing(100);
    // Read as the close returns: the mover sets it in any case, so after the join it says nothing.
    bool clock_was_at_end = at_end;
    if (clock_mover.joinable()) clock_mover.join();
    EXPECT_FALSE(serial_communicator_is_open());
    EXPECT_EQ(sim_.commands().size(), before + 1);
    if (answered) {
      // The reply was handled before the close: its event is on its way.
      ASSERT_TRUE(pump_until([] { return !g_seen.empty(); }, WAIT_MS));
      EXPECT_EQ(g_seen[0].kind, REPLY);
      EXPECT_EQ(g_seen[0].id, 37);
    } else {
      EXPECT_TRUE(clock_was_at_end) << "the close ended before the reader's clock reached its end";
    }
    pump_for(50);
    EXPECT_EQ(count(TIMEOUT), 0u);
    g_link_held = -1;
  }
}

// A reader that stops stepping wakes the close no more, and the reader's clock, held, never
// reaches the close's end: the close still ends, once its real-time backstop has passed.
TEST_F(SerialCommunicator, CloseEndsAtItsBackstopWhenTheReaderStopsStepping) {
  const uint32_t FLUSH_MS = 100;
  g_link_held = (int64_t)time_now_ms();
  sim_.forget_answer(2, 0x40);
  serial_communicator_hold_reader(true);
  send({37, 2, 0x40});
  std::atomic<bool> closed{false};
  uint64_t started = time_now_ms();
  uint64_t took = 0;
  std::thread closer([&] {
    serial_communicator_close_port_flushing(FLUSH_MS);
    took = time_now_ms() - started;
    closed = true;
  });
  bool ended = pump_until([&] { return closed.load(); }, WAIT_MS);
  // Without a backstop only the reader could end the close: let it step again, with its clock
  // past the end, so the thread can be joined either way.
  serial_communicator_hold_reader(false);
  g_link_held += FLUSH_MS + 1;
  closer.join();
  ASSERT_TRUE(ended) << "the close still waited after a minute";
  EXPECT_FALSE(serial_communicator_is_open());
  EXPECT_GE(took, FLUSH_MS + SERIAL_FLUSH_BACKSTOP_MS);
}

TEST_F(SerialCommunicator, SecondCommandWaitsUntilTheFirstIsAnswered) {
  sim_.answer(0, 0x10, {0, {0x01}, 200});
  sim_.answer(3, 0x10, {0, {0x02}});
  send(READ_QEL5KA);
  send({12, 3, 0x10});
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 2; }, WAIT_MS));
  std::vector<sim_command_t> written = sim_.commands();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_GE(written[1].at_ms - written[0].at_ms, 200u);
  EXPECT_EQ(g_seen[0].id, 6);
  EXPECT_EQ(g_seen[1].id, 12);
}

TEST_F(SerialCommunicator, SendWithoutAnOpenPortQueuesNothing) {
  serial_communicator_close_port();
  send(READ_QEL5KA);
  ASSERT_TRUE(serial_communicator_open_port(sim_.port().c_str(), 9600) != nullptr);
  pump_for(200);
  EXPECT_TRUE(sim_.commands().empty());
  EXPECT_TRUE(g_seen.empty());
}

TEST_F(SerialCommunicator, ErrorStatusesGiveAnErrorEventAndEndTheCommand) {
  for (uint8_t status : {1, 7}) {
    SCOPED_TRACE(status);
    g_seen.clear();
    sim_.answer(0, 0x10, {status, {0x00, 0x00, 0x00, 0x05}});
    send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, ANSWERED_MS});
    ASSERT_TRUE(pump_until([] { return count(ERR) == 1; }, WAIT_MS));
    pump_for(300);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(first(ERR)->id, 6);
    EXPECT_EQ(first(ERR)->data[3], 0x05);
  }
}

TEST_F(SerialCommunicator, IgnoredStatusLeavesTheCommandToTimeOut) {
  sim_.answer(0, 0x10, {0xE2, {0x01}});
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, 150});
  ASSERT_TRUE(pump_until([] { return count(TIMEOUT) == 1; }, WAIT_MS));
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(SerialCommunicator, ReplyWithoutRoutingRowMakesNoReplyEvent) {
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, ANSWERED_MS});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 1; }, WAIT_MS));
  // Type 4 has no busy row: both frames route to -1.
  sim_.write(module_sim_t::frame(4, 0xE5, 0, {0x01}));
  sim_.write(module_sim_t::frame(4, 0xE5, 1, {0, 0, 0, 9}));
  sim_.write(module_sim_t::frame(0, 0x10, 0, {0x02}));
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  pump_for(100);
  ASSERT_EQ(count(ERR), 1u);
  EXPECT_EQ(first(ERR)->id, -1);
  EXPECT_EQ(first(REPLY)->data, bytes_t{0x02});
}

// The watchdog's clock held at the add: nothing 1 ms short of three seconds, one wait time-out
// 1 ms past them, nothing more after that. Its event is posted by the timer itself, on this
// thread, so the passes over the queue that follow show at once whether one came.
void expect_watchdog_ends_the_group_after_3_s(int64_t added) {
  g_ui_held = added + 2999;
  pump_for(20);
  EXPECT_EQ(count(WAIT_TIMEOUT), 0u);
  g_ui_held = added + 3001;
  ASSERT_TRUE(pump_until([] { return count(WAIT_TIMEOUT) > 0; }, WAIT_MS));
  g_ui_held = added + 30000;
  pump_for(20);
  EXPECT_EQ(count(WAIT_TIMEOUT), 1u);
}

TEST_F(SerialCommunicator, WaitAllGroupEndsInOneOfItsTwoEvents) {
  struct row_t {
    bool one_times_out;
    kind_t expected;
  };
  for (row_t row : {row_t{false, ALL_RECEIVED}, row_t{true, WAIT_TIMEOUT}}) {
    SCOPED_TRACE(row.one_times_out);
    g_seen.clear();
    sim_.answer(0, 0x20, {0, {}});
    sim_.answer(0, 0x24, {0, {}});
    sim_.answer(0, 0x21, {0, {}});
    sim_.answer(0, 0x22, row.one_times_out ? sim_answer_t{0, {}, 0, true} : sim_answer_t{0, {}});
    // The watchdog's clock stands still until the test moves it: however slowly the answers
    // come, the group cannot time out first.
    int64_t added = (int64_t)ui_now();
    g_ui_held = added;
    serial_communicator_add_wait_cmds(4);
    send({1, 0, 0x20, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({2, 0, 0x24, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({3, 0, 0x21, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({5, 0, 0x22, SERIAL_CMD_MODE_WAIT_ALL, row.one_times_out ? 100 : ANSWERED_MS});
    if (row.one_times_out) {
      ASSERT_TRUE(pump_until([] { return count(REPLY) == 3 && count(TIMEOUT) == 1; }, WAIT_MS));
      expect_watchdog_ends_the_group_after_3_s(added);
    } else {
      ASSERT_TRUE(pump_until([] { return count(ALL_RECEIVED) == 1; }, WAIT_MS));
      // The watchdog's time passes: nothing more follows.
      g_ui_held = added + 30000;
      pump_for(20);
    }
    EXPECT_EQ(count(ALL_RECEIVED) + count(WAIT_TIMEOUT), 1u);
    EXPECT_EQ(count(REPLY), row.one_times_out ? 3u : 4u);
  }
}

TEST_F(SerialCommunicator, DroppedGroupStillEndsInTheWaitTimeOut) {
  sim_.answer(0, 0x10, {0, {0x01}});
  int64_t added = (int64_t)ui_now();
  g_ui_held = added;
  serial_communicator_add_wait_cmds(2);
  send({1, 0, 0x20, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
  send({2, 0, 0x24, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, ANSWERED_MS});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 1; }, WAIT_MS));
  // The group failed: its commands go, the one in flight included; the other stays.
  serial_communicator_drop_wait_cmds();
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  expect_watchdog_ends_the_group_after_3_s(added);
  std::vector<sim_command_t> written = sim_.commands();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].frame[6], 0x10);
  EXPECT_EQ(count(REPLY), 1u);
  EXPECT_EQ(count(TIMEOUT) + count(ALL_RECEIVED), 0u);
}

bytes_t streamed_record(uint8_t k) {
  // Two time words and one channel entry, as vor2323 streams them.
  return {k, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x56, k};
}

void expect_batch(const seen_t& s, uint32_t records) {
  serial_batch_t batch;
  ASSERT_EQ(s.data.size(), sizeof(batch));
  memcpy(&batch, s.data.data(), sizeof(batch));
  uint32_t count = batch.count;
  EXPECT_EQ(count, records);
  for (uint32_t k = 0; k < records; k++) {
    ASSERT_EQ(batch.records[k][0], (uint8_t)k) << k;
    ASSERT_EQ(batch.records[k][12], (uint8_t)k) << k;
  }
}

TEST_F(SerialCommunicator, StreamedRecordsAreDeliveredAsOneBatch) {
  struct row_t {
    uint32_t streamed;  // status-2 records
    bool closing_reply;  // a status-0 record after them
    uint32_t delivered;
  };
  for (row_t row : {row_t{250, false, 250}, row_t{248, true, 249}}) {
    SCOPED_TRACE(row.streamed);
    g_seen.clear();
    size_t written = sim_.commands().size();
    send({34, 2, 0x11, SERIAL_CMD_MODE_ONCE, ANSWERED_MS, 0, 1});
    ASSERT_TRUE(pump_until([&] { return sim_.commands().size() > written; }, WAIT_MS));
    bytes_t stream;
    for (uint32_t k = 0; k < row.streamed; k++) {
      bytes_t f = module_sim_t::frame(2, 0x11, 2, streamed_record((uint8_t)k));
      stream.insert(stream.end(), f.begin(), f.end());
    }
    if (row.closing_reply) {
      bytes_t f = module_sim_t::frame(2, 0x11, 0, streamed_record((uint8_t)row.streamed));
      stream.insert(stream.end(), f.begin(), f.end());
    }
    sim_.write(stream);
    ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
    EXPECT_EQ(first(REPLY)->id, 34);
    expect_batch(*first(REPLY), row.delivered);
    serial_communicator_clear();
  }
}

bytes_t streamed_frames(uint32_t from, uint32_t to) {
  bytes_t stream;
  for (uint32_t k = from; k < to; k++) {
    bytes_t f = module_sim_t::frame(2, 0x11, 2, streamed_record((uint8_t)k));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  return stream;
}

// The UI thread sends the streamed read again while the reader thread is gathering the
// stream of the first: the first batch is parsed with the first command's channel count,
// the next with the count of the command it answers.
TEST_F(SerialCommunicator, StreamedReadSentAgainDuringItsStreamKeepsEachCount) {
  cmd_spec_t first_read = {34, 2, 0x11, SERIAL_CMD_MODE_ONCE, ANSWERED_MS, 0, 1, 1};
  cmd_spec_t second_read = first_read;
  second_read.channel_count = 7;
  g_batch_channel_count = -1;
  send(first_read);
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 1; }, WAIT_MS));
  sim_.write(streamed_frames(0, 100));
  send(second_read);
  sim_.write(streamed_frames(100, 250));
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(g_batch_channel_count, 1);
  expect_batch(*first(REPLY), 250);

  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 2; }, WAIT_MS));
  sim_.write(streamed_frames(0, 250));
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 2; }, WAIT_MS));
  EXPECT_EQ(g_batch_channel_count, 7);
}

// The tags of every streamed record delivered so far, batch after batch.
std::vector<uint8_t> delivered_records() {
  std::vector<uint8_t> tags;
  for (const seen_t& s : g_seen) {
    if (s.kind != REPLY || s.id != 34 || s.data.size() != sizeof(serial_batch_t)) continue;
    serial_batch_t batch;
    memcpy(&batch, s.data.data(), sizeof(batch));
    for (uint32_t k = 0; k < batch.count; k++) tags.push_back(batch.records[k][12]);
  }
  return tags;
}

// A module streams on after the batch that answered its read: the batches completed before
// the periodic read is written again reach the application too, and none is lost.
TEST_F(SerialCommunicator, StreamGoingOnAfterItsFirstBatchLosesNoRecord) {
  send({34, 2, 0x11, SERIAL_CMD_MODE_PERIODIC, 62, 80, 1});
  ASSERT_TRUE(pump_until([&] { return !sim_.commands().empty(); }, WAIT_MS));
  const uint32_t streamed = 600;
  sim_.write(streamed_frames(0, streamed));
  pump_until([] { return delivered_records().size() >= streamed; }, WAIT_MS);
  std::vector<uint8_t> tags = delivered_records();
  ASSERT_EQ(tags.size(), streamed);
  for (uint32_t k = 0; k < streamed; k++) ASSERT_EQ(tags[k], (uint8_t)k) << k;
}

// Records that arrive after the streamed read was cleared (a stop) are not handed to the
// application with the next recording's first batch.
TEST_F(SerialCommunicator, RecordsOfAClearedStreamStayOutOfTheNextOne) {
  cmd_spec_t read = {34, 2, 0x11, SERIAL_CMD_MODE_PERIODIC, 62, 80, 1};
  send(read);
  ASSERT_TRUE(pump_until([&] { return !sim_.commands().empty(); }, WAIT_MS));
  serial_communicator_clear();
  off_t traced = trace_size();
  bytes_t stale = streamed_frames(0, 100);
  sim_.write(stale);
  // The reader traces a read before it handles it, and handles it before its next read: once
  // the trace shows a byte written after all the stale ones, they have been handled.
  ASSERT_TRUE(pump_until([&] { return traced_bytes(traced) >= stale.size(); }, WAIT_MS));
  sim_.write({0x00});
  ASSERT_TRUE(pump_until([&] { return traced_bytes(traced) > stale.size(); }, WAIT_MS));
  size_t written = sim_.commands().size();
  send(read);
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() > written; }, WAIT_MS));
  sim_.write(streamed_frames(100, 350));
  pump_until([] { return delivered_records().size() >= 250; }, WAIT_MS);
  pump_for(200);
  std::vector<uint8_t> tags = delivered_records();
  ASSERT_EQ(tags.size(), 250u);
  for (uint32_t k = 0; k < 250; k++) ASSERT_EQ(tags[k], (uint8_t)(100 + k)) << k;
}

TEST_F(SerialCommunicator, BatchAcceptedInPlaceIsDeliveredAtItsRealSize) {
  g_batch_in_place = true;
  send({34, 2, 0x11, SERIAL_CMD_MODE_ONCE, ANSWERED_MS, 0, 1});
  ASSERT_TRUE(pump_until([&] { return !sim_.commands().empty(); }, WAIT_MS));
  bytes_t stream;
  for (uint32_t k = 0; k < 250; k++) {
    bytes_t f = module_sim_t::frame(2, 0x11, 2, streamed_record((uint8_t)k));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  sim_.write(stream);
  bool delivered = pump_until([] { return count(REPLY) == 1; }, WAIT_MS);
  g_batch_in_place = false;
  ASSERT_TRUE(delivered);
  expect_batch(*first(REPLY), 250);
}

TEST_F(SerialCommunicator, PartialBatchIsDeliveredInsteadOfATimeOut) {
  // The reader's clock stands still until all ten records have been read.
  g_link_held = (int64_t)time_now_ms();
  send({34, 2, 0x11, SERIAL_CMD_MODE_ONCE, 200, 0, 1});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() > 0; }, WAIT_MS));
  bytes_t stream;
  for (uint8_t k = 0; k < 10; k++) {
    bytes_t f = module_sim_t::frame(2, 0x11, 2, streamed_record(k));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  off_t traced = trace_size();
  sim_.write(stream);
  // One trace line per read, each ending in "/*<bytes>*/"; every byte read shows in one of them.
  ASSERT_TRUE(pump_until([&] { return traced_bytes(traced) >= stream.size(); }, WAIT_MS));
  g_link_held += 201;
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  expect_batch(*first(REPLY), 10);
  g_link_held += 1000;
  pump_for(300);
  EXPECT_EQ(count(TIMEOUT), 0u);
}

TEST_F(SerialCommunicator, LongReplyReachesTheParserWhole) {
  bytes_t payload(300);
  for (size_t i = 0; i < payload.size(); i++) payload[i] = (uint8_t)(i * 7);
  sim_.answer(0, 0x10, {0, payload});
  send(READ_QEL5KA);
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(first(REPLY)->data, payload);
}

TEST_F(SerialCommunicator, NoiseAroundAReplyDoesNotHideIt) {
  // Garbage with false markers, a frame with a wrong checksum, then the reply split into
  // single bytes.
  bytes_t garbage = {0x00, 0xAA, 0x13, 0xAA, 0x55, 0x00, 0x03, 0xFF};
  bytes_t bad = module_sim_t::frame(0, 0x10, 0, {0x07});
  bad.back() ^= 0x01;
  garbage.insert(garbage.end(), bad.begin(), bad.end());
  sim_.answer(0, 0x10, {0, {0x01, 0x02}, 0, false, true, garbage});
  send(READ_QEL5KA);
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(first(REPLY)->data, (bytes_t{0x01, 0x02}));
  pump_for(100);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(SerialCommunicator, BurstBeyondTheReceiveBufferIsDiscardedAndReadingGoesOn) {
  // A frame head that announces more than the buffer holds, then filler without markers.
  bytes_t burst = {0xAA, 0x55, 0xFF, 0xFF};
  burst.resize(3 * SERIAL_RECV_BUFFER_SIZE, 0x11);
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, ANSWERED_MS});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() > 0; }, WAIT_MS));
  sim_.write(burst);
  sim_.write(module_sim_t::frame(0, 0x10, 0, {0x42}));
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(first(REPLY)->data, bytes_t{0x42});
}

// A port that goes away is closed by the reader and reported once to the application.
TEST_F(SerialCommunicator, VanishedPortIsClosedAndReportedAndCanBeReplaced) {
  static int lost = 0;
  lost = 0;
  serial_communicator_set_port_lost_handler([](int32_t, void*) { lost++; });
  sim_.answer(0, 0x10, {0, {0x01}});
  send({6, 0, 0x10, SERIAL_CMD_MODE_PERIODIC, 50, 60});
  ASSERT_TRUE(pump_until([] { return count(REPLY) >= 1; }, WAIT_MS));
  sim_.vanish();
  ASSERT_TRUE(pump_until([] { return lost > 0; }, WAIT_MS));
  EXPECT_FALSE(serial_communicator_is_open());
  pump_until([] { return false; }, 200);
  EXPECT_EQ(lost, 1);
  serial_communicator_set_port_lost_handler(NULL);

  module_sim_t other;
  other.answer(0, 0x10, {0, {0x02}});
  ASSERT_NE(serial_communicator_open_port(other.port().c_str(), 115200), nullptr);
  g_seen.clear();
  send(READ_QEL5KA);
  ASSERT_TRUE(pump_until([] { return count(REPLY) == 1; }, WAIT_MS));
  EXPECT_EQ(first(REPLY)->data, bytes_t{0x02});
  serial_communicator_close_port();
}

// A configuration group that the port cuts short, closed by the application or gone away while
// the module has answered three of its five commands: the application hears once that the group
// was cut short (after the loss, when the port went away) and its wait time-out never follows,
// however long the watchdog's clock runs on. A group answered in full leaves nothing to report.
TEST_F(SerialCommunicator, GroupCutShortByThePortIsReportedInsteadOfItsWaitTimeOut) {
  static std::vector<std::string> news;
  news.clear();
  serial_communicator_set_port_lost_handler([](int32_t, void*) { news.push_back("lost"); });
  serial_communicator_set_wait_cmds_cut_short_handler([](int32_t id, void* data) {
    EXPECT_EQ(id, 0);
    EXPECT_EQ(data, nullptr);
    news.push_back("cut short");
  });
  struct row_t {
    bool all_answered;
    bool vanishes;
    std::vector<std::string> expected;
  };
  const row_t rows[] = {{false, false, {"cut short"}},
                        {false, true, {"lost", "cut short"}},
                        {true, false, {}}};
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.all_answered << row.vanishes);
    news.clear();
    g_seen.clear();
    module_sim_t sim;
    ASSERT_NE(serial_communicator_open_port(sim.port().c_str(), 115200), nullptr);
    sim.answer(0, 0x24, {0, {}});
    sim.answer(0, 0x20, {0, {}});
    sim.answer(0, 0x21, {0, {}});
    // The thresholds of both channels: answered, or left without a reply like a module that was
    // cut off before them.
    if (row.all_answered) sim.answer(0, 0x22, {0, {}});
    // The watchdog's clock starts in the past, so that moving it past the watchdog later leaves
    // it short of the real time the next tests run on.
    int64_t added = (int64_t)time_now_ms() - 4000;
    g_ui_held = added;
    serial_communicator_add_wait_cmds(5);
    send({2, 0, 0x24, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({1, 0, 0x20, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({3, 0, 0x21, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({5, 0, 0x22, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    send({5, 0, 0x22, SERIAL_CMD_MODE_WAIT_ALL, ANSWERED_MS});
    if (row.all_answered) {
      ASSERT_TRUE(pump_until([] { return count(ALL_RECEIVED) == 1; }, WAIT_MS));
    } else {
      ASSERT_TRUE(pump_until([&] { return count(REPLY) == 3 && sim.commands().size() == 4; },
                             WAIT_MS));
    }
    if (row.vanishes) {
      sim.vanish();
      ASSERT_TRUE(pump_until([] { return !serial_communicator_is_open(); }, WAIT_MS));
    } else {
      serial_communicator_close_port();
    }
    ASSERT_TRUE(pump_until([&] { return news.size() >= row.expected.size(); }, WAIT_MS));
    pump_for(50);
    EXPECT_EQ(news, row.expected);
    g_ui_held = added + SERIAL_WAIT_ALL_TIMEOUT_MS + 100;
    pump_for(50);
    EXPECT_EQ(count(WAIT_TIMEOUT), 0u);
    EXPECT_EQ(news, row.expected);
    EXPECT_EQ(sim.commands().size(), row.all_answered ? 5u : 4u);
    g_ui_held = -1;
  }
  serial_communicator_set_port_lost_handler(NULL);
  serial_communicator_set_wait_cmds_cut_short_handler(NULL);
}

TEST_F(SerialCommunicator, FullEventQueueKeepsAtMost64) {
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, ANSWERED_MS});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() > 0; }, WAIT_MS));
  // While the UI thread is away, errors of another command pile up.
  off_t traced = trace_size();
  bytes_t errors;
  for (int i = 0; i < 70; i++) {
    bytes_t f = module_sim_t::frame(4, 0xE5, 1, {0, 0, 0, 1});
    errors.insert(errors.end(), f.begin(), f.end());
  }
  sim_.write(errors);
  auto read_all = [&](size_t bytes) {
    for (uint64_t end = time_now_ms() + WAIT_MS; time_now_ms() < end; sleep_ms(2)) {
      if (traced_bytes(traced) >= bytes) return true;
    }
    return false;
  };
  ASSERT_TRUE(read_all(errors.size()));
  // A byte that starts no frame: once it is read too, the reads before it have been handled.
  sim_.write(bytes_t{0x00});
  ASSERT_TRUE(read_all(errors.size() + 1));
  pump_for(100);
  EXPECT_EQ(count(ERR), 64u);
}

TEST_F(SerialCommunicator, ShortFramesCarryNoStatusAndAreDropped) {
  send({6, 0, 0x10, SERIAL_CMD_MODE_ONCE, 150});
  ASSERT_TRUE(pump_until([&] { return sim_.commands().size() == 1; }, WAIT_MS));
  // A checksum-valid 9-byte frame: markers, length 7, 00, type, code, checksum.
  bytes_t f = {0xAA, 0x55, 0x00, 0x07, 0x00, 0x00, 0x10, 0x00, 0x17};
  serial_communicator_handle_frame(f.data(), (uint32_t)f.size());
  serial_communicator_handle_frame(f.data(), 3);
  ASSERT_TRUE(pump_until([] { return count(TIMEOUT) == 1; }, WAIT_MS));
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(SerialCommunicator, PortIsConfiguredForEightBitsNoParityOneStopBit) {
  serial_termios2_t t;
  ASSERT_EQ(serial_termios2_get(sim_.slave_fd(), &t), 0);
  EXPECT_EQ(t.c_ospeed, 115200u);
  EXPECT_EQ(t.c_cflag & CSIZE, (tcflag_t)CS8);
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
}

TEST(SerialCommunicatorOpen, FailuresLeaveThePortClosed) {
  start_up_once();
  EXPECT_EQ(serial_communicator_open_port("/dev/ve-no-such-port", 9600), nullptr);
  EXPECT_FALSE(serial_communicator_is_open());
  module_sim_t sim;
  EXPECT_EQ(serial_communicator_open_port(sim.port().c_str(), -1), nullptr);
  EXPECT_FALSE(serial_communicator_is_open());
}

// Makes file a sparse file of size bytes.
bool truncate_to(const std::string& file, int64_t size) {
  FILE* f = fopen(file.c_str(), "wb");
  if (f == NULL) return false;
  bool ok = ftruncate(fileno(f), size) == 0;
  fclose(f);
  return ok;
}

TEST(SerialCommunicatorTrace, EachReadIsOneLineOfHex) {
  platform_prepare();
  char dir[] = "/tmp/ve-trace-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/trace.txt";
  const uint8_t bytes[] = {0xAA, 0x55, 0x0F};
  EXPECT_EQ(serial_communicator_dump_read(bytes, 0, file.c_str()), RET_BAD_PARAMS);
  EXPECT_EQ(serial_communicator_dump_read(bytes, 3, file.c_str()), RET_OK);
  EXPECT_EQ(serial_communicator_dump_read(bytes, 1, file.c_str()), RET_OK);
  EXPECT_EQ(serial_communicator_dump_read(bytes, 1, (std::string(dir) + "/no/such").c_str()),
            RET_FAIL);

  std::ifstream in(file);
  std::string line1, line2;
  std::getline(in, line1);
  std::getline(in, line2);
  // "datetime YYYYMMDD_hh:mm:ss[]) = {"
  EXPECT_EQ(line1.rfind("datetime ", 0), 0u);
  EXPECT_EQ(line1.substr(26), "[]) = {aa,55,0f,};/*3*/");
  EXPECT_EQ(line2.substr(26), "[]) = {aa,};/*1*/");
  EXPECT_EQ(line1[17], '_');
  unlink(file.c_str());
  rmdir(dir);
}

// The trace grows up to its bound and past it by one line at most; the next line starts it
// again from empty.
TEST(SerialCommunicatorTrace, TraceStartsAgainOnceItPassesItsBound) {
  platform_prepare();
  char dir[] = "/tmp/ve-trace-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/trace.txt";
  const uint8_t bytes[] = {0xAA, 0x55, 0x0F};
  auto size_of = [&] {
    struct stat st = {};
    return stat(file.c_str(), &st) == 0 ? (int64_t)st.st_size : -1;
  };
  ASSERT_EQ(truncate_to(file, SERIAL_TRACE_MAX_SIZE - 10), true);
  EXPECT_EQ(serial_communicator_dump_read(bytes, 3, file.c_str()), RET_OK);
  int64_t line = 26 + (int64_t)strlen("[]) = {aa,55,0f,};/*3*/\n");
  EXPECT_EQ(size_of(), SERIAL_TRACE_MAX_SIZE - 10 + line);
  EXPECT_EQ(serial_communicator_dump_read(bytes, 3, file.c_str()), RET_OK);
  EXPECT_EQ(size_of(), line);
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first.rfind("datetime ", 0), 0u);
  unlink(file.c_str());
  rmdir(dir);
}

}  // namespace
