/*
 * Tests for the x and y axes: layout beside a content rectangle, measuring series samples into
 * plotted points, and painting ticks, split lines and labels. Each test builds axes under the
 * fixture's `chart` widget. Measuring follows a fixed order: `axes()` sets both ranges,
 * `samples()` fills `src` and creates an empty `dst`, `params()` picks the point operations for
 * the orientation, `axis_measure_series` fills `dst`, and `points()` reads it back. Painting tests
 * check the harness pixels afterwards. The fixture owns `src` and `dst`; tests that release them
 * inside a loop must also set them to NULL.
 */
#include "chart/axis_xy.h"

#include <vector>

#include "chart/series_data_ops.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "paint_harness.h"

namespace {

// Uses exact float equality, so EXPECT_EQ demands exact measured coordinates; the stream operator
// lets gtest print a failing point.
struct Pt {
  float x, y;
  bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const Pt& p) {
  return os << "(" << p.x << "," << p.y << ")";
}

class AxisXYTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // A plain base widget covering the whole harness area; every axis and series in these tests is
    // its child.
    chart = widget_create(win, widget_base_vt(), 0, 0, W, H);
  }
  void TearDown() override {
    // Unreferenced only when still set, because loop tests release both FIFOs themselves and reset
    // them to NULL.
    if (src != NULL) ve_object_unref(VE_OBJECT(src));
    if (dst != NULL) ve_object_unref(VE_OBJECT(dst));
    PaintTest::TearDown();
  }
  // A value axis over 0..100 and a value series axis over n sample positions.
  void axes(widget_t* value_axis, widget_t* series_axis, uint32_t n) {
    widget_set_prop_str(value_axis, "axis_type", "value");
    axis_set_range(value_axis, 0, 100);
    widget_set_prop_str(series_axis, "axis_type", "value");
    // The range ends at n - 1 so the last sample lands on the far end. Its step is (draw length -
    // 1) / (n - 1): 100 samples over 100 pixels give 1, and 6 samples over 3 pixels give 0.4.
    axis_set_range(series_axis, 0, (float)n - 1);
  }
  void samples(const std::vector<float>& values, uint32_t dst_capacity) {
    // `src` holds raw floats and is sized to fit every value; `dst` holds `series_float_point_t`
    // results up to the capacity the caller gives.
    src = series_fifo_default_create((uint32_t)values.size(), sizeof(float));
    series_fifo_push(src, values.data(), (uint32_t)values.size());
    dst = series_fifo_default_create(dst_capacity, sizeof(series_float_point_t));
  }
  axis_measure_params_t params(widget_t* series_axis, bool value_axis_is_y, int32_t offset) {
    const series_data_ops_t& ops = series_float_point_ops;
    axis_measure_params_t p = {};
    // The number of newest samples left out of the measurement, as the test comments describe.
    p.offset = offset;
    p.series_axis = series_axis;
    // With a vertical value axis, samples are placed along x and their values compared on y; with
    // a horizontal one the roles swap. The min, max and point operations follow the same choice.
    p.compare_pos = value_axis_is_y ? ops.compare_x : ops.compare_y;
    p.compare_value = value_axis_is_y ? ops.compare_y : ops.compare_x;
    p.keep_min = value_axis_is_y ? ops.min_y : ops.min_x;
    p.keep_max = value_axis_is_y ? ops.max_y : ops.max_x;
    p.to_point = value_axis_is_y ? ops.to_point_y : ops.to_point_x;
    return p;
  }
  std::vector<Pt> points() {
    std::vector<Pt> out;
    for (uint32_t i = 0; i < series_fifo_get_size(dst); i++) {
      const series_float_point_t* p = (const series_float_point_t*)series_fifo_get(dst, i);
      out.push_back({p->x, p->y});
    }
    return out;
  }
  // Columns of the display row y whose red channel is lit.
  std::vector<int32_t> red_columns(int32_t y) {
    std::vector<int32_t> out;
    for (int32_t x = 0; x < W; x++) {
      // The threshold counts a column only when it is strongly red.
      if (pixel(x, y).rgba.r > 128) out.push_back(x);
    }
    return out;
  }

  widget_t* chart = NULL;
  series_fifo_t* src = NULL;
  series_fifo_t* dst = NULL;
};

