// A streamed acquisition through a pseudo-terminal: vor2323's periodic streamed read, answered
// at once with a batch of 250 records each time, as fast as the pty carries them, converted by
// vor2323's own parser. Reports the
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
#include "module_link/serial_ui_queue.h"
#include "module_link/serial_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "tests/module_link/support/module_sim.h"

namespace {

constexpr uint32_t kRecordsPerBatch = 250;
uint64_t g_records = 0;

// A converted batch's unfilled records are its zeroed tail; its first record may be stamped 0.
void on_reply(int32_t id, void* data) {
  if (id != VOR2323_CMD_GET_CHANNEL_MULTI_DATA || data == NULL) return;
  const vor2323_sample_t* samples = (const vor2323_sample_t*)data;
  uint32_t filled = kRecordsPerBatch;
  while (filled > 0 && samples[filled - 1].time_ms == 0) filled--;
  g_records += filled;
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
  serial_communicator_add_reply_parser(vor2323_communicator_cmd_reply_parse);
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
  const uint8_t enables[9] = {0, 1, 1, 1, 1, 1, 1, 1, 0};
  vor2323_communicator_get_channel_multi_data(enables);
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
