/*
 * Checks how invalidation reports climb from a widget to a root whose invalidate slot records each
 * rectangle in s_reports, converted at each level into the parent's coordinates. A scroller kind
 * keeps its x and y offsets as plain properties, so tests can see reports shifted and clipped by
 * scrolling, and the offsets chosen when a focused item is scrolled into view. Styled widgets show
 * the tolerance band and the cutting of reports to what an int32 rectangle can hold.
 */
#include <gtest/gtest.h>

#include "support/fake_widgets.h"

namespace {

std::vector<rect_t> s_reports;

// Copies the rectangle, so tests can read the reports after the call.
ret_t record_invalidate(widget_t*, const rect_t* r) {
  s_reports.push_back(*r);
  return RET_OK;
}

const widget_vtable_t s_root_vtable = {
    .size = sizeof(widget_t), .type = "root", .invalidate = record_invalidate};

// A scrolling container whose offsets are plain properties.
typedef struct _scroller_t {
  // First, so that the widget_t* passed to the slots can be cast to scroller_t*.
  widget_t widget;
  int32_t xoffset;
  int32_t yoffset;
} scroller_t;

// Only xoffset and yoffset are answered; any other name gives RET_NOT_FOUND.
ret_t scroller_get_prop(widget_t* w, const char* name, value_t* v) {
  scroller_t* s = (scroller_t*)w;
  if (strcmp(name, "xoffset") == 0) return value_set_int(v, s->xoffset), RET_OK;
  if (strcmp(name, "yoffset") == 0) return value_set_int(v, s->yoffset), RET_OK;
  return RET_NOT_FOUND;
}

ret_t scroller_set_prop(widget_t* w, const char* name, const value_t* v) {
  scroller_t* s = (scroller_t*)w;
  if (strcmp(name, "xoffset") == 0) return s->xoffset = value_int(v), RET_OK;
  if (strcmp(name, "yoffset") == 0) return s->yoffset = value_int(v), RET_OK;
  return RET_NOT_FOUND;
}

const widget_vtable_t s_scroller_vtable = {
    .size = sizeof(scroller_t),
    .type = "scroll_view",
    .flags = WIDGET_FLAG_SCROLLABLE,
    .get_prop = scroller_get_prop,
    .set_prop = scroller_set_prop,
};

class WidgetInvalidate : public WidgetTest {};

}  // namespace

TEST_F(WidgetInvalidate, ReportsTravelUpInEachParentsCoordinates) {
  widget_t* root = widget_create(NULL, &s_root_vtable, 0, 0, 400, 300);
  widget_t* panel = widget_create(root, widget_base_vt(), 10, 20, 200, 100);
  widget_t* child = widget_create(panel, widget_base_vt(), 5, 6, 30, 40);
  s_reports.clear();
  widget_invalidate(child, NULL);
  EXPECT_TRUE(s_reports.empty());  // a fresh widget waits for its first paint
  // Forced, the report goes up: the child's (5,6) plus the panel's (10,20) gives (15,26), with the
  // size unchanged.
  widget_invalidate_force(child, NULL);
  ASSERT_EQ(s_reports.size(), 1u);
  EXPECT_EQ(s_reports[0].x, 15);
  EXPECT_EQ(s_reports[0].y, 26);
  EXPECT_EQ(s_reports[0].w, 30);
  EXPECT_EQ(s_reports[0].h, 40);
  widget_invalidate(child, NULL);
  EXPECT_EQ(s_reports.size(), 1u);  // already on its way

  // With a style the tolerance widens the report; what falls left of 0 is cut.
  widget_t* edge = widget_create(root, widget_base_vt(), 2, 50, 10, 10);
  edge->style_obj = fake_style_create({});
  s_reports.clear();
  // edge is at (2,50,10,10). x runs from -2 to 17 and is cut to 0..17, width 17; y runs from 46 to
  // 65, height 19. So the band reaches 4 before the widget and 5 past its far edge.
  widget_invalidate_force(edge, NULL);
  ASSERT_EQ(s_reports.size(), 1u);
  EXPECT_EQ(s_reports[0].x, 0);
  EXPECT_EQ(s_reports[0].y, 46);
  EXPECT_EQ(s_reports[0].w, 10 + 9 - 2);
  EXPECT_EQ(s_reports[0].h, 19);
  widget_destroy_sync(root);
}

