/*
 * Tests for the bitmap record: creating, sizing and destroying it, line-length rounding, mono bit
 * packing, decoding each pixel layout, filling it from RGB, BGR, RGBA or BGRA sources with
 * rotation, per-pixel walks, alpha premultiplication, cloning and copying to RGBA8888. The helpers
 * expect_color and pixel_at read one pixel through bitmap_get_pixel, which takes physical
 * coordinates. CountingBuffer puts a graphic buffer with its own vtable in front of a bitmap's
 * real buffer, so a test can count how many locks and unlocks a call makes. Each test destroys
 * every bitmap it makes, whether built on the stack with the init calls or on the heap with
 * bitmap_create_ex.
 */
#include "pixels/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/mem.h"
#include "pixels/graphic_buffer.h"

namespace {

// Each channel is checked on its own, so a failure names the channel that differs.
void expect_color(color_t c, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  EXPECT_EQ(c.rgba.r, r);
  EXPECT_EQ(c.rgba.g, g);
  EXPECT_EQ(c.rgba.b, b);
  EXPECT_EQ(c.rgba.a, a);
}

// Starts from transparent black, so a failed read shows as all zeros; the coordinates go into the
// failure message.
color_t pixel_at(bitmap_t* b, uint32_t x, uint32_t y) {
  color_t c = color_init(0, 0, 0, 0);
  EXPECT_EQ(bitmap_get_pixel(b, x, y, &c), RET_OK) << x << "," << y;
  return c;
}

// A buffer that counts locks and unlocks around a default buffer.
struct CountingBuffer {
  // Must stay the first member: the vtable functions cast the graphic_buffer_t pointer back to
  // CountingBuffer, which only lands on this struct because head sits at offset zero.
  graphic_buffer_t head;
  // The bitmap's own buffer; locks are forwarded to it so the bitmap still reads real pixel
  // memory.
  graphic_buffer_t* inner;
  int locks;
  int unlocks;
};

// Serves as both the read lock and the write lock, so one counter covers either kind; the pointer
// comes from a write lock on the inner buffer.
uint8_t* counting_lock(graphic_buffer_t* b) {
  CountingBuffer* c = (CountingBuffer*)b;
  c->locks++;
  return graphic_buffer_lock_for_write(c->inner);
}
// Only counts the call and answers success; the inner buffer is not called.
ret_t counting_unlock(graphic_buffer_t* b) {
  ((CountingBuffer*)b)->unlocks++;
  return RET_OK;
}
// Only the lock and unlock entries are filled, so the counting buffer serves just for
// bitmap_get_pixel and must be swapped out before the bitmap is destroyed.
const graphic_buffer_vtable_t counting_vt = {
    .lock_for_read = counting_lock,
    .lock_for_write = counting_lock,
    .unlock = counting_unlock,
    .attach = NULL,
    .is_valid_for = NULL,
    .destroy = NULL,
    .get_physical_width = NULL,
    .get_physical_height = NULL,
    .get_physical_line_length = NULL,
};

TEST(Bitmap, CreateExRefusesZeroSize) {
  EXPECT_EQ(bitmap_create_ex(0, 10, 0, BITMAP_FMT_RGBA8888), nullptr);
  EXPECT_EQ(bitmap_create_ex(10, 0, 0, BITMAP_FMT_BGR565), nullptr);
  bitmap_t* b = bitmap_create_ex(3, 2, 0, BITMAP_FMT_BGR565);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->owns_record, 1);
  EXPECT_EQ(b->owns_buffer, 1);
  EXPECT_EQ(b->flags, BITMAP_FLAG_OPAQUE);
  // Three BGR565 pixels of 2 bytes each give a 6-byte row; two rows make the 12 bytes of
  // bitmap_get_mem_size.
  EXPECT_EQ(b->line_length, 6u);
  EXPECT_EQ(bitmap_get_mem_size(b), 12u);
  EXPECT_EQ(bitmap_destroy(b), RET_OK);
  bitmap_t* rgba = bitmap_create_ex(3, 2, 0, BITMAP_FMT_RGBA8888);
  // A 16-bit layout has no alpha and is marked opaque; RGBA8888 can carry alpha, so the flag stays
  // clear.
  EXPECT_EQ(rgba->flags & BITMAP_FLAG_OPAQUE, 0);
  bitmap_destroy(rgba);
}

