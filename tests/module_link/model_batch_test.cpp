/*
 * Checks how the vor1313 and vor2323 reply parsers turn a streamed batch of samples into
 * fixed-size records. Each case sets the channel list by sending the model's multi-data command,
 * fills batch slots with PutSlot, then parses against the last recorded command. A converted batch
 * moves data to an output buffer whose records past the count are zeroed, and Record reads them
 * back. The last case shows that the pool buffer a batch lands in depends on the events waiting in
 * the UI queue.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/platform.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "module_link/serial_ui_queue.h"
#include "module_link/vor1313_communicator.h"
#include "module_link/vor2323_communicator.h"
#include "support/cmd_recorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian: 0x0A0B0C0D is stored as 0D 0C 0B 0A.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

// Slot k: seconds, milliseconds, then one entry per listed channel.
void PutSlot(serial_batch_t* batch, uint32_t k, uint32_t s, uint32_t ms,
             std::vector<std::pair<uint8_t, float>> entries) {
  // Entry d starts at byte 8 + 5d with a channel byte followed by a big-endian float, so the third
  // entry spans bytes 18 to 22.
  uint8_t* slot = batch->records[k];
  PutLe32(slot, s);
  PutLe32(slot + 4, ms);
  for (size_t d = 0; d < entries.size(); d++) {
    slot[8 + 5 * d] = entries[d].first;
    module_put_be_float(slot + 9 + 5 * d, entries[d].second);
  }
}

class ModelBatch : public ::testing::Test {
 protected:
  void SetUp() override { memset(batch_.get(), 0, sizeof(serial_batch_t)); }
  // data and length are reset before each parse because a converted batch replaces both. With
  // 0xFFFF as length the batch is converted; with 40 it is not.
  ret_t Convert(cmd_reply_parse_func_t parser, int32_t id, int32_t marker = 0xFFFF) {
    data_ = batch_.get();
    length_ = marker;
    return serial_communicator_parse_reply(CmdRecorder::Last(), parser, id, &data_, &length_);
  }
  template <typename T>
  T Record(uint32_t k) {
    T r;
    memcpy(&r, (uint8_t*)data_ + k * sizeof(T), sizeof(T));
    return r;
  }

  CmdRecorder rec_;
  std::unique_ptr<serial_batch_t> batch_ = std::make_unique<serial_batch_t>();
  void* data_ = nullptr;
  int32_t length_ = 0;
};

TEST_F(ModelBatch, Vor1313StoresEverySampleByItsChannel) {
  const uint8_t ch13[9] = {0, 1, 0, 1, 0, 0, 0, 0, 0};
  // The second argument adds entry 8 to the listed channels.
  vor1313_communicator_get_channel_multi_data(ch13, 1);  // channels 0, 2 and 8
  PutSlot(batch_.get(), 0, 10, 5, {{0, 1.0f}, {2, 2.0f}, {8, 30.5f}});
  PutSlot(batch_.get(), 1, 11, 999, {{0, -1.0f}, {2, -2.0f}, {8, 31.0f}});
  batch_->count = 2;
  ASSERT_EQ(Convert(vor1313_communicator_cmd_reply_parse, 50), RET_DONE);
  EXPECT_NE(data_, batch_.get());
  // length is the whole 12000-byte output buffer, not just the two filled records.
  EXPECT_EQ(length_, 12000);
  vor1313_sample_t r0 = Record<vor1313_sample_t>(0);
  // 10 s and 5 ms give 10 * 1000 + 5 = 10005 ms; likewise 11 s and 999 ms give 11999.
  EXPECT_EQ(r0.time_ms, 10005);
  EXPECT_FLOAT_EQ(r0.value[0], 1.0f);
  EXPECT_FLOAT_EQ(r0.value[2], 2.0f);
  EXPECT_FLOAT_EQ(r0.value[8], 30.5f);
  EXPECT_EQ(r0.value[1], 0.0f);
  vor1313_sample_t r1 = Record<vor1313_sample_t>(1);
  EXPECT_EQ(r1.time_ms, 11999);
  EXPECT_FLOAT_EQ(r1.value[8], 31.0f);
  EXPECT_EQ(Record<vor1313_sample_t>(2).time_ms, 0);  // end of the batch
  EXPECT_EQ(Record<vor1313_sample_t>(249).time_ms, 0);
}

TEST_F(ModelBatch, Vor2323FullBatchAndStaleRecordsCleared) {
  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 0};
  vor2323_communicator_get_channel_multi_data(all);  // seven channels
  std::vector<std::pair<uint8_t, float>> entries;
  for (uint8_t c = 0; c < 7; c++) entries.push_back({c, c + 0.5f});
  // Slot k holds time k seconds and, for channels c from 0 to 6, the value c + 0.5.
  for (uint32_t k = 0; k < 250; k++) PutSlot(batch_.get(), k, k, 0, entries);
  batch_->count = 250;
  ASSERT_EQ(Convert(vor2323_communicator_cmd_reply_parse, 34), RET_DONE);
  EXPECT_EQ(length_, 10000);
  vor2323_sample_t last = Record<vor2323_sample_t>(249);
  EXPECT_EQ(last.time_ms, 249000);
  EXPECT_FLOAT_EQ(last.value[6], 6.5f);
  EXPECT_EQ(last.value[7], 0.0f);

  // The next batch into the same pool buffer: one record, the rest zeroed again.
  batch_->count = 1;
  ASSERT_EQ(Convert(vor2323_communicator_cmd_reply_parse, 34), RET_DONE);
  EXPECT_EQ(Record<vor2323_sample_t>(1).time_ms, 0);
  EXPECT_EQ(Record<vor2323_sample_t>(249).value[6], 0.0f);

  // A count beyond the slots is held to them.
  batch_->count = 100000;
  // 100000 is held to the 250 slots, so record 249 again comes from slot 249: 249 * 1000 = 249000
  // ms.
  ASSERT_EQ(Convert(vor2323_communicator_cmd_reply_parse, 34), RET_DONE);
  EXPECT_EQ(Record<vor2323_sample_t>(249).time_ms, 249000);
}

TEST_F(ModelBatch, OnlyTheMarkedBatchIsConverted) {
  const uint8_t all[9] = {0, 1, 1, 1, 1, 1, 1, 1, 0};
  vor2323_communicator_get_channel_multi_data(all);
  EXPECT_EQ(Convert(vor2323_communicator_cmd_reply_parse, 34, 40), 0);
  EXPECT_EQ(data_, batch_.get());
  EXPECT_EQ(length_, 40);
}

// A batch takes the pool buffer of the number of waiting events, round the pool: however many
// wait, it is converted and delivered.
TEST_F(ModelBatch, PoolBufferFollowsTheWaitingEvents) {
  // The UI queue needs the platform and a timer manager; the manager is made only if none exists
  // yet.
  platform_prepare();
  if (timer_manager() == nullptr) timer_prepare(time_now_ms);
  serial_communicator_ui_queue_init();
  const uint8_t ch1[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  vor1313_communicator_get_channel_multi_data(ch1, 0);
  batch_->count = 1;
  ASSERT_EQ(Convert(vor1313_communicator_cmd_reply_parse, 50), RET_DONE);
  uint8_t* first = (uint8_t*)data_;
  // After the first post one event waits, and the batch goes to the buffer 12000 bytes after the
  // first.
  for (int i = 0; i < 64; i++) {
    if (i == 1) {
      ASSERT_EQ(Convert(vor1313_communicator_cmd_reply_parse, 50), RET_DONE);
      EXPECT_EQ((uint8_t*)data_, first + 12000);
    }
    serial_communicator_post_event(serial_cmd_event_create(50, nullptr, 0, serial_cmd_dispatch_reply));
  }
  EXPECT_EQ(serial_communicator_get_event_count(), 64u);
  PutSlot(batch_.get(), 0, 10, 5, {{0, 1.0f}});
  // Sixty-four waiting events go round the pool back to the first buffer, and the batch is still
  // converted into it.
  ASSERT_EQ(Convert(vor1313_communicator_cmd_reply_parse, 50), RET_DONE);
  EXPECT_EQ((uint8_t*)data_, first);
  EXPECT_EQ(Record<vor1313_sample_t>(0).time_ms, 10005);
  sleep_ms(3);
  // The timer callback takes every waiting event, which leaves the queue empty for the cases that
  // follow.
  serial_communicator_on_ui_timer(nullptr);
  EXPECT_EQ(serial_communicator_get_event_count(), 0u);
}

}  // namespace
