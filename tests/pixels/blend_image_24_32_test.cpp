#include "pixels/blend_image_24_32.h"

#include <gtest/gtest.h>

#include "tests/pixels/support/pixel_ops_fixture.h"

namespace {

typedef ret_t (*blend_fn)(bitmap_t*, bitmap_t*, const rectf_t*, const rectf_t*, uint8_t);
typedef ret_t (*blend_ex_fn)(bitmap_t*, bitmap_t*, const rectf_t*, const rectf_t*, uint8_t,
                             int32_t);

std::vector<uint8_t> blend_one(blend_fn fn, bitmap_format_t df, std::vector<uint8_t> d,
                               bitmap_format_t sf, std::vector<uint8_t> s, uint8_t alpha,
                               uint16_t src_flags = 0) {
  test_bitmap dst(1, 1, df), src(1, 1, sf);
  dst.set_bytes(0, 0, d);
  src.set_bytes(0, 0, s);
  src.get()->flags |= src_flags;
  rectf_t r = rectf_init(0, 0, 1, 1);
  EXPECT_EQ(RET_OK, fn(dst.get(), src.get(), &r, &r, alpha));
  return dst.bytes(0, 0);
}

std::vector<uint8_t> blend_one_ex(blend_ex_fn fn, std::vector<uint8_t> d, std::vector<uint8_t> s,
                                  uint8_t alpha) {
  test_bitmap dst(1, 1, BITMAP_FMT_RGB888), src(1, 1, BITMAP_FMT_RGB888);
  dst.set_bytes(0, 0, d);
  src.set_bytes(0, 0, s);
  rectf_t r = rectf_init(0, 0, 1, 1);
  EXPECT_EQ(RET_OK, fn(dst.get(), src.get(), &r, &r, alpha, 0));
  return dst.bytes(0, 0);
}

typedef std::vector<uint8_t> px;
const bitmap_format_t kRgb888 = BITMAP_FMT_RGB888, kBgra = BITMAP_FMT_BGRA8888,
                      kRgba = BITMAP_FMT_RGBA8888;

}  // namespace

TEST(BlendImage2432, GlobalAlphaThresholds) {
  // A = (255 × alpha) >> 8, then (100 × (255 − A) + 200 × A) >> 8, worked by hand:
  // alpha 9: A = 8, 26300 >> 8 = 102; alpha 248: A = 247, 50200 >> 8 = 196.
  px d = {100, 100, 100}, s = {200, 200, 200};
  struct {
    uint8_t alpha;
    uint8_t out;
  } cases[] = {{0, 100}, {8, 100}, {9, 102}, {248, 196}, {249, 200}, {255, 200}};
  for (auto& c : cases) {
    EXPECT_EQ(px(3, c.out), blend_one(blend_image_rgb888_rgb888, kRgb888, d, kRgb888, s, c.alpha))
        << (int)c.alpha;
  }
  // The oriented entry uses the alpha as given: 249 weighs 248 (50300 >> 8 = 196), 250 weighs
  // 249 and copies.
  EXPECT_EQ(px(3, 196), blend_one_ex(blend_image_rgb888_rgb888_ex, d, s, 249));
  EXPECT_EQ(px(3, 200), blend_one_ex(blend_image_rgb888_rgb888_ex, d, s, 250));
}

TEST(BlendImage2432, SixteenBitSourcesWidenWithoutReplication) {
  px ones = {0xFF, 0xFF};
  EXPECT_EQ((px{248, 252, 248}), blend_one(blend_image_rgb888_bgr565, kRgb888, {0, 0, 0},
                                           BITMAP_FMT_BGR565, ones, 255));
  EXPECT_EQ((px{248, 252, 248, 255}), blend_one(blend_image_bgra8888_bgr565, kBgra, {0, 0, 0, 0},
                                                BITMAP_FMT_BGR565, ones, 255));
  // RGB565 red field (bits 0-4) lands in the R byte; BGRA8888 stores bytes B, G, R, A
  EXPECT_EQ((px{0, 0, 248, 255}), blend_one(blend_image_bgra8888_rgb565, kBgra, {9, 9, 9, 9},
                                            BITMAP_FMT_RGB565, {0x1F, 0x00}, 255));
  EXPECT_EQ((px{248, 0, 0, 255}), blend_one(blend_image_rgba8888_rgb565, kRgba, {9, 9, 9, 9},
                                            BITMAP_FMT_RGB565, {0x1F, 0x00}, 255));
}

