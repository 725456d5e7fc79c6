// Line series: the "value" text, the grouped settings, and painting through a chart.
#include "chart/line_series.h"

#include "chart/series_data_ops.h"
#include "tests/chart/support/series_fixture.h"

namespace {

// Adds make, which creates a plain or colourful line series covering the chart and checks that it
// was created.
class LineSeriesTest : public SeriesTest {
 protected:
  widget_t* make(bool colorful = false) {
    widget_t* s = colorful ? line_series_colorful_create(chart, 0, 0, W, H)
                           : line_series_create(chart, 0, 0, W, H);
    EXPECT_NE(s, nullptr);
    return s;
  }
};

TEST_F(LineSeriesTest, ValueTextFillsTheSeriesUpToItsCapacity) {
  widget_t* s = make();
  EXPECT_EQ(series_count(s), 0u);
  // A new series holds no values and defaults to a capacity of 10.
  EXPECT_EQ(widget_get_prop_int(s, "capacity", 0), 10);
  EXPECT_EQ(widget_set_prop_str(s, "value", "1,2,3"), RET_OK);
  EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3}));
  // A second value text replaces the contents. Of its twelve values, only the first ten fit.
  EXPECT_EQ(widget_set_prop_str(s, "value", "1,2,3,4,5,6,7,8,9,10,11,12"), RET_OK);
  EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  // The answer is the write's: nothing to write is refused, and no FIFO means no capacity.
  EXPECT_EQ(widget_set_prop_str(s, "value", ""), RET_BAD_PARAMS);
  // The refused empty text leaves the ten stored values in place.
  EXPECT_EQ(series_count(s), 10u);
  series_detach_fifo(s);
  EXPECT_EQ(widget_set_prop_str(s, "value", "1"), RET_OOM);
}

// "#FF0000" is not stored as a value. It sets the colour of the values after it, and the value
// before any colour gets opaque black.
TEST_F(LineSeriesTest, ColourfulValuesTakeTheLastColourBeforeThem) {
  widget_t* s = make(true);
  ASSERT_EQ(widget_set_prop_str(s, "value", "1,#FF0000,2,3"), RET_OK);
  ASSERT_EQ(series_count(s), 3u);
  const uint32_t black = color_init(0, 0, 0, 255).color;
  const uint32_t red = color_init(255, 0, 0, 255).color;
  const float expected_values[] = {1, 2, 3};
  const uint32_t expected_colors[] = {black, red, red};
  for (uint32_t i = 0; i < 3; i++) {
    auto* u = (series_colorful_unit_t*)series_get(s, i);
    EXPECT_EQ(u->value, expected_values[i]);
    EXPECT_EQ(u->color.color, expected_colors[i]) << i;
  }
}

// Defaults: the line is shown and not smooth, and the symbol size is 3.
TEST_F(LineSeriesTest, GroupedSettings) {
  widget_t* s = make();
  EXPECT_TRUE(widget_get_prop_bool(s, "line:show", false));
  EXPECT_FALSE(widget_get_prop_bool(s, "line:smooth", true));
  EXPECT_FLOAT_EQ(widget_get_prop_float(s, "symbol:size", 0), 3);
  widget_set_prop_bool(s, "line:smooth", true);
  // A brace list changes only the keys it names, so smooth keeps the true set just before.
  widget_set_prop_str(s, "line", "{show:false}");
  EXPECT_FALSE(widget_get_prop_bool(s, "line:show", true));
  EXPECT_TRUE(widget_get_prop_bool(s, "line:smooth", false));
  widget_set_prop_str(s, "line", "{smooth:0,show:1}");
  EXPECT_TRUE(widget_get_prop_bool(s, "line:show", false));
  EXPECT_TRUE(widget_get_prop_bool(s, "line:smooth", false));  // "0" does not begin with f
  widget_set_prop_str(s, "symbol", "{size:5.5, show:true, colour:red}");
  EXPECT_FLOAT_EQ(widget_get_prop_float(s, "symbol:size", 0), 5.5f);
  EXPECT_TRUE(widget_get_prop_bool(s, "symbol:show", false));
  // The capitalised "False" still reads as false.
  widget_set_prop_str(s, "area", "{show:False}");
  EXPECT_FALSE(widget_get_prop_bool(s, "area:show", true));
  value_t v;
  // The group name alone cannot be read; only its "group:key" forms can.
  EXPECT_EQ(line_series_get_prop(s, "line", &v), RET_NOT_FOUND);
}

