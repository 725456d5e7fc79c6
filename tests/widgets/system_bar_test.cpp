/*
 * Tests the system bar against windows in the screen fixture. The bar's "title" child mirrors the
 * text, or the translated text, of the topmost main window. Its "close" child is enabled according
 * to that window's "closable" property, and a click on it becomes a close request sent to the
 * window. The tests also check that a closed bar leaves later window changes harmless, and that
 * cloning a bottom bar keeps its kind.
 */
#include "widgets/system_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"
#include "framework/events/events.h"
#include "framework/window/window.h"
#include "framework/window_manager/window_manager.h"
#include "screen_fixture.h"

namespace {

// A top bar with a "title" and a "close" child, and a main window opened after it.
class SystemBarTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    bar = system_bar_create(NULL, 0, 0, 320, 30);
    ASSERT_NE(bar, nullptr);
    title = widget_create(bar, widget_base_vt(), 0, 0, 200, 30);
    widget_set_name(title, "title");
    close = widget_create(bar, widget_base_vt(), 280, 0, 40, 30);
    widget_set_name(close, "close");
    run_idles();
    main = window_create(NULL, 0, 30, 320, 210);
    widget_set_name(main, "main");
    widget_set_text_utf8(main, "Settings");
    // The first test reads "Settings" with no further step, so the bar must already be following
    // main once this call returns.
    run_idles();
  }
  // Converts the title child's UTF-16 text to UTF-8 through a 64-byte buffer, which is enough for
  // the short titles these tests use.
  std::string Title() {
    char text[64] = {0};
    ve_utf8_from_utf16(title->text.str, text, sizeof(text));
    return text;
  }

  widget_t* bar = NULL;
  widget_t* title = NULL;
  widget_t* close = NULL;
  widget_t* main = NULL;
};

TEST_F(SystemBarTest, FollowsTheTitleOfTheTopMainWindow) {
  EXPECT_EQ(Title(), "Settings");
  widget_set_text_utf8(main, "Logging");
  // No run_idles here: a text change on the followed window reaches the title synchronously.
  EXPECT_EQ(Title(), "Logging");

  widget_t* second = window_create(NULL, 0, 30, 320, 210);
  widget_set_tr_text(second, "channels");
  run_idles();
  // The window opened later covers main, and the title takes its translated text.
  EXPECT_STREQ(title->tr_text, "channels");
  widget_set_text_utf8(main, "hidden below");  // no longer the top main window
  // Main is now covered, so its change must leave the title alone.
  EXPECT_STREQ(title->tr_text, "channels");
}

TEST_F(SystemBarTest, CloseButtonFollowsClosableAndAsksTheWindowToClose) {
  EXPECT_TRUE(close->enable);
  widget_set_prop_str(main, "closable", "no");
  // The close button is disabled only by "no" here; "confirm" still counts as closable.
  EXPECT_FALSE(close->enable);
  widget_set_prop_str(main, "closable", "confirm");
  EXPECT_TRUE(close->enable);

  int32_t requests = 0;
  // The comma operator bumps the counter and then returns RET_OK.
  widget_on(main, EVT_REQUEST_CLOSE_WINDOW,
            [](void* ctx, event_t*) { return ++*(int32_t*)ctx, RET_OK; }, &requests);
  event_t click = event_init(EVT_CLICK, close);
  // The click is dispatched straight to the close child, without pointer events, and must produce
  // exactly one request on main.
  widget_dispatch(close, &click);
  EXPECT_EQ(requests, 1);
}

TEST_F(SystemBarTest, AGoneBarLeavesNoHandlerOnTheWindowsItFollowed) {
  window_manager_close_window_force(wm, bar);
  run_idles();
  // These two changes used to be delivered to the bar's handlers. Reaching SUCCEED means neither
  // touched the closed bar.
  widget_set_text_utf8(main, "after the bar");  // would reach the freed bar
  widget_set_prop_str(main, "closable", "no");
  SUCCEED();
}

TEST_F(SystemBarTest, ClonesKeepTheirKind) {
  widget_t* bottom = system_bar_bottom_create(NULL, 0, 210, 320, 30);
  run_idles();
  widget_t* copy = widget_clone(bottom, NULL);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(widget_get_type(copy), "system_bar_bottom");
  EXPECT_NE(system_bar_bottom_cast(copy), nullptr);
  // The kind is carried through the clone: the bottom cast accepts the copy and the top-bar cast
  // rejects it.
  EXPECT_EQ(system_bar_cast(copy), nullptr);
}

}  // namespace
