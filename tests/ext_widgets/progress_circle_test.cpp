/*
 * Tests a ring-shaped progress widget drawn through a vector canvas. It checks default property
 * values, which arc is painted for a value in either direction, and how a value above max is
 * clamped at paint time. It also checks the text built from a format or from the value and unit,
 * and the dirty rectangles for an arc change and for the text. The vector canvas is installed
 * before the paint fixture sets up and removed after it tears down.
 */
#include "ext_widgets/progress_circle.h"

#include <string>
#include <utility>

#include "core/value.h"
#include "core/wstr.h"
#include "framework/events/events.h"
#include "graphics/vgcanvas.h"
#include "paint_harness.h"

namespace {

// The fg_color the ring is painted in, so red() can find the arc.
const uint32_t RED = 0xFF0000FF;

class ProgressCircleTest : public PaintTest {
 protected:
  void SetUp() override {
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    PaintTest::SetUp();
    pc = progress_circle_create(win, 0, 0, 100, 100);
  }
  void TearDown() override {
    PaintTest::TearDown();
    vgcanvas_install_for_lcd_mem(nullptr);
  }
  // Loose thresholds so that anti-aliased pixels near the ring's middle line still count as red.
  bool red(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    return c.rgba.r > 200 && c.rgba.g < 60 && c.rgba.a > 200;
  }
  // The widget's text is converted into a 64-byte UTF-8 buffer.
  std::string text() {
    char utf8[64];
    wstr_get_utf8(&pc->text, utf8, sizeof(utf8));
    return utf8;
  }
  widget_t* pc = NULL;
};

TEST_F(ProgressCircleTest, DefaultsAndProperties) {
  EXPECT_EQ(widget_get_prop_float(pc, "value", -1), 0);
  EXPECT_EQ(widget_get_prop_int(pc, "max", -1), 100);
  EXPECT_EQ(widget_get_prop_int(pc, "line_width", -1), 8);
  EXPECT_EQ(widget_get_prop_int(pc, "start_angle", 0), -90);
  EXPECT_STREQ(widget_get_prop_str(pc, "line_cap", ""), "round");
  EXPECT_TRUE(widget_get_prop_bool(pc, "show_text", false));
  EXPECT_FALSE(widget_get_prop_bool(pc, "counter_clock_wise", true));
  value_t v;
  // A NULL format is rejected.
  EXPECT_EQ(widget_set_prop(pc, "format", value_set_str(&v, NULL)), RET_BAD_PARAMS);
  EXPECT_EQ(widget_get_prop(pc, "no_such", &v), RET_NOT_FOUND);
}

TEST_F(ProgressCircleTest, ClockwiseAndCounterClockwiseQuarters) {
  test_style_put_color(style_of(pc), "normal", "fg_color", RED);
  widget_set_prop_bool(pc, "show_text", false);
  // 25 of the default max 100 is a quarter turn from the default start angle of -90 degrees, the
  // top.
  progress_circle_set_value(pc, 25);
  paint();
  // The ring's middle line has radius 46 around (50, 50): points at 45 degrees off the top.
  EXPECT_TRUE(red(83, 17)) << "the quarter from the top to the right";
  EXPECT_FALSE(red(17, 17));
  EXPECT_FALSE(red(83, 83));

  widget_set_prop_bool(pc, "counter_clock_wise", true);
  paint();
  EXPECT_TRUE(red(17, 17)) << "the quarter from the top to the left";
  EXPECT_FALSE(red(83, 17));

  // The full value paints all four diagonal points.
  progress_circle_set_value(pc, 100);
  paint();
  for (auto [x, y] : {std::pair{83, 17}, {17, 17}, {83, 83}, {17, 83}}) {
    EXPECT_TRUE(red(x, y)) << x << "," << y << ": the full ring";
  }
}

TEST_F(ProgressCircleTest, AValueAboveMaxIsDrawnAndStoredAsMax) {
  test_style_put_color(style_of(pc), "normal", "fg_color", RED);
  progress_circle_set_value(pc, 150);
  // The stored value stays above max until a paint clamps it.
  EXPECT_EQ(widget_get_prop_float(pc, "value", 0), 150);
  paint();
  EXPECT_EQ(widget_get_prop_float(pc, "value", 0), 100);
  // The lower-left point is painted, so the clamped value is drawn as a full ring.
  EXPECT_TRUE(red(17, 83));
}

TEST_F(ProgressCircleTest, TextFromTheFormatOrTheValueAndUnit) {
  test_style_put_color(style_of(pc), "normal", "text_color", 0xFF000000);
  widget_set_prop_str(pc, "unit", "%");
  struct {
    const char* format;  // NULL: none set
    const char* text;
  } cases[] = {
      {NULL, "42%"},        // truncated, with the unit
      {"%.1f", "42.7"},
      {"%d", "43"},         // rounded half away from zero
      {"%s", "42%"},        // does not fit: the default text
      {"%d%%", "43%"},
  };
  // The NULL case comes first because a format, once set, stays for the cases after it.
  progress_circle_set_value(pc, 42.7f);
  for (const auto& c : cases) {
    if (c.format != NULL) widget_set_prop_str(pc, "format", c.format);
    paint();
    EXPECT_EQ(text(), c.text) << (c.format ? c.format : "(none)");
  }
}

TEST_F(ProgressCircleTest, AChangeRepaintsOnlyTheArcBetweenTheValues) {
  // 10 % and 12 % lie at -54 and -46.8 degrees: ends (27, -37) and (31, -34), margin 5.
  rect_t r = progress_circle_calc_line_dirty_rect(pc, 10, 12);
  EXPECT_EQ(r.x, 50 + 22);
  EXPECT_EQ(r.y, 50 - 42);
  EXPECT_EQ(r.w, 14);
  EXPECT_EQ(r.h, 13);
  // From 10 % to 60 % the expected rectangle is the whole 100 by 100 widget.
  r = progress_circle_calc_line_dirty_rect(pc, 10, 60);
  EXPECT_EQ(r.w, 100);
  EXPECT_EQ(r.h, 100);
  // From 20 % to 30 % the arc passes the right-hand axis point (x 46).
  r = progress_circle_calc_line_dirty_rect(pc, 20, 30);
  EXPECT_GE(r.x + r.w, 50 + 46);
  widget_set_prop_bool(pc, "show_text", false);
  // With the text hidden, the text dirty rectangle is empty.
  r = progress_circle_calc_text_dirty_rect(pc);
  EXPECT_EQ(r.w, 0);
}

}  // namespace
