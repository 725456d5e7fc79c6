/*
 * Checks gradient_t, a type, an angle and up to eight colour stops, through each way it is built
 * or read: the CSS-like text parser and writer, a compact binary form, sampling a colour at an
 * offset, and conversion into vector-graphics geometry. Text cases are table driven, each giving
 * the expected type, degree and stops, and expect_stops compares packed colours and offsets stop
 * by stop. The binary tests check the byte layout, a round trip through memcmp, and the refusal of
 * lengths or counts that do not fit.
 */
#include "graphics/gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct StopSpec {
  uint32_t color;  // r | g << 8 | b << 16 | a << 24
  float offset;
};

struct TextCase {
  const char* text;
  uint32_t type;
  uint32_t degree;
  std::vector<StopSpec> stops;
};

// Red and blue at full alpha in the packing above: red in the low byte, blue in the third, alpha
// in the top.
const uint32_t RED = 0xff0000ff;
const uint32_t BLUE = 0xffff0000;

void expect_stops(const gradient_t& g, const std::vector<StopSpec>& stops, const char* text) {
  // A count mismatch stops this case before indexing stops beyond what was parsed.
  ASSERT_EQ(g.nr, stops.size()) << text;
  for (size_t i = 0; i < stops.size(); i++) {
    EXPECT_EQ(g.stops[i].color.color, stops[i].color) << text << " stop " << i;
    EXPECT_FLOAT_EQ(g.stops[i].offset, stops[i].offset) << text << " stop " << i;
  }
}

TEST(Gradient, ParsesTexts) {
  // Keywords map to degrees: to top is 0, to bottom 180, to right bottom 135, to left top 315.
  // Stops without a position spread evenly from 0 to 1, a negative position reads as 0, and a lone
  // stop keeps offset -1. Text that is not a linear or radial gradient gives GRADIENT_NONE, while
  // a known function whose arguments fail to read keeps its type but has no stops.
  const TextCase cases[] = {
      {"linear-gradient(red, blue)", GRADIENT_LINEAR, 0, {{RED, 0}, {BLUE, 1}}},
      // "#000" is not a colour the parser reads: transparent black.
      {"linear-gradient(to right bottom, #000 0%, #fff 50%, #888)",
       GRADIENT_LINEAR,
       135,
       {{0, 0}, {0, 0.5f}, {0, 1}}},
      {"linear-gradient(180deg, #FF0000 0%, #0000FF 100%)", GRADIENT_LINEAR, 180,
       {{RED, 0}, {BLUE, 1}}},
      {"linear-gradient(45, red)", GRADIENT_LINEAR, 0, {}},
      {"radial-gradient(circle, rgba(255,0,0,0.5) 20%, blue)", GRADIENT_RADIAL, 0,
       {{0x7f0000ff, 0.2f}, {BLUE, 1}}},
      {"radial-gradient(ellipse, red, blue)", GRADIENT_RADIAL, 0, {}},
      {"linear-gradient(red -10%, blue, red)", GRADIENT_LINEAR, 0,
       {{RED, 0}, {BLUE, 0.5f}, {RED, 1}}},
      {"linear-gradient(red)", GRADIENT_LINEAR, 0, {{RED, -1}}},
      {"linear-gradient(to left top, red, blue)", GRADIENT_LINEAR, 315, {{RED, 0}, {BLUE, 1}}},
      {"linear-gradient(to bottom, red, blue)", GRADIENT_LINEAR, 180, {{RED, 0}, {BLUE, 1}}},
      {"linear-gradient(to top, red, blue)", GRADIENT_LINEAR, 0, {{RED, 0}, {BLUE, 1}}},
      {"conic-gradient(red, blue)", GRADIENT_NONE, 0, {}},
      {"red", GRADIENT_NONE, 0, {}},
      {"", GRADIENT_NONE, 0, {}},
      {"linear-gradient(", GRADIENT_NONE, 0, {}},
      {"radial-gradient(circle, rgb(1,2,3", GRADIENT_RADIAL, 0, {}},
  };
  for (const TextCase& c : cases) {
    gradient_t g;
    // Even unreadable text returns the gradient; only NULL text returns NULL.
    ASSERT_EQ(gradient_init_from_str(&g, c.text), &g) << c.text;
    EXPECT_EQ(g.type, c.type) << c.text;
    EXPECT_EQ(g.degree, c.degree) << c.text;
    expect_stops(g, c.stops, c.text);
  }
  gradient_t g;
  EXPECT_EQ(gradient_init_from_str(&g, NULL), nullptr);
}

TEST(Gradient, KeepsEightStopsOfMore) {
  gradient_t g;
  gradient_init_from_str(&g, "linear-gradient(red, red, red, red, red, red, red, red, blue, blue)");
  // Of ten stops, the first eight are kept and spread as eight, so the eighth, still red, lands at
  // offset 1.
  ASSERT_EQ(g.nr, 8u);
  EXPECT_EQ(g.stops[7].color.color, RED);
  EXPECT_FLOAT_EQ(g.stops[7].offset, 1.0f);
  // Once eight stops are held, adding another is refused.
  EXPECT_EQ(gradient_add_stop(&g, color_parse("blue"), 1), RET_BAD_PARAMS);
}