TEST(BlendImage2432, SourcePixelAlpha) {
  EXPECT_EQ((px{5, 6, 7, 8}), blend_one(blend_image_rgba8888_rgba8888, kRgba, {5, 6, 7, 8}, kRgba,
                                        {200, 200, 200, 0}, 255));
  EXPECT_EQ((px{1, 2, 3, 249}), blend_one(blend_image_rgba8888_rgba8888, kRgba, {5, 6, 7, 255},
                                          kRgba, {1, 2, 3, 249}, 255));
  // Into RGB888 a channel 200 of alpha 128 over 100: (100 * 127 + 200 * 128) >> 8
  EXPECT_EQ(px(3, 149), blend_one(blend_image_rgb888_bgra8888, kRgb888, {100, 100, 100}, kBgra,
                                  {200, 200, 200, 128}, 255));
  // RGBA8888 bytes R, G, B, A into RGB888 bytes R, G, B
  EXPECT_EQ((px{1, 2, 3}), blend_one(blend_image_rgb888_rgba8888, kRgb888, {0, 0, 0}, kRgba,
                                     {1, 2, 3, 255}, 255));
}

TEST(BlendImage2432, DestinationAlpha) {
  // A transparent pixel takes the source colour with the effective alpha.
  EXPECT_EQ((px{248, 252, 248, 127}), blend_one(blend_image_rgba8888_bgr565, kRgba, {1, 2, 3, 0},
                                                BITMAP_FMT_BGR565, {0xFF, 0xFF}, 128));
  // An opaque one mixes and stays opaque: (10 × 127 + s × 128) >> 8 gives 26870 >> 8 = 104,
  // 14070 >> 8 = 54 and 1270 >> 8 = 4.
  EXPECT_EQ((px{104, 54, 4, 255}),
            blend_one(blend_image_bgra8888_bgra8888, kBgra, {10, 10, 10, 250}, kBgra,
                      {200, 100, 0, 128}, 255));
  // A translucent one is composited: combined alpha 100 + 128 − 100 × 128 / 256 = 178; the
  // destination weighs (100 × 127) >> 8 = 49, so red = (40 × 49 + 200 × 128) / 178 = 154.
  EXPECT_EQ((px{154, 0, 0, 178}),
            blend_one(blend_image_rgba8888_bgra8888, kRgba, {40, 0, 0, 100}, kBgra,
                      {0, 0, 200, 128}, 255));
}

TEST(BlendImage2432, PremultipliedSource) {
  // Opaque destination: ((100 × 127) >> 8) + s = 49 + s, stored as bytes B, G, R, A.
  EXPECT_EQ((px{49, 113, 81, 255}),
            blend_one(blend_image_bgra8888_rgba8888, kBgra, {100, 100, 100, 255}, kRgba,
                      {32, 64, 0, 128}, 255, BITMAP_FLAG_PREMULTIPLIED));
  // Translucent destination: the premultiplied channel enters with its full weight,
  // red = (40 × 49 + 100 × 256) / 178 = 27560 / 178 = 154.
  EXPECT_EQ((px{154, 0, 0, 178}),
            blend_one(blend_image_rgba8888_rgba8888, kRgba, {40, 0, 0, 100}, kRgba,
                      {100, 0, 0, 128}, 255, BITMAP_FLAG_PREMULTIPLIED));
  // Channels above their alpha cannot wrap round.
  EXPECT_EQ(px(3, 255), blend_one(blend_image_rgb888_rgba8888, kRgb888, {250, 250, 250}, kRgba,
                                  {200, 200, 200, 100}, 255, BITMAP_FLAG_PREMULTIPLIED));
}

