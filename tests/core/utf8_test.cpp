/*
 * Tests conversion between UTF-8 and UTF-16 and the wcs helpers for char16_t strings. to16 and to8
 * wrap the converters over a 64-unit buffer and turn a null result into "<null>", so failures
 * compare as strings. Cases cover each UTF-8 sequence length, malformed input, overlong forms
 * decoded as U+FFFD, output-room limits, and the exact messages utf16_to_utf8 prints to stdout
 * when it rejects input.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "core/mem.h"
#include "core/utf8.h"
#include "core/wcs.h"

namespace {

std::u16string to16(const char* utf8, uint32_t out_len = 64) {
  char16_t out[64];
  // out_len counts char16_t units including the terminator, so 3 leaves room for two characters.
  const char16_t* r = ve_utf8_to_utf16(utf8, out, out_len);
  return r != nullptr ? std::u16string(r) : u"<null>";
}

TEST(Utf8, DecodesEveryLength) {
  EXPECT_EQ(to16("A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"), u"Aé中😀");
  char16_t out[4];
  // A four-byte sequence becomes the two units 0xD83D and 0xDE00.
  ve_utf8_to_utf16("\xF0\x9F\x98\x80", out, 4);
  EXPECT_EQ(out[0], 0xD83D);
  EXPECT_EQ(out[1], 0xDE00);
  // A NUL inside the given length is converted like any other character.
  char16_t nul[4];
  // The _ex form takes an explicit byte length, so the embedded NUL is converted and the 'b' after
  // it still follows.
  ASSERT_NE(ve_utf8_to_utf16_ex("a\0b", 3, nul, 4), nullptr);
  EXPECT_EQ(nul[1], 0);
  EXPECT_EQ(nul[2], u'b');
}

TEST(Utf8, RejectsMalformedInput) {
  const char* bad[] = {
      "\xFF",                  // never a lead byte
      "a\x80",                 // continuation without lead
      "\xE4\xB8",              // cut by the terminator
      "\xE4" "A" "\xAD",       // lead followed by ASCII
      "\xF4\x90\x80\x80",      // beyond U+10FFFF
      "\xFE",
  };
  for (const char* text : bad) EXPECT_EQ(to16(text), u"<null>") << text;
  // A sequence cut by the length is invalid even when the bytes after it would complete it.
  char16_t out[8];
  EXPECT_EQ(ve_utf8_to_utf16_ex("\xE4\xB8\xAD", 2, out, 8), nullptr);
  EXPECT_EQ(ve_utf8_to_utf16(nullptr, out, 8), nullptr);
  // A zero output size is refused.
  EXPECT_EQ(ve_utf8_to_utf16("a", out, 0), nullptr);
}

// A value written in more bytes than it needs is no character: every overlong length decodes as
// U+FFFD, so "\xC0\xAC" can't pass for ',' (nor "\xC0\xAF" for '/') after the bytes were
// checked; the shortest form of each length still decodes.
TEST(Utf8, OverlongFormsDecodeAsReplacementCharacters) {
  struct Case {
    const char* bytes;
    uint32_t len;
    char16_t unit;
  } cases[] = {
      {"\xC0\xAC", 2, 0xFFFD},                  // ','
      {"\xC1\xBF", 2, 0xFFFD},                  // U+007F
      {"\xC0\x80", 2, 0xFFFD},                  // NUL
      {"\xE0\x80\xAF", 3, 0xFFFD},              // '/'
      {"\xE0\x9F\xBF", 3, 0xFFFD},              // U+07FF
      {"\xF0\x8F\xBF\xBF", 4, 0xFFFD},          // U+FFFF
      {"\xF8\x80\x80\x80\xAC", 5, 0xFFFD},      // ','
      {"\xFC\x80\x80\x80\x80\xAC", 6, 0xFFFD},  // ','
      {"\xC2\x80", 2, 0x80},
      {"\xE0\xA0\x80", 3, 0x800},
  };
  for (const Case& c : cases) {
    char16_t out[4] = {0};
    ASSERT_NE(ve_utf8_to_utf16_ex(c.bytes, c.len, out, 4), nullptr) << c.len;
    EXPECT_EQ(out[0], c.unit) << c.len;
    EXPECT_EQ(out[1], 0) << c.len;
    const char* next = nullptr;
    // decode_char gives the same U+FFFD and moves next past every byte of the overlong form.
    EXPECT_EQ(ve_utf8_decode_char(c.bytes, &next), (int32_t)c.unit) << c.len;
    EXPECT_EQ(next, c.bytes + c.len);
  }
  // The overlong pair becomes one replacement unit, and the characters around it decode normally.
  EXPECT_EQ(to16("a\xC0\xAC" "b"), u"a\uFFFDb");
}

TEST(Utf8, CutsAtOutputRoom) {
  EXPECT_EQ(to16("abcde", 3), u"ab");
  // 11 units hold 10 characters plus the terminator.
  EXPECT_EQ(to16("abcdefghijklmnopqrstuvwxyz", 11), u"abcdefghij");
  EXPECT_EQ(to16("a\xF0\x9F\x98\x80", 3), u"<null>");  // the pair would take the terminator's unit
  EXPECT_EQ(to16("a\xF0\x9F\x98\x80", 4), u"a😀");
}

TEST(Utf8, DecodeCharAndNext) {
  const char* text = "\xE4\xB8\xAD!";
  const char* next = nullptr;
  EXPECT_EQ(ve_utf8_decode_char(text, &next), 0x4E2D);
  EXPECT_EQ(next, text + 3);
  // A bad continuation still moves next by the lead byte's length.
  const char* cut = "\xE4" "A";
  EXPECT_EQ(ve_utf8_decode_char(cut, &next), -1);
  EXPECT_EQ(next, cut + 3);
  const char* stray = "\x80";
  next = nullptr;
  EXPECT_EQ(ve_utf8_decode_char(stray, &next), -1);
  // A stray continuation byte returns -1 and leaves next untouched.
  EXPECT_EQ(next, nullptr);
}

TEST(Utf8, EncodeCharLengths) {
  struct Case {
    uint32_t cp;
    int len;
  } cases[] = {{0x41, 1}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x1FFFFF, 4}, {0x200000, 5}, {0x4000000, 6}};
  for (const Case& c : cases) {
    char buf[8] = {0};
    EXPECT_EQ(ve_utf8_encode_char(c.cp, nullptr), c.len);
    ASSERT_EQ(ve_utf8_encode_char(c.cp, buf), c.len);
    EXPECT_EQ(ve_utf8_decode_char(buf, nullptr), (int32_t)c.cp);
  }
  // A continuation byte such as 0xBF and the byte 0xFF count as length 1, while 0xFD counts as a
  // 6-byte lead.
  EXPECT_EQ(ve_utf8_char_len(0xBF), 1);
  EXPECT_EQ(ve_utf8_char_len(0xFD), 6);
  EXPECT_EQ(ve_utf8_char_len(0xFF), 1);
}

std::string to8(const char16_t* text, int32_t len = -1, int32_t out_len = 64) {
  char out[64];
  // A len of -1 reads up to the terminator. out_len is the byte size of out.
  const char* r = utf16_to_utf8(text, len, out, out_len);
  return r != nullptr ? std::string(r) : "<null>";
}

TEST(Utf8, EncodesUtf16) {
  EXPECT_EQ(to8(u"Aé中😀 and more ascii"), "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80 and more ascii");
  EXPECT_EQ(to8(u"abcdef", 3), "abc");
  // Unlike the UTF-8 to UTF-16 direction, a NUL inside len ends the output, giving "ab".
  EXPECT_EQ(to8(u"ab\0cd", 5), "ab");
}

TEST(Utf8, RejectsBadUtf16WithItsMessage) {
  const char16_t lone_low[] = {u'a', 0xDC00, 0};
  const char16_t high_then_ascii[] = {0xD83D, u'a', 0};
  const char16_t two_highs[] = {0xD83D, 0xD83D, 0xDE00, 0};
  const char16_t trailing_high[] = {u'a', 0xD83D, 0};
  struct Case {
    const char16_t* text;
    const char* message;
  } cases[] = {
      {lone_low, "Invalid sequence in conversion input"},
      {high_then_ascii, "Invalid sequence in conversion input"},
      {two_highs, "Invalid sequence in conversion input"},
      {trailing_high, "Partial character sequence at end of input"},
      {u"abc", "utf16_to_utf8: out_len is not big enough\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(to8(c.text, -1, 3), "<null>");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
  }
  // A high surrogate cut by the length is partial even when its pair follows.
  testing::internal::CaptureStdout();
  EXPECT_EQ(to8(u"😀", 1), "<null>");
  // The failure message is captured only to keep it out of the test output.
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(to8(u"abc", -1, 4), "abc");
}

TEST(Utf8, FromUtf16Wrappers) {
  char out[8] = "xxxx";
  // Length 0 gives an empty string, not the whole input.
  EXPECT_STREQ(ve_utf8_from_utf16_ex(u"abc", 0, out, sizeof(out)), "");
  EXPECT_STREQ(ve_utf8_from_utf16_ex(u"abc", 2, out, sizeof(out)), "ab");
  EXPECT_STREQ(ve_utf8_from_utf16(u"中", out, sizeof(out)), "中");
  EXPECT_EQ(ve_utf8_from_utf16(u"a", out, 0), nullptr);
  EXPECT_EQ(ve_utf8_from_utf16(nullptr, out, 8), nullptr);

  char* dup = ve_utf8_dup_utf16(u"中文😀", -1);
  EXPECT_STREQ(dup, "中文😀");
  ve_mem_free(dup);
  dup = ve_utf8_dup_utf16(u"中文", 1);
  EXPECT_STREQ(dup, "中");
  ve_mem_free(dup);
  const char16_t bad[] = {0xDC00, 0};
  testing::internal::CaptureStdout();
  // A lone low surrogate yields nullptr, and the logged message is swallowed by the capture.
  EXPECT_EQ(ve_utf8_dup_utf16(bad, -1), nullptr);
  testing::internal::GetCapturedStdout();
}

TEST(Utf8, TrimPartial) {
  // An incomplete trailing sequence is cut off in place. A complete one is kept.
  char cut[] = "ab\xE4\xB8";
  EXPECT_STREQ(ve_utf8_trim_partial(cut), "ab");
  char whole[] = "ab\xE4\xB8\xAD";
  EXPECT_STREQ(ve_utf8_trim_partial(whole), "ab\xE4\xB8\xAD");
  EXPECT_EQ(ve_utf8_trim_partial(nullptr), nullptr);
}

TEST(Wcs, Functions) {
  EXPECT_EQ(wcs_len(u"abc"), 3u);
  EXPECT_EQ(wcs_len(nullptr), 0u);
  const char16_t* text = u"abcb";
  EXPECT_EQ(wcs_chr(text, u'b'), text + 1);
  EXPECT_EQ(wcs_chr(text, u'z'), nullptr);
  char16_t buf[8];
  // wcs_cpy and wcs_ncpy return the destination buffer.
  EXPECT_EQ(std::u16string(wcs_cpy(buf, u"xy")), u"xy");
  EXPECT_EQ(std::u16string(wcs_ncpy(buf, u"abcdef", 3)), u"abc");
  // ncpy stops at the source's terminator when it is shorter than n.
  EXPECT_EQ(std::u16string(wcs_ncpy(buf, u"a", 3)), u"a");
  EXPECT_EQ(wcs_cmp(u"a", u"a"), 0);
  const char16_t high[] = {0xFFFF, 0};
  EXPECT_GT(wcs_cmp(high, u"a"), 0);  // units compare unsigned
  // A null string compares as -1.
  EXPECT_EQ(wcs_cmp(nullptr, u"a"), -1);
  EXPECT_EQ(wcs_ncmp(u"abc", u"abd", 2), 0);
  // wcs_ncmp returns exactly -1 or 1 here, not the difference between the units.
  EXPECT_EQ(wcs_ncmp(u"abc", u"abd", 3), -1);
  EXPECT_EQ(wcs_ncmp(u"abd", u"abc", 3), 1);
  char16_t* dup = wcs_dup(u"中文");
  EXPECT_EQ(std::u16string(dup), u"中文");
  ve_mem_free(dup);
  EXPECT_EQ(wcs_dup(nullptr), nullptr);
}

}  // namespace
