/*
 * Tests a scroll view whose 200 by 100 view shows a 200 by 300 plane, so the vertical offset runs
 * from 0 to 200. A press becomes a drag once the pointer has moved far enough, which aborts the
 * child's press. A drag past either end is damped along an arc, and on release an animation glides
 * back inside the range. The tests also cover page snapping and moving to a page, retargeting a
 * running scroll animation, offset events, focus limited to the shown page, and growing the plane
 * at layout. Offset, scroll, scroll start and end, and page events are all recorded in order into
 * one list.
 */
#include "ext_widgets/scroll_view.h"

#include <vector>

#include "fake_widgets.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"

namespace {

struct offset_record_t {
  int32_t type;
  float old_offset;
  float new_offset;
};

// Only offset change events carry offsets; other types are recorded with zero offsets.
ret_t record(void* ctx, event_t* e) {
  offset_record_t r = {e->type, 0, 0};
  if (e->type == EVT_OFFSET_CHANGED) {
    r.old_offset = ((offset_change_event_t*)e)->old_offset;
    r.new_offset = ((offset_change_event_t*)e)->new_offset;
  }
  ((std::vector<offset_record_t>*)ctx)->push_back(r);
  return RET_OK;
}

class ScrollViewTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    win = fake_window_create(wm, 3);
    view = scroll_view_create(win, 0, 0, 200, 100);
    child = widget_create(view, widget_base_vt(), 0, 0, 200, 30);
    // Logs the press abort that the view sends to the pressed child when a drag starts.
    widget_on(child, EVT_POINTER_DOWN_ABORT, event_log_handler, &child_log);
    sv()->virtual_w = 200;
    sv()->virtual_h = 300;
    scroll_view_set_yslidable(view, true);
    for (int32_t t : {EVT_OFFSET_CHANGED, EVT_SCROLL, EVT_SCROLL_START, EVT_SCROLL_END,
                      EVT_PAGE_CHANGED}) {
      widget_on(view, t, record, &events);
    }
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  ret_t pointer(int32_t type, int32_t x, int32_t y, uint64_t time) {
    pointer_event_t e;
    pointer_event_init(&e, type, view, x, y);
    e.e.time = time;
    // Every event but the release is sent as pressed, and the time lets the view measure speed.
    e.pressed = type != EVT_POINTER_UP;
    return widget_dispatch(view, &e.e);
  }
  std::vector<int32_t> types() {
    std::vector<int32_t> t;
    for (const auto& e : events) t.push_back(e.type);
    return t;
  }
  scroll_view_t* sv() { return (scroll_view_t*)view; }
  widget_animator_manager_t* manager = NULL;
  widget_t* win = NULL;
  widget_t* view = NULL;
  widget_t* child = NULL;
  event_log_t child_log;
  std::vector<offset_record_t> events;
};

TEST_F(ScrollViewTest, DragPastTheEndPullsARubberBandAndGlidesBack) {
  view->target = child;  // the child got the press
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 50, 400, 1000), RET_OK);
  // Moves below 10 pixels do not start a drag.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 50, 391, 1005), RET_OK);  // 9 pixels: still a press
  EXPECT_TRUE(child_log.types.empty());
  // The 10-pixel move starts the drag, is consumed, and aborts the child's press.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 50, 390, 1010), RET_STOP);
  EXPECT_EQ(child_log.types, std::vector<int32_t>({EVT_POINTER_DOWN_ABORT}));
  EXPECT_EQ(sv()->yoffset, 0);  // the move that starts the drag does not move the plane

  // 350 up: 150 past the end of a 100 high view; the band gives 88 of them
  pointer(EVT_POINTER_MOVE, 50, 50, 1100);
  // 200 at the end of the range plus 88 given by the band.
  EXPECT_EQ(sv()->yoffset, 288);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, EVT_OFFSET_CHANGED);
  EXPECT_EQ(events[0].old_offset, 0.0f);
  EXPECT_EQ(events[0].new_offset, 288.0f);
  EXPECT_EQ(events[1].type, EVT_SCROLL);

  events.clear();
  pointer(EVT_POINTER_UP, 50, 50, 11100);  // after a long rest: hardly any fling
  ASSERT_NE(sv()->wa, nullptr);
  // Scroll start is the last event so far because it is sent after the start value is applied.
  EXPECT_EQ(types().back(), EVT_SCROLL_START);  // after the start value is applied
  widget_animator_manager_advance(manager, 500);
  // The animation settles at the end of the range, 200.
  EXPECT_EQ(sv()->yoffset, 200);
  EXPECT_EQ(sv()->wa, nullptr);
  std::vector<int32_t> t = types();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], EVT_SCROLL_END);
  // Scroll end is sent and then a page change.
  EXPECT_EQ(t.back(), EVT_PAGE_CHANGED);
}

