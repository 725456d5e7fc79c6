/*
 * Tests the button's pointer handling on a fake clock. The fixture swaps out the timer manager,
 * points timers at `fake_now`, and creates an 80×30 button at (100, 100) in an 800×480 fake
 * window. It listens for clicks, long presses and changes to the "pressed" property. `send`
 * dispatches pointer events straight to the button. `hold` moves the clock on and runs the due
 * timers. Repeat and long-press behaviour therefore depends only on how far `hold` advances
 * `s_now`.
 */
#include "widgets/button.h"

#include <vector>

#include "core/event.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/value.h"
#include "fake_widgets.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"

namespace {

// Fake time in milliseconds. It is reset to 0 in `SetUp` and moved on only by `hold`.
uint64_t s_now = 0;
uint64_t fake_now() { return s_now; }

struct point_record_t {
  int32_t type;
  int32_t x;
  int32_t y;
};

// Hooked only to click and long-press events, so each event can be read as a pointer event.
ret_t record_pointer(void* ctx, event_t* e) {
  pointer_event_t* p = (pointer_event_t*)e;
  ((std::vector<point_record_t>*)ctx)->push_back({(int32_t)e->type, p->x, p->y});
  return RET_OK;
}

// Counts only property changes named "pressed" and ignores every other property.
ret_t count_pressed_changes(void* ctx, event_t* e) {
  prop_change_event_t* p = (prop_change_event_t*)e;
  if (strcmp(p->name, "pressed") == 0) (*(int32_t*)ctx)++;
  return RET_OK;
}

class ButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The existing timer manager is destroyed and cleared, then `timer_prepare` gets `fake_now`.
    // Without this, repeat and long-press timers would follow the real clock and `hold` would not
    // fire them.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 0;
    timer_prepare(fake_now);
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 800, 480);
    button = button_create(win, 100, 100, 80, 30);
    widget_on(button, EVT_CLICK, record_pointer, &events);
    widget_on(button, EVT_LONG_PRESS, record_pointer, &events);
    widget_on(button, EVT_PROP_CHANGED, count_pressed_changes, &pressed_changes);
  }
  // The default point (120, 110) lies inside the button. `held` sets the event's pressed flag,
  // which the enter/leave cases depend on.
  ret_t send(uint32_t type, int32_t x = 120, int32_t y = 110, bool held = false) {
    pointer_event_t e;
    pointer_event_init(&e, type, button, x, y);
    e.pressed = held;
    return widget_dispatch(button, &e.e);
  }
  // Runs the timers as the clock moves on in 10 ms steps.
  void hold(uint32_t ms) {
    // Fires `timer_dispatch` once per 10 ms, so `hold(350)` runs 35 dispatches at 10, 20, …, 350
    // ms.
    for (uint32_t t = 0; t < ms; t += 10) {
      s_now += 10;
      timer_dispatch();
    }
  }
  widget_t* win = NULL;
  widget_t* button = NULL;
  std::vector<point_record_t> events;
  int32_t pressed_changes = 0;
};

// Trace: a down press grabs the pointer. Leaving with the button held shows "normal", and
// re-entering shows "over". The up at (130, 115) clicks once at that point and drops the grab. The
// press and the release each change "pressed", giving 2 changes.
TEST_F(ButtonTest, PressLeaveEnterAndReleaseInsideClicksOnceAtTheReleasePoint) {
  send(EVT_POINTER_DOWN);
  EXPECT_STREQ(button->state, "pressed");
  EXPECT_EQ(win->grab_widget, button);
  send(EVT_POINTER_LEAVE, 300, 300, true);
  EXPECT_STREQ(button->state, "normal");
  send(EVT_POINTER_ENTER, 120, 110, true);
  EXPECT_STREQ(button->state, "over");
  send(EVT_POINTER_UP, 130, 115);
  EXPECT_STREQ(button->state, "normal");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVT_CLICK);
  EXPECT_EQ(events[0].x, 130);
  EXPECT_EQ(events[0].y, 115);
  EXPECT_EQ(win->grab_widget, nullptr);
  EXPECT_EQ(pressed_changes, 2);
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClickAndReleasesTheGrab) {
  send(EVT_POINTER_DOWN);
  send(EVT_POINTER_UP, 10, 10);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(win->grab_widget, nullptr);
  EXPECT_FALSE(((button_t*)button)->pressed);
}

TEST_F(ButtonTest, EnterWithAMouseButtonHeldElsewhereKeepsTheState) {
  // An enter with a button held that was pressed elsewhere must not show "over"; the same enter
  // without it does.
  send(EVT_POINTER_ENTER, 120, 110, true);
  EXPECT_STRNE(button->state, "over");
  send(EVT_POINTER_ENTER, 120, 110, false);
  EXPECT_STREQ(button->state, "over");
}

