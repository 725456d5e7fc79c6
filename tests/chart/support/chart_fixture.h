#pragma once
// A chart view painted into the test display: a value x axis over the sample positions, a
// value y axis over 0..100, and line series fed through their FIFOs.
#include <vector>

#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/line_series.h"
#include "chart/series.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "framework/animators/widget_animator.h"
#include "framework/events/events.h"
#include "framework/widget/widget_resources.h"
#include "paint_harness.h"

class ChartTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    chart = chart_view_create(win, 0, 0, W, H);
    x = x_axis_create(chart, 0, 0, W, H);
    y = y_axis_create(chart, 0, 0, W, H);
    widget_set_prop_str(x, "axis_type", "value");
    widget_set_prop_str(y, "axis_type", "value");
    axis_set_range(y, 0, 100);
  }
  // A series of the given samples; the x axis spans `positions` samples (its own count when 0).
  widget_t* series(const std::vector<float>& values, uint32_t positions = 0) {
    widget_t* s = line_series_create(chart, 0, 0, W, H);
    widget_set_prop_int(s, "value_animation", 0);
    widget_set_prop_int(s, "capacity", (int32_t)values.size());
    series_push(s, values.data(), (uint32_t)values.size());
    uint32_t n = positions != 0 ? positions : (uint32_t)values.size();
    axis_set_range(x, 0, (float)n - 1);
    return s;
  }
  // Lays the chart out and paints it once, as the window would.
  void layout_and_paint() {
    widget_layout(chart);
    paint();
  }
  // The screen point of sample index of a series.
  point_t screen_point(widget_t* s, uint32_t index) {
    point_t p = {0, 0};
    EXPECT_EQ(series_to_local(s, index, &p), RET_OK);
    widget_to_screen(s, &p);
    return p;
  }
  void pointer(uint32_t type, int32_t px, int32_t py) {
    pointer_event_t e;
    pointer_event_init(&e, type, chart, px, py);
    widget_dispatch(chart, &e.e);
  }
  chart_view_t* view() { return (chart_view_t*)chart; }

  widget_t* chart = NULL;
  widget_t* x = NULL;
  widget_t* y = NULL;
};
