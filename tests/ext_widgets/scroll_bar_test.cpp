/*
 * Tests a scroll bar in its two kinds: a mobile bar with no children that fades away, and a
 * desktop bar with up and down buttons and a dragger. Pixel deltas are scaled from the bar's
 * length to the content length, values are clamped to max, and every value change first sends a
 * will-change event that a handler can veto. The tests also check dragger geometry, dragging,
 * paging by track clicks, switching kinds, animated moves with fading, and painting the mobile
 * thumb. An animator manager is installed per test, so animations only move when the test advances
 * it.
 */
#include "ext_widgets/scroll_bar.h"

#include <vector>

#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

// One recorded value event. The equality operator lets a whole vector of them be compared in one
// EXPECT_EQ.
struct change_t {
  int32_t type;
  int32_t old_value;
  int32_t new_value;
  bool operator==(const change_t& o) const {
    return type == o.type && old_value == o.old_value && new_value == o.new_value;
  }
};

// Records the type and both values of a value change event as ints into the vector passed as
// context.
ret_t record(void* ctx, event_t* e) {
  value_change_event_t* c = (value_change_event_t*)e;
  ((std::vector<change_t>*)ctx)
      ->push_back({e->type, value_int(&c->old_value), value_int(&c->new_value)});
  return RET_OK;
}

// The colour expected for the painted mobile thumb.
const uint32_t GREY = 0xFF505050;

class ScrollBarTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    PaintTest::TearDown();
  }
  // Records both the will-change and the changed event for the bar.
  void watch(widget_t* bar) {
    widget_on(bar, EVT_VALUE_WILL_CHANGE, record, &changes);
    widget_on(bar, EVT_VALUE_CHANGED, record, &changes);
  }
  // Reads the stored value field directly rather than through a property.
  int32_t value(widget_t* bar) { return ((scroll_bar_t*)bar)->value; }
  widget_animator_manager_t* manager = NULL;
  std::vector<change_t> changes;
};

TEST_F(ScrollBarTest, PixelDeltasScaleToTheContent) {
  widget_t* bar = scroll_bar_create_mobile(win, 0, 0, 8, 100);
  scroll_bar_set_params(bar, 1000, 30);
  // With a 100 high bar the delta is scaled by 1000 / (1000 - 100), so 10 pixels become 11.1,
  // truncated to 11.
  scroll_bar_add_delta(bar, 10);
  EXPECT_EQ(value(bar), 11);  // trunc(10 * 1000 / 900)
  // A max equal to the bar's length keeps a value that still fits.
  scroll_bar_set_params(bar, 100, 30);
  EXPECT_EQ(value(bar), 11);
  scroll_bar_add_delta(bar, 50);  // the content fits: nothing moves
  EXPECT_EQ(value(bar), 11);
  // Lowering max below the value clamps the value.
  scroll_bar_set_params(bar, 5, 30);
  EXPECT_EQ(value(bar), 5);  // lowered to the new length
}

