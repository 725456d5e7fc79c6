// The test tab as the program's own UI description and styles draw it: the selection box while
// dragging, the tooltip's cross-hair, point marks and coloured channel names, vor1313's
// temperature curve, and the previous sweep kept in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/wave_page.h"
#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "chart/tooltip.h"
#include "core/wstr.h"
#include "framework/animators/widget_animator.h"
#include "framework/events/events.h"
#include "module_link/qel5ka_config.h"
#include "module_link/qel7mb_config.h"
#include "module_link/vor1313_config.h"
#include "support/model_page_fixture.h"
#include "support/paint_alone.h"

namespace {

// Colours of res/: the selection box, the tooltip's cross-hair and the tip box's ground.
const uint32_t BOX = 0x2c6ab0, CROSS_HAIR = 0x606060, TIP_GROUND = 0xfffff8;

struct picture_t {
  int32_t w = 0, h = 0;
  std::vector<color_t> px;
  color_t at(int32_t x, int32_t y) const { return px[(size_t)(y * w + x)]; }
  static uint32_t rgb(color_t c) { return (uint32_t)c.rgba.r << 16 | c.rgba.g << 8 | c.rgba.b; }
  bool is(int32_t x, int32_t y, uint32_t color) const { return rgb(at(x, y)) == color; }
  int count_row(int32_t y, int32_t x0, int32_t x1, uint32_t color) const {
    int n = 0;
    for (int32_t x = x0; x < x1; x++) n += is(x, y, color);
    return n;
  }
  int count_column(int32_t x, int32_t y0, int32_t y1, uint32_t color) const {
    int n = 0;
    for (int32_t y = y0; y < y1; y++) n += is(x, y, color);
    return n;
  }
};

// The widget painted alone on an RGBA display of its own size, in its own coordinates.
picture_t Paint(widget_t* widget) {
  return {widget->w, widget->h, paint_alone(widget)};
}

class WavePageResTest : public ModelPageTest {
 protected:
  // The model's settings are loaded by the test, which may change them first.
  void Open(const char* model) {
    ASSERT_NE(LoadMain(), nullptr);
    wave = wave_page_factory_create(model, main_window);
    ASSERT_NE(wave, nullptr);
    chart = wave->chart;
    ASSERT_NE(chart, nullptr);
    ASSERT_GT(chart->w, 400);
    ASSERT_GT(chart->h, 250);
    Paint(chart);  // lays the axes out
  }
  void TearDown() override {
    if (wave != NULL) {
      wave_page_deinit(wave);
      wave_page_destroy(wave);
    }
    ModelPageTest::TearDown();
  }
  void Pointer(uint32_t type, int32_t x, int32_t y) {
    point_t p = {x, y};
    widget_to_screen(chart, &p);
    pointer_event_t e;
    widget_dispatch(chart, pointer_event_init(&e, type, chart, p.x, p.y));
  }
  widget_t* Series(const char* name) { return widget_lookup(chart, name, false); }

  wave_page_t* wave = NULL;
  widget_t* chart = NULL;
};

// Dragging with the arrow draws a rectangle from the pointer-down point to the pointer in the
// box colour; it is gone once the pointer is released.
TEST_F(WavePageResTest, ABoxDragShowsItsRectangleUntilReleased) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  Open("qel7mb");
  const int32_t x0 = 150, y0 = 70, x1 = 350, y1 = 170;
  picture_t before = Paint(chart);
  for (int32_t y : {y0, y1}) ASSERT_EQ(before.count_row(y, x0, x1, BOX), 0) << y;

  Pointer(EVT_POINTER_DOWN, x0, y0);
  Pointer(EVT_POINTER_MOVE, x1 - 50, y1 - 50);
  Pointer(EVT_POINTER_MOVE, x1, y1);
  picture_t during = Paint(chart);
  // Four edges: rows y0 and y1 from x0 over 200 pixels, columns x0 and x1 from y0 over 100.
  // Split lines painted later may cross an edge at a few pixels, never cover most of it.
  for (int32_t y : {y0, y1}) EXPECT_GT(during.count_row(y, x0, x1, BOX), 150) << y;
  for (int32_t x : {x0, x1}) EXPECT_GT(during.count_column(x, y0, y1, BOX), 75) << x;
  EXPECT_EQ(during.count_row(y0 - 2, x0, x1, BOX), 0);
  EXPECT_EQ(during.count_row((y0 + y1) / 2, x0 + 2, x1 - 2, BOX), 0);  // an outline, not a fill

