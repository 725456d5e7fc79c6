/*
 * Tests the chart view widget on the ChartTest fixture. Layout stretches every child to the full
 * chart and keeps one offset per series, and paint order honours top_series. Pointer input goes
 * through an undecided drag that turns into a box selection or a series scroll, and a click moves
 * the tooltips. Widget registration through the factory is checked last.
 */
#include "chart/chart_view.h"

#include "chart/tooltip.h"
#include "core/mem.h"
#include "tests/chart/support/chart_fixture.h"
#include "framework/widget/widget_factory.h"

namespace {

using ChartViewTest = ChartTest;

// Logs each painted widget's target in order, so the paint sequence can be compared.
ret_t record_paint(void* ctx, event_t* e) {
  ((std::vector<void*>*)ctx)->push_back(e->target);
  return RET_OK;
}

TEST_F(ChartViewTest, LayoutCoversTheChartAndKeepsOneOffsetPerSeries) {
  layout_and_paint();
  EXPECT_EQ(view()->offsets, nullptr);  // no series: no array
  EXPECT_EQ(view()->offsets_nr, 0);
  widget_t* a = series({1, 2, 3});
  widget_t* b = series({1, 2, 3});
  widget_t* tip = tooltip_create(chart, 5, 5, 10, 10);
  // The earlier move and resize of a is overridden by the layout.
  widget_move_resize(a, 3, 4, 5, 6);
  layout_and_paint();
  for (widget_t* w : {a, b, tip}) {
    EXPECT_EQ(w->x, 0);
    EXPECT_EQ(w->w, (int32_t)W);
    EXPECT_EQ(w->h, (int32_t)H);
  }
  // Two series give two offsets; the tooltip does not get one.
  EXPECT_EQ(view()->offsets_nr, 2);
  ASSERT_NE(view()->offsets, nullptr);
  // The axes were laid out in the content rectangle at the paint: x at the bottom row.
  EXPECT_EQ(AXIS(x)->draw.y, H - 1);
  EXPECT_EQ(AXIS(y)->draw.h, (int32_t)H);
  // Bit 0 of need_layout is cleared once the paint has laid everything out.
  EXPECT_EQ(view()->need_layout & 1, 0);
}

TEST_F(ChartViewTest, TopSeriesIsPaintedAfterEverythingElse) {
  widget_t* s[3];
  for (widget_t*& w : s) w = series({10, 20, 30});
  widget_t* tip = tooltip_create(chart, 0, 0, W, H);
  std::vector<void*> order;
  for (widget_t* w : {x, y, s[0], s[1], s[2], tip}) {
    widget_on(w, EVT_BEFORE_PAINT, record_paint, &order);
  }
  widget_set_prop_int(chart, "top_series", 1);
  layout_and_paint();
  // The series at index 1, chosen as top_series, is moved behind even the tooltip. The rest keep
  // their creation order.
  EXPECT_EQ(order, (std::vector<void*>{x, y, s[0], s[2], tip, s[1]}));
}

TEST_F(ChartViewTest, AnUndecidedDragIsDecidedPastTenPixels) {
  series({10, 20, 30});
  layout_and_paint();
  view()->drag_mode = CHART_VIEW_DRAG_UNDECIDED;
  // Only the horizontal distance from the press decides. The move to (60, 70) is 10 to the side
  // and 20 down and still leaves the drag undecided, while 11 to the side decides it.
  pointer(EVT_POINTER_DOWN, 50, 50);
  pointer(EVT_POINTER_MOVE, 60, 70);
  EXPECT_EQ(view()->drag_mode, CHART_VIEW_DRAG_UNDECIDED);
  pointer(EVT_POINTER_MOVE, 61, 50);
  EXPECT_EQ(view()->drag_mode, CHART_VIEW_DRAG_SELECT);
  pointer(EVT_POINTER_UP, 61, 50);
  // With drag_moves_series set, an 11-pixel move to the left decides a move instead of a
  // selection.
  view()->drag_moves_series = 1;
  pointer(EVT_POINTER_DOWN, 50, 50);
  pointer(EVT_POINTER_MOVE, 39, 50);
  EXPECT_EQ(view()->drag_mode, CHART_VIEW_DRAG_MOVE);
}

struct box_seen_t {
  int32_t count = 0;
  int32_t down_x = 0, down_y = 0, last_x = 0, last_y = 0;
};

// Copies the press point and the last move point from the view at the moment the event fires.
ret_t on_box(void* ctx, event_t* e) {
  box_seen_t* seen = (box_seen_t*)ctx;
  chart_view_t* c = (chart_view_t*)e->target;
  seen->count++;
  seen->down_x = c->down_x;
  seen->down_y = c->down_y;
  seen->last_x = c->last_x;
  seen->last_y = c->last_y;
  return RET_OK;
}

TEST_F(ChartViewTest, ABoxDragReportsOneSelectionAtRelease) {
  series({10, 20, 30});
  layout_and_paint();
  test_style_put_color(style_of(chart), "normal", "box_border_color", 0xFF0000FF);
  box_seen_t seen;
  widget_on(chart, EVT_CHART_VIEW_BOX_SELECTED, on_box, &seen);
  view()->drag_mode = CHART_VIEW_DRAG_UNDECIDED;
  pointer(EVT_POINTER_DOWN, 20, 30);
  pointer(EVT_POINTER_MOVE, 80, 90);
  paint();
  // Pixel (50, 30) lies on the top edge at the press row, and (80, 60) lies on the right edge at
  // the last move column.
  EXPECT_EQ(pixel(50, 30).rgba.r, 255);  // the box outline while dragging
  EXPECT_EQ(pixel(80, 60).rgba.r, 255);
  EXPECT_EQ(seen.count, 0);
  pointer(EVT_POINTER_UP, 85, 95);
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.down_x, 20);
  EXPECT_EQ(seen.down_y, 30);
  EXPECT_EQ(seen.last_x, 80);  // the last move, not yet the release
  EXPECT_EQ(seen.last_y, 90);
  // The view records the release point only after the event has fired.
  EXPECT_EQ(view()->last_x, 85);
  EXPECT_EQ(view()->drag_mode, CHART_VIEW_DRAG_UNDECIDED);
  // The release resets the view to an undecided, unpressed state for the next drag.
  EXPECT_FALSE(view()->pressed);
}

