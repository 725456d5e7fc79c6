/*
 * Checks the general text, number, memory and layout helpers with GoogleTest, one TEST per area.
 * Each case calls a helper directly with ordinary, edge and NULL input, then compares the result,
 * the buffer contents or the ret_t code with a fixed expectation. Two cases run allocation failure
 * through FailingAllocs, whose scope makes allocations fail until it ends. UiThread changes the
 * process-wide UI thread setting and sets it back to 0 before it finishes.
 */
#include <gtest/gtest.h>

#include <SDL_thread.h>

#include <string>
#include <vector>

#include "core/mem.h"
#include "core/support/failing_allocs.h"
#include "core/utils.h"

namespace {

TEST(Utils, AtoiPrefixesAndSaturation) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"#FF", 255},           {"0b101", 5},           {"0B11", 3},
      {"0x80000000", INT32_MAX}, {"0X1f", 31},        {"-12", -12},
      {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"abc", 0},
      {"", 0},                {" 0x10", 0},
  };
  // Prefixes '#', '0x' and '0b' are read in either case. '0x80000000' is 2147483648, one above
  // INT32_MAX, so it clamps, and so do the eleven-digit values at either end. Text without digits,
  // the empty text and a text with a leading space all read 0.
  for (const Case& c : cases) EXPECT_EQ(ve_atoi(c.text), c.value) << c.text;
  EXPECT_EQ(ve_atoi(nullptr), 0);
  // The 64-bit reader keeps 2147483648 as it is and clamps only once the hex value is past the
  // int64 range.
  EXPECT_EQ(ve_atol("0x80000000"), 0x80000000ll);
  EXPECT_EQ(ve_atol("#7FFFFFFFFFFFFFFFFF"), INT64_MAX);
  EXPECT_EQ(ve_atoul("0xFFFFFFFFFFFFFFFF"), UINT64_MAX);
  // ve_strtol clamps in the same 32-bit way: 5000000000 is above INT32_MAX.
  EXPECT_EQ(ve_strtol("5000000000", nullptr, 10), INT32_MAX);
  EXPECT_EQ(ve_strtol(nullptr, nullptr, 10), 0);
  // ve_skip_to_num returns the text from its first digit on, or an empty text when there is no
  // digit.
  EXPECT_STREQ(ve_skip_to_num("ab12"), "12");
  EXPECT_STREQ(ve_skip_to_num("ab"), "");
}

TEST(Utils, BooleanTexts) {
  // The two readers differ. In these cases ve_atob answers false only for texts starting with 'f'
  // or 'F' and for NULL, so '0', 'no' and '' are true. ve_str_to_bool treats '0', 'no' and 'false'
  // as false but matches case, so 'No' is true.
  EXPECT_TRUE(ve_atob("0"));
  EXPECT_TRUE(ve_atob(""));
  EXPECT_TRUE(ve_atob("no"));
  EXPECT_FALSE(ve_atob("false"));
  EXPECT_FALSE(ve_atob("F"));
  EXPECT_FALSE(ve_atob(nullptr));
  EXPECT_FALSE(ve_str_to_bool("0"));
  EXPECT_FALSE(ve_str_to_bool("no"));
  EXPECT_FALSE(ve_str_to_bool("false"));
  EXPECT_FALSE(ve_str_to_bool(nullptr));
  EXPECT_TRUE(ve_str_to_bool("No"));
  EXPECT_TRUE(ve_str_to_bool("1"));
  EXPECT_FALSE(ve_watob(u"false"));
  EXPECT_TRUE(ve_watob(u"true"));
}

TEST(Utils, WideNumbers) {
  EXPECT_EQ(ve_watoi(u"0x10"), 16);
  // The second argument bounds how many characters are read: 2 characters of '1234' give 12.
  EXPECT_EQ(ve_watoi_n(u"1234", 2), 12);
  EXPECT_EQ(ve_watoi(nullptr), 0);
  // 32 digits do not fit the 31-byte room.
  EXPECT_EQ(ve_watoi(u"11111111111111111111111111111111"), 0);
  EXPECT_DOUBLE_EQ(ve_watof(u"2.5"), 2.5);
  // 0xDC00 is a low surrogate with no high one before it, so it cannot be converted and reads 0.
  const char16_t lone[] = {0xDC00, 0};
  EXPECT_EQ(ve_watoi(lone), 0);
}