  Pointer(EVT_POINTER_UP, x1, y1);
  picture_t after = Paint(chart);
  for (int32_t y : {y0, y1}) EXPECT_EQ(after.count_row(y, x0, x1, BOX), 0) << y;
}

std::string TooltipText(widget_t* series, uint32_t index) {
  wstr_t w;
  wstr_init(&w, 0);
  series_get_tooltip_text(series, index, &w);
  str_t s;
  str_init(&s, 0);
  str_from_wstr(&s, w.str);
  std::string out = s.str != NULL ? s.str : "";
  str_reset(&s);
  wstr_reset(&w);
  return out;
}

// A click on a point: a dark cross-hair through it, a ringed mark on each channel's point and a
// tip that names each channel in the colour of its curve.
TEST_F(WavePageResTest, TheTooltipMarksThePointAndNamesEachChannelInItsColour) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  Open("qel7mb");
  widget_t* s0 = Series("s0");
  widget_t* s1 = Series("s1");
  std::vector<float> a(50, 4.0f), b(50, -4.0f);
  series_push(s0, a.data(), 50);
  series_push(s1, b.data(), 50);
  EXPECT_EQ(TooltipText(s0, 20), "CH1: 4.000000");
  EXPECT_EQ(TooltipText(s1, 20), "CH2: -4.000000");
  widget_t* tip = wave->tooltip;
  ASSERT_NE(tip, nullptr);
  widget_set_visible(tip, true);  // a press inside the chart shows it in the program
  Paint(chart);

  point_t p0, p1;
  ASSERT_EQ(series_to_local(s0, 20, &p0), RET_OK);
  ASSERT_EQ(series_to_local(s1, 20, &p1), RET_OK);
  Pointer(EVT_POINTER_DOWN, p0.x, p0.y);
  Pointer(EVT_POINTER_UP, p0.x, p0.y);
  tooltip_t* t = (tooltip_t*)tip;
  ASSERT_NE(t->move_animator, nullptr);
  widget_animator_update(t->move_animator, 1.0f);
  widget_animator_destroy(t->move_animator);
  t->move_animator = NULL;
  ASSERT_EQ(t->down_x, p0.x);
  picture_t pic = Paint(chart);

  // The cross-hair runs down the plot at the point's x, apart from the two marks, and stays out
  // of the margins the theme gives the chart (16 above, 30 below, where the time labels are).
  const int32_t TOP = 16, BOTTOM = 30;
  EXPECT_GT(pic.count_column(p0.x, TOP, pic.h - BOTTOM, CROSS_HAIR), pic.h - TOP - BOTTOM - 30);
  EXPECT_EQ(pic.count_column(p0.x, 0, TOP, CROSS_HAIR), 0);
  EXPECT_EQ(pic.count_column(p0.x, pic.h - BOTTOM, pic.h, CROSS_HAIR), 0);
  // Each mark is a dark ring of half-size 3 around its point (drawn smooth: its rim pixels are
  // shades of #404040), beside the cross-hair's column.
  for (point_t p : {p0, p1}) {
    int rim = 0;
    for (int32_t y = p.y - 3; y <= p.y + 3; y++) {
      for (int32_t x = p.x - 3; x <= p.x + 3; x++) {
        color_t c = pic.at(x, y);
        rim += x != p.x && c.rgba.r < 0x90 && c.rgba.g < 0x90 && c.rgba.b < 0x90;
      }
    }
    EXPECT_GE(rim, 8) << p.y;
  }

  // The tip's ground, and in it the first line reddish (CH1's curve is #e6194b) and the second
  // greenish (CH2's is #3cb44b).
  int32_t top = pic.h, bottom = -1, left = pic.w, right = -1;
  for (int32_t y = 0; y < pic.h; y++) {
    for (int32_t x = 0; x < pic.w; x++) {
      if (!pic.is(x, y, TIP_GROUND)) continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  ASSERT_GT(bottom - top, 20);
  ASSERT_GT(left, p0.x);
  auto count = [&](int32_t y_from, int32_t y_to, bool (*hue)(color_t)) {
    int n = 0;
    for (int32_t y = y_from; y < y_to; y++) {
      for (int32_t x = left; x <= right; x++) n += hue(pic.at(x, y));
    }
    return n;
  };
  auto red = [](color_t c) { return c.rgba.r > c.rgba.g + 60 && c.rgba.r > c.rgba.b + 60; };
  auto green = [](color_t c) { return c.rgba.g > c.rgba.r + 60 && c.rgba.g > c.rgba.b + 40; };
  int32_t middle = (top + bottom) / 2;
  EXPECT_GT(count(top, middle, red), 10);
  EXPECT_EQ(count(top, middle, green), 0);
  EXPECT_GT(count(middle, bottom, green), 10);
  EXPECT_EQ(count(middle, bottom, red), 0);
}

// vor1313's ninth value, the temperature, has a curve of its own on the right-hand axis and its
// own legend entry; the channels' axis does not stretch to take it in.
TEST_F(WavePageResTest, Vor1313DrawsItsTemperatureOnItsOwnAxisWithItsOwnLegendEntry) {
  ASSERT_EQ(vor1313_config_load(), RET_OK);
  vor1313_config_t* config = vor1313_config_get();
  for (int n = 1; n <= 8; n++) config->head.enable[n] = n == 1;
  config->t_enable = 1;
  Open("vor1313");
  ASSERT_EQ(wave->series.size, 9u);
  widget_t* temperature = Series("s8");
  ASSERT_NE(temperature, nullptr);
  EXPECT_STREQ(widget_get_prop_str(temperature, "value_axis", ""), "y1");
  widget_t* y0 = widget_lookup(chart, "y0", false);
  widget_t* y1 = widget_lookup(chart, "y1", false);
  ASSERT_NE(y1, nullptr);

  Click("vor1313_start_drawing_btn");
  ASSERT_TRUE(wave->running);
  std::vector<float> samples;
  for (int j = 0; j < 40; j++) {
    for (int k = 0; k < 8; k++) samples.push_back(1.0f);
    samples.push_back(25.0f + (float)(j % 2));
  }
  ASSERT_EQ(wave_page_push_samples(wave, samples.data(), (uint32_t)samples.size(), wave->settings),
            RET_OK);
  ASSERT_EQ(series_count(temperature), 40u);
  EXPECT_FLOAT_EQ(*(const float*)series_get(temperature, 39), 26.0f);
  EXPECT_EQ(TooltipText(temperature, 0), "温度: 25.000000");
  // The start fits both axes to no data with the 15 degree margin (-15 .. 15); the right-hand one
  // then widens upwards to take the lowest temperature in with its margin (-15 .. 25 + 15; 26
  // lies inside), while the left keeps -15 .. 15 around the channel's 1.0.
  EXPECT_FLOAT_EQ(AXIS(y1)->min, -15.0f);
  EXPECT_FLOAT_EQ(AXIS(y1)->max, 40.0f);
  EXPECT_FLOAT_EQ(AXIS(y0)->min, -15.0f);
  EXPECT_FLOAT_EQ(AXIS(y0)->max, 15.0f);

  // The curve is drawn in its legend colour, brown #9a6324 (smoothed, so counted by hue; the
  // channel's curve is red), and its legend entry hides and shows it.
  auto brown = [&]() {
    picture_t pic = Paint(chart);
    int n = 0;
    for (color_t c : pic.px) n += c.rgba.r > c.rgba.g + 30 && c.rgba.g > c.rgba.b + 30;
    return n;
  };
  EXPECT_GT(brown(), 20);
  widget_t* legend = widget_lookup(Find("vor1313_page"), "ch8_image", true);
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(Text("ch8_text"), "温度");
  event_t e = event_init(EVT_CLICK, legend);
  widget_dispatch(legend, &e);
  EXPECT_FALSE(temperature->visible);
  EXPECT_EQ(brown(), 0);
  widget_dispatch(legend, &e);
  EXPECT_TRUE(temperature->visible);
}

// Which halves of the plot show channel 1's red curve above and below the middle.
struct halves_t {
  bool left_upper, left_lower, right_upper, right_lower;
};

halves_t RedHalves(const picture_t& pic, const rect_t& plot) {
  auto red_in = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    // Every column of the range holds a red pixel between the rows.
    for (int32_t x = x0; x < x1; x++) {
      bool found = false;
      for (int32_t y = y0; y < y1 && !found; y++) {
        color_t c = pic.at(x, y);
        found = c.rgba.r > c.rgba.g + 60 && c.rgba.r > c.rgba.b + 60;
      }
      if (!found) return false;
    }
    return true;
  };
  int32_t mid_x = plot.x + plot.w / 2, mid_y = plot.y + plot.h / 2;
  int32_t l0 = plot.x + 8, l1 = mid_x - 8, r0 = mid_x + 8, r1 = plot.x + plot.w - 8;
  return {red_in(l0, l1, plot.y, mid_y), red_in(l0, l1, mid_y, plot.y + plot.h),
          red_in(r0, r1, plot.y, mid_y), red_in(r0, r1, mid_y, plot.y + plot.h)};
}

