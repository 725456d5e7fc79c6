/*
 * Checks the per-point-type operation tables: how a FIFO unit becomes a drawing point against an
 * axis range and pixel length, how points compare after rounding, and what a min pick carries with
 * it. Each test fills a small FIFO through the Fifo holder, which drops its reference on scope
 * exit, then calls the table's function pointers directly.
 */
#include "chart/series_data_ops.h"

#include <gtest/gtest.h>

namespace {

struct Fifo {
  // Capacity is fixed at 8, and unit_size must match what the test pushes: 4 for a float, 8 for
  // the two-field colourful and minmax units.
  explicit Fifo(uint32_t unit_size) : f(series_fifo_default_create(8, unit_size)) {}
  ~Fifo() { ve_object_unref(VE_OBJECT(f)); }
  series_fifo_t* f;
};

TEST(SeriesDataOps, FloatPointsScaleAgainstTheValueAxis) {
  Fifo fifo(4);
  float v = 25;
  series_fifo_push_one(fifo.f, &v);
  const series_data_ops_t& ops = series_float_point_ops;
  series_float_point_t p;
  // 25 of a 0..100 range over 200 px is 50 px; a vertical axis grows upward unless inverted.
  ASSERT_EQ(ops.to_point_y(&p, 7, fifo.f, 0, 0, 100, 200, false), RET_OK);
  EXPECT_FLOAT_EQ(p.x, 7);
  EXPECT_FLOAT_EQ(p.y, -50);
  ops.to_point_y(&p, 7, fifo.f, 0, 0, 100, 200, true);
  EXPECT_FLOAT_EQ(p.y, 50);
  // to_point_x swaps the roles: the value scales along x (25 of 100 over 200 px is 50) and the
  // index becomes y.
  ops.to_point_x(&p, 3, fifo.f, 0, 0, 100, 200, false);
  EXPECT_FLOAT_EQ(p.x, 50);
  EXPECT_FLOAT_EQ(p.y, 3);
  ops.to_point_x(&p, 3, fifo.f, 0, 0, 100, 200, true);
  EXPECT_FLOAT_EQ(p.x, -50);
  // Past the data.
  EXPECT_EQ(ops.to_point_y(&p, 0, fifo.f, 1, 0, 100, 200, false), RET_BAD_PARAMS);
  // Index UINT32_MAX is refused as well, rather than wrapping round to a held unit.
  EXPECT_EQ(ops.to_point_x(&p, 0, fifo.f, UINT32_MAX, 0, 100, 200, false), RET_BAD_PARAMS);
  EXPECT_EQ(ops.point_size, 8u);
}

TEST(SeriesDataOps, CompareRoundsHalfAwayFromZero) {
  const struct {
    float a, b;
    int32_t expected;
  } cases[] = {{2.5f, 2.4f, 1}, {2.4f, 1.6f, 0}, {-2.5f, -2.0f, -1}, {-0.4f, 0.4f, 0}};
  for (const auto& c : cases) {
    series_float_point_t a = {c.a, c.a}, b = {c.b, c.b};
    EXPECT_EQ(series_float_point_ops.compare_x(&a, &b), c.expected) << c.a << " " << c.b;
    EXPECT_EQ(series_float_point_ops.compare_y(&a, &b), c.expected) << c.a << " " << c.b;
  }
}

TEST(SeriesDataOps, ColorfulWinnerBringsItsColour) {
  const color_t red = color_init(255, 0, 0, 255), green = color_init(0, 255, 0, 255);
  series_colorful_point_t a = {1, 5, red}, b = {2, 3, green};
  series_colorful_point_ops.min_x(&a, &b);  // a keeps x 1 and red
  EXPECT_FLOAT_EQ(a.x, 1);
  EXPECT_EQ(a.color.color, red.color);
  // b's y of 3 is the smaller, so min_y takes it and copies b's green along with it.
  series_colorful_point_ops.min_y(&a, &b);
  EXPECT_FLOAT_EQ(a.y, 3);
  EXPECT_EQ(a.color.color, green.color);

  Fifo fifo(8);
  series_colorful_unit_t unit = {50, red};
  series_fifo_push_one(fifo.f, &unit);
  series_colorful_point_t p;
  ASSERT_EQ(series_colorful_point_ops.to_point_y(&p, 1, fifo.f, 0, 0, 100, 10, false), RET_OK);
  EXPECT_FLOAT_EQ(p.y, -5);
  EXPECT_EQ(p.color.color, red.color);
}

TEST(SeriesDataOps, MinMaxPoints) {
  const series_data_ops_t& ops = series_minmax_point_ops;
  series_minmax_point_t a = {1.0f, 3.6f, 0, 0}, b = {1.0f, 3.4f, 0, 0};
  EXPECT_EQ(ops.compare_x(&a, &b), 1);  // equal x1: x2 decides (4 - 3)
  series_minmax_point_t c = {1.4f, 9, 0, 0}, d = {1.2f, 0, 0, 0};
  EXPECT_EQ(ops.compare_x(&c, &d), 0);  // x1 differ but land on one pixel
  // get_x is the midpoint of x1 and x2: (1.0 + 3.6) / 2 = 2.3.
  EXPECT_FLOAT_EQ(ops.get_x(&a), 2.3f);

  Fifo fifo(8);
  series_minmax_unit_t unit = {10, 30};
  series_fifo_push_one(fifo.f, &unit);
  series_minmax_point_t p;
  // Index 4 goes to both x1 and x2, and the unit's values 10 and 30 on a 0..100 range over 100 px
  // become y1 -10 and y2 -30.
  ASSERT_EQ(ops.to_point_y(&p, 4, fifo.f, 0, 0, 100, 100, false), RET_OK);
  EXPECT_FLOAT_EQ(p.x1, 4);
  EXPECT_FLOAT_EQ(p.x2, 4);
  EXPECT_FLOAT_EQ(p.y1, -10);
  EXPECT_FLOAT_EQ(p.y2, -30);
  const series_minmax_point_t lower = {0, 0, -40, -50};
  ops.min_y(&p, &lower);
  EXPECT_FLOAT_EQ(p.y1, -40);
  EXPECT_FLOAT_EQ(p.y2, -30);  // min touches only the first coordinate
}

}  // namespace
