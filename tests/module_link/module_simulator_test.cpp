// The simulated module that the end-to-end runs stand on answers as the link's frames say.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "sim/module_model.h"
#include "support/cmd_recorder.h"

namespace {

// One decoded frame: the type, code and status bytes, plus the payload between the 8-byte header
// and the two trailing bytes.
struct reply_t {
  uint8_t type, code, status;
  bytes_t payload;
};

// Reads four bytes most significant first and reinterprets them as a float, the inverse of be().
float be_float(const uint8_t* p) {
  uint32_t bits = (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
  float f;
  memcpy(&f, &bits, sizeof(f));
  return f;
}

bytes_t be(float f) {
  uint32_t bits;
  memcpy(&bits, &f, sizeof(bits));
  return {(uint8_t)(bits >> 24), (uint8_t)(bits >> 16), (uint8_t)(bits >> 8), (uint8_t)bits};
}

// SetUp opens the simulator's port and switches it to raw mode, so frame bytes pass without
// terminal translation. model_ takes &sim_ and is declared after it, so sim_ is built first.
class ModuleSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.ok());
    fd_ = open(sim_.port().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd_, 0);
    termios t;
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
  }

  void Send(uint8_t type, uint8_t code, bytes_t params) {
    bytes_t f = CmdRecorder::Frame(type, code, params);
    ASSERT_EQ(write(fd_, f.data(), f.size()), (ssize_t)f.size());
  }

  // Every whole frame that arrives within the time, in order.
  std::vector<reply_t> Replies(uint32_t within_ms) {
    // Reads for the whole window rather than stopping at the first frame, so Replies(200) always
    // takes about 200 ms.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(within_ms);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      uint8_t buf[4096];
      ssize_t n = read(fd_, buf, sizeof(buf));
      if (n > 0) in_.insert(in_.end(), buf, buf + n);
    }
    std::vector<reply_t> out;
    size_t i = 0;
    // Frame layout as parsed: sync bytes 0xAA 0x55, then a big-endian length at bytes 2 and 3 that
    // is two less than the whole frame (8 means a 10-byte frame with no payload), then type, code
    // and status at bytes 5 to 7. Bytes before a sync are skipped, and a partial frame stays in
    // in_ for the next call.
    while (i + 10 <= in_.size()) {
      if (in_[i] != 0xAA || in_[i + 1] != 0x55) {
        i++;
        continue;
      }
      size_t len = (size_t)(in_[i + 2] << 8 | in_[i + 3]) + 2;
      if (i + len > in_.size()) break;
      out.push_back({in_[i + 5], in_[i + 6], in_[i + 7],
                     bytes_t(in_.begin() + (long)i + 8, in_.begin() + (long)(i + len - 2))});
      i += len;
    }
    in_.erase(in_.begin(), in_.begin() + (long)i);
    return out;
  }

  module_sim_t sim_;
  module_model_t model_{&sim_};
  int fd_ = -1;
  bytes_t in_;
};

TEST_F(ModuleSimulator, ReadsReportTheKnownWaveForTheListedChannels) {
  // Each data payload holds 5 leading bytes and then entries, so the index byte is at 5 and the
  // float at 6.
  Send(0, 0x10, {0x00, 0x01});  // qel5ka: always both channels
  Send(1, 0x10, {0x00, 0x04});  // qel7mb: channels 1 and 5
  std::vector<reply_t> r = Replies(200);
  // The alarm module also announces its first flags (no alarm) after the read.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].status, 0);
  ASSERT_EQ(r[0].payload.size(), 10u);
  EXPECT_EQ(r[0].payload[5], 1);
  EXPECT_FLOAT_EQ(be_float(&r[0].payload[6]), module_model_t::sample_value(1, 0));
  EXPECT_EQ(r[1].code, 0x23);
  EXPECT_EQ(r[1].payload, (bytes_t{0, 0, 1, 0}));
  // Dropping the data reply moves the qel7mb reply to r[1], behind the alarm flags.
  r.erase(r.begin());
  ASSERT_EQ(r[1].payload.size(), 10u);
  EXPECT_EQ(r[1].payload[5], 4);
  EXPECT_FLOAT_EQ(be_float(&r[1].payload[6]), module_model_t::sample_value(4, 0));
}

