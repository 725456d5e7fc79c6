/*
 * Checks the frame byte helpers: the checksum over an inclusive pointer range, kept to 16 bits,
 * and the in-place byte reversal of numbers and ranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "module_link/frame.h"

TEST(FrameCheckSum, SumsInclusiveRangeModulo65536) {
  // qel5ka's channel-data read: length field through the last payload byte.
  const uint8_t frame[] = {0xAA, 0x55, 0x00, 0x09, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x1A};
  // Bytes 00 09 00 00 10 00 01 sum to 0x1A, the checksum this frame ends with.
  EXPECT_EQ(frame_check_sum(frame + 2, frame + 8), 0x001A);

  std::vector<uint8_t> ones(300, 0xFF);  // 76500 wraps to 10964
  EXPECT_EQ(frame_check_sum(ones.data(), &ones.back()), 76500 % 65536);
  EXPECT_EQ(frame_check_sum(ones.data(), ones.data()), 0xFF);
  // An end before the start, and null pointers, both sum to 0.
  EXPECT_EQ(frame_check_sum(ones.data() + 1, ones.data()), 0);
  EXPECT_EQ(frame_check_sum(nullptr, nullptr), 0);
}

TEST(FrameSwapBytes, TurnsHostNumbersBigEndian) {
  uint16_t u16 = 0x1234;
  swap_bytes(&u16, sizeof(u16));
  EXPECT_EQ(((uint8_t*)&u16)[0], 0x12);
  EXPECT_EQ(((uint8_t*)&u16)[1], 0x34);

  uint32_t u32 = 0x11223344;
  swap_bytes(&u32, sizeof(u32));
  EXPECT_EQ(u32, 0x44332211u);
  swap_bytes(&u32, sizeof(u32));
  EXPECT_EQ(u32, 0x11223344u);

  uint8_t odd[] = {1, 2, 3, 4, 5};
  swap_bytes(odd, 0);
  swap_bytes(odd, 1);
  swap_bytes(nullptr, 4);
  EXPECT_EQ(odd[0], 1);
  // Both ends are included, so 2, 3, 4 becomes 4, 3, 2.
  swap_bytes_range(odd + 1, odd + 3);
  EXPECT_EQ(std::vector<uint8_t>(odd, odd + 5), (std::vector<uint8_t>{1, 4, 3, 2, 5}));
  swap_bytes_range(odd + 3, odd + 1);  // reversed range: untouched
  EXPECT_EQ(odd[1], 4);
}
