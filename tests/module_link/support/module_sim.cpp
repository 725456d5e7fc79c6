/*
 * Simulates a serial module on a pseudo-terminal: the constructor opens the pair, publishes the
 * slave's name as the port, and starts a thread that polls the master side. That thread collects
 * the bytes that arrive, cuts out checksum-valid command frames, records each with its arrival
 * time and answers it from the table set by answer() or through the fallback. The answer table,
 * fallback and command log share lock_, while write_lock_ serializes writes to the master and
 * guards closing it in vanish().
 */
#include "module_sim.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "core/time_now.h"
#include "module_link/frame.h"

namespace {

constexpr uint32_t COMMAND_MIN_LENGTH_FIELD = 7;  // a command without parameters

uint32_t read_be16(const uint8_t* p) {
  return ((uint32_t)p[0] << 8) | p[1];
}

}  // namespace

module_sim_t::module_sim_t() {
  char name[128];
  // On failure master_ stays -1, no thread starts and write() sends nothing.
  if (openpty(&master_, &slave_, name, NULL, NULL) != 0) {
    master_ = -1;
    return;
  }
  port_ = name;
  thread_ = std::thread([this] { run(); });
}

module_sim_t::~module_sim_t() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void module_sim_t::answer(uint8_t type, uint8_t code, const sim_answer_t& a) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_[(uint16_t)(type << 8 | code)] = a;
}

void module_sim_t::forget_answer(uint8_t type, uint8_t code) {
  std::lock_guard<std::mutex> guard(lock_);
  answers_.erase((uint16_t)(type << 8 | code));
}

void module_sim_t::set_fallback(std::function<void(const bytes_t& command)> fallback) {
  std::lock_guard<std::mutex> guard(lock_);
  fallback_ = std::move(fallback);
}

std::vector<sim_command_t> module_sim_t::commands() {
  std::lock_guard<std::mutex> guard(lock_);
  return commands_;
}

bytes_t module_sim_t::frame(uint8_t type, uint8_t code, uint8_t status, const bytes_t& payload) {
  // Header of 8 bytes plus payload plus 2 checksum bytes; the length field excludes the two sync
  // bytes, so a 3-byte payload gives 13 bytes and a field of 11.
  uint32_t length = 10 + (uint32_t)payload.size();
  bytes_t f = {0xAA, 0x55, (uint8_t)((length - 2) >> 8), (uint8_t)(length - 2), 0, type, code,
               status};
  f.insert(f.end(), payload.begin(), payload.end());
  // Sums from the length field through the byte before the checksum, the same span take_commands
  // checks.
  uint16_t sum = frame_check_sum(f.data() + 2, f.data() + f.size() - 1);
  f.push_back((uint8_t)(sum >> 8));
  f.push_back((uint8_t)sum);
  return f;
}

void module_sim_t::write(const bytes_t& bytes, bool split) {
  std::lock_guard<std::mutex> guard(write_lock_);
  if (master_ < 0) return;
  size_t step = split ? 1 : bytes.size();
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = ::write(master_, bytes.data() + at, std::min(step, bytes.size() - at));
    if (n <= 0) return;
    at += (size_t)n;
    // Byte-by-byte writes with pauses let the reader see a frame arrive in fragments.
    if (split) std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

void module_sim_t::vanish() {
  stop_ = true;
  // Joining before closing keeps the reader from polling a closed descriptor; setting both to -1
  // lets the destructor skip closing them again.
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> guard(write_lock_);
  close(master_);
  close(slave_);
  master_ = -1;
  slave_ = -1;
}

void module_sim_t::run() {
  bytes_t pending;
  for (;;) {
    if (stop_) return;
    pollfd p = {master_, POLLIN, 0};
    // The 5 ms timeout bounds how long stop_ goes unnoticed.
    if (poll(&p, 1, 5) <= 0 || (p.revents & POLLIN) == 0) continue;
    uint8_t buf[4096];
    ssize_t n = read(master_, buf, sizeof(buf));
    if (n <= 0) continue;
    pending.insert(pending.end(), buf, buf + n);
    take_commands(pending);
  }
}

// Cuts whole, checksum-valid command frames from the front of pending.
void module_sim_t::take_commands(bytes_t& pending) {
  size_t i = 0;
  while (i + 4 <= pending.size()) {
    if (pending[i] != 0xAA || pending[i + 1] != 0x55) {
      i++;
      continue;
    }
    uint32_t n = read_be16(&pending[i + 2]);
    if (n < COMMAND_MIN_LENGTH_FIELD) {
      // A bad length or checksum skips only the sync pair, so a real frame starting inside it is
      // still found.
      i += 2;
      continue;
    }
    // Incomplete frame: its bytes stay in pending until more arrive.
    if (i + n + 2 > pending.size()) break;
    const uint8_t* f = &pending[i];
    if (frame_check_sum(f + 2, f + n - 1) != read_be16(f + n)) {
      i += 2;
      continue;
    }
    bytes_t command(f, f + n + 2);
    i += n + 2;
    {
      std::lock_guard<std::mutex> guard(lock_);
      commands_.push_back({command, time_now_ms()});
    }
    reply_to(command);
  }
  pending.erase(pending.begin(), pending.begin() + (long)i);
}

void module_sim_t::reply_to(const bytes_t& command) {
  sim_answer_t a;
  std::function<void(const bytes_t& command)> fallback;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = answers_.find((uint16_t)(command[5] << 8 | command[6]));
    if (it == answers_.end()) {
      // The answer or fallback is copied so it runs outside lock_; the fallback can then call
      // answer() without deadlocking on the non-recursive mutex.
      if (!fallback_) return;
      fallback = fallback_;
    } else {
      a = it->second;
    }
  }
  if (fallback) {
    fallback(command);
    return;
  }
  if (a.silent) return;
  if (a.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delay_ms));
  bytes_t out = a.garbage;
  bytes_t f = frame(command[5], command[6], a.status, a.payload);
  // Garbage goes first, then count copies of the frame, all in one write.
  for (uint32_t i = 0; i < a.count; i++) out.insert(out.end(), f.begin(), f.end());
  write(out, a.split);
  frames_answered_ += a.count;
}
