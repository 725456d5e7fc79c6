// The program from exec to its first frame on the screen, as a user starts it (run under a
// display, e.g. xvfb-run; SDL_RENDER_DRIVER=software picks SDL's software renderer for both
// sides), beside a bare SDL window of the same size, renderer choice and texture format. Both
// are started as processes, one after the other in each round, and stopped by the preloaded
// first-frame exit at their first present; the counters give the medians of the wall times.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/program_entry.h"

extern char** environ;

namespace {

double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Wall time of one run from spawn to exit; a negative time when it did not end as expected.
double run_ms(const char* path, const std::vector<std::string>& args) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != NULL; e++) {
    if (strncmp(*e, "LD_PRELOAD=", 11) != 0) env_strings.push_back(*e);
  }
  env_strings.push_back(std::string("LD_PRELOAD=") + FIRST_FRAME_EXIT_PATH);
  std::vector<char*> env;
  for (std::string& s : env_strings) env.push_back(s.data());
  env.push_back(NULL);
  std::vector<std::string> arg_strings = {path};
  arg_strings.insert(arg_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : arg_strings) argv.push_back(s.data());
  argv.push_back(NULL);
  double t0 = now_ms();
  pid_t pid;
  if (posix_spawn(&pid, path, NULL, NULL, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return now_ms() - t0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ProgramExecToFirstFrame(benchmark::State& state) {
  const std::vector<std::string> size = {std::to_string(PROGRAM_DEFAULT_W),
                                         std::to_string(PROGRAM_DEFAULT_H)};
  std::vector<double> program, bare;
  for (auto _ : state) {
    double p = run_ms(PROGRAM_PATH, size);
    double b = run_ms(BARE_WINDOW_PATH, size);
    if (p < 0 || b < 0) {
      state.SkipWithError("a start did not reach its first frame");
      break;
    }
    program.push_back(p);
    bare.push_back(b);
    state.SetIterationTime(p / 1000.0);
  }
  state.counters["program_ms"] = median(program);
  state.counters["bare_sdl_ms"] = median(bare);
  state.counters["program_share_ms"] = median(program) - median(bare);
}
BENCHMARK(BM_ProgramExecToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
