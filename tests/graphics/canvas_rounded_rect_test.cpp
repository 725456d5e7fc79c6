/*
 * Tests rounded rectangles in three ways. RoundedRectPixelsTest draws opaque blue onto black on a
 * memory display and reads each pixel's blue channel as its coverage. RoundedRectTest checks the
 * corner geometry helpers against worked numbers. RoundedRectCallsTest uses a recording display to
 * see which fills are issued and what each entry point returns. In these tests, RET_FAIL leaves
 * the rectangle undrawn for the caller, while RET_OK with an empty log means there was nothing to
 * draw.
 */
#include <gtest/gtest.h>

#include "graphics/canvas/ffr.h"
#include "graphics/font/font_manager.h"
#include "graphics/gradient.h"
#include "pixels/lcd_mem.h"
#include "tests/graphics/support/recording_lcd.h"

namespace {

using Log = std::vector<std::string>;

// A real display, to read back the coverage of every pixel.
class RoundedRectPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lcd = lcd_mem_bgra8888_create(W, H, true);
    ASSERT_NE(lcd, nullptr);
    canvas_init(&c, lcd, &fm);
    // The frame is opened once per test and closed in TearDown, so clear() and every draw happen
    // inside it.
    canvas_begin_frame(&c, nullptr, LCD_DRAW_OFFLINE);
    clear();
  }
  void clear() {
    canvas_set_fill_color(&c, color_init(0, 0, 0, 255));
    // The black background makes the blue channel equal to the coverage of the blue drawn over it.
    canvas_clear_rect(&c, 0, 0, W, H);
  }
  void TearDown() override {
    canvas_end_frame(&c);
    canvas_deinit(&c);
    lcd_destroy(lcd);
  }
  // Blue channel of a pixel drawn in opaque blue over black: the pixel's coverage.
  int coverage(int x, int y) {
    bitmap_t view;
    lcd_mem_draw_bitmap(lcd, &view);
    color_t px;
    bitmap_get_pixel(&view, (uint32_t)x, (uint32_t)y, &px);
    return px.rgba.b;
  }
  std::string row(int y, int w) {
    std::string s;
    for (int x = 0; x < w; x++) {
      int v = coverage(x, y);
      // Each pixel becomes '.' when untouched, '#' at 250 or more, and '+' when partly covered.
      s += v == 0 ? '.' : (v >= 250 ? '#' : '+');
    }
    return s;
  }
  static const int W = 32, H = 20;
  lcd_t* lcd;
  font_manager_t fm = {};
  canvas_t c;
  const color_t blue = color_init(0, 0, 255, 255);
};

TEST_F(RoundedRectPixelsTest, ASolidFillIsSymmetricWithFullMiddleRows) {
  rect_t r = {0, 0, 24, 16};
  ASSERT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, &blue, 6), RET_OK);
  // With radius 6 the corners use rows 0–5 and 10–15, so rows 6 to 9 are full across all 24
  // columns.
  for (int y = 6; y <= 9; y++) EXPECT_EQ(row(y, 24), std::string(24, '#')) << y;
  // The top and bottom rows reach columns 3 to 20, blended at 3, 4, 19 and 20.
  for (int y : {0, 15}) {
    std::string s = row(y, 24);
    EXPECT_EQ(s.substr(0, 3), "...") << y;
    EXPECT_EQ(s.substr(21), "...") << y;
    EXPECT_EQ(s[3], '+') << y;
    EXPECT_EQ(s[4], '+') << y;
    EXPECT_EQ(s[19], '+') << y;
    EXPECT_EQ(s[20], '+') << y;
    EXPECT_EQ(s.substr(5, 14), std::string(14, '#')) << y;
  }
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 24; x++) {
      // Each pixel is compared with its mirror across the vertical centre line (23 - x) and the
      // horizontal one (15 - y).
      EXPECT_EQ(coverage(x, y), coverage(23 - x, y)) << x << "," << y;
      EXPECT_EQ(coverage(x, y), coverage(x, 15 - y)) << x << "," << y;
    }
  }
}

