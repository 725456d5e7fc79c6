/*
 * Tests the calibration window. It calls `on_click` with the target index and release point after
 * each pointer release, and after the last target it calls `on_done` with all the points. The
 * value `on_done` returns decides whether the window starts a new round. The fixture sizes the
 * window manager to 800×480 and creates the window asking for 10×10.
 */
#include "widgets/calibration_win.h"

#include <vector>

#include "screen_fixture.h"
#include "framework/events/events.h"

namespace {

struct record_t {
  std::vector<std::pair<uint32_t, point_t>> clicks;
  std::vector<std::vector<point_t>> done;
  // Returned by `on_done`. The default `RET_OK` accepts the points, while `RET_FAIL` in the first
  // test leads to a new round.
  ret_t answer = RET_OK;
};

ret_t on_click(void* ctx, uint32_t index, point_t p) {
  ((record_t*)ctx)->clicks.push_back({index, p});
  return RET_OK;
}

ret_t on_done(void* ctx, point_t points[CALIBRATION_POINTS]) {
  record_t* r = (record_t*)ctx;
  r->done.emplace_back(points, points + CALIBRATION_POINTS);
  return r->answer;
}

class CalibrationTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    widget_resize(wm, 800, 480);
    win = calibration_win_create(wm, 0, 0, 10, 10);
    calibration_win_set_on_click(win, on_click, &rec);
    calibration_win_set_on_done(win, on_done, &rec);
  }
  void touch(int32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, win, x, y);
    widget_dispatch(win, &e.e);
  }
  calibration_win_t* cal() { return (calibration_win_t*)win; }
  widget_t* win = NULL;
  record_t rec;
};

TEST_F(CalibrationTest, FiveReleasesThenDone) {
  // The requested 10×10 is not kept: the window takes the 800×480 of the window manager.
  EXPECT_EQ(win->w, 800);
  EXPECT_EQ(win->h, 480);
  // the targets, through the cross painted for each cursor position
  rec.answer = RET_FAIL;  // asks for another round
  for (int32_t i = 0; i < 5; i++) {
    touch(EVT_POINTER_DOWN, 1, 1);
    touch(EVT_POINTER_MOVE, 2, 2);
    // Only the up events are reported; the down and move before each one add no clicks.
    touch(EVT_POINTER_UP, 10 + i, 20 + i);
  }
  ASSERT_EQ(rec.clicks.size(), 5u);
  for (uint32_t i = 0; i < 5; i++) {
    EXPECT_EQ(rec.clicks[i].first, i);
    EXPECT_EQ(rec.clicks[i].second.x, (int32_t)(10 + i));
  }
  ASSERT_EQ(rec.done.size(), 1u);
  // The fifth release was at (14, 24), so the fifth point handed to `on_done` has y = 24.
  EXPECT_EQ(rec.done[0][4].y, 24);
  EXPECT_EQ(cal()->cursor, 0);  // restarted at the top-left target
}

TEST_F(CalibrationTest, AcceptedPointsCloseTheWindowAndLaterEventsAreIgnored) {
  for (int32_t i = 0; i < 5; i++) touch(EVT_POINTER_UP, i, i);
  // Once `on_done` accepts, the cursor stays at `CALIBRATION_POINTS` and a further release reports
  // no click.
  EXPECT_EQ(cal()->cursor, CALIBRATION_POINTS);
  touch(EVT_POINTER_UP, 9, 9);
  EXPECT_EQ(rec.clicks.size(), 5u);
  // Passing the window manager, which is not a calibration window, is refused with
  // `RET_BAD_PARAMS`.
  EXPECT_EQ(calibration_win_set_on_done(wm, on_done, NULL), RET_BAD_PARAMS);
}

TEST_F(CalibrationTest, OpenGrabsAndCloseReleases) {
  // Opening makes the window grab the pointer at the window manager, and closing clears that grab.
  widget_dispatch_simple_event(win, EVT_WINDOW_OPEN);
  EXPECT_EQ(wm->grab_widget, win);
  widget_dispatch_simple_event(win, EVT_WINDOW_CLOSE);
  EXPECT_EQ(wm->grab_widget, nullptr);
}

}  // namespace
