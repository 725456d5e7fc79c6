/*
 * Tests the g2d front end and the soft routines behind it on test_bitmap images. The tests cover
 * null arguments, which format pairs each operation accepts, per-format fill and clear, and when a
 * same-size opaque blend becomes a plain copy and how that copy rounds its rectangles. They also
 * check copy clipping and rotation dispatch. The last test sweeps format values 1 to 10 and checks
 * fill, clear, rotate and blend support against a bitmask table.
 */
#include "pixels/soft_g2d.h"

#include <gtest/gtest.h>

#include "pixels/g2d.h"
#include "tests/pixels/support/pixel_ops_fixture.h"

TEST(G2d, FrontEndNullArguments) {
  test_bitmap b(2, 2, BITMAP_FMT_BGR565);
  rect_t r = rect_init(0, 0, 2, 2);
  rectf_t rf = rectf_init(0, 0, 2, 2);
  color_t c = color_init(255, 255, 255, 255);
  // A null rectangle or bitmap makes these front-end calls return RET_OK and draw nothing, so all
  // 8 bytes (2x2 pixels of 2 bytes) stay zero. A null blend source, and null rectangles given
  // straight to the soft routines, are RET_BAD_PARAMS instead.
  EXPECT_EQ(RET_OK, g2d_fill_rect(b.get(), NULL, c));
  EXPECT_EQ(RET_OK, g2d_clear_rect(NULL, &r, c));
  EXPECT_EQ(RET_OK, g2d_copy_image(b.get(), NULL, &r, 0, 0));
  EXPECT_EQ(RET_OK, g2d_rotate_image(b.get(), b.get(), NULL, 90));
  EXPECT_EQ(std::vector<uint8_t>(8, 0), b.snapshot());
  EXPECT_EQ(RET_BAD_PARAMS, g2d_blend_image(b.get(), NULL, &rf, &rf, 255));
  EXPECT_EQ(RET_BAD_PARAMS, soft_fill_rect(b.get(), NULL, c));
  EXPECT_EQ(RET_BAD_PARAMS, soft_copy_image(b.get(), b.get(), NULL, 0, 0));
  EXPECT_EQ(RET_OK, g2d_fill_rect(b.get(), &r, c));
  // An opaque white fill in BGR565 stores 0xFFFF.
  EXPECT_EQ(0xFFFFu, b.get(1, 1));
}

TEST(G2d, UnsupportedFormatsAreNotImplemented) {
  test_bitmap gray(2, 2, BITMAP_FMT_GRAY), gray2(2, 2, BITMAP_FMT_GRAY), mono(16, 2, BITMAP_FMT_MONO);
  test_bitmap bgr565(2, 2, BITMAP_FMT_BGR565), rgb888(2, 2, BITMAP_FMT_RGB888);
  test_bitmap argb(2, 2, BITMAP_FMT_ARGB8888), abgr(2, 2, BITMAP_FMT_ABGR8888),
      abgr2(2, 2, BITMAP_FMT_ABGR8888);
  rect_t r = rect_init(0, 0, 1, 1);
  rectf_t rf = rectf_init(0, 0, 1, 1);
  color_t c = color_init(1, 2, 3, 255);
  EXPECT_EQ(RET_NOT_IMPL, g2d_fill_rect(gray.get(), &r, c));
  EXPECT_EQ(RET_NOT_IMPL, g2d_clear_rect(mono.get(), &r, c));
  EXPECT_EQ(RET_NOT_IMPL, g2d_blend_image(bgr565.get(), rgb888.get(), &rf, &rf, 255));
  EXPECT_EQ(RET_NOT_IMPL, g2d_blend_image(argb.get(), bgr565.get(), &rf, &rf, 255));
  EXPECT_EQ(RET_NOT_IMPL, g2d_blend_image(gray.get(), bgr565.get(), &rf, &rf, 255));
  EXPECT_EQ(RET_NOT_IMPL, g2d_rotate_image(abgr.get(), abgr2.get(), &r, 90));
  EXPECT_EQ(RET_NOT_IMPL, g2d_rotate_image(gray.get(), gray2.get(), &r, 90));
  // Mismatched source and destination formats are rejected as bad parameters, not as unsupported.
  EXPECT_EQ(RET_BAD_PARAMS, g2d_rotate_image(bgr565.get(), rgb888.get(), &r, 90));
}

TEST(G2d, FillAndClearPickTheFormatsRoutine) {
  test_bitmap b(1, 1, BITMAP_FMT_BGR888), b2(1, 1, BITMAP_FMT_RGBA8888);
  rect_t r = rect_init(0, 0, 1, 1);
  // Clear writes the color even with alpha 0, and BGR888 stores blue first, so (1, 2, 3) reads
  // back as bytes 3, 2, 1.
  ASSERT_EQ(RET_OK, g2d_clear_rect(b.get(), &r, color_init(1, 2, 3, 0)));
  EXPECT_EQ((std::vector<uint8_t>{3, 2, 1}), b.bytes(0, 0));
  // Unlike the clear above, this fill at alpha 128 stores red as 254 and the alpha byte as 128.
  ASSERT_EQ(RET_OK, g2d_fill_rect(b2.get(), &r, color_init(255, 0, 0, 128)));
  EXPECT_EQ((std::vector<uint8_t>{254, 0, 0, 128}), b2.bytes(0, 0));
}

