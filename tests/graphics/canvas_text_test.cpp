#include <gtest/gtest.h>

#include <string>

#include "core/mem.h"
#include "core/system_info.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/font/font_stb.h"
#include "tests/graphics/support/recording_lcd.h"
#include "tests/graphics/support/stb_reference.h"

namespace {

using Log = std::vector<std::string>;

// Width of a character as the glyph path counts it: the advance plus one, or 4 pixels for a
// character the font has no pixels for (the space has none but is a glyph).
int StbWidth(uint32_t code, int size) {
  StbGlyph g = StbRender(code, (float)size);
  return g.coverage.empty() && code != ' ' ? 4 : g.advance + 1;
}

int Ascent(int size) {
  int ascent = 0, descent = 0, gap = 0;
  StbVMetrics((float)size, &ascent, &descent, &gap);
  return ascent;
}

std::string GlyphCall(uint32_t code, int size, int pen, int top) {
  StbGlyph g = StbRender(code, (float)size);
  return "glyph(0,0," + std::to_string(g.w) + "," + std::to_string(g.h) + " at " +
         std::to_string(pen + g.x) + "," + std::to_string(top + g.y + Ascent(size)) + ")";
}

class CanvasTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 400, 100, &log);
    font_manager_init(&fm, nullptr);
    const std::vector<uint8_t>& data = TestFontData();
    ASSERT_FALSE(data.empty()) << "missing " TEST_FONT_PATH;
    font_manager_add_font(&fm, font_truetype_create("default", data.data(), (uint32_t)data.size()));
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
  }
  void TearDown() override {
    canvas_deinit(&c);
    font_manager_deinit(&fm);
    VE_FREE(lcd.base.font_name);
  }
  float Measure(const std::u16string& s) {
    return canvas_measure_text(&c, s.data(), (uint32_t)s.size());
  }
  Log log;
  recording_lcd_t lcd;
  font_manager_t fm;
  canvas_t c;
};

TEST_F(CanvasTextTest, GlyphWidthsAreAdvancePlusOne) {
  ASSERT_EQ(canvas_set_font(&c, nullptr, 18), RET_OK);
  ASSERT_NE(c.font, nullptr);
  EXPECT_EQ(Measure(u"Ag 中文"),
            StbWidth('A', 18) + StbWidth('g', 18) + StbWidth(' ', 18) + StbWidth(0x4E2D, 18) +
                StbWidth(0x6587, 18));
  // A character the font cannot draw counts 4 pixels; a surrogate pair counts once.
  EXPECT_EQ(Measure(u"\u200B"), 4);
  EXPECT_EQ(Measure(u"a\U0001F600b"), StbWidth('a', 18) + StbWidth(0x1F600, 18) + StbWidth('b', 18));
  EXPECT_EQ(Measure(u""), 0);
  EXPECT_EQ(canvas_measure_text(&c, nullptr, 3), 0);
  EXPECT_EQ(canvas_measure_text(nullptr, u"a", 1), 0);
}

TEST_F(CanvasTextTest, FontHeightAndMetricsComeFromTheFont) {
  int ascent = 0, descent = 0, gap = 0;
  StbVMetrics(20, &ascent, &descent, &gap);
  canvas_set_font(&c, "default", 20);
  EXPECT_EQ(canvas_get_font_height(&c), ascent - descent);
  float a = 0, d = 0, lh = 0;
  ASSERT_EQ(canvas_get_text_metrics(&c, &a, &d, &lh), RET_OK);
  EXPECT_EQ(a, ascent);
  EXPECT_EQ(d, descent);
  EXPECT_EQ(lh, ascent + gap + descent);
}