TEST(BlendImage2432, ScaledAndOneToOneWalks) {
  test_bitmap src(4, 1, kRgb888), dst(4, 1, kRgb888);
  for (int32_t x = 0; x < 4; x++) src.set(x, 0, 0x10 + x);
  rectf_t s = rectf_init(0, 0, 4, 1), d = rectf_init(0, 0, 3, 1);
  ASSERT_EQ(RET_OK, blend_image_rgb888_rgb888(dst.get(), src.get(), &d, &s, 255));
  EXPECT_EQ(0x10u, dst.get(0, 0));
  EXPECT_EQ(0x11u, dst.get(1, 0));
  EXPECT_EQ(0x12u, dst.get(2, 0));
  EXPECT_EQ(0u, dst.get(3, 0));
  // 3.7 wide into 3.2 wide: both truncate to 3, so 1:1 with fractions ignored.
  rectf_t s2 = rectf_init(0.6f, 0, 3.7f, 1), d2 = rectf_init(0, 0, 3.2f, 1);
  ASSERT_EQ(RET_OK, blend_image_rgb888_rgb888(dst.get(), src.get(), &d2, &s2, 255));
  EXPECT_EQ(0x10u, dst.get(0, 0));
  EXPECT_EQ(0x12u, dst.get(2, 0));
}

TEST(BlendImage2432, TurnedDestinations) {
  // A 2 × 2 source over a whole 2 × 2 logical frame.
  test_bitmap src(2, 2, kRgba);
  src.fill_pattern();
  for (int32_t i = 0; i < 4; i++) src.set(i % 2, i / 2, src.get(i % 2, i / 2) | 0xFF000000);
  rectf_t r = rectf_init(0, 0, 2, 2);
  struct {
    int32_t o;
    int32_t x, y;  // where source (0, 0) lands
    int32_t x1, y1;  // where source (1, 0) lands
  } cases[] = {{180, 1, 1, 0, 1}, {90, 0, 1, 0, 0}, {270, 1, 0, 1, 1}};
  for (auto& c : cases) {
    test_bitmap dst(2, 2, kRgba);
    ASSERT_EQ(RET_OK, blend_image_rgba8888_rgba8888_ex(dst.get(), src.get(), &r, &r, 255, c.o));
    EXPECT_EQ(src.get(0, 0), dst.get(c.x, c.y)) << c.o;
    EXPECT_EQ(src.get(1, 0), dst.get(c.x1, c.y1)) << c.o;
  }
  test_bitmap dst(2, 2, kRgba);
  EXPECT_EQ(RET_NOT_IMPL, blend_image_rgba8888_rgba8888_ex(dst.get(), src.get(), &r, &r, 9, 45));
  // Out of the logical screen: clipped away, nothing drawn outside.
  rectf_t off = rectf_init(5, 5, 2, 2);
  for (int32_t o : {90, 180, 270}) {
    blend_image_rgba8888_rgba8888_ex(dst.get(), src.get(), &off, &r, 255, o);
    rectf_t big = rectf_init(0, 0, 5, 5);
    blend_image_rgba8888_rgba8888_ex(dst.get(), src.get(), &big, &r, 255, o);
  }
}

TEST(BlendImage2432, BadRectanglesAndFormats) {
  test_bitmap src(2, 2, kRgb888), dst(2, 2, kRgb888), other(2, 2, kBgra);
  rectf_t r = rectf_init(0, 0, 2, 2), past = rectf_init(1, 0, 2, 2), zero = rectf_init(0, 0, 0, 2);
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_rgb888_rgb888(dst.get(), src.get(), &past, &r, 255));
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_rgb888_rgb888(dst.get(), src.get(), &r, &past, 255));
  EXPECT_EQ(RET_OK, blend_image_rgb888_rgb888(dst.get(), src.get(), &zero, &past, 255));
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_rgb888_rgb888(dst.get(), other.get(), &r, &r, 255));
}
