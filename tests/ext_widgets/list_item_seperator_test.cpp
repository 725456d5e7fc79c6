/*
 * Checks that a list item separator works as a collapsible group header: its checked value shows
 * or hides, and enables or disables, the list items after it up to the next separator. The fixture
 * builds separator, two items, separator, one item in one window, so items[2] belongs to the
 * second group.
 */
#include "ext_widgets/list_item_seperator.h"

#include <vector>

#include "ext_widgets/list_item.h"
#include "fake_widgets.h"
#include "framework/events/events.h"
#include "widgets/check_button.h"

namespace {

class SeperatorTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    first = list_item_seperator_create(win, 0, 0, 100, 30);
    for (int i = 0; i < 2; i++) items.push_back(list_item_create(win, 0, 0, 100, 30));
    second = list_item_seperator_create(win, 0, 0, 100, 30);
    items.push_back(list_item_create(win, 0, 0, 100, 30));
  }
  widget_t* win = NULL;
  widget_t* first = NULL;
  widget_t* second = NULL;
  std::vector<widget_t*> items;
};

TEST_F(SeperatorTest, ItsGroupFollowsItsValue) {
  EXPECT_STREQ(widget_get_prop_str(first, "type", ""), "list_item_seperator");
  EXPECT_NE(list_item_seperator_cast(first), nullptr);
  EXPECT_EQ(list_item_seperator_cast(items[0]), nullptr);

  // unchecked when the window opens: the group starts collapsed
  widget_dispatch_simple_event(first, EVT_WINDOW_WILL_OPEN);
  EXPECT_FALSE(items[0]->visible);
  EXPECT_FALSE(items[1]->sensitive);
  EXPECT_TRUE(items[2]->visible);  // behind the next separator: its own state

  // Checking the first separator opens only its own group.
  check_button_set_value(first, true);
  EXPECT_TRUE(items[0]->visible);
  EXPECT_TRUE(items[1]->visible);
  EXPECT_TRUE(items[1]->sensitive);
  // Toggling the second separator on and then off collapses items[2], while the first group stays
  // open.
  check_button_set_value(second, true);
  check_button_set_value(second, false);
  EXPECT_FALSE(items[2]->visible);
  EXPECT_TRUE(items[1]->visible);
}

}  // namespace
