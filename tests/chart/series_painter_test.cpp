#include "chart/series_painter.h"

#include <gtest/gtest.h>

#include "tests/chart/support/pixel_canvas.h"

namespace {

// Coverage c gives the alpha (int)(c * 255) over black: 0.5 blends to about 127.
const int HALF = 127;

class AaLineTest : public PixelCanvasTest {
 protected:
  void SetUp() override {
    PixelCanvasTest::SetUp();
    canvas_set_stroke_color(&c, blue);
  }
  void expect_near(int x, int y, int expected) {
    EXPECT_NEAR(coverage(x, y), expected, 1) << "at " << x << "," << y;
  }
  const color_t blue = color_init(0, 0, 255, 255);
};

TEST_F(AaLineTest, HorizontalLineHasHalfEnds) {
  ASSERT_EQ(canvas_draw_aa_line(&c, 0, 0, 10, 0), RET_OK);
  expect_near(0, 0, HALF);
  for (int x = 1; x <= 9; x++) expect_near(x, 0, 255);
  expect_near(10, 0, HALF);
  expect_near(11, 0, 0);
  EXPECT_EQ(count_lit(), 11);
}

TEST_F(AaLineTest, ShallowSlopeSplitsCoverage) {
  // (0,0) to (4,2): gradient 0.5; worked pixel by pixel.
  canvas_draw_aa_line(&c, 0, 0, 4, 2);
  const struct {
    int x, y, cover;
  } expected[] = {
      {0, 0, HALF}, {1, 0, HALF}, {1, 1, HALF}, {2, 1, 255},
      {3, 1, HALF}, {3, 2, HALF}, {4, 2, HALF},
  };
  for (const auto& p : expected) expect_near(p.x, p.y, p.cover);
  EXPECT_EQ(count_lit(), 7);
  // Swapped ends draw the same pixels.
  clear();
  canvas_draw_aa_line(&c, 4, 2, 0, 0);
  for (const auto& p : expected) expect_near(p.x, p.y, p.cover);
}

TEST_F(AaLineTest, SteepLineRunsAlongY) {
  canvas_draw_aa_line(&c, 3, 0, 3, 5);
  expect_near(3, 0, HALF);
  for (int y = 1; y <= 4; y++) expect_near(3, y, 255);
  expect_near(3, 5, HALF);
  EXPECT_EQ(count_lit(), 6);
}

TEST_F(AaLineTest, ZeroLengthAndClipping) {
  canvas_draw_aa_line(&c, 5, 5, 5, 5);
  EXPECT_EQ(count_lit(), 0);
  // Ends far outside the display: only the pixels inside are touched.
  ASSERT_EQ(canvas_draw_aa_line(&c, -100, 3, 200, 3), RET_OK);
  for (int x = 0; x < W; x++) expect_near(x, 3, 255);
  EXPECT_EQ(count_lit(), W);
}

TEST_F(AaLineTest, StrokeColourIsRestored) {
  canvas_draw_aa_line(&c, 0, 0, 4, 2);
  EXPECT_EQ(lcd->stroke_color.color, blue.color);
  // The next line is drawn at full strength, not with the last pixel's coverage.
  canvas_draw_aa_line(&c, 0, 10, 10, 10);
  expect_near(5, 10, 255);
}

}  // namespace
