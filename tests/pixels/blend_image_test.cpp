#include "pixels/blend_image.h"

#include <gtest/gtest.h>

#include "tests/pixels/support/pixel_ops_fixture.h"

namespace {

// Blends a 1 × 1 source pixel over a 1 × 1 destination pixel and answers the destination.
template <typename Fn>
uint32_t blend_one(Fn fn, bitmap_format_t df, uint32_t d, bitmap_format_t sf, uint32_t s,
                   uint8_t alpha, uint16_t src_flags = 0) {
  test_bitmap dst(1, 1, df), src(1, 1, sf);
  dst.set(0, 0, d);
  src.set(0, 0, s);
  src.get()->flags |= src_flags;
  rectf_t r = rectf_init(0, 0, 1, 1);
  EXPECT_EQ(RET_OK, fn(dst.get(), src.get(), &r, &r, alpha));
  return dst.get(0, 0);
}

const bitmap_format_t kBgr565 = BITMAP_FMT_BGR565, kRgb565 = BITMAP_FMT_RGB565;

}  // namespace

TEST(BlendImage, SameFormat565MixesTheFields) {
  struct {
    uint32_t d, s;
    uint8_t alpha;
    uint32_t out;
  } cases[] = {{0x0000, 0xFFFF, 128, 0x7BEF}, {0x0000, 0xFFFF, 9, 0x0841},
               {0xFFFF, 0xFFFF, 128, 0xF7DE}, {0x0000, 0xFFFF, 8, 0x0000},
               {0x1234, 0xABCD, 249, 0xABCD}};
  for (auto& c : cases) {
    EXPECT_EQ(c.out, blend_one(blend_image_bgr565_bgr565, kBgr565, c.d, kBgr565, c.s, c.alpha))
        << (int)c.alpha;
  }
}

TEST(BlendImage, RgbThroughEightBitColoursSkipsWeightsOfEight) {
  struct {
    uint8_t alpha;
    uint32_t out;
  } cases[] = {{9, 0x0000}, {10, 0x0841}, {128, 0x7BEF}};
  for (auto& c : cases) {
    EXPECT_EQ(c.out, blend_one(blend_image_rgb565_rgb565, kRgb565, 0, kRgb565, 0xFFFF, c.alpha))
        << (int)c.alpha;
  }
  // Cross 565 formats swap red and blue: BGR565 pure red is RGB565 pure red in the other field.
  EXPECT_EQ(0x001Fu, blend_one(blend_image_rgb565_bgr565, kRgb565, 0, kBgr565, 0xF800, 255));
  EXPECT_EQ(0xF800u, blend_one(blend_image_bgr565_rgb565, kBgr565, 0, kRgb565, 0x001F, 255));
}

TEST(BlendImage, SourcePixelAlpha) {
  // alpha 249 counts as opaque; 248 mixes with weight 248: white over black gives the 5-bit
  // fields (255 × 248) >> 11 = 30 and the 6-bit field 63240 >> 10 = 61, packed 0xF7BE.
  EXPECT_EQ(0xFFFFu, blend_one(blend_image_bgr565_rgba8888, kBgr565, 0, BITMAP_FMT_RGBA8888,
                               0xF9FFFFFF, 255));
  EXPECT_EQ(0xF7BEu, blend_one(blend_image_bgr565_bgra8888, kBgr565, 0, BITMAP_FMT_BGRA8888,
                               0xF8FFFFFF, 255));
  // weight 5: BGR888 mixes it, a 16-bit destination skips it
  EXPECT_EQ(0x040404u, blend_one(blend_image_bgr888_bgra8888, BITMAP_FMT_BGR888, 0,
                                 BITMAP_FMT_BGRA8888, 0x05FFFFFF, 255));
  EXPECT_EQ(0u, blend_one(blend_image_bgr565_bgra8888, kBgr565, 0, BITMAP_FMT_BGRA8888,
                          0x05FFFFFF, 255));
  // bytes of RGBA8888 are R, G, B, A: pure red lands in the BGR888 destination's third byte
  EXPECT_EQ(0xFF0000u, blend_one(blend_image_bgr888_rgba8888, BITMAP_FMT_BGR888, 0,
                                 BITMAP_FMT_RGBA8888, 0xFF0000FF, 255));
}

TEST(BlendImage, PremultipliedSource) {
  const uint32_t src = 0x80604020;  // BGRA bytes b 0x20, g 0x40, r 0x60, a 0x80
  const uint32_t dst = 0xC8C8C8;    // BGR888 200, 200, 200
  // ((200 × 127) >> 8) + s = 99 + s: b 131, g 163, r 195.
  EXPECT_EQ(0xC3A383u, blend_one(blend_image_bgr888_bgra8888, BITMAP_FMT_BGR888, dst,
                                 BITMAP_FMT_BGRA8888, src, 255, BITMAP_FLAG_PREMULTIPLIED));
  // At global alpha 128 the channels are halved first (16, 32, 48) and A = (128 × 128) >> 8
  // = 64: ((200 × 191) >> 8) + s = 149 + s: b 165, g 181, r 197.
  EXPECT_EQ(0xC5B5A5u, blend_one(blend_image_bgr888_bgra8888, BITMAP_FMT_BGR888, dst,
                                 BITMAP_FMT_BGRA8888, src, 128, BITMAP_FLAG_PREMULTIPLIED));
}