TEST_F(ModuleSimulator, AlarmFlagsFollowTheThresholdsGiven) {
  bytes_t thresholds = {0x00};
  bytes_t up = be(10.0f), down = be(0.0f);
  thresholds.insert(thresholds.end(), up.begin(), up.end());
  thresholds.insert(thresholds.end(), down.begin(), down.end());
  // The parameters are a channel index byte followed by the up and down thresholds as big-endian
  // floats.
  Send(3, 0x22, thresholds);  // vor3535, channel index 0 above 10 °C raises its alarm
  Send(3, 0x10, {0x00, 0x01});
  std::vector<reply_t> r = Replies(200);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].code, 0x22);
  EXPECT_EQ(r[2].code, 0x23);
  EXPECT_EQ(r[2].payload, (bytes_t{0, 1, 1, 0}));
  Send(3, 0x10, {0x00, 0x01});
  // Only the data reply arrives, because the flags did not change.
  EXPECT_EQ(Replies(100).size(), 1u) << "unchanged flags are not sent again";
}

TEST_F(ModuleSimulator, StreamsRecordsAtTheRateUntilStopped) {
  // At 1000 records per second, a 300 ms window should hold at least 100. Each payload is 8 time
  // bytes plus seven 5-byte entries.
  model_.set_stream_rate(1000);
  Send(2, 0x11, {0, 0, 0, 0xFA, 0, 1, 2, 3, 4, 5, 6});  // vor2323, seven channels
  std::vector<reply_t> r = Replies(300);
  ASSERT_GE(r.size(), 100u);
  for (const reply_t& rec : r) {
    ASSERT_EQ(rec.status, 2);
    ASSERT_EQ(rec.payload.size(), 8u + 35u);
  }
  // Record k carries its own time (little-endian seconds, then milliseconds).
  EXPECT_EQ(r[5].payload[4], 5);
  // Record 5 is 5 ms in, so its millisecond byte at offset 4 is 5. Channel 6's float follows its
  // index byte in the seventh entry, at 8 + 30 + 1.
  EXPECT_FLOAT_EQ(be_float(&r[5].payload[8 + 5 * 6 + 1]), module_model_t::sample_value(6, 5));
  Send(2, 0x40, {});
  // Drains whatever was sent before the stop took effect, so the next window must stay empty and
  // the counter must stay still.
  Replies(50);
  EXPECT_FALSE(model_.streaming());
  uint64_t sent = model_.records_streamed();
  EXPECT_TRUE(Replies(100).empty());
  EXPECT_EQ(model_.records_streamed(), sent);
}

TEST_F(ModuleSimulator, FaultsAnswerErrorsOrSilence) {
  // An ERROR fault answers with status 1 and its code as four big-endian bytes. A SILENT fault
  // answers nothing, and clearing it with {} restores a normal reply.
  model_.set_fault(0, 0x20, {model_fault_t::ERROR, 7});
  model_.set_fault(0, 0x21, {model_fault_t::SILENT, 0});
  Send(0, 0x20, {0x01});
  Send(0, 0x21, {0x01, 0x00, 0x02});
  std::vector<reply_t> r = Replies(200);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].status, 1);
  EXPECT_EQ(r[0].payload, (bytes_t{0, 0, 0, 7}));
  model_.set_fault(0, 0x21, {});
  Send(0, 0x21, {0x01, 0x00, 0x02});
  r = Replies(100);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].status, 0);
}

TEST_F(ModuleSimulator, CalibrationWrittenLittleEndianReadsBackBigEndian) {
  float gain = 1.5f;
  bytes_t params = {0x02};
  uint8_t le[4];
  // The gain goes out in host byte order after the channel byte. The 80-byte read-back puts index
  // 2's entry at 10 and its float at 11, and index 0's offset float at 41 reads 1.0.
  memcpy(le, &gain, 4);
  params.insert(params.end(), le, le + 4);
  Send(2, 0x38, params);
  Send(2, 0x3A, {});
  std::vector<reply_t> r = Replies(200);
  ASSERT_EQ(r.size(), 2u);
  ASSERT_EQ(r[1].payload.size(), 80u);
  EXPECT_EQ(r[1].payload[10], 2);
  EXPECT_FLOAT_EQ(be_float(&r[1].payload[11]), 1.5f);
  EXPECT_FLOAT_EQ(be_float(&r[1].payload[40 + 1]), 1.0f);
}

}  // namespace
