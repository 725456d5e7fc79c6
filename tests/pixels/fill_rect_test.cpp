/*
 * Tests the per-format rectangle fill and clear routines on bitmaps. Clear writes the colour,
 * alpha included where the layout has it, straight into each pixel. Fill blends the colour over
 * what is there and writes it as clear would once alpha exceeds 248. The kFormats table pairs each
 * of eight formats with its two functions and the bytes clear stores for colour (10, 20, 30, 40),
 * so layout tests loop over all of them. Further cases pin the integer blend arithmetic, clipping,
 * row padding and parameter checks, and compare every 16-bit value against a field formula.
 */
#include "pixels/fill_rect.h"

#include <gtest/gtest.h>

#include "tests/pixels/support/pixel_ops_fixture.h"

namespace {

// Every fill_ and clear_ function shares this signature, so the table can hold them as plain
// pointers.
typedef ret_t (*rect_fn)(bitmap_t*, const rect_t*, color_t);

rect_t whole(const test_bitmap& b) {
  return rect_init(0, 0, b.get()->w, b.get()->h);
}

struct format_case {
  bitmap_format_t format;
  rect_fn fill;
  rect_fn clear;
  std::vector<uint8_t> stored;  // (10, 20, 30, 40) as stored by clear
};

// The 565 rows keep the top bits of each channel: 10 >> 3 = 1, 20 >> 2 = 5, 30 >> 3 = 3. The
// 16-bit value is stored low byte first, so 0x18A1 appears as A1, 18 and 0x08A3 as A3, 08.
const format_case kFormats[] = {
    {BITMAP_FMT_RGBA8888, fill_rect_rgba8888, clear_rect_rgba8888, {10, 20, 30, 40}},
    {BITMAP_FMT_ABGR8888, fill_rect_abgr8888, clear_rect_abgr8888, {40, 30, 20, 10}},
    {BITMAP_FMT_BGRA8888, fill_rect_bgra8888, clear_rect_bgra8888, {30, 20, 10, 40}},
    {BITMAP_FMT_ARGB8888, fill_rect_argb8888, clear_rect_argb8888, {40, 10, 20, 30}},
    // RGB565: red 1, green 5, blue 3 -> 1 | 5 << 5 | 3 << 11
    {BITMAP_FMT_RGB565, fill_rect_rgb565, clear_rect_rgb565, {0xA1, 0x18}},
    // BGR565: blue 3 | green 5 << 5 | red 1 << 11
    {BITMAP_FMT_BGR565, fill_rect_bgr565, clear_rect_bgr565, {0xA3, 0x08}},
    {BITMAP_FMT_RGB888, fill_rect_rgb888, clear_rect_rgb888, {10, 20, 30}},
    {BITMAP_FMT_BGR888, fill_rect_bgr888, clear_rect_bgr888, {30, 20, 10}},
};

}  // namespace

TEST(FillRect, ClearStoresTheColourInEachLayout) {
  for (const format_case& c : kFormats) {
    test_bitmap b(3, 2, c.format);
    // Only columns 1 and 2 of row 1 are covered; the two neighbours checked below must stay zero.
    rect_t r = rect_init(1, 1, 2, 1);
    ASSERT_EQ(RET_OK, c.clear(b.get(), &r, color_init(10, 20, 30, 40))) << c.format;
    EXPECT_EQ(c.stored, b.bytes(2, 1)) << c.format;
    EXPECT_EQ(c.stored, b.bytes(1, 1)) << c.format;
    EXPECT_EQ(std::vector<uint8_t>(b.bpp(), 0), b.bytes(0, 1)) << c.format;
    EXPECT_EQ(std::vector<uint8_t>(b.bpp(), 0), b.bytes(2, 0)) << c.format;
  }
}

