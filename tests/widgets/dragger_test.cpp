/*
 * Tests the dragger: a press grabs the pointer for it, moves carry it by the pointer's travel
 * clamped to the range given as x_min, y_min, x_max, y_max, and a release or abort ends the drag.
 * The drag start, drag and drag end events are logged in order through event_log_handler for
 * checking.
 */
#include "widgets/dragger.h"

#include "fake_widgets.h"
#include "framework/events/events.h"

namespace {

class DraggerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    dragger = dragger_create(win, 10, 0, 20, 20);
    dragger_set_range(dragger, 0, 0, 100, 0);
    for (uint32_t type : {EVT_DRAG_START, EVT_DRAG, EVT_DRAG_END}) {
      widget_on(dragger, type, event_log_handler, &log);
    }
  }
  ret_t send(uint32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, dragger, x, y);
    return widget_dispatch(dragger, &e.e);
  }
  widget_t* win = NULL;
  widget_t* dragger = NULL;
  event_log_t log;
};

TEST_F(DraggerTest, FollowsThePointerWithinItsRange) {
  send(EVT_POINTER_DOWN, 15, 5);
  EXPECT_EQ(win->grab_widget, dragger);
  // Pressed at 15, 5 pixels into the dragger at 10; moving to 115 asks for x 110, clamped to x_max
  // 100, and y 35, clamped to 0.
  EXPECT_EQ(send(EVT_POINTER_MOVE, 115, 40), RET_STOP);
  EXPECT_EQ(dragger->x, 100);
  EXPECT_EQ(dragger->y, 0);
  send(EVT_POINTER_MOVE, 215, 5);
  send(EVT_POINTER_UP, 215, 5);
  EXPECT_EQ(dragger->x, 100);
  EXPECT_EQ(win->grab_widget, nullptr);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_DRAG_START, EVT_DRAG, EVT_DRAG, EVT_DRAG,
                                             EVT_DRAG, EVT_DRAG_END}));
  // Without a press, a move is not consumed and leaves the dragger where it is.
  EXPECT_EQ(send(EVT_POINTER_MOVE, 0, 0), RET_OK) << "without a press moves pass";
  EXPECT_EQ(dragger->x, 100);
}

TEST_F(DraggerTest, AnAbortPutsItBackAndAPressPullsItIntoRange) {
  send(EVT_POINTER_DOWN, 15, 5);
  send(EVT_POINTER_MOVE, 65, 5);
  // 10 + (65 - 15) = 60.
  EXPECT_EQ(dragger->x, 60);
  send(EVT_POINTER_DOWN_ABORT, 65, 5);
  // An abort puts the dragger back at 10, where the press began, resets its state and still logs a
  // drag end.
  EXPECT_EQ(dragger->x, 10);
  EXPECT_STREQ(dragger->state, "normal");
  EXPECT_EQ(log.types.back(), EVT_DRAG_END);

  widget_move(dragger, 300, 50);
  send(EVT_POINTER_DOWN, 305, 55);
  // The press alone pulls a dragger at 300, 50 back to the range's corner, 100, 0.
  EXPECT_EQ(dragger->x, 100);
  EXPECT_EQ(dragger->y, 0);
}

TEST_F(DraggerTest, RangeAndProperties) {
  // A minimum above its maximum is refused on either axis, and so is a widget that is not a
  // dragger.
  EXPECT_EQ(dragger_set_range(dragger, 10, 0, 5, 0), RET_BAD_PARAMS);
  EXPECT_EQ(dragger_set_range(dragger, 0, 10, 0, 5), RET_BAD_PARAMS);
  EXPECT_EQ(dragger_set_range(win, 0, 0, 1, 1), RET_BAD_PARAMS);
  EXPECT_EQ(widget_get_prop_int(dragger, "x_max", -1), 100);
  // Properties are stored as given, one by one.
  ASSERT_EQ(widget_set_prop_int(dragger, "y_min", 50), RET_OK);
  // 50 is kept even though it lies above y_max 0.
  EXPECT_EQ(widget_get_prop_int(dragger, "y_min", -1), 50);
}

}  // namespace
