// A measurement module on a pseudo-terminal, for running the program against: prints
// "port <path>" once its port exists, answers every command as a healthy module of the seven
// models does, and takes orders line by line on standard input:
//   rate <samples per second>        streamed reads deliver records at this rate
//   error <type> <code> <error code> that command is answered with an error reply
//   silent <type> <code>             that command gets no answer
//   normal <type> <code>             that command is answered normally again
//   split on|off                     answers are written one byte at a time
//   garbage                          writes bytes that are no frame
//   close                            the port vanishes
//   reopen                           a new port appears (printed as "port <path>")
//   stats                            prints "sent <samples> streamed <records> received <frames>"
//   quit
// Every frame received is appended to the --record file as "<ms> <hex bytes>".
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "sim/module_model.h"

namespace {

volatile sig_atomic_t s_stop = 0;

void on_signal(int) {
  s_stop = 1;
}

// Orders arrive on their own thread while the main thread records: both hold the lock.
struct simulator_t {
  std::mutex lock;
  std::unique_ptr<module_sim_t> sim;
  std::unique_ptr<module_model_t> model;
  uint32_t rate = 1000;
  FILE* record = NULL;
  size_t recorded = 0;

  bool open_port() {
    model.reset();
    sim = std::make_unique<module_sim_t>();
    if (!sim->ok()) return false;
    model = std::make_unique<module_model_t>(sim.get());
    model->set_stream_rate(rate);
    recorded = 0;
    printf("port %s\n", sim->port().c_str());
    fflush(stdout);
    return true;
  }

  void write_record() {
    if (record == NULL || !sim) return;
    std::vector<sim_command_t> commands = sim->commands();
    for (; recorded < commands.size(); recorded++) {
      fprintf(record, "%llu", (unsigned long long)commands[recorded].at_ms);
      for (uint8_t b : commands[recorded].frame) fprintf(record, " %02X", b);
      fputc('\n', record);
    }
    fflush(record);
  }

  void obey(const std::string& line) {
    std::istringstream in(line);
    std::string order;
    in >> order;
    unsigned type = 0, code = 0, value = 0;
    if (order == "rate" && in >> rate) {
      if (model) model->set_stream_rate(rate);
    } else if (order == "error" && in >> type >> code >> value && model) {
      model->set_fault((uint8_t)type, (uint8_t)code, {model_fault_t::ERROR, (uint8_t)value});
    } else if (order == "silent" && in >> type >> code && model) {
      model->set_fault((uint8_t)type, (uint8_t)code, {model_fault_t::SILENT, 0});
    } else if (order == "normal" && in >> type >> code && model) {
      model->set_fault((uint8_t)type, (uint8_t)code, {});
    } else if (order == "split" && model) {
      std::string on;
      in >> on;
      model->set_split(on == "on");
    } else if (order == "garbage" && model) {
      model->send_garbage();
    } else if (order == "close" && sim) {
      write_record();
      model.reset();
      sim->vanish();
    } else if (order == "reopen") {
      write_record();
      open_port();
    } else if (order == "stats") {
      write_record();
      printf("sent %llu streamed %llu received %zu\n",
             (unsigned long long)(model ? model->samples_sent() : 0),
             (unsigned long long)(model ? model->records_streamed() : 0),
             sim ? sim->commands().size() : (size_t)0);
      fflush(stdout);
    } else if (order == "quit") {
      s_stop = 1;
    } else if (!order.empty()) {
      fprintf(stderr, "unknown order: %s\n", line.c_str());
    }
  }
};

bool parse(int argc, char** argv, simulator_t* s) {
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      s->rate = (uint32_t)strtoul(argv[++i], NULL, 10);
    } else if (strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
      s->record = fopen(argv[++i], "a");
      if (s->record == NULL) return false;
    } else {
      return false;
    }
  }
  return s->rate > 0;
}

}  // namespace

int main(int argc, char** argv) {
  simulator_t s;
  if (!parse(argc, argv, &s)) {
    fprintf(stderr, "usage: %s [--rate <samples per second>] [--record <file>]\n", argv[0]);
    return 1;
  }
  signal(SIGINT, on_signal);
  signal(SIGTERM, on_signal);
  signal(SIGPIPE, SIG_IGN);
  if (!s.open_port()) {
    fprintf(stderr, "no pseudo-terminal\n");
    return 2;
  }
  // Orders are read on their own thread so that recording goes on while stdin is quiet; an
  // ended stdin leaves the module running until a signal.
  std::thread orders([&s] {
    char line[256];
    while (!s_stop && fgets(line, sizeof(line), stdin) != NULL) {
      line[strcspn(line, "\n")] = '\0';
      std::lock_guard<std::mutex> guard(s.lock);
      s.obey(line);
    }
  });
  orders.detach();
  while (!s_stop) {
    usleep(50 * 1000);
    std::lock_guard<std::mutex> guard(s.lock);
    s.write_record();
  }
  std::lock_guard<std::mutex> guard(s.lock);
  s.write_record();
  s.model.reset();
  s.sim.reset();
  fflush(stdout);
  // The order thread may sit in a read of stdin: leave without waiting for it.
  _exit(0);
}
