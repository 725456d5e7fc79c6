#include "graphics/text/line_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/mem.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "tests/graphics/support/recording_lcd.h"
#include "tests/graphics/support/stb_reference.h"

namespace {

using Lines = std::vector<std::u16string>;

struct Layout {
  Lines lines;
  uint32_t total_lines = 0;
  int32_t total_paragraphs = 0;
};

class LineParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 400, 100, &log);
    font_manager_init(&fm, nullptr);
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
  }
  void TearDown() override {
    canvas_deinit(&c);
    font_manager_deinit(&fm);
    VE_FREE(lcd.base.font_name);
  }
  // Characters of char_width pixels (the display measures them), font_size 10.
  Layout Parse(const std::u16string& text, uint32_t width, bool line_wrap, bool word_wrap,
               int32_t char_width = 10) {
    recording_lcd_enable_text(&lcd, char_width);
    return ParseWithFont(text, 10, width, line_wrap, word_wrap);
  }
  Layout ParseWithFont(const std::u16string& text, uint32_t font_size, uint32_t width,
                       bool line_wrap, bool word_wrap) {
    line_parser_t p;
    Layout out;
    EXPECT_EQ(line_parser_init(&p, &c, text.data(), (uint32_t)text.size(), font_size, width,
                               line_wrap, word_wrap),
              RET_OK);
    while (line_parser_next(&p) == RET_OK) out.lines.emplace_back(p.line, p.line_size);
    EXPECT_EQ(line_parser_next(&p), RET_EOS);
    out.total_lines = p.total_lines;
    out.total_paragraphs = p.total_paragraphs;
    line_parser_deinit(&p);
    return out;
  }
  std::vector<std::string> log;
  recording_lcd_t lcd;
  font_manager_t fm;
  canvas_t c;
};

TEST_F(LineParserTest, ExplicitBreaksMakeLinesAndParagraphs) {
  const struct {
    const char16_t* text;
    Lines lines;
    int32_t paragraphs;
  } cases[] = {
      {u"ab\r\ncd\ref\ngh", {u"ab\r\n", u"cd\r", u"ef\n", u"gh"}, 4},
      {u"ab\ncd\n", {u"ab\n", u"cd\n"}, 2},
      {u"ab\ncd", {u"ab\n", u"cd"}, 2},
      {u"\n\n", {u"\n", u"\n"}, 2},
      {u"x", {u"x"}, 1},
  };
  for (const auto& k : cases) {
    Layout l = Parse(k.text, 1000, false, false);
    EXPECT_EQ(l.lines, k.lines) << (const char*)std::string(k.text, k.text + 2).c_str();
    EXPECT_EQ(l.total_lines, k.lines.size());
    EXPECT_EQ(l.total_paragraphs, k.paragraphs);
  }
}

TEST_F(LineParserTest, WrapsAtTheWidth) {
  // 10-pixel characters: n of them need 10 n + 1 pixels (one pixel is kept spare).
  const struct {
    const char16_t* text;
    uint32_t width;
    bool word_wrap;
    Lines lines;
  } cases[] = {
      {u"hello world", 81, false, {u"hello wo", u"rld"}},
      {u"hello world", 81, true, {u"hello ", u"world"}},
      // The character that overflows is measured even when the estimate before it was short.
      {u"hello world", 75, false, {u"hello w", u"orld"}},
      {u"hello world", 75, true, {u"hello ", u"world"}},
      // The space at the overflow stays at the end of the line.
      {u"hello world", 51, false, {u"hello ", u"world"}},
      {u"hello world", 51, true, {u"hello ", u"world"}},
      // A word longer than the line breaks where it stops fitting.
      {u"abcdefghij", 51, true, {u"abcde", u"fghij"}},
      // The last character of the text stays on its line.
      {u"abcdef", 51, false, {u"abcdef"}},
      // A break after the first character of the line is taken.
      {u"a bcdefgh", 51, true, {u"a ", u"bcdef", u"gh"}},
      {u"ab\ncdefghi", 51, true, {u"ab\n", u"cdefg", u"hi"}},
  };
  for (const auto& k : cases) {
    Layout l = Parse(k.text, k.width, true, k.word_wrap);
    EXPECT_EQ(l.lines, k.lines) << k.width << " " << k.word_wrap;
    EXPECT_EQ(l.total_lines, k.lines.size());
  }
}

TEST_F(LineParserTest, ACharacterWiderThanTheLineStandsAlone) {
  // 30-pixel characters on an 8-pixel line: each is placed alone, none is dropped.
  Layout l = Parse(u"abc\nde", 8, true, true, 30);
  EXPECT_EQ(l.lines, (Lines{u"a", u"b", u"c\n", u"d", u"e"}));
  EXPECT_EQ(l.total_paragraphs, 2);
  l = Parse(u"xy", 8, true, false, 30);
  EXPECT_EQ(l.lines, (Lines{u"x", u"y"}));
}