TEST(FillRect, AlphaAbove248FillsAsOpaque) {
  for (const format_case& c : kFormats) {
    test_bitmap b(2, 2, c.format);
    rect_t r = whole(b);
    ASSERT_EQ(RET_OK, c.fill(b.get(), &r, color_init(10, 20, 30, 249))) << c.format;
    std::vector<uint8_t> expected = c.stored;
    // In the stored bytes only the alpha byte of the 32-bit formats equals 40, so this swaps in
    // 249 there and leaves 24- and 16-bit layouts as clear writes them.
    for (uint8_t& v : expected) v = v == 40 ? 249 : v;  // 32-bit formats keep the alpha byte
    EXPECT_EQ(expected, b.bytes(1, 1)) << c.format;
  }
}

TEST(FillRect, TranslucentFillArithmetic) {
  {  // black at 248 over a 24-bit channel of 255: (255 * 7) >> 8
    test_bitmap b(1, 1, BITMAP_FMT_RGB888);
    b.set_bytes(0, 0, {255, 255, 255});
    rect_t r = whole(b);
    fill_rect_rgb888(b.get(), &r, color_init(0, 0, 0, 248));
    // The colour weight is 255 − 248 = 7 for the destination, and black adds nothing: (255 × 7) >>
    // 8 = 1785 >> 8 = 6.
    EXPECT_EQ((std::vector<uint8_t>{6, 6, 6}), b.bytes(0, 0));
  }
  {  // alpha 0 still scales by 255/256, black or not
    test_bitmap b(1, 1, BITMAP_FMT_BGR888);
    rect_t r = whole(b);
    b.set_bytes(0, 0, {200, 200, 200});
    fill_rect_bgr888(b.get(), &r, color_init(0, 0, 0, 0));
    // 200 × 255 = 51000, and 51000 >> 8 = 199; the colour's share is (c × 0) >> 8 = 0, so 90 gives
    // the same result as black.
    EXPECT_EQ((std::vector<uint8_t>{199, 199, 199}), b.bytes(0, 0));
    b.set_bytes(0, 0, {200, 200, 200});
    fill_rect_bgr888(b.get(), &r, color_init(90, 90, 90, 0));
    EXPECT_EQ((std::vector<uint8_t>{199, 199, 199}), b.bytes(0, 0));
  }
  {  // an RGB565 red field of 31 at alpha 0 becomes 30
    test_bitmap b(1, 1, BITMAP_FMT_RGB565);
    b.set(0, 0, 0x001F);
    rect_t r = whole(b);
    fill_rect_rgb565(b.get(), &r, color_init(50, 0, 0, 0));
    // The field widens to 31 << 3 = 248, then 248 × 255 = 63240, and 63240 >> 11 = 30.
    EXPECT_EQ(30u, b.get(0, 0) & 0x1F);
  }
  {  // RGB565 white under red at 128: red 31, green 31, blue 15
    test_bitmap b(1, 1, BITMAP_FMT_RGB565);
    b.set(0, 0, 0xFFFF);
    rect_t r = whole(b);
    fill_rect_rgb565(b.get(), &r, color_init(255, 0, 0, 128));
    // k = 127 and the red share is (255 × 128) >> 8 = 127. Red is (248 × 127 + 127 × 256) >> 11 =
    // 31, green is (252 × 127) >> 10 = 31, and blue is (248 × 127) >> 11 = 15. That packs to 31 |
    // 31 << 5 | 15 << 11 = 0x7BFF.
    EXPECT_EQ(0x7BFFu, b.get(0, 0));
  }
  {  // the same on BGR565 swaps the red and blue fields
    test_bitmap b(1, 1, BITMAP_FMT_BGR565);
    b.set(0, 0, 0xFFFF);
    rect_t r = whole(b);
    fill_rect_bgr565(b.get(), &r, color_init(255, 0, 0, 128));
    // With red in the top field the same values pack as 31 << 11 | 31 << 5 | 15 = 0xFBEF.
    EXPECT_EQ(0xFBEFu, b.get(0, 0));
  }
}

