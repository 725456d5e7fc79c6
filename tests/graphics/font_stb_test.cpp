/*
 * Checks the stb-backed TrueType and mono fonts against a reference rasteriser that reads the same
 * font data. Each fixture test creates a font named "default" from TestFontData, asks it for
 * glyphs by code point and pixel size, and compares the box, advance and coverage bytes with
 * StbRender or StbVMetrics. Other tests cover the glyph cache through font_shrink_cache, name
 * matching, creation from damaged data, the gray-to-mono packer and the loaders that choose a font
 * kind.
 */
#include "graphics/font/font_stb.h"

#include <gtest/gtest.h>

#include "tests/graphics/support/stb_reference.h"

namespace {

class FontStbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t>& data = TestFontData();
    // If the data could not be read, the test stops with a message that names the font path, so a
    // missing file is not reported as a font failure.
    ASSERT_FALSE(data.empty()) << "missing " TEST_FONT_PATH;
    font_ = font_truetype_create("default", data.data(), (uint32_t)data.size());
    ASSERT_NE(font_, nullptr);
  }
  // Each test gets a fresh font, so glyphs cached in one test are not seen by the next.
  void TearDown() override { font_destroy(font_); }
  font_t* font_ = NULL;
};

TEST_F(FontStbTest, GlyphsMatchTheRasteriser) {
  EXPECT_STREQ(font_->desc, "truetype(stb)");
  // Two CJK ideographs, two Latin letters (one with a descender) and a digit, each tried at all
  // three sizes.
  const uint32_t codes[] = {0x4E2D /* 中 */, 0x6587 /* 文 */, 'A', 'g', '0'};
  const uint16_t sizes[] = {12, 18, 32};
  for (uint16_t size : sizes) {
    for (uint32_t code : codes) {
      StbGlyph want = StbRender(code, size);
      glyph_t g;
      ASSERT_EQ(font_get_glyph(font_, code, size, &g), RET_OK) << code;
      EXPECT_EQ(g.x, want.x);
      EXPECT_EQ(g.y, want.y);
      EXPECT_EQ(g.w, want.w);
      EXPECT_EQ(g.h, want.h);
      EXPECT_EQ(g.advance, want.advance);
      EXPECT_EQ(g.format, GLYPH_FMT_ALPHA);
      ASSERT_NE(g.data, nullptr);
      // Coverage is compared as w × h contiguous alpha bytes, one per pixel with no row padding,
      // so a 10 × 12 box is compared as 120 bytes.
      EXPECT_EQ(std::vector<uint8_t>(g.data, g.data + g.w * g.h), want.coverage);
      glyph_t again;
      ASSERT_EQ(font_get_glyph(font_, code, size, &again), RET_OK);
      EXPECT_EQ(again.data, g.data);  // served from the cache
    }
  }
}

TEST_F(FontStbTest, SpaceHasMetricsWithoutPixels) {
  glyph_t g;
  ASSERT_EQ(font_get_glyph(font_, ' ', 16, &g), RET_OK);
  // A space advances the pen but has no ink, so no pixel buffer is attached.
  EXPECT_EQ(g.data, nullptr);
  EXPECT_EQ(g.advance, StbRender(' ', 16).advance);
  EXPECT_GT(g.advance, 0);
  // A character the font draws as nothing is not found.
  StbGlyph blank = StbRender(0x200B, 16);
  ASSERT_TRUE(blank.coverage.empty());
  EXPECT_EQ(font_get_glyph(font_, 0x200B, 16, &g), RET_NOT_FOUND);
}

TEST_F(FontStbTest, VerticalMetrics) {
  int ascent = 0, descent = 0, line_gap = 0;
  // Reference metrics for a 20-pixel font.
  StbVMetrics(20, &ascent, &descent, &line_gap);
  font_vmetrics_t m = font_get_vmetrics(font_, 20);
  EXPECT_EQ(m.ascent, ascent);
  EXPECT_EQ(m.descent, descent);
  EXPECT_EQ(m.line_gap, line_gap);
  EXPECT_LT(m.descent, 0);
  // Without a font the metrics fall back to an ascent equal to the size (20 here) and a zero
  // descent and line gap.
  font_vmetrics_t none = font_get_vmetrics(NULL, 20);
  EXPECT_EQ(none.ascent, 20);
  EXPECT_EQ(none.descent, 0);
  EXPECT_EQ(none.line_gap, 0);
}