// 150 samples on the 100-point axis: a first sweep at 3, then 50 samples at -3. Drawing shows the
// current sweep (-3) from the left and the previous one (3) ahead of it on the right; paused, the
// newest 100 samples lie in one run, 3 on the left and -3 on the right.
TEST_F(WavePageResTest, CoverKeepsThePreviousSweepAheadOfTheCursorAndPauseShowsTheWholeWindow) {
  ASSERT_EQ(qel7mb_config_load(), RET_OK);
  qel7mb_config_t* config = qel7mb_config_get();
  for (int n = 1; n <= 8; n++) config->head.enable[n] = n == 1;
  Open("qel7mb");
  Click("qel7mb_start_drawing_btn");
  ASSERT_TRUE(wave->running);
  std::vector<float> samples;
  for (int j = 0; j < 150; j++) {
    samples.push_back(j < 100 ? 3.0f : -3.0f);
    for (int k = 1; k < 8; k++) samples.push_back(0.0f);
  }
  ASSERT_EQ(wave_page_push_samples(wave, samples.data(), (uint32_t)samples.size(), wave->settings),
            RET_OK);
  widget_t* y0 = widget_lookup(chart, "y0", false);
  ASSERT_FLOAT_EQ(AXIS(y0)->min, -5.0f);  // fitted at the start to 0 +- qel7mb's margin of 5
  ASSERT_FLOAT_EQ(AXIS(y0)->max, 5.0f);
  const rect_t& along = AXIS(widget_lookup(chart, "x0", false))->draw;
  const rect_t plot = {along.x, AXIS(y0)->draw.y, along.w, AXIS(y0)->draw.h};

  halves_t live = RedHalves(Paint(chart), plot);
  EXPECT_FALSE(live.left_upper);
  EXPECT_TRUE(live.left_lower);
  EXPECT_TRUE(live.right_upper);
  EXPECT_FALSE(live.right_lower);

  Click("qel7mb_continue_drawing_btn");
  ASSERT_FALSE(wave->live);
  halves_t paused = RedHalves(Paint(chart), plot);
  EXPECT_TRUE(paused.left_upper);
  EXPECT_FALSE(paused.left_lower);
  EXPECT_FALSE(paused.right_upper);
  EXPECT_TRUE(paused.right_lower);
}

