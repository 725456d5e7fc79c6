// vor2323 streaming as fast as a pseudo-terminal carries it into the real program, driven from
// outside on a virtual display: all seven channels plotted and logged for E2E_STREAM_SECONDS
// (60 by default). The baseline is what the simulated module sent in the same run; against it
// stand the samples the program delivered to its log, its frame times at the 60 fps cap, the
// processor time of its UI thread and its resident memory after warm-up.
// The program under test is this binary forked: the program's own start-up from the application
// library with a recorder of the UI loop's steps that showed a frame, nothing else added.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program_entry.h"
#include "core/main_loop.h"
#include "core/time_now.h"
#include "framework/native_window/native_window.h"
#include "graphics/canvas/canvas.h"
#include "pixels/lcd.h"
#include "framework/startup/toolkit.h"
#include "framework/window_manager/window_manager.h"
#include "framework/window_manager/window_manager_default.h"
#include "sim/module_model.h"

namespace {

const int32_t W = 1280;
const int32_t H = 800;
const uint32_t WARM_UP_S = 10;
const uint32_t FRAME_BUDGET_US = 16000;

// --- the program under test (the forked child) ------------------------------------------------

main_loop_op_t s_step = NULL;
std::vector<uint32_t> s_frame_us;

ret_t (*s_end_frame)(lcd_t* lcd) = NULL;
uint64_t s_frames_shown = 0;

ret_t counted_end_frame(lcd_t* lcd) {
  s_frames_shown++;
  return s_end_frame(lcd);
}

// A step of the UI loop that showed a frame on the display is one frame: its whole time counts,
// events and timers included, since that is what keeps the next frame waiting. Steps whose paint
// found nothing dirty show nothing and are not frames.
ret_t timed_step(main_loop_t* l) {
  uint64_t shown = s_frames_shown;
  uint64_t start = time_now_us();
  ret_t ret = s_step(l);
  if (s_frames_shown != shown) s_frame_us.push_back((uint32_t)(time_now_us() - start));
  return ret;
}

// Counts the frames the window's display ends, which are the frames it presents.
void count_shown_frames(void) {
  window_manager_default_t* d = (window_manager_default_t*)window_manager();
  lcd_t* lcd = native_window_get_canvas(d->native_window)->lcd;
  s_end_frame = lcd->end_frame;
  lcd->end_frame = counted_end_frame;
}

[[noreturn]] void run_program(const char* frames_file) {
  char res_root[4096];
  program_find_res_root(VE_RES_ROOT, res_root, sizeof(res_root));
  if (program_start(W, H, res_root) != RET_OK) _exit(3);
  application_init();
  s_frame_us.reserve(1 << 20);
  count_shown_frames();
  s_step = main_loop()->step;
  main_loop()->step = timed_step;
  ve_run();
  application_exit();
  ve_exit();
  FILE* f = fopen(frames_file, "w");
  if (f != NULL) {
    for (uint32_t us : s_frame_us) fprintf(f, "%u\n", us);
    fclose(f);
  }
  _exit(0);
}

// --- the driver (the benchmark's own process) --------------------------------------------------

bool run(const std::string& command) {
  return system(command.c_str()) == 0;
}

std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == NULL) return out;
  char buf[256];
  while (fgets(buf, sizeof(buf), p) != NULL) out += buf;
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

void click(const std::string& win, int x, int y, double settle_s) {
  run("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
      " click 1");
  usleep((useconds_t)(settle_s * 1e6));
}

// The machine's own serial ports come before the simulated one in the program's list.
int machine_ports(void) {
  return atoi(output_of("n=0; for t in /sys/class/tty/*; do [ -e $t/device ] || continue; "
                        "case ${t##*/} in ttyS*) [ \"$(cat $t/type 2>/dev/null || echo 0)\" != 0 ]"
                        " || continue ;; esac; n=$((n+1)); done; echo $n")
                  .c_str());
}