// A "premultiplied" channel above its alpha (200 under alpha 100) over white would carry the
// sum past 255; it saturates instead of wrapping round to a dark pixel.
TEST(BlendImage, PremultipliedSumAboveAChannelSaturates) {
  const uint32_t src = 0x64C8C8C8;  // 200, 200, 200 in either byte order, alpha 100
  EXPECT_EQ(0xFFFFu, blend_one(blend_image_bgr565_rgba8888, kBgr565, 0xFFFF, BITMAP_FMT_RGBA8888,
                               src, 255, BITMAP_FLAG_PREMULTIPLIED));
  EXPECT_EQ(0xFFFFu, blend_one(blend_image_rgb565_bgra8888, kRgb565, 0xFFFF, BITMAP_FMT_BGRA8888,
                               src, 255, BITMAP_FLAG_PREMULTIPLIED));
  EXPECT_EQ(0xFFFFFFu, blend_one(blend_image_bgr888_rgba8888, BITMAP_FMT_BGR888, 0xFFFFFF,
                                 BITMAP_FMT_RGBA8888, src, 255, BITMAP_FLAG_PREMULTIPLIED));
}

TEST(BlendImage, ScalingSamplesNearestLeftColumn) {
  struct {
    rectf_t s;
    float dw;
    std::vector<uint32_t> cols;
  } cases[] = {{rectf_init(0, 0, 2, 1), 4, {0, 0, 1, 1}},
               {rectf_init(0, 0, 3, 1), 2, {0, 1}},
               {rectf_init(0.5f, 0, 4, 1), 4, {0, 1, 2, 3}},  // same size: 1:1 from column 0
               {rectf_init(0.5f, 0, 2, 1), 4, {0, 1, 1, 2}}};
  for (auto& c : cases) {
    test_bitmap src(5, 1, kBgr565), dst(6, 1, kBgr565);
    for (int32_t x = 0; x < 5; x++) src.set(x, 0, 0x100 + x);
    rectf_t d = rectf_init(0, 0, c.dw, 1);
    ASSERT_EQ(RET_OK, blend_image_bgr565_bgr565(dst.get(), src.get(), &d, &c.s, 255));
    for (size_t i = 0; i < c.cols.size(); i++) EXPECT_EQ(0x100 + c.cols[i], dst.get(i, 0)) << i;
    EXPECT_EQ(0u, dst.get(c.cols.size(), 0));
  }
}

TEST(BlendImage, RectangleEdges) {
  test_bitmap src(3, 3, kBgr565), dst(4, 4, kBgr565);
  src.fill_all(0xFFFF);
  rectf_t s1 = rectf_init(0, 0, 1, 1), s = rectf_init(0, 0, 2, 2);
  rectf_t zero = rectf_init(1, 1, 0, 2), half = rectf_init(3, 0, 0.5f, 1);
  EXPECT_EQ(RET_OK, blend_image_bgr565_bgr565(dst.get(), src.get(), &zero, &s, 255));
  EXPECT_EQ(std::vector<uint8_t>(32, 0), dst.snapshot());
  // A half-pixel-wide destination still draws its one column.
  EXPECT_EQ(RET_OK, blend_image_bgr565_bgr565(dst.get(), src.get(), &half, &s1, 255));
  EXPECT_EQ(0xFFFFu, dst.get(3, 0));
  EXPECT_EQ(0u, dst.get(3, 1));
  rectf_t d = rectf_init(0, 0, 2, 2);
  for (rectf_t bad : {rectf_init(-1, 0, 2, 2), rectf_init(2, 0, 2, 2), rectf_init(0, 2, 1, 2)}) {
    EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(dst.get(), src.get(), &d, &bad, 255));
  }
  rectf_t past = rectf_init(3, 0, 2, 1);
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(dst.get(), src.get(), &past, &s, 255));
  // A sub-pixel destination at the right edge would draw outside: refused.
  rectf_t edge = rectf_init(4, 0, 0.5f, 1);
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(dst.get(), src.get(), &edge, &s1, 255));
}

