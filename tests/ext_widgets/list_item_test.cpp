/*
 * Drives a list item with synthetic pointer events and a fake clock to check when it clicks, when
 * it shows the pressed state, and how a release on the parent ends a press. SetUp replaces the
 * timer manager and feeds it fake_now, so wait() moves time forward by hand and dispatches
 * whatever timers are due.
 */
#include "ext_widgets/list_item.h"

#include "core/timer.h"
#include "core/timer_manager.h"
#include "fake_widgets.h"
#include "framework/events/events.h"

namespace {

uint64_t s_now = 0;
uint64_t fake_now() { return s_now; }

class ListItemTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The existing manager is destroyed and cleared before timer_prepare, so the new one reads
    // s_now instead of real time.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 0;
    timer_prepare(fake_now);
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 200, 200);
    item = list_item_create(win, 0, 0, 200, 30);
    widget_on(item, EVT_CLICK, event_log_handler, &clicks);
  }
  void pointer(int32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, item, x, y);
    // Down and move events report the button held; only the up event reports it released.
    e.pressed = type != EVT_POINTER_UP;
    widget_dispatch(item, &e.e);
  }
  void wait(uint32_t ms) {
    s_now += ms;
    timer_dispatch();
  }
  widget_t* win = NULL;
  widget_t* item = NULL;
  event_log_t clicks;
};

TEST_F(ListItemTest, ShortMovesClickAndVerticalDragsDoNot) {
  struct {
    int32_t dx, dy;
    size_t clicks;
  } cases[] = {{0, 5, 1}, {0, 15, 0}, {0, -11, 0}, {150, 0, 1}};
  for (const auto& c : cases) {
    clicks.types.clear();
    pointer(EVT_POINTER_DOWN, 20, 10);
    pointer(EVT_POINTER_MOVE, 20 + c.dx, 10 + c.dy);
    pointer(EVT_POINTER_UP, 20 + c.dx, 10 + c.dy);
    EXPECT_EQ(clicks.types.size(), c.clicks) << c.dx << "," << c.dy;
    // No widget is left grabbing the window's pointer after any release.
    EXPECT_EQ(win->grab_widget, nullptr);
  }
}

TEST_F(ListItemTest, PressedLookOnlyAfterResting) {
  pointer(EVT_POINTER_DOWN, 20, 10);
  // The pressed look waits for a timer: it is absent at 20 ms and present at 40 ms.
  wait(20);
  EXPECT_STRNE(item->state, "pressed");
  wait(20);
  EXPECT_STREQ(item->state, "pressed");
  pointer(EVT_POINTER_UP, 20, 10);
  EXPECT_STREQ(item->state, "normal");

  pointer(EVT_POINTER_DOWN, 20, 10);
  pointer(EVT_POINTER_MOVE, 20, 40);  // the list takes the press
  // Even 50 ms later, the moved press never reaches the pressed look.
  wait(50);
  EXPECT_STREQ(item->state, "normal");
}

TEST_F(ListItemTest, AReleaseOnTheParentEndsThePress) {
  pointer(EVT_POINTER_DOWN, 20, 10);
  widget_dispatch_simple_event(win, EVT_POINTER_UP);
  EXPECT_FALSE(((list_item_t*)item)->pressed);
  pointer(EVT_POINTER_UP, 20, 10);
  EXPECT_TRUE(clicks.types.empty());  // the press was already over
}

}  // namespace
