// Fonts whose tables would lead stb_truetype past their data: the loader refuses them, or the
// glyphs they break are not drawn; nothing is read outside the font. The fonts are one small
// hand-made font (glyph 1 a square for 'A', glyph 2 a curve for 'B', 1000 units per em, ascent
// 800, descent -200) with a few fields changed.
#include "graphics/font/sfnt_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "graphics/font/font_stb.h"
// stb_truetype's asserts would end the test where the reference rasteriser meets the case the
// font code draws past them; they are counted instead.
static int s_stb_asserts_failed = 0;
#define STBTT_assert(x) ((x) ? (void)0 : (void)s_stb_asserts_failed++)
#include "tests/graphics/support/stb_reference.h"

namespace {

const uint8_t TINY_FONT[] = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x40, 0x00, 0x02, 0x00, 0x30, 0x63, 0x6d, 0x61, 0x70,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7c, 0x00, 0x00, 0x00, 0x34, 0x67, 0x6c, 0x79, 0x66,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0x00, 0x00, 0x00, 0x40, 0x68, 0x65, 0x61, 0x64,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x36, 0x68, 0x68, 0x65, 0x61,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x28, 0x00, 0x00, 0x00, 0x24, 0x68, 0x6d, 0x74, 0x78,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x4c, 0x00, 0x00, 0x00, 0x0c, 0x6c, 0x6f, 0x63, 0x61,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x58, 0x00, 0x00, 0x00, 0x08, 0x6d, 0x61, 0x78, 0x70,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x04, 0x00, 0x28, 0x00, 0x00, 0x00, 0x06,
    0x00, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x42, 0x4e, 0x2d, 0xff, 0xff, 0x00, 0x00, 0x00, 0x41,
    0x4e, 0x2d, 0xff, 0xff, 0xff, 0xc0, 0xb1, 0xd4, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x64, 0x00, 0x00, 0x01, 0xf4, 0x01, 0xf4, 0x00, 0x03, 0x00, 0x00, 0x01, 0x01,
    0x01, 0x01, 0x00, 0x64, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00, 0x00, 0x00, 0x01, 0xf4, 0x00, 0x00,
    0xfe, 0x0c, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x02, 0xbc, 0x00, 0x02, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x2c, 0x01, 0x2c, 0x00, 0x00, 0x02, 0xbc, 0xfd, 0x44, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5f, 0x0f, 0x3c, 0xf5,
    0x00, 0x00, 0x03, 0xe8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x02, 0xbc, 0x00, 0x00, 0x00, 0x08,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03, 0x20, 0xff, 0x38,
    0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02, 0x58, 0x00, 0x00,
    0x02, 0x58, 0x00, 0x00, 0x02, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x20,
    0x00, 0x00, 0x50, 0x00, 0x00, 0x03, 0x00, 0x00,
};

typedef std::vector<uint8_t> Font;

uint32_t table(const Font& f, const char* tag) {
  uint32_t n = (uint32_t)(f[4] << 8 | f[5]);
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t* e = f.data() + 12 + 16 * i;
    if (memcmp(e, tag, 4) == 0) return (uint32_t)(e[8] << 24 | e[9] << 16 | e[10] << 8 | e[11]);
  }
  return 0;
}

void put16(Font& f, uint32_t at, uint16_t v) {
  f[at] = (uint8_t)(v >> 8);
  f[at + 1] = (uint8_t)v;
}

Font tiny() { return Font(TINY_FONT, TINY_FONT + sizeof(TINY_FONT)); }

// The cmap subtable of the font starts 12 bytes into its cmap table.
const uint32_t SUBTABLE = 12;

struct Damage {
  const char* what;
  void (*apply)(Font& f);
};

}  // namespace

TEST(SfntCheckTest, TheIntactFontDrawsItsGlyphs) {
  Font f = tiny();
  font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
  ASSERT_NE(font, nullptr);
  // At 20 pixels a unit is 0.02 pixel: the square from (100, 0) to (500, 500) covers x 2..10
  // and the 10 rows above the baseline; the advance of 600 units is 12 pixels.
  glyph_t g;
  ASSERT_EQ(font_get_glyph(font, 'A', 20, &g), RET_OK);
  EXPECT_EQ(g.x, 2);
  EXPECT_EQ(g.w, 8);
  EXPECT_EQ(g.y, -10);
  EXPECT_EQ(g.h, 10);
  EXPECT_EQ(g.advance, 12);
  font_destroy(font);
}

