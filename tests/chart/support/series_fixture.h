#pragma once
// A chart for series tests: a stand-in "chart_view" holding an x and a y axis in a painted test
// window, a widget animator manager, and helpers to fill a series' FIFO.
#include <vector>

#include "chart/axis.h"
#include "chart/series.h"
#include "chart/x_axis.h"
#include "chart/y_axis.h"
#include "framework/animators/widget_animator_manager.h"
#include "paint_harness.h"

// The chart view kind is built elsewhere; the series only look for a parent of this type name
// and read its "can_drag" and "has_drag" properties.
const widget_vtable_t* fake_chart_view_vt(void);

class SeriesTest : public PaintTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A value axis spanning a..b drawn over (x, y, w, h); a category axis when labels is set.
  widget_t* make_x_axis(float a, float b, int32_t x, int32_t y, int32_t w,
                        const char* labels = NULL);
  widget_t* make_y_axis(float a, float b, int32_t x, int32_t y, int32_t h,
                        const char* labels = NULL);
  void push(widget_t* series, const std::vector<float>& values);
  std::vector<float> values(widget_t* series);
  // Runs every started animator to its end.
  void finish_animations();

  widget_t* chart = NULL;
  widget_animator_manager_t* animators = NULL;
};