TEST_F(ScrollViewTest, RubberBandFollowsAnArc) {
  struct {
    int32_t offset, limited;
  } cases[] = {{-10, -10}, {-150, -88}, {-1000, -100}, {50, 50}, {210, 210}, {1200, 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(scroll_view_limit_offset(sv(), c.offset, true), c.limited) << c.offset;
  }
}

TEST_F(ScrollViewTest, PageSnapping) {
  scroll_view_set_yslidable(view, false);
  scroll_view_set_xslidable(view, true);
  // Pages are the view's 200 width, so 1000 wide holds 5 pages.
  sv()->virtual_w = 1000;
  sv()->xspeed_scale = 3;
  scroll_view_set_snap_to_page(view, true);
  EXPECT_EQ(sv()->xspeed_scale, 3.0f);
  EXPECT_EQ(sv()->yspeed_scale, 1.0f);  // the default 2 becomes 1
  // 290 snaps down to a page boundary and 310 up, so the split between them lies between these
  // offsets.
  EXPECT_EQ(scroll_view_snap_offset(view, 290), 200);  // 1.95 pages
  EXPECT_EQ(scroll_view_snap_offset(view, 310), 400);
  scroll_view_set_move_to_page(view, true);
  // Moving to a page limits the target to one page from the current page.
  EXPECT_EQ(scroll_view_snap_offset(view, 610), 200);  // page 3 aimed at, one page moved
  sv()->curr_page = 4;
  // From page 4 (offset 800), any lower target gives page 3 at 600; 700 is nearer 800 and stays
  // there.
  EXPECT_EQ(scroll_view_snap_offset(view, 0), 600);
  EXPECT_EQ(scroll_view_snap_offset(view, 500), 600);
  EXPECT_EQ(scroll_view_snap_offset(view, 700), 800);
  EXPECT_EQ(widget_get_prop_int(view, "page_max_number", -1), 5);

  scroll_view_set_snap_to_page(view, false);
  value_t v;
  // Without page snapping the current page is not exposed as a property.
  EXPECT_EQ(widget_get_prop(view, "curr_page", &v), RET_NOT_FOUND);
}

// Counts calls to the view's on_scroll_to hook.
int s_scroll_to_calls = 0;
ret_t count_scroll_to(widget_t*, int32_t, int32_t, int32_t) {
  s_scroll_to_calls++;
  return RET_OK;
}

TEST_F(ScrollViewTest, ScrollToRetargetsARunningAnimation) {
  s_scroll_to_calls = 0;
  sv()->on_scroll_to = count_scroll_to;
  sv()->virtual_h = 400;
  // Scrolling to the offset the view already has calls no hook and starts no animation.
  EXPECT_EQ(scroll_view_scroll_to(view, 0, 0, 500), RET_OK);
  EXPECT_EQ(s_scroll_to_calls, 0);
  EXPECT_EQ(sv()->wa, nullptr);

  scroll_view_scroll_to(view, 0, 200, 500);
  widget_animator_scroll_t* a = (widget_animator_scroll_t*)sv()->wa;
  ASSERT_NE(a, nullptr);
  widget_animator_manager_advance(manager, 250);
  int32_t now = sv()->yoffset;
  EXPECT_GT(now, 0);
  scroll_view_scroll_to(view, 0, 250, 500);
  // The second call reuses the running animator and restarts it from the current offset.
  EXPECT_EQ(sv()->wa, &a->base);
  EXPECT_EQ(a->y_to, 250);
  EXPECT_EQ(a->y_from, now);
  // The hook ran once for each call that moved.
  EXPECT_EQ(s_scroll_to_calls, 2);
  widget_animator_manager_advance(manager, 499);
  EXPECT_LT(sv()->yoffset, 250);  // the clock restarted: a full 500 ms from the new start
  widget_animator_manager_advance(manager, 1);
  EXPECT_EQ(sv()->yoffset, 250);
}

TEST_F(ScrollViewTest, OffsetPropertyAndSetOffsetEvents) {
  EXPECT_EQ(widget_set_prop_int(view, "yoffset", 40), RET_OK);
  // Setting the property sends an offset change and a scroll event.
  EXPECT_EQ(types(), std::vector<int32_t>({EVT_OFFSET_CHANGED, EVT_SCROLL}));
  events.clear();
  scroll_view_set_offset(view, 0, 60);
  // scroll_view_set_offset sends only the offset change.
  EXPECT_EQ(types(), std::vector<int32_t>({EVT_OFFSET_CHANGED}));
  EXPECT_EQ(widget_get_prop_int(view, "virtual_h", 0), 300);
  EXPECT_EQ(widget_get_prop_int(view, "virtual_w", 0), 200);
  // Scroll view setters refuse a widget that is not a scroll view.
  EXPECT_EQ(scroll_view_set_xslidable(child, true), RET_FAIL);
  EXPECT_EQ(scroll_view_set_virtual_w(child, 1), RET_BAD_PARAMS);
}

TEST_F(ScrollViewTest, WithWholePagesOnlyTheShownPageTakesTheFocus) {
  widget_t* before = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  widget_t* second = widget_create(view, widget_base_vt(), 200, 0, 10, 10);
  for (widget_t* w : {before, child, second}) widget_set_focusable(w, true);
  scroll_view_set_yslidable(view, false);
  scroll_view_set_xslidable(view, true);
  sv()->virtual_w = 400;
  // The view shows the second page, where second sits at x 200.
  sv()->xoffset = 200;
  darray_t all;
  darray_init(&all, 4, NULL, NULL);
  widget_collect_focusable_widgets(win, &all);
  EXPECT_EQ(all.size, 3u);  // without page snapping every child counts
  scroll_view_set_snap_to_page(view, true);
  scroll_view_set_move_to_page(view, true);
  darray_clear(&all);
  widget_collect_focusable_widgets(win, &all);
  // With whole pages only the shown page's child can take the focus, so child on the first page
  // drops out.
  EXPECT_EQ(all.size, 2u);
  if (all.size == 2) {  // the view comes first in the window
    EXPECT_EQ(all.elms[0], second);
    EXPECT_EQ(all.elms[1], before);
  }
  darray_deinit(&all);
}

TEST_F(ScrollViewTest, LayoutGrowsThePlaneAndLowersTheOffset) {
  widget_t* far = widget_create(view, widget_base_vt(), 0, 350, 10, 50);
  widget_create(far, widget_base_vt(), 5, 100, 10, 10);
  sv()->yoffset = 350;
  widget_layout_children(view);
  // far's bottom, 350 + 50, sets the plane's height.
  EXPECT_EQ(sv()->virtual_h, 400);
  // The offset is lowered to 400 - 100 so the view stays inside the plane.
  EXPECT_EQ(sv()->yoffset, 300);
  scroll_view_set_recursive(view, true);
  // Recursive layout counts the grandchild too: 350 + 100 + 10 = 460.
  EXPECT_EQ(sv()->virtual_h, 460);
}

}  // namespace