TEST(BlendImage, FractionalSourceSamplesStayInTheBitmap) {
  // The sampled span reaches one column and one row past the truncated rectangle and past
  // the bitmap's edge; the walk takes the last column and row instead.
  test_bitmap src(2, 2, kBgr565), dst(5, 5, kBgr565);
  src.fill_pattern();
  rectf_t s = rectf_init(0.9f, 0.9f, 1.0f, 1.0f), d = rectf_init(0, 0, 5, 5);
  ASSERT_EQ(RET_OK, blend_image_bgr565_bgr565(dst.get(), src.get(), &d, &s, 255));
  EXPECT_EQ(test_bitmap::pattern(0, 0), dst.get(0, 0));
  EXPECT_EQ(test_bitmap::pattern(1, 1), dst.get(4, 4));
  rectf_t neg = rectf_init(-0.5f, 0, 1.5f, 1);
  ASSERT_EQ(RET_OK, blend_image_bgr565_bgr565(dst.get(), src.get(), &d, &neg, 255));
  EXPECT_EQ(test_bitmap::pattern(0, 0), dst.get(0, 0));
}

TEST(BlendImage, TurnedDestination) {
  // Logical frame 6 × 4 stored turned by 90: the bitmap is 4 × 6.
  test_bitmap src(2, 1, kBgr565), dst(4, 6, kBgr565);
  src.set(0, 0, 0x1111);
  src.set(1, 0, 0x2222);
  rectf_t d = rectf_init(0, 0, 2, 1), s = rectf_init(0, 0, 2, 1);
  ASSERT_EQ(RET_OK, blend_image_rotate_bgr565_bgr565(dst.get(), src.get(), &d, &s, 255, 90));
  EXPECT_EQ(0x1111u, dst.get(0, 5));
  EXPECT_EQ(0x2222u, dst.get(0, 4));
  // The scaled walk puts each pixel at the same spot.
  test_bitmap dst2(4, 6, kBgr565);
  rectf_t d2 = rectf_init(0, 0, 4, 1);
  ASSERT_EQ(RET_OK, blend_image_rotate_bgr565_bgr565(dst2.get(), src.get(), &d2, &s, 255, 90));
  EXPECT_EQ(0x1111u, dst2.get(0, 5));
  EXPECT_EQ(0x1111u, dst2.get(0, 4));
  EXPECT_EQ(0x2222u, dst2.get(0, 3));
  EXPECT_EQ(0x2222u, dst2.get(0, 2));
  for (int32_t o : {180, 270}) {
    test_bitmap dst3(o == 180 ? 6 : 4, o == 180 ? 4 : 6, kBgr565);
    ASSERT_EQ(RET_OK, blend_image_rotate_bgr565_bgr565(dst3.get(), src.get(), &d, &s, 255, o));
    EXPECT_EQ(0x1111u, o == 180 ? dst3.get(5, 3) : dst3.get(3, 0)) << o;
    EXPECT_EQ(0x2222u, o == 180 ? dst3.get(4, 3) : dst3.get(3, 1)) << o;
  }
}

TEST(BlendImage, OrientedEntryRules) {
  test_bitmap src(1, 1, kBgr565), dst(1, 1, kBgr565);
  src.set(0, 0, 0xFFFF);
  rectf_t r = rectf_init(0, 0, 1, 1);
  EXPECT_EQ(RET_NOT_IMPL, blend_image_rotate_bgr565_bgr565(dst.get(), src.get(), &r, &r, 255, 45));
  EXPECT_EQ(RET_OK, blend_image_rotate_bgr565_bgr565(dst.get(), src.get(), &r, &r, 8, 45));
  // Orientation 0 passes 249 to 254 on: an opaque white source then weighs
  // A = (255 × 249) >> 8 = 248 over black, (255 × 248) >> 8 = 247 per channel, which narrows
  // to 30 in the 5-bit fields and 61 in the 6-bit one: 0xF7BE.
  test_bitmap s32(1, 1, BITMAP_FMT_RGBA8888), d16(1, 1, kRgb565);
  s32.set(0, 0, 0xFFFFFFFF);
  ASSERT_EQ(RET_OK, blend_image_rotate_rgb565_rgba8888(d16.get(), s32.get(), &r, &r, 249, 0));
  EXPECT_EQ(0xF7BEu, d16.get(0, 0));
  EXPECT_EQ(0xFFFFu, blend_one(blend_image_rgb565_rgba8888, kRgb565, 0, BITMAP_FMT_RGBA8888,
                               0xFFFFFFFF, 249));
}

TEST(BlendImage, WrongFormatsOrNullsAreBadParams) {
  test_bitmap a(1, 1, kBgr565), b(1, 1, kRgb565);
  rectf_t r = rectf_init(0, 0, 1, 1);
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(a.get(), b.get(), &r, &r, 255));
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(b.get(), a.get(), &r, &r, 255));
  EXPECT_EQ(RET_BAD_PARAMS, blend_image_bgr565_bgr565(a.get(), a.get(), NULL, &r, 255));
  EXPECT_EQ(RET_BAD_PARAMS,
            blend_image_rotate_bgr565_rgb565(a.get(), a.get(), &r, &r, 255, 90));
}