// qel5ka's 20 .. 40 degrees, one reply at a time, from the start's -15 .. 15 with its margin of
// 15: the axis widens to hold each new highest value with one margin (35 at 20, 51 at 36) and
// keeps its lower bound, so the curve spans 20 / 66 of the plot's height, from 11 / 66 of it
// (40) down to 31 / 66 (20).
TEST_F(WavePageResTest, AWideningValueAxisTakesItsMarginOnceAndKeepsTheCurveLarge) {
  ASSERT_EQ(qel5ka_config_load(), RET_OK);
  qel5ka_config_get()->head.enable[1] = 1;
  qel5ka_config_get()->head.enable[2] = 0;
  Open("qel5ka");
  Click("qel5ka_start_drawing_btn");
  ASSERT_TRUE(wave->running);
  for (int t = 20; t <= 40; t++) {
    const float v[] = {(float)t, 0.0f};
    ASSERT_EQ(wave_page_push_samples(wave, v, 2, wave->settings), RET_OK);
  }
  widget_t* y0 = widget_lookup(chart, "y0", false);
  EXPECT_FLOAT_EQ(AXIS(y0)->min, -15.0f);
  EXPECT_FLOAT_EQ(AXIS(y0)->max, 51.0f);

  const rect_t& along = AXIS(widget_lookup(chart, "x0", false))->draw;
  const rect_t plot = {along.x, AXIS(y0)->draw.y, along.w, AXIS(y0)->draw.h};
  picture_t pic = Paint(chart);
  int32_t top = pic.h, bottom = -1;
  for (int32_t y = plot.y; y < plot.y + plot.h; y++) {
    for (int32_t x = plot.x; x < plot.x + plot.w; x++) {
      color_t c = pic.at(x, y);
      if (c.rgba.r > c.rgba.g + 60 && c.rgba.r > c.rgba.b + 60) {
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  }
  // The curve's line is a few pixels thick around the rows of its values.
  float h = (float)(plot.h - 1);
  EXPECT_NEAR(top, plot.y + h * 11 / 66, 3);
  EXPECT_NEAR(bottom, plot.y + h * 31 / 66, 3);
}

}  // namespace