TEST(Bitmap, LineLengthRules) {
  bitmap_t b = {};
  b.w = 10;
  b.format = BITMAP_FMT_RGB888;
  struct Case {
    uint32_t requested, expected;
  } cases[] = {{0, 30}, {20, 30}, {31, 31}, {64, 64}};
  for (const Case& c : cases) {
    bitmap_set_line_length(&b, c.requested);
    EXPECT_EQ(b.line_length, c.expected) << c.requested;
  }
  // With no stored line length, the getter works it out as width × 3.
  b.line_length = 0;
  EXPECT_EQ(bitmap_get_line_length(&b), 30u);

  bitmap_t* mono = bitmap_create_ex(17, 2, 100, BITMAP_FMT_MONO);
  ASSERT_NE(mono, nullptr);
  // Mono rows are whole 16-bit words and the request of 100 is not used: 17 bits need two words,
  // so 4 bytes.
  EXPECT_EQ(mono->line_length, 4u);
  EXPECT_EQ(bitmap_set_line_length(NULL, 0), RET_BAD_PARAMS);
  bitmap_destroy(mono);
}

TEST(Bitmap, MonoBitsAreMostSignificantFirstInSixteenBitRows) {
  uint8_t* data = bitmap_mono_create_data(17, 2);
  ASSERT_NE(data, nullptr);
  // Row 1 starts at byte 4; bit 8 is in the second byte of that row, byte 5, and the most
  // significant bit comes first, giving 0x80.
  EXPECT_EQ(bitmap_mono_set_pixel(data, 17, 2, 8, 1, true), RET_OK);
  EXPECT_EQ(data[5], 0x80);
  EXPECT_TRUE(bitmap_mono_get_pixel(data, 17, 2, 8, 1));
  EXPECT_FALSE(bitmap_mono_get_pixel(data, 17, 2, 9, 1));
  EXPECT_EQ(bitmap_mono_set_pixel(data, 17, 2, 8, 1, false), RET_OK);
  EXPECT_EQ(data[5], 0);
  // x = 17 is one past the width and is refused; y = 2 below is past the height and reads as
  // unset.
  EXPECT_EQ(bitmap_mono_set_pixel(data, 17, 2, 17, 0, true), RET_BAD_PARAMS);
  EXPECT_FALSE(bitmap_mono_get_pixel(data, 17, 2, 0, 2));
  EXPECT_EQ(bitmap_mono_dump(data, 17, 2), RET_OK);
  EXPECT_EQ(bitmap_mono_create_data(0, 2), nullptr);
  ve_mem_free(data);

  bitmap_t* mono = bitmap_create_ex(17, 2, 0, BITMAP_FMT_MONO);
  uint8_t* bits = bitmap_lock_buffer_for_write(mono);
  bitmap_mono_set_pixel(bits, 17, 2, 16, 0, true);
  bitmap_unlock_buffer(mono);
  // A set mono bit decodes as red 1, a clear one as black; both are opaque.
  expect_color(pixel_at(mono, 16, 0), 1, 0, 0, 255);
  expect_color(pixel_at(mono, 15, 0), 0, 0, 0, 255);
  bitmap_destroy(mono);
}

TEST(Bitmap, GetPixelDecodesEveryLayout) {
  struct Case {
    bitmap_format_t format;
    std::vector<uint8_t> bytes;
    uint8_t r, g, b, a;
  } cases[] = {
      {BITMAP_FMT_RGBA8888, {1, 2, 3, 4}, 1, 2, 3, 4},
      {BITMAP_FMT_ABGR8888, {4, 3, 2, 1}, 1, 2, 3, 4},
      {BITMAP_FMT_BGRA8888, {3, 2, 1, 4}, 1, 2, 3, 4},
      {BITMAP_FMT_ARGB8888, {4, 1, 2, 3}, 1, 2, 3, 4},
      {BITMAP_FMT_RGB565, {0x00, 0xf8}, 0, 0, 248, 255},
      {BITMAP_FMT_BGR565, {0x00, 0xf8}, 248, 0, 0, 255},
      {BITMAP_FMT_RGB565, {0xe0, 0x07}, 0, 252, 0, 255},
      {BITMAP_FMT_RGB888, {1, 2, 3}, 1, 2, 3, 255},
      {BITMAP_FMT_BGR888, {3, 2, 1}, 1, 2, 3, 255},
  };
  for (Case& c : cases) {
    bitmap_t b;
    ASSERT_EQ(bitmap_init(&b, 1, 1, c.format, c.bytes.data()), RET_OK);
    // owns_buffer is set by bitmap_init even though, as the ARGB premultiply test shows, the pixel
    // bytes remain the caller's array.
    EXPECT_EQ(b.owns_buffer, 1);
    SCOPED_TRACE(c.format);
    expect_color(pixel_at(&b, 0, 0), c.r, c.g, c.b, c.a);
    bitmap_destroy(&b);
  }
}

