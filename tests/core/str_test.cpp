/*
 * Exercises the growable byte string str_t: capacity rules, setting and appending with lengths,
 * insert and remove, number output and parsing, UTF-16 input, JSON and XML escaping, hex,
 * unescaping, trimming, replacing, case and affix checks, and bounded formatting. The fixture
 * starts each test from an unallocated str_t and resets it afterwards, so the buffer is NULL until
 * the first write. content() reads exactly size bytes, so NULs inside the content are compared
 * too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/str.h"

namespace {

struct StrTest : ::testing::Test {
  str_t s;
  void SetUp() override { str_init(&s, 0); }
  void TearDown() override { str_reset(&s); }
  // Builds the std::string from size rather than from the terminator, so embedded NULs stay
  // visible; an unallocated buffer reads as empty.
  std::string content() const { return std::string(s.str != nullptr ? s.str : "", s.size); }
};

TEST_F(StrTest, ExactGrowth) {
  // Initialising with capacity 0 allocates nothing.
  EXPECT_EQ(s.str, nullptr);
  EXPECT_EQ(str_set(&s, ""), RET_OK);
  // Capacity counts the terminator: the empty string needs 1 byte and "ab" needs 3.
  EXPECT_EQ(s.capacity, 1u);
  EXPECT_EQ(s.size, 0u);
  str_set(&s, "ab");
  EXPECT_EQ(s.capacity, 3u);
  // Reserving 10 bytes lets the append of 3 bytes to size 2 fit in place, since 5 + 1 is at most
  // 10.
  str_extend(&s, 10);
  char* before = s.str;
  EXPECT_EQ(str_append(&s, "cde"), RET_OK);
  EXPECT_EQ(s.str, before);  // fits: no reallocation
  EXPECT_EQ(s.capacity, 10u);

  str_t t;
  str_init(&t, 0);
  str_set(&t, "ab");
  str_append(&t, "cde");
  // With no room reserved, capacity grows exactly to size plus terminator: 5 + 1 = 6.
  EXPECT_EQ(t.capacity, 6u);
  EXPECT_STREQ(t.str, "abcde");
  str_reset(&t);
  EXPECT_EQ(str_init(nullptr, 4), nullptr);
  EXPECT_EQ(str_reset(nullptr), RET_OK);
  // A capacity whose bytes and terminator would pass 32 bits is refused before allocating.
  EXPECT_EQ(str_extend(&s, UINT32_MAX), RET_FAIL);
  // The refused extend leaves the earlier capacity of 10 untouched.
  EXPECT_EQ(s.capacity, 10u);
}

TEST_F(StrTest, SetAndAppendWithLength) {
  // Setting stops at the embedded NUL and keeps "ab", while appending with a length copies all 5
  // bytes, NUL included, giving size 2 + 5 = 7.
  EXPECT_EQ(str_set_with_len(&s, "ab\0cd", 5), RET_OK);
  EXPECT_EQ(s.size, 2u);
  EXPECT_EQ(str_append_with_len(&s, "ab\0cd", 5), RET_OK);
  EXPECT_EQ(s.size, 7u);
  EXPECT_EQ(content(), std::string("abab\0cd", 7));
  EXPECT_EQ(str_set(&s, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(str_append(nullptr, "x"), RET_BAD_PARAMS);
  // Text taken from the buffer itself survives the buffer moving.
  str_set(&s, "abc");
  EXPECT_EQ(str_append_with_len(&s, s.str, 3), RET_OK);
  EXPECT_EQ(content(), "abcabc");
}

TEST_F(StrTest, Equality) {
  // An unallocated string equals NULL but not the empty string; once set, it no longer equals
  // NULL.
  EXPECT_TRUE(str_eq(&s, nullptr));
  EXPECT_FALSE(str_eq(&s, ""));
  EXPECT_TRUE(str_eq(nullptr, nullptr));
  str_set(&s, "x");
  EXPECT_TRUE(str_eq(&s, "x"));
  EXPECT_FALSE(str_eq(&s, nullptr));
}

TEST_F(StrTest, AppendVariants) {
  // The trailing nullptr ends the variadic list of texts.
  EXPECT_EQ(str_append_more(&s, "a", "b", "c", nullptr), RET_OK);
  EXPECT_EQ(str_append_char(&s, '-'), RET_OK);
  EXPECT_EQ(str_append_n_chars(&s, '=', 3), RET_OK);
  EXPECT_EQ(content(), "abc-===");
}

TEST_F(StrTest, InsertRemovePop) {
  str_set(&s, "ace");
  // Insert positions are byte offsets into the current content: "ace" becomes "abce", then
  // "abcde", and 5 is the end of "abcde", so the last insert appends.
  EXPECT_EQ(str_insert(&s, 1, "b"), RET_OK);
  // The length 1 takes only the "d" of "dxx".
  EXPECT_EQ(str_insert_with_len(&s, 3, "dxx", 1), RET_OK);
  EXPECT_EQ(str_insert(&s, 5, "f"), RET_OK);
  EXPECT_EQ(content(), "abcdef");
  // Position 7 is past the end of the six bytes and is refused.
  EXPECT_EQ(str_insert(&s, 7, "g"), RET_BAD_PARAMS);
  // A zero count and a range past the end (4 + 3 > 6) are both refused and leave the content as it
  // was.
  EXPECT_EQ(str_remove(&s, 1, 0), RET_BAD_PARAMS);
  EXPECT_EQ(str_remove(&s, 4, 3), RET_BAD_PARAMS);
  EXPECT_EQ(content(), "abcdef");
  EXPECT_EQ(str_remove(&s, 1, 2), RET_OK);
  EXPECT_EQ(content(), "adef");
  EXPECT_EQ(str_pop(&s), RET_OK);
  EXPECT_EQ(content(), "ade");
  // Content with a NUL inside moves whole.
  str_set_with_len(&s, "", 0);
  str_append_with_len(&s, "a\0b", 3);
  str_insert(&s, 0, "X");
  EXPECT_EQ(content(), std::string("Xa\0b", 4));
  str_remove(&s, 0, 1);
  EXPECT_EQ(content(), std::string("a\0b", 3));
  str_clear(&s);
  // Popping from empty content is refused.
  EXPECT_EQ(str_pop(&s), RET_BAD_PARAMS);
}

TEST_F(StrTest, Numbers) {
  str_append_int(&s, -5);
  str_append_char(&s, ' ');
  str_append_int64(&s, INT64_MIN);
  str_append_char(&s, ' ');
  str_append_uint64(&s, UINT64_MAX);
  str_append_char(&s, ' ');
  // A NULL format prints four decimals, as 1.5000 shows; an explicit format is used as given, and
  // %.1f of 2.25 prints 2.2.
  str_append_double(&s, nullptr, 1.5);
  str_append_char(&s, ' ');
  str_append_double(&s, "%.1f", 2.25);
  EXPECT_EQ(content(), "-5 -9223372036854775808 18446744073709551615 1.5000 2.2");
  // The str_from_ calls replace the content instead of appending to it.
  str_from_uint32(&s, 4000000000u);
  EXPECT_EQ(content(), "4000000000");
  str_from_float(&s, 0.5);
  EXPECT_EQ(content(), "0.500000");
  // 0x7F is stored as the text 127; parsing also accepts a 0x prefix, as "0x10" giving 16 shows.
  str_from_int(&s, 0x7F);
  int32_t i = 0;
  EXPECT_EQ(str_to_int(&s, &i), RET_OK);
  EXPECT_EQ(i, 127);
  str_set(&s, "0x10");
  str_to_int(&s, &i);
  EXPECT_EQ(i, 16);
  double d = 0;
  str_set(&s, "2.5");
  EXPECT_EQ(str_to_float(&s, &d), RET_OK);
  EXPECT_DOUBLE_EQ(d, 2.5);
  EXPECT_EQ(str_to_int(&s, nullptr), RET_BAD_PARAMS);
}

TEST_F(StrTest, FromWideText) {
  // The emoji is a surrogate pair in UTF-16 and must come out as one 4-byte UTF-8 character.
  EXPECT_EQ(str_from_wstr(&s, u"中文😀"), RET_OK);
  EXPECT_EQ(content(), "中文😀");
  // The length counts UTF-16 units, so 2 keeps "ab".
  EXPECT_EQ(str_from_wstr_with_len(&s, u"abc", 2), RET_OK);
  EXPECT_EQ(content(), "ab");
  EXPECT_EQ(str_from_wstr(&s, nullptr), RET_OK);
  EXPECT_EQ(s.size, 0u);
  // 0xDC00 is a low surrogate with no high one before it: conversion fails, stdout is captured to
  // keep the log quiet, and the string ends empty instead of holding the 'a'.
  const char16_t lone[] = {u'a', 0xDC00, 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(str_from_wstr(&s, lone), RET_FAIL);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(content(), "");
}

TEST_F(StrTest, JsonOutputIsValidJson) {
  // The output is a full JSON string literal with its quotes; the quote and newline become \" and
  // \n.
  EXPECT_EQ(str_append_json_str(&s, "a\"b\n"), RET_OK);
  EXPECT_EQ(content(), "\"a\\\"b\\n\"");
  str_clear(&s);
  str_append_json_str(&s, "c:\\dir\r\t\x01\x1f");
  EXPECT_EQ(content(), "\"c:\\\\dir\\r\\t\\u0001\\u001f\"");
  str_clear(&s);
  // NULL is written as an empty string literal.
  str_append_json_str(&s, nullptr);
  EXPECT_EQ(content(), "\"\"");
  str_clear(&s);
  str_append_json_int_pair(&s, "n", -3);
  str_append_char(&s, ',');
  str_append_json_str_pair(&s, "s", "中");
  str_append_char(&s, ',');
  // Doubles in pairs print with four decimals, like the plain double append.
  str_append_json_double_pair(&s, "d", 0.5);
  str_append_char(&s, ',');
  str_append_json_bool_pair(&s, "b", true);
  EXPECT_EQ(content(), "\"n\":-3,\"s\":\"中\",\"d\":0.5000,\"b\":true");
  // A NULL value or NULL key is refused.
  EXPECT_EQ(str_append_json_str_pair(&s, "k", nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(str_append_json_int_pair(&s, nullptr, 1), RET_BAD_PARAMS);
}

TEST_F(StrTest, XmlEntities) {
  str_set(&s, "x=");
  // Encoding appends after the existing "x=" and replaces <, >, & and the double quote.
  EXPECT_EQ(str_encode_xml_entity(&s, "<a href=\"1\">&</a>"), RET_OK);
  EXPECT_EQ(content(), "x=&lt;a href=&quot;1&quot;&gt;&amp;&lt;/a&gt;");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&lt;&gt;&amp;&quot;&nbsp;", "<>&\" "},
      {"&quota;x", "\"x"},
      {"a & b &unknown;", "a & b &unknown;"},
      {"cut &am", "cut &am"},
  };
  // From the rows: &quota; decodes to a quote and is consumed through its semicolon, unknown names
  // stay as written, and an entity cut off by the end of text is copied unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(str_decode_xml_entity(&s, c.in), RET_OK);
    EXPECT_EQ(content(), c.out) << c.in;
  }
  // Length 6 ends inside the second entity, so "&l" is copied as plain text after the first '<'.
  EXPECT_EQ(str_decode_xml_entity_with_len(&s, "&lt;&lt;", 6), RET_OK);
  EXPECT_EQ(content(), "<&l");
  // A length beyond the text stops at its NUL: no entity name is compared past it.
  char* cut = (char*)malloc(4);
  memcpy(cut, "&lt", 4);
  EXPECT_EQ(str_decode_xml_entity_with_len(&s, cut, 100), RET_OK);
  EXPECT_EQ(content(), "&lt");
  free(cut);
  // Decoding the content in place.
  str_set(&s, "1 &lt; 2");
  EXPECT_EQ(str_decode_xml_entity(&s, s.str), RET_OK);
  EXPECT_EQ(content(), "1 < 2");
}

TEST_F(StrTest, Hex) {
  const uint8_t data[] = {0x00, 0xAB, 0x7F};
  // The default format writes two lower-case hex digits per byte with no separator.
  EXPECT_EQ(str_encode_hex(&s, data, 3, nullptr), RET_OK);
  EXPECT_EQ(content(), "00ab7f");
  str_clear(&s);
  // A custom format is applied per byte, separator included, so two bytes give "00 AB ".
  str_encode_hex(&s, data, 2, "%02X ");
  EXPECT_EQ(content(), "00 AB ");

  str_set(&s, "0x01 ab  Ff 7");
  uint8_t out[8] = {0};
  // Decoding skips the 0x prefix and spaces, reads digit pairs in either case, and the lone
  // trailing 7 becomes 0x07; out[4] keeps its initial 0.
  EXPECT_EQ(str_decode_hex(&s, out, sizeof(out)), RET_OK);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0xAB);
  EXPECT_EQ(out[2], 0xFF);
  EXPECT_EQ(out[3], 0x07);
  EXPECT_EQ(out[4], 0x00);
  uint8_t small[1] = {0};
  str_set(&s, "1234");
  // Output stops at the buffer size, so only 0x12 of "1234" is written.
  str_decode_hex(&s, small, 1);
  EXPECT_EQ(small[0], 0x12);
}

TEST_F(StrTest, Unescape) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\\x41\\n\\t", "A\n\t"},
      {"\\\"\\'\\\\\\?", "\"'\\?"},
      {"\\e\\a", std::string("e\a")},
      {"a\\0b", std::string("a\0b", 3)},
      {"\\x4", "\x04"},
      {"end\\", "end\\"},
  };
  // From the rows: \e gives a plain e, \0 gives a NUL byte inside the content, \x takes one digit
  // when only one follows, and a trailing backslash is kept.
  for (const Case& c : cases) {
    str_set(&s, c.in.c_str());
    EXPECT_EQ(str_unescape(&s), RET_OK);
    EXPECT_EQ(content(), c.out) << c.in;
  }
  str_set(&s, "a\\qb");
  testing::internal::CaptureStdout();
  str_unescape(&s);
  std::string log = testing::internal::GetCapturedStdout();
  // An unsupported escape keeps the backslash, drops the letter and logs a message naming the
  // letter in brackets.
  EXPECT_EQ(content(), "a\\b");
  EXPECT_NE(log.find("not support char:"), std::string::npos);
  EXPECT_NE(log.find("[q]"), std::string::npos);
  str_reset(&s);
  // After reset there is no buffer, so unescape is refused.
  EXPECT_EQ(str_unescape(&s), RET_BAD_PARAMS);
}

TEST_F(StrTest, Trim) {
  str_set(&s, " \t a b \n ");
  // A NULL set trims only spaces, so the tab and newline stay.
  EXPECT_EQ(str_trim(&s, nullptr), RET_OK);
  EXPECT_EQ(content(), "\t a b \n");
  EXPECT_EQ(str_trim(&s, " \t\n"), RET_OK);
  EXPECT_EQ(content(), "a b");
  str_set(&s, "xxx");
  // Trimming every byte leaves an empty string.
  str_trim_left(&s, "x");
  EXPECT_EQ(content(), "");
  str_reset(&s);
  EXPECT_EQ(str_trim_left(&s, nullptr), RET_BAD_PARAMS);
}

TEST_F(StrTest, ReplaceAndCount) {
  str_set(&s, "aaa");
  // Matches do not overlap: "aaa" holds one "aa", and replacing it gives "ba".
  EXPECT_EQ(str_count(&s, "aa"), 1u);
  EXPECT_EQ(str_replace(&s, "aa", "b"), RET_OK);
  EXPECT_EQ(content(), "ba");
  // An empty search text changes nothing and still returns RET_OK.
  EXPECT_EQ(str_replace(&s, "", "x"), RET_OK);
  EXPECT_EQ(content(), "ba");
  str_set(&s, "a.b.c");
  EXPECT_EQ(str_replace(&s, ".", "::"), RET_OK);
  EXPECT_EQ(content(), "a::b::c");
  EXPECT_GT(s.capacity, s.size);
  EXPECT_EQ(str_append(&s, "!"), RET_OK);
  // The append landing after "a::b::c" shows size was updated to the grown length.
  EXPECT_EQ(content(), "a::b::c!");
  EXPECT_EQ(str_count(&s, nullptr), 0u);
}

TEST_F(StrTest, CaseAffixesReverseAndPrefix) {
  str_set(&s, "MiXed");
  str_to_lower(&s);
  EXPECT_EQ(content(), "mixed");
  str_to_upper(&s);
  EXPECT_EQ(content(), "MIXED");
  EXPECT_TRUE(str_start_with(&s, "MI"));
  EXPECT_TRUE(str_end_with(&s, "XED"));
  // A suffix longer than the content gives false.
  EXPECT_FALSE(str_end_with(&s, "LONGER TEXT"));
  str_reverse(&s);
  EXPECT_EQ(content(), "DEXIM");
  str_set(&s, "prefix-one");
  // The content is replaced by the part both texts share, cut where they first differ.
  EXPECT_EQ(str_common_prefix(&s, "prefix-two"), RET_OK);
  EXPECT_EQ(content(), "prefix-");
  str_reset(&s);
  // An unallocated string starts with nothing, not even the empty string.
  EXPECT_FALSE(str_start_with(&s, ""));
  EXPECT_EQ(str_to_lower(&s), RET_BAD_PARAMS);
}

TEST_F(StrTest, Format) {
  // The limit counts the terminator, so 4 keeps three digits of 123456.
  EXPECT_EQ(str_format(&s, 4, "%d", 123456), RET_OK);
  EXPECT_EQ(content(), "123");
  // In the append form the limit covers only the appended part: 3 keeps "xy" of "xyz".
  EXPECT_EQ(str_append_format(&s, 10, "-%s", "ab"), RET_OK);
  EXPECT_EQ(content(), "123-ab");
  EXPECT_EQ(str_append_format(&s, 3, "%s", "xyz"), RET_OK);
  EXPECT_EQ(content(), "123-abxy");
  // A limit of 0 leaves the content empty.
  EXPECT_EQ(str_format(&s, 0, "%d", 1), RET_OK);
  EXPECT_EQ(content(), "");
}

}  // namespace
