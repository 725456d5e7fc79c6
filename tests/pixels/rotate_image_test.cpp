/*
 * Tests the rotate_image routines for several pixel formats on test_bitmap images. The tests check
 * where each pixel of a source rectangle lands after a turn of 90, 180 or 270 degrees, and that
 * the _ex entries put the turned rectangle's top-left at a given destination point. They also
 * cover clipping against both bitmaps, angles that write nothing, and bitmaps without pixel
 * memory, which give RET_BAD_PARAMS. written_box finds the written region by treating every
 * nonzero destination pixel as written, so destinations start zeroed.
 */
#include "pixels/rotate_image.h"

#include <gtest/gtest.h>

#include "tests/pixels/support/pixel_ops_fixture.h"

namespace {

// Two distinct nonzero values that fit the 16-bit pixels of BGR565.
const uint32_t A = 0xAAAA, B = 0xBBBB;

// The bounding box of the destination pixels that are not 0.
rect_t written_box(const test_bitmap& b) {
  // Starting inverted lets the first nonzero pixel set all four bounds; x1 stays -1 when none is
  // found, which yields an empty rectangle.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
  for (int32_t y = 0; y < b.get()->h; y++) {
    for (int32_t x = 0; x < b.get()->w; x++) {
      if (b.get(x, y) == 0) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? rect_init(0, 0, 0, 0) : rect_init(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void expect_rect(const rect_t& expected, const rect_t& actual) {
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.w, actual.w);
  EXPECT_EQ(expected.h, actual.h);
}

}  // namespace

TEST(RotateImage, TwoPixelRowTurnsEachWay) {
  struct {
    int32_t o;
    int32_t dw, dh;
    uint32_t at00, second;
    int32_t sx, sy;  // where the second pixel lands
  } cases[] = {{90, 1, 2, B, A, 0, 1}, {180, 2, 1, B, A, 1, 0}, {270, 1, 2, A, B, 0, 1}};
  for (auto& c : cases) {
    test_bitmap src(2, 1, BITMAP_FMT_BGR565), dst(c.dw, c.dh, BITMAP_FMT_BGR565);
    src.set(0, 0, A);
    src.set(1, 0, B);
    rect_t r = rect_init(0, 0, 2, 1);
    ASSERT_EQ(RET_OK, rotate_image_bgr565(dst.get(), src.get(), &r, c.o));
    EXPECT_EQ(c.at00, dst.get(0, 0)) << c.o;
    EXPECT_EQ(c.second, dst.get(c.sx, c.sy)) << c.o;
  }
}

TEST(RotateImage, EveryPixelLandsOnTheTurnedPosition) {
  const int32_t W = 7, H = 5;
  for (int32_t o : {90, 180, 270}) {
    // A line length of 40 bytes for 7 RGBA pixels (28 bytes) leaves padding at the end of each
    // source row.
    test_bitmap src(W, H, BITMAP_FMT_RGBA8888, 40);
    bool swap = o != 180;
    test_bitmap dst(swap ? H : W, swap ? W : H, BITMAP_FMT_RGBA8888);
    src.fill_pattern();
    rect_t r = rect_init(1, 2, 5, 3);
    ASSERT_EQ(RET_OK, rotate_image_rgba8888(dst.get(), src.get(), &r, o));
    for (int32_t y = 0; y < H; y++) {
      for (int32_t x = 0; x < W; x++) {
        // Turned position of source (x, y). At 90 it is (y, W-1-x), so source (1, 2) lands at (2,
        // 5). At 180 it is (W-1-x, H-1-y) and at 270 it is (H-1-y, x). Pixels outside r must stay
        // 0.
        int32_t tx = o == 90 ? y : (o == 180 ? W - 1 - x : H - 1 - y);
        int32_t ty = o == 90 ? W - 1 - x : (o == 180 ? H - 1 - y : x);
        bool in_r = x >= 1 && x < 6 && y >= 2 && y < 5;
        EXPECT_EQ(in_r ? test_bitmap::pattern(x, y) : 0u, dst.get(tx, ty)) << o << ":" << x << "," << y;
      }
    }
  }
}

TEST(RotateImage, TurnedRectangleCoversTheExpectedArea) {
  test_bitmap src(320, 240, BITMAP_FMT_BGR888), dst(240, 320, BITMAP_FMT_BGR888);
  src.fill_all(0x010101);
  // At 90 in the 240x320 destination, source x 10..39 maps to y 319-x = 280..309, and source y
  // 20..59 becomes x. That gives the box (20, 280, 40, 30).
  rect_t r = rect_init(10, 20, 30, 40);
  ASSERT_EQ(RET_OK, rotate_image_bgr888(dst.get(), src.get(), &r, 90));
  expect_rect(rect_init(20, 280, 40, 30), written_box(dst));
}

TEST(RotateImage, ExEntryPlacesTheTurnedTopLeftCorner) {
  for (int32_t o : {90, 180, 270}) {
    test_bitmap src(40, 50, BITMAP_FMT_RGB565), dst(60, 60, BITMAP_FMT_RGB565);
    src.fill_all(0x1234);
    rect_t r = rect_init(3, 4, 30, 40);
    // The 30x40 rectangle becomes 40x30 at 90 and 270 and keeps its size at 180, with its top-left
    // at (5, 7) in each case.
    ASSERT_EQ(RET_OK, rotate_image_rgb565_ex(dst.get(), src.get(), &r, 5, 7, o));
    expect_rect(o == 180 ? rect_init(5, 7, 30, 40) : rect_init(5, 7, 40, 30), written_box(dst));
  }
}

TEST(RotateImage, OtherOrientationsCopyNothing) {
  test_bitmap src(4, 4, BITMAP_FMT_BGRA8888), dst(4, 4, BITMAP_FMT_BGRA8888);
  src.fill_all(0xFFFFFFFF);
  rect_t r = rect_init(0, 0, 4, 4);
  // These angles return RET_OK but leave all 64 bytes (4x4 pixels of 4 bytes) zero.
  for (int32_t o : {0, 45, -90}) {
    EXPECT_EQ(RET_OK, rotate_image_bgra8888(dst.get(), src.get(), &r, o));
    EXPECT_EQ(std::vector<uint8_t>(64, 0), dst.snapshot());
  }
}

TEST(RotateImage, RectanglesAreClippedToBothBitmaps) {
  // A rectangle reaching outside the source, into a destination smaller than the turned frame.
  test_bitmap src(6, 4, BITMAP_FMT_RGB888), dst(3, 5, BITMAP_FMT_RGB888);
  src.fill_pattern();
  // Clipped to the source, the rectangle covers x 0..5 and y 1..3. At 90 the destination is (y,
  // 5-x), and the 3x5 destination keeps only tx < 3 and ty < 5, so column x = 0 is cut and source
  // row 0 leaves zeros.
  rect_t r = rect_init(-2, 1, 20, 20);
  ASSERT_EQ(RET_OK, rotate_image_rgb888(dst.get(), src.get(), &r, 90));
  for (int32_t y = 0; y < 4; y++) {
    for (int32_t x = 0; x < 6; x++) {
      int32_t tx = y, ty = 6 - 1 - x;
      if (tx >= 3 || ty >= 5) continue;
      EXPECT_EQ(y >= 1 ? test_bitmap::pattern(x, y) : 0u, dst.get(tx, ty)) << x << "," << y;
    }
  }
  // A rectangle wholly outside the source copies nothing and still returns RET_OK.
  rect_t far = rect_init(1000, 1000, 5, 5);
  EXPECT_EQ(RET_OK, rotate_image_rgb888_ex(dst.get(), src.get(), &far, 0, 0, 270));
  rect_t r2 = rect_init(0, 0, 6, 4);
  EXPECT_EQ(RET_OK, rotate_image_rgb888_ex(dst.get(), src.get(), &r2, -3, 2, 180));
  // Source (u, i) lands at (-3 + 5 - u, 2 + 3 - i): dest (0, 2) holds source (2, 3).
  EXPECT_EQ(test_bitmap::pattern(2, 3), dst.get(0, 2));
}

TEST(RotateImage, MissingPixelsAreBadParams) {
  test_bitmap src(2, 2, BITMAP_FMT_BGR565);
  // A zeroed bitmap with no pixel memory is rejected both as destination and as source, even at
  // angle 0, which otherwise copies nothing.
  bitmap_t none;
  memset(&none, 0, sizeof(none));
  none.format = BITMAP_FMT_BGR565;
  rect_t r = rect_init(0, 0, 2, 2);
  EXPECT_EQ(RET_BAD_PARAMS, rotate_image_bgr565(&none, src.get(), &r, 90));
  EXPECT_EQ(RET_BAD_PARAMS, rotate_image_bgr565(src.get(), &none, &r, 0));
}
