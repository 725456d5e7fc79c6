/*
 * Tests the progress bar: its default percent text, max 0 counted as 100, clamping of the value,
 * format strings that reach the formatter only with one matching conversion, value events with
 * their veto, and which side the painted fill grows from. PaintTest supplies win, paint(), pixel()
 * and a style for each widget, into which make() puts a red foreground and a green background.
 */
#include "widgets/progress_bar.h"

#include <string>

#include "core/value.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

// Reads the widget's text through a 64-byte buffer.
std::string text_of(widget_t* w) {
  char buf[64];
  widget_get_text_utf8(w, buf, sizeof(buf));
  return buf;
}

class ProgressBarTest : public PaintTest {
 protected:
  widget_t* make(int32_t w = 100, int32_t h = 40) {
    widget_t* bar = progress_bar_create(win, 0, 0, w, h);
    style_t* s = style_of(bar);
    test_style_put_color(s, "normal", "fg_color", 0xFF0000FF);  // red
    test_style_put_color(s, "normal", "bg_color", 0xFF00FF00);  // green
    return bar;
  }
  // Each check needs one channel at 255 and the other at 0, so a blended edge pixel counts as
  // neither red nor green.
  bool red(int32_t x, int32_t y) { return pixel(x, y).rgba.r == 255 && pixel(x, y).rgba.g == 0; }
  bool green(int32_t x, int32_t y) { return pixel(x, y).rgba.g == 255 && pixel(x, y).rgba.r == 0; }
};

TEST_F(ProgressBarTest, DefaultTextIsTheRoundedPercentAndMaxZeroCountsAsHundred) {
  widget_t* bar = make();
  // 33.5 of the default max is shown rounded as "34%".
  progress_bar_set_value(bar, 33.5);
  EXPECT_EQ(text_of(bar), "34%");
  progress_bar_set_max(bar, 0);
  // With max 0 the percent is taken against 100, so it stays 34.
  EXPECT_EQ(progress_bar_get_percent(bar), 34u);
  progress_bar_set_max(bar, 200);
  // With max 200, 33.5 is 16.75 percent, which rounds to "17%".
  EXPECT_EQ(text_of(bar), "17%");
  progress_bar_set_max(bar, 100);
  progress_bar_set_value(bar, 150);
  EXPECT_FLOAT_EQ(widget_get_prop_float(bar, "value", 0), 100) << "clamped at the text refresh";
  EXPECT_EQ(text_of(bar), "100%");
}

TEST_F(ProgressBarTest, AFormatReachesTheFormatterOnlyWithOneMatchingConversion) {
  widget_t* bar = make();
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%.1f", "33.5"},
      {"%d items", "34 items"},
      {"%x", "22"},
      {"%d%%", "34%"},
      {"%5.2e", "3.35e+01"},
      // Anything else is shown as it stands.
      {"%s", "%s"},
      {"%d of %d", "%d of %d"},
      {"%n", "%n"},
      {"%ld", "%ld"},
      {"%*d", "%*d"},
      {"speed %.1f", "speed %.1f"},  // the letter d asks for an integer
      {"%d and %f", "%d and %f"},
      {"no conversion", "no conversion"},
      {"100%", "100%"},
      {"%999999999.1f", "%999999999.1f"},  // a field no text here can hold
      {"%.123f", "%.123f"},
      {"%12.1f", "        33.5"},
  };
  // For an integer conversion the value is rounded first, so 33.5 becomes 34, which %x shows as
  // "22".
  for (const auto& c : cases) {
    ASSERT_EQ(widget_set_prop_str(bar, "format", c.format), RET_OK);
    // Going through 0 makes 33.5 a real change, so the text is refreshed even when the previous
    // case already left the value at 33.5.
    progress_bar_set_value(bar, 0);
    progress_bar_set_value(bar, 33.5);  // the text is refreshed on a value change
    EXPECT_EQ(text_of(bar), c.expected) << c.format;
  }
}

TEST_F(ProgressBarTest, ValueEventsCarryFloatsAndAVetoKeepsTheValue) {
  widget_t* bar = make();
  event_log_t log;
  widget_on(bar, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  widget_on(bar, EVT_VALUE_CHANGED, event_log_handler, &log);
  ASSERT_EQ(widget_set_prop_float(bar, "value", 20), RET_OK);
  // Setting the same value 20 again sends nothing, so the log holds just one will-change and
  // changed pair.
  widget_set_prop_float(bar, "value", 20);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED}));
  // From here on the log handler answers RET_STOP, so the change to 40 is refused and 20 stays.
  log.ret = RET_STOP;
  progress_bar_set_value(bar, 40);
  EXPECT_FLOAT_EQ(widget_get_prop_float(bar, "value", 0), 20);
  // The setter refuses a widget that is not a progress bar with RET_BAD_PARAMS.
  EXPECT_EQ(progress_bar_set_value(win, 1), RET_BAD_PARAMS);
}

// A value of 25 fills a quarter from the start side: the bottom 10 of the 40 pixels when vertical
// and the top 10 when reversed, or the left 25 of the 100 pixels and the right 25 when reversed.
// The two probes lie on either side of that edge.
TEST_F(ProgressBarTest, FillGrowsFromItsStartSide) {
  const struct {
    bool vertical;
    bool reverse;
    int32_t filled_x, filled_y, empty_x, empty_y;
  } cases[] = {
      {true, false, 5, 35, 5, 25},   // bottom quarter of 40
      {true, true, 5, 5, 5, 15},     // top quarter
      {false, false, 20, 5, 30, 5},  // left quarter of 100
      {false, true, 80, 5, 70, 5},   // right quarter
  };
  for (const auto& c : cases) {
    widget_t* bar = make();
    progress_bar_set_vertical(bar, c.vertical);
    progress_bar_set_reverse(bar, c.reverse);
    progress_bar_set_value(bar, 25);
    paint();
    EXPECT_TRUE(red(c.filled_x, c.filled_y)) << c.vertical << c.reverse;
    EXPECT_TRUE(green(c.empty_x, c.empty_y)) << c.vertical << c.reverse;
    // Each bar is destroyed, and idle work run, before the next case, so only one bar is ever
    // painted.
    widget_destroy(bar);
    run_idles();
  }
}

}  // namespace