TEST_F(FontStbTest, ShrinkingTheCacheDropsGlyphs) {
  glyph_t g;
  font_get_glyph(font_, 'a', 16, &g);
  font_get_glyph(font_, 'b', 16, &g);
  // A limit of zero empties the cache, so the next request for 'a' must render again and still
  // give the reference width.
  EXPECT_EQ(font_shrink_cache(font_, 0), RET_OK);
  ASSERT_EQ(font_get_glyph(font_, 'a', 16, &g), RET_OK);  // rendered again
  EXPECT_EQ(g.w, StbRender('a', 16).w);
}

TEST_F(FontStbTest, MatchIgnoresTheSize) {
  // Only the name decides a match: any size matches, a NULL name matches any font, and a NULL font
  // matches nothing.
  EXPECT_TRUE(font_match(font_, "default", 12));
  EXPECT_TRUE(font_match(font_, "default", 99));
  EXPECT_TRUE(font_match(font_, NULL, 12));
  EXPECT_FALSE(font_match(font_, "other", 12));
  EXPECT_FALSE(font_match(NULL, "default", 12));
}

// The bound on a glyph's box against its font size, which keeps damaged metrics from costing
// seconds a glyph, leaves every glyph of the font drawn, down to the smallest size.
TEST_F(FontStbTest, EveryGlyphOfTheFontIsDrawnAtSmallAndUsualSizes) {
  const std::vector<uint8_t>& data = TestFontData();
  stbtt_fontinfo info;
  stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
  uint32_t drawn = 0;
  // Size 1 is the smallest box the bound must still allow. The cache is emptied after each size so
  // glyphs from the whole range are not all held at once.
  for (uint16_t size : {1, 12}) {
    float scale = stbtt_ScaleForPixelHeight(&info, size);
    for (uint32_t code = 1; code <= 0xFFFF; code++) {
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // Codes the font does not map (glyph index 0) and glyphs whose reference box is empty are
      // skipped, leaving only glyphs that must render.
      if (stbtt_FindGlyphIndex(&info, (int)code) == 0) continue;
      stbtt_GetCodepointBitmapBox(&info, (int)code, scale, scale, &x0, &y0, &x1, &y1);
      if (x1 <= x0 || y1 <= y0) continue;
      glyph_t g;
      ASSERT_EQ(font_get_glyph(font_, code, size, &g), RET_OK) << code << " at " << size;
      ASSERT_EQ(g.w, x1 - x0) << code << " at " << size;
      ASSERT_EQ(g.h, y1 - y0) << code << " at " << size;
      drawn++;
    }
    font_shrink_cache(font_, 0);
  }
  // The count runs over both sizes, so each mapped character with ink adds up to two.
  EXPECT_GT(drawn, 40000u);  // the CJK font maps over twenty thousand characters
}

TEST(FontStb, UnreadableDataGivesNoFont) {
  const std::vector<uint8_t>& data = TestFontData();
  // A collection tag with nothing valid after it must not be taken for a font.
  const uint8_t junk[64] = {'t', 't', 'c', 'f', 0, 1};
  EXPECT_EQ(font_truetype_create("x", junk, sizeof(junk)), nullptr);
  // The first 1000 bytes of a real font, and then only its first 8 bytes, are both refused.
  EXPECT_EQ(font_truetype_create("x", data.data(), 1000), nullptr);  // cut short
  EXPECT_EQ(font_truetype_create("x", data.data(), 8), nullptr);
  // Creation needs both a name and data.
  EXPECT_EQ(font_truetype_create(NULL, data.data(), (uint32_t)data.size()), nullptr);
  EXPECT_EQ(font_truetype_create("x", NULL, 10), nullptr);
}

TEST(FontStb, NamesKeepThirtyOneCharacters) {
  const std::vector<uint8_t>& data = TestFontData();
  font_t* font = font_truetype_create("0123456789012345678901234567890123456789", data.data(),
                                      (uint32_t)data.size());
  ASSERT_NE(font, nullptr);
  // The 40-character name is cut to its first 31 characters.
  EXPECT_STREQ(font->name, "0123456789012345678901234567890");
  font_destroy(font);
}

