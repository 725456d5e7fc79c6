// Series geometry: the visible window, push and cover layouts, offsets, origins and hit tests,
// against axes whose steps are worked out by hand.
#include "chart/series_geometry.h"

#include "chart/line_series.h"
#include "tests/chart/support/series_fixture.h"

namespace {

// x: value axis 0..9 from x = 10, 91 pixels: 10 points, step (91 - 1) / 9 = 10.
// y: value axis 0..10 from y = 0, 101 pixels: the origin is its bottom end, y = 100.
class GeometryTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    x_axis = make_x_axis(0, 9, 10, 100, 91);
    y_axis = make_y_axis(0, 10, 10, 0, 101);
    series = line_series_create(chart, 0, 0, W, H);
    widget_set_prop_int(series, "value_animation", 0);
  }
  void fill(uint32_t n) {
    widget_set_prop_int(series, "capacity", (int32_t)n);
    std::vector<float> v(n);
    for (uint32_t i = 0; i < n; i++) v[i] = (float)(i % 10);
    push(series, v);
  }
  struct window_t {
    uint32_t first, last, period_start;
  };
  window_t window() {
    window_t w = {};
    EXPECT_EQ(series_get_visible_range(series, &w.first, &w.last, &w.period_start), RET_OK);
    return w;
  }
  // The index under the point drawn at slot k along the x axis.
  int32_t index_at_slot(int32_t k) { return series_index_of_point(series, 10 + 10 * k, 50, true); }

  widget_t* x_axis = NULL;
  widget_t* y_axis = NULL;
  widget_t* series = NULL;
};

TEST_F(GeometryTest, ShortSeriesIsOneRunFromTheAxisStart) {
  fill(5);
  window_t w = window();
  EXPECT_EQ(w.first, 0u);
  EXPECT_EQ(w.last, 4u);
  EXPECT_EQ(w.period_start, 0u);
  EXPECT_EQ(index_at_slot(2), 2);
  EXPECT_EQ(series_index_of_point(series, 34, 50, true), 2);  // within half a step
  EXPECT_EQ(series_index_of_point(series, 36, 50, true), 3);
  EXPECT_EQ(index_at_slot(5), -1);  // past the data
  EXPECT_TRUE(series_is_point_in(series, 10, 0, true));
  EXPECT_TRUE(series_is_point_in(series, 5, 0, true));  // half a step before the start
  EXPECT_FALSE(series_is_point_in(series, 4, 0, true));
  EXPECT_FALSE(series_is_point_in(series, 64, 0, true));  // (5 + 1) steps - 1 = 59 pixels

  point_t p;
  ASSERT_EQ(series_to_local(series, 2, &p), RET_OK);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 79);  // value 2 of 10 over the axis height: 100 - 20.2, truncated
  EXPECT_EQ(series_to_local(series, 5, &p), RET_BAD_PARAMS);
}

TEST_F(GeometryTest, LongSeriesInPushAndCoverModes) {
  fill(100);
  window_t w = window();
  EXPECT_EQ(w.first, 90u);
  EXPECT_EQ(w.last, 99u);
  EXPECT_EQ(index_at_slot(0), 90);

  widget_set_prop_str(series, "display_mode", "cover");
  ASSERT_EQ(widget_set_prop_int(series, "new_period", 3), RET_OK);
  w = window();
  EXPECT_EQ(w.period_start, 97u);
  EXPECT_EQ(w.first, 90u);
  EXPECT_EQ(index_at_slot(0), 97);
  EXPECT_EQ(index_at_slot(2), 99);
  EXPECT_EQ(index_at_slot(5), -1);  // the previous period is hidden
  widget_set_prop_bool(series, "is_show_old_period", true);
  EXPECT_EQ(index_at_slot(3), 90);  // after a gap of one step
  EXPECT_EQ(index_at_slot(5), 92);

  point_t p;
  ASSERT_EQ(series_to_local(series, 90, &p), RET_OK);
  EXPECT_EQ(p.x, 10 + 3 * 10);
  ASSERT_EQ(series_to_local(series, 98, &p), RET_OK);
  EXPECT_EQ(p.x, 10 + 1 * 10);
}

TEST_F(GeometryTest, OffsetIsClampedToTheHistory) {
  fill(100);
  EXPECT_EQ(widget_get_prop_int(series, "offset_max", -1), 90);
  widget_set_prop_int(series, "offset", 500);
  EXPECT_EQ(widget_get_prop_int(series, "offset", -1), 90);
  window_t w = window();
  EXPECT_EQ(w.first, 0u);
  EXPECT_EQ(w.last, 9u);

  widget_set_prop_str(series, "display_mode", "cover");
  widget_set_prop_float(series, "clip_range", 2.5f);
  EXPECT_EQ(series_get_offset_max(series), 87u);  // 90 - round(2.5)
  widget_set_prop_float(series, "clip_range", 95);
  EXPECT_EQ(series_get_offset_max(series), 0u);
}