// Tables that stb_truetype would read past before any glyph is asked for.
TEST(SfntCheckTest, FontsWithTablesPastTheirDataAreRefused) {
  const Damage damages[] = {
      {"cmap encoding records past the table",
       [](Font& f) { put16(f, table(f, "cmap") + 2, 200); }},
      {"a format 4 search range past its segments",
       [](Font& f) { put16(f, table(f, "cmap") + SUBTABLE + 8, 0x40); }},
      {"format 4 segments past the table",
       [](Font& f) { put16(f, table(f, "cmap") + SUBTABLE + 6, 0x100); }},
      {"a character map of format 2", [](Font& f) { put16(f, table(f, "cmap") + SUBTABLE, 2); }},
      {"no long horizontal metrics", [](Font& f) { put16(f, table(f, "hhea") + 34, 0); }},
      {"more glyphs than loca holds", [](Font& f) { put16(f, table(f, "maxp") + 4, 9); }},
      {"a loca format of 2", [](Font& f) { put16(f, table(f, "head") + 50, 2); }},
      // stb takes a table at offset 0 as missing, and then counts 65535 glyphs
      {"maxp at offset 0",
       [](Font& f) {
         const uint32_t maxp_entry = 12 + 16 * 6;
         put16(f, maxp_entry + 8, 0);
         put16(f, maxp_entry + 10, 0);
       }},
  };
  for (const Damage& d : damages) {
    Font f = tiny();
    d.apply(f);
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    EXPECT_EQ(font, nullptr) << d.what;
    if (font != NULL) font_destroy(font);
  }
}

// stb_truetype's format 4 search compares the code with the end at the range shift's entry,
// then takes steps of the search range halved, once per entry selector; the segment it lands
// on is read from every segment array and its range offset followed. The font has three
// segments (ends 0x42, 0x4E2D, 0xFFFF): a search that can land on a fourth reads past them,
// one that cannot is read as it stands. In entries: the furthest landing is rangeShift / 2 plus
// searchRange / 4, searchRange / 8, ... (entry selector terms).
TEST(SfntCheckTest, FormatFourSearchesLandOnlyOnTheirSegments) {
  struct Header {
    const char* what;
    uint16_t search_range, entry_selector, range_shift;
    bool accepted;
  };
  const Header headers[] = {
      {"as the font has it: 0 + 1", 4, 1, 0, true},
      {"no steps from the last segment: 2", 0, 0, 4, true},
      {"a long search range but no steps: 1", 0x40, 0, 2, true},
      {"steps that halve to nothing: 1 + 1 + 0...", 4, 9, 2, true},
      {"a search range of no power of two: 0 + 1 + 0", 6, 2, 0, true},
      {"a range shift one too far: 2 + 1", 4, 1, 4, false},
      {"steps past the segments: 1 + 2 + 1", 8, 2, 2, false},
  };
  for (const Header& h : headers) {
    Font f = tiny();
    const uint32_t map = table(f, "cmap") + SUBTABLE;
    put16(f, map + 8, h.search_range);
    put16(f, map + 10, h.entry_selector);
    put16(f, map + 12, h.range_shift);
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    EXPECT_EQ(font != nullptr, h.accepted) << h.what;
    if (font == nullptr) continue;
    // 'A' is in the first segment, which each of these searches finds: the square of the font.
    glyph_t g;
    EXPECT_EQ(font_get_glyph(font, 'A', 20, &g), RET_OK) << h.what;
    EXPECT_EQ(g.w, 8) << h.what;
    EXPECT_EQ(g.h, 10) << h.what;
    font_destroy(font);
  }
}

// The font a fuzzer found: no search range and a range shift of every segment, so that stb's
// search for 0xFFFF (not below the pad word 0xFFFF after the ends) lands past the last segment
// and follows the range offset read after the map (0x7FFF) far past the font. It is refused,
// in both flavours.
TEST(SfntCheckTest, ASearchLandingPastTheSegmentsIsRefused) {
  Font f = tiny();
  const uint32_t map = table(f, "cmap") + SUBTABLE;
  put16(f, map + 8, 0);
  put16(f, map + 12, 6);
  put16(f, map + 14 + 2 * 3, 0xFFFF);
  put16(f, table(f, "glyf"), 0x7FFF);
  font_t* fonts[] = {font_truetype_create("tiny", f.data(), (uint32_t)f.size()),
                     font_mono_create("tiny", f.data(), (uint32_t)f.size())};
  for (font_t* font : fonts) {
    EXPECT_EQ(font, nullptr);
    if (font != nullptr) font_destroy(font);
  }
}

