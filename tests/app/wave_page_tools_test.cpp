// The chart tools of a wave page: time span, labels, value-axis fitting and box zoom, channel
// toggles, zoom buttons, threshold positions and the real-data view kept in place.
#include "app/wave_page_tools.h"

#include "app/wave_page.h"
#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "chart/y_axis.h"
#include "framework/events/events.h"
#include "app/support/wave_fixture.h"

namespace {

TEST_F(WavePageTest, TheTimeSpanAcceptsFiveUpToBelowTheScaleMaximum) {
  build("qel5ka", 2);
  widget_set_prop_int(chart(), "x_scale_max", 48000);
  struct {
    float span;
    ret_t ret;
    float max;
  } cases[] = {{4, RET_FAIL, 99}, {48000, RET_FAIL, 99}, {100, RET_OK, 99}, {5, RET_OK, 4},
               {47999, RET_OK, 47998}};
  for (const auto& c : cases) {
    EXPECT_EQ(x_axis_set_span(x0(), c.span), c.ret) << c.span;
    EXPECT_FLOAT_EQ(AXIS(x0())->max, c.max) << c.span;
  }
  EXPECT_EQ(x_axis_set_span(chart(), 100), RET_BAD_PARAMS);
}

TEST(AxisLabelsFormat, ElevenEvenlySpacedNumbersInBrackets) {
  str_t s;
  str_init(&s, 16);
  ASSERT_EQ(axis_labels_format(-10, -2, &s, true), RET_OK);
  EXPECT_STREQ(s.str,
               "[-10.0000,-9.2000,-8.4000,-7.6000,-6.8000,-6.0000,-5.2000,-4.4000,-3.6000,"
               "-2.8000,-2.0000]");
  axis_labels_format(0, 5, &s, false);
  EXPECT_STREQ(s.str, "[0.0,0.5,1.0,1.5,2.0,2.5,3.0,3.5,4.0,4.5,5.0]");
  str_reset(&s);
  EXPECT_EQ(axis_labels_format(0, 1, NULL, true), RET_BAD_PARAMS);
}

TEST_F(WavePageTest, ThresholdsSitAtTheirValueForAnyRange) {
  build("qel5ka", 2);
  struct {
    float min, max, value, percent;
  } cases[] = {
      {-20, 60, 38, 27.5f},   // (60 - 38) / 80
      {20, 60, 38, 55.0f},    // a range above zero
      {-20, 60, -10, 87.5f},  // a negative threshold
      {-60, -20, -30, 25.0f}, // a range below zero
  };
  for (const auto& c : cases) {
    axis_set_range(y0(), c.min, c.max);
    float percent = -1;
    ASSERT_EQ(value_axis_value_to_percent(y0(), c.value, &percent), RET_OK);
    EXPECT_FLOAT_EQ(percent, c.percent) << c.min << ".." << c.max << " at " << c.value;
  }
  axis_set_range(y0(), 5, 5);
  float percent = 0;
  EXPECT_EQ(value_axis_value_to_percent(y0(), 5, &percent), RET_BAD_PARAMS);
}

TEST_F(WavePageTest, ValueZoomKeepsSpansBetweenAThousandthAndEightHundred) {
  build("qel5ka", 2);
  struct {
    float lower, upper;
    bool applied;
  } cases[] = {{0, 0.0005f, false}, {0, 801, false}, {3, 2, false}, {0, 800, true},
               {1, 1.001f, true}};
  for (const auto& c : cases) {
    axis_set_range(y0(), -10, 10);
    value_axis_zoom(y0(), c.lower, c.upper);
    EXPECT_FLOAT_EQ(AXIS(y0())->min, c.applied ? c.lower : -10) << c.upper;
    EXPECT_FLOAT_EQ(AXIS(y0())->max, c.applied ? c.upper : 10) << c.upper;
  }
}

// From -10 .. 10 with the margin of 15, one value after another: each widening holds the value
// with one margin and keeps what the range held; the far side stays where it was.
TEST_F(WavePageTest, TheValueAxisWidensWithAMarginAndStaysWithinItsLimits) {
  build("qel5ka", 2);
  widget_t* s0 = widget_lookup(chart(), "s0", false);
  struct {
    float value, min, max;
  } steps[] = {
      {5, -10, 10},       // inside: nothing changes
      {20, -10, 35},      // 20 + 15
      {36, -10, 51},      // again only the upper side: not -10 - 15
      {30, -10, 51},      // inside
      {-20, -35, 51},     // -20 - 15
      {-10, -35, 51},     // inside
      {20000, -35, 10000},
      {-20000, -10000, 10000},
  };
  for (const auto& c : steps) {
    wave_page_fit_y_axis(page, s0, c.value, false, false);
    EXPECT_FLOAT_EQ(AXIS(y0())->min, c.min) << c.value;
    EXPECT_FLOAT_EQ(AXIS(y0())->max, c.max) << c.value;
  }
  // A range narrower than the margin (after a box zoom) grows on both sides of the value.
  axis_set_range(y0(), 0, 1);
  wave_page_fit_y_axis(page, s0, 2, false, false);
  EXPECT_FLOAT_EQ(AXIS(y0())->min, -13);
  EXPECT_FLOAT_EQ(AXIS(y0())->max, 17);
  // Reset fits the newest span of data, which always holds 0.
  const float v[] = {3, 4, 2};
  series_push(s0, v, 3);
  wave_page_fit_y_axis(page, s0, 0, false, true);
  EXPECT_FLOAT_EQ(AXIS(y0())->min, -15);
  EXPECT_FLOAT_EQ(AXIS(y0())->max, 19);
  widget_set_visible(s0, false);
  EXPECT_EQ(wave_page_fit_y_axis(page, s0, 100, false, false), RET_BAD_PARAMS);
}

// The axis a model's start puts a channel on (qel7mb a pair measuring current on "y1").
const char* s_ch3_axis = "y0";

// CH3 alone, its samples 1.75 .. 2.25, the margin 5: whichever axis the start puts it on fits
// the run from 0 - 5 .. 0 + 5 (no data yet at the start) and holds the samples without widening,
// not the -10 .. 10 it was described with.
TEST_F(WavePageTest, EveryValueAxisOfAShownSeriesFitsTheRun) {
  build("qel7mb", 4, 4);
  widget_t* y1 = y_axis_create(chart(), 0, 0, 0, 0);
  widget_set_name(y1, "y1");
  widget_set_prop_str(y1, "axis_type", "value");
  axis_set_range(y1, -10, 10);
  page->y_margin = 5;
  for (uint32_t k = 1; k <= 4; k++) settings.enable[k] = k == 3;
  page->start = [](wave_page_t* p) {
    widget_set_prop_str(widget_lookup(p->chart, "s2", false), "value_axis", s_ch3_axis);
    return RET_OK;
  };
  for (const char* axis : {"y1", "y0"}) {
    SCOPED_TRACE(axis);
    s_ch3_axis = axis;
    axis_set_range(y0(), -10, 10);
    axis_set_range(y1, -10, 10);
    click(page->start_btn);
    for (float v : {1.75f, 2.0f, 2.25f, 1.9f}) {
      const float sample[] = {0, 0, v, 0};
      wave_page_push_samples(page, sample, 4, &settings);
    }
    widget_t* fitted = widget_lookup(chart(), axis, false);
    EXPECT_FLOAT_EQ(AXIS(fitted)->min, -5);
    EXPECT_FLOAT_EQ(AXIS(fitted)->max, 5);
    click(page->start_btn);  // stop
  }
}

TEST_F(WavePageTest, TheWindowRangeReadsTheNewestSpanLessTheOffset) {
  build("qel5ka", 2);
  x_axis_set_span(x0(), 5);
  widget_t* s0 = widget_lookup(chart(), "s0", false);
  widget_t* s1 = widget_lookup(chart(), "s1", false);
  const float a[] = {-50, 1, 2, 3, 4, 5, 6};
  const float b[] = {9, 8};
  series_push(s0, a, 7);
  series_push(s1, b, 2);
  float up = 100, low = 100;
  chart_view_get_window_range(chart(), &up, &low, false, s0);
  EXPECT_FLOAT_EQ(up, 9);
  EXPECT_FLOAT_EQ(low, 0);  // -50 is older than the span
  widget_set_prop_int(s0, "offset", 2);
  widget_set_visible(s1, false);
  chart_view_get_window_range(chart(), &up, &low, true, s0);
  EXPECT_FLOAT_EQ(up, 4);
  EXPECT_FLOAT_EQ(low, -50);
}

TEST_F(WavePageTest, ABoxOverTheUpperHalfZoomsTheValueAxisToIt) {
  build("qel5ka", 2);
  widget_t* s0 = widget_lookup(chart(), "s0", false);
  std::vector<float> v(100, 1.0f);
  series_push(s0, v.data(), 100);
  paint();  // lays the axes out
  chart_view_t* view = (chart_view_t*)chart();
  struct {
    float from, to;
    int32_t y0, y1;
    float min, max;
  } cases[] = {
      {-10, 10, 0, 50, 0, 10},             // upper half (chart height 100, no margins)
      {-10, 10, 60, 40, -2, 2},            // drawn upwards, inside the plot
      {-10, 10, 49, 49, -10, 10},          // no height: below a thousandth, unchanged
      {-1000, 1000, 0, 50, -1000, 1000},   // 1000 units: above 800, unchanged
  };
  for (const auto& c : cases) {
    axis_set_range(y0(), c.from, c.to);
    view->down_x = 20;
    view->last_x = 60;
    view->down_y = c.y0;
    view->last_y = c.y1;
    event_t e = event_init(EVT_CHART_VIEW_BOX_SELECTED, chart());
    widget_dispatch(chart(), &e);
    EXPECT_FLOAT_EQ(AXIS(y0())->min, c.min) << c.y0;
    EXPECT_FLOAT_EQ(AXIS(y0())->max, c.max) << c.y0;
  }
}

ret_t count_event(void* ctx, event_t*) {
  (*(int*)ctx)++;
  return RET_OK;
}

// The arrow shows selected from the start: the very first drag on a paused chart draws a box
// and moves no curve; once the hand is chosen a drag moves the curves back in time.
TEST_F(WavePageTest, TheFirstDragDoesWhatTheSelectedToolShows) {
  build("qel7mb", 2);
  int boxes = 0;
  widget_on(chart(), EVT_CHART_VIEW_BOX_SELECTED, count_event, &boxes);
  click(page->start_btn);
  std::vector<float> v(2 * 300);
  for (size_t i = 0; i < v.size(); i++) v[i] = (float)(i % 7);
  ASSERT_EQ(wave_page_push_samples(page, v.data(), (uint32_t)v.size(), &settings), RET_OK);
  click(page->continue_btn);  // pause: dragging is allowed
  paint();
  widget_t* s0 = widget_lookup(chart(), "s0", false);
  auto drag = [&](int32_t from_x, int32_t to_x) {
    point_t a = {from_x, 50}, b = {to_x, 30};
    widget_to_screen(chart(), &a);
    widget_to_screen(chart(), &b);
    pointer_event_t e;
    widget_dispatch(chart(), pointer_event_init(&e, EVT_POINTER_DOWN, chart(), a.x, a.y));
    widget_dispatch(chart(), pointer_event_init(&e, EVT_POINTER_MOVE, chart(), b.x, b.y));
    widget_dispatch(chart(), pointer_event_init(&e, EVT_POINTER_UP, chart(), b.x, b.y));
  };
  drag(40, 140);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(widget_get_prop_int(s0, "offset", -1), 0);
  click(page->hand_btn);
  drag(40, 140);
  EXPECT_EQ(boxes, 1);
  EXPECT_GT(widget_get_prop_int(s0, "offset", 0), 0);
  click(page->mouse_btn);
  drag(140, 40);
  EXPECT_EQ(boxes, 2);
}

TEST_F(WavePageTest, AllChannelsToggleTogetherAndOneChannelAlone) {
  build("qel5ka", 2);
  widget_t* all = find("all_ch_image");
  widget_t* all_icon = find("all_ch_icon");
  widget_t* s0 = widget_lookup(chart(), "s0", false);
  widget_t* s1 = widget_lookup(chart(), "s1", false);
  click(all);
  EXPECT_FALSE(s0->visible);
  EXPECT_FALSE(s1->visible);
  EXPECT_STREQ(all_icon->style, "ch_unselect");
  EXPECT_STREQ(find("ch1_icon")->style, "ch_unselect");
  click(all);
  EXPECT_TRUE(s0->visible);
  EXPECT_TRUE(s1->visible);
  EXPECT_STREQ(all_icon->style, "all_ch");
  click(find("ch1_image"));
  EXPECT_TRUE(s0->visible);
  EXPECT_FALSE(s1->visible);
  EXPECT_STREQ(find("ch1_icon")->style, "ch_unselect");
  EXPECT_STREQ(find("ch0_icon")->style, "ch0");
  click(find("ch1_image"));
  EXPECT_STREQ(find("ch1_icon")->style, "ch1");
}

TEST_F(WavePageTest, ZoomButtonsMoveTheSpanByTheStep) {
  build("vor2323", 7, 7);
  widget_set_prop_int(chart(), "x_scale_max", 10000);
  widget_set_prop_int(chart(), "zoom_factor_num", 2000);
  x_axis_set_span(x0(), 1100);
  click(page->magnify_btn);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 100);  // half the chart width
  EXPECT_TRUE(widget_get_prop_bool(widget_lookup(chart(), "s3", false), "line:smooth", false));
  click(page->shrink_btn);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 2100);
  EXPECT_FALSE(widget_get_prop_bool(widget_lookup(chart(), "s3", false), "line:smooth", true));
}

TEST_F(WavePageTest, RestoreWaitsForTheFirstStart) {
  build("qel5ka", 2);
  x_axis_set_span(x0(), 50);
  EXPECT_EQ(wave_pages_first_series(), nullptr);
  click(page->restore_btn);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 50);
  click(page->start_btn);
  x_axis_set_span(x0(), 50);
  click(page->restore_btn);
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), page->default_span);
}

TEST_F(WavePageTest, PointerModesChooseBetweenDragAndSelection) {
  build("qel5ka", 2);
  chart_view_t* view = (chart_view_t*)chart();
  click(page->hand_btn);
  EXPECT_TRUE(view->drag_moves_series);
  click(page->mouse_btn);
  EXPECT_FALSE(view->drag_moves_series);
}

TEST_F(WavePageTest, TheRealDataViewKeepsItsRightDistanceAndRelativeHeight) {
  build("vor3737", 8);
  widget_t* view = find("real_data_view");  // x 150 of 200, y 60 of 120
  widget_t* wave = page->wave_widget;
  widget_move_resize(wave, 0, 0, 300, 240);
  EXPECT_EQ(view->x, 250);
  EXPECT_EQ(view->y, 120);
}

}  // namespace