// A FIFO that shrinks or is swapped under a series can leave it a period or an offset counting
// units it no longer holds: the window still lies within the units held and the axis' 10 points.
TEST_F(GeometryTest, AStalePeriodOrOffsetKeepsTheWindowWithinTheData) {
  const struct {
    uint32_t size;
    const char* mode;
    uint32_t new_period, offset;
    uint32_t first, last, period_start;
  } cases[] = {
      {5, "cover", 7, 0, 0, 4, 0},        // a short FIFO is one run from the axis start
      {5, "cover", 0, 0, 0, 4, 0},
      {5, "push", 0, 30, 0, 4, 0},        // nothing to scroll back to
      {100, "cover", 23, 0, 90, 99, 97},  // the period wraps at the axis as the paint wraps it
      {100, "cover", 20, 0, 90, 99, 100}, // a sweep just completed: all of it the previous one
      {100, "cover", 3, 95, 0, 9, 7},     // scrolled back as far as 90
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.mode << " period " << c.new_period
                                    << " offset " << c.offset);
    fill(c.size);
    widget_set_prop_str(series, "display_mode", c.mode);
    series_t* s = (series_t*)series;
    s->new_period = c.new_period;
    s->offset = c.offset;
    window_t w = window();
    EXPECT_EQ(w.first, c.first);
    EXPECT_EQ(w.last, c.last);
    EXPECT_EQ(w.period_start, c.period_start);
    canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
    EXPECT_EQ(series_paint(series, &canvas), RET_OK);
    canvas_end_frame(&canvas);
  }
}

TEST_F(GeometryTest, CategoryPositionsSitInTheMiddleOfTheirSlot) {
  widget_destroy(x_axis);
  run_idles();
  make_x_axis(0, 0, 0, 100, 200, "[0,1,2,3,4,5,6,7,8,9]");  // step 200 / 10 = 20
  fill(100);
  point_t p;
  ASSERT_EQ(series_to_local(series, 95, &p), RET_OK);
  EXPECT_EQ(p.x, 0 + 5 * 20 + 10);
  EXPECT_EQ(series_index_of_point(series, 119, 50, true), 95);
}

TEST_F(GeometryTest, OriginFollowsTheValueAxisZeroLine) {
  point_t o;
  ASSERT_EQ(series_get_origin(series, x_axis, y_axis, false, &o), RET_OK);
  EXPECT_EQ(o.x, 10);
  EXPECT_EQ(o.y, 100);
  ASSERT_EQ(series_get_origin(series, x_axis, y_axis, true, &o), RET_OK);
  EXPECT_EQ(o.x, 100);  // the far end of the x axis
  axis_set_range(y_axis, -10, 10);
  ASSERT_EQ(series_get_origin(series, x_axis, y_axis, false, &o), RET_OK);
  EXPECT_EQ(o.y, 50);
  AXIS(y_axis)->inverse = 1;
  axis_set_range(y_axis, 0, 10);
  ASSERT_EQ(series_get_origin(series, x_axis, y_axis, false, &o), RET_OK);
  EXPECT_EQ(o.y, 0);
  AXIS(x_axis)->inverse = 1;
  ASSERT_EQ(series_get_origin(series, x_axis, y_axis, false, &o), RET_OK);
  EXPECT_EQ(o.x, 100);
}

TEST_F(GeometryTest, ClipsOfTheCurrentAndPreviousParts) {
  widget_set_prop_int(series, "coverage", 1);
  // No current part: the clip of the previous part starts at the origin.
  rect_t clip = rect_init(canvas.ox + 10, 0, -10, H);
  point_t far_origin = point_init(100, 100);
  ASSERT_EQ(series_clip_old_part(series, &canvas, &far_origin, 10, true, &clip), RET_OK);
  EXPECT_EQ(clip.x, 10);
  EXPECT_EQ(clip.w, 91);

  // The current part ends half a step after its newest point, less what is still hidden.
  series_fifo_t* points = series_fifo_default_create(2, sizeof(series_float_point_t));
  series_float_point_t pts[] = {{0, -5}, {30, -8}};
  series_fifo_push(points, pts, 2);
  point_t origin = point_init(10, 100);
  clip = rect_init(0, 0, W, H);
  ASSERT_EQ(series_clip_new_part(series, x_axis, &canvas, &origin, 10, true, points, &clip),
            RET_OK);
  EXPECT_EQ(clip.x, 10 - 5);
  EXPECT_EQ(clip.w, 30 + 1 + 5);
  widget_set_prop_float(series, "clip_range", 2);
  ASSERT_EQ(series_clip_new_part(series, x_axis, &canvas, &origin, 10, true, points, &clip),
            RET_OK);
  EXPECT_EQ(clip.w, 30 + 1 - 20 + 5);
  ve_object_unref(VE_OBJECT(points));
}

TEST_F(GeometryTest, PaintNeedsBothAxesAndLeavesTheFoldBehind) {
  fill(5);
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  EXPECT_EQ(series_paint(series, &canvas), RET_OK);
  EXPECT_EQ(widget_get_prop_int(series, "index_of_fold", -1), 0);
  widget_destroy(y_axis);
  run_idles();
  EXPECT_EQ(series_paint(series, &canvas), RET_BAD_PARAMS);
  EXPECT_EQ(series_index_of_point(series, 30, 50, true), -1);
  EXPECT_FALSE(series_is_point_in(series, 30, 0, true));
  canvas_end_frame(&canvas);
}

TEST_F(GeometryTest, OnePointAxisHasNoStepToDivideBy) {
  fill(3);
  axis_set_range(x_axis, 5, 5);
  axis_set_data(x_axis, "[5]");
  EXPECT_FLOAT_EQ(series_get_step(series), 0);
  EXPECT_EQ(series_index_of_point(series, 10, 50, true), -1);
  EXPECT_EQ(series_index_at(series, 10, 50, true), -1);
}

}  // namespace