TEST_F(RoundedRectPixelsTest, SquareCornersAreLeftSquare) {
  rect_t r = {0, 0, 24, 16};
  // The zero radii here leave both right-hand corners square and fully covered, while the rounded
  // left corners leave their outermost pixel empty.
  ASSERT_EQ(canvas_fill_rounded_rect_ex(&c, &r, nullptr, &blue, 6, 0, 6, 0), RET_OK);
  EXPECT_EQ(coverage(23, 0), 255);
  EXPECT_EQ(coverage(23, 15), 255);
  EXPECT_EQ(coverage(0, 0), 0);
  EXPECT_EQ(coverage(0, 15), 0);
}

TEST_F(RoundedRectPixelsTest, AOnePixelBorderFollowsTheArcs) {
  rect_t r = {0, 0, 24, 16};
  ASSERT_EQ(canvas_stroke_rounded_rect(&c, &r, nullptr, &blue, 6, 1), RET_OK);
  // Half-way down, a 1-pixel border covers only the two outer columns and leaves the inside empty.
  EXPECT_EQ(row(8, 24), "#" + std::string(22, '.') + "#");
  // The straight top edge runs between the two 6-pixel arcs: 24 - 2 × 6 = 12 columns, starting at
  // 6.
  EXPECT_EQ(row(0, 24).substr(6, 12), std::string(12, '#'));
  EXPECT_EQ(coverage(12, 8), 0);
  // A stroke of the top side only draws no left or right side.
  clear();
  ASSERT_EQ(canvas_stroke_rounded_rect_ex(&c, &r, nullptr, &blue, 6, 6, 6, 6, 1, FFR_SIDE_TOP),
            RET_OK);
  EXPECT_EQ(row(8, 24), std::string(24, '.'));
  EXPECT_EQ(row(15, 24), std::string(24, '.'));
  EXPECT_EQ(row(0, 24).substr(6, 12), std::string(12, '#'));
}

TEST(RoundedRectTest, OctantPointsOfRadiusFive) {
  ffr_octant_point_t p[8];
  // For radius 5, the octant from the top down to the diagonal yields 5 points, fewer than the
  // room for 8.
  ASSERT_EQ(ffr_build_octant_points(5, p, 8), 5u);
  const int xy[5][2] = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 4}};
  // The first errors are each point's distance from the centre minus the radius: for (1,5), sqrt(1
  // + 25) - 5 ≈ 0.099.
  const float errors[5] = {0, 0.099f, 0.385f, 0.831f, 0.403f};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(p[i].x, xy[i][0]);
    EXPECT_EQ(p[i].y, xy[i][1]);
    EXPECT_NEAR(p[i].error, errors[i], 0.001f);
  }
}

TEST(RoundedRectTest, RadiiFitTheirSides) {
  ffr_fit_t fit = ffr_fit_radius(6, 30);
  // A radius of 6 on a 30-pixel side leaves 30 - 2 × 6 = 18 straight pixels and a full quarter
  // turn, π/2.
  EXPECT_EQ(fit.straight, 18);
  EXPECT_NEAR(fit.angle, 1.5707963f, 1e-6);
  fit = ffr_fit_radius(6, 12);
  // At exactly twice the radius nothing is straight, and the arc extends the full 6.
  EXPECT_EQ(fit.straight, 0);
  EXPECT_EQ(fit.extent, 6.0f);
  fit = ffr_fit_radius(10, 7);  // odd: extent 3 + 1 = 4, acos(1 - 0.4)
  EXPECT_EQ(fit.extent, 4.0f);
  EXPECT_NEAR(fit.angle, 0.9272952f, 1e-5);
  // When the two sides differ, the angle is capped at π/4; on the same side, 1.2 is kept.
  EXPECT_FLOAT_EQ(ffr_limit_angle(1.2f, FFR_SIDE_TOP, FFR_SIDE_LEFT), 0.7853981f);
  EXPECT_FLOAT_EQ(ffr_limit_angle(1.2f, FFR_SIDE_LEFT, FFR_SIDE_LEFT), 1.2f);
}

class RoundedRectCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 200, 200, &log);
    canvas_init(&c, &lcd.base, &fm);
  }
  void TearDown() override { canvas_deinit(&c); }
  Log log;
  recording_lcd_t lcd;
  font_manager_t fm = {};
  canvas_t c;
  const color_t red = color_init(255, 0, 0, 255);
};