// Outlines that would be read past the data, or followed forever, are not drawn; the font and
// its other glyphs stay usable.
TEST(SfntCheckTest, GlyphsWithOutlinesPastTheDataAreNotDrawn) {
  const Damage damages[] = {
      {"glyph offsets past the data",
       [](Font& f) {
         put16(f, table(f, "loca") + 2, 0x5000);
         put16(f, table(f, "loca") + 4, 0x6000);
       }},
      {"a compound glyph made of itself",
       [](Font& f) {
         const uint8_t self[] = {0xff, 0xff, 0, 100, 0, 0, 1, 0xf4, 1, 0xf4,  // -1 contours, box
                                 0, 0x02, 0, 1, 0, 0};  // offsets in bytes, glyph 1, at (0, 0)
         memcpy(f.data() + table(f, "glyf"), self, sizeof(self));
       }},
      {"a point count past the outline",
       [](Font& f) { put16(f, table(f, "glyf") + 10, 0x7fff); }},
  };
  for (const Damage& d : damages) {
    Font f = tiny();
    d.apply(f);
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    ASSERT_NE(font, nullptr) << d.what;
    glyph_t g;
    EXPECT_EQ(font_get_glyph(font, 'A', 20, &g), RET_NOT_FOUND) << d.what;
    EXPECT_EQ(g.advance, 12) << d.what;
    font_destroy(font);
  }
}

// A compound glyph whose parts have no outline (the empty glyph 0, a glyph past the font's
// three) still has the box of its header, (100, 0) to (500, 500): at 20 pixels a blank 8 x 10
// bitmap, its advance kept. The heap block it is drawn into is dirtied first, so that coverage
// left undrawn shows.
TEST(SfntCheckTest, CompoundGlyphsWithoutOutlinedPartsDrawBlank) {
  struct Parts {
    const char* what;
    std::vector<uint8_t> components;  // after the header: flags, glyph, offset in bytes
  };
  const Parts cases[] = {
      {"the empty glyph", {0, 0x02, 0, 0, 0, 0}},
      {"a glyph past the font", {0, 0x02, 0, 9, 0, 0}},
      {"both", {0, 0x22, 0, 0, 0, 0, 0, 0x02, 0, 9, 5, 5}},
  };
  const uint8_t header[] = {0xff, 0xff, 0, 100, 0, 0, 1, 0xf4, 1, 0xf4};
  for (const Parts& p : cases) {
    Font f = tiny();
    memcpy(f.data() + table(f, "glyf"), header, sizeof(header));
    memcpy(f.data() + table(f, "glyf") + sizeof(header), p.components.data(), p.components.size());
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    ASSERT_NE(font, nullptr) << p.what;
    void* dirty = ve_mem_alloc(8 * 10, "test", __LINE__);
    memset(dirty, 0xff, 8 * 10);
    ve_mem_free(dirty);
    glyph_t g;
    ASSERT_EQ(font_get_glyph(font, 'A', 20, &g), RET_OK) << p.what;
    EXPECT_EQ(g.x, 2) << p.what;
    EXPECT_EQ(g.y, -10) << p.what;
    ASSERT_EQ(g.w, 8) << p.what;
    ASSERT_EQ(g.h, 10) << p.what;
    EXPECT_EQ(g.advance, 12) << p.what;
    EXPECT_EQ(std::vector<uint8_t>(g.data, g.data + 8 * 10), std::vector<uint8_t>(8 * 10, 0))
        << p.what;
    font_destroy(font);
  }
}