// A styled widget near the int32 limits ("style:x=1&w=2147483647" in a UI description): the
// tolerance (4) and the offsets are summed in 64 bits and the report is cut to what an int32
// rectangle holds from 0 on.
TEST_F(WidgetInvalidate, ReportsNearTheInt32LimitsAreCutNotOverflowed) {
  struct Case {
    rect_t widget;
    rect_t report;
  } cases[] = {
      {{1, 0, INT32_MAX, 10}, {0, 0, INT32_MAX, 15}},
      {{10, 0, INT32_MAX - 8, 10}, {6, 0, INT32_MAX - 6, 15}},
      {{INT32_MAX - 2, 0, 10, 10}, {INT32_MAX - 6, 0, 6, 15}},
      {{INT32_MIN + 3, 0, 10, 10}, {0, 0, 0, 15}},
      {{0, INT32_MIN, 10, INT32_MAX}, {0, 0, 15, 4}},  // spans INT32_MIN - 4 .. 4
  };
  // Each case gets a fresh root. With the band of 4 before and 5 after, (MAX-2,0,10,10) spans
  // MAX-6..MAX+13 and keeps width 6, while INT32_MIN+3 lies wholly left of 0 and gives width 0.
  for (const Case& c : cases) {
    widget_t* root = widget_create(NULL, &s_root_vtable, 0, 0, 400, 300);
    const rect_t& g = c.widget;
    widget_t* w = widget_create(root, widget_base_vt(), g.x, g.y, g.w, g.h);
    w->style_obj = fake_style_create({});
    s_reports.clear();
    widget_invalidate_force(w, NULL);
    ASSERT_EQ(s_reports.size(), 1u) << g.x << "," << g.y;
    const rect_t& r = s_reports[0];
    EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}),
              (std::vector<int32_t>{c.report.x, c.report.y, c.report.w, c.report.h}))
        << g.x << "," << g.y;
    widget_destroy_sync(root);
  }

  // Offsets summed up the tree past the limit: nothing of the child is reachable.
  widget_t* root = widget_create(NULL, &s_root_vtable, 0, 0, 400, 300);
  // The panel's x plus the child's 10 comes to INT32_MAX + 5, so the report is pinned at x =
  // INT32_MAX with width 0.
  widget_t* panel = widget_create(root, widget_base_vt(), INT32_MAX - 5, 0, 10, 10);
  widget_t* child = widget_create(panel, widget_base_vt(), 10, 0, 10, 10);
  s_reports.clear();
  widget_invalidate_force(child, NULL);
  ASSERT_EQ(s_reports.size(), 1u);
  EXPECT_EQ(s_reports[0].x, INT32_MAX);
  EXPECT_EQ(s_reports[0].w, 0);
  widget_destroy_sync(root);
}

TEST_F(WidgetInvalidate, ScrolledContainersClipAndShiftReports) {
  widget_t* root = widget_create(NULL, &s_root_vtable, 0, 0, 400, 300);
  widget_t* view = widget_create(root, &s_scroller_vtable, 10, 10, 100, 100);
  ((scroller_t*)view)->yoffset = 50;
  widget_t* below = widget_create(view, widget_base_vt(), 0, 120, 20, 20);
  widget_t* hidden = widget_create(view, widget_base_vt(), 0, 200, 20, 20);
  view->dirty = 0;
  s_reports.clear();
  // The view sits at (10,10) and is scrolled by 50, so below at 120 is reported at 10 + 120 - 50 =
  // 80; in view terms it spans 70..90, inside the view's 100.
  widget_invalidate_force(below, NULL);
  ASSERT_EQ(s_reports.size(), 1u);
  EXPECT_EQ(s_reports[0].y, 10 + 120 - 50);
  s_reports.clear();
  // hidden comes to 200 - 50 = 150, past the view's height of 100.
  widget_invalidate_force(hidden, NULL);
  EXPECT_TRUE(s_reports.empty());  // scrolled out of the view's area
  widget_destroy_sync(root);
}

TEST_F(WidgetInvalidate, FocusScrollsTheNearestViewByTheLeastAmount) {
  widget_t* view = widget_create(NULL, &s_scroller_vtable, 0, 0, 100, 100);
  widget_t* group = widget_create(view, widget_base_vt(), 0, 150, 100, 100);
  widget_t* item = widget_create(group, widget_base_vt(), 10, 20, 30, 30);
  widget_set_focusable(item, true);
  // Focusing scrolls the nearest scrolling ancestor: item's bottom is 150 + 20 + 30 = 200, so
  // yoffset becomes 200 - 100 = 100 and xoffset stays 0.
  widget_set_focused(item, true);
  scroller_t* s = (scroller_t*)view;
  EXPECT_EQ(s->yoffset, 150 + 20 + 30 - 100);
  EXPECT_EQ(s->xoffset, 0);
  s->yoffset = 300;
  // From 300, item's top at 170 lies above the visible 300..400, so the offset drops to 170.
  widget_ensure_visible_in_viewport(item);
  EXPECT_EQ(s->yoffset, 170);
  widget_ensure_visible_in_viewport(item);  // already visible: unchanged
  EXPECT_EQ(s->yoffset, 170);
  EXPECT_EQ(widget_ensure_visible_in_viewport(view), RET_OK);  // no scrolling ancestor
  widget_destroy_sync(view);
}