TEST_F(CanvasTextTest, WithoutAFontNothingIsDrawn) {
  font_manager_unload_all(&fm);
  canvas_set_font(&c, "missing", 20);
  EXPECT_EQ(c.font, nullptr);
  EXPECT_EQ(Measure(u"abc"), 0);
  EXPECT_EQ(canvas_draw_text(&c, u"abc", 3, 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_draw_char(&c, 'a', 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_get_font_height(&c), 20);  // the size stands in for the height
  float a = 1, d = 1, lh = 1;
  EXPECT_EQ(canvas_get_text_metrics(&c, &a, &d, &lh), RET_FAIL);
  EXPECT_EQ(a + d + lh, 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(CanvasTextTest, GlyphsArePlacedFromTheBaselineAndAdvancePlusOne) {
  canvas_set_font(&c, nullptr, 18);
  canvas_translate(&c, 3, 4);
  ASSERT_EQ(canvas_draw_text(&c, u"Ag", 2, 10, 5), RET_OK);
  int pen = 13;
  EXPECT_EQ(log, (Log{GlyphCall('A', 18, pen, 9), GlyphCall('g', 18, pen + StbWidth('A', 18), 9)}));

  // A line break inside one line is a space; one at the end draws nothing.
  log.clear();
  ASSERT_EQ(canvas_draw_text(&c, u"a\r\nb\n", 5, 0, 0), RET_OK);
  pen = 3 + StbWidth('a', 18) + StbWidth(' ', 18);
  EXPECT_EQ(log, (Log{GlyphCall('a', 18, 3, 4), GlyphCall('b', 18, pen, 4)}));

  // A surrogate pair is one character: asked for once, advancing once.
  log.clear();
  ASSERT_EQ(canvas_draw_text(&c, u"\U0001F600a", 3, 0, 0), RET_OK);
  StbGlyph pair = StbRender(0x1F600, 18);
  Log want;
  if (!pair.coverage.empty()) want.push_back(GlyphCall(0x1F600, 18, 3, 4));
  want.push_back(GlyphCall('a', 18, 3 + StbWidth(0x1F600, 18), 4));
  EXPECT_EQ(log, want);
}

TEST_F(CanvasTextTest, GlyphsAreCutToTheClip) {
  canvas_set_font(&c, nullptr, 32);
  StbGlyph g = StbRender(0x4E2D, 32);
  int left = 0 + g.x;
  int top = 0 + g.y + Ascent(32);
  rect_t clip = {left + 5, top + 3, 100, 100};
  canvas_set_clip_rect(&c, &clip);
  ASSERT_EQ(canvas_draw_char(&c, 0x4E2D, 0, 0), RET_OK);
  EXPECT_EQ(log, (Log{"glyph(5,3," + std::to_string(g.w - 5) + "," + std::to_string(g.h - 3) +
                      " at " + std::to_string(left + 5) + "," + std::to_string(top + 3) + ")"}));
  log.clear();
  canvas_draw_text(&c, u"中", 1, -200, 0);  // wholly outside
  EXPECT_TRUE(log.empty());
}

TEST_F(CanvasTextTest, TheFpsBoxShowsTheRate) {
  canvas_set_fps(&c, true, 60);
  canvas_begin_frame(&c, nullptr, 0);
  log.clear();
  canvas_end_frame(&c);
  int pen = 8;
  Log want = {"fill(0,0,60,30)"};
  for (char ch : std::string("60fps")) {
    want.push_back(GlyphCall(ch, 16, pen, 8));
    pen += StbWidth(ch, 16);
  }
  want.push_back("end_frame");
  EXPECT_EQ(log, want);
}

TEST_F(CanvasTextTest, FontSizeFollowsTheSystemScale) {
  if (system_info_get_global() == nullptr) system_info_init(2, "test", nullptr);
  system_info_t* info = system_info_get_global();
  const struct {
    float scale;
    uint16_t size;
    uint16_t want;
  } cases[] = {{1.5f, 18, 27}, {1.25f, 18, 22}, {1.0f, 18, 18}};
  for (const auto& k : cases) {
    system_info_set_font_scale(info, k.scale);
    canvas_set_font(&c, nullptr, k.size);
    EXPECT_EQ(c.font_size, k.want) << k.scale;
  }
  system_info_set_font_scale(info, 1.0f);
}

class DisplayTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 400, 100, &log);
    recording_lcd_enable_text(&lcd, 6);
    font_manager_init(&fm, nullptr);
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
    canvas_set_font(&c, "sans", 20);
    log.clear();
  }
  void TearDown() override {
    canvas_deinit(&c);
    font_manager_deinit(&fm);
    VE_FREE(lcd.base.font_name);
  }
  float Measure(const std::u16string& s) {
    return canvas_measure_text(&c, s.data(), (uint32_t)s.size());
  }
  Log log;
  recording_lcd_t lcd;
  font_manager_t fm;
  canvas_t c;
};

TEST_F(DisplayTextTest, TheDisplayGetsTheFontAndTheText) {
  canvas_set_font(&c, "serif", 24);
  EXPECT_EQ(log, (Log{"font(serif)", "font_size(24)"}));
  log.clear();
  canvas_translate(&c, 5, 7);
  EXPECT_EQ(canvas_draw_text(&c, u"中文", 2, 1, 2), RET_OK);
  EXPECT_EQ(canvas_draw_utf8(&c, "ab", 0, 0), RET_OK);
  EXPECT_EQ(log, (Log{"text(中文 at 6,9)", "text(ab at 5,7)"}));
  EXPECT_EQ(canvas_measure_utf8(&c, "abc"), 18);
  // Text that is not UTF-8 measures 0 and is refused with 1.
  EXPECT_EQ(canvas_measure_utf8(&c, "a\xff"), 0);
  EXPECT_EQ(canvas_draw_utf8(&c, "a\xff", 0, 0), RET_OOM);
  rect_t r = {0, 0, 10, 10};
  EXPECT_EQ(canvas_draw_utf8_in_rect(&c, "\xc3", &r), RET_OOM);
  EXPECT_EQ(canvas_draw_utf8(&c, nullptr, 0, 0), RET_BAD_PARAMS);
  // The display refuses 10240 characters or more.
  std::u16string huge(10240, u'x');
  EXPECT_EQ(canvas_draw_text(&c, huge.data(), (uint32_t)huge.size(), 0, 0), RET_BAD_PARAMS);
}

TEST_F(DisplayTextTest, TheLastShortTextIsMeasuredOnce) {
  EXPECT_EQ(Measure(u"abc"), 18);
  EXPECT_EQ(Measure(u"abc"), 18);
  EXPECT_EQ(lcd.measure_calls, 1);
  // A font change empties the cache and is applied once more.
  canvas_set_font(&c, "sans", 21);
  EXPECT_EQ(Measure(u"abc"), 18);
  EXPECT_EQ(lcd.measure_calls, 2);
  // Setting the font in use again after a measurement does not reach the display.
  log.clear();
  canvas_set_font(&c, "sans", 21);
  EXPECT_TRUE(log.empty());

  const struct {
    size_t length;
    int calls;  // measurements of two calls in a row
  } cases[] = {{127, 1}, {128, 2}, {200, 2}};
  for (const auto& k : cases) {
    std::u16string s(k.length, u'x');
    lcd.measure_calls = 0;
    Measure(s);
    Measure(s);
    EXPECT_EQ(lcd.measure_calls, k.calls) << k.length;
  }
  // After a long text the cache is empty: "" measures 0, the long text is measured again.
  std::u16string long_text(200, u'y');
  Measure(long_text);
  EXPECT_EQ(Measure(u""), 0);
  lcd.measure_calls = 0;
  EXPECT_EQ(Measure(long_text), 1200);
  EXPECT_EQ(lcd.measure_calls, 1);
}

TEST_F(DisplayTextTest, TextIsAlignedInTheRectangle) {
  // Font height without a font is the font size: 20. The text "abcdefg" is 42 wide.
  const struct {
    int32_t align_h, align_v;
    rect_t r;
    const char* want;
  } cases[] = {
      {2, 2, {10, 10, 100, 40}, "text(abcdefg at 10,10)"},
      {3, 3, {10, 10, 100, 40}, "text(abcdefg at 68,30)"},
      {1, 1, {10, 10, 100, 40}, "text(abcdefg at 39,20)"},
      {0, 0, {10, 10, 100, 40}, "text(abcdefg at 39,20)"},
      // Wider than the box: centring shifts left by an arithmetic halving (-12 >> 1 = -6).
      {1, 1, {10, 10, 30, 20}, "text(abcdefg at 4,10)"},
      {1, 1, {10, 10, 30, 19}, "text(abcdefg at 4,9)"},
      // A negative size still covers the pixel given.
      {2, 2, {109, 49, -100, -40}, "text(abcdefg at 10,10)"},
      // A box near the int32 limit: the text is held at 2^30, off every display, where the
      // origin can still be added.
      {3, 3, {2147483597, 2147483637, 100, 40}, "text(abcdefg at 1073741824,1073741824)"},
      {1, 1, {2147483637, -2147483648, 100, 40}, "text(abcdefg at 1073741824,-1073741824)"},
      {2, 2, {-2147483648, 1073741824, 100, 40}, "text(abcdefg at -1073741824,1073741824)"},
  };
  for (const auto& k : cases) {
    log.clear();
    canvas_set_text_align(&c, k.align_h, k.align_v);
    ASSERT_EQ(canvas_draw_text_in_rect(&c, u"abcdefg", 7, &k.r), RET_OK);
    EXPECT_EQ(log, (Log{k.want})) << k.align_h << " " << k.r.w;
  }
  EXPECT_EQ(canvas_draw_text_in_rect(&c, u"a", 1, nullptr), RET_BAD_PARAMS);
}

TEST_F(DisplayTextTest, TextThatDoesNotFitEndsInDots) {
  canvas_set_text_align(&c, 2, 2);
  rect_t r = {10, 0, 30, 20};
  // 6-pixel characters and 9-pixel dots: "abc" (18) + 9 < 30 and a fourth would make 33.
  ASSERT_EQ(canvas_draw_text_bidi_in_rect(&c, u"abcdef", 6, &r, nullptr, true), RET_OK);
  EXPECT_EQ(log, (Log{"text(abc at 10,0)", "text(... at 28,0)"}));
  // A total equal to the width does not fit: 27 = 18 + 9 leaves two characters.
  log.clear();
  r.w = 27;
  canvas_draw_text_bidi_in_rect(&c, u"abcdef", 6, &r, nullptr, true);
  EXPECT_EQ(log, (Log{"text(ab at 10,0)", "text(... at 22,0)"}));
  // A surrogate pair is never cut in half.
  log.clear();
  r.w = 30;
  canvas_draw_text_bidi_in_rect(&c, u"ab\U0001F600cdef", 8, &r, nullptr, true);
  EXPECT_EQ(log, (Log{"text(ab\U0001F600 at 10,0)", "text(... at 28,0)"}));
  // Without the flag, or when it fits, the text goes in whole.
  log.clear();
  canvas_draw_text_bidi_in_rect(&c, u"abcdef", 6, &r, nullptr, false);
  canvas_draw_text_bidi_in_rect(&c, u"abcde", 5, &r, nullptr, true);
  EXPECT_EQ(log, (Log{"text(abcdef at 10,0)", "text(abcde at 10,0)"}));
  // A box too narrow for the dots alone draws no characters.
  log.clear();
  r.w = 5;
  canvas_draw_text_bidi_in_rect(&c, u"abcdef", 6, &r, nullptr, true);
  EXPECT_EQ(log, (Log{"text( at 10,0)", "text(... at 10,0)"}));
}

TEST_F(DisplayTextTest, BidiTextIsDrawnInVisualOrder) {
  canvas_set_text_align(&c, 2, 2);
  rect_t r = {0, 0, 200, 20};
  // Visual orders as FriBidi gives them.
  const struct {
    const char16_t* text;
    const char* bidi;
    const char* want;
  } cases[] = {
      {u"abc \u05d0\u05d1", nullptr, "text(abc \u05d1\u05d0 at 0,0)"},
      {u"\u05d0\u05d1 abc", nullptr, "text(abc \u05d1\u05d0 at 0,0)"},
      {u"\u05d0\u05d1 abc", "ltr", "text(\u05d1\u05d0 abc at 0,0)"},
      {u"\u05d0\u05d1 abc", "rtl", "text(abc \u05d1\u05d0 at 0,0)"},
      {u"abc \u05d0\u05d1", "rtl", "text(\u05d1\u05d0 abc at 0,0)"},
  };
  for (const auto& k : cases) {
    log.clear();
    std::u16string s(k.text);
    ASSERT_EQ(canvas_draw_text_bidi_in_rect(&c, s.data(), (uint32_t)s.size(), &r, k.bidi, false),
              RET_OK);
    EXPECT_EQ(log, (Log{k.want}));
  }
  log.clear();
  EXPECT_EQ(canvas_draw_text_bidi_in_rect(&c, u"", 0, &r, nullptr, true), RET_OK);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(canvas_draw_text_bidi_in_rect(&c, nullptr, 1, &r, nullptr, true), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_draw_text_bidi_in_rect(nullptr, u"a", 1, &r, nullptr, true), RET_BAD_PARAMS);
}

TEST_F(CanvasTextTest, HugeTextsMeasureAndDraw) {
  canvas_set_font(&c, nullptr, 16);
  canvas_set_text_align(&c, 2, 2);
  const size_t lengths[] = {10000, 10240, 30000};
  for (size_t n : lengths) {
    std::u16string s(n, u'中');
    EXPECT_EQ(Measure(s), (float)(n * StbWidth(0x4E2D, 16))) << n;
    log.clear();
    ASSERT_EQ(canvas_draw_text(&c, s.data(), (uint32_t)s.size(), 0, 0), RET_OK);
    // Only the glyphs that reach the 400-pixel display are drawn.
    size_t visible = (400 + StbWidth(0x4E2D, 16) - 1) / StbWidth(0x4E2D, 16);
    EXPECT_LE(log.size(), visible + 1);
    EXPECT_GE(log.size(), visible - 1);
    log.clear();
    rect_t r = {0, 0, 100, 20};
    ASSERT_EQ(canvas_draw_text_bidi_in_rect(&c, s.data(), (uint32_t)s.size(), &r, "rtl", true),
              RET_OK);
    EXPECT_FALSE(log.empty());
  }
}

}  // namespace
