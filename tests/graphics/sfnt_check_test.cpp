// Fonts whose tables would lead stb_truetype past their data: the loader refuses them, or the
// glyphs they break are not drawn; nothing is read outside the font. The fonts are one small
// hand-made font (glyph 1 a square for 'A', glyph 2 a curve for 'B', 1000 units per em, ascent
// 800, descent -200) with one field changed.
#include "graphics/font/sfnt_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/font/font_stb.h"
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
  };
  for (const Damage& d : damages) {
    Font f = tiny();
    d.apply(f);
    font_t* font = font_truetype_create("tiny", f.data(), (uint32_t)f.size());
    EXPECT_EQ(font, nullptr) << d.what;
    if (font != NULL) font_destroy(font);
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