TEST(G2d, EqualSizeOpaqueSameFormatBlendIsACopy) {
  test_bitmap src(16, 8, BITMAP_FMT_BGR565);
  src.fill_pattern();
  rectf_t s = rectf_init(2.5f, 1, 10.5f, 4);
  // Alpha 249 still takes the copy path, which rounds x 2.5 to start at column 3. Alpha 248 blends
  // and truncates to column 2, and so does a destination 11 wide, since it no longer matches the
  // 10.5 source width.
  struct {
    rectf_t d;
    uint8_t alpha;
    int32_t sx;  // first source column drawn: the copy rounds, the blend truncates
    int32_t dx;
  } cases[] = {{rectf_init(20.7f, 3.2f, 10.5f, 4), 249, 3, 20},
               {rectf_init(20.7f, 3.2f, 10.5f, 4), 248, 2, 20},
               {rectf_init(20.7f, 3.2f, 11, 4), 255, 2, 20}};
  for (auto& c : cases) {
    test_bitmap dst(40, 10, BITMAP_FMT_BGR565);
    ASSERT_EQ(RET_OK, g2d_blend_image(dst.get(), src.get(), &c.d, &s, c.alpha));
    test_bitmap expect(40, 10, BITMAP_FMT_BGR565);
    rectf_t d = rectf_init(c.dx, 3, 1, 1), one = rectf_init(c.sx, 1, 1, 1);
    // The reference is a one-pixel blend of the expected source column; the copy case uses 255 so
    // the reference pixel is unblended.
    ASSERT_EQ(RET_OK, soft_blend_image(expect.get(), src.get(), &d, &one, c.alpha == 249 ? 255 : c.alpha));
    EXPECT_EQ(expect.get(c.dx, 3), dst.get(20, 3)) << (int)c.alpha;
  }
  // The copy takes the rounded rectangle (3, 1, 11, 4) to (20, 3).
  test_bitmap dst(40, 10, BITMAP_FMT_BGR565);
  rectf_t d = rectf_init(20.7f, 3.2f, 10.5f, 4);
  ASSERT_EQ(RET_OK, g2d_blend_image(dst.get(), src.get(), &d, &s, 255));
  for (int32_t y = 0; y < 10; y++) {
    for (int32_t x = 0; x < 40; x++) {
      bool in = x >= 20 && x < 31 && y >= 3 && y < 7;
      // Destination (20, 3) shows source (3, 1), hence the offsets 17 and 2.
      EXPECT_EQ(in ? src.get(x - 17, y - 2) : 0u, dst.get(x, y)) << x << "," << y;
    }
  }
}

TEST(G2d, ThirtyTwoBitDestinationsAlwaysBlend) {
  test_bitmap src(1, 1, BITMAP_FMT_RGBA8888), dst(1, 1, BITMAP_FMT_RGBA8888);
  src.set_bytes(0, 0, {200, 0, 0, 128});
  dst.set_bytes(0, 0, {0, 0, 200, 255});
  rectf_t r = rectf_init(0, 0, 1, 1);
  ASSERT_EQ(RET_OK, g2d_blend_image(dst.get(), src.get(), &r, &r, 255));
  // A 32-bit destination blends even at global alpha 255: red 200 at alpha 128 over zero gives
  // 100, and blue 200 keeps (200 * 127) >> 8 = 99.
  EXPECT_EQ((std::vector<uint8_t>{100, 0, (200 * 127) >> 8, 255}), dst.bytes(0, 0));
}

TEST(G2d, CopyWholeRowsAndPaddedRows) {
  // 0 keeps the default line length; 256 makes each source row 512 bytes against 400 bytes of
  // pixels, so the copy must step each bitmap by its own line length.
  for (uint32_t src_line : {0u, 256u}) {
    test_bitmap src(100, 20, BITMAP_FMT_BGRA8888, src_line * 2), dst(100, 20, BITMAP_FMT_BGRA8888);
    src.fill_pattern();
    rect_t r = rect_init(0, 0, 100, 20);
    ASSERT_EQ(RET_OK, soft_copy_image(dst.get(), src.get(), &r, 0, 0));
    for (int32_t y = 0; y < 20; y++) {
      for (int32_t x = 0; x < 100; x++) ASSERT_EQ(src.get(x, y), dst.get(x, y)) << x << "," << y;
    }
  }
  test_bitmap a(4, 4, BITMAP_FMT_RGB565), b(4, 4, BITMAP_FMT_BGR565);
  rect_t r = rect_init(0, 0, 4, 4);
  // Same size but different formats: the copy is refused.
  EXPECT_EQ(RET_BAD_PARAMS, soft_copy_image(a.get(), b.get(), &r, 0, 0));
}