TEST_F(ButtonTest, RepeatClicksWhileHeldThenOnceMoreOnRelease) {
  // Repeat every 100 ms held for 350 ms gives ticks at 100, 200 and 300. That is 3 clicks carrying
  // (0, 0), plus one click at the release point, for 4 in all.
  button_set_repeat(button, 100);
  send(EVT_POINTER_DOWN);
  hold(350);
  send(EVT_POINTER_UP, 125, 112);
  ASSERT_EQ(events.size(), 4u);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(events[i].type, EVT_CLICK);
    EXPECT_EQ(events[i].x, 0);
    EXPECT_EQ(events[i].y, 0);
  }
  EXPECT_EQ(events[3].x, 125);
  hold(300);
  EXPECT_EQ(events.size(), 4u) << "the repeat stops with the release";
}

TEST_F(ButtonTest, LongPressIsReportedOnceAndTheReleaseDoesNotClick) {
  // With the default long-press time of 1000 ms, holding for 1200 ms reports one long press
  // carrying (1, 1). The release then sends no click.
  button_set_enable_long_press(button, true);
  send(EVT_POINTER_DOWN);
  hold(1200);
  EXPECT_EQ(win->grab_widget, button) << "the grab lasts until the pointer comes up";
  send(EVT_POINTER_UP);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVT_LONG_PRESS);
  EXPECT_EQ(events[0].x, 1);
  EXPECT_EQ(events[0].y, 1);
  EXPECT_EQ(pressed_changes, 3);
  EXPECT_EQ(win->grab_widget, nullptr);
}

TEST_F(ButtonTest, RepeatTakesPrecedenceOverLongPress) {
  // A 300 ms repeat held for 1500 ms ticks at 300, 600, 900, 1200 and 1500, giving 5 clicks plus
  // the release click. No long press is sent even though 1000 ms has passed.
  button_set_enable_long_press(button, true);
  button_set_repeat(button, 300);
  send(EVT_POINTER_DOWN);
  hold(1500);
  send(EVT_POINTER_UP);
  for (const point_record_t& e : events) EXPECT_EQ(e.type, EVT_CLICK);
  EXPECT_EQ(events.size(), 6u);  // five ticks and the release
}

TEST_F(ButtonTest, PreviewStaysOnTheScreenHorizontally) {
  const struct {
    int32_t x;
    int32_t expected_x;
  } cases[] = {
      {2, 0},            // 80 * 1.6 = 128 wide, centred 24 to the left: clamped to 0
      {780, 800 - 128},  // would pass the right edge of the 800-pixel screen
      {300, 276},
  };
  for (const auto& c : cases) {
    widget_move_resize(button, c.x, 100, 80, 30);
    rect_t r = button_get_preview_rect(button);
    EXPECT_EQ(r.x, c.expected_x) << c.x;
    EXPECT_EQ(r.w, 128);
    EXPECT_EQ(r.h, 48);
    EXPECT_EQ(r.y, 100 - 48);
  }
}

TEST_F(ButtonTest, PropertiesDefaultsAndNonButtons) {
  const char* names[] = {"repeat", "long_press_time", "enable_long_press", "enable_preview"};
  const int32_t defaults[] = {0, 1000, 0, 0};
  value_t v;
  for (int i = 0; i < 4; i++) {
    // Reads each property's default, writes 7, and reads back. Repeat and long-press time keep 7,
    // while the two flags read back as 1.
    ASSERT_EQ(widget_get_prop_default_value(button, names[i], &v), RET_OK) << names[i];
    EXPECT_EQ(value_int(&v), defaults[i]) << names[i];
    ASSERT_EQ(widget_set_prop(button, names[i], value_set_int(&v, 7)), RET_OK);
    ASSERT_EQ(widget_get_prop(button, names[i], &v), RET_OK);
    EXPECT_EQ(value_int(&v), i < 2 ? 7 : 1) << names[i];
  }
  // The vtable's `get_prop` answers `RET_NOT_FOUND` for an unknown name, with no fallback.
  EXPECT_EQ(button_get_widget_vtable()->get_prop(button, "nothing", &v), RET_NOT_FOUND);
  // Every setter rejects a widget that is not a button, here the window, with `RET_BAD_PARAMS`.
  EXPECT_EQ(button_set_repeat(win, 1), RET_BAD_PARAMS);
  EXPECT_EQ(button_set_long_press_time(win, 1), RET_BAD_PARAMS);
  EXPECT_EQ(button_set_enable_long_press(win, true), RET_BAD_PARAMS);
  EXPECT_EQ(button_set_enable_preview(win, true), RET_BAD_PARAMS);
}

TEST_F(ButtonTest, IsCreatedByTypeNameAndDestroyedWhilePressed) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  // A button made by type name starts with the 1000 ms long-press time.
  widget_t* b = widget_factory_create_widget(factory, "button", win, 0, 0, 10, 10);
  ASSERT_NE(button_cast(b), nullptr);
  EXPECT_EQ(((button_t*)b)->long_press_time, 1000);
  widget_factory_destroy(factory);

  // A held repeating button that goes away takes its timer along.
  button_set_repeat(button, 50);
  button_set_enable_preview(button, true);
  send(EVT_POINTER_DOWN);
  // Destroyed while held with a 50 ms repeat. After the idles run, 200 ms of timers would give 4
  // ticks if the timer had survived, but none arrive.
  widget_destroy(button);
  run_idles();
  hold(200);
  EXPECT_TRUE(events.empty());
}

}  // namespace