// 40 samples, 10 shown over 200 pixels: a step of 199 / 9 = 22.1 pixels.
TEST_F(ChartViewTest, DraggingASeriesScrollsItByWholeSteps) {
  std::vector<float> v(40, 50.0f);
  widget_t* s = series(v, 10);
  layout_and_paint();
  widget_set_prop_bool(chart, "can_drag", true);
  EXPECT_TRUE(widget_get_prop_bool(chart, "can_drag", false));
  widget_set_prop_int(s, "offset", 5);
  pointer(EVT_POINTER_DOWN, 100, 50);  // the first drag of a chart's life moves series at once
  pointer(EVT_POINTER_MOVE, 167, 50);
  EXPECT_TRUE(view()->moved);
  // A move of 67 pixels is 67 / 22.1 = 3.03 steps, so 3 whole steps are added to the offset of 5.
  EXPECT_EQ(widget_get_prop_int(s, "offset", -1), 8);
  EXPECT_TRUE(view()->has_drag);
  EXPECT_TRUE(AXIS(x)->need_update_data);
  pointer(EVT_POINTER_MOVE, 0, 50);
  // Dragging back 100 pixels past the press leaves the offset at 0.
  EXPECT_EQ(widget_get_prop_int(s, "offset", -1), 0);
  pointer(EVT_POINTER_UP, 0, 50);

  // Without can_drag the drag passes its threshold but scrolls nothing.
  widget_set_prop_bool(chart, "can_drag", false);
  // The mode is set directly, so this drag needs no decision.
  view()->drag_mode = CHART_VIEW_DRAG_MOVE;
  widget_t* tip = tooltip_create(chart, 0, 0, W, H);
  pointer(EVT_POINTER_DOWN, 100, 50);
  pointer(EVT_POINTER_MOVE, 167, 50);
  EXPECT_TRUE(view()->moved);
  EXPECT_EQ(widget_get_prop_int(s, "offset", -1), 0);
  pointer(EVT_POINTER_UP, 167, 50);
  EXPECT_FALSE(((tooltip_t*)tip)->shown);  // a drag is no click
}