TEST_F(ScrollBarTest, ValueEventsAndVeto) {
  widget_t* bar = scroll_bar_create_mobile(win, 0, 0, 8, 100);
  scroll_bar_set_params(bar, 500, 30);
  watch(bar);
  widget_set_prop_int(bar, "value", 600);
  widget_set_prop_int(bar, "value", -5);
  // The events carry the requested values, 600 and -5, while the stored value is clamped to 500
  // and then 0; the second pair's old value of 500 shows the first clamp.
  std::vector<change_t> expected = {{EVT_VALUE_WILL_CHANGE, 0, 600},
                                    {EVT_VALUE_CHANGED, 0, 600},
                                    {EVT_VALUE_WILL_CHANGE, 500, -5},
                                    {EVT_VALUE_CHANGED, 500, -5}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(value(bar), 0);

  // A will-change handler that returns RET_STOP vetoes the change: the value stays and no changed
  // event follows.
  widget_on(bar, EVT_VALUE_WILL_CHANGE, [](void*, event_t*) { return RET_STOP; }, NULL);
  changes.clear();
  widget_set_prop_int(bar, "value", 100);
  EXPECT_EQ(value(bar), 0);
  for (const change_t& c : changes) EXPECT_NE(c.type, EVT_VALUE_CHANGED);
}

TEST_F(ScrollBarTest, DraggerRectOfADesktopBar) {
  widget_t* bar = scroll_bar_create_desktop(win, 0, 0, 10, 100);
  EXPECT_STREQ(widget_get_type(bar), "scroll_bar_d");
  ASSERT_NE(widget_find_child(bar, "up"), nullptr);
  ASSERT_NE(widget_find_child(bar, "down"), nullptr);
  EXPECT_EQ(widget_get_prop_int(bar, "row", 0), 30);
  struct {
    int32_t max, value;
    rect_t r;
  } cases[] = {
      {100, 0, {1, 0, 8, 100}},     // as long as the track (no arrow styles: m = 0)
      {10000, 0, {1, 0, 8, 10}},    // never shorter than 10
      {400, 200, {1, 37, 8, 25}},   // 100 * 100 / 400 long, at 200 * 75 / 400
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    scroll_bar_set_params(bar, c.max, 30);
    scroll_bar_set_value(bar, c.value);
    rect_t r;
    ASSERT_EQ(scroll_bar_get_dragger_rect(bar, &r), RET_OK);
    EXPECT_EQ(r.x, c.r.x) << c.max;
    EXPECT_EQ(r.y, c.r.y) << c.max;
    EXPECT_EQ(r.w, c.r.w) << c.max;
    EXPECT_EQ(r.h, c.r.h) << c.max;
  }
  // Auto hide is refused for a desktop bar.
  EXPECT_EQ(scroll_bar_set_auto_hide(bar, true), RET_BAD_PARAMS);
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsTheValue) {
  widget_t* bar = scroll_bar_create_desktop(win, 0, 0, 10, 100);
  widget_t* dragger = widget_find_child(bar, "dragger");
  ASSERT_NE(dragger, nullptr);
  scroll_bar_set_params(bar, 400, 30);
  widget_layout_children(bar);
  EXPECT_EQ(dragger->h, 25);
  watch(bar);
  widget_move(dragger, 1, 37);
  widget_dispatch_simple_event(dragger, EVT_DRAG);
  // 37 × 400 / 75 = 197.3, truncated.
  EXPECT_EQ(value(bar), 197);  // 37 * 400 / 75
  // One will-change and one changed event.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].type, EVT_VALUE_CHANGED);
}

TEST_F(ScrollBarTest, ATrackClickPagesByAViewLessARow) {
  widget_t* bar = scroll_bar_create_desktop(win, 0, 0, 10, 100);
  scroll_bar_set_params(bar, 400, 30);
  widget_layout_children(bar);  // the dragger at 0..25
  pointer_event_t e;
  pointer_event_init(&e, EVT_POINTER_UP, bar, 5, 90);
  widget_dispatch(bar, &e.e);
  widget_animator_manager_advance(manager, 500);
  // A click below the dragger at 0..25 pages forward.
  EXPECT_EQ(value(bar), 93);  // trunc((100 - 30) * 400 / 300)
  // The new value puts the dragger at 93 × 75 / 400 = 17.4, so y 30 hits it, and a click on the
  // dragger does not page.
  pointer_event_init(&e, EVT_POINTER_UP, bar, 5, 30);  // on the dragger, now at 17..42
  widget_dispatch(bar, &e.e);
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(value(bar), 93);
}

// Switching to mobile changes the type, removes the children and turns auto hide on; switching
// back restores the buttons and turns it off.
TEST_F(ScrollBarTest, SwitchingKinds) {
  widget_t* bar = scroll_bar_create_desktop(win, 0, 0, 10, 100);
  EXPECT_FALSE(widget_get_prop_bool(bar, "auto_hide", true));
  widget_set_prop_bool(bar, "is_mobile", true);
  EXPECT_STREQ(widget_get_type(bar), "scroll_bar_m");
  EXPECT_EQ(widget_count_children(bar), 0);
  EXPECT_TRUE(widget_get_prop_bool(bar, "auto_hide", false));
  widget_set_prop_bool(bar, "is_mobile", false);
  EXPECT_STREQ(widget_get_type(bar), "scroll_bar_d");
  EXPECT_NE(widget_find_child(bar, "up"), nullptr);
  EXPECT_FALSE(widget_get_prop_bool(bar, "auto_hide", true));
}

TEST_F(ScrollBarTest, AnimatedMovesAndFading) {
  widget_t* bar = scroll_bar_create_mobile(win, 0, 0, 8, 100);
  scroll_bar_set_params(bar, 400, 30);
  // the current value: only shown, then faded after 500 ms
  EXPECT_EQ(scroll_bar_scroll_to(bar, 0, 500), RET_OK);
  scroll_bar_t* b = (scroll_bar_t*)bar;
  EXPECT_EQ(b->wa_value, nullptr);
  ASSERT_NE(b->wa_opacity, nullptr);
  widget_animator_manager_advance(manager, 1000);
  // After the fade the bar is both hidden and insensitive.
  EXPECT_FALSE(bar->visible);
  EXPECT_FALSE(bar->sensitive);

  watch(bar);
  scroll_bar_scroll_delta(bar, 30);  // trunc(30 * 400 / 300) = 40, animated
  // A move shows the bar again at full opacity.
  EXPECT_TRUE(bar->visible);
  EXPECT_EQ(bar->opacity, 0xff);
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(value(bar), 40);
  // The value animator is released once it finishes.
  EXPECT_EQ(b->wa_value, nullptr);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().new_value, 40);
}

TEST_F(ScrollBarTest, MobileBarPainting) {
  widget_t* bar = scroll_bar_create_mobile(win, 10, 0, 8, 100);
  scroll_bar_set_params(bar, 400, 30);
  scroll_bar_set_value(bar, 200);
  paint();
  // 25 long (100 * 100 / 400) at 200 * 75 / 400 = 37, one pixel in from each side
  EXPECT_EQ(pixel(12, 50).color, GREY);
  // The thumb covers y 37 to 61 (37 + 25 - 1), so 36 and 62 are clear.
  EXPECT_EQ(pixel(12, 36).rgba.a, 0);
  EXPECT_EQ(pixel(12, 61).color, GREY);
  EXPECT_EQ(pixel(12, 62).rgba.a, 0);
  // x 10 is the one-pixel inset, so the thumb starts at x 11.
  EXPECT_EQ(pixel(10, 50).rgba.a, 0);

  scroll_bar_set_params(bar, 50, 30);  // shorter than the bar: nothing painted
  paint();
  EXPECT_EQ(pixel(12, 10).rgba.a, 0);
}

}  // namespace