TEST_F(LineSeriesTest, PaintsOnlyInAChartViewAndDragsOnlyInPushMode) {
  widget_t* plain_parent = widget_create(win, fake_chart_view_vt(), 0, 0, W, H);
  widget_t* view_parent = widget_create(win, widget_base_vt(), 0, 0, W, H);
  // This series has a parent made with widget_base_vt, and painting it is refused with
  // RET_BAD_PARAMS.
  widget_t* s = line_series_create(view_parent, 0, 0, W, H);
  EXPECT_EQ(line_series_on_paint_self(s, &canvas), RET_BAD_PARAMS);

  make_x_axis(0, 9, 10, 100, 91);
  make_y_axis(0, 10, 10, 0, 101);
  widget_t* t = line_series_create(chart, 0, 0, W, H);
  widget_set_prop_int(t, "value_animation", 0);
  push(t, {1, 2, 3});
  // With can_drag and has_drag both on, the paint takes the drag form, which leaves index_of_fold
  // unreadable.
  widget_set_prop_bool(chart, "can_drag", true);
  widget_set_prop_bool(chart, "has_drag", true);
  // The two direct paints below must run inside a frame begun on the canvas, closed after them.
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  ASSERT_EQ(line_series_on_paint_self(t, &canvas), RET_OK);
  value_t v;
  EXPECT_NE(widget_get_prop(t, "index_of_fold", &v), RET_OK);  // the drag form
  // Switching display_mode to cover makes the same paint take the normal form.
  widget_set_prop_str(t, "display_mode", "cover");
  ASSERT_EQ(line_series_on_paint_self(t, &canvas), RET_OK);
  EXPECT_EQ(widget_get_prop_int(t, "index_of_fold", -1), 0);  // the normal form
  canvas_end_frame(&canvas);
  (void)plain_parent;
}

TEST_F(LineSeriesTest, LinePassesThroughTheMeasuredPoints) {
  make_x_axis(0, 9, 10, 100, 91);  // step 10 from x = 10
  make_y_axis(0, 10, 10, 0, 101);  // value v at y = 100 - 10 v
  widget_t* s = make();
  widget_set_prop_int(s, "value_animation", 0);
  test_style_put_color(style_of(s), "normal", "line_border_color", 0xFFFF0000);  // blue
  test_style_put_color(style_of(s), "normal", "symbol_bg_color", 0xFF0000FF);    // red
  // The values 0, 5 and 10 land at (10, 100), (20, 50) and (30, 0). Pixels (15, 75) and (25, 25)
  // are the midpoints of the two segments.
  push(s, {0, 5, 10});
  paint();
  EXPECT_GT(pixel(20, 50).rgba.b, 200);  // two half-covered line ends meet here
  EXPECT_EQ(pixel(15, 75).rgba.b, 255);
  EXPECT_EQ(pixel(25, 25).rgba.b, 255);
  // Pixels (30, 50) and (40, 50) lie off both segments, so they stay empty.
  EXPECT_EQ(pixel(30, 50).color, 0u);
  EXPECT_EQ(pixel(40, 50).color, 0u);

  widget_set_prop_bool(s, "symbol:show", true);
  paint();
  // The symbol spans columns and rows 17 to 23, so column 24 lies outside it.
  EXPECT_EQ(pixel(17, 47).rgba.r, 255);  // the 7 x 7 symbol about (20, 50)
  EXPECT_EQ(pixel(23, 53).rgba.r, 255);
  EXPECT_EQ(pixel(24, 50).rgba.r, 0);
}

}  // namespace