TEST(Utils, Formatting) {
  char buf[8];
  EXPECT_STREQ(ve_itoa(buf, sizeof(buf), -42), "-42");
  // Like C snprintf, the return is the full length of '123456', which is 6, even though the 4-byte
  // buffer holds only 3 characters and a terminator.
  EXPECT_EQ(ve_snprintf(buf, 4, "%d", 123456), 6);
  EXPECT_STREQ(buf, "123");
  // A NULL buffer gives 0 rather than the length.
  EXPECT_EQ(ve_snprintf(nullptr, 4, "%d", 1), 0);
  int a = 0, b = 0;
  EXPECT_EQ(ve_sscanf("3,4", "%d,%d", &a, &b), 2);
  EXPECT_EQ(a + b, 7);
}

TEST(Utils, NullSafeCompareAndLength) {
  // NULL sorts before any text, even the empty one, and two NULLs are equal.
  EXPECT_EQ(ve_strcmp(nullptr, nullptr), 0);
  EXPECT_LT(ve_strcmp(nullptr, ""), 0);
  EXPECT_GT(ve_strcmp("", nullptr), 0);
  EXPECT_EQ(ve_stricmp("AbC", "aBc"), 0);
  EXPECT_EQ(ve_strlen(nullptr), 0u);
  EXPECT_EQ(ve_strnlen("abcdef", 3), 3u);
}

TEST(Utils, BoundedCopies) {
  char buf[8];
  memset(buf, 'z', sizeof(buf));
  // Three characters and a terminator are written. buf[4] keeping its 'z' shows that nothing past
  // the terminator is touched.
  EXPECT_STREQ(ve_strncpy(buf, "abcdef", 3), "abc");
  EXPECT_EQ(buf[3], '\0');
  EXPECT_EQ(buf[4], 'z');
  // The destination size 4 caps the copy at 3 characters. In the next call the source count 2 is
  // the tighter limit, and a destination size of 0 gives NULL.
  EXPECT_STREQ(ve_strncpy_s(buf, 4, "abcdef", 6), "abc");
  EXPECT_STREQ(ve_strncpy_s(buf, 8, "abcdef", 2), "ab");
  EXPECT_EQ(ve_strncpy_s(buf, 0, "a", 1), nullptr);
  EXPECT_EQ(ve_strcpy(nullptr, "a"), nullptr);

  char four[4] = "ab";
  // 'ab' plus 'cd' would need 5 bytes with the terminator, one more than the buffer has, so the
  // append fails and leaves the text as it was; 'c' fits exactly.
  EXPECT_EQ(ve_str_append(four, sizeof(four), "cd"), RET_FAIL);
  EXPECT_STREQ(four, "ab");
  EXPECT_EQ(ve_str_append(four, sizeof(four), "c"), RET_OK);
  EXPECT_STREQ(four, "abc");
  EXPECT_EQ(ve_str_append(nullptr, 4, "c"), RET_BAD_PARAMS);
}

TEST(Utils, SearchAndClassify) {
  const char* text = "a.b.c";
  // The last '.' in 'a.b.c' is at index 3, so the pointer is text + 3.
  EXPECT_EQ(ve_strrstr(text, "."), text + 3);
  EXPECT_EQ(ve_strrstr(text, "x"), nullptr);
  EXPECT_TRUE(ve_str_start_with("prefix", "pre"));
  EXPECT_FALSE(ve_str_start_with(nullptr, "pre"));
  EXPECT_TRUE(ve_str_end_with("file.txt", ".txt"));
  EXPECT_FALSE(ve_str_end_with("t", ".txt"));
  // The NULL entry is passed over, and a count of 2 stops before 'c'.
  const char* names[] = {nullptr, "b", "c"};
  EXPECT_TRUE(ve_str_is_in_array("c", names, 3));
  EXPECT_FALSE(ve_str_is_in_array("c", names, 2));
  EXPECT_TRUE(ve_is_valid_name("a_B9"));
  // An empty name counts as valid, while a '-' makes a name invalid.
  EXPECT_TRUE(ve_is_valid_name(""));
  EXPECT_FALSE(ve_is_valid_name("a-b"));
  EXPECT_EQ(ve_wstr_count_c(u"a,b,c", u','), 2u);
}

