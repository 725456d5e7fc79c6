/*
 * Checks the integer and float rectangle helpers: point containment, intersection, bounding-box
 * merge, clipping to an area, rounding conversions, scaling and the heap-allocated form. Each test
 * builds rect_t values with rect_init or brace initialisers and compares all four fields through
 * expect_rect. Cases also cover NULL arguments, empty rectangles and values near the int32 limits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "core/rect.h"

namespace {

// Compares each field on its own rather than the whole struct, so a failure names which of x, y, w
// or h is off.
void expect_rect(rect_t r, int32_t x, int32_t y, int32_t w, int32_t h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

TEST(Rect, ContainsExcludesRightAndBottomEdges) {
  rect_t r = rect_init(0, 0, 10, 10);
  // Point (10,5) lies on x + w = 10, so the rectangle covers columns 0 to 9 only; the same holds
  // for rows.
  EXPECT_FALSE(rect_contains(&r, 10, 5));
  EXPECT_FALSE(rect_contains(&r, 5, 10));
  EXPECT_TRUE(rect_contains(&r, 9, 9));
  EXPECT_TRUE(rect_contains(&r, 0, 0));
  EXPECT_FALSE(rect_contains(&r, -1, 0));
  EXPECT_FALSE(rect_contains(NULL, 0, 0));
  // Here x + w is far past INT32_MAX, and the expected true shows containment is judged on the
  // unwrapped range.
  rect_t huge = rect_init(INT32_MAX - 1, 0, INT32_MAX, 1);
  EXPECT_TRUE(rect_contains(&huge, INT32_MAX - 1, 0));
}

TEST(Rect, IntersectionUsesInclusiveLastPixel) {
  rect_t a = rect_init(0, 0, 10, 10);
  rect_t b = rect_init(5, 5, 10, 10);
  rect_t far = rect_init(20, 20, 5, 5);
  rect_t touching = rect_init(10, 0, 5, 5);
  rect_t overlapping = rect_init(9, 0, 5, 5);
  // The overlap of [0,10) and [5,15) on each axis is [5,10), hence origin 5,5 and size 5x5.
  expect_rect(rect_intersect(&a, &b), 5, 5, 5, 5);
  // Disjoint rectangles give zero width and height; the origin 20,20 is what the test pins, not an
  // all-zero result.
  expect_rect(rect_intersect(&a, &far), 20, 20, 0, 0);
  expect_rect(rect_intersect(&a, NULL), 0, 0, 0, 0);
  // touching starts at x = 10, the first column past a, so sharing an edge is no intersection;
  // overlapping starts at 9 and shares one column.
  EXPECT_FALSE(rect_has_intersect(&a, &touching));
  EXPECT_TRUE(rect_has_intersect(&a, &overlapping));
  EXPECT_FALSE(rect_has_intersect(&a, NULL));
}

TEST(Rect, MergeGrowsToBoundingBox) {
  rect_t src = rect_init(5, 5, 2, 2);
  rect_t dst = rect_init(0, 0, 0, 0);
  // A zero-size dst is replaced by src outright instead of being grown to include its own origin
  // 0,0.
  EXPECT_EQ(rect_merge(&dst, &src), RET_OK);
  expect_rect(dst, 5, 5, 2, 2);

  dst = rect_init(0, 0, 2, 2);
  rect_merge(&dst, &src);
  // The bounding box of (0,0)-(2,2) and (5,5)-(7,7) has far edge 5 + 2 = 7 on both axes.
  expect_rect(dst, 0, 0, 7, 7);

  rect_t empty = rect_init(50, 50, 0, 9);
  // A src with zero width adds nothing, though its height is 9 and its origin lies outside dst.
  rect_merge(&dst, &empty);
  expect_rect(dst, 0, 0, 7, 7);
  EXPECT_EQ(rect_merge(NULL, &src), RET_BAD_PARAMS);
  EXPECT_EQ(rect_merge(&dst, NULL), RET_BAD_PARAMS);

  // Far edges past the int32 limit are summed wide; a union wider than an int32 is cut.
  struct Case {
    rect_t a, b, out;
  } cases[] = {
      {{1, 0, INT32_MAX, 1}, {0, 0, 1, 1}, {0, 0, INT32_MAX, 1}},
      {{0, 0, 1, 1}, {0, INT32_MAX - 1, 1, 10}, {0, 0, 1, INT32_MAX}},
      {{INT32_MIN, 0, 1, 1}, {INT32_MAX - 1, 0, 1, 1}, {INT32_MIN, 0, INT32_MAX, 1}},
  };
  // In row one the far edge 1 + INT32_MAX passes the limit and the union from 0 is cut to width
  // INT32_MAX; row three spans INT32_MIN to INT32_MAX and is cut the same way.
  for (const Case& c : cases) {
    rect_t d = c.a;
    rect_merge(&d, &c.b);
    expect_rect(d, c.out.x, c.out.y, c.out.w, c.out.h);
  }
}

TEST(Rect, FixClipsIntoTheArea) {
  struct Case {
    rect_t in;
    rect_t out;
  } cases[] = {
      {{-5, 10, 20, 100}, {0, 10, 20, 40}},
      {{120, 0, 10, 10}, {100, 0, 0, 10}},
      {{10, 60, 5, 5}, {10, 50, 5, 0}},
      {{10, 10, -5, -5}, {10, 10, 0, 0}},
      {{90, 40, 20, 20}, {90, 40, 10, 10}},
      {{0, 0, INT32_MAX, INT32_MAX}, {0, 0, 100, 50}},
  };
  for (Case& c : cases) {
    rect_t r = c.in;
    // rect_fix clips in place and also returns the result, so both are compared. From the rows: x
    // -5 is set to 0 with w still 20, a start past the area is pulled to its edge with size 0, and
    // h 100 from y 10 is cut to 50 - 10 = 40.
    rect_t got = rect_fix(&r, 100, 50);
    expect_rect(got, c.out.x, c.out.y, c.out.w, c.out.h);
    expect_rect(r, c.out.x, c.out.y, c.out.w, c.out.h);
  }
  // The float form moves x from -5.5 to 0 and cuts h to 40 the same way.
  rectf_t rf = rectf_init(-5.5f, 10, 20, 100);
  rectf_t got = rectf_fix(&rf, 100, 50);
  EXPECT_FLOAT_EQ(got.x, 0);
  EXPECT_FLOAT_EQ(got.w, 20);
  EXPECT_FLOAT_EQ(got.h, 40);
}

TEST(Rect, RoundingConversionsAndScale) {
  rectf_t rf = rectf_init(1.5f, -1.5f, 2.4f, -2.6f);
  // Halves round away from zero: 1.5 gives 2 and -1.5 gives -2, while 2.4 gives 2 and -2.6 gives
  // -3.
  expect_rect(rect_from_rectf(&rf), 2, -2, 2, -3);
  expect_rect(rect_from_rectf(NULL), 0, 0, 0, 0);

  rect_t r = rect_init(1, -3, 5, 7);
  rectf_t back = rect_to_rectf(&r);
  EXPECT_FLOAT_EQ(back.y, -3.0f);
  EXPECT_FLOAT_EQ(back.h, 7.0f);

  // Each field is scaled then rounded: 1.5 to 2, -4.5 to -5, 7.5 to 8, 10.5 to 11.
  rect_scale(&r, 1.5f);
  expect_rect(r, 2, -5, 8, 11);
  rectf_t f = rectf_init(1, 2, 3, 4);
  rectf_scale(&f, 0.5f);
  EXPECT_FLOAT_EQ(f.w, 1.5f);
}

TEST(Rect, HeapRecord) {
  // The rectangle from rect_create is released with rect_destroy; rect_set hands back the same
  // pointer, or NULL for NULL.
  rect_t* r = rect_create(1, 2, 3, 4);
  ASSERT_NE(r, nullptr);
  expect_rect(*r, 1, 2, 3, 4);
  EXPECT_EQ(rect_set(r, 5, 6, 7, 8), r);
  expect_rect(*rect_cast(r), 5, 6, 7, 8);
  EXPECT_EQ(rect_set(NULL, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(rect_destroy(r), RET_OK);
  EXPECT_EQ(rect_destroy(NULL), RET_BAD_PARAMS);
}

}  // namespace
