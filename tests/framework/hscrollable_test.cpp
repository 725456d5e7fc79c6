/*
 * Drives the horizontal scroller through its event handler with pointer events on an owner widget
 * 100 wide. The content is 300 wide, so the offset runs from 0 to 200. The owner's vtable forwards
 * property gets and sets to the scroller in s_h, which SetUp fills, so widget property calls
 * exercise hscrollable_set_prop and get_prop. A widget animator manager is installed so animated
 * scrolling can be stepped by hand. Animation is off by default, so offsets land at once.
 */
#include "framework/scroll/hscrollable.h"

#include <gtest/gtest.h>

#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "support/fake_widgets.h"

namespace {

// The scroller that the owner's property hooks reach; SetUp points it at each test's scroller.
hscrollable_t* s_h = NULL;

ret_t owner_set_prop(widget_t*, const char* name, const value_t* v) {
  return hscrollable_set_prop(s_h, name, v);
}

ret_t owner_get_prop(widget_t*, const char* name, value_t* v) {
  return hscrollable_get_prop(s_h, name, v);
}

// A widget kind that hands its scrolling properties to the scroller, as owners do.
const widget_vtable_t* owner_vt() {
  // Built once on first use from the base vtable, so this kind behaves as a base widget apart from
  // its property hooks.
  static widget_vtable_t vt = [] {
    widget_vtable_t t;
    widget_vtable_init(&t, widget_base_vt());
    t.size = sizeof(widget_t);
    t.type = "hscroll_owner";
    t.set_prop = owner_set_prop;
    t.get_prop = owner_get_prop;
    return t;
  }();
  return &vt;
}

class HScrollableTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    win = fake_window_create(wm, 3);
    owner = widget_create(win, owner_vt(), 0, 0, 100, 30);
    child = widget_create(owner, widget_base_vt(), 0, 0, 300, 30);
    // The child logs the abort it receives when a drag takes over its press.
    widget_on(child, EVT_POINTER_DOWN_ABORT, event_log_handler, &child_log);
    owner->target = child;  // the child got the press
    s_h = h = hscrollable_create(owner);
    hscrollable_set_virtual_w(h, 300);
    hscrollable_set_animate(h, false);
  }
  void TearDown() override {
    hscrollable_destroy(h);
    widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  // Sends one pointer event at y = 5 on the owner with a chosen timestamp, which the scroller uses
  // for glide velocity. pressed says whether the button is held during a move.
  ret_t pointer(int32_t type, int32_t x, uint64_t time, bool pressed = true) {
    pointer_event_t e;
    pointer_event_init(&e, type, owner, x, 5);
    e.e.time = time;
    e.pressed = pressed;
    return hscrollable_on_event(h, &e.e);
  }
  widget_animator_manager_t* manager = NULL;
  widget_t* win = NULL;
  widget_t* owner = NULL;
  widget_t* child = NULL;
  hscrollable_t* h = NULL;
  event_log_t child_log;
};

TEST_F(HScrollableTest, DragStartsAfterTenPixelsAndIsClamped) {
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 200, 1000), RET_OK);
  EXPECT_EQ(win->grab_widget, owner);
  // A 9 px move (200 to 191) stays under the threshold.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 191, 1010), RET_OK);
  EXPECT_FALSE(h->dragging);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 120, 1010, false), RET_OK);  // not pressed: ignored
  EXPECT_FALSE(h->dragging);
  // At 10 px (200 to 190) dragging starts: the event is stopped and the child's press is aborted.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 190, 1020), RET_STOP);
  EXPECT_TRUE(h->dragging);
  EXPECT_EQ(child_log.types, std::vector<int32_t>({EVT_POINTER_DOWN_ABORT}));
  EXPECT_EQ(h->xoffset, 0);  // follows only from the next move

  // The offset is measured from the press at 200, not from where dragging began: 200 - 150 = 50.
  pointer(EVT_POINTER_MOVE, 150, 1030);
  EXPECT_EQ(h->xoffset, 50);
  // 200 - (-500) = 700 is clamped to 200, and at x = 300 the value 200 - 300 = -100 is clamped to
  // 0.
  pointer(EVT_POINTER_MOVE, -500, 1040);
  EXPECT_EQ(h->xoffset, 200);  // virtual_w - width
  pointer(EVT_POINTER_MOVE, 300, 1050);
  EXPECT_EQ(h->xoffset, 0);
  // Releasing ends the drag and frees the window's grab.
  EXPECT_EQ(pointer(EVT_POINTER_UP, 300, 1060), RET_OK);
  EXPECT_FALSE(h->dragging);
  EXPECT_EQ(win->grab_widget, nullptr);
}

TEST_F(HScrollableTest, UnclampedDragIsBroughtBackOnRelease) {
  // With unclamped dragging the offset can pass the limits during the drag: 10 - 110 = -100.
  hscrollable_set_drag_unclamped(h, true);
  pointer(EVT_POINTER_DOWN, 10, 1000);
  pointer(EVT_POINTER_MOVE, 30, 1100);
  pointer(EVT_POINTER_MOVE, 110, 2100);
  EXPECT_EQ(h->xoffset, -100);
  // Release brings the offset back within 0 to 200; one pixel in a second adds no glide.
  pointer(EVT_POINTER_UP, 111, 3100);
  EXPECT_EQ(h->xoffset, 0);
}