TEST_F(AxisXYTest, LayoutPlacesTheAxisOnItsSideOfTheContent) {
  struct Case {
    bool x_kind;
    const char* at;
    rect_t draw;
    int32_t split;
  } cases[] = {
      {true, "bottom", {10, 119, 200, 120}, -100}, {true, "", {10, 119, 200, 120}, -100},
      {true, "top", {10, 20, 200, -120}, 100},     {false, "left", {10, 20, -200, 100}, 200},
      {false, "", {10, 20, -200, 100}, 200},       {false, "right", {209, 20, 200, 100}, -200},
  };
  // An empty `at` falls back to bottom for an x axis and left for a y axis. The axis sits on the
  // content's last row or column for bottom and right, and on its first for top and left. The sign
  // of the split-line length (and of the draw thickness) points into the content.
  rect_t content = {10, 20, 200, 100};
  for (const Case& c : cases) {
    widget_t* a = c.x_kind ? x_axis_create(chart, 0, 0, W, H) : y_axis_create(chart, 0, 0, W, H);
    widget_set_prop_str(a, "at", c.at);
    ASSERT_EQ(axis_on_layout(a, &content), RET_OK);
    rect_t d = AXIS(a)->draw;
    EXPECT_EQ(d.x, c.draw.x) << c.at;
    EXPECT_EQ(d.y, c.draw.y) << c.at;
    EXPECT_EQ(d.w, c.draw.w) << c.at;
    EXPECT_EQ(d.h, c.draw.h) << c.at;
    EXPECT_EQ(AXIS(a)->split_line.len, c.split) << c.at;
    // Every layout flags the axis data for recomputation.
    EXPECT_TRUE(AXIS(a)->need_update_data);
  }
}

TEST_F(AxisXYTest, LayoutKeepsAnExplicitlyPlacedLength) {
  widget_t* a = x_axis_create(chart, 30, 0, 80, 0);
  // An explicit x and width survive layout and replace the content's values.
  widget_set_self_layout(a, "fake(x=30,w=80)");
  rect_t content = {10, 20, 200, 100};
  axis_on_layout(a, &content);
  EXPECT_EQ(AXIS(a)->draw.x, 30);
  EXPECT_EQ(AXIS(a)->draw.w, 80);
  EXPECT_EQ(AXIS(a)->draw.h, 1);  // no thickness of its own: one pixel
}

// 100 samples valued 0..99, the 10 newest scrolled out: the samples at indexes 0 to 89 are
// measured, one pixel apart, with the value scaled onto a 100-pixel value axis.
TEST_F(AxisXYTest, MeasuresEachSampleWhenTheyArePixelsApart) {
  std::vector<float> v(100);
  for (int i = 0; i < 100; i++) v[i] = (float)i;
  struct Case {
    bool value_axis_y;
    bool series_inverse;
    bool value_inverse;
    float pos_sign, value_sign;
  } cases[] = {
      {true, false, false, 1, -1},  {true, true, false, -1, -1}, {true, false, true, 1, 1},
      {false, false, false, -1, 1}, {false, true, false, 1, 1},  {false, false, true, -1, -1},
  };
  for (const Case& c : cases) {
    widget_t* vx = c.value_axis_y ? y_axis_create(chart, 0, 0, W, H)
                                  : x_axis_create(chart, 0, 0, W, H);
    widget_t* sx = c.value_axis_y ? x_axis_create(chart, 0, 0, W, H)
                                  : y_axis_create(chart, 0, 0, W, H);
    axes(vx, sx, 100);
    // 101 pixels over 0..100 give one pixel per unit, so sample value i is expected at i pixels,
    // with the sign taken from the case table.
    AXIS(vx)->draw = c.value_axis_y ? rect_init(0, 0, 1, 101) : rect_init(0, 0, 101, 1);
    // 100 pixels over 0..99 give one pixel per sample index.
    AXIS(sx)->draw = c.value_axis_y ? rect_init(0, 0, 100, 1) : rect_init(0, 0, 1, 100);
    AXIS(sx)->inverse = c.series_inverse;
    AXIS(vx)->inverse = c.value_inverse;
    samples(v, 100);
    // An offset of 10 leaves indexes 0..89, so 90 points.
    axis_measure_params_t p = params(sx, c.value_axis_y, 10);
    ASSERT_EQ(axis_measure_series(vx, &p, src, dst), RET_OK);
    std::vector<Pt> got = points();
    ASSERT_EQ(got.size(), 90u);
    for (int i : {0, 1, 89}) {
      // A vertical value axis grows toward negative y unless inverse. A series axis runs the
      // opposite way when inverse, mirroring each position.
      float pos = c.pos_sign * (float)i, value = c.value_sign * (float)i;
      Pt expected = c.value_axis_y ? Pt{pos, value} : Pt{value, pos};
      EXPECT_EQ(got[i], expected) << i << " y:" << c.value_axis_y << " si:" << c.series_inverse
                                  << " vi:" << c.value_inverse;
    }
    // Released and reset inside the loop so that TearDown does not unreference them a second time.
    ve_object_unref(VE_OBJECT(src));
    ve_object_unref(VE_OBJECT(dst));
    src = dst = NULL;
  }
}

