/*
 * Tests colour parsing from case-insensitive names, 8- and 6-digit hex and lowercase rgb()/rgba()
 * text, all into a packed RGBA value. They also cover formatting back to text, the name lookup,
 * the accessors and the heap create/destroy pair. Text that is not understood yields all four
 * channels zero, including alpha.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/color.h"

namespace {

// One parse input with the channels expected from it.
struct ParseCase {
  const char* text;
  uint8_t r, g, b, a;
};

// Compares each channel separately, so a failure names the channel and the input text.
void expect_color(color_t c, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* text) {
  EXPECT_EQ(c.rgba.r, r) << text;
  EXPECT_EQ(c.rgba.g, g) << text;
  EXPECT_EQ(c.rgba.b, b) << text;
  EXPECT_EQ(c.rgba.a, a) << text;
}

TEST(Color, ParsesNamesHexAndRgbForms) {
  // 3-digit hex and uppercase "RGB(" are not understood. rgba alpha 0.5 × 255 = 127.5 is truncated
  // to 127. The channel 300 wraps to 300 − 256 = 44. "rgb(7,x)" keeps the channel parsed before
  // the bad one.
  const ParseCase cases[] = {
      {"red", 255, 0, 0, 255},
      {"Red", 255, 0, 0, 255},
      {"RED", 255, 0, 0, 255},
      {"aliceblue", 0xf0, 0xf8, 0xff, 255},
      {"yellowgreen", 0x9a, 0xcd, 0x32, 255},
      {"gray", 190, 190, 190, 255},
      {"khaki", 240, 213, 140, 255},
      {"lightgrey", 211, 211, 211, 255},
      {"grey", 0, 0, 0, 0},
      {"lightgray", 0, 0, 0, 0},
      {"nosuchcolour", 0, 0, 0, 0},
      {"#ff000080", 255, 0, 0, 128},
      {"#FF8000", 255, 128, 0, 255},
      {"#f00", 0, 0, 0, 0},
      {"#123456", 0x12, 0x34, 0x56, 255},
      {"rgba( 10, 20, 30, 0.5 )", 10, 20, 30, 127},
      {"rgb(10,20,30)", 10, 20, 30, 255},
      {"rgb(300,20,30)", 44, 20, 30, 255},
      {"rgbA(1,2,3,1.0)", 1, 2, 3, 255},
      {"RGB(10,20,30)", 0, 0, 0, 0},
      {"rgb()", 0, 0, 0, 0},
      {"rgb(7,x)", 7, 0, 0, 255},
      {"", 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases) expect_color(color_parse(c.text), c.r, c.g, c.b, c.a, c.text);
}

TEST(Color, ParseChannelsTellsWhetherTheTextWasUnderstood) {
  uint8_t r = 9, g = 9, b = 9, a = 9;
  EXPECT_TRUE(color_parse_channels("blue", &r, &g, &b, &a));
  // A failed parse answers false and zeroes every output channel.
  EXPECT_FALSE(color_parse_channels("#abc", &r, &g, &b, &a));
  EXPECT_EQ(r | g | b | a, 0);
  EXPECT_FALSE(color_parse_channels(NULL, &r, &g, &b, &a));
  // Any null output pointer makes the call fail.
  EXPECT_FALSE(color_parse_channels("blue", &r, NULL, &b, &a));
  expect_color(color_parse(NULL), 0, 0, 0, 0, "NULL");
}

TEST(Color, NameLookupIsCaseInsensitive) {
  EXPECT_STREQ(color_name_lookup("DodgerBlue"), "#1e90ff");
  EXPECT_STREQ(color_name_lookup("aliceblue"), "#f0f8ff");
  EXPECT_STREQ(color_name_lookup("yellowgreen"), "#9acd32");
  EXPECT_EQ(color_name_lookup("darkgrey"), nullptr);
  EXPECT_EQ(color_name_lookup(NULL), nullptr);
}

TEST(Color, TextForms) {
  char hex[11];
  char rgba[32];
  // Opaque colours format as 6 uppercase hex digits, others as 8 lowercase ones including alpha.
  // The hex buffer of 11 holds '#', 8 digits and a terminator.
  EXPECT_STREQ(color_hex_str(color_init(255, 0, 0, 255), hex), "#FF0000");
  EXPECT_STREQ(color_hex_str(color_init(255, 0, 0, 128), hex), "#ff000080");
  // Alpha is printed as a fraction of 255 with one decimal place.
  EXPECT_STREQ(color_rgba_str(color_init(1, 2, 3, 255), rgba), "rgba(1,2,3,1.0)");
  EXPECT_STREQ(color_rgba_str(color_init(255, 255, 255, 0), rgba), "rgba(255,255,255,0.0)");
  // Round trip through the hexadecimal form keeps every channel.
  color_t c = color_init(0xab, 0xcd, 0xef, 0x12);
  EXPECT_EQ(color_parse(color_hex_str(c, hex)).color, c.color);
}

TEST(Color, PackedValueAndAccessors) {
  color_t c = color_init(1, 2, 3, 4);
  // The packed value holds r in its lowest byte and a in its highest byte.
  EXPECT_EQ(c.color, 0x04030201u);
  EXPECT_EQ(color_get_color(&c), 0x04030201u);
  EXPECT_EQ(color_r(&c) + color_g(&c) + color_b(&c) + color_a(&c), 10);
  EXPECT_EQ(color_r(NULL), 0);
  EXPECT_EQ(color_get_color(NULL), 0u);

  color_t* heap = color_create(5, 6, 7, 8);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(color_a(heap), 8);
  // from_str overwrites the given colour and returns the same pointer.
  EXPECT_EQ(color_from_str(heap, "white"), heap);
  EXPECT_EQ(heap->color, 0xffffffffu);
  EXPECT_EQ(color_destroy(heap), RET_OK);
  EXPECT_EQ(color_destroy(NULL), RET_BAD_PARAMS);
}

}  // namespace
