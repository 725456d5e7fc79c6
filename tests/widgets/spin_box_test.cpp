/*
 * Tests the spin box, an integer edit that creates its own "inc" and "dec" buttons: its defaults,
 * the repeat value shared with the buttons, where the buttons go in normal and easy-touch layout,
 * failure of the layout when inc is missing, creation by type name and a click on inc. The fixture
 * gives each test a fake window.
 */
#include "widgets/spin_box.h"

#include <string>

#include "fake_widgets.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"

namespace {

std::string text_of(widget_t* w) {
  char buf[64];
  widget_get_text_utf8(w, buf, sizeof(buf));
  return buf;
}

// x, y, w and h as one vector, so a whole box is compared at once.
std::vector<int32_t> geometry(widget_t* w) { return {w->x, w->y, w->w, w->h}; }

class SpinBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
  }
  widget_t* win = NULL;
};

TEST_F(SpinBoxTest, ANewSpinBoxIsAnIntEditWithTwoRepeatingButtons) {
  widget_t* box = spin_box_create(win, 0, 0, 100, 30);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(edit_cast(box), nullptr);
  EXPECT_EQ(widget_get_prop_int(box, "step", -1), 1);
  EXPECT_EQ(widget_get_prop_int(box, "min", -1), 0);
  EXPECT_EQ(widget_get_prop_int(box, "max", -1), 1024);
  EXPECT_EQ(widget_get_prop_int(box, "repeat", -1), 300);
  EXPECT_EQ(((edit_t*)box)->input_type, 1);
  widget_t* inc = widget_find_child(box, "inc");
  ASSERT_NE(inc, nullptr);
  // The inc button is made by the spin box itself and not added by a caller.
  EXPECT_TRUE(inc->auto_created);
  // The repeat set on the box reaches the dec button and reads back from the box.
  widget_set_prop_int(box, "repeat", 120);
  EXPECT_EQ(widget_get_prop_int(widget_find_child(box, "dec"), "repeat", -1), 120);
  EXPECT_EQ(widget_get_prop_int(box, "repeat", -1), 120);
}

TEST_F(SpinBoxTest, ButtonsAreStackedAtTheRightOrAroundTheTextForTouch) {
  const struct {
    bool easy_touch;
    int32_t h;
    std::vector<int32_t> inc, dec;
    uint8_t edit_t::*margin;  // the margin that keeps the text clear of the buttons
    int32_t margin_value;
  } cases[] = {
      {false, 30, {85, 0, 15, 15}, {85, 15, 15, 15}, &edit_t::right_margin, 16},
      // 60 > 3 x 18: top and bottom
      {true, 60, {0, 0, 100, 20}, {0, 40, 100, 20}, &edit_t::top_margin, 20},
      {true, 40, {60, 0, 40, 40}, {0, 0, 40, 40}, &edit_t::left_margin, 40},  // left and right
  };
  for (const auto& c : cases) {
    widget_t* box = spin_box_create(win, 0, 0, 100, c.h);
    spin_box_set_easy_touch_mode(box, c.easy_touch);
    // The layout is called straight through the vtable, so no paint or layout pass of the window
    // is needed.
    ASSERT_EQ(spin_box_get_widget_vtable()->on_layout_children(box), RET_OK);
    EXPECT_EQ(geometry(widget_find_child(box, "inc")), c.inc) << c.h;
    EXPECT_EQ(geometry(widget_find_child(box, "dec")), c.dec) << c.h;
    EXPECT_EQ(((edit_t*)box)->*c.margin, c.margin_value) << c.h;
  }
}

TEST_F(SpinBoxTest, WithoutItsIncButtonLayoutFailsAndRepeatReadsTheDefault) {
  widget_t* box = spin_box_create(win, 0, 0, 100, 30);
  widget_t* inc = widget_find_child(box, "inc");
  // inc is taken off the box and released, so the layout cannot find it.
  widget_remove_child(box, inc);
  widget_unref(inc);
  EXPECT_EQ(spin_box_get_widget_vtable()->on_layout_children(box), RET_BAD_PARAMS);
  // Without inc, repeat reads the default 300.
  EXPECT_EQ(widget_get_prop_int(box, "repeat", -1), 300);
}

TEST_F(SpinBoxTest, IncOnAnEmptyBoxShowsOneAndItIsMadeByName) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  widget_t* box = widget_factory_create_widget(factory, "spin_box", win, 0, 0, 100, 30);
  ASSERT_NE(spin_box_cast(box), nullptr);
  EXPECT_STREQ(widget_get_type(box), "spin_box");
  run_idles();  // the edit binds its buttons' clicks
  widget_t* inc = widget_find_child(box, "inc");
  pointer_event_t e;
  pointer_event_init(&e, EVT_CLICK, inc, 0, 0);
  widget_dispatch(inc, &e.e);
  // A click on inc in an empty box shows "1".
  EXPECT_EQ(text_of(box), "1");
  widget_factory_destroy(factory);
}

}  // namespace