// With the offsets array freed, a drag past the threshold changes neither the series offset nor
// has_drag.
TEST_F(ChartViewTest, OffsetsThatCouldNotBeKeptMakeDragsDoNothing) {
  std::vector<float> v(40, 50.0f);
  widget_t* s = series(v, 10);
  layout_and_paint();
  widget_set_prop_bool(chart, "can_drag", true);
  VE_FREE(view()->offsets);  // as after a failed allocation at layout
  pointer(EVT_POINTER_DOWN, 100, 50);
  pointer(EVT_POINTER_MOVE, 167, 50);
  EXPECT_EQ(widget_get_prop_int(s, "offset", -1), 0);
  EXPECT_FALSE(view()->has_drag);
  pointer(EVT_POINTER_UP, 167, 50);
}

// A press and a release at the same spot count as a click. Both tooltips go to the point of the
// first series a, not of the second series.
TEST_F(ChartViewTest, AClickMovesEveryTooltipOntoTheFirstSeriesPoint) {
  widget_t* a = series({10, 20, 30, 40, 50});
  series({90, 80, 70, 60, 50});
  widget_t* t1 = tooltip_create(chart, 0, 0, W, H);
  widget_t* t2 = tooltip_create(chart, 0, 0, W, H);
  layout_and_paint();
  point_t p = screen_point(a, 3);
  view()->drag_mode = CHART_VIEW_DRAG_UNDECIDED;
  pointer(EVT_POINTER_DOWN, p.x, 5);
  pointer(EVT_POINTER_UP, p.x, 5);
  // A click of an undecided drag lets go of the pointer too: a later move with no button down
  // must not start a selection box.
  EXPECT_FALSE(view()->pressed);
  pointer(EVT_POINTER_MOVE, p.x + 40, 5);
  EXPECT_EQ(view()->drag_mode, CHART_VIEW_DRAG_UNDECIDED);
  for (widget_t* t : {t1, t2}) {
    tooltip_t* tip = (tooltip_t*)t;
    EXPECT_TRUE(tip->shown);
    ASSERT_NE(tip->move_animator, nullptr);
    // Running the move animator to its end puts each tooltip's down point on series a's point 3.
    widget_animator_update(tip->move_animator, 1.0f);
    EXPECT_EQ(tip->down_x, p.x);
    EXPECT_EQ(tip->down_y, p.y);
  }
}

// Each of the nine kinds is created by name and must report that name as its type. The factory is
// unset before it is destroyed.
TEST_F(ChartViewTest, RegistersTheChartKinds) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(chart_widgets_register(), RET_OK);
  const char* kinds[] = {"chart_view", "x_axis",          "y_axis",  "line_series",
                         "line_series_colorful", "bar_series", "bar_series_minmax",
                         "tooltip",    "pie_slice"};
  for (const char* kind : kinds) {
    widget_t* w = widget_factory_create_widget(widget_factory(), kind, win, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr) << kind;
    EXPECT_STREQ(w->vt->type, kind);
  }
  widget_factory_set(NULL);
  widget_factory_destroy(factory);
  EXPECT_STREQ(chart_widgets_supported_render_mode(), "OpenGL|AGGE-BGR565|AGGE-BGRA8888|AGGE-MONO");
}

}  // namespace
