#pragma once
// A measurement module at the far end of a pseudo-terminal. The communicator opens the slave
// side like any serial port; the simulator holds the master, reads the command frames written
// to it, and answers each (module type, command code) as the test chose: a status byte and a
// payload after a delay, split into single bytes, behind garbage, or not at all. Tests can also
// write frames and raw bytes of their own (streamed records, bursts) and make the port vanish.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using bytes_t = std::vector<uint8_t>;

struct sim_answer_t {
  uint8_t status = 0;
  bytes_t payload{};
  uint32_t delay_ms = 0;
  bool silent = false;  // no answer: the command times out
  bool split = false;   // written one byte at a time
  bytes_t garbage{};    // written just before the frame
  uint32_t count = 1;   // frames written in one go: a streamed answer
};

struct sim_command_t {
  bytes_t frame;
  uint64_t at_ms;  // time_now_ms when it was read
};

class module_sim_t {
 public:
  module_sim_t();
  ~module_sim_t();
  module_sim_t(const module_sim_t&) = delete;
  module_sim_t& operator=(const module_sim_t&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& port() const { return port_; }
  // The simulator's own descriptor of the slave side, for reading the line settings back.
  int slave_fd() const { return slave_; }

  // Commands without a chosen answer go to the fallback, or get none without one.
  void answer(uint8_t type, uint8_t code, const sim_answer_t& a);
  void forget_answer(uint8_t type, uint8_t code);
  // Called on the simulator's thread for each command without a chosen answer.
  void set_fallback(std::function<void(const bytes_t& command)> fallback);
  std::vector<sim_command_t> commands();
  // Frames written as answers so far.
  uint64_t frames_answered() const { return frames_answered_; }

  // A reply frame as a module sends it.
  static bytes_t frame(uint8_t type, uint8_t code, uint8_t status, const bytes_t& payload);
  void write(const bytes_t& bytes, bool split = false);
  // Closes the master side: the port vanishes under the communicator.
  void vanish();

 private:
  void run();
  void take_commands(bytes_t& pending);
  void reply_to(const bytes_t& command);

  int master_ = -1;
  int slave_ = -1;
  std::string port_;
  std::mutex lock_;
  std::map<uint16_t, sim_answer_t> answers_;
  std::function<void(const bytes_t& command)> fallback_;
  std::vector<sim_command_t> commands_;
  std::mutex write_lock_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> frames_answered_{0};
  std::thread thread_;
};
