/*
 * Tests combo box items. The fixture stacks three items 30 px apart in one fake window. Each item
 * logs its value events and clicks to its own `check_log_t`, so the tests can compare per-item
 * event sequences. Checking an item unchecks its siblings. A will-change listener that answers
 * `RET_STOP` keeps the old state. A separate plain widget serves as a non-item for rejected calls.
 */
#include "widgets/combo_box_item.h"

#include <string>
#include <vector>

#include "fake_widgets.h"
#include "framework/events/events.h"

namespace {

struct check_log_t {
  // Value events are written with their numeric event type. Clicks use the literal prefix "268@"
  // followed by the pointer point.
  std::vector<std::string> seen;  // "type:old>new" for value events, "268@x,y" for clicks
  ret_t answer = RET_OK;
};

ret_t record(void* ctx, event_t* e) {
  check_log_t* log = (check_log_t*)ctx;
  if (e->type == EVT_CLICK) {
    pointer_event_t* p = (pointer_event_t*)e;
    log->seen.push_back("268@" + std::to_string(p->x) + "," + std::to_string(p->y));
    return RET_OK;
  }
  value_change_event_t* v = (value_change_event_t*)e;
  log->seen.push_back(std::to_string(e->type) + ":" + std::to_string(value_bool(&v->old_value)) +
                      ">" + std::to_string(value_bool(&v->new_value)));
  // `answer` applies only to will-change events; changed events always get `RET_OK`.
  return e->type == EVT_VALUE_WILL_CHANGE ? log->answer : RET_OK;
}

class ComboBoxItemTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    for (int32_t i = 0; i < 3; i++) {
      items.push_back(combo_box_item_create(win, 0, i * 30, 100, 30));
      for (uint32_t type : {EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED, EVT_CLICK}) {
        widget_on(items[i], type, record, &logs[i]);
      }
    }
    // A plain widget, not a combo box item, used to check that item calls refuse it.
    other = widget_create(win, fake_plain_vt(), 0, 100, 100, 30);
  }
  ret_t send(widget_t* item, uint32_t type, int32_t x = 5, int32_t y = 6) {
    pointer_event_t e;
    pointer_event_init(&e, type, item, x, y);
    return widget_dispatch(item, &e.e);
  }
  bool checked(widget_t* w) { return widget_get_prop_bool(w, "checked", false); }

  widget_t* win = NULL;
  widget_t* other = NULL;
  std::vector<widget_t*> items;
  check_log_t logs[3];
};

TEST_F(ComboBoxItemTest, CheckingOneUnchecksItsSiblings) {
  combo_box_item_set_checked(items[0], true);
  combo_box_item_set_checked(items[2], true);
  EXPECT_FALSE(checked(items[0]));
  EXPECT_FALSE(checked(items[1]));
  EXPECT_TRUE(checked(items[2]));
  // Checking `items[2]` unchecks `items[0]`. The log of `items[0]` shows its own 0→1 pair, then
  // the 1→0 pair caused by the sibling.
  EXPECT_EQ(logs[0].seen, (std::vector<std::string>{"284:0>1", "285:0>1", "284:1>0", "285:1>0"}));
  EXPECT_TRUE(logs[1].seen.empty());  // unchanged: no events
  EXPECT_EQ(combo_box_item_set_checked(other, true), RET_BAD_PARAMS);
}

TEST_F(ComboBoxItemTest, StopAnswerKeepsTheCheckMark) {
  logs[1].answer = RET_STOP;
  combo_box_item_set_checked(items[1], true);
  EXPECT_FALSE(checked(items[1]));
  // The stopped item stays unchecked, and its log holds only the will-change; no changed event
  // follows.
  EXPECT_EQ(logs[1].seen, (std::vector<std::string>{"284:0>1"}));
}

TEST_F(ComboBoxItemTest, ReleaseAfterPressChecksAndClicksAtThePoint) {
  // An up without a preceding down is ignored entirely.
  send(items[1], EVT_POINTER_UP);  // not pressed: nothing
  EXPECT_TRUE(logs[1].seen.empty());
  send(items[1], EVT_POINTER_DOWN);
  EXPECT_STREQ(items[1]->state, "pressed");
  send(items[1], EVT_POINTER_UP, 7, 8);
  EXPECT_TRUE(checked(items[1]));
  // The release checks the item: the will-change and the changed event come first, then the click
  // at the release point (7, 8).
  EXPECT_EQ(logs[1].seen, (std::vector<std::string>{"284:0>1", "285:0>1", "268@7,8"}));
  EXPECT_STREQ(items[1]->state, "normal");

  send(items[0], EVT_POINTER_DOWN);
  // The abort cancels the press, so the later up leaves the item unchecked.
  send(items[0], EVT_POINTER_DOWN_ABORT);
  send(items[0], EVT_POINTER_UP);
  EXPECT_FALSE(checked(items[0]));
}

TEST_F(ComboBoxItemTest, Properties) {
  // "value" is a plain integer property that reads back unchanged.
  widget_set_prop_int(items[0], "value", 9600);
  EXPECT_EQ(widget_get_prop_int(items[0], "value", 0), 9600);
  widget_set_prop_bool(items[0], "checked", true);
  EXPECT_TRUE(checked(items[0]));
  // A checked item's style state gets the "_of_checked" suffix.
  EXPECT_STREQ(widget_get_prop_str(items[0], "state_for_style", NULL), "normal_of_checked");
  value_t v;
  EXPECT_EQ(widget_get_prop(items[0], "unknown_name", &v), RET_NOT_FOUND);
}

}  // namespace
