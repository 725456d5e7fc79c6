/*
 * Tests check and radio buttons. The fixture creates them side by side in one fake window, so
 * every radio button made by `make` belongs to the same group. `record_value` logs the old and new
 * value of each will-change and changed event. It can veto one chosen widget's will-change with
 * `RET_STOP`. `click` sends a down and an up at a point 5 px inside the button.
 */
#include "widgets/check_button.h"

#include <vector>

#include "core/value.h"
#include "fake_widgets.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"

namespace {

struct value_record_t {
  widget_t* widget;
  int32_t type;
  uint32_t old_value;
  uint32_t new_value;
};

struct value_log_t {
  std::vector<value_record_t> events;
  // Only this widget's will-change is answered with `RET_STOP`; every other event gets `RET_OK`.
  widget_t* veto = NULL;  // answers STOP to this widget's will-change
};

ret_t record_value(void* ctx, event_t* e) {
  value_log_t* log = (value_log_t*)ctx;
  value_change_event_t* v = (value_change_event_t*)e;
  widget_t* w = WIDGET(e->target);
  log->events.push_back({w, (int32_t)e->type, value_uint32(&v->old_value),
                         value_uint32(&v->new_value)});
  return e->type == EVT_VALUE_WILL_CHANGE && w == log->veto ? RET_STOP : RET_OK;
}

class CheckButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 800, 480);
  }
  widget_t* make(bool radio, int32_t y) {
    widget_t* b = radio ? radio_button_create(win, 10, y, 100, 30)
                        : check_button_create(win, 10, y, 100, 30);
    widget_on(b, EVT_VALUE_WILL_CHANGE, record_value, &log);
    widget_on(b, EVT_VALUE_CHANGED, record_value, &log);
    return b;
  }
  ret_t send(widget_t* b, uint32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, b, x, y);
    return widget_dispatch(b, &e.e);
  }
  void click(widget_t* b) {
    // The window sits at (0, 0), so `b->x + 5` and `b->y + 5` fall inside `b`.
    send(b, EVT_POINTER_DOWN, b->x + 5, b->y + 5);
    send(b, EVT_POINTER_UP, b->x + 5, b->y + 5);
  }
  bool value(widget_t* b) { return widget_get_prop_bool(b, "value", false); }
  widget_t* win = NULL;
  value_log_t log;
};

TEST_F(CheckButtonTest, RadioGroupChecksOneAndAClickOnTheCheckedOneSendsNothing) {
  widget_t* r[3] = {make(true, 0), make(true, 40), make(true, 80)};
  widget_t* check = make(false, 120);
  check_button_set_value(check, true);
  // Clicking `r[1]` after `r[0]` moves the check to `r[1]`. The check button stays checked, and
  // any member of the group can report the checked one.
  click(r[0]);
  click(r[1]);
  EXPECT_FALSE(value(r[0]));
  EXPECT_TRUE(value(r[1]));
  EXPECT_TRUE(value(check)) << "a radio button never touches check buttons";
  EXPECT_EQ(check_button_get_checked_button(r[2]), r[1]);
  log.events.clear();
  // Clicking the radio button that is already checked sends no value events at all.
  click(r[1]);
  EXPECT_TRUE(log.events.empty());
  // Unchecking the checked one leaves the whole group unchecked.
  widget_set_prop_bool(r[1], "value", false);
  for (widget_t* b : r) EXPECT_FALSE(value(b));
  EXPECT_EQ(check_button_get_checked_button(r[0]), nullptr);
  EXPECT_EQ(check_button_get_checked_button(check), nullptr);
}

TEST_F(CheckButtonTest, ValueEventsCarryOldAndNewAndAVetoKeepsTheValue) {
  widget_t* b = make(false, 0);
  // A click sends the will-change first, then the changed event, both carrying 0 → 1.
  click(b);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[0].type, EVT_VALUE_WILL_CHANGE);
  EXPECT_EQ(log.events[1].type, EVT_VALUE_CHANGED);
  EXPECT_EQ(log.events[1].old_value, 0u);
  EXPECT_EQ(log.events[1].new_value, 1u);
  log.events.clear();
  log.veto = b;
  // With the veto in place, the second click sends only the will-change and the value stays true.
  click(b);
  EXPECT_TRUE(value(b));
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].type, EVT_VALUE_WILL_CHANGE);
}

TEST_F(CheckButtonTest, ASiblingsVetoKeepsOnlyThatSiblingChecked) {
  widget_t* a = make(true, 0);
  widget_t* b = make(true, 40);
  check_button_set_value(a, true);
  log.veto = a;
  // Checking `b` would uncheck `a`, but `a` vetoes its own will-change. Both radio buttons end up
  // checked.
  check_button_set_value(b, true);
  EXPECT_TRUE(value(a));
  EXPECT_TRUE(value(b));
}