TEST(Gradient, WritesText) {
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_LINEAR);
  gradient_set_degree(&g, 180);
  gradient_add_stop(&g, color_init(255, 0, 0, 255), 0);
  gradient_add_stop(&g, color_init(0, 0, 255, 255), 1);
  str_t s;
  str_init(&s, 0);
  ASSERT_EQ(gradient_to_str(&g, &s), RET_OK);
  // Alpha 255 is written as six hex digits, the degree carries a deg suffix, and offsets are
  // written as whole percentages.
  EXPECT_STREQ(s.str, "linear-gradient(180deg, #FF0000 0%, #0000FF 100%)");

  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_RADIAL);
  gradient_add_stop(&g, color_init(0x12, 0x34, 0x56, 0x78), 0.255f);
  str_set(&s, "");
  ASSERT_EQ(gradient_to_str(&g, &s), RET_OK);
  // Alpha below 255 adds two more digits, the radial form names circle, and 0.255 prints as 25%.
  EXPECT_STREQ(s.str, "radial-gradient(circle, #12345678 25%)");

  // Offsets read from binary data may be anything a float holds.
  gradient_init(&g);
  gradient_add_stop(&g, color_init(0, 0, 0, 255), -INFINITY);
  gradient_add_stop(&g, color_init(0, 0, 0, 255), NAN);
  str_set(&s, "");
  ASSERT_EQ(gradient_to_str(&g, &s), RET_OK);
  // With no type set, the text has no function name and starts at the comma. -INFINITY prints as
  // the lowest int and NaN prints as 0%.
  EXPECT_STREQ(s.str, ", #000000 -2147483648%, #000000 0%)");
  str_reset(&s);
}

TEST(Gradient, BinaryRoundTripOfEightStops) {
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_RADIAL);
  gradient_set_degree(&g, 270);
  for (uint8_t i = 0; i < 8; i++) gradient_add_stop(&g, color_init(i, 2 * i, 3 * i, 255), i / 7.0f);
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  ASSERT_EQ(gradient_to_binary(&g, &wb), RET_OK);
  // Four header bytes, then eight bytes per stop: 4 + 8 × 8 = 68.
  ASSERT_EQ(wb.cursor, 4u + 8u * 8u);
  // The degree is stored little-endian in two bytes: 270 is 0x010E, so 0x0E comes first, then
  // 0x01.
  EXPECT_EQ(wb.data[0], 270 & 0xff);
  EXPECT_EQ(wb.data[1], 270 >> 8);
  EXPECT_EQ(wb.data[2], GRADIENT_RADIAL);
  EXPECT_EQ(wb.data[3], 8);
  gradient_t back;
  ASSERT_EQ(gradient_init_from_binary(&back, wb.data, wb.cursor), &back);
  // After the round trip the whole struct, not only the stops, must match byte for byte.
  EXPECT_EQ(memcmp(&back, &g, sizeof(g)), 0);
  wbuffer_deinit(&wb);
}

// A plain colour stored as a gradient is one stop in 12 bytes; reading it back keeps the colour.
TEST(Gradient, BinaryOfOneStopReadsBack) {
  gradient_t g;
  gradient_init_simple(&g, color_init(1, 2, 3, 4));
  wbuffer_t wb;
  wbuffer_init_extendable(&wb);
  ASSERT_EQ(gradient_to_binary(&g, &wb), RET_OK);
  // 4 header bytes plus one 8-byte stop.
  ASSERT_EQ(wb.cursor, 12u);
  gradient_t back;
  ASSERT_EQ(gradient_init_from_binary(&back, wb.data, wb.cursor), &back);
  EXPECT_EQ(back.nr, 1u);
  EXPECT_EQ(back.stops[0].color.color, color_init(1, 2, 3, 4).color);
  wbuffer_deinit(&wb);
}

TEST(Gradient, RefusesMalformedBinary) {
  // degree 0, linear, n stops, then one stop of offset 0 and colour 0.
  uint8_t data[4 + 8 * 9] = {0, 0, 1, 2};
  gradient_t g;
  // Each stop needs 8 bytes after the 4-byte header, so two stops need 4 + 16 = 20.
  EXPECT_EQ(gradient_init_from_binary(&g, data, 12), nullptr);  // 2 stops need 20 bytes
  EXPECT_NE(gradient_init_from_binary(&g, data, 20), nullptr);
  // Nine stops exceed the eight a gradient holds, even though the buffer has the 4 + 72 bytes they
  // would need.
  data[3] = 9;
  EXPECT_EQ(gradient_init_from_binary(&g, data, sizeof(data)), nullptr);
  data[3] = 0;
  // A count of zero is refused, and 11 bytes falls short of the 12 needed for one stop.
  EXPECT_EQ(gradient_init_from_binary(&g, data, 4), nullptr);
  EXPECT_EQ(gradient_init_from_binary(&g, data, 11), nullptr);
  EXPECT_EQ(gradient_init_from_binary(&g, NULL, 12), nullptr);
}

