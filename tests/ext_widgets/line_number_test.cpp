/*
 * Paints a line-number gutter through the paint harness and checks where numbers and row
 * backgrounds land, either band by band or pixel by pixel. The fixture gives a 40 x 120 gutter a
 * 20-pixel line height, so bands() turns each paint into six characters, one per line slot. The
 * tests then vary rows, scroll offset, margins and highlights, and compare that string or single
 * pixel colours. The last test checks that setters refuse widgets that are not gutters and refuse
 * empty row lists.
 */
#include "ext_widgets/line_number.h"

#include <string>

#include "paint_harness.h"

namespace {

// Colours are compared against rgba(), which packs alpha, blue, green and red from the top byte
// down, so RED is alpha 255 with red 255 and GREEN is alpha 255 with green 255.
const uint32_t WHITE = 0xFFFFFFFF;
const uint32_t RED = 0xFF0000FF;
const uint32_t GREEN = 0xFF00FF00;

// A gutter 40 x 120 with white numbers 20 pixels apart.
class LineNumberTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    gutter = line_number_create(win, 0, 0, 40, 120);
    test_style_put_color(style_of(gutter), "normal", "text_color", WHITE);
    test_style_put_int(style_of(gutter), "normal", "font_size", 14);
    // With 120 pixels and a 20-pixel line height the gutter holds exactly six line slots, which is
    // what bands() samples.
    line_number_set_line_height(gutter, 20);
  }
  // True if any pixel across the full 40-pixel width in rows [top, bottom) has non-zero alpha;
  // bottom is excluded so neighbouring bands never share a row.
  bool ink(int32_t top, int32_t bottom) {
    for (int32_t y = top; y < bottom; y++) {
      for (int32_t x = 0; x < 40; x++) {
        if (pixel(x, y).rgba.a != 0) return true;
      }
    }
    return false;
  }
  // One character per 20-pixel band: '#' where something is drawn.
  std::string bands() {
    paint();
    std::string s;
    // Bands start at y 0, 20, ... 100, giving a six-character string; paint() runs first so each
    // call reflects the setters made just before it.
    for (int32_t y = 0; y < 120; y += 20) s += ink(y, y + 20) ? '#' : '.';
    return s;
  }
  uint32_t rgba(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    return (uint32_t)c.rgba.a << 24 | (uint32_t)c.rgba.b << 16 | (uint32_t)c.rgba.g << 8 | c.rgba.r;
  }
  widget_t* gutter = NULL;
};

TEST_F(LineNumberTest, ARowTakesAsManyLinesAsItWrapsTo) {
  const struct {
    std::vector<int32_t> rows;
    int32_t yoffset;
    const char* bands;
  } cases[] = {
      {{1, 3, 1}, 0, "##..##"},   // numbers at 0, 20, 80, 100
      {{1, 3, 1}, 20, "#..###"},  // scrolled: 2 at 0, 3 at 60, 4 at 80, 5 at 100
      {{1, 0, -3}, 0, "######"},  // 0 and below count as one line
      {{4}, 0, "#...##"},         // numbers go on past the last row
  };
  // Each case sets both rows and offset, so no case depends on the one before. In the second case
  // everything moves up one 20-pixel slot: number 1 leaves the top, and the wrapped row's two
  // blank slots now sit at 20 and 40.
  for (const auto& c : cases) {
    // ASSERT stops the test if a case's rows are refused, since the band string would then
    // describe the previous case's rows.
    ASSERT_EQ(line_number_set_lines_of_each_row(gutter, c.rows.data(), (uint32_t)c.rows.size()),
              RET_OK);
    line_number_set_yoffset(gutter, c.yoffset);
    EXPECT_EQ(bands(), c.bands) << c.rows.size() << " rows, yoffset " << c.yoffset;
  }
  EXPECT_STREQ(widget_get_type(gutter), "line_number");
}