TEST_F(CheckButtonTest, ReleaseOutsideOrAbortDoesNotClick) {
  widget_t* b = make(false, 0);
  send(b, EVT_POINTER_DOWN, 15, 5);
  EXPECT_STREQ(b->state, "pressed");
  EXPECT_EQ(win->grab_widget, b);
  // The up at (500, 400) is outside the button: the value stays unchanged, the grab is released
  // and the state returns to "normal".
  send(b, EVT_POINTER_UP, 500, 400);
  EXPECT_FALSE(value(b));
  EXPECT_EQ(win->grab_widget, nullptr);
  EXPECT_STREQ(b->state, "normal");
  send(b, EVT_POINTER_DOWN, 15, 5);
  // An abort between the down and the up cancels the press, so the later up neither toggles the
  // value nor sends events.
  send(b, EVT_POINTER_DOWN_ABORT, 15, 5);
  send(b, EVT_POINTER_UP, 15, 5);
  EXPECT_FALSE(value(b));
  EXPECT_TRUE(log.events.empty());
}

ret_t read_value_on_click(void* ctx, event_t* e) {
  *(bool*)ctx = widget_get_prop_bool(WIDGET(e->target), "value", false);
  return RET_OK;
}

TEST_F(CheckButtonTest, ClickHandlersSeeTheNewValue) {
  widget_t* b = make(false, 0);
  bool seen = false;
  widget_on(b, EVT_CLICK, read_value_on_click, &seen);
  // The click event is sent after the value changes, so its handler reads true.
  click(b);
  EXPECT_TRUE(seen);
}

TEST_F(CheckButtonTest, TheRadioFlagSwitchesTypeAndGroupBehaviour) {
  widget_t* a = make(true, 0);
  widget_t* b = make(false, 40);
  check_button_set_value(a, true);
  // Setting the "radio" flag renames the type to "radio_button" and puts the button into the
  // group, so clicking it unchecks `a`. Clearing the flag restores "check_button".
  widget_set_prop_bool(b, "radio", true);
  EXPECT_STREQ(widget_get_prop_str(b, "type", NULL), "radio_button");
  click(b);
  EXPECT_FALSE(value(a));
  EXPECT_TRUE(value(b));
  widget_set_prop_bool(b, "radio", false);
  EXPECT_STREQ(widget_get_prop_str(b, "type", NULL), "check_button");
  EXPECT_NE(check_button_cast(b), nullptr);
}

TEST_F(CheckButtonTest, StyleStateFollowsTheValueAndTheTypeNameCanBeOwn) {
  widget_t* b = make(false, 0);
  // The style state is the plain state, with "_of_checked" added while the value is true.
  EXPECT_STREQ(widget_get_prop_str(b, "state_for_style", NULL), "normal");
  check_button_set_value(b, true);
  EXPECT_STREQ(widget_get_prop_str(b, "state_for_style", NULL), "normal_of_checked");
  send(b, EVT_POINTER_DOWN, 15, 5);
  EXPECT_STREQ(widget_get_prop_str(b, "state_for_style", NULL), "pressed_of_checked");

  // `check_button_create_ex` keeps the given type name as its type.
  widget_t* sep = check_button_create_ex(win, 0, 0, 10, 10, "list_item_seperator", false);
  EXPECT_STREQ(widget_get_prop_str(sep, "type", NULL), "list_item_seperator");
  // The window is not a check button, and NULL is refused; both return `RET_BAD_PARAMS`.
  EXPECT_EQ(check_button_set_value(win, true), RET_BAD_PARAMS);
  EXPECT_EQ(check_button_set_radio(NULL, true), RET_BAD_PARAMS);
  value_t v;
  EXPECT_EQ(check_button_get_widget_vtable()->get_prop(b, "nothing", &v), RET_NOT_FOUND);
}

TEST_F(CheckButtonTest, BothTypesAreCreatedByName) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  for (const char* type : {"check_button", "radio_button"}) {
    widget_t* b = widget_factory_create_widget(factory, type, win, 0, 0, 10, 10);
    ASSERT_NE(check_button_cast(b), nullptr) << type;
    EXPECT_STREQ(widget_get_type(b), type);
    // The "radio" property is true only for the "radio_button" name.
    EXPECT_EQ(widget_get_prop_bool(b, "radio", false), strcmp(type, "radio_button") == 0);
  }
  widget_factory_destroy(factory);
}

}  // namespace