// Six samples over three pixel columns (step 0.4): a flat column gives one point, the others
// their two extremes in the order they came; the newest sample closes the trace.
TEST_F(AxisXYTest, ReducesDenseSamplesToTheExtremesOfEachColumn) {
  struct Case {
    std::vector<float> values;
    std::vector<Pt> expected;
  } cases[] = {
      {{10, 10, 20, 40, 50, 60}, {{0, -10}, {0.8f, -20}, {0.8f, -40}, {1.6f, -50}, {2, -60}}},
      {{10, 10, 40, 20, 50, 60}, {{0, -10}, {0.8f, -40}, {0.8f, -20}, {1.6f, -50}, {2, -60}}},
  };
  for (const Case& c : cases) {
    widget_t* vx = y_axis_create(chart, 0, 0, W, H);
    widget_t* sx = x_axis_create(chart, 0, 0, W, H);
    axes(vx, sx, 6);
    AXIS(vx)->draw = rect_init(0, 0, 1, 101);
    // Range 0..5 over 3 pixels gives a step of 2 / 5 = 0.4; the 101-pixel value axis turns value v
    // into y = -v.
    AXIS(sx)->draw = rect_init(0, 0, 3, 1);
    samples(c.values, 6);
    axis_measure_params_t p = params(sx, true, 0);
    ASSERT_EQ(axis_measure_series(vx, &p, src, dst), RET_OK);
    std::vector<Pt> got = points();
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); i++) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-5) << i;
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-5) << i;
    }
    // This dense but short input leaves `fold` at 0.
    EXPECT_EQ(p.fold, 0u);
    ve_object_unref(VE_OBJECT(src));
    ve_object_unref(VE_OBJECT(dst));
    src = dst = NULL;
  }
}

TEST_F(AxisXYTest, MeasuringRefusesMissingPartsAndStopsAtNothingToShow) {
  widget_t* vx = y_axis_create(chart, 0, 0, W, H);
  widget_t* sx = x_axis_create(chart, 0, 0, W, H);
  axes(vx, sx, 10);
  samples({1, 2, 3}, 4);
  // The offset equals the sample count, so nothing remains to measure: the call succeeds and `dst`
  // stays empty.
  axis_measure_params_t p = params(sx, true, 3);  // everything scrolled out
  EXPECT_EQ(axis_measure_series(vx, &p, src, dst), RET_OK);
  EXPECT_EQ(series_fifo_get_size(dst), 0u);
  // A missing params block or a missing destination FIFO is rejected before any work.
  EXPECT_EQ(axis_measure_series(vx, NULL, src, dst), RET_BAD_PARAMS);
  EXPECT_EQ(axis_measure_series(vx, &p, src, NULL), RET_BAD_PARAMS);
}