TEST(Utils, CaseAndNameTransforms) {
  char buf[32];
  // The third argument limits the output length. The trailing '_' has nothing after it and is
  // dropped, a limit of 3 gives 'abc', and 0 gives NULL.
  EXPECT_STREQ(ve_snake_to_camel("font_size_", buf, 31), "fontSize");
  EXPECT_STREQ(ve_snake_to_camel("abcdef", buf, 3), "abc");
  EXPECT_EQ(ve_snake_to_camel("a", buf, 0), nullptr);
  char words[] = "hello wORLD 2nd-x";
  // Only the first character of each word changes, so 'wORLD' keeps its other letters. The 'x'
  // after '-' starts a word, but the 'n' after '2' does not.
  EXPECT_STREQ(ve_str_capitalize_words(words), "Hello WORLD 2nd-X");
  char path[] = "a\\b\\c";
  EXPECT_STREQ(ve_replace_char(path, '\\', '/'), "a/b/c");

  char key[32];
  // Names longer than one character are upper-cased and a single character is kept. A 40-character
  // name is cut to 31 characters, which is why key is 32 bytes.
  EXPECT_STREQ(ve_normalize_key_name("return", key), "RETURN");
  EXPECT_STREQ(ve_normalize_key_name("a", key), "a");
  std::string long_name(40, 'k');
  EXPECT_EQ(std::string(ve_normalize_key_name(long_name.c_str(), key)), std::string(31, 'K'));
}

TEST(Utils, ReplaceLocale) {
  char out[31];
  EXPECT_EQ(ve_replace_locale("img_$locale$_bg", out, "en"), RET_OK);
  EXPECT_STREQ(out, "img_en_bg");
  // '$locale$' plus 23 characters makes 31 characters. The test expects this name to be refused,
  // although substituting 'en' would leave only 25.
  std::string name31 = "$locale$" + std::string(23, 'x');
  EXPECT_EQ(ve_replace_locale(name31.c_str(), out, "en"), RET_BAD_PARAMS);
  EXPECT_EQ(ve_replace_locale("no_mark", out, "en"), RET_BAD_PARAMS);
  // A nine-character locale is refused as well.
  EXPECT_EQ(ve_replace_locale("$locale$", out, "123456789"), RET_BAD_PARAMS);
}

TEST(Utils, Duplicates) {
  // All 5 bytes are copied, the embedded NUL included, and a terminator follows at index 5.
  char* s = ve_strndup("ab\0cd", 5);
  EXPECT_EQ(memcmp(s, "ab\0cd\0", 6), 0);
  ve_mem_free(s);
  // Only 2 bytes are duplicated, yet the result reads as 'xy', so a terminator follows them.
  char* m = (char*)ve_memdup("xyz", 2);
  EXPECT_STREQ(m, "xy");
  ve_mem_free(m);
  EXPECT_EQ(ve_strdup(nullptr), nullptr);

  char16_t* w = ve_wstrdup(u"中文");
  EXPECT_EQ(std::u16string(w), u"中文");
  ve_mem_free(w);
  w = ve_wstr_dup_utf8("a中😀");
  EXPECT_EQ(std::u16string(w), u"a中😀");
  ve_mem_free(w);
  // Invalid UTF-8 keeps what was converted before it.
  w = ve_wstr_dup_utf8("ab\xFF" "cd");
  EXPECT_EQ(std::u16string(w), u"ab");
  ve_mem_free(w);

  // With a NULL destination ve_str_copy allocates. It returns the pointer to keep, which can move
  // when the text grows, so the result is always reassigned. A NULL source empties the text and
  // returns the same pointer.
  char* c = ve_str_copy(nullptr, "first");
  EXPECT_STREQ(c, "first");
  c = ve_str_copy(c, "a much longer second text");
  EXPECT_STREQ(c, "a much longer second text");
  EXPECT_EQ(ve_str_copy(c, nullptr), c);
  EXPECT_STREQ(c, "");
  ve_mem_free(c);

  // An owned text replaced by a copy, and freed by NULL.
  char* owned = nullptr;
  EXPECT_EQ(ve_str_replace(&owned, "one"), RET_OK);
  EXPECT_STREQ(owned, "one");
  EXPECT_EQ(ve_str_replace(&owned, "a longer two"), RET_OK);
  EXPECT_STREQ(owned, "a longer two");
  EXPECT_EQ(ve_str_replace(&owned, nullptr), RET_OK);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(ve_str_replace(nullptr, "x"), RET_BAD_PARAMS);
}

