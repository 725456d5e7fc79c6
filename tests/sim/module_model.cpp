/*
 * Simulates a measurement module answering framed commands on a simulated port. The constructor
 * registers on_command as the simulator's fallback; it reads type, code and parameters, applies
 * any fault the test set for that pair, then answers a read, starts a stream, stores a setting or
 * acknowledges. Shared state (faults, alarm thresholds and flags, calibration, stream settings) is
 * guarded by lock_, and the atomics can be read by the test without it. A streamer thread sleeps
 * on wake_ until start_stream runs, then every 5 ms writes the records that have come due, and
 * ends the stream after a second with no repeated request.
 */
#include "module_model.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "core/time_now.h"

namespace {

constexpr uint8_t TYPE_VOR = 2;  // vor1313 and vor2323 share it
constexpr uint8_t CODE_READ = 0x10;
constexpr uint8_t CODE_STREAM_VOR2323 = 0x11;
constexpr uint8_t CODE_STREAM_VOR1313 = 0x35;
constexpr uint8_t CODE_STOP_STREAM = 0x40;
constexpr uint8_t CODE_ALARM_FLAGS = 0x23;
constexpr uint8_t CODE_ALARM_THRESHOLDS = 0x22;
constexpr uint8_t CODE_GAIN = 0x38;
constexpr uint8_t CODE_OFFSET = 0x39;
constexpr uint8_t CODE_CALIBRATION_READ = 0x3A;
constexpr uint8_t CODE_RESTORE = 0x3B;
constexpr uint8_t CODE_MODULE_ID = 0x32;
constexpr uint8_t CODE_MODULE_STATUS = 0x33;
constexpr uint8_t CODE_EMF = 0x43;
constexpr uint8_t CODE_COLD_END = 0x44;
constexpr uint32_t STREAM_HEADER = 4;           // 00 00 00 FA before the channel list
constexpr uint64_t STREAM_IDLE_END_MS = 1000;   // no request for this long ends a stream
constexpr uint32_t MAX_RECORDS_PER_WRITE = 250;

// Appends v most significant byte first, e.g. 0x01020304 gives 01 02 03 04; put_le32 below gives
// 04 03 02 01.
void put_be32(bytes_t& out, uint32_t v) {
  out.push_back((uint8_t)(v >> 24));
  out.push_back((uint8_t)(v >> 16));
  out.push_back((uint8_t)(v >> 8));
  out.push_back((uint8_t)v);
}

void put_le32(bytes_t& out, uint32_t v) {
  out.push_back((uint8_t)v);
  out.push_back((uint8_t)(v >> 8));
  out.push_back((uint8_t)(v >> 16));
  out.push_back((uint8_t)(v >> 24));
}

// Copies the float's bits through memcpy, so they can be written byte by byte without reading the
// float through a pointer of another type.
uint32_t float_bits(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof(bits));
  return bits;
}

// Reads four bytes at p, most significant first, as a float; le_float reads them least significant
// first. Both need four readable bytes.
float be_float(const uint8_t* p) {
  uint32_t bits = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
  float f;
  memcpy(&f, &bits, sizeof(f));
  return f;
}

float le_float(const uint8_t* p) {
  uint32_t bits = (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
  float f;
  memcpy(&f, &bits, sizeof(f));
  return f;
}

// One channel entry is five bytes: the channel number, then the value big-endian.
void put_entry(bytes_t& out, uint8_t channel, float value) {
  out.push_back(channel);
  put_be32(out, float_bits(value));
}

uint64_t now_ms() {
  return time_now_ms();
}

}  // namespace

// Thresholds start at plus and minus infinity, so no value raises an alarm until a threshold
// command arrives, and flags start at 255, which no computed flag (0 or 1) equals, so the first
// alarm check always sends its flags.
module_model_t::module_model_t(module_sim_t* sim) : sim_(sim) {
  for (int t = 0; t < TYPES; t++) {
    for (int c = 0; c < 2; c++) {
      alarm_up_[t][c] = INFINITY;
      alarm_down_[t][c] = -INFINITY;
      alarm_flags_[t][c] = 255;
    }
  }
  // The streamer starts before the fallback is registered; it only blocks on wake_ until a stream
  // begins.
  streamer_ = std::thread([this] { stream_loop(); });
  sim_->set_fallback([this](const bytes_t& command) { on_command(command); });
}

module_model_t::~module_model_t() {
  // Unregisters first so no new command can reach on_command during teardown, then sets stop_
  // under the lock and wakes the streamer so join returns.
  sim_->set_fallback(nullptr);
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  streamer_.join();
}

float module_model_t::sample_value(uint32_t channel, uint64_t sample) {
  double phase = 2.0 * M_PI * (double)(sample % 200) / 200.0 + channel * 0.7;
  return (float)(20.0 + channel * 2.0 + 5.0 * sin(phase));
}

