/*
 * Tests the chart helper functions. They parse brace lists of key:value pairs into a callback,
 * turn rectangles with a negative width or height into positive ones, and read colours from string
 * or integer values. The rounded-rectangle drawer is checked on a pixel canvas, where the radius
 * picks a square, rounded or circular shape.
 */
#include "chart/chart_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "graphics/font/font_manager.h"
#include "pixels/lcd_mem.h"
#include "tests/chart/support/pixel_canvas.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Stores each key with the string form of its value in the Pairs behind ctx. The RET_FAIL answer
// lets each case check that later pairs still arrive.
ret_t collect(void* ctx, const char* key, const value_t* value) {
  ((Pairs*)ctx)->emplace_back(key, value_str(value));
  return RET_FAIL;  // ignored by the parser
}

TEST(ChartUtils, ParseSubProps) {
  const std::string long_key(40, 'k');
  // Braces and surrounding spaces are optional. A key without a colon is dropped, as are
  // "lengthen" and "lonely". Empty keys are skipped, and a stray "}{" between pairs acts as a
  // separator.
  const struct {
    const char* text;
    Pairs expected;
  } cases[] = {
      {"{show:true,inside:false}", {{"show", "true"}, {"inside", "false"}}},
      {"{show:true, lengthen:5}", {{"show", "true"}, {"lengthen", "5"}}},
      {"show:true,lengthen", {{"show", "true"}}},
      {"  { size : 3.5 }  ", {{"size", "3.5"}}},
      {"a:1}{b:2", {{"a", "1"}, {"b", "2"}}},
      {"", {}},
      {"{}", {}},
      {"{,:} ,,", {}},
      {"lonely", {}},
  };
  for (const auto& c : cases) {
    Pairs got;
    EXPECT_EQ(chart_utils_parse_sub_props(collect, &got, c.text), RET_OK);
    EXPECT_EQ(got, c.expected) << c.text;
  }

  Pairs got;
  // A 40-character key comes back as only its first 31 characters.
  std::string text = "{" + long_key + ":1}";
  chart_utils_parse_sub_props(collect, &got, text.c_str());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, std::string(31, 'k'));
  // NULL text still answers RET_OK and calls nothing, so the one earlier pair stays the only one.
  EXPECT_EQ(chart_utils_parse_sub_props(collect, &got, NULL), RET_OK);
  EXPECT_EQ(got.size(), 1u);
}

TEST(ChartUtils, NormalizeRect) {
  // A width of -5 at x 10 becomes width 5 at x 10 - 5 + 1 = 6. The height case below works the
  // same way: 10 - 2 + 1 = 9.
  rect_t r = {10, 0, -5, 3};
  EXPECT_EQ(chart_utils_normalize_rect(&r), &r);
  EXPECT_EQ(r.x, 6);
  EXPECT_EQ(r.w, 5);
  rect_t v = {0, 10, 4, -2};
  chart_utils_normalize_rect(&v);
  EXPECT_EQ(v.y, 9);
  EXPECT_EQ(v.h, 2);
  EXPECT_EQ(chart_utils_normalize_rect(NULL), nullptr);
}

TEST(ChartUtils, ValueToColor) {
  value_t v;
  // The string carries no alpha, and the colour comes back opaque at 255.
  value_set_str(&v, "#ff0000");
  color_t red = chart_utils_value_to_color(&v);
  EXPECT_EQ(red.rgba.r, 255);
  EXPECT_EQ(red.rgba.g, 0);
  EXPECT_EQ(red.rgba.a, 255);
  // An integer value is taken as the packed colour word unchanged.
  value_set_uint32(&v, 0x80112233u);
  EXPECT_EQ(chart_utils_value_to_color(&v).color, 0x80112233u);
}

class RoundedRectTest : public PixelCanvasTest {
 protected:
  // Draws a 10 x 10 square at (4, 4), covering columns 4 to 13, with a stroke width of 1.
  void draw(uint32_t radius, color_t fill, color_t stroke) {
    rect_t r = {4, 4, 10, 10};
    chart_utils_draw_rounded_rect(&c, &r, fill, stroke, 1, radius, NULL, IMAGE_DRAW_CENTER);
  }
};

// Column 14 lies just right of the square, so it stays at 0 for every radius.
TEST_F(RoundedRectTest, RadiusChoosesRectRoundedRectOrCircle) {
  const color_t blue = color_init(0, 0, 255, 255);
  const color_t none = color_init(0, 0, 0, 0);

  draw(3, blue, none);  // plain rectangle: the corner pixel is full
  EXPECT_EQ(coverage(4, 4), 255);
  EXPECT_EQ(coverage(14, 9), 0);

  clear();
  draw(4, blue, none);  // rounded: the corner pixel is cut away
  EXPECT_LT(coverage(4, 4), 128);
  EXPECT_EQ(coverage(9, 9), 255);
  EXPECT_EQ(coverage(14, 9), 0);

  clear();
  draw(5, blue, none);  // circle of radius 5 about vector point (9.5, 9.5), a pixel centre
  EXPECT_EQ(coverage(4, 4), 0);
  EXPECT_EQ(coverage(9, 9), 255);
  EXPECT_GT(coverage(4, 9), 128);  // the rim cuts the outermost columns
  EXPECT_LT(coverage(4, 9), 255);
  EXPECT_EQ(coverage(13, 9), coverage(4, 9));
  EXPECT_EQ(coverage(14, 9), 0);

  clear();
  // With both fill and stroke fully transparent, the radius-5 shape lights no pixel at all.
  draw(5, none, none);
  EXPECT_EQ(count_lit(), 0);
}

}  // namespace