TEST_F(LineParserTest, SurrogatePairsAreNeverSplit) {
  // 10 pixels a character, the pair included: "abcd" + pair overflow a 45-pixel line.
  std::u16string text = u"abcd\U0001F600\U0001F600ef";
  Layout l = Parse(text, 45, true, false);
  EXPECT_EQ(l.lines, (Lines{u"abcd", u"\U0001F600\U0001F600ef"}));
  // A pair wider than the line stands alone as one character.
  l = Parse(u"\U0001F600\U0001F600", 5, true, true);
  EXPECT_EQ(l.lines, (Lines{u"\U0001F600", u"\U0001F600"}));
  // Flags (regional-indicator pairs) go through word wrapping without upsetting the breaker.
  std::u16string flags = u"\U0001F1E8\U0001F1F3\U0001F1FA\U0001F1F8 flags \U0001F1EF\U0001F1F5";
  l = Parse(flags, 35, true, true);
  std::u16string joined;
  for (const auto& line : l.lines) joined += line;
  EXPECT_EQ(joined, flags);
  EXPECT_GT(l.lines.size(), 1u);
}

TEST_F(LineParserTest, HugeTextsAreLaidOutWhole) {
  std::u16string text;
  for (int i = 0; i < 2500; i++) text += u"中文 ab\n" + std::u16string(i % 7, u'x');
  ASSERT_GT(text.size(), 10000u);
  Layout l = Parse(text, 55, true, true);
  std::u16string joined;
  for (const auto& line : l.lines) {
    joined += line;
    EXPECT_LE(line.size(), 6u);  // at most five characters fit, plus a break or a space
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(l.total_lines, l.lines.size());
}

TEST_F(LineParserTest, ChineseLinesStayInsideTheWidth) {
  const std::vector<uint8_t>& data = TestFontData();
  ASSERT_FALSE(data.empty());
  font_manager_add_font(&fm, font_truetype_create("default", data.data(), (uint32_t)data.size()));
  const uint16_t sizes[] = {12, 18, 32};
  std::u16string text = u"测量模块的温度数据按周期读取，并以实时曲线显示在图表中。Samples are logged.\n";
  for (uint16_t size : sizes) {
    canvas_set_font(&c, nullptr, size);
    const uint32_t width = 7 * size;
    Layout l = ParseWithFont(text, size, width, true, true);
    std::u16string joined;
    for (const auto& line : l.lines) {
      joined += line;
      // The width of each line from the font's own advances, each plus one pixel.
      int w = 0;
      for (char16_t ch : line) w += StbRender(ch, size).advance + 1;
      std::u16string trimmed = line;
      if (!trimmed.empty() && trimmed.back() == u' ') w -= StbRender(' ', size).advance + 1;
      EXPECT_LE(w, (int)width) << size;
    }
    EXPECT_EQ(joined, text);
    // A glyph wider than a 4-pixel line is alone on each line.
    l = ParseWithFont(u"中文字", size, 4, true, true);
    EXPECT_EQ(l.lines, (Lines{u"中", u"文", u"字"}));
  }
}

TEST_F(LineParserTest, BadArgumentsAndGrowth) {
  line_parser_t p;
  EXPECT_EQ(line_parser_init(&p, &c, nullptr, 3, 10, 100, false, false), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_init(&p, &c, u"abc", 0, 10, 100, false, false), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_init(&p, &c, u"abc", 3, 0, 100, false, false), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_init(nullptr, &c, u"abc", 3, 10, 100, false, false), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_deinit(nullptr), RET_OK);
  // Capacity grows to half the old capacity plus the count plus one.
  line_parser_t q = {};
  const uint32_t capacities[] = {1, 2, 4, 4, 7, 7, 7};
  for (uint32_t i = 0; i < 7; i++) {
    ASSERT_EQ(line_parser_add_line_number(&q, i), RET_OK);
    EXPECT_EQ(q.line_capacity, capacities[i]) << i;
  }
  line_parser_deinit(&q);
  // The last line ends at the size given, not past it.
  const char16_t text[] = u"ab\ncdXYZ";
  Layout l;
  ASSERT_EQ(line_parser_init(&p, &c, text, 5, 10, 100, false, false), RET_OK);
  while (line_parser_next(&p) == RET_OK) l.lines.emplace_back(p.line, p.line_size);
  line_parser_deinit(&p);
  EXPECT_EQ(l.lines, (Lines{u"ab\n", u"cd"}));
}

}  // namespace
