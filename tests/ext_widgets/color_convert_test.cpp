/*
 * Checks colour conversion between RGB and both HSV and CMYK against values worked by hand. In RGB
 * to HSV, red comes out at 360 rather than 0. HSV to RGB maps hues 0, 360 and 720 all to red. A
 * negative or NaN hue falls in no sector and leaves the outputs as they were. CMYK values convert
 * back to the same RGB.
 */
#include "ext_widgets/color_convert.h"

#include <gtest/gtest.h>

namespace {

// Expected values worked by hand from the hexcone model.
TEST(ColorConvert, RgbToHsv) {
  struct {
    uint8_t r, g, b;
    float h, s, v;
  } cases[] = {
      {255, 0, 0, 360, 1, 1},  // red lands on 360, the top of the hue strip
      {0, 255, 0, 120, 1, 1},
      {0, 0, 255, 240, 1, 1},
      {255, 255, 0, 60, 1, 1},  // a tie of maxima goes to red
      {255, 0, 128, 329.882f, 1, 1},
      {128, 128, 128, 0, 0, 0.50196f},
      {0, 0, 0, 0, 0, 0},
  };
  // The outputs start at -1, so any output the function fails to write shows up as a mismatch. The
  // unary plus prints the uint8_t channels as numbers, not characters.
  for (const auto& c : cases) {
    float h = -1, s = -1, v = -1;
    convert_rgb_to_hsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 0.01) << +c.r << "," << +c.g << "," << +c.b;
    EXPECT_NEAR(s, c.s, 0.0001) << +c.r << "," << +c.g << "," << +c.b;
    EXPECT_NEAR(v, c.v, 0.0001) << +c.r << "," << +c.g << "," << +c.b;
  }
}

TEST(ColorConvert, HsvToRgb) {
  struct {
    float h, s, v;
    uint8_t r, g, b;
  } cases[] = {
      {0, 1, 1, 255, 0, 0},    // taken as 0.01
      {360, 1, 1, 255, 0, 0},  // taken as 359.99
      {720, 1, 1, 255, 0, 0},
      {120, 1, 1, 0, 255, 0},
      {240, 0.5f, 1, 128, 128, 255},
      {30, 1, 0.5f, 128, 64, 0},
      {200, 0.25f, 0.75f, 143, 175, 191},
  };
  for (const auto& c : cases) {
    // The outputs start at 1, 2, 3 so a test can see whether the function wrote them.
    uint8_t r = 1, g = 2, b = 3;
    convert_hsv_to_rgb(c.h, c.s, c.v, &r, &g, &b);
    EXPECT_EQ(r, c.r) << c.h;
    EXPECT_EQ(g, c.g) << c.h;
    EXPECT_EQ(b, c.b) << c.h;
  }
}

// Hues of -100, -1e30 and NaN all leave the sentinels 1, 2, 3 unchanged.
TEST(ColorConvert, HueInNoSectorLeavesTheOutputs) {
  for (float h : {-100.0f, -1e30f, __builtin_nanf("")}) {
    uint8_t r = 1, g = 2, b = 3;
    convert_hsv_to_rgb(h, 1, 1, &r, &g, &b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
  }
}

TEST(ColorConvert, CmykBothWays) {
  struct {
    uint8_t r, g, b;
    float c, m, y, k;
  } cases[] = {
      {0, 0, 0, 1, 1, 1, 1},  // black: all ink, no division by 1 - k
      {255, 255, 255, 0, 0, 0, 0},
      {255, 0, 0, 0, 1, 1, 0},
      {51, 102, 204, 0.75f, 0.5f, 0, 0.2f},
  };
  for (const auto& t : cases) {
    float c = -1, m = -1, y = -1, k = -1;
    convert_rgb_to_cmyk(t.r, t.g, t.b, &c, &m, &y, &k);
    EXPECT_NEAR(c, t.c, 0.0001) << +t.r;
    EXPECT_NEAR(m, t.m, 0.0001) << +t.r;
    EXPECT_NEAR(y, t.y, 0.0001) << +t.r;
    EXPECT_NEAR(k, t.k, 0.0001) << +t.r;
    uint8_t r = 0, g = 0, b = 0;
    convert_cmyk_to_rgb(t.c, t.m, t.y, t.k, &r, &g, &b);
    EXPECT_EQ(r, t.r);
    EXPECT_EQ(g, t.g);
    EXPECT_EQ(b, t.b);
  }
  uint8_t r = 9, g = 9, b = 9;
  // With c, m and y each at 1, every channel is 255 * (1 - 1) * (1 - 0.5) = 0.
  convert_cmyk_to_rgb(1, 1, 1, 0.5f, &r, &g, &b);  // ink beyond 1 is capped
  EXPECT_EQ(r + g + b, 0);
}

}  // namespace