TEST(Utils, ReplacingAnOwnedTextWithoutMemoryKeepsTheOld) {
  char* owned = ve_strdup("kept");
  {
    // Allocations fail while failing is in scope. Even the shorter 'ab' answers RET_OOM, and in
    // both cases owned still holds 'kept'.
    FailingAllocs failing;
    EXPECT_EQ(ve_str_replace(&owned, "a longer text that needs a new block"), RET_OOM);
    EXPECT_EQ(ve_str_replace(&owned, "ab"), RET_OOM);
  }
  EXPECT_STREQ(owned, "kept");
  ve_mem_free(owned);
}

TEST(Utils, AnOwnedTextReplacedByAPartOfItself) {
  // The new text lies inside the block being replaced: it is copied before that is freed.
  char* owned = ve_strdup("path/to/file");
  // 'path/to/' is 8 characters, so owned + 8 is 'file'. Passing owned itself replaces the text
  // with an equal copy.
  EXPECT_EQ(ve_str_replace(&owned, owned + 8), RET_OK);
  EXPECT_STREQ(owned, "file");
  EXPECT_EQ(ve_str_replace(&owned, owned), RET_OK);
  EXPECT_STREQ(owned, "file");
  ve_mem_free(owned);

  char* copied = ve_strdup("path/to/file");
  // copied + 5 points at 'to/file' inside the block being replaced.
  copied = ve_str_copy(copied, copied + 5);
  EXPECT_STREQ(copied, "to/file");
  ve_mem_free(copied);
}

TEST(Utils, PixelRowFills) {
  // Every start alignment and a count that leaves a tail after the 4-pixel rounds.
  for (int offset = 0; offset < 4; offset++) {
    uint8_t buf[64] = {0};
    const uint8_t rgb[3] = {1, 2, 3};
    // 11 pixels of 3 bytes fill 33 bytes from buf + offset. Byte rel of that run must hold rgb[rel
    // % 3], and every byte outside it must stay 0.
    ve_memset24(buf + offset, rgb, 11);
    for (int i = 0; i < 64; i++) {
      int rel = i - offset;
      uint8_t expected = (rel >= 0 && rel < 33) ? rgb[rel % 3] : 0;
      ASSERT_EQ(buf[i], expected) << "offset " << offset << " byte " << i;
    }
  }
  uint16_t u16[20] = {0};
  // 17 values written from u16 + 1 reach index 17, so indexes 0 and 18 must stay 0.
  ve_memset16(u16 + 1, 0xABCD, 17);
  EXPECT_EQ(u16[0], 0);
  EXPECT_EQ(u16[1], 0xABCD);
  EXPECT_EQ(u16[17], 0xABCD);
  EXPECT_EQ(u16[18], 0);
  uint32_t u32[4] = {0};
  ve_memset32(u32, 7, 3);
  EXPECT_EQ(u32[2], 7u);
  EXPECT_EQ(u32[3], 0u);
  uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, dst[9] = {0};
  // 3 pixels of 3 bytes each make 9 bytes, the whole source.
  ve_memcpy_by_bpp(dst, src, 3, 3);
  EXPECT_EQ(memcmp(dst, src, 9), 0);
  // A NULL destination gives NULL.
  EXPECT_EQ(ve_memset16(nullptr, 1, 1), nullptr);
}

TEST(Utils, PointerCompareUsesFullWidth) {
  int x[2] = {0, 0};
  EXPECT_EQ(ve_pointer_compare(&x[0], &x[0]), 0);
  // Results are exactly -1, 0 or 1, not a difference of the addresses.
  EXPECT_EQ(ve_pointer_compare(&x[0], &x[1]), -1);
  EXPECT_EQ(ve_pointer_compare(&x[1], &x[0]), 1);
  // Pointers 4 GiB apart differ only above the low 32 bits.
  if (sizeof(void*) == 8) {
    const void* a = (const void*)(uintptr_t)0x100000000ull;
    EXPECT_NE(ve_pointer_compare(a, nullptr), 0);
  }
  // An int stored as a pointer comes back unchanged, negative values included.
  EXPECT_EQ(ve_pointer_to_int(ve_pointer_from_int(-5)), -5);
}

TEST(Utils, FileNames) {
  char out[16];
  // The last part after '/' is kept whole, with both of its extensions.
  EXPECT_EQ(ve_filename_ex("dir/sub/name.tar.gz", out, sizeof(out), false), RET_OK);
  EXPECT_STREQ(out, "name.tar.gz");
  // ve_filename_no_ext also splits at '\\' and drops the '.txt'.
  ve_filename_no_ext("c:\\dir\\name.txt", out, sizeof(out));
  EXPECT_STREQ(out, "name");
  // A 4-byte output keeps 3 characters.
  ve_filename_ex("plain", out, 4, false);
  EXPECT_STREQ(out, "pla");
  EXPECT_EQ(ve_filename_ex(nullptr, out, 4, false), RET_BAD_PARAMS);
}

