/*
 * Tests for a growable UTF-16 string record: setting and growing it, converting to and from UTF-8,
 * editing, comparing, number conversion, newline handling and decimal-text helpers. Each test gets
 * a fresh empty record from the fixture, which releases it afterwards, so buffer growth inside a
 * test never leaks into the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/wstr.h"

namespace {

struct WstrTest : ::testing::Test {
  wstr_t ws;
  void SetUp() override { wstr_init(&ws, 0); }
  void TearDown() override { wstr_reset(&ws); }
  // A null buffer is read as empty, so this also works on a record that was reset or emptied by a
  // failed call.
  std::u16string content() const { return std::u16string(ws.str != nullptr ? ws.str : u"", ws.size); }
};

TEST_F(WstrTest, SetAndGrowth) {
  EXPECT_EQ(wstr_set(&ws, u"hello"), RET_OK);
  EXPECT_EQ(ws.size, 5u);
  // Five units plus a terminator give the capacity of 6.
  EXPECT_EQ(ws.capacity, 6u);
  // A length of 99, longer than the text, is cut at the text's end.
  EXPECT_EQ(wstr_set_with_len(&ws, u"abc", 99), RET_OK);
  EXPECT_EQ(content(), u"abc");
  EXPECT_EQ(wstr_set_with_len(&ws, u"abc", 2), RET_OK);
  EXPECT_EQ(content(), u"ab");
  // A refused null leaves the old content in place.
  EXPECT_EQ(wstr_set(&ws, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(content(), u"ab");
  EXPECT_EQ(wstr_init(nullptr, 1), nullptr);
  // Units are two bytes: the refused capacities start at half the 8-bit buffer's.
  EXPECT_EQ(wstr_extend(&ws, UINT32_MAX / 2 - 1), RET_FAIL);
  // A refused extend leaves the buffer and its capacity as they were.
  EXPECT_EQ(ws.capacity, 6u);
}

TEST_F(WstrTest, Utf8InAndOut) {
  EXPECT_EQ(wstr_set_utf8(&ws, "\xE4\xB8\xAD"), RET_OK);
  EXPECT_EQ(ws.size, 1u);
  EXPECT_EQ(ws.str[0], 0x4E2D);
  EXPECT_EQ(wstr_set_utf8(&ws, "\xF0\x9F\x98\x80"), RET_OK);
  // A four-byte sequence becomes a surrogate pair of two units. ASSERT stops the test here if the
  // size is wrong, so str[1] is never read past the end.
  ASSERT_EQ(ws.size, 2u);
  EXPECT_EQ(ws.str[0], 0xD83D);
  EXPECT_EQ(ws.str[1], 0xDE00);
  EXPECT_EQ(wstr_set_utf8_with_len(&ws, "abcdef", 3), RET_OK);
  EXPECT_EQ(content(), u"abc");

  char buf[16];
  wstr_set_utf8(&ws, "中文");
  EXPECT_EQ(wstr_get_utf8(&ws, buf, sizeof(buf)), RET_OK);
  EXPECT_STREQ(buf, "中文");
  // Too little room still answers OK.
  EXPECT_EQ(wstr_get_utf8(&ws, buf, 3), RET_OK);
}

TEST_F(WstrTest, InvalidUtf8ResetsTheRecord) {
  wstr_set(&ws, u"old");
  struct Case {
    const char* text;
    const char* warning;
  } cases[] = {
      {"\xFF", "wstr_set_utf8 fail, please ensure the parameters are UTF-8 encoded!\n"},
      {"ok\xE4\xB8", "wstr_set_utf8 fail, please ensure the parameters are UTF-8 encoded!\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(wstr_set_utf8(&ws, c.text), RET_BAD_PARAMS);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warning);
    // Invalid input does more than fail: it frees the buffer and empties the record, so the old
    // "old" is gone.
    EXPECT_EQ(ws.str, nullptr);
    EXPECT_EQ(ws.size, 0u);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(wstr_set_utf8_with_len(&ws, "\x80", 1), RET_BAD_PARAMS);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "wstr_set_utf8_with_len fail, please ensure the parameters are UTF-8 encoded!\n");
}

TEST_F(WstrTest, EditOperations) {
  wstr_set(&ws, u"ace");
  // A length of 1 takes only the first unit of "bXX": "ace" becomes "abce", and the next insert
  // makes "abcde".
  EXPECT_EQ(wstr_insert(&ws, 1, u"bXX", 1), RET_OK);
  EXPECT_EQ(wstr_insert(&ws, 3, u"d", 1), RET_OK);
  // Offset 9 lies past the size of 5, so the insert is refused.
  EXPECT_EQ(wstr_insert(&ws, 9, u"z", 1), RET_BAD_PARAMS);
  EXPECT_EQ(wstr_insert(&ws, 0, u"z", 0), RET_BAD_PARAMS);
  EXPECT_EQ(content(), u"abcde");
  // The count of 100 is cut at the end, so removing from offset 2 leaves "ab".
  EXPECT_EQ(wstr_remove(&ws, 2, 100), RET_OK);
  EXPECT_EQ(content(), u"ab");
  // An offset equal to the size is refused.
  EXPECT_EQ(wstr_remove(&ws, 2, 1), RET_BAD_PARAMS);
  EXPECT_EQ(wstr_push(&ws, u'中'), RET_OK);
  EXPECT_EQ(wstr_append(&ws, u"文"), RET_OK);
  EXPECT_EQ(content(), u"ab中文");
  EXPECT_EQ(wstr_pop(&ws), RET_OK);
  EXPECT_EQ(content(), u"ab中");
  EXPECT_EQ(wstr_append_int(&ws, "%03d", 7), RET_OK);
  EXPECT_EQ(content(), u"ab中007");
  // Text taken from the buffer itself survives the buffer moving.
  EXPECT_EQ(wstr_append(&ws, ws.str), RET_OK);
  EXPECT_EQ(content(), u"ab中007ab中007");
  wstr_clear(&ws);
  // Popping an empty record is refused.
  EXPECT_EQ(wstr_pop(&ws), RET_BAD_PARAMS);
}

TEST_F(WstrTest, Equality) {
  wstr_t other;
  wstr_init(&other, 0);
  // Two empty records compare equal.
  EXPECT_TRUE(wstr_equal(&ws, &other));
  wstr_set(&ws, u"a");
  EXPECT_FALSE(wstr_equal(&ws, &other));
  wstr_set(&other, u"a");
  EXPECT_TRUE(wstr_equal(&ws, &other));
  EXPECT_FALSE(wstr_equal(&ws, nullptr));
  wstr_reset(&other);
}

TEST_F(WstrTest, Numbers) {
  wstr_from_int(&ws, -42);
  EXPECT_EQ(content(), u"-42");
  int32_t i = 0;
  EXPECT_EQ(wstr_to_int(&ws, &i), RET_OK);
  EXPECT_EQ(i, -42);
  wstr_from_float(&ws, 1.5);
  EXPECT_EQ(content(), u"1.500000");
  double d = 0;
  EXPECT_EQ(wstr_to_float(&ws, &d), RET_OK);
  EXPECT_DOUBLE_EQ(d, 1.5);
  // A high surrogate with no low half after it makes the float conversion fail and sets d to 0.
  const char16_t lone[] = {u'1', 0xD800, 0};
  wstr_set(&ws, lone);
  testing::internal::CaptureStdout();
  EXPECT_EQ(wstr_to_float(&ws, &d), RET_FAIL);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(d, 0);
  wstr_clear(&ws);
  i = 9;
  wstr_to_int(&ws, &i);
  // Empty text converts to 0, overwriting the 9.
  EXPECT_EQ(i, 0);
}

TEST_F(WstrTest, CountAndNewlines) {
  wstr_set(&ws, u"a\r\nb\rc\nd");
  // One '\r' is part of "\r\n" and one stands alone; both are counted.
  EXPECT_EQ(wstr_count_char(&ws, u'\r'), 2u);
  EXPECT_EQ(wstr_normalize_newline(&ws, u'\n'), RET_OK);
  EXPECT_EQ(content(), u"a\nb\nc\nd");
  wstr_reset(&ws);
  EXPECT_EQ(wstr_normalize_newline(&ws, u'\n'), RET_BAD_PARAMS);
}

TEST(Wstr, FloatPrecision) {
  EXPECT_EQ(wstr_float_precision(2.0), 0u);
  // The precision is the number of digits after the point: 0.25 has two.
  EXPECT_EQ(wstr_float_precision(0.25), 2u);
  EXPECT_EQ(wstr_float_precision(1.5), 1u);
  EXPECT_EQ(wstr_float_precision(-0.5), 1u);
}

TEST_F(WstrTest, DecimalText) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } trims[] = {{u"1.500", u"1.5"}, {u"2.000", u"2"}, {u"100", u"100"}, {u"0.0", u"0"}};
  for (const Case& c : trims) {
    wstr_set(&ws, c.in);
    EXPECT_EQ(wstr_trim_float_zero(&ws), RET_OK);
    EXPECT_EQ(content(), c.out);
  }
  wstr_set(&ws, u"3.14159");
  EXPECT_EQ(wstr_text_precision(&ws), 5u);
  wstr_set_precision(&ws, 2);
  EXPECT_EQ(content(), u"3.14");
  wstr_set_precision(&ws, 0);
  // Precision 0 keeps the point.
  EXPECT_EQ(content(), u"3.");
  wstr_set(&ws, u"1.25");
  EXPECT_EQ(wstr_add_float(&ws, 0.1), RET_OK);
  // The sum keeps the text's two decimals: 1.25 + 0.1 gives "1.35".
  EXPECT_EQ(content(), u"1.35");
  wstr_set(&ws, u"7");
  wstr_add_float(&ws, 1);
  // "7" has zero decimals, so the sum is written like precision 0, point kept.
  EXPECT_EQ(content(), u"8.");
  wstr_reset(&ws);
  EXPECT_EQ(wstr_add_float(&ws, 1), RET_BAD_PARAMS);
}

}  // namespace