TEST(FillRect, ThirtyTwoBitAlphaComposition) {
  {  // a transparent pixel takes the colour: r (127 * 256) / 128
    test_bitmap b(1, 1, BITMAP_FMT_BGRA8888);
    rect_t r = whole(b);
    fill_rect_bgra8888(b.get(), &r, color_init(255, 0, 0, 128));
    // Bytes are in the format's own order, so for BGRA the red 254 is the third byte and alpha the
    // fourth.
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 254, 128}), b.bytes(0, 0));
  }
  {
    test_bitmap b(1, 1, BITMAP_FMT_RGBA8888);
    b.set_bytes(0, 0, {100, 100, 100, 100});
    rect_t r = whole(b);
    fill_rect_rgba8888(b.get(), &r, color_init(200, 50, 0, 100));
    EXPECT_EQ((std::vector<uint8_t>{161, 67, 37, 161}), b.bytes(0, 0));
  }
  {  // black makes a translucent pixel more transparent and darker
    test_bitmap b(1, 1, BITMAP_FMT_ARGB8888);
    b.set_bytes(0, 0, {100, 200, 100, 50});
    rect_t r = whole(b);
    fill_rect_argb8888(b.get(), &r, color_init(0, 0, 0, 128));
    // ARGB puts alpha first. The expected alpha is 49 = (100 × 127) >> 8, and each colour byte is
    // the old channel times that alpha, shifted right by 8.
    EXPECT_EQ((std::vector<uint8_t>{49, (200 * 49) >> 8, (100 * 49) >> 8, (50 * 49) >> 8}),
              b.bytes(0, 0));
  }
  {  // an opaque pixel stays opaque
    test_bitmap b(1, 1, BITMAP_FMT_ABGR8888);
    b.set_bytes(0, 0, {245, 100, 100, 100});
    rect_t r = whole(b);
    fill_rect_abgr8888(b.get(), &r, color_init(0, 0, 0, 128));
    // ABGR's leading 245 is the alpha. The result alpha becomes 255 while each channel falls to
    // (100 × 127) >> 8 = 49.
    EXPECT_EQ((std::vector<uint8_t>{255, 49, 49, 49}), b.bytes(0, 0));
  }
}

// The 565 clear has no alpha to store and writes full white despite alpha 0. The RGBA clear
// overwrites all four old bytes, alpha 0 included.
TEST(FillRect, ClearIgnoresAlphaOnlyWhereTheFormatHasNone) {
  test_bitmap b16(1, 1, BITMAP_FMT_BGR565), b32(1, 1, BITMAP_FMT_RGBA8888);
  b32.set_bytes(0, 0, {1, 2, 3, 4});
  rect_t r = whole(b16);
  clear_rect_bgr565(b16.get(), &r, color_init(255, 255, 255, 0));
  clear_rect_rgba8888(b32.get(), &r, color_init(9, 8, 7, 0));
  EXPECT_EQ(0xFFFFu, b16.get(0, 0));
  EXPECT_EQ((std::vector<uint8_t>{9, 8, 7, 0}), b32.bytes(0, 0));
}

TEST(FillRect, PaddedRowsKeepTheirPadding) {
  for (uint8_t alpha : {255, 128}) {
    // Each row is 5 × 3 = 15 pixel bytes in a 20-byte stride. Bytes 15 to 19 of every row must
    // stay zero on both the opaque (255) and blended (128) paths.
    test_bitmap b(5, 3, BITMAP_FMT_RGB888, 20);
    rect_t r = whole(b);
    ASSERT_EQ(RET_OK, fill_rect_rgb888(b.get(), &r, color_init(255, 255, 255, alpha)));
    std::vector<uint8_t> all = b.snapshot();
    for (size_t i = 0; i < all.size(); i++) {
      EXPECT_EQ(i % 20 < 15, all[i] != 0) << "byte " << i << " alpha " << (int)alpha;
    }
  }
}