// A glyph whose outline rises above the top of its header's box, and that top on the baseline:
// the rasteriser meets edges above its first scanline (where stb_truetype's asserts stop) and
// draws the rest. The glyph is a diamond (300, -200), (100, 150), (300, 500), (500, 150) in a
// box from (100, -200) to (500, 0); at 20 pixels the box is x 2, y 0, 8 x 4, and the coverage
// is stb_truetype's own.
TEST(SfntCheckTest, EdgesAboveTheFirstScanlineAreDrawn) {
  Font f = tiny();
  const uint32_t glyph = table(f, "glyf");
  put16(f, glyph + 4, (uint16_t)-200);
  put16(f, glyph + 8, 0);
  const int16_t deltas[8] = {300, -200, 200, 200, -200, 350, 350, -350};  // x, then y
  for (uint32_t i = 0; i < 8; i++) put16(f, glyph + 18 + 2 * i, (uint16_t)deltas[i]);
  font_t* font = font_truetype_create("edges", f.data(), (uint32_t)f.size());
  ASSERT_NE(font, nullptr);
  glyph_t g;
  ASSERT_EQ(font_get_glyph(font, 'A', 20, &g), RET_OK);
  EXPECT_EQ(g.x, 2);
  EXPECT_EQ(g.y, 0);
  ASSERT_EQ(g.w, 8);
  ASSERT_EQ(g.h, 4);

  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, f.data(), 0));
  int w = 0, h = 0, x = 0, y = 0;
  s_stb_asserts_failed = 0;
  unsigned char* expected =
      stbtt_GetGlyphBitmap(&info, 0, stbtt_ScaleForPixelHeight(&info, 20), 1, &w, &h, &x, &y);
  ASSERT_NE(expected, nullptr);
  EXPECT_GT(s_stb_asserts_failed, 0) << "the glyph no longer reaches the case";
  ASSERT_EQ(w * h, 8 * 4);
  EXPECT_EQ(std::vector<uint8_t>(g.data, g.data + 8 * 4),
            std::vector<uint8_t>(expected, expected + w * h));
  EXPECT_GT(std::accumulate(expected, expected + w * h, 0), 0);
  stbtt_FreeBitmap(expected, NULL);
  font_destroy(font);
}

// A font whose metrics give no scale (no ascent, no descent, no units per em) measures 0 and
// draws nothing, rather than multiplying by infinity.
TEST(SfntCheckTest, AFontWithoutAScaleDrawsNothing) {
  Font f = tiny();
  put16(f, table(f, "hhea") + 4, 0);
  put16(f, table(f, "hhea") + 6, 0);
  put16(f, table(f, "head") + 18, 0);
  font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
  ASSERT_NE(font, nullptr);
  font_vmetrics_t m = font_get_vmetrics(font, 20);
  EXPECT_EQ(m.ascent, 0);
  EXPECT_EQ(m.descent, 0);
  glyph_t g;
  EXPECT_EQ(font_get_glyph(font, 'A', 20, &g), RET_NOT_FOUND);
  font_destroy(font);
}

// Damaged vertical metrics (a line a few units tall) scale the glyphs far beyond the font size:
// at 12 pixels with a 3-unit line the square would be 1600 x 2000 pixels, seconds of rasterising.
// Glyphs up to eight times the size are drawn; larger ones are refused like any glyph that does
// not fit.
TEST(SfntCheckTest, GlyphsFarBeyondTheFontSizeAreNotDrawn) {
  const struct {
    uint16_t line;  // ascent, with no descent
    uint16_t size;
    int rows;       // of the 500-unit square; 0 where it is refused
  } cases[] = {{1000, 12, 6}, {100, 12, 60}, {100, 1, 5}, {50, 12, 0}, {3, 12, 0}, {3, 1, 0}};
  for (const auto& c : cases) {
    Font f = tiny();
    put16(f, table(f, "hhea") + 4, c.line);
    put16(f, table(f, "hhea") + 6, 0);
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    ASSERT_NE(font, nullptr);
    glyph_t g;
    ret_t ret = font_get_glyph(font, 'A', c.size, &g);
    EXPECT_EQ(ret, c.rows > 0 ? RET_OK : RET_NOT_FOUND) << c.line << " units at " << c.size;
    EXPECT_EQ(g.h, c.rows) << c.line << " units at " << c.size;
    EXPECT_EQ(g.data != NULL, c.rows > 0);
    font_destroy(font);
  }
}

// stb_truetype reads the glyph number of a compound glyph's part as signed: the CJK font's 度
// is made of parts past glyph 32767, which it would look up before the glyph table. Put
// together from its parts, the glyph has ink down to its last rows (its lower part, 又).
TEST(SfntCheckTest, CompoundGlyphsWithPartsPastGlyph32767AreDrawnWhole) {
  const std::vector<uint8_t>& data = TestFontData();
  ASSERT_FALSE(data.empty()) << "missing " TEST_FONT_PATH;
  font_t* font = font_truetype_create("default", data.data(), (uint32_t)data.size());
  ASSERT_NE(font, nullptr);
  glyph_t g;
  ASSERT_EQ(font_get_glyph(font, 0x5EA6, 24, &g), RET_OK);
  ASSERT_GT(g.h, 8);
  for (int32_t quarter = 0; quarter < 4; quarter++) {
    uint32_t ink = 0;
    for (int32_t y = quarter * g.h / 4; y < (quarter + 1) * g.h / 4; y++) {
      for (int32_t x = 0; x < g.w; x++) ink += g.data[y * g.w + x];
    }
    EXPECT_GT(ink, 0u) << "quarter " << quarter;
  }
  font_destroy(font);
}
