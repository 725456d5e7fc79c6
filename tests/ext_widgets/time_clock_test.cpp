/*
 * Checks the clock widget against a stubbed wall clock: the fixture routes date_time reads to
 * s_wall, so the widget sees 15:30:00, and TearDown removes the stub again. The tests cover
 * reading the time on a twelve-hour face, counting on alone when no source is installed, where the
 * hands and background land when painted, and which properties a clone keeps.
 */
#include "ext_widgets/time_clock.h"

#include "core/date_time.h"
#include "ext_widgets/support/clocked_paint_test.h"

namespace {

// The time every date_time read returns while fake_wall is installed; tests edit it to move the
// wall clock.
date_time_t s_wall;

ret_t fake_wall(date_time_t* dt) {
  *dt = s_wall;
  return RET_OK;
}

class TimeClockTest : public ClockedPaintTest {
 protected:
  void SetUp() override {
    ClockedPaintTest::SetUp();
    s_wall = {0, 30, 15, 5, 2, 3, 2024};  // 15:30:00
    date_time_global_init(fake_wall);
  }
  void TearDown() override {
    ClockedPaintTest::TearDown();
    date_time_global_init(NULL);
  }
  bool blue(int32_t x, int32_t y) { return pixel(x, y).rgba.b == 255; }
  time_clock_t* tc(widget_t* w) { return (time_clock_t*)w; }
};

TEST_F(TimeClockTest, ReadsTheWallClockOnTwelveHoursAndRunsOnWithoutOne) {
  widget_t* clock = time_clock_create(win, 0, 0, 100, 100);
  // Hour 15 reads as 3, so the widget keeps its hour on a twelve-hour dial.
  EXPECT_EQ(widget_get_prop_int(clock, "hour", -1), 3);
  EXPECT_EQ(widget_get_prop_int(clock, "minute", -1), 30);
  EXPECT_EQ(widget_get_prop_int(clock, "second", -1), 0);
  s_wall.second = 1;
  advance(1000, 100);
  EXPECT_EQ(tc(clock)->second, 1);

  // With no source installed the update fails, so the next advance has the widget step its own
  // fields instead.
  date_time_global_init(NULL);
  EXPECT_EQ(time_clock_update_time(clock), RET_FAIL);
  widget_set_prop_int(clock, "hour", 11);
  widget_set_prop_int(clock, "minute", 59);
  widget_set_prop_int(clock, "second", 59);
  advance(1000, 100);
  // 11:59:59 plus one second rolls all three fields over to 0:00:00, wrapping at twelve hours.
  EXPECT_EQ(tc(clock)->hour, 0);
  EXPECT_EQ(tc(clock)->minute, 0);
  EXPECT_EQ(tc(clock)->second, 0);
}

TEST_F(TimeClockTest, HandsTurnAboutTheirAnchorsOnTheCentre) {
  date_time_global_init(NULL);
  widget_t* clock = time_clock_create(win, 0, 0, 100, 100);
  time_clock_set_hour_image(clock, "blue");  // a 16 × 16 hand
  // Anchor x is half of 16 and y is the bottom edge, so the hand pivots at its base on the centre
  // (50, 50): x runs 50 - 8 = 42 to 57 and y 50 - 16 = 34 to 49.
  time_clock_set_hour_anchor(clock, "0.5", "16px");
  time_clock_set_hour(clock, 0);
  time_clock_set_minute(clock, 0);
  time_clock_set_second(clock, 0);
  paint();
  // Upright: the hand stands on the centre, (42, 34) .. (57, 49).
  EXPECT_TRUE(blue(50, 40));
  EXPECT_FALSE(blue(60, 50));
  time_clock_set_hour(clock, 3);
  paint();
  // A quarter turn clockwise: (50, 42) .. (65, 57).
  EXPECT_FALSE(blue(50, 38));
  EXPECT_TRUE(blue(60, 50));
  EXPECT_FALSE(blue(40, 50));

  // A NULL y keeps the current value, which is still the default "0.5".
  time_clock_set_minute_anchor(clock, "3px", NULL);
  EXPECT_STREQ(widget_get_prop_str(clock, "minute_anchor_x", NULL), "3px");
  EXPECT_STREQ(widget_get_prop_str(clock, "minute_anchor_y", NULL), "0.5");
  widget_set_prop_str(clock, "second_anchor_y", "50%");
  widget_t* copy = widget_clone(clock, win);
  EXPECT_STREQ(widget_get_prop_str(copy, "minute_anchor_x", NULL), "3px");
  EXPECT_STREQ(widget_get_prop_str(copy, "hour_anchor_y", NULL), "16px");
  EXPECT_STREQ(widget_get_prop_str(copy, "second_anchor_y", NULL), "50%");
  EXPECT_STREQ(widget_get_prop_str(copy, "hour_image", NULL), "blue");
  // The setters refuse a widget that is not a clock.
  EXPECT_EQ(time_clock_set_hour(win, 1), RET_BAD_PARAMS);
}

TEST_F(TimeClockTest, BackgroundAndForegroundAreCentred) {
  widget_t* clock = time_clock_create(win, 0, 0, 100, 100);
  widget_set_prop_str(clock, "bg_image", "blue");
  paint();
  // A 16 × 16 image centred in 100 × 100 starts at (100 - 16) / 2 = 42 and ends at 57.
  EXPECT_TRUE(blue(42, 42));
  EXPECT_FALSE(blue(41, 42));
  EXPECT_TRUE(blue(57, 57));
  EXPECT_FALSE(blue(58, 57));
}

}  // namespace
