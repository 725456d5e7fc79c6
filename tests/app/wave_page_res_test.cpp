// The test tab as the program's own UI description and styles draw it: the selection box while
// dragging, the tooltip's cross-hair, point marks and coloured channel names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/wave_page.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "chart/tooltip.h"
#include "core/wstr.h"
#include "framework/animators/widget_animator.h"
#include "framework/events/events.h"
#include "framework/widget/widget_paint.h"
#include "graphics/font/font_manager.h"
#include "module_link/qel7mb_config.h"
#include "pixels/lcd_mem.h"
#include "support/model_page_fixture.h"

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
  picture_t p;
  p.w = widget->w;
  p.h = widget->h;
  std::vector<uint32_t> fb((size_t)(p.w * p.h), 0);
  lcd_t* lcd = lcd_mem_rgba8888_create_single_fb((uint32_t)p.w, (uint32_t)p.h, (uint8_t*)fb.data());
  canvas_t canvas;
  canvas_init(&canvas, lcd, font_manager());
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  canvas_translate(&canvas, -widget->x, -widget->y);
  widget_paint(widget, &canvas);
  canvas_end_frame(&canvas);
  canvas_deinit(&canvas);
  lcd_destroy(lcd);
  p.px.resize(fb.size());
  for (size_t i = 0; i < fb.size(); i++) p.px[i].color = fb[i];
  return p;
}

class WavePageResTest : public ModelPageTest {
 protected:
  void Open(const char* model) {
    ASSERT_EQ(qel7mb_config_load(), RET_OK);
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

  // The cross-hair runs down the whole chart at the point's x, apart from the two marks.
  EXPECT_GT(pic.count_column(p0.x, 0, pic.h, CROSS_HAIR), pic.h - 30);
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

}  // namespace
