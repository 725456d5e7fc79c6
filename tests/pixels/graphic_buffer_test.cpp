/*
 * Tests graphic buffers through the generic wrappers and the default implementation.
 * default_create rejects empty or oversized shapes and owns a zeroed block whose data pointer lies
 * 32-byte aligned within data_head. create_with_data wraps caller memory with a null data_head,
 * can be re-attached, and leaves the memory untouched on destroy. Validity is checked against a
 * bitmap's size with its sides swapped for turned orientations. The wrappers answer null, zero or
 * RET_BAD_PARAMS for a null buffer, a null table or empty table slots.
 */
#include "pixels/graphic_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The cast lets the test read the default implementation's fields straight from the generic
// handle.
graphic_buffer_default_t* as_default(graphic_buffer_t* b) { return (graphic_buffer_default_t*)b; }

TEST(GraphicBuffer, DefaultCreateRefusesEmptyAndOversizedShapes) {
  EXPECT_EQ(graphic_buffer_default_create(0, 10, BITMAP_FMT_BGR565, 0), nullptr);
  EXPECT_EQ(graphic_buffer_default_create(10, 0, BITMAP_FMT_BGR565, 0), nullptr);
  // 65536 × 65536 × 4 bytes does not fit 32 bits: a wrapped size would give a tiny block.
  EXPECT_EQ(graphic_buffer_default_create(65536, 65536, BITMAP_FMT_RGBA8888, 0), nullptr);
  // A requested line length of UINT32_MAX is also refused.
  EXPECT_EQ(graphic_buffer_default_create(16, 16, BITMAP_FMT_RGBA8888, UINT32_MAX), nullptr);
}

TEST(GraphicBuffer, DefaultCreateOwnsAlignedZeroedBlock) {
  graphic_buffer_t* b = graphic_buffer_default_create(10, 3, BITMAP_FMT_BGR565, 0);
  ASSERT_NE(b, nullptr);
  graphic_buffer_default_t* d = as_default(b);
  // The line length is 10 pixels × 2 bytes = 20.
  EXPECT_EQ(d->line_length, 20u);
  EXPECT_EQ((uintptr_t)d->data % 32, 0u);
  EXPECT_GE(d->data, d->data_head);
  EXPECT_LT(d->data, d->data_head + 32);
  // The whole rounded block (96 bytes) is zero, alignment room included.
  for (uint32_t i = 0; i < 96; i++) ASSERT_EQ(d->data_head[i], 0) << i;
  EXPECT_EQ(graphic_buffer_get_physical_width(b), 10u);
  EXPECT_EQ(graphic_buffer_get_physical_height(b), 3u);
  EXPECT_EQ(graphic_buffer_get_physical_line_length(b), 20u);
  EXPECT_EQ(graphic_buffer_lock_for_read(b), d->data);
  EXPECT_EQ(graphic_buffer_lock_for_write(b), d->data);
  EXPECT_EQ(graphic_buffer_unlock(b), RET_OK);
  // Attaching foreign memory to a self-allocated buffer is not supported, and the width stays 10.
  EXPECT_EQ(graphic_buffer_attach(b, NULL, 1, 1), RET_NOT_IMPL);
  EXPECT_EQ(d->w, 10u);
  EXPECT_EQ(graphic_buffer_destroy(b), RET_OK);
}

TEST(GraphicBuffer, RequestedLineLengthIsAMinimumOfBppTimesWidth) {
  struct Case {
    uint32_t requested, expected;
  } cases[] = {{64, 64}, {30, 40}, {0, 40}};
  for (const Case& c : cases) {
    graphic_buffer_t* b = graphic_buffer_default_create(10, 2, BITMAP_FMT_RGBA8888, c.requested);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(graphic_buffer_get_physical_line_length(b), c.expected) << c.requested;
    graphic_buffer_destroy(b);
  }
}

TEST(GraphicBuffer, WithDataWrapsAndReattachesForeignMemory) {
  uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t other[4] = {9, 9, 9, 9};
  graphic_buffer_t* b = graphic_buffer_create_with_data(pixels, 2, 1, BITMAP_FMT_RGBA8888);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(as_default(b)->data_head, nullptr);
  EXPECT_EQ(graphic_buffer_get_physical_line_length(b), 8u);
  EXPECT_EQ(graphic_buffer_attach(b, other, 1, 1), RET_OK);
  EXPECT_EQ(graphic_buffer_lock_for_read(b), other);
  EXPECT_EQ(graphic_buffer_get_physical_width(b), 1u);
  // Re-attaching replaces the data and the width, but the line length stays the 8 computed at
  // creation.
  EXPECT_EQ(graphic_buffer_get_physical_line_length(b), 8u);
  EXPECT_EQ(graphic_buffer_destroy(b), RET_OK);
  // Destroy leaves both caller arrays as they were.
  EXPECT_EQ(pixels[7], 8);
  EXPECT_EQ(other[0], 9);

  // A null, 0 × 0 wrap still creates a buffer; locking it yields null.
  graphic_buffer_t* empty = graphic_buffer_create_with_data(NULL, 0, 0, BITMAP_FMT_BGR565);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(graphic_buffer_lock_for_write(empty), nullptr);
  graphic_buffer_destroy(empty);
}