TEST_F(LineNumberTest, WithoutRowsOneNumberPerLineAndMarginsClip) {
  // With no rows set every slot is its own line, so all six bands carry ink.
  EXPECT_EQ(bands(), "######");
  line_number_set_top_margin(gutter, 20);
  // The bottom margin leaves 120 - 40 = 80 as the end of the drawn area, so the fifth and sixth
  // bands stay empty while the top margin pushes the first number down one slot.
  line_number_set_bottom_margin(gutter, 40);
  EXPECT_EQ(bands(), ".###..") << "row 1 moves down to 20; nothing below 80";
  // A zero line height draws no numbers at all.
  line_number_set_line_height(gutter, 0);
  EXPECT_EQ(bands(), "......");
}

TEST_F(LineNumberTest, ActiveAndHighlightedRowsGetTheirBackgrounds) {
  style_t* st = style_of(gutter);
  // Text colour 0 has zero alpha, so only backgrounds put ink in the checked pixels.
  test_style_put_color(st, "normal", "text_color", 0);
  test_style_put_color(st, "normal", "highlight_line_bg_color", GREEN);
  line_number_set_active_line(gutter, 0);
  line_number_add_highlight_line(gutter, 0);
  line_number_add_highlight_line(gutter, 2);
  EXPECT_TRUE(line_number_is_highlight_line(gutter, 2));
  EXPECT_FALSE(line_number_is_highlight_line(gutter, 1));
  paint();
  // A transparent active colour lets the highlight show: a circle of diameter 10 at (15, 5).
  EXPECT_EQ(rgba(20, 10), GREEN);
  EXPECT_EQ(rgba(20, 50), GREEN);
  EXPECT_EQ(rgba(20, 30), 0u);
  // x 14 and x 25 lie just outside the square at the sides, and y 4 lies just above it.
  EXPECT_EQ(rgba(14, 10), 0u);
  EXPECT_EQ(rgba(25, 10), 0u);
  EXPECT_EQ(rgba(20, 4), 0u);
  EXPECT_EQ(rgba(15, 5), 0u) << "the corner of the circle's square stays clear";

  test_style_put_color(st, "normal", "active_line_bg_color", RED);
  test_style_put_str(st, "normal", "highlight_line_shape", "rect");
  paint();
  // The active fill spans x 2..37 of the 40-pixel row and y 0..19, the whole first line.
  EXPECT_EQ(rgba(2, 0), RED);
  EXPECT_EQ(rgba(37, 19), RED);
  EXPECT_EQ(rgba(1, 10), 0u) << "two pixels of margin at the sides";
  EXPECT_EQ(rgba(38, 10), 0u);
  EXPECT_EQ(rgba(2, 40), GREEN) << "other shapes fill the row";

  line_number_clear_highlight(gutter);
  EXPECT_FALSE(line_number_is_highlight_line(gutter, 2));
}

TEST_F(LineNumberTest, SettersRefuseOtherWidgetsAndEmptyRows) {
  int32_t rows[] = {1};
  // win is a window, not a gutter, so the setters reject it with the same code as NULL.
  EXPECT_EQ(line_number_set_top_margin(win, 1), RET_BAD_PARAMS);
  EXPECT_EQ(line_number_set_yoffset(NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(line_number_set_lines_of_each_row(win, rows, 1), RET_BAD_PARAMS);
  EXPECT_EQ(line_number_set_lines_of_each_row(gutter, NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(line_number_set_lines_of_each_row(gutter, rows, 0), RET_BAD_PARAMS);
  EXPECT_EQ(line_number_add_highlight_line(win, 1), RET_BAD_PARAMS);
  EXPECT_FALSE(line_number_is_highlight_line(win, 1));
  value_t v;
  // yoffset has a setter but is not readable as a widget property.
  EXPECT_EQ(widget_get_prop(gutter, "yoffset", &v), RET_NOT_FOUND) << "no properties of its own";
}

}  // namespace
