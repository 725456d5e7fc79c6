/*
 * Tests the popup window: closing on any click, on a click outside and after an idle timeout that
 * input restarts, setters refusing other widget kinds, clones keeping the flags, and closing while
 * another window animates. PopupTest replaces the timer manager with one on a fake clock that
 * moves in 100 ms steps. PopupAnimationTest uses the default window manager fixture, where windows
 * can animate.
 */
#include "widgets/popup.h"

#include <gtest/gtest.h>

#include "core/idle.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"
#include "screen_fixture.h"
#include "wm_fixture.h"

namespace {

// The fake clock that every timer reads; each test starts it at zero.
uint64_t s_now = 0;
uint64_t fake_now() { return s_now; }

// A 100 x 80 popup at (50, 40), open on the screen tests' window manager, timers on a fake clock.
class PopupTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The fixture's timer manager is destroyed and unset, so that timers created from here on read
    // fake_now.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 0;
    timer_prepare(fake_now);
    popup = popup_create(NULL, 50, 40, 100, 80);
    ASSERT_NE(popup, nullptr);
    run_idles();
  }
  void send(uint32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, popup, x, y);
    widget_dispatch(popup, &e.e);
  }
  void wait_ms(uint32_t ms) {
    // Advances in whole 100 ms steps and dispatches timers after each one; wait_ms(250) runs steps
    // at t = 0, 100 and 200, so 300 ms pass.
    for (uint32_t t = 0; t < ms; t += 100) {
      s_now += 100;
      timer_dispatch();
    }
  }
  // The popup is open while it is the window manager's only child.
  bool open() { return widget_count_children(wm) == 1; }

  widget_t* popup = NULL;
};

TEST_F(PopupTest, ClickOutsideClosesOnlyWhenPressAndReleaseAreOutside) {
  EXPECT_EQ(wm->grab_widget, popup);  // presses outside reach it
  popup_set_close_when_click_outside(popup, true);
  send(EVT_POINTER_DOWN, 60, 50);  // inside
  send(EVT_POINTER_UP, 10, 10);
  run_idles();
  EXPECT_TRUE(open());
  // The popup spans x 50..149, so x = 50 + 100 = 150 is just outside it.
  send(EVT_POINTER_DOWN, 150, 40);  // the right edge is outside
  send(EVT_POINTER_UP, 10, 10);
  EXPECT_TRUE(open());  // closed from an idle callback, not from the release
  run_idles();
  EXPECT_FALSE(open());
  EXPECT_EQ(wm->grab_widget, nullptr);
}

TEST_F(PopupTest, ClickAnywhereClosesWhenAsked) {
  send(EVT_POINTER_DOWN, 60, 50);
  send(EVT_POINTER_UP, 60, 50);
  run_idles();
  EXPECT_TRUE(open());
  widget_set_prop_bool(popup, "close_when_click", true);
  send(EVT_POINTER_DOWN, 60, 50);
  send(EVT_POINTER_UP, 60, 50);
  run_idles();
  EXPECT_FALSE(open());
}

TEST_F(PopupTest, InputKeepsATimedPopupOpen) {
  // With a 3000 ms timeout, each pointer move 2000 ms after the last one restarts the count, so
  // five rounds (10000 ms) never close it.
  widget_set_prop_int(popup, "close_when_timeout", 3000);
  EXPECT_EQ(widget_get_prop_int(popup, "close_when_timeout", 0), 3000);
  for (int i = 0; i < 5; i++) {
    wait_ms(2000);
    send(EVT_POINTER_MOVE, 60, 50);
  }
  EXPECT_TRUE(open());
  // 2900 ms after the last move it is still open; 200 ms more (3100 in all) passes the timeout and
  // closes it.
  wait_ms(2900);
  EXPECT_TRUE(open());
  wait_ms(200);
  EXPECT_FALSE(open());
}

TEST_F(PopupTest, SettersRefuseOtherKindsAndClonesKeepTheFlags) {
  widget_t* plain = widget_create(NULL, widget_base_vt(), 0, 0, 10, 10);
  // Each setter returns RET_FAIL for a plain widget that is not a popup.
  EXPECT_EQ(popup_set_close_when_click(plain, true), RET_FAIL);
  EXPECT_EQ(popup_set_close_when_click_outside(plain, true), RET_FAIL);
  EXPECT_EQ(popup_set_close_when_timeout(plain, 10), RET_FAIL);
  EXPECT_EQ(popup_cast(plain), nullptr);
  widget_destroy(plain);

  popup_set_close_when_click_outside(popup, true);
  // The clone must still be a popup, with close_when_click_outside set and close_when_click unset.
  widget_t* copy = widget_clone(popup, NULL);
  ASSERT_NE(popup_cast(copy), nullptr);
  EXPECT_TRUE(widget_get_prop_bool(copy, "close_when_click_outside", false));
  EXPECT_FALSE(widget_get_prop_bool(copy, "close_when_click", true));
}

// The default window manager, where a normal close waits for a running window animation.
class PopupAnimationTest : public WindowManagerFixture {};

TEST_F(PopupAnimationTest, AReleaseWhileAnotherWindowAnimatesClosesWithoutWaiting) {
  open("main");
  widget_t* popup = popup_create(NULL, 10, 10, 100, 80);
  popup_set_close_when_click(popup, true);
  idle_dispatch();
  int32_t destroyed = 0;
  // Counts the popup's destroy events, so the test can see that it was closed exactly once.
  widget_on(popup, EVT_DESTROY, [](void* ctx, event_t*) { return ++*(int32_t*)ctx, RET_OK; },
            &destroyed);
  widget_t* page = open("page");
  widget_set_prop_str(page, "open_anim_hint", "fade(duration=20)");
  idle_dispatch();
  // The page's fade must still be running when the release arrives.
  ASSERT_TRUE(window_manager_is_animating(wm));
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_UP, popup, 20, 20);
  widget_dispatch(popup, &e.e);
  idle_dispatch();
  // The popup is destroyed in the next idle run, while the page's animation is still going.
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(window_manager_is_animating(wm));
}

}  // namespace
