/*
 * Checks when the timer widget sends EVT_TIMER, counted through the fixture's event log. It stays
 * idle until its window sends EVT_WINDOW_OPEN, a new duration restarts the countdown, a disabled
 * timer sends nothing, and its setter refuses other widgets.
 */
#include "ext_widgets/timer_widget.h"

#include "ext_widgets/support/clocked_paint_test.h"

namespace {

class TimerWidgetTest : public ClockedPaintTest {
 protected:
  void SetUp() override {
    ClockedPaintTest::SetUp();
    timer = timer_widget_create(win, 0, 0, 0, 0);
    widget_on(timer, EVT_TIMER, event_log_handler, &log);
  }
  widget_t* timer = NULL;
  event_log_t log;
};

TEST_F(TimerWidgetTest, TicksOnlyAfterItsWindowOpens) {
  EXPECT_EQ(widget_get_prop_int(timer, "duration", 0), 1000);
  advance(3000, 100);
  EXPECT_TRUE(log.types.empty()) << "created in an open window: never started";
  widget_dispatch_simple_event(timer, EVT_WINDOW_OPEN);
  // Started at the open, 2900 ms passes the 1000 and 2000 marks, giving two events.
  advance(2900, 100);
  EXPECT_EQ(log.types.size(), 2u);
  EXPECT_EQ(log.types[0], EVT_TIMER);
}

TEST_F(TimerWidgetTest, ANewDurationRestartsTheCountdownAndDisabledTimersStaySilent) {
  widget_dispatch_simple_event(timer, EVT_WINDOW_OPEN);
  advance(800, 100);
  // The countdown is 800 ms into 1000; the new 500 counts from this point, so nothing fires for
  // another 500 ms.
  widget_set_prop_int(timer, "duration", 500);
  EXPECT_EQ(widget_get_prop_int(timer, "duration", 0), 500);
  advance(400, 100);
  EXPECT_TRUE(log.types.empty()) << "the countdown started again at the change";
  advance(100, 100);
  EXPECT_EQ(log.types.size(), 1u);

  widget_set_enable(timer, false);
  advance(1000, 100);
  EXPECT_EQ(log.types.size(), 1u);
  widget_set_enable(timer, true);
  advance(500, 100);
  EXPECT_EQ(log.types.size(), 2u);

  EXPECT_EQ(timer_widget_set_duration(win, 10), RET_BAD_PARAMS);
  value_t v;
  EXPECT_EQ(widget_get_prop(timer, "value", &v), RET_NOT_FOUND);
}

}  // namespace
