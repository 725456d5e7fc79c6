#pragma once
// The behaviour of a live measurement module of any of the seven models behind a simulated
// port: every command gets the answer a healthy module gives (settings acknowledged, channel
// reads filled with a known wave, calibration read back, alarm flags raised when a value crosses
// the thresholds it was given), streamed reads deliver records at a chosen rate until stopped,
// and the test can turn any command into an error, silence, garbage or split frames.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "module_link/support/module_sim.h"

struct model_fault_t {
  enum kind_t { NONE, ERROR, SILENT } kind = NONE;
  uint8_t error_code = 0;  // sent as the fourth payload byte of an error reply
};

class module_model_t {
 public:
  // Serves the simulator's port from now on; the simulator must outlive this model.
  explicit module_model_t(module_sim_t* sim);
  ~module_model_t();
  module_model_t(const module_model_t&) = delete;
  module_model_t& operator=(const module_model_t&) = delete;

  // The value a module reports for a channel (0-based) at a sample number: a slow wave per
  // channel, so that a log can be checked against what was sent.
  static float sample_value(uint32_t channel, uint64_t sample);

  void set_stream_rate(uint32_t samples_per_second);
  void set_fault(uint8_t type, uint8_t code, model_fault_t fault);
  void set_split(bool split) { split_ = split; }
  // Writes bytes that are no frame (they also hide a false marker).
  void send_garbage();

  uint64_t samples_sent() const { return samples_sent_; }
  uint64_t records_streamed() const { return records_streamed_; }
  bool streaming() const { return streaming_; }

 private:
  struct stream_t {
    uint8_t code = 0;
    bytes_t channels;
    uint64_t last_request_ms = 0;
  };

  void on_command(const bytes_t& command);
  void answer_read(uint8_t type, uint8_t code, const bytes_t& params);
  void answer_calibration_read();
  void start_stream(uint8_t code, const bytes_t& params);
  void stream_loop();
  void stream_due_records(uint64_t now_ms);
  void check_alarms(uint8_t type, const float values[2]);
  void send(uint8_t type, uint8_t code, uint8_t status, const bytes_t& payload);

  module_sim_t* sim_;
  std::atomic<bool> split_{false};
  std::atomic<uint32_t> rate_{1000};
  std::atomic<uint64_t> samples_sent_{0};
  std::atomic<uint64_t> records_streamed_{0};
  std::atomic<bool> streaming_{false};

  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::map<uint16_t, model_fault_t> faults_;
  static constexpr int TYPES = 6;
  uint64_t reads_[TYPES] = {};                 // samples read so far, per module type
  float alarm_up_[TYPES][2];                   // thresholds of channel indexes 0 and 1
  float alarm_down_[TYPES][2];
  uint8_t alarm_flags_[TYPES][2];              // last flags sent; 255 before the first
  float gains_[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float offsets_[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  stream_t stream_;
  uint64_t stream_started_ms_ = 0;
  uint64_t stream_records_due_ = 0;
  std::thread streamer_;
};