TEST(G2d, CopyIsClippedToBothBitmaps) {
  // A line length of 20 bytes against 18 bytes of RGB888 pixels pads each destination row.
  test_bitmap src(5, 4, BITMAP_FMT_RGB888), dst(6, 3, BITMAP_FMT_RGB888, 20);
  src.fill_pattern();
  struct {
    rect_t r;
    int32_t x, y;
  } cases[] = {{rect_init(-2, -1, 5, 4), 1, 0},  // starts before the source
               {rect_init(1, 1, 10, 10), 3, 1},  // runs past both
               {rect_init(0, 0, 5, 4), -3, -2},  // lands before the destination
               {rect_init(0, 0, 5, 4), 6, 0},    // lands past it: nothing
               {rect_init(0, 0, -5, 4), 0, 0}};
  // The negative width makes every in test below false, so that case must copy nothing.
  for (auto& c : cases) {
    dst.fill_all(0);
    ASSERT_EQ(RET_OK, soft_copy_image(dst.get(), src.get(), &c.r, c.x, c.y));
    for (int32_t y = 0; y < 3; y++) {
      for (int32_t x = 0; x < 6; x++) {
        // Maps a destination pixel back to its source through the offset. In the first case,
        // destination (3, 1) gives source 3 - 1 - 2 = 0 and 1 - 0 - 1 = 0.
        int32_t sx = x - c.x + c.r.x, sy = y - c.y + c.r.y;
        bool in = sx >= c.r.x && sx < c.r.x + c.r.w && sy >= c.r.y && sy < c.r.y + c.r.h &&
                  sx >= 0 && sy >= 0 && sx < 5 && sy < 4;
        EXPECT_EQ(in ? src.get(sx, sy) : 0u, dst.get(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(G2d, RotateDispatchesByFormat) {
  test_bitmap src(3, 2, BITMAP_FMT_RGB565), dst(2, 3, BITMAP_FMT_RGB565);
  src.fill_pattern();
  rect_t r = rect_init(0, 0, 3, 2);
  // At 270 the 3x2 source turns into the 2x3 destination: source (x, y) goes to (1 - y, x), so (0,
  // 1) lands at (0, 0) and (2, 0) at (1, 2).
  ASSERT_EQ(RET_OK, g2d_rotate_image(dst.get(), src.get(), &r, 270));
  EXPECT_EQ(src.get(0, 1), dst.get(0, 0));
  EXPECT_EQ(src.get(2, 0), dst.get(1, 2));
}

TEST(G2d, RoutineCoverageByFormat) {
  // Destination format -> source formats it blends from (bit per format).
  const uint32_t from_alpha = 1u << 1 | 1u << 3, from_565 = 1u << 5 | 1u << 6;
  // Destinations 1, 3, 5 and 6 blend from sources 1, 3, 5 and 6; destinations 7 and 8 also blend
  // from themselves; all other destinations blend from nothing.
  const uint32_t blends[11] = {0, from_alpha | from_565, 0, from_alpha | from_565, 0,
                               from_alpha | from_565, from_alpha | from_565,
                               from_alpha | from_565 | 1u << 7, from_alpha | from_565 | 1u << 8,
                               0, 0};
  rectf_t rf = rectf_init(0, 0, 16, 2);
  rect_t r = rect_init(0, 0, 16, 2);
  for (int d = 1; d <= 10; d++) {
    test_bitmap dst(16, 2, (bitmap_format_t)d), same(16, 2, (bitmap_format_t)d);
    // Format values 1 to 8 fill and clear, and 1, 3 and 5 to 8 rotate; everything else must give
    // RET_NOT_IMPL.
    bool filled = d <= 8, rotates = d == 1 || d == 3 || (d >= 5 && d <= 8);
    color_t c = color_init(1, 2, 3, 128);
    EXPECT_EQ(filled ? RET_OK : RET_NOT_IMPL, g2d_fill_rect(dst.get(), &r, c)) << d;
    EXPECT_EQ(filled ? RET_OK : RET_NOT_IMPL, g2d_clear_rect(dst.get(), &r, c)) << d;
    EXPECT_EQ(rotates ? RET_OK : RET_NOT_IMPL, g2d_rotate_image(dst.get(), same.get(), &r, 180))
        << d;
    for (int s = 1; s <= 10; s++) {
      test_bitmap src(16, 2, (bitmap_format_t)s);
      // Bit s of blends[d] says whether destination d blends from source s.
      bool blends_from = (blends[d] >> s) & 1;
      EXPECT_EQ(blends_from ? RET_OK : RET_NOT_IMPL,
                g2d_blend_image(dst.get(), src.get(), &rf, &rf, 128))
          << d << " from " << s;
    }
  }
}