TEST(FontStb, GrayToMonoPacksBitsByThreshold) {
  // 17 pixels wide: 3 bytes of bits, padded to a pitch of 4.
  uint8_t gray[17 * 2] = {};
  gray[0] = 96;       // above 95: set, bit 7 of byte 0
  gray[1] = 95;       // not above: clear
  gray[16] = 200;     // column 16: bit 7 of byte 2
  gray[17 + 9] = 255;  // row 1, column 9: bit 6 of byte 4 + 1
  glyph_t src = {};
  src.x = -1;
  src.y = -7;
  src.w = 17;
  src.h = 2;
  src.advance = 18;
  src.data = gray;
  glyph_t dst = {};
  // Bits fill each byte from its top bit, leftmost pixel first. dst receives a newly allocated
  // bitmap that the caller frees, while position and advance are copied unchanged.
  ASSERT_EQ(font_stb_gray_to_mono_by_threshold(&src, &dst, 95), RET_OK);
  EXPECT_EQ(dst.format, GLYPH_FMT_MONO);
  EXPECT_EQ(dst.pitch, 4);
  EXPECT_EQ(dst.x, -1);
  EXPECT_EQ(dst.y, -7);
  EXPECT_EQ(dst.advance, 18);
  const uint8_t want[8] = {0x80, 0x00, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(dst.data, dst.data + 8), std::vector<uint8_t>(want, want + 8));
  // A glyph already in mono format is refused as a source, and so is a NULL one.
  EXPECT_EQ(font_stb_gray_to_mono_by_threshold(&dst, &src, 95), RET_BAD_PARAMS);
  EXPECT_EQ(font_stb_gray_to_mono_by_threshold(NULL, &src, 95), RET_BAD_PARAMS);
  ve_mem_free((void*)dst.data);
}

// The mono font sets exactly the pixels whose coverage is above its size's threshold.
TEST(FontStb, MonoThresholdsBySize) {
  const std::vector<uint8_t>& data = TestFontData();
  font_t* font = font_mono_create("mono", data.data(), (uint32_t)data.size());
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->desc, "mono(stb)");
  const struct {
    uint16_t size;
    uint8_t threshold;
  } cases[] = {{24, 95}, {25, 118}, {71, 160}, {72, 175}, {96, 195}};
  for (const auto& c : cases) {
    // 永 is drawn at each size, and the reference coverage is thresholded to predict every bit.
    StbGlyph want = StbRender(0x6C38 /* 永 */, c.size);
    glyph_t g;
    ASSERT_EQ(font_get_glyph(font, 0x6C38, c.size, &g), RET_OK);
    ASSERT_EQ(g.format, GLYPH_FMT_MONO);
    ASSERT_EQ(g.w, want.w);
    // Rows are padded to whole 16-bit words: a 33-pixel row takes (33 + 15) / 16 * 2 = 6 bytes.
    uint32_t pitch = (want.w + 15) / 16 * 2;
    EXPECT_EQ(g.pitch, pitch);
    uint32_t mismatches = 0;
    for (int i = 0; i < want.h; i++) {
      for (int j = 0; j < want.w; j++) {
        // Pixel j of row i is bit 7 - j % 8 of byte j / 8 in that row, so column 9 is bit 6 of the
        // row's second byte.
        bool bit = (g.data[i * pitch + j / 8] >> (7 - j % 8)) & 1;
        mismatches += bit != (want.coverage[i * want.w + j] > c.threshold);
      }
    }
    EXPECT_EQ(mismatches, 0u) << "size " << c.size;
  }
  font_destroy(font);
}

TEST(FontStb, LoadersBuildTheirKind) {
  const std::vector<uint8_t>& data = TestFontData();
  font_loader_t* loader = font_loader_mono();
  // The mono loader reports type 1.
  EXPECT_EQ(loader->type, 1u);
  font_t* font = font_loader_load(loader, "m", data.data(), (uint32_t)data.size());
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->desc, "mono(stb)");
  font_destroy(font);
  // A load needs both a name and a loader; NULL for either gives no font.
  EXPECT_EQ(font_loader_load(font_loader_truetype(), NULL, data.data(), 10), nullptr);
  EXPECT_EQ(font_loader_load(NULL, "m", data.data(), 10), nullptr);
}

}  // namespace
