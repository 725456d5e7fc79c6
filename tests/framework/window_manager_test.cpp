/*
 * Exercises the window manager through a fixture whose screen is 800 by 480, so that full-size
 * windows cover it. Key events enter through the input dispatcher and are checked against handler
 * counts and the fixture's recorded inputs. Windows open only after run_idles, so each test runs
 * idles before it queries or closes them. Other tests cover back handling, cursor locking, hit
 * testing, top-window lookups, relayout and the defaults of a manager without operations.
 */
#include "framework/window_manager/window_manager.h"

#include <gtest/gtest.h>

#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/support/screen_fixture.h"

namespace {

class WindowManagerTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The size matches the windows created below, so a point like (5,5) lies inside a full-size
    // window.
    widget_resize(wm, 800, 480);
  }
  ret_t key(uint32_t type = EVT_KEY_DOWN) {
    key_event_t e;
    // Code 65 is an arbitrary key; the event targets the manager itself, which the handler later
    // reports as its seen target.
    key_event_init(&e, type, wm, 65);
    return window_manager_dispatch_input_event(wm, &e.e);
  }
};

// Counts the global handler's calls and records the target it saw, and answer sets what the
// handler returns.
struct handler_log_t {
  int calls = 0;
  ret_t answer = RET_OK;
  void* seen_target = NULL;
};

ret_t global_handler(void* ctx, event_t* e) {
  handler_log_t* log = (handler_log_t*)ctx;
  log->calls++;
  log->seen_target = e->target;
  e->target = NULL;  // the gate restores it
  return log->answer;
}

TEST_F(WindowManagerTest, InputGateIgnoresAndLetsGlobalHandlersStop) {
  handler_log_t log;
  emitter_on(WINDOW_MANAGER(wm)->global_emitter, EVT_KEY_DOWN, global_handler, &log);
  window_manager_set_ignore_input(wm, true);
  // While input is ignored, the gate answers RET_STOP before any global handler or window sees the
  // key.
  EXPECT_EQ(key(), RET_STOP);
  EXPECT_EQ(log.calls, 0);
  EXPECT_TRUE(inputs().empty());

  window_manager_set_ignore_input(wm, false);
  log.answer = RET_STOP;
  // A global handler's RET_STOP ends dispatch before the key reaches any window.
  EXPECT_EQ(key(), RET_STOP);
  EXPECT_EQ(log.calls, 1);
  EXPECT_TRUE(inputs().empty());

  log.answer = RET_OK;
  EXPECT_EQ(key(), RET_OK);
  // The handler cleared the target, yet the next dispatch still shows the manager as the target.
  EXPECT_EQ(log.seen_target, wm);
  ASSERT_EQ(inputs().size(), 1u);
}

TEST_F(WindowManagerTest, BackDependsOnTheTopWindow) {
  // With no windows open there is nothing to go back from.
  EXPECT_EQ(window_manager_back(wm), RET_NOT_FOUND);

  widget_t* main = window_create(NULL, 0, 0, 800, 480);

  run_idles();
  widget_set_prop_str(main, "closable", "no");
  // A window that is not closable absorbs back, and it stays open.
  EXPECT_EQ(window_manager_back(wm), RET_STOP);
  EXPECT_EQ(widget_count_children(wm), 1);
  widget_set_prop_str(main, "closable", "yes");
  window_manager_back(wm);
  EXPECT_EQ(widget_count_children(wm), 0);
}

TEST_F(WindowManagerTest, WaitCursorLocksTheCursor) {
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor"), RET_OK);
  window_manager_begin_wait_pointer_cursor(wm, true);
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor_hand"), RET_FAIL);
  EXPECT_EQ(key(), RET_STOP);  // input is ignored while waiting
  window_manager_end_wait_pointer_cursor(wm);
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor_hand"), RET_OK);
}

TEST_F(WindowManagerTest, OpenedDialogTakesPointersOutsideItAndHiddenWindowsNone) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  EXPECT_EQ(window_manager_find_target(wm, NULL, 5, 5), main);
  widget_t* dialog = dialog_create(NULL, 200, 100, 200, 100);
  run_idles();
  // The dialog spans (200,100) to (400,200), yet it also takes a press at (5,5) outside it.
  EXPECT_EQ(window_manager_find_target(wm, NULL, 5, 5), dialog);
  window_manager_close_window_force(wm, dialog);
  widget_set_visible(main, false);
  // The dialog is closed and the only other window is hidden, so no window can be the target.
  EXPECT_EQ(window_manager_find_target(wm, NULL, 5, 5), nullptr);
}

TEST_F(WindowManagerTest, TopMainWindowSkipsDialogs) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  widget_t* dialog = dialog_create(NULL, 200, 100, 200, 100);
  run_idles();
  EXPECT_EQ(window_manager_get_top_window(wm), dialog);
  // The dialog is the top window, but the main-window lookup passes over it.
  EXPECT_EQ(window_manager_get_top_main_window(wm), main);
}

TEST_F(WindowManagerTest, CheckAndLayoutClearsTheRelayoutFlag) {
  widget_t* main = window_create(NULL, 0, 0, 800, 480);
  run_idles();
  widget_set_need_relayout(main);
  EXPECT_TRUE(WINDOW_BASE(main)->need_relayout);
  window_manager_check_and_layout(wm);
  EXPECT_FALSE(WINDOW_BASE(main)->need_relayout);
}

TEST_F(WindowManagerTest, FrontEndsWithoutOperations) {
  // The fixture's manager lacks these operations, so each call returns its default.
  EXPECT_EQ(window_manager_resize(wm, 1, 1), RET_NOT_IMPL);
  EXPECT_EQ(window_manager_get_prev_window(wm), nullptr);
  EXPECT_FALSE(window_manager_get_pointer_pressed(wm));
  EXPECT_FALSE(window_manager_is_animating(wm));
  EXPECT_EQ(window_manager_get_curr_expected_sleep_time(wm), -1);
  EXPECT_EQ(window_manager_paint(NULL), RET_BAD_PARAMS);
  EXPECT_EQ(window_manager_open_window(wm, NULL), RET_BAD_PARAMS);
}

}  // namespace

// A window asked to open on a widget that is no window manager (a UI description can nest a
// dialog inside pages) is refused, even when that widget's record is as large as a window
// manager's: its bytes are never read as a window manager's table.
TEST_F(WindowManagerTest, AWindowOnAWidgetThatIsNoWindowManagerIsRefused) {
  // The record is 64 bytes larger than a window manager, so a size check alone cannot refuse it.
  static const widget_vtable_t s_large_vt = {
      .size = sizeof(window_manager_t) + 64,
      .type = "large",
  };
  widget_t* large = widget_create(NULL, &s_large_vt, 0, 0, 100, 100);
  ASSERT_NE(large, nullptr);
  uint8_t* own = (uint8_t*)large + sizeof(widget_t);
  const size_t own_size = s_large_vt.size - sizeof(widget_t);
  memset(own, 0xA5, own_size);  // what a window manager's table pointer would be read from
  EXPECT_EQ(dialog_create(large, 0, 0, 50, 50), nullptr);
  EXPECT_EQ(window_create(large, 0, 0, 50, 50), nullptr);
  EXPECT_EQ(window_manager_open_window(large, wm), RET_BAD_PARAMS);
  // The filler is cleared before destruction so teardown reads none of the 0xA5 bytes.
  memset(own, 0, own_size);
  widget_destroy_sync(large);
}
