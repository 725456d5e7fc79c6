/*
 * Tests the digit clock against fake time sources: date_time_global_init makes the clock read
 * s_now, and timer_prepare makes timers read s_ms. Tests change these values and then call
 * timer_dispatch or a locale change to drive refreshes. SetUp destroys the timer manager and sets
 * it to NULL so that timers left from earlier tests don't fire; TearDown hands the date source
 * back with NULL.
 */
#include "widgets/digit_clock.h"

#include "core/date_time.h"
#include "core/timer.h"
#include "fake_widgets.h"
#include "io/resources/locale_info.h"

namespace {

date_time_t s_now;

ret_t fake_get_now(date_time_t* dt) {
  *dt = s_now;
  return RET_OK;
}

uint64_t s_ms = 0;
uint64_t fake_ms() { return s_ms; }

std::string text_of(widget_t* w) {
  char buf[128];
  widget_get_text_utf8(w, buf, sizeof(buf));
  return buf;
}

class DigitClockTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_ms = 0;
    timer_prepare(fake_ms);
    s_now = {5, 7, 9, 5, 2, 3, 2024};  // 09:07:05 on Tuesday 5 March 2024
    date_time_global_init(fake_get_now);
  }
  void TearDown() override {
    WidgetTest::TearDown();
    date_time_global_init(NULL);
  }
};

// Without a format the clock shows no leading zeros and the format property reads NULL, not the
// fallback. A 70-character format is refused and keeps the one before it; NULL brings back the
// default.
TEST_F(DigitClockTest, FormatsByPatternAndRefusesOverlongPatterns) {
  widget_t* clock = digit_clock_create(wm, 0, 0, 100, 20);
  EXPECT_EQ(text_of(clock), "2024-3-5 9:7:5");
  EXPECT_EQ(widget_get_prop_str(clock, "format", "unset"), nullptr);
  ASSERT_EQ(widget_set_prop_str(clock, "format", "YYYY-MM-DD hh:mm:ss"), RET_OK);
  EXPECT_EQ(text_of(clock), "2024-03-05 09:07:05");
  std::string overlong(70, 'Y');
  EXPECT_EQ(digit_clock_set_format(clock, overlong.c_str()), RET_BAD_PARAMS);
  EXPECT_EQ(text_of(clock), "2024-03-05 09:07:05");
  EXPECT_EQ(digit_clock_set_format(clock, NULL), RET_OK);
  EXPECT_EQ(text_of(clock), "2024-3-5 9:7:5");
}

TEST_F(DigitClockTest, RefreshesEverySecondUntilDestroyed) {
  widget_t* clock = digit_clock_create(wm, 0, 0, 100, 20);
  s_now.second = 6;
  // At 999 ms the one-second timer has not yet fired, so the text still shows second 5.
  s_ms = 999;
  timer_dispatch();
  EXPECT_EQ(text_of(clock), "2024-3-5 9:7:5");
  s_ms = 1000;
  timer_dispatch();
  EXPECT_EQ(text_of(clock), "2024-3-5 9:7:6");
  widget_destroy(clock);
  run_idles();
  s_ms = 5000;
  // After the destroy and the idles, no timer is left to fire.
  EXPECT_EQ(timer_dispatch(), RET_OK);
  EXPECT_EQ(timer_count(), 0u);
}

TEST_F(DigitClockTest, ALocaleChangeRefreshesAndDestroyingUnsubscribes) {
  locale_info_t* locale = locale_info_create("en", "US");
  locale_info_set(locale);
  widget_t* clock = digit_clock_create(wm, 0, 0, 100, 20);
  s_now.minute = 8;
  // The new minute shows at once, with no timer dispatched, so the locale change alone triggered
  // the refresh.
  locale_info_change(locale, "zh", "CN");
  EXPECT_EQ(text_of(clock), "2024-3-5 9:8:5");
  widget_destroy(clock);
  run_idles();
  EXPECT_EQ(locale_info_change(locale, "en", "US"), RET_OK);  // no handler of a freed clock
  locale_info_set(NULL);
  locale_info_destroy(locale);
}

}  // namespace