TEST(Utils, LayoutRect) {
  rect_t r = {};
  // On a 100x60 area, grid(3,4,1,2) gives cells 100/4 = 25 wide and 60/3 = 20 high. Column 2
  // starts at x = 50 and row 1 starts at y = 20.
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "grid(3,4,1,2)", &r), RET_OK);
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.w, 25);
  EXPECT_EQ(r.h, 20);
  // Row index 3 is outside 3 rows, and a grid of 0 rows is refused.
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "grid(3,4,3,2)", &r), RET_FAIL);
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "grid(0,4,0,0)", &r), RET_FAIL);
  // A leading '#' is accepted, and 1+2+3+4 gives the sum 10.
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "#xywh(1,2,3,4)", &r), RET_OK);
  EXPECT_EQ(r.x + r.y + r.w + r.h, 10);
  // xywh fields that are not given read 0.
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "xywh(5)", &r), RET_OK);
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.w, 0);
  EXPECT_EQ(ve_parse_layout_rect(100, 60, "box(1)", &r), RET_FAIL);
  EXPECT_EQ(ve_parse_layout_rect(100, 60, nullptr, &r), RET_BAD_PARAMS);
}

TEST(Utils, RatioOrPixels) {
  // '50%' of 200 is 100, a bare fraction 0.25 scales 200 to 50, and 'px' takes the number as
  // pixels.
  EXPECT_FLOAT_EQ(ve_eval_ratio_or_px("50%", 200), 100);
  EXPECT_FLOAT_EQ(ve_eval_ratio_or_px("0.25", 200), 50);
  EXPECT_FLOAT_EQ(ve_eval_ratio_or_px("30px", 200), 30);
  EXPECT_FLOAT_EQ(ve_eval_ratio_or_px("1%", 200), 200);
  EXPECT_FLOAT_EQ(ve_eval_ratio_or_px(nullptr, 200), 0);
}

TEST(Utils, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*.txt", "a.txt", true}, {"*.txt", "a.b.txt", false}, {"a?c", "abc", true},
      {"a?c", "abd", false},    {"ab*", "abxyz", true},      {"ab*", "ab", true},
      {"abc", "ab", false},     {"", "", true},              {"a", "ab", false},
  };
  // '?' matches one character and a trailing '*' may match nothing. The whole text must be used
  // up, so 'a' does not match 'ab'.
  for (const Case& c : cases) EXPECT_EQ(ve_wildcard_match(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
  EXPECT_FALSE(ve_wildcard_match(nullptr, "a"));
}

// Receives the stored element pointers themselves and compares the ints they point to.
int compare_int_ptr(const void* a, const void* b) {
  return *(const int*)a - *(const int*)b;
}

TEST(Utils, QuickSort) {
  std::vector<int> values = {5, 3, 9, 3, 1, 8, 0, 7, 3};
  std::vector<void*> ptrs;
  for (int& v : values) ptrs.push_back(&v);
  // Nine values including three 3s. Only the order of neighbours is checked, not which 3 comes
  // first.
  EXPECT_EQ(ve_qsort(ptrs.data(), (uint32_t)ptrs.size(), compare_int_ptr), RET_OK);
  for (size_t i = 1; i < ptrs.size(); i++) EXPECT_LE(*(int*)ptrs[i - 1], *(int*)ptrs[i]);

  void* one[1] = {&values[0]};
  // A single element is accepted and left in place, while a NULL array is refused.
  EXPECT_EQ(ve_qsort(one, 1, compare_int_ptr), RET_OK);
  EXPECT_EQ(one[0], &values[0]);
  EXPECT_EQ(ve_qsort(nullptr, 0, compare_int_ptr), RET_BAD_PARAMS);

}

TEST(Utils, UiThread) {
  // The calling SDL thread is registered as the UI thread. Setting 0 makes the check false again.
  ve_set_ui_thread(SDL_ThreadID());
  EXPECT_TRUE(ve_is_ui_thread());
  ve_set_ui_thread(0);
  EXPECT_FALSE(ve_is_ui_thread());
}

}  // namespace
