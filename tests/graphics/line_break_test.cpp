/*
 * Tests the line-break helpers on three fronts. The first is pairwise line and word break checks
 * on UTF-16 units and code points, including regional-indicator letters and U+FFFF, which must
 * come back as ordinary answers rather than abort. The second is counting lines split by "\r\n",
 * "\r" or "\n", and the third is visiting each line through a callback.
 */
#include "graphics/text/line_break.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LineBreak, BreakOpportunities) {
  const struct {
    char16_t c1, c2;
    line_break_t want;
  } cases[] = {
      {u' ', u'x', LINE_BREAK_ALLOW},  {u'a', u'b', LINE_BREAK_NO},
      {u'中', u'文', LINE_BREAK_ALLOW}, {u'\n', u'a', LINE_BREAK_MUST},
      {u'a', u',', LINE_BREAK_NO},     {u'-', u'a', LINE_BREAK_ALLOW},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line_break_check(c.c1, c.c2), c.want) << (int)c.c1 << " " << (int)c.c2;
  }
  EXPECT_EQ(word_break_check(u'a', u'b'), LINE_BREAK_NO);
  EXPECT_EQ(word_break_check(u' ', u'a'), LINE_BREAK_ALLOW);
  EXPECT_EQ(word_break_check(u'a', u' '), LINE_BREAK_ALLOW);
}

// The break library aborts on the letters of flag emoji: they must never reach it as such.
TEST(LineBreak, FlagLettersDoNotAbort) {
  const uint32_t CN[2] = {0x1F1E8, 0x1F1F3};
  // Two regional-indicator letters form one flag, so no break is allowed between them.
  EXPECT_EQ(line_break_check_code_point(CN[0], CN[1]), LINE_BREAK_NO);  // a flag stays whole
  EXPECT_EQ(line_break_check_code_point(CN[1], 0x4E2D), LINE_BREAK_ALLOW);
  EXPECT_EQ(line_break_check_code_point(' ', CN[0]), LINE_BREAK_ALLOW);
  EXPECT_EQ(line_break_check(0xD83C, 0xDDE8), LINE_BREAK_NO);  // the halves of one letter
}

// U+FFFF, the library's own end mark, aborts it as well when it follows another character.
TEST(LineBreak, TheNoncharacterFFFFDoesNotAbort) {
  EXPECT_EQ(line_break_check('a', 0xFFFF), LINE_BREAK_NO);
  EXPECT_EQ(line_break_check(0xFFFF, 'a'), LINE_BREAK_NO);
  EXPECT_EQ(word_break_check('a', 0xFFFF), LINE_BREAK_NO);
  // A U+FFFF after a CJK character is answered as if an ordinary letter followed it.
  EXPECT_EQ(word_break_check(0x4E2D, 0xFFFF), word_break_check(0x4E2D, 'A'));
}

TEST(LineBreak, CountsLines) {
  const struct {
    const char16_t* text;
    uint32_t lines;
  } cases[] = {
      {u"", 1}, {u"ab", 1}, {u"a\r\nb", 2}, {u"a\rb", 2}, {u"a\nb", 2}, {u"a\n\rb", 3},
      {u"ab\r\ncd\ref\ngh", 4}, {u"a\n", 2},
  };
  // A "\r\n" counts as one break, but "\n\r" counts as two, so "a\n\rb" has 3 lines. A trailing
  // break adds an empty last line, and empty text still has one line.
  for (const auto& c : cases) EXPECT_EQ(line_break_count(c.text), c.lines);
  // Null text counts 0 lines, unlike empty text, which counts 1.
  EXPECT_EQ(line_break_count(NULL), 0u);
}

TEST(LineBreak, VisitsEachLine) {
  std::vector<std::u16string> lines;
  auto collect = [](void* ctx, uint32_t index, const wchar16_t* line, uint32_t size) {
    auto* out = (std::vector<std::u16string>*)ctx;
    // Lines arrive in order, with indices starting at 0.
    EXPECT_EQ(index, out->size());
    out->push_back(std::u16string(line, size));
    return RET_OK;
  };
  ASSERT_EQ(line_break_each(u"ab\r\ncd\ref\n\ngh\n", collect, &lines), RET_OK);
  // Breaks are stripped from each line and the empty line between "\n\n" is kept, yet the trailing
  // "\n" yields no empty line here.
  EXPECT_EQ(lines, std::vector<std::u16string>({u"ab", u"cd", u"ef", u"", u"gh"}));
  lines.clear();
  line_break_each(u"", collect, &lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(line_break_each(NULL, collect, &lines), RET_BAD_PARAMS);
}

}  // namespace
