// A streamed acquisition through a pseudo-terminal: vor2323's periodic streamed read, answered
// at once with a batch of 250 records each time, as fast as the pty carries them. Reports the
// records per second that reach the reply handler and the records lost on the way. A second
// benchmark measures the CPU the reader thread takes with a port open and nothing arriving.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "module_link/frame.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/serial_communicator.h"
#include "tests/module_link/support/module_sim.h"

namespace {

constexpr uint32_t kRecordsPerBatch = 250;
uint64_t g_records = 0;
uint32_t g_batch_count = 0;

// Stands in for the model parser: a batch becomes its record count.
ret_t count_parser(int32_t id, void** data, int32_t* length) {
  if (id != 34) return RET_OK;
  serial_batch_t* batch = (serial_batch_t*)*data;
  g_batch_count = batch->count;
  *data = &g_batch_count;
  *length = sizeof(g_batch_count);
  return RET_DONE;
}

void on_reply(int32_t id, void* data) {
  if (id == 34 && data != NULL) {
    uint32_t n = 0;
    memcpy(&n, data, sizeof(n));
    g_records += n;
  }
}

void start_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  platform_prepare();
  // The receive trace goes into the working folder: keep it out of the source tree.
  char dir[] = "/tmp/ve-bench-stream-XXXXXX";
  if (mkdtemp(dir) == NULL || chdir(dir) != 0) abort();
  timer_prepare(time_now_ms);
  serial_communicator_ui_queue_init();
  serial_communicator_init();
  serial_communicator_set_cmd_reply_handler(on_reply);
  serial_communicator_add_reply_parser(count_parser);
  serial_communicator_start_reader();
}

void pump_ms(uint32_t ms) {
  uint64_t end = time_now_ms() + ms;
  while (time_now_ms() < end) {
    timer_dispatch();
    sleep_ms(2);
  }
}

// All seven channels: u32 seconds, u32 milliseconds, then seven 5-byte entries.
bytes_t seven_channel_record() {
  bytes_t r = {1, 0, 0, 0, 2, 0, 0, 0};
  for (uint8_t ch = 0; ch < 7; ch++) r.insert(r.end(), {ch, 0x3F, 0x80, 0x00, 0x00});
  return r;
}

void send_streamed_read() {
  uint8_t frame[20] = {0xAA, 0x55, 0x00, 0x12, 0x00, 0x02, 0x11, 0x00, 0x00, 0x00, 0xFA,
                       0, 1, 2, 3, 4, 5, 6};
  uint16_t sum = frame_check_sum(frame + 2, frame + 17);
  frame[18] = (uint8_t)(sum >> 8);
  frame[19] = (uint8_t)sum;
  serial_cmd_t cmd = {};
  cmd.id = 34;
  cmd.mode = SERIAL_CMD_MODE_PERIODIC;
  cmd.frame_len = sizeof(frame);
  cmd.reply_timeout = 62;
  cmd.period = 80;
  cmd.streamed = 1;
  cmd.frame = frame;
  serial_communicator_send(&cmd);
}

void BM_StreamedAcquisition(benchmark::State& state) {
  start_up_once();
  module_sim_t sim;
  sim_answer_t batch;
  batch.status = 2;
  batch.payload = seven_channel_record();
  batch.count = kRecordsPerBatch;
  sim.answer(2, 0x11, batch);
  if (serial_communicator_open_port(sim.port().c_str(), 921600) == NULL) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  g_records = 0;
  send_streamed_read();
  uint64_t start = time_now_ms();
  for (auto _ : state) pump_ms(1000);
  uint64_t elapsed = time_now_ms() - start;

  uint64_t delivered_in_time = g_records;
  // Stop answering and let the last batch arrive before counting.
  sim_answer_t silent;
  silent.silent = true;
  sim.answer(2, 0x11, silent);
  pump_ms(400);
  serial_communicator_close_port();
  pump_ms(50);
  uint64_t sent = sim.frames_answered();
  state.counters["records_per_s"] = (double)delivered_in_time * 1000.0 / (double)elapsed;
  state.counters["records_sent"] = (double)sent;
  state.counters["records_lost"] = (double)(sent - std::min(sent, g_records));
}
BENCHMARK(BM_StreamedAcquisition)->Iterations(5)->Unit(benchmark::kMillisecond);

double cpu_seconds() {
  rusage r = {};
  getrusage(RUSAGE_SELF, &r);
  return (double)r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + (double)r.ru_stime.tv_sec +
         r.ru_stime.tv_usec / 1e6;
}

// The main thread sleeps and no simulator runs: the process's CPU time is the reader's.
void BM_ReaderIdleCpu(benchmark::State& state) {
  start_up_once();
  int master = -1, slave = -1;
  char name[128];
  if (openpty(&master, &slave, name, NULL, NULL) != 0 ||
      serial_communicator_open_port(name, 115200) == NULL) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  double cpu = 0;
  uint64_t wall_ms = 0;
  for (auto _ : state) {
    double before = cpu_seconds();
    uint64_t t0 = time_now_ms();
    sleep_ms(2000);
    wall_ms += time_now_ms() - t0;
    cpu += cpu_seconds() - before;
  }
  serial_communicator_close_port();
  close(master);
  close(slave);
  state.counters["reader_cpu_percent"] = 100.0 * cpu * 1000.0 / (double)wall_ms;
}
BENCHMARK(BM_ReaderIdleCpu)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