TEST_F(HScrollableTest, ReleaseGlides) {
  // a fast drag to the right (toward the start) glides at most 100 px further
  hscrollable_set_xoffset(h, 200);
  pointer(EVT_POINTER_DOWN, 0, 1000);
  // 20 px every 10 ms: the press at 0 and a move to 40 give 200 - 40 = 160.
  pointer(EVT_POINTER_MOVE, 20, 1010);
  pointer(EVT_POINTER_MOVE, 40, 1020);
  EXPECT_EQ(h->xoffset, 160);
  pointer(EVT_POINTER_UP, 60, 1030);
  EXPECT_EQ(h->xoffset, 60);

  // a drag to the left glides by the full velocity, limited by the end of the content
  hscrollable_set_xoffset(h, 0);
  pointer(EVT_POINTER_DOWN, 100, 2000);
  pointer(EVT_POINTER_MOVE, 88, 2100);
  pointer(EVT_POINTER_MOVE, 80, 2200);  // offset 20, velocity -100 px/s
  pointer(EVT_POINTER_UP, 79, 2300);      // -100 + (-10 + 100) * 0.1 / 0.11 = -18.2 px/s
  EXPECT_EQ(h->xoffset, 38);
  // A 20 px move in 10 ms and then an 80 px jump on release overshoot any glide room, so the
  // offset stops at the content's end, 200.
  pointer(EVT_POINTER_DOWN, 100, 3000);
  pointer(EVT_POINTER_MOVE, 80, 3010);
  pointer(EVT_POINTER_UP, 0, 3020);  // several thousand px/s
  EXPECT_EQ(h->xoffset, 200);
}

TEST_F(HScrollableTest, AnimatedGlideRefusesEventsUntilItEnds) {
  hscrollable_set_animate(h, true);
  value_t v;
  // With animation on, setting xoffset through the owner starts an animator and leaves the offset
  // at 0 until the animator is stepped.
  EXPECT_EQ(widget_set_prop(owner, "xoffset", value_set_int(&v, 150)), RET_OK);
  ASSERT_NE(h->animator, nullptr);
  EXPECT_EQ(h->xoffset, 0);
  // While the animator runs, a press is stopped instead of starting a drag.
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 10, 1000), RET_STOP);
  // After 250 ms the offset is partway. At 550 ms in all, the animation has reached 150 and the
  // animator is gone.
  widget_animator_manager_advance(manager, 250);
  EXPECT_GT(h->xoffset, 0);
  widget_animator_manager_advance(manager, 300);
  EXPECT_EQ(h->xoffset, 150);
  EXPECT_EQ(h->animator, nullptr);
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 10, 2000), RET_OK);
}

TEST_F(HScrollableTest, Properties) {
  value_t v;
  EXPECT_EQ(widget_get_prop_int(owner, "virtual_w", 0), 300);
  hscrollable_set_virtual_w(h, 40);
  EXPECT_EQ(widget_get_prop_int(owner, "virtual_w", 0), 100);  // at least the width
  // virtual_h and layout_h report the owner's height of 30, and yoffset reads 0 rather than the
  // default 9.
  EXPECT_EQ(widget_get_prop_int(owner, "virtual_h", 0), 30);
  EXPECT_EQ(widget_get_prop_int(owner, "layout_h", 0), 30);
  EXPECT_EQ(widget_get_prop_int(owner, "yoffset", 9), 0);
  EXPECT_TRUE(widget_get_prop_bool(owner, "xslidable", false));
  EXPECT_FALSE(widget_get_prop_bool(owner, "yslidable", true));
  // Setting yoffset is accepted, but yslidable is not a property the scroller sets.
  EXPECT_EQ(hscrollable_set_prop(h, "yoffset", value_set_int(&v, 5)), RET_OK);
  EXPECT_EQ(hscrollable_set_prop(h, "yslidable", value_set_bool(&v, true)), RET_NOT_FOUND);
  // enable_hscroll_animator can be written, and doing so turns animate on, but it cannot be read.
  EXPECT_EQ(hscrollable_get_prop(h, "enable_hscroll_animator", &v), RET_NOT_FOUND);
  EXPECT_EQ(hscrollable_set_prop(h, "enable_hscroll_animator", value_set_bool(&v, true)), RET_OK);
  EXPECT_TRUE(h->animate);
  EXPECT_EQ(hscrollable_get_prop(NULL, "xoffset", &v), RET_BAD_PARAMS);
  // scroll_to on NULL gives RET_FAIL, not the RET_BAD_PARAMS that get_prop gives.
  EXPECT_EQ(hscrollable_scroll_to(NULL), RET_FAIL);

  // a content no wider than the widget always scrolls back to 0
  hscrollable_set_animate(h, false);
  hscrollable_set_xoffset(h, 30);
  // The largest offset is now virtual_w 100 minus width 100 = 0, so the requested 20 is clamped to
  // 0.
  EXPECT_EQ(widget_set_prop(owner, "xoffset", value_set_int(&v, 20)), RET_OK);
  EXPECT_EQ(h->xoffset, 0);
}

}  // namespace