// User and system time of one thread, in seconds.
double thread_cpu_s(pid_t pid, pid_t tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < stat.size()) {
    size_t end = stat.find(' ', at);
    if (end == std::string::npos) end = stat.size();
    fields.push_back(stat.substr(at, end - at));
    at = end + 1;
  }
  // Fields 14 and 15 of the line; the list starts at field 3 (the state).
  if (fields.size() < 13) return 0;
  return (atof(fields[11].c_str()) + atof(fields[12].c_str())) / (double)sysconf(_SC_CLK_TCK);
}

double rss_mb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

struct log_t {
  uint64_t rows = 0;
  uint64_t breaks = 0;  // rows that are not the sample after the one before: a loss or a repeat
};

const uint32_t WAVE_PERIOD = 200;  // the simulated module's wave repeats every 200 samples

bool row_is_sample(const std::vector<float>& values, uint64_t k) {
  for (size_t c = 0; c < values.size(); c++) {
    if (fabsf(values[c] - module_model_t::sample_value((uint32_t)c, k)) > 1e-4f) return false;
  }
  return true;
}

int64_t find_sample(const std::vector<float>& values) {
  for (uint32_t k = 0; k < WAVE_PERIOD; k++) {
    if (row_is_sample(values, k)) return k;
  }
  return -1;
}

// The newest vor2323 log in the program's log folder, each row checked against the wave.
log_t read_log(const std::string& dir) {
  log_t log;
  std::string newest = output_of("ls -t " + dir + "/log/vor2323_*.csv 2>/dev/null | head -1");
  if (newest.empty()) return log;
  std::ifstream in(newest);
  std::string line;
  bool header = false;
  int64_t k = -1;
  while (std::getline(in, line)) {
    if (!header) {
      header = line.find("时间（s）,") != std::string::npos;
      continue;
    }
    std::vector<float> values;
    size_t at = line.find(',');
    while (at != std::string::npos && at + 1 < line.size()) {
      values.push_back(strtof(line.c_str() + at + 1, NULL));
      at = line.find(',', at + 1);
    }
    log.rows++;
    if (k >= 0 && row_is_sample(values, (uint64_t)(k + 1))) {
      k++;
      continue;
    }
    if (k >= 0) log.breaks++;
    k = find_sample(values);
  }
  return log;
}

struct frames_t {
  size_t count = 0;
  double max_ms = 0, p99_ms = 0, median_ms = 0;
  size_t over_budget = 0;
};

frames_t read_frames(const std::string& file, size_t skip) {
  std::vector<uint32_t> us;
  std::ifstream in(file);
  uint32_t v;
  while (in >> v) us.push_back(v);
  frames_t f;
  if (us.size() <= skip) return f;
  us.erase(us.begin(), us.begin() + (long)skip);
  f.count = us.size();
  f.over_budget = (size_t)std::count_if(us.begin(), us.end(), [](uint32_t x) {
    return x >= FRAME_BUDGET_US;
  });
  std::sort(us.begin(), us.end());
  f.max_ms = us.back() / 1000.0;
  f.p99_ms = us[us.size() * 99 / 100] / 1000.0;
  f.median_ms = us[us.size() / 2] / 1000.0;
  return f;
}