void module_model_t::set_stream_rate(uint32_t samples_per_second) {
  std::lock_guard<std::mutex> guard(lock_);
  // Zero becomes 1 because stream_due_records divides by rate_; the record count restarts from
  // now.
  rate_ = samples_per_second > 0 ? samples_per_second : 1;
  stream_started_ms_ = now_ms();
  stream_records_due_ = 0;
}

void module_model_t::set_fault(uint8_t type, uint8_t code, model_fault_t fault) {
  std::lock_guard<std::mutex> guard(lock_);
  if (fault.kind == model_fault_t::NONE) {
    // The key packs type above code: type 2 with code 0x38 gives 0x0238. NONE removes the entry,
    // any other kind replaces it.
    faults_.erase((uint16_t)(type << 8 | code));
  } else {
    faults_[(uint16_t)(type << 8 | code)] = fault;
  }
}

void module_model_t::send_garbage() {
  // A false marker with a wrong checksum in the middle of noise.
  sim_->write({0x00, 0x13, 0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0xFF, 0xFF, 0x42});
}

void module_model_t::send(uint8_t type, uint8_t code, uint8_t status, const bytes_t& payload) {
  sim_->write(module_sim_t::frame(type, code, status, payload), split_);
}

// The command must be at least nine bytes: type at index 5, code at 6, and params run from 7 up to
// the last two bytes, which are left out.
void module_model_t::on_command(const bytes_t& command) {
  uint8_t type = command[5];
  uint8_t code = command[6];
  bytes_t params(command.begin() + 7, command.end() - 2);
  model_fault_t fault;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = faults_.find((uint16_t)(type << 8 | code));
    if (it != faults_.end()) fault = it->second;
  }
  // SILENT sends nothing; ERROR replies with status 1 and the test's code as the fourth payload
  // byte, and neither touches any state.
  if (fault.kind == model_fault_t::SILENT) return;
  if (fault.kind == model_fault_t::ERROR) {
    send(type, code, 1, {0x00, 0x00, 0x00, fault.error_code});
    return;
  }
  bool vor = type == TYPE_VOR;
  if (vor && (code == CODE_STREAM_VOR2323 || code == CODE_STREAM_VOR1313)) {
    start_stream(code, params);
  } else if (code == CODE_READ || (type == 4 && (code == CODE_EMF || code == CODE_COLD_END))) {
    answer_read(type, code, params);
  } else if (vor && code == CODE_CALIBRATION_READ) {
    answer_calibration_read();
  } else if ((type == 1 || vor) && code == CODE_MODULE_ID) {
    bytes_t id;
    put_be32(id, 0x13130001);
    send(type, code, 0, id);
  } else if ((type == 1 || vor) && code == CODE_MODULE_STATUS) {
    send(type, code, 0, {0x81});
  } else {
    std::lock_guard<std::mutex> guard(lock_);
    // Threshold params: a channel index 0 or 1, then the upper and lower limits as big-endian
    // floats in bytes 1..4 and 5..8; shorter params or another index store nothing.
    if (type < TYPES && code == CODE_ALARM_THRESHOLDS && params.size() >= 9 && params[0] < 2) {
      alarm_up_[type][params[0]] = be_float(&params[1]);
      alarm_down_[type][params[0]] = be_float(&params[5]);
    } else if (vor && (code == CODE_GAIN || code == CODE_OFFSET) && params.size() >= 5 &&
               params[0] < 8) {
      (code == CODE_GAIN ? gains_ : offsets_)[params[0]] = le_float(&params[1]);
    } else if (vor && code == CODE_RESTORE) {
      for (int c = 0; c < 8; c++) gains_[c] = offsets_[c] = 1.0f;
    } else if (vor && code == CODE_STOP_STREAM) {
      // Clearing streaming_ makes the streamer fall asleep again on its next wake.
      streaming_ = false;
    }
  }
  // Every setting is acknowledged with an empty reply (the stop command too).
  if (!(code == CODE_READ || code == CODE_EMF || code == CODE_COLD_END ||
        code == CODE_STREAM_VOR2323 || code == CODE_STREAM_VOR1313 ||
        code == CODE_CALIBRATION_READ || code == CODE_MODULE_ID || code == CODE_MODULE_STATUS)) {
    send(type, code, 0, {});
  }
}

// Two-channel types always report channels 0 and 1; the other types report each channel listed in
// params, one byte per channel.
void module_model_t::answer_read(uint8_t type, uint8_t code, const bytes_t& params) {
  bool two_channel = type == 0 || type == 3;
  bytes_t channels = two_channel ? bytes_t{0, 1} : params;
  uint64_t sample;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Only a plain read advances the per-type sample number, so EMF and cold-end reads repeat the
    // sample of the next plain read; a type of 6 or more always reads sample 0.
    sample = type < TYPES ? reads_[type] : 0;
    if (type < TYPES && code == CODE_READ) reads_[type]++;
  }
  bytes_t payload;
  float first_two[2] = {0, 0};
  for (uint8_t ch : channels) {
    float v = sample_value(ch, sample);
    if (code == CODE_EMF) v *= 0.04f;
    if (code == CODE_COLD_END) v = 25.0f + ch * 0.1f;
    // Channels not listed keep 0 in first_two, and that 0 is what check_alarms judges for them.
    if (ch < 2) first_two[ch] = v;
    put_entry(payload, ch, v);
  }
  send(type, code, 0, payload);
  if (code == CODE_READ) samples_sent_++;
  if (code == CODE_READ && (two_channel || type == 5)) check_alarms(type, first_two);
}