TEST(Gradient, WriterAnswersOomWhenAFixedBufferIsShort) {
  uint8_t buf[16];
  wbuffer_t wb;
  // wbuffer_init wraps the 16-byte array as a buffer that cannot grow.
  wbuffer_init(&wb, buf, sizeof(buf));
  gradient_t g;
  gradient_init_simple(&g, color_init(1, 2, 3, 4));
  EXPECT_EQ(gradient_to_binary(&g, &wb), RET_OOM);
}

TEST(Gradient, SamplesColours) {
  gradient_t g;
  gradient_init(&g);
  // Black at 0 and white at 0.5. Offsets between them interpolate, offsets past the last stop up
  // to 1 stay white, and anything outside 0 to 1, or NaN, samples as 0.
  gradient_add_stop(&g, color_init(0, 0, 0, 255), 0.0f);
  gradient_add_stop(&g, color_init(255, 255, 255, 255), 0.5f);
  struct {
    float offset;
    uint32_t color;
  } cases[] = {
      {0.25f, color_init(127, 127, 127, 255).color},
      {0.0f, color_init(0, 0, 0, 255).color},
      {0.5f, color_init(255, 255, 255, 255).color},
      {0.75f, color_init(255, 255, 255, 255).color},
      {-0.1f, 0},
      {1.5f, 0},
      {NAN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gradient_get_color(&g, c.offset).color, c.color) << c.offset;
  }
  gradient_t late;
  gradient_init(&late);
  gradient_add_stop(&late, color_init(10, 20, 30, 40), 0.5f);
  gradient_add_stop(&late, color_init(50, 60, 70, 80), 1.0f);
  // An offset before the first stop takes the first stop's colour.
  EXPECT_EQ(gradient_get_color(&late, 0.2f).color, color_init(10, 20, 30, 40).color);
  // A NULL gradient samples as 0, yet its first colour falls back to 0xffffffff, opaque white in
  // this packing.
  EXPECT_EQ(gradient_get_color(NULL, 0.5f).color, 0u);
  EXPECT_EQ(gradient_get_first_color(NULL).color, 0xffffffffu);
  EXPECT_EQ(gradient_get_last_color(&late).color, color_init(50, 60, 70, 80).color);
}

// Stops at infinite offsets (a damaged binary gradient) give a weight of NaN between them; the
// sample is the nearer stop's colour instead of a channel converted from NaN.
TEST(Gradient, InfiniteStopOffsetsSampleAStopColour) {
  gradient_t g;
  gradient_init(&g);
  gradient_add_stop(&g, color_init(255, 255, 255, 255), -INFINITY);
  gradient_add_stop(&g, color_init(0, 0, 0, 255), INFINITY);
  // Every offset from 0 to 1 gets the first stop's white.
  for (float at : {0.0f, 0.125f, 0.5f, 1.0f}) {
    EXPECT_EQ(gradient_get_color(&g, at).color, color_init(255, 255, 255, 255).color) << at;
  }
}

TEST(Gradient, VectorGeometryOnlyForVerticalLinear) {
  gradient_t g;
  gradient_init(&g);
  gradient_set_type(&g, GRADIENT_LINEAR);
  gradient_set_degree(&g, 180);
  gradient_add_stop(&g, color_init(0, 0, 0, 255), 0.2f);
  gradient_add_stop(&g, color_init(0, 0, 0, 255), 0.8f);
  // x 10, y 20, width 100, height 50. At 180 degrees the line runs down the left edge, from 20 +
  // 0.2 × 50 = 30 to 20 + 0.8 × 50 = 60.
  rect_t r = rect_init(10, 20, 100, 50);
  vg_gradient_t vg;
  ASSERT_EQ(vg_gradient_init_with_gradient(&vg, &r, &g), &vg);
  EXPECT_FLOAT_EQ(vg.info.linear.sx, 10);
  EXPECT_FLOAT_EQ(vg.info.linear.sy, 30);
  EXPECT_FLOAT_EQ(vg.info.linear.ex, 10);
  EXPECT_FLOAT_EQ(vg.info.linear.ey, 60);

  g.stops[1].offset = 0.1f;  // an end above the start is raised to it
  vg_gradient_init_with_gradient(&vg, &r, &g);
  EXPECT_FLOAT_EQ(vg.info.linear.ey, 30);

  // At 90 degrees no vertical geometry is produced, and both y values are 0.
  gradient_set_degree(&g, 90);
  vg_gradient_init_with_gradient(&vg, &r, &g);
  EXPECT_FLOAT_EQ(vg.info.linear.sy, 0);
  EXPECT_FLOAT_EQ(vg.info.linear.ey, 0);

  vg_gradient_t* radial = vg_gradient_create_radial(1, 2, 3, 4, 5, 6);
  ASSERT_NE(radial, nullptr);
  EXPECT_EQ(radial->gradient.type, (uint32_t)GRADIENT_RADIAL);
  // r1 comes from the sixth argument.
  EXPECT_FLOAT_EQ(radial->info.radial.r1, 6);
  EXPECT_EQ(vg_gradient_destroy(radial), RET_OK);
}

}  // namespace