TEST_F(RoundedRectCallsTest, SmallRadiiAreSquareCornersForTheCaller) {
  rect_t r = {0, 0, 30, 100};
  // A radius of 2 is reported as RET_FAIL without drawing, as is the 5-pixel-wide rectangle whose
  // radius of 20 is fitted down to 2.
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, &red, 2), RET_FAIL);
  rect_t small = {0, 0, 5, 100};  // any radius fits to 2
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &small, nullptr, &red, 20), RET_FAIL);
  EXPECT_TRUE(log.empty());
  rect_t outside = {300, 0, 30, 30};
  // A rectangle outside the 200×200 display draws nothing but still succeeds, as does a stroke
  // with no sides.
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &outside, nullptr, &red, 10), RET_OK);
  EXPECT_EQ(canvas_stroke_rounded_rect_ex(&c, &r, nullptr, &red, 6, 6, 6, 6, 1, 0), RET_OK);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, nullptr, 10), RET_BAD_PARAMS);
}

TEST_F(RoundedRectCallsTest, ARadiusIsFittedToHalfTheShorterSide) {
  rect_t r = {0, 0, 30, 100};
  // 20 exceeds half the 30-pixel width, so the radius becomes 15 and the bands span 100 - 2 × 15 =
  // 70 rows.
  ASSERT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, &red, 20), RET_OK);
  // Fitted to 15: the bands run between the corners, 70 rows high at x 0 and x 15.
  EXPECT_NE(std::find(log.begin(), log.end(), "fill(0,15,15,70)"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "fill(15,15,15,70)"), log.end());
}

TEST_F(RoundedRectCallsTest, OnlyTheFastCasesStayOffTheVectorCanvas) {
  rect_t r = {0, 0, 40, 40};
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_LINEAR);
  gradient_set_degree(&g, 90);
  gradient_add_stop(&g, red, 0);
  gradient_add_stop(&g, color_init(0, 0, 255, 255), 1);
  // Without a vector canvas the vector path answers FAIL: the caller draws a plain rectangle.
  EXPECT_EQ(canvas_fill_rounded_rect_gradient(&c, &r, nullptr, &g, 6), RET_FAIL);
  // Unequal radii and a stroke wider than 1 also report RET_FAIL here without drawing.
  EXPECT_EQ(canvas_fill_rounded_rect_ex(&c, &r, nullptr, &red, 6, 8, 0, 0), RET_FAIL);
  EXPECT_EQ(canvas_stroke_rounded_rect(&c, &r, nullptr, &red, 6, 2), RET_FAIL);
  EXPECT_TRUE(log.empty());
  gradient_set_degree(&g, 180);
  // A 180-degree gradient and the (6, 0, 6, 0) radii are drawn through the display directly.
  EXPECT_EQ(canvas_fill_rounded_rect_gradient(&c, &r, nullptr, &g, 6), RET_OK);
  EXPECT_EQ(canvas_fill_rounded_rect_ex(&c, &r, nullptr, &red, 6, 0, 6, 0), RET_OK);
  EXPECT_FALSE(log.empty());
  log.clear();
  // With the display's type set to 2, even the plain fill reports RET_FAIL and draws nothing.
  lcd.base.type = 2;
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, &red, 6), RET_FAIL);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoundedRectCallsTest, FifteenSidesAreAllSides) {
  rect_t r = {0, 0, 40, 40};
  // A sides value of 15 issues exactly the same calls as the plain stroke, which draws every side.
  ASSERT_EQ(canvas_stroke_rounded_rect_ex(&c, &r, nullptr, &red, 6, 6, 6, 6, 1, 15), RET_OK);
  Log fifteen = log;
  log.clear();
  ASSERT_EQ(canvas_stroke_rounded_rect(&c, &r, nullptr, &red, 6, 1), RET_OK);
  EXPECT_EQ(log, fifteen);
}

TEST_F(RoundedRectCallsTest, LargeRadiiUseTheirOwnTable) {
  rect_t r = {0, 0, 1000, 1000};
  // A radius of 400 on a 1000-pixel square is still drawn.
  EXPECT_EQ(canvas_fill_rounded_rect(&c, &r, nullptr, &red, 400), RET_OK);
  EXPECT_FALSE(log.empty());
}

}  // namespace
