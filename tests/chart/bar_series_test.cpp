// Bar series: how bars share a slot, hit tests, the "value" text and painting through a chart.
#include "chart/bar_series.h"

#include "chart/series_data_ops.h"
#include "tests/chart/support/series_fixture.h"

namespace {

class BarSeriesTest : public SeriesTest {
 protected:
  // A category x axis of `labels` slots over `length` pixels from x = 10, and a value y axis.
  void axes(int32_t length, const char* labels) {
    x_axis = make_x_axis(0, 0, 10, 100, length, labels);
    y_axis = make_y_axis(0, 10, 10, 0, 101);
  }
  void margins(widget_t* s, int32_t leading, int32_t trailing) {
    test_style_put_int(style_of(s), "normal", "margin_left", leading);
    test_style_put_int(style_of(s), "normal", "margin_right", trailing);
  }
  struct band_t {
    float offset, width;
  };
  band_t band(widget_t* s) {
    float dx = 0, dy = 0, w = 0;
    EXPECT_EQ(bar_series_get_bar_geometry(s, true, &dx, &dy, &w), RET_OK);
    return {dx, w};
  }
  widget_t* x_axis = NULL;
  widget_t* y_axis = NULL;
};

TEST_F(BarSeriesTest, BarsShareTheirSlotSideBySide) {
  axes(90, "[a,b,c]");  // slot 30
  widget_t* one = bar_series_create(chart, 0, 0, W, H);
  margins(one, 3, 3);
  EXPECT_FLOAT_EQ(band(one).width, 24);
  EXPECT_FLOAT_EQ(band(one).offset, 3 - 15);

  // A min/max series lays out as if the plain one were absent, and the other way round.
  widget_t* mm = bar_series_minmax_create(chart, 0, 0, W, H);
  EXPECT_FLOAT_EQ(band(mm).width, 30);
  EXPECT_FLOAT_EQ(band(mm).offset, -15);
  EXPECT_FLOAT_EQ(band(one).width, 24);

  // Mirrored on an inverse series axis.
  AXIS(x_axis)->inverse = 1;
  EXPECT_FLOAT_EQ(band(one).width, -24);
  EXPECT_FLOAT_EQ(band(one).offset, 15 - 3);
  AXIS(x_axis)->inverse = 0;

  widget_set_prop_bool(mm, "bar:overlap", true);
  margins(mm, 1, 2);
  EXPECT_FLOAT_EQ(band(mm).width, 27);
  EXPECT_FLOAT_EQ(band(mm).offset, 1 - 15);
  float dx, dy, w;
  EXPECT_EQ(bar_series_get_bar_geometry(chart, true, &dx, &dy, &w), RET_BAD_PARAMS);
}

TEST_F(BarSeriesTest, ThreeSeriesSplitATenPixelSlot) {
  axes(100, "[0,1,2,3,4,5,6,7,8,9]");  // slot 10
  widget_t* s[3];
  for (widget_t*& b : s) b = bar_series_create(chart, 0, 0, W, H);
  const float offsets[] = {-5, -2, 1};
  for (int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(band(s[i]).width, 3) << i;  // nearest(10 / 3)
    EXPECT_FLOAT_EQ(band(s[i]).offset, offsets[i]) << i;
  }
  // The example of two series with margins 2 and 2 on a 40-pixel slot.
  widget_destroy(s[2]);
  run_idles();
  widget_destroy(x_axis);
  run_idles();
  x_axis = make_x_axis(0, 0, 10, 100, 120, "[a,b,c]");
  margins(s[0], 2, 2);
  margins(s[1], 2, 2);
  EXPECT_FLOAT_EQ(band(s[0]).width, 16);
  EXPECT_FLOAT_EQ(band(s[0]).offset, -18);
  EXPECT_FLOAT_EQ(band(s[1]).offset, 2);
}

TEST_F(BarSeriesTest, ValueTextAndMinMaxTooltip) {
  widget_t* b = bar_series_create(chart, 0, 0, W, H);
  widget_set_prop_int(b, "capacity", 2);
  ASSERT_EQ(widget_set_prop_str(b, "value", "1,2,3"), RET_OK);
  EXPECT_EQ(values(b), (std::vector<float>{1, 2}));

  widget_t* mm = bar_series_minmax_create(chart, 0, 0, W, H);
  ASSERT_EQ(widget_set_prop_str(mm, "value", "1,2,3"), RET_OK);
  ASSERT_EQ(series_count(mm), 1u);
  auto* u = (series_minmax_unit_t*)series_get(mm, 0);
  EXPECT_EQ(u->min, 1);
  EXPECT_EQ(u->max, 2);

  widget_set_prop_str(mm, "title", "temp");
  wstr_t text;
  wstr_init(&text, 0);
  ASSERT_EQ(series_get_tooltip_text(mm, 0, &text), RET_OK);
  EXPECT_EQ(std::u16string((char16_t*)text.str, text.size), u"temp: 1.000000 2.000000");
  wstr_reset(&text);
  EXPECT_EQ(bar_series_minmax_tooltip_text(mm, NULL, &text), RET_BAD_PARAMS);
}

TEST_F(BarSeriesTest, BarIsDrawnAndHitInsideItsBand) {
  axes(90, "[a,b,c]");  // slot 30 from x = 10: sample 0 at x = 25
  widget_t* b = bar_series_create(chart, 0, 0, W, H);
  widget_set_prop_int(b, "value_animation", 0);
  test_style_put_color(style_of(b), "normal", "fg_color", 0xFFFF0000);  // blue
  push(b, {5});
  paint();
  EXPECT_EQ(pixel(10, 75).rgba.b, 255);  // the band: x 10 .. 39
  EXPECT_EQ(pixel(39, 75).rgba.b, 255);
  EXPECT_EQ(pixel(25, 50).rgba.b, 255);  // value 5 reaches y = 50
  EXPECT_EQ(pixel(25, 100).rgba.b, 255);
  EXPECT_EQ(pixel(25, 48).color, 0u);
  EXPECT_EQ(pixel(41, 75).color, 0u);

  EXPECT_EQ(series_index_of_point(b, 12, 60, true), 0);
  // The band of the second slot holds no sample: no index, rather than the slot number.
  EXPECT_EQ(series_index_of_point(b, 45, 60, true), -1);
  EXPECT_EQ(series_index_of_point(b, 75, 60, true), -1);
  point_t p;
  ASSERT_EQ(series_to_local(b, 0, &p), RET_OK);
  EXPECT_EQ(p.x, 25);
}

}  // namespace