// Flags follow the thresholds the module was given; a change is announced unasked.
void module_model_t::check_alarms(uint8_t type, const float values[2]) {
  bytes_t payload;
  {
    std::lock_guard<std::mutex> guard(lock_);
    bool changed = false;
    for (uint8_t c = 0; c < 2; c++) {
      // Flag is 1 when the value is above the upper or below the lower threshold, e.g. an upper
      // limit of 30 and a reading of 31 gives 1.
      uint8_t flag = values[c] > alarm_up_[type][c] || values[c] < alarm_down_[type][c];
      changed = changed || flag != alarm_flags_[type][c];
      alarm_flags_[type][c] = flag;
      payload.push_back(c);
      payload.push_back(flag);
    }
    // An unchanged pair of flags is not sent, so one reply follows each crossing rather than each
    // read.
    if (!changed) return;
  }
  send(type, CODE_ALARM_FLAGS, 0, payload);
}

void module_model_t::answer_calibration_read() {
  bytes_t payload;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Sixteen entries: eight gains, then eight offsets, each numbered 0..7.
    for (uint8_t c = 0; c < 8; c++) put_entry(payload, c, gains_[c]);
    for (uint8_t c = 0; c < 8; c++) put_entry(payload, c, offsets_[c]);
  }
  send(TYPE_VOR, CODE_CALIBRATION_READ, 0, payload);
}

void module_model_t::start_stream(uint8_t code, const bytes_t& params) {
  std::lock_guard<std::mutex> guard(lock_);
  // The first four bytes of params are the header; with four or fewer bytes the channel list is
  // empty.
  bytes_t channels(params.size() > STREAM_HEADER ? params.begin() + STREAM_HEADER : params.end(),
                   params.end());
  // Repeating the running request only refreshes last_request_ms, which keeps the stream alive
  // without restarting its record count; a new code or channel list starts over from record 0.
  bool same = streaming_ && stream_.code == code && stream_.channels == channels;
  stream_.code = code;
  stream_.channels = channels;
  stream_.last_request_ms = now_ms();
  if (!same) {
    stream_started_ms_ = now_ms();
    stream_records_due_ = 0;
    streaming_ = true;
  }
  wake_.notify_all();
}

void module_model_t::stream_loop() {
  std::unique_lock<std::mutex> guard(lock_);
  while (!stop_) {
    if (!streaming_) {
      // Sleeps without a timeout; start_stream and the destructor notify wake_.
      wake_.wait(guard);
      continue;
    }
    wake_.wait_for(guard, std::chrono::milliseconds(5));
    uint64_t now = now_ms();
    // The stream ends once more than STREAM_IDLE_END_MS has passed since the last stream request.
    if (streaming_ && now - stream_.last_request_ms > STREAM_IDLE_END_MS) streaming_ = false;
    if (!streaming_ || stop_) continue;
    // The lock is released because stream_due_records takes it again and writes to the simulator
    // outside it.
    guard.unlock();
    stream_due_records(now);
    guard.lock();
  }
}

// Writes every record whose time has come since the stream started, in one write.
void module_model_t::stream_due_records(uint64_t now) {
  bytes_t out;
  uint8_t code;
  uint64_t frames = 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Records due since the stream started: at 500 per second, 1000 ms later 500 are due; the loop
    // writes at most 250 per call, so the other 250 go out on the next wake.
    uint64_t due = (now - stream_started_ms_) * rate_ / 1000;
    code = stream_.code;
    for (uint32_t n = 0; stream_records_due_ < due && n < MAX_RECORDS_PER_WRITE; n++) {
      uint64_t k = stream_records_due_++;
      // Each record is stamped with its own scheduled time, not the write time: at 1000 per second
      // record 1234 carries 1 second and 234 ms, little-endian, before its channel entries, in a
      // frame with status 2.
      uint64_t at_ms = k * 1000 / rate_;
      bytes_t payload;
      put_le32(payload, (uint32_t)(at_ms / 1000));
      put_le32(payload, (uint32_t)(at_ms % 1000));
      for (uint8_t ch : stream_.channels) put_entry(payload, ch, sample_value(ch, k));
      bytes_t f = module_sim_t::frame(TYPE_VOR, code, 2, payload);
      out.insert(out.end(), f.begin(), f.end());
      frames++;
    }
  }
  // Nothing due writes nothing; otherwise all due frames go out in one write, counted both as
  // streamed records and as samples sent.
  if (out.empty()) return;
  sim_->write(out, split_);
  records_streamed_ += frames;
  samples_sent_ += frames;
}
