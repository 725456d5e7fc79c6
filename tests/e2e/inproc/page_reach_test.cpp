// Every control within the user's reach: the wheel scrolls the view under the pointer, lists
// open at their combo however the page is scrolled, pages use their height, the window keeps
// its controls at its smallest size.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "e2e/inproc/support/e2e_fixture.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "widgets/combo_box.h"

namespace {

class PageReachTest : public E2eTest {
 protected:
  static int32_t YOffset(widget_t* view) { return ((scroll_view_t*)view)->yoffset; }
};

// The wheel over the view, over its bar and over a row that does not take the wheel scrolls
// the view; a wheel up brings it back.
TEST_F(PageReachTest, TheWheelScrollsTheViewUnderThePointer) {
  ResizeWindow(1280, 600);
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  widget_t* view = Find("vor1313_function_scroll_view");
  widget_t* bar = Find("vor1313_function_scroll_bar");
  ASSERT_GT(widget_get_prop_int(view, "virtual_h", 0), view->h);
  Wheel(Find("vor1313_channel3_close_radio_btn"), -1);
  int32_t one = YOffset(view);
  EXPECT_GT(one, 0);
  Wheel(bar, -1);
  EXPECT_GT(YOffset(view), one);
  // The middle of the page lies over the view (the view's own middle moves with its content).
  widget_t* page = Find("vor1313_config_view");
  for (int i = 0; i < 60; i++) Wheel(page, -1);
  EXPECT_EQ(YOffset(view), widget_get_prop_int(view, "virtual_h", 0) - view->h);
  Shot("scrolled_to_the_end");
  for (int i = 0; i < 60; i++) Wheel(page, 1);
  EXPECT_EQ(YOffset(view), 0);
}

// With the page scrolled to its end, the list of the last combo opens right at it.
TEST_F(PageReachTest, AListOpensAtItsComboInAScrolledView) {
  ResizeWindow(1280, 600);
  ShowProduct("vor1313");
  ShowTab("vor1313", "config_tab_button");
  widget_t* view = Find("vor1313_function_scroll_view");
  for (int i = 0; i < 60; i++) Wheel(Find("vor1313_config_view"), -1);
  ASSERT_GT(YOffset(view), 0);
  widget_t* combo = Find("vor1313_sample_rate_combo");
  ClickOn(combo);
  Advance(300);
  widget_t* list = ((combo_box_t*)combo)->popup;
  ASSERT_NE(list, nullptr);
  point_t at = point_init(0, 0);
  widget_to_global(combo, &at);
  EXPECT_EQ(list->x, at.x);
  EXPECT_TRUE(list->y == at.y + combo->h || list->y + list->h == at.y) << list->y << " " << at.y;
  Shot("list_at_its_combo");
}

// At the default size both pages show every row without scrolling; at a smaller one their
// views take the height the page has left above its buttons and scroll.
TEST_F(PageReachTest, Vor1313PagesUseTheirHeight) {
  ShowProduct("vor1313");
  const char* views[] = {"vor1313_function_scroll_view", "vor1313_device_scroll_view"};
  for (const char* tab : {"config_tab_button", "calibration_tab_button"}) {
    ShowTab("vor1313", tab);
    Shot(tab);
  }
  for (const char* name : views) {
    widget_t* view = Find(name);
    EXPECT_LE(widget_get_prop_int(view, "virtual_h", 0), view->h) << name;
  }
  ResizeWindow(1280, 600);
  // Page 600 - 50 - 30 high, less 40 of tabs: 480; the function view keeps 10 above and below
  // inside the 56 kept for apply, the calibration view starts at 44 and stops 56 above the end.
  EXPECT_EQ(Find(views[0])->h, 480 - 56 - 20);
  EXPECT_EQ(Find(views[1])->h, 480 - 44 - 56);
}

}  // namespace
