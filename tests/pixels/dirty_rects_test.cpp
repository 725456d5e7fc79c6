/*
 * Tests two layers of dirty-rectangle tracking. The first is a per-list collector: it ignores
 * empty rectangles, merges overlapping ones, collapses into one bounding rectangle when a disjoint
 * eleventh arrives, and keeps overall bounds until a reset. The second is a registry keyed by
 * framebuffer pointer that holds one such list per buffer. In that registry a newly registered
 * buffer starts fully dirty, and a frame's list is added to every buffer's list. Clearing one
 * buffer leaves the others accumulating. A null frame or a resize marks every buffer wholly dirty.
 */
#include <gtest/gtest.h>

#include "pixels/dirty_rects.h"

namespace {

// Compares field by field; it goes through EXPECT_PRED2 so a mismatch reports both rectangles.
bool same(const rect_t& a, const rect_t& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

#define EXPECT_RECT(r, X, Y, W, H) EXPECT_PRED2(same, r, rect_init(X, Y, W, H))

// Adds count disjoint 10 × 10 rectangles along the top, 20 apart.
void add_row(dirty_rects_t* list, int32_t count) {
  // Rectangles start 20 apart and are 10 wide, leaving a 10-pixel gap, so none overlaps or touches
  // and each stays its own entry.
  for (int32_t i = 0; i < count; i++) {
    rect_t r = rect_init(i * 20, 0, 10, 10);
    dirty_rects_add(list, &r);
  }
}

TEST(DirtyRects, EmptyRectanglesAreIgnored) {
  dirty_rects_t list;
  dirty_rects_init(&list);
  for (rect_t r : {rect_init(0, 0, 0, 10), rect_init(0, 0, -5, 10), rect_init(0, 0, 10, -1)}) {
    EXPECT_EQ(dirty_rects_add(&list, &r), RET_OK);
  }
  // Zero or negative width or height is accepted with RET_OK but changes neither the count nor the
  // bounds.
  EXPECT_EQ(list.count, 0u);
  EXPECT_RECT(list.bounds, 0, 0, 0, 0);
  EXPECT_EQ(dirty_rects_add(nullptr, &list.bounds), RET_BAD_PARAMS);
  EXPECT_EQ(dirty_rects_add(&list, nullptr), RET_BAD_PARAMS);
}

TEST(DirtyRects, EleventhDisjointRectangleCollapsesTheTen) {
  dirty_rects_t list;
  dirty_rects_init(&list);
  add_row(&list, 10);
  EXPECT_EQ(list.count, 10u);
  rect_t r = rect_init(0, 100, 5, 5);
  dirty_rects_add(&list, &r);
  ASSERT_EQ(list.count, 2u);
  // The ten rectangles span x 0 to 189 (the last starts at 180), so they collapse into one 190 ×
  // 10 rectangle and the newcomer stays separate.
  EXPECT_RECT(list.rects[0], 0, 0, 190, 10);
  EXPECT_RECT(list.rects[1], 0, 100, 5, 5);
  // Height 105 comes from the eleventh rectangle's top 100 plus its height 5.
  EXPECT_RECT(list.bounds, 0, 0, 190, 105);
}

TEST(DirtyRects, OverlapMergesAndGrownRectangleJoinsTheFirst) {
  dirty_rects_t list;
  dirty_rects_init(&list);
  rect_t rects[] = {rect_init(0, 0, 10, 10), rect_init(100, 0, 10, 10),
                    rect_init(30, 0, 10, 10)};
  for (rect_t& r : rects) dirty_rects_add(&list, &r);
  ASSERT_EQ(list.count, 3u);

  // Overlaps the third only; the grown third then reaches the first.
  rect_t bridge = rect_init(5, 5, 30, 2);
  dirty_rects_add(&list, &bridge);
  ASSERT_EQ(list.count, 2u);
  // The first (x 0–9), the bridge (x 5–34) and the third (x 30–39) end up as one rectangle
  // spanning x 0–39; the second is untouched and moves to index 1.
  EXPECT_RECT(list.rects[0], 0, 0, 40, 10);
  EXPECT_RECT(list.rects[1], 100, 0, 10, 10);

  // Touching edges (the last pixel is inclusive) are not an overlap.
  rect_t touching = rect_init(110, 0, 5, 5);
  dirty_rects_add(&list, &touching);
  // The new rectangle starts at x 110, one past the second's last column 109, so it is appended
  // instead of merged.
  EXPECT_EQ(list.count, 3u);

  // Bounds keep every rectangle added since the reset.
  EXPECT_RECT(list.bounds, 0, 0, 115, 10);
  dirty_rects_reset(&list);
  EXPECT_EQ(list.count, 0u);
  EXPECT_RECT(list.bounds, 0, 0, 0, 0);
}

TEST(DirtyRects, RemoveKeepsOrder) {
  dirty_rects_t list;
  dirty_rects_init(&list);
  add_row(&list, 3);
  // Index 3 is one past the three entries; removing index 0 shifts the rest down in order.
  EXPECT_EQ(dirty_rects_remove(&list, 3), RET_BAD_PARAMS);
  EXPECT_EQ(dirty_rects_remove(&list, 0), RET_OK);
  ASSERT_EQ(list.count, 2u);
  EXPECT_RECT(list.rects[0], 20, 0, 10, 10);
  EXPECT_RECT(list.rects[1], 40, 0, 10, 10);
}

TEST(LcdFbDirtyRects, PerBufferLists) {
  uint8_t fb1 = 0, fb2 = 0, other = 0;
  lcd_fb_dirty_rects_t fbs;
  ASSERT_EQ(lcd_fb_dirty_rects_init(&fbs, 800, 480), RET_OK);
  EXPECT_EQ(lcd_fb_dirty_rects_add_fb_info(&fbs, &fb1), RET_OK);
  // Registering the same buffer twice keeps a single entry, as the size check below shows.
  EXPECT_EQ(lcd_fb_dirty_rects_add_fb_info(&fbs, &fb1), RET_OK);
  EXPECT_EQ(lcd_fb_dirty_rects_add_fb_info(&fbs, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(fbs.fb_infos.size, 1u);

  // A newly registered buffer is entirely dirty.
  dirty_rects_t* list1 = lcd_fb_dirty_rects_find(&fbs, &fb1);
  ASSERT_NE(list1, nullptr);
  ASSERT_EQ(list1->count, 1u);
  EXPECT_RECT(list1->rects[0], 0, 0, 800, 480);
  EXPECT_EQ(lcd_fb_dirty_rects_find(&fbs, &other), nullptr);
  EXPECT_EQ(lcd_fb_dirty_rects_clear_fb(&fbs, &other), RET_NOT_FOUND);

  lcd_fb_dirty_rects_add_fb_info(&fbs, &fb2);
  // list1 and list2 are read again after later calls, so the test relies on these pointers staying
  // valid.
  dirty_rects_t* list2 = lcd_fb_dirty_rects_find(&fbs, &fb2);
  EXPECT_EQ(lcd_fb_dirty_rects_clear_fb(&fbs, &fb1), RET_OK);
  lcd_fb_dirty_rects_clear_fb(&fbs, &fb2);

  dirty_rects_t frame;
  dirty_rects_init(&frame);
  rect_t a = rect_init(0, 0, 10, 10), b = rect_init(50, 50, 10, 10);
  dirty_rects_add(&frame, &a);
  dirty_rects_add(&frame, &b);
  // The frame's two disjoint rectangles are copied into each buffer's list, giving list1 two
  // entries.
  lcd_fb_dirty_rects_add_list(&fbs, &frame);
  EXPECT_EQ(list1->count, 2u);
  lcd_fb_dirty_rects_clear_fb(&fbs, &fb1);

  // A list used as one rectangle contributes its bounds; the other buffer keeps accumulating.
  frame.single_rect = 1;
  lcd_fb_dirty_rects_add_list(&fbs, &frame);
  ASSERT_EQ(list1->count, 1u);
  EXPECT_RECT(list1->rects[0], 0, 0, 60, 60);
  // list2 still held a and b; the 60 × 60 bounds overlap both, so all three merge into one.
  EXPECT_EQ(list2->count, 1u);
  EXPECT_RECT(list2->bounds, 0, 0, 60, 60);

  lcd_fb_dirty_rects_add_list(&fbs, nullptr);
  // A null list marks each buffer's whole 800 × 480 screen dirty.
  EXPECT_RECT(list1->rects[0], 0, 0, 800, 480);

  // Resizing replaces every list with one rectangle covering the new size.
  lcd_fb_dirty_rects_resize(&fbs, 1024, 600);
  for (dirty_rects_t* l : {list1, list2}) {
    ASSERT_EQ(l->count, 1u);
    EXPECT_RECT(l->rects[0], 0, 0, 1024, 600);
  }
  EXPECT_EQ(lcd_fb_dirty_rects_deinit(&fbs), RET_OK);
}

}  // namespace