// A category axis of 90 pixels with three labels: ticks at 0, 29.67 and 59.33 plus a closing
// one at the far end, or, aligned with the labels, half a category further and no closing one.
TEST_F(AxisXYTest, CategoryTicksCloseTheAxisOrSitMidCategory) {
  struct Case {
    bool align;
    std::vector<int32_t> columns;
  } cases[] = {{false, {0, 29, 59, 89}}, {true, {14, 44, 74}}};
  for (const Case& c : cases) {
    widget_t* a = x_axis_create(chart, 0, 0, W, H);
    test_style_put_color(style_of(a), "normal", "tick_color", 0xFF0000FF);
    widget_set_prop_str(a, "axis_type", "category");
    widget_set_prop_str(a, "data", "[a,b,c]");
    widget_set_prop_bool(a, "line:show", false);
    AXIS(a)->tick.align_with_label = c.align;
    AXIS(a)->draw = rect_init(0, 50, 90, 1);
    paint();
    EXPECT_EQ(red_columns(51), c.columns) << c.align;  // bottom: ticks point down
    EXPECT_EQ(red_columns(49), std::vector<int32_t>{}) << c.align;
    // Hidden so the next case's pixels come from its own axis only.
    widget_set_visible(a, false);
  }
}

TEST_F(AxisXYTest, SplitLinesLieUnderTheSeriesOncePerPass) {
  widget_t* a = y_axis_create(chart, 0, 0, W, H);
  test_style_put_color(style_of(a), "normal", "split_line_color", 0xFF0000FF);
  widget_set_prop_str(a, "axis_type", "value");
  widget_set_prop_str(a, "data", "[0,50,100]");
  widget_set_prop_bool(a, "tick:show", false);
  widget_set_prop_bool(a, "line:show", false);
  // A height of 101 puts value 0 on row 10 + 101 - 1 = 110 and gives one row per unit, so 50 falls
  // on 60 and 100 on 10.
  rect_t content = {20, 10, 150, 101};
  axis_on_layout(a, &content);
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  // Painted inside an offline frame, as when the chart draws it before its series; the call also
  // sets `split_line_painted`.
  EXPECT_EQ(axis_on_paint_before_series(a, &canvas), RET_OK);
  canvas_end_frame(&canvas);
  EXPECT_TRUE(AXIS(a)->split_line_painted);
  // Rows 110, 60 and 10 (labels at 0, 50 and 100 from the bottom) across the content width.
  for (int32_t row : {110, 60, 10}) {
    EXPECT_EQ(pixel(20, row).rgba.r, 255) << row;
    EXPECT_EQ(pixel(169, row).rgba.r, 255) << row;
    // Content spans columns 20..169, so the line stops at 170.
    EXPECT_EQ(pixel(170, row).rgba.r, 0) << row;
  }
  // The row just above the middle line stays clear, so each line is one pixel thick.
  EXPECT_EQ(pixel(60, 59).rgba.r, 0);
  EXPECT_EQ(axis_on_paint_before_series(a, NULL), RET_BAD_PARAMS);
}

TEST_F(AxisXYTest, LabelsSitOutsideTheAxisUnlessInside) {
  widget_t* a = x_axis_create(chart, 0, 0, W, H);
  style_t* s = style_of(a);
  test_style_put_color(s, "normal", "text_color", 0xFF0000FF);
  test_style_put_int(s, "normal", "font_size", 12);
  widget_set_prop_str(a, "axis_type", "value");
  widget_set_prop_str(a, "data", "[0,5,10]");
  // The bottom axis sits on the content's last row, 10 + 60 - 1.
  rect_t content = {20, 10, 150, 60};  // axis line at y 69
  axis_on_layout(a, &content);
  auto ink_rows = [&]() {
    int32_t top = H, bottom = -1;
    for (int32_t y = 0; y < H; y++) {
      for (int32_t x = 0; x < W; x++) {
        if (pixel(x, y).rgba.r > 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return std::make_pair(top, bottom);
  };
  paint();
  auto below = ink_rows();
  EXPECT_GT(below.first, 69 + 4);  // past the tick gap
  // The `label` property accepts an object string that sets the inside flag.
  widget_set_prop_str(a, "label", "{inside:true}");
  paint();
  auto above = ink_rows();
  EXPECT_LT(above.second, 69);  // inside, the tick is on the other side: no gap
}

}  // namespace
