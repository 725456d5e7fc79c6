/*
 * Unit tests for the byte buffers: a write buffer that either wraps caller memory of fixed size or
 * grows on the heap, and a read buffer that walks bytes in place. The write side always keeps one
 * byte free past the cursor, and that byte is zeroed. The round-trip test writes every supported
 * type and reads them back in the same order through a read buffer over exactly the written bytes.
 * The read-side tests check that a failing read, peek or skip leaves the cursor where it was.
 */
#include <gtest/gtest.h>

#include "core/buffer.h"

namespace {

TEST(Wbuffer, FixedBufferKeepsOneSpareByte) {
  uint8_t mem[4];
  wbuffer_t wb;
  ASSERT_EQ(wbuffer_init(&wb, mem, sizeof(mem)), &wb);
  // One byte is written, so the cursor is 1; the uint16 then needs cursor + 2 + the spare byte =
  // 4, which fits exactly.
  EXPECT_EQ(wbuffer_write_uint8(&wb, 1), RET_OK);
  EXPECT_EQ(wbuffer_write_uint16(&wb, 0x0302), RET_OK);  // needs 1 + 2 + 1 = 4 bytes
  EXPECT_EQ(wb.cursor, 3u);
  // Cursor 3 + 1 + spare 1 = 5 exceeds the fixed capacity of 4, so the write is refused and the
  // cursor does not move.
  EXPECT_EQ(wbuffer_write_uint8(&wb, 9), RET_BAD_PARAMS);
  EXPECT_EQ(wb.cursor, 3u);
  EXPECT_EQ(mem[0], 1);
  EXPECT_EQ(mem[1], 2);
  EXPECT_EQ(mem[2], 3);
  EXPECT_EQ(wbuffer_deinit(&wb), RET_OK);  // caller memory is not freed
  // A fixed buffer needs real memory, so init answers nullptr instead of the buffer.
  EXPECT_EQ(wbuffer_init(&wb, nullptr, 4), nullptr);
}

TEST(Wbuffer, ExtendableGrowth) {
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  // A string is written with its terminator, so "abc" moves the cursor by 4.
  EXPECT_EQ(wbuffer_write_string(&wb, "abc"), RET_OK);
  EXPECT_EQ(wb.cursor, 4u);
  // Growing from empty, the capacity becomes exactly what is needed: 4 bytes written plus the
  // spare byte gives 5.
  EXPECT_EQ(wb.capacity, 5u);
  EXPECT_STREQ((const char*)wb.data, "abc");
  EXPECT_EQ(wbuffer_write_uint8(&wb, 'x'), RET_OK);  // needs 6: max(6, 7.5) = 7
  EXPECT_EQ(wb.capacity, 7u);
  EXPECT_EQ(wbuffer_write_binary(&wb, "0123456789", 10), RET_OK);  // needs 16 > 10.5
  EXPECT_EQ(wb.capacity, 16u);
  EXPECT_EQ(wb.data[15], 0);  // the spare byte is zeroed
  // A null string is rejected rather than written as an empty one.
  EXPECT_EQ(wbuffer_write_string(&wb, nullptr), RET_BAD_PARAMS);
  wbuffer_deinit(&wb);
  // Deinit releases the heap block of an extendable buffer and clears the pointer.
  EXPECT_EQ(wb.data, nullptr);
}

TEST(Wbuffer, SkipAndRewind) {
  uint8_t mem[8] = {};
  wbuffer_t wb;
  wbuffer_init(&wb, mem, sizeof(mem));
  // A negative skip from position 0 would move before the start, so it is refused.
  EXPECT_EQ(wbuffer_skip(&wb, -1), RET_BAD_PARAMS);
  // A skip may land exactly on the capacity; unlike a write, it keeps no spare byte here.
  EXPECT_EQ(wbuffer_skip(&wb, 8), RET_OK);
  // The refused skip leaves the cursor at 8, as the next check shows.
  EXPECT_EQ(wbuffer_skip(&wb, 1), RET_BAD_PARAMS);
  EXPECT_EQ(wb.cursor, 8u);
  wbuffer_rewind(&wb);
  EXPECT_EQ(wb.cursor, 0u);

  wbuffer_t grow;
  wbuffer_init_extendable(&grow);
  EXPECT_EQ(wbuffer_skip(&grow, 100), RET_OK);
  // Skipping on an extendable buffer grows the storage instead of failing.
  EXPECT_GE(grow.capacity, 100u);
  wbuffer_deinit(&grow);
}

TEST(Wbuffer, RoundTripThroughRbuffer) {
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  wbuffer_write_uint8(&wb, 0xab);
  wbuffer_write_uint16(&wb, 0xbeef);
  wbuffer_write_uint32(&wb, 0xdeadbeef);
  wbuffer_write_int32(&wb, -5);
  wbuffer_write_uint64(&wb, 0x0102030405060708ull);
  wbuffer_write_float(&wb, 1.5f);
  wbuffer_write_double(&wb, -2.25);
  wbuffer_write_string(&wb, "hi");
  wbuffer_write_binary(&wb, "\x01\x02", 2);

  rbuffer_t rb;
  // The read buffer spans only wb.cursor bytes, the ones written, not the whole capacity.
  ASSERT_EQ(rbuffer_init(&rb, wb.data, wb.cursor), &rb);
  uint8_t u8;
  uint16_t u16;
  uint32_t u32;
  int32_t i32;
  uint64_t u64;
  float f;
  double d;
  const char* s;
  uint8_t bin[2];
  EXPECT_EQ(rbuffer_peek_uint8(&rb, &u8), RET_OK);
  // Peeking reads the value but leaves the cursor at 0.
  EXPECT_EQ(rb.cursor, 0u);
  EXPECT_EQ(rbuffer_read_uint8(&rb, &u8), RET_OK);
  EXPECT_EQ(u8, 0xab);
  EXPECT_EQ(rbuffer_peek_uint16(&rb, &u16), RET_OK);
  EXPECT_EQ(rbuffer_read_uint16(&rb, &u16), RET_OK);
  EXPECT_EQ(u16, 0xbeef);
  EXPECT_EQ(rbuffer_peek_uint32(&rb, &u32), RET_OK);
  EXPECT_EQ(u32, 0xdeadbeefu);
  EXPECT_EQ(rbuffer_read_uint32(&rb, &u32), RET_OK);
  EXPECT_EQ(rbuffer_read_int32(&rb, &i32), RET_OK);
  EXPECT_EQ(i32, -5);
  EXPECT_EQ(rbuffer_read_uint64(&rb, &u64), RET_OK);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  EXPECT_EQ(rbuffer_read_float(&rb, &f), RET_OK);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(rbuffer_read_double(&rb, &d), RET_OK);
  EXPECT_EQ(d, -2.25);
  EXPECT_EQ(rbuffer_read_string(&rb, &s), RET_OK);
  EXPECT_STREQ(s, "hi");
  EXPECT_EQ(rbuffer_read_binary(&rb, bin, 2), RET_OK);
  EXPECT_EQ(bin[1], 2);
  // Every written byte has been consumed, so nothing is left to read.
  EXPECT_FALSE(rbuffer_has_more(&rb));
  // A read past the end fails with RET_BAD_PARAMS, not with RET_FAIL.
  EXPECT_EQ(rbuffer_read_uint8(&rb, &u8), RET_BAD_PARAMS);
  wbuffer_deinit(&wb);
}

TEST(Rbuffer, ReadsPastTheEndLeaveTheCursor) {
  const uint8_t data[3] = {1, 2, 3};
  rbuffer_t rb;
  rbuffer_init(&rb, data, 3);
  uint16_t u16;
  uint32_t u32;
  EXPECT_EQ(rbuffer_skip(&rb, 2), RET_OK);
  // After skipping 2 of 3 bytes only one remains, so neither a 2-byte read nor a 4-byte peek can
  // succeed.
  EXPECT_EQ(rbuffer_read_uint16(&rb, &u16), RET_BAD_PARAMS);
  EXPECT_EQ(rbuffer_peek_uint32(&rb, &u32), RET_BAD_PARAMS);
  EXPECT_EQ(rb.cursor, 2u);
  EXPECT_TRUE(rbuffer_can_read(&rb, 1));
  EXPECT_FALSE(rbuffer_can_read(&rb, 2));
  // A size of UINT32_MAX must not wrap around when it is added to the cursor; the check still
  // answers false.
  EXPECT_FALSE(rbuffer_can_read(&rb, UINT32_MAX));
  // A null destination is rejected before anything is read.
  EXPECT_EQ(rbuffer_read_uint8(&rb, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(rbuffer_init(&rb, nullptr, 3), nullptr);
}

TEST(Rbuffer, Skip) {
  const uint8_t data[3] = {};
  rbuffer_t rb;
  rbuffer_init(&rb, data, 3);
  EXPECT_EQ(rbuffer_skip(&rb, -1), RET_BAD_PARAMS);
  // Skipping exactly to the end of the data is allowed.
  EXPECT_EQ(rbuffer_skip(&rb, 3), RET_OK);  // exactly to the capacity
  EXPECT_EQ(rbuffer_skip(&rb, 1), RET_BAD_PARAMS);
  // A negative skip may move back to the start, from 3 to 0.
  EXPECT_EQ(rbuffer_skip(&rb, -3), RET_OK);
  EXPECT_EQ(rb.cursor, 0u);
}

TEST(Rbuffer, ReadString) {
  const uint8_t unterminated[3] = {'a', 'b', 'c'};
  const uint8_t two[4] = {'a', 'b', 0, 'c'};
  rbuffer_t rb;
  const char* s = "x";
  rbuffer_init(&rb, unterminated, 3);
  // Without a terminator inside the data the string is rejected: the output is set to nullptr and
  // the cursor stays at 0.
  EXPECT_EQ(rbuffer_read_string(&rb, &s), RET_FAIL);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(rb.cursor, 0u);
  rbuffer_init(&rb, two, 4);
  EXPECT_EQ(rbuffer_read_string(&rb, &s), RET_OK);
  EXPECT_STREQ(s, "ab");
  // The cursor moves past the terminator, 2 characters + 1 = 3, and returns a pointer into the
  // data.
  EXPECT_EQ(rb.cursor, 3u);
  // Only 'c' remains, with no terminator after it, so the second read fails.
  EXPECT_EQ(rbuffer_read_string(&rb, &s), RET_FAIL);
}

}  // namespace