TEST(Bitmap, GetPixelErrorsAndLockPairing) {
  bitmap_t* b = bitmap_create_ex(4, 3, 0, BITMAP_FMT_GRAY);
  ASSERT_NE(b, nullptr);
  CountingBuffer counting = {{&counting_vt}, b->buffer, 0, 0};
  graphic_buffer_t* own = b->buffer;
  b->buffer = &counting.head;
  color_t c;
  // GRAY has no decoder: the call locks and unlocks once and answers RET_NOT_IMPL.
  EXPECT_EQ(bitmap_get_pixel(b, 0, 0, &c), RET_NOT_IMPL);
  EXPECT_EQ(bitmap_get_pixel(b, 4, 0, &c), RET_BAD_PARAMS);
  EXPECT_EQ(bitmap_get_pixel(b, 0, 3, &c), RET_BAD_PARAMS);
  EXPECT_EQ(bitmap_get_pixel(b, 0, 0, NULL), RET_BAD_PARAMS);
  // The out-of-range and null-output calls fail before any lock, so only the first call is
  // counted, and it is unlocked again.
  EXPECT_EQ(counting.locks, 1);
  EXPECT_EQ(counting.unlocks, 1);
  // The real buffer goes back before destroy, because the counting vtable has no destroy entry.
  b->buffer = own;
  bitmap_destroy(b);
  EXPECT_EQ(bitmap_unlock_buffer(NULL), RET_BAD_PARAMS);
  bitmap_t none = {};
  // A zeroed record has no buffer to unlock, which fails instead of being a bad parameter.
  EXPECT_EQ(bitmap_unlock_buffer(&none), RET_FAIL);
}

// A bitmap whose declared rows outgrew its own block must not be read past that block.
TEST(Bitmap, LineLengthBeyondItsBufferIsRefused) {
  bitmap_t* b = bitmap_create_ex(10, 10, 0, BITMAP_FMT_RGBA8888);
  ASSERT_NE(b, nullptr);
  // 10 RGBA8888 pixels need 40 bytes a row; 400-byte rows over 10 rows would need 4000 bytes of a
  // 400-byte block, so locks are refused.
  bitmap_set_line_length(b, 400);
  color_t c;
  EXPECT_EQ(bitmap_lock_buffer_for_read(b), nullptr);
  EXPECT_EQ(bitmap_get_pixel(b, 9, 9, &c), RET_BAD_PARAMS);
  // Zero falls back to the 40-byte minimum, which fits again.
  bitmap_set_line_length(b, 0);
  EXPECT_EQ(bitmap_get_pixel(b, 9, 9, &c), RET_OK);
  // A changed size or a wider pixel format no longer fits either.
  b->w = 11;
  EXPECT_EQ(bitmap_lock_buffer_for_write(b), nullptr);
  b->w = 10;
  bitmap_t* narrow = bitmap_create_ex(10, 10, 0, BITMAP_FMT_BGR565);
  // The BGR565 block holds 200 bytes; read as RGBA8888 the same 10 × 10 needs 400.
  narrow->format = BITMAP_FMT_RGBA8888;
  EXPECT_EQ(bitmap_get_pixel(narrow, 9, 9, &c), RET_BAD_PARAMS);
  bitmap_destroy(narrow);
  bitmap_destroy(b);
}

struct DecodeCase {
  bitmap_format_t format;
  std::vector<uint8_t> expected;  // raw bytes of the pixel (100, 150, 200, alpha 255)
};