TEST(FillRect, EmptyRectangleOrNoPixelsAreBadParams) {
  test_bitmap b(4, 4, BITMAP_FMT_BGR565);
  for (rect_t r : {rect_init(0, 0, 0, 2), rect_init(0, 0, 2, -1)}) {
    EXPECT_EQ(RET_BAD_PARAMS, fill_rect_bgr565(b.get(), &r, color_init(1, 2, 3, 128)));
    EXPECT_EQ(RET_BAD_PARAMS, clear_rect_bgr565(b.get(), &r, color_init(1, 2, 3, 255)));
  }
  // 32 bytes is the whole 4 × 4 × 2 bitmap: refused rectangles write nothing.
  EXPECT_EQ(std::vector<uint8_t>(32, 0), b.snapshot());
  // A bitmap with all fields zero except its format has no pixel memory and must be refused.
  bitmap_t none;
  memset(&none, 0, sizeof(none));
  none.format = BITMAP_FMT_BGR565;
  rect_t r = rect_init(0, 0, 1, 1);
  EXPECT_EQ(RET_BAD_PARAMS, fill_rect_bgr565(&none, &r, color_init(1, 2, 3, 255)));
}

TEST(FillRect, RectangleIsClippedToTheBitmap) {
  test_bitmap b(4, 3, BITMAP_FMT_BGRA8888);
  // The first rectangle runs past the right and bottom edges, the second starts at −5 and reaches
  // x and y 1, and the third lies wholly outside. All three return RET_OK and touch only the
  // in-bitmap part.
  for (rect_t r : {rect_init(2, 1, 100, 100), rect_init(-5, -5, 7, 7), rect_init(9, 9, 2, 2)}) {
    EXPECT_EQ(RET_OK, clear_rect_bgra8888(b.get(), &r, color_init(1, 1, 1, 1)));
    EXPECT_EQ(RET_OK, fill_rect_bgra8888(b.get(), &r, color_init(200, 200, 200, 128)));
  }
  for (int32_t y = 0; y < 3; y++) {
    for (int32_t x = 0; x < 4; x++) {
      bool touched = (x >= 2 && y >= 1) || (x <= 1 && y <= 1);
      EXPECT_EQ(touched, b.get(x, y) != 0) << x << "," << y;
    }
  }
}

TEST(FillRect, WrongFormatIsRefused) {
  test_bitmap b(2, 2, BITMAP_FMT_RGB565);
  rect_t r = whole(b);
  // The function's format must match the bitmap's, otherwise RET_BAD_PARAMS.
  EXPECT_EQ(RET_BAD_PARAMS, fill_rect_rgba8888(b.get(), &r, color_init(1, 2, 3, 255)));
  EXPECT_EQ(RET_BAD_PARAMS, clear_rect_bgr888(b.get(), &r, color_init(1, 2, 3, 255)));
}

TEST(FillRect, SixteenBitBlendMatchesTheWidenedFieldFormulaForEveryPixel) {
  // Every 16-bit value once, under a few colours and alphas, against the field formula
  // ((f << 3) * k + X * 256) >> 11 for 5-bit fields and ((f << 2) * k + X * 256) >> 10.
  test_bitmap b(256, 256, BITMAP_FMT_BGR565);
  rect_t r = whole(b);
  for (color_t c : {color_init(255, 128, 3, 200), color_init(0, 0, 0, 77), color_init(9, 250, 99, 1)}) {
    for (uint32_t v = 0; v < 65536; v++) b.set(v & 255, v >> 8, v);
    ASSERT_EQ(RET_OK, fill_rect_bgr565(b.get(), &r, c));
    // k weighs the destination. The colour's premultiplied channel times 256 puts it on the same
    // scale as the widened field times k.
    uint32_t a = c.rgba.a, k = 255 - a;
    uint32_t xr = (c.rgba.r * a) >> 8, xg = (c.rgba.g * a) >> 8, xb = (c.rgba.b * a) >> 8;
    for (uint32_t v = 0; v < 65536; v++) {
      // BGR565 keeps red in bits 11–15 and blue in bits 0–4, so red is read from the top field.
      uint32_t red = ((((v >> 11) & 31) << 3) * k + xr * 256) >> 11;
      uint32_t green = ((((v >> 5) & 63) << 2) * k + xg * 256) >> 10;
      uint32_t blue = (((v & 31) << 3) * k + xb * 256) >> 11;
      ASSERT_EQ(red << 11 | green << 5 | blue, b.get(v & 255, v >> 8)) << v;
    }
  }
}
