/*
 * Checks the CRC-16, CRC-32 and 16-bit sum against values for the check string "123456789". Each
 * block form must equal its byte-at-a-time form, and a block form on empty or null input returns
 * only the final transform of its start value.
 */
#include <gtest/gtest.h>

#include "core/checksum.h"

namespace {

const uint8_t kDigits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

TEST(Checksum, KnownValues) {
  EXPECT_EQ(ve_crc16(0xFFFF, kDigits, 9), 0x906E);
  EXPECT_EQ(ve_crc32(0xFFFFFFFFu, kDigits, 9), 0xCBF43926u);
  // The bytes '1' to '9' add up to 477 (0x1DD), and 0xFFFF − 0x1DD = 0xFE22; for "abc", 294
  // (0x126) gives 0xFED9.
  EXPECT_EQ(ve_checksum(0, kDigits, 9), 0xFE22);
  EXPECT_EQ(ve_checksum(0, (const uint8_t*)"abc", 3), 0xFED9);
}

TEST(Checksum, EmptyOrNullDataOnlyComplementsTheStart) {
  // With null data the CRC-32 result is just the complement of the start value, ~0xFFFFFFFF = 0.
  EXPECT_EQ(ve_crc32(0xFFFFFFFFu, nullptr, 9), 0u);
  EXPECT_EQ(ve_crc16(0xFFFF, nullptr, 9), 0);
  EXPECT_EQ(ve_checksum(0, kDigits, 0), 0xFFFF);
}

TEST(Checksum, ByteStepsMatchTheBlockForms) {
  uint16_t sum = 0, crc16 = 0xFFFF;
  uint32_t crc32 = 0xFFFFFFFFu;
  for (uint8_t b : kDigits) {
    sum = ve_checksum_byte(sum, b);
    crc16 = ve_crc16_byte(crc16, b);
    crc32 = ve_crc32_byte(crc32, b);
  }
  // The block sum is 0xFFFF minus the running byte sum, while the CRCs complement their running
  // value.
  EXPECT_EQ((uint16_t)(0xFFFF - sum), 0xFE22);
  EXPECT_EQ((uint16_t)~crc16, 0x906E);
  EXPECT_EQ(~crc32, 0xCBF43926u);
  EXPECT_EQ(ve_checksum_byte(0xFFFF, 2), 1);  // the running sum wraps at 16 bits
}

}  // namespace