TEST(Bitmap, InitFromRgbaAndBgraWriteEveryTargetLayout) {
  const DecodeCase cases[] = {
      {BITMAP_FMT_RGBA8888, {100, 150, 200, 255}},
      {BITMAP_FMT_BGRA8888, {200, 150, 100, 255}},
      {BITMAP_FMT_RGB888, {100, 150, 200}},
      {BITMAP_FMT_BGR888, {200, 150, 100}},
      // RGB565: blue 200>>3=25 high, green 150>>2=37, red 100>>3=12 low.
      {BITMAP_FMT_RGB565, {(uint8_t)(12 | 37 << 5), (uint8_t)((37 >> 3) | 25 << 3)}},
      {BITMAP_FMT_BGR565, {(uint8_t)(25 | 37 << 5), (uint8_t)((37 >> 3) | 12 << 3)}},
      {BITMAP_FMT_GRAY, {(30 * 100 + 59 * 150 + 11 * 200) / 100}},
  };
  const uint8_t rgb[] = {100, 150, 200};
  const uint8_t bgr[] = {200, 150, 100};
  const uint8_t rgba[] = {100, 150, 200, 255};
  const uint8_t bgra[] = {200, 150, 100, 255};
  for (const DecodeCase& c : cases) {
    // Sources 0 and 1 are 3-byte RGB and BGR, 2 and 3 are 4-byte RGBA and BGRA with alpha 255; all
    // four must store the same pixel.
    for (int source = 0; source < 4; source++) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << " source " << source);
      bitmap_t b;
      ret_t ret = source == 0   ? bitmap_init_from_rgba(&b, 1, 1, c.format, rgb, 3, 0)
                  : source == 1 ? bitmap_init_from_bgra(&b, 1, 1, c.format, bgr, 3, 0)
                  : source == 2 ? bitmap_init_from_rgba(&b, 1, 1, c.format, rgba, 4, 0)
                                : bitmap_init_from_bgra(&b, 1, 1, c.format, bgra, 4, 0);
      ASSERT_EQ(ret, RET_OK);
      EXPECT_EQ(b.flags, BITMAP_FLAG_DECODED | BITMAP_FLAG_OPAQUE);
      const uint8_t* p = bitmap_lock_buffer_for_read(&b);
      ASSERT_NE(p, nullptr);
      std::vector<uint8_t> expected = c.expected;
      // Luminance of 4-component data first scales each channel by its alpha (255 → × 255 >> 8).
      if (c.format == BITMAP_FMT_GRAY && source >= 2) {
        expected = {(30 * 99 + 59 * 149 + 11 * 199) / 100};
      }
      EXPECT_EQ(std::vector<uint8_t>(p, p + expected.size()), expected);
      bitmap_unlock_buffer(&b);
      bitmap_destroy(&b);
    }
  }
}

TEST(Bitmap, InitFromRgbaRejectsBadInputAndUnsupportedTargets) {
  const uint8_t px[4] = {1, 2, 3, 4};
  bitmap_t b;
  EXPECT_EQ(bitmap_init_from_rgba(NULL, 1, 1, BITMAP_FMT_RGBA8888, px, 4, 0), RET_BAD_PARAMS);
  EXPECT_EQ(bitmap_init_from_rgba(&b, 1, 1, BITMAP_FMT_RGBA8888, NULL, 4, 0), RET_BAD_PARAMS);
  // A source of 2 bytes a pixel is refused as a bad parameter.
  EXPECT_EQ(bitmap_init_from_rgba(&b, 1, 1, BITMAP_FMT_RGBA8888, px, 2, 0), RET_BAD_PARAMS);
  for (bitmap_format_t f : {BITMAP_FMT_NONE, BITMAP_FMT_ABGR8888, BITMAP_FMT_ARGB8888}) {
    EXPECT_EQ(bitmap_init_from_rgba(&b, 1, 1, f, px, 4, 0), RET_NOT_IMPL) << f;
    // Unsupported targets leave no buffer behind.
    EXPECT_EQ(b.buffer, nullptr);
  }
  // A zero width gets RET_OOM here, not RET_BAD_PARAMS.
  EXPECT_EQ(bitmap_init_from_rgba(&b, 0, 1, BITMAP_FMT_RGB565, px, 4, 0), RET_OOM);
}

TEST(Bitmap, TranslucentDataIsNotOpaqueAndGrayScalesByAlpha) {
  const uint8_t data[] = {255, 255, 255, 255, 200, 100, 50, 254};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 2, 1, BITMAP_FMT_RGBA8888, data, 4, 0), RET_OK);
  // One pixel with alpha 254 is enough to keep the opaque flag off.
  EXPECT_EQ(b.flags, BITMAP_FLAG_DECODED);
  expect_color(pixel_at(&b, 1, 0), 200, 100, 50, 254);
  bitmap_destroy(&b);

  ASSERT_EQ(bitmap_init_from_rgba(&b, 2, 1, BITMAP_FMT_GRAY, data, 4, 0), RET_OK);
  const uint8_t* p = bitmap_lock_buffer_for_read(&b);
  // Worked: 198, 99 and 49, so the gray byte is (5940 + 5841 + 539) / 100 = 123.
  uint32_t r = 200 * 254 >> 8, g = 100 * 254 >> 8, bl = 50 * 254 >> 8;
  EXPECT_EQ(p[0], 254);  // white at alpha 255 scales to 254 per channel
  EXPECT_EQ(p[1], (30 * r + 59 * g + 11 * bl) / 100);
  bitmap_unlock_buffer(&b);
  bitmap_destroy(&b);
}