TEST(GraphicBuffer, ValidityFollowsBitmapSizeAndOrientation) {
  graphic_buffer_t* wide = graphic_buffer_create_with_data(NULL, 100, 50, BITMAP_FMT_RGBA8888);
  graphic_buffer_t* tall = graphic_buffer_create_with_data(NULL, 50, 100, BITMAP_FMT_RGBA8888);
  bitmap_t bitmap = {};
  bitmap.w = 100;
  bitmap.h = 50;
  struct Case {
    uint32_t orientation;
    bool wide_ok, tall_ok;
  } cases[] = {{0, true, false}, {180, true, false}, {90, false, true}, {270, false, true},
               {45, false, true}};
  for (const Case& c : cases) {
    bitmap.orientation = c.orientation;
    EXPECT_EQ(graphic_buffer_is_valid_for(wide, &bitmap), c.wide_ok) << c.orientation;
    EXPECT_EQ(graphic_buffer_is_valid_for(tall, &bitmap), c.tall_ok) << c.orientation;
  }
  EXPECT_FALSE(graphic_buffer_is_valid_for(wide, NULL));
  graphic_buffer_destroy(wide);
  graphic_buffer_destroy(tall);
}

TEST(GraphicBuffer, WrappersTolerateMissingBufferTableOrSlot) {
  EXPECT_EQ(graphic_buffer_lock_for_read(NULL), nullptr);
  EXPECT_EQ(graphic_buffer_lock_for_write(NULL), nullptr);
  EXPECT_EQ(graphic_buffer_unlock(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(graphic_buffer_attach(NULL, NULL, 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(graphic_buffer_destroy(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(graphic_buffer_get_physical_width(NULL), 0u);
  EXPECT_EQ(graphic_buffer_get_physical_height(NULL), 0u);
  EXPECT_EQ(graphic_buffer_get_physical_line_length(NULL), 0u);

  bitmap_t bitmap = {};
  // A buffer with no function table fails every wrapper.
  graphic_buffer_t no_table = {NULL};
  EXPECT_FALSE(graphic_buffer_is_valid_for(&no_table, &bitmap));
  EXPECT_EQ(graphic_buffer_unlock(&no_table), RET_BAD_PARAMS);

  static const graphic_buffer_vtable_t empty_vt = {};
  graphic_buffer_t no_slots = {&empty_vt};
  // With all slots empty, a non-null bitmap counts as valid while the other calls return null,
  // zero or RET_BAD_PARAMS.
  EXPECT_TRUE(graphic_buffer_is_valid_for(&no_slots, &bitmap));
  EXPECT_FALSE(graphic_buffer_is_valid_for(&no_slots, NULL));
  EXPECT_EQ(graphic_buffer_lock_for_read(&no_slots), nullptr);
  EXPECT_EQ(graphic_buffer_attach(&no_slots, NULL, 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(graphic_buffer_destroy(&no_slots), RET_BAD_PARAMS);
  EXPECT_EQ(graphic_buffer_get_physical_line_length(&no_slots), 0u);
}

TEST(GraphicBuffer, CreateForBitmapKeepsAnExistingBuffer) {
  bitmap_t* bitmap = bitmap_create_ex(4, 4, 0, BITMAP_FMT_BGR565);
  ASSERT_NE(bitmap, nullptr);
  graphic_buffer_t* before = bitmap->buffer;
  // bitmap_create_ex already gave the bitmap a buffer, so this is refused and the pointer left
  // alone.
  EXPECT_EQ(graphic_buffer_create_for_bitmap(bitmap), RET_BAD_PARAMS);
  EXPECT_EQ(bitmap->buffer, before);
  EXPECT_EQ(graphic_buffer_create_for_bitmap(NULL), RET_BAD_PARAMS);
  bitmap_destroy(bitmap);

  bitmap_t fresh = {};
  fresh.w = 3;
  fresh.h = 2;
  fresh.format = BITMAP_FMT_RGB888;
  EXPECT_EQ(graphic_buffer_create_for_bitmap(&fresh), RET_OK);
  EXPECT_EQ(fresh.owns_buffer, 1);
  // 3 pixels × 3 bytes of RGB888 gives line length 9; owns_buffer is set to 1 on the fresh bitmap.
  EXPECT_EQ(fresh.line_length, 9u);
  EXPECT_EQ(graphic_buffer_get_physical_line_length(fresh.buffer), 9u);
  bitmap_destroy(&fresh);
}

}  // namespace