void stream_vor2323(benchmark::State& state) {
  uint32_t seconds = getenv("E2E_STREAM_SECONDS") ? (uint32_t)atoi(getenv("E2E_STREAM_SECONDS")) : 60;
  char dir[] = "/tmp/ve-e2e-stream-XXXXXX";
  if (mkdtemp(dir) == NULL) return state.SkipWithError("no temporary folder");
  std::string work = dir;
  std::string frames_file = work + "/frames.txt";

  for (auto _ : state) {
    // The program is forked before the module's threads exist; it learns the port by a pipe.
    int port_pipe[2];
    if (pipe(port_pipe) != 0) return state.SkipWithError("no pipe");
    pid_t child = fork();
    if (child == 0) {
      close(port_pipe[1]);
      char port[256] = {};
      if (read(port_pipe[0], port, sizeof(port) - 1) <= 0 || chdir(dir) != 0) _exit(2);
      setenv("CORVANA_EXTRA_PORTS", port, 1);
      unsetenv("SDL_VIDEODRIVER");
      run_program(frames_file.c_str());
    }
    close(port_pipe[0]);
    module_sim_t sim;
    if (!sim.ok()) {
      kill(child, SIGKILL);
      waitpid(child, NULL, 0);
      return state.SkipWithError("no pseudo-terminal");
    }
    module_model_t model(&sim);
    // Far beyond what the program reads: the module always has records due, and the pty's
    // blocking writes pace it to what the program takes.
    model.set_stream_rate(1000000);
    if (write(port_pipe[1], sim.port().c_str(), sim.port().size()) < 0) return;
    close(port_pipe[1]);
    std::string win;
    for (int i = 0; i < 300 && win.empty(); i++) {
      win = output_of("xdotool search --onlyvisible --name '^Corvana' 2>/dev/null | head -1");
      if (win.empty()) usleep(100000);
    }
    if (win.empty()) {
      kill(child, SIGKILL);
      waitpid(child, NULL, 0);
      return state.SkipWithError("the program showed no window");
    }
    sleep(2);
    click(win, 30, 350, 0.5);                        // vor2323
    click(win, 200, 443, 0.8);                       // the port list
    click(win, 120, 475 + 30 * machine_ports(), 0.5);  // the pty
    click(win, 135, 529, 1.0);                       // open
    click(win, 555, 70, 0.8);                        // the test tab
    uint64_t sent_before = model.samples_sent();
    uint64_t start_ms = time_now_ms();
    click(win, 285, 114, 0);                         // start

    sleep(WARM_UP_S < seconds ? WARM_UP_S : seconds / 2);
    double cpu_warm = thread_cpu_s(child, child);
    double rss_warm = rss_mb(child);
    uint64_t warm_ms = time_now_ms();
    double rss_peak = rss_warm;
    while (time_now_ms() - start_ms < seconds * 1000ull) {
      sleep(1);
      rss_peak = std::max(rss_peak, rss_mb(child));
    }
    double cpu_end = thread_cpu_s(child, child);
    double rss_end = rss_mb(child);
    uint64_t end_ms = time_now_ms();
    // What the module wrote until the stop; what was still in the pty then is dropped by it.
    uint64_t sent = model.samples_sent() - sent_before;
    click(win, 285, 114, 1.5);                       // stop: the log is closed
    log_t log = read_log(work);
    uint64_t rows = log.rows;
    kill(child, SIGTERM);                            // the window's close: the quit road
    int status = 0;
    waitpid(child, &status, 0);
    frames_t frames = read_frames(frames_file, 30);

    double run_s = (end_ms - start_ms) / 1000.0;
    double warm_s = (end_ms - warm_ms) / 1000.0;
    state.counters["sent_per_s"] = sent / run_s;
    state.counters["logged_per_s"] = rows / run_s;
    state.counters["sent"] = (double)sent;
    state.counters["logged"] = (double)rows;
    state.counters["unlogged"] = (double)sent - (double)rows;
    state.counters["log_breaks"] = (double)log.breaks;
    state.counters["frames"] = (double)frames.count;
    state.counters["frame_ms_median"] = frames.median_ms;
    state.counters["frame_ms_p99"] = frames.p99_ms;
    state.counters["frame_ms_max"] = frames.max_ms;
    state.counters["frames_over_16ms"] = (double)frames.over_budget;
    state.counters["ui_cpu_pct"] = 100.0 * (cpu_end - cpu_warm) / warm_s;
    state.counters["rss_mb_warm"] = rss_warm;
    state.counters["rss_mb_end"] = rss_end;
    state.counters["rss_mb_peak"] = rss_peak;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
  }
  run(std::string("rm -rf ") + dir);
}

BENCHMARK(stream_vor2323)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// The program needs a display: without one the benchmark runs itself again under a virtual one.
int main(int argc, char** argv) {
  if (getenv("DISPLAY") == NULL || getenv("DISPLAY")[0] == '\0') {
    std::vector<char*> args = {(char*)"xvfb-run", (char*)"-a", (char*)"-s",
                               (char*)"-screen 0 1280x800x24"};
    for (int i = 0; i < argc; i++) args.push_back(argv[i]);
    args.push_back(NULL);
    execvp("xvfb-run", args.data());
    perror("xvfb-run");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