TEST(Bitmap, MonoTargetThresholdsLuminance) {
  // Luminances after alpha scaling: 10 (not set), 11 (set), 0 (white at alpha 0).
  const uint8_t data[] = {11, 11, 11, 255, 12, 12, 12, 255, 255, 255, 255, 0};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 3, 1, BITMAP_FMT_MONO, data, 4, 90), RET_OK);
  // Mono targets ignore the orientation: the image is stored unrotated, and three bits fit one
  // 16-bit word, so rows are 2 bytes.
  EXPECT_FALSE(bitmap_is_rotated(&b));
  EXPECT_EQ(b.line_length, 2u);
  expect_color(pixel_at(&b, 0, 0), 0, 0, 0, 255);
  expect_color(pixel_at(&b, 1, 0), 1, 0, 0, 255);
  expect_color(pixel_at(&b, 2, 0), 0, 0, 0, 255);
  bitmap_destroy(&b);
}

// Source pixel i of a 3 × 2 image carries red = i; each must sit where the orientation puts it.
TEST(Bitmap, InitFromRgbaStoresRotatedImages) {
  const uint32_t w = 3, h = 2;
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < w * h; i++) data.insert(data.end(), {(uint8_t)i, 0, 0, 255});
  for (uint32_t orientation : {0u, 90u, 180u, 270u}) {
    for (bitmap_format_t format : {BITMAP_FMT_RGBA8888, BITMAP_FMT_BGR565, BITMAP_FMT_RGB888}) {
      SCOPED_TRACE(testing::Message() << orientation << " " << format);
      bitmap_t b;
      ASSERT_EQ(bitmap_init_from_rgba(&b, w, h, format, data.data(), 4, orientation), RET_OK);
      EXPECT_EQ(b.w, 3);
      EXPECT_EQ(b.h, 2);
      EXPECT_EQ(bitmap_is_rotated(&b), orientation != 0);
      bool swapped = orientation == 90 || orientation == 270;
      EXPECT_EQ(bitmap_get_physical_width(&b), swapped ? h : w);
      EXPECT_EQ(bitmap_get_physical_height(&b), swapped ? w : h);
      for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
          uint32_t px = x, py = y;
          // For a 3 × 2 image at 90, logical (0, 0) is stored at physical (0, 2): rows become
          // columns read bottom up.
          if (orientation == 90) px = y, py = w - 1 - x;
          if (orientation == 180) px = w - 1 - x, py = h - 1 - y;
          if (orientation == 270) px = h - 1 - y, py = x;
          uint8_t red = (uint8_t)(y * w + x);
          // BGR565 keeps only the top five bits of red, so source index 5 reads back as 0.
          if (format == BITMAP_FMT_BGR565) red &= 0xf8;
          EXPECT_EQ(pixel_at(&b, px, py).rgba.r, red) << x << "," << y;
        }
      }
      bitmap_destroy(&b);
    }
  }
}

TEST(Bitmap, RotatedTwoByOneLandsInTheLastPhysicalRow) {
  const uint8_t data[] = {7, 0, 0, 255, 9, 0, 0, 255};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 2, 1, BITMAP_FMT_RGBA8888, data, 4, 90), RET_OK);
  EXPECT_EQ(b.flags & BITMAP_FLAG_ROTATED, BITMAP_FLAG_ROTATED);
  EXPECT_EQ(b.orientation, 90u);
  EXPECT_EQ(bitmap_get_physical_width(&b), 1u);
  EXPECT_EQ(bitmap_get_physical_height(&b), 2u);
  // At 90 the 2 × 1 image is stored 1 × 2: logical (0, 0) goes to physical (0, 2 − 1 − 0) = (0,
  // 1).
  EXPECT_EQ(pixel_at(&b, 0, 1).rgba.r, 7);
  EXPECT_EQ(pixel_at(&b, 0, 0).rgba.r, 9);
  bitmap_destroy(&b);
}

// Records each visited coordinate and flips red; returning RET_OK lets the walk write the pixel
// back.
ret_t invert_red(void* ctx, bitmap_t*, uint32_t x, uint32_t y, color_t* pixel) {
  auto* seen = (std::vector<std::pair<uint32_t, uint32_t>>*)ctx;
  seen->push_back({x, y});
  pixel->rgba.r = (uint8_t)(255 - pixel->rgba.r);
  return RET_OK;
}

// Clears the pixel but answers RET_FAIL, so the walk must leave the stored pixel as it was.
ret_t refuse(void*, bitmap_t*, uint32_t, uint32_t, color_t* pixel) {
  pixel->color = 0;
  return RET_FAIL;
}

TEST(Bitmap, ForEachPixelWritesBackOnlyAcceptedPixels) {
  bitmap_t* b = bitmap_create_ex(2, 2, 0, BITMAP_FMT_BGR565);
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  EXPECT_EQ(bitmap_for_each_pixel(b, invert_red, &seen), RET_OK);
  EXPECT_EQ(seen.size(), 4u);
  // The bitmap starts zeroed; red 255 after inversion is stored in five bits and reads back as
  // 248.
  expect_color(pixel_at(b, 1, 1), 248, 0, 0, 255);
  EXPECT_EQ(b->flags & BITMAP_FLAG_CHANGED, BITMAP_FLAG_CHANGED);

  // Flags are cleared so the next walk is seen to set the changed flag even when every pixel is
  // refused.
  b->flags = 0;
  EXPECT_EQ(bitmap_for_each_pixel(b, refuse, NULL), RET_OK);
  expect_color(pixel_at(b, 1, 1), 248, 0, 0, 255);
  EXPECT_EQ(b->flags & BITMAP_FLAG_CHANGED, BITMAP_FLAG_CHANGED);
  EXPECT_EQ(bitmap_for_each_pixel(b, NULL, NULL), RET_BAD_PARAMS);
  bitmap_destroy(b);

  bitmap_t* gray = bitmap_create_ex(2, 2, 0, BITMAP_FMT_GRAY);
  seen.clear();
  // GRAY pixels cannot be decoded, so the visitor is never called, yet the bitmap is still marked
  // changed.
  EXPECT_EQ(bitmap_for_each_pixel(gray, invert_red, &seen), RET_NOT_IMPL);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(gray->flags & BITMAP_FLAG_CHANGED, BITMAP_FLAG_CHANGED);
  bitmap_destroy(gray);
}

// A tall image stored rotated by 90 has rows shorter than its logical width: the walk must
// find each pixel through the rotation and stay inside the buffer.
TEST(Bitmap, ForEachPixelOnRotatedBitmapVisitsLogicalPixels) {
  const uint32_t w = 2, h = 10;
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < w * h; i++) data.insert(data.end(), {(uint8_t)i, 0, 0});
  bitmap_t b;
  // Stored rotated, the 2 × 10 image is 10 × 2 physically.
  ASSERT_EQ(bitmap_init_from_rgba(&b, w, h, BITMAP_FMT_RGB888, data.data(), 3, 90), RET_OK);
  std::vector<std::pair<uint32_t, uint32_t>> seen;
  EXPECT_EQ(bitmap_for_each_pixel(&b, invert_red, &seen), RET_OK);
  ASSERT_EQ(seen.size(), (size_t)(w * h));
  // Coordinates passed to the visitor are logical, ending at (w − 1, h − 1).
  EXPECT_EQ(seen.back(), std::make_pair(w - 1, h - 1));
  // Logical (1, 9), source index 19, is stored at physical (9, 0).
  EXPECT_EQ(pixel_at(&b, 9, 0).rgba.r, 255 - 19);
  bitmap_destroy(&b);
}

TEST(Bitmap, PremultiplyOnlyOnceAndOnlyWithAlpha) {
  const uint8_t data[] = {200, 100, 50, 128};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 1, 1, BITMAP_FMT_BGRA8888, data, 4, 0), RET_OK);
  EXPECT_EQ(bitmap_premultiply_alpha(&b), RET_OK);
  // The premultiplied flag makes the second call leave the pixel alone, so 200 stays halved once
  // at 100, not 50.
  EXPECT_EQ(bitmap_premultiply_alpha(&b), RET_OK);
  expect_color(pixel_at(&b, 0, 0), 100, 50, 25, 128);
  EXPECT_EQ(b.flags & BITMAP_FLAG_PREMULTIPLIED, BITMAP_FLAG_PREMULTIPLIED);
  bitmap_destroy(&b);

  uint8_t argb[] = {128, 200, 100, 50};
  bitmap_init(&b, 1, 1, BITMAP_FMT_ARGB8888, argb);
  EXPECT_EQ(bitmap_premultiply_alpha(&b), RET_OK);
  // ARGB8888 holds alpha in byte 0; red 200 × 128 / 256 = 100 lands in the caller's own array,
  // since bitmap_init uses it directly.
  EXPECT_EQ(argb[1], 100);
  bitmap_destroy(&b);

  bitmap_t* rgb565 = bitmap_create_ex(1, 1, 0, BITMAP_FMT_RGB565);
  // RGB565 has no alpha to premultiply with, so the call fails and no flag is set.
  EXPECT_EQ(bitmap_premultiply_alpha(rgb565), RET_FAIL);
  EXPECT_EQ(rgb565->flags & BITMAP_FLAG_PREMULTIPLIED, 0);
  bitmap_destroy(rgb565);
  EXPECT_EQ(rgba_data_premultiply(argb, 4, 1, 1), RET_BAD_PARAMS);
}

// A padded bitmap is premultiplied row by row: every pixel of every row, no padding byte.
TEST(Bitmap, PremultiplyFollowsThePaddedLineLength) {
  // Two 4-byte pixels fill 8 of each 12-byte row, leaving 4 bytes of padding.
  bitmap_t* b = bitmap_create_ex(2, 3, 12, BITMAP_FMT_BGRA8888);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->line_length, 12u);
  uint8_t* data = bitmap_lock_buffer_for_write(b);
  ASSERT_NE(data, nullptr);
  for (uint32_t y = 0; y < 3; y++) {
    uint8_t* row = data + y * 12;
    for (uint32_t x = 0; x < 2; x++) memcpy(row + x * 4, "\xC8\x64\x32\x80", 4);  // 200 100 50 128
    // Padding is filled with a marker so any write into it shows up.
    memset(row + 8, 0xAB, 4);
  }
  bitmap_unlock_buffer(b);
  ASSERT_EQ(bitmap_premultiply_alpha(b), RET_OK);
  data = bitmap_lock_buffer_for_read(b);
  for (uint32_t y = 0; y < 3; y++) {
    const uint8_t* row = data + y * 12;
    for (uint32_t x = 0; x < 2; x++) {
      // 200 × 128 / 256 = 100, 100 × 128 / 256 = 50, 50 × 128 / 256 = 25.
      EXPECT_EQ(std::vector<uint8_t>(row + x * 4, row + x * 4 + 4),
                (std::vector<uint8_t>{100, 50, 25, 128}))
          << x << "," << y;
    }
    EXPECT_EQ(std::vector<uint8_t>(row + 8, row + 12), std::vector<uint8_t>(4, 0xAB)) << y;
  }
  bitmap_unlock_buffer(b);
  bitmap_destroy(b);
}

// Sizes whose lines or images pass 32 bits (or whose sides pass the record's signed fields)
// are refused rather than wrapped into a short buffer.
TEST(Bitmap, SizesBeyondThirtyTwoBitsAreRefused) {
  struct Case {
    uint32_t w, h, line_length;
    bitmap_format_t format;
  } cases[] = {
      {32768, 32768, 0, BITMAP_FMT_BGRA8888},  // 2^32 bytes
      {65536, 65536, 0, BITMAP_FMT_GRAY},      // 2^32 bytes
      {1u << 30, 1, 0, BITMAP_FMT_RGBA8888},   // one line of 2^32 bytes
      {0x80000000u, 1, 0, BITMAP_FMT_GRAY},    // wider than the record's i32 holds
      {16, 0x10000000, 0x100, BITMAP_FMT_RGB565},  // padded lines make 2^36 bytes
  };
  // Every call below must fail on size alone, so this small pixel is never read as a huge image.
  uint8_t pixel[4] = {0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(bitmap_create_ex(c.w, c.h, c.line_length, c.format), nullptr);
    bitmap_t b;
    EXPECT_NE(bitmap_init_ex(&b, c.w, c.h, c.line_length, c.format, pixel), RET_OK);
    EXPECT_EQ(b.buffer, nullptr);
    // bitmap_init takes no line length, so the padded case goes in with no pixels: 16 × 2 bytes ×
    // 2^28 rows = 2^33 still overflows.
    EXPECT_NE(bitmap_init(&b, c.w, c.h, c.format, c.line_length == 0 ? pixel : nullptr), RET_OK);
    EXPECT_EQ(b.buffer, nullptr);
  }
  // Decoded pixels are refused before any is read.
  bitmap_t b;
  EXPECT_NE(bitmap_init_from_rgba(&b, 32768, 32768, BITMAP_FMT_BGRA8888, pixel, 4, 0), RET_OK);
  // At 90 the single 2^30-pixel column becomes a physical row of 2^32 bytes.
  EXPECT_NE(bitmap_init_from_rgba(&b, 1, 1u << 30, BITMAP_FMT_BGRA8888, pixel, 4, 90), RET_OK);

  bitmap_t record = {};
  record.w = 65536;
  record.h = 65536;
  record.format = BITMAP_FMT_BGRA8888;
  // A size past 32 bits is reported as UINT32_MAX instead of wrapping round to 0.
  EXPECT_EQ(bitmap_get_mem_size(&record), UINT32_MAX);
}

TEST(Bitmap, CloneCopiesPixelsAndSharesName) {
  const uint8_t data[] = {1, 2, 3, 4, 5, 6};
  bitmap_t src;
  ASSERT_EQ(bitmap_init_from_rgba(&src, 2, 1, BITMAP_FMT_BGR888, data, 3, 0), RET_OK);
  src.name = "icon";
  bitmap_t* copy = bitmap_clone(&src);
  ASSERT_NE(copy, nullptr);
  // The name pointer is copied as is, while the pixels go into a new buffer.
  EXPECT_STREQ(copy->name, "icon");
  EXPECT_NE(copy->buffer, src.buffer);
  // The copy keeps the opaque flag but not the decoded flag of the source.
  EXPECT_EQ(copy->flags, BITMAP_FLAG_OPAQUE);
  expect_color(pixel_at(copy, 1, 0), 4, 5, 6, 255);
  bitmap_destroy(copy);
  bitmap_destroy(&src);
  EXPECT_EQ(bitmap_clone(NULL), nullptr);
}

TEST(Bitmap, DestroyClearsStackRecordsAndLeavesCallerPixels) {
  uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_ex(&b, 2, 1, 6, BITMAP_FMT_RGB888, pixels), RET_OK);
  EXPECT_EQ(bitmap_destroy(&b), RET_OK);
  EXPECT_EQ(b.buffer, nullptr);
  EXPECT_EQ(b.w, 0);
  // Destroying a stack record zeroes its fields but leaves the caller's pixel array untouched.
  EXPECT_EQ(pixels[5], 6);

  // Static so the capture-free lambdas convert to plain function pointers; each hook answers
  // RET_OK only at its place in the count, the backend hook first.
  static int hooks = 0;
  bitmap_t* heap = bitmap_create_ex(2, 2, 0, BITMAP_FMT_RGBA8888);
  heap->frame_delays = (int32_t*)ve_mem_calloc(2, sizeof(int32_t), __func__, __LINE__);
  heap->backend_image_destroy = [](bitmap_t*) { return hooks++ == 0 ? RET_OK : RET_FAIL; };
  heap->on_destroy = [](bitmap_t*) { return hooks++ == 1 ? RET_OK : RET_FAIL; };
  EXPECT_EQ(bitmap_destroy(heap), RET_OK);
  EXPECT_EQ(hooks, 2);

  bitmap_t* bare = bitmap_create();
  ASSERT_NE(bare, nullptr);
  // With owns_record cleared, bitmap_destroy_and_free is the call that releases the heap record.
  bare->owns_record = 0;
  EXPECT_EQ(bitmap_destroy_and_free(bare), RET_OK);
  EXPECT_EQ(bitmap_destroy(NULL), RET_BAD_PARAMS);
}

TEST(Bitmap, ToRgba8888CopiesThePhysicalPixels) {
  const uint8_t data[] = {10, 20, 30, 40, 50, 60};
  bitmap_t b;
  ASSERT_EQ(bitmap_init_from_rgba(&b, 2, 1, BITMAP_FMT_BGR565, data, 3, 90), RET_OK);
  bitmap_t* copy = bitmap_to_rgba8888(&b);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->w, 1);
  EXPECT_EQ(copy->h, 2);
  EXPECT_FALSE(bitmap_is_rotated(copy));
  // The copy holds the physical layout, 1 × 2 and not rotated; logical (0, 0) sits at (0, 1), its
  // channels cut to 5, 6 and 5 bits.
  expect_color(pixel_at(copy, 0, 1), 10 & 0xf8, 20 & 0xfc, 30 & 0xf8, 255);
  bitmap_destroy(copy);
  bitmap_destroy(&b);
}

}  // namespace
