#include "tests/chart/support/series_fixture.h"

namespace {

const widget_vtable_t s_fake_chart_view_vtable = {
    .size = sizeof(widget_t),
    .type = "chart_view",
    .parent = widget_base_vt(),
    .get_parent_vt = widget_base_vt,
};

// A non-NULL label list wins: the axis becomes a category axis, and a and b are ignored.
widget_t* make_axis(widget_t* axis, float a, float b, const char* labels) {
  if (labels != NULL) {
    widget_set_prop_str(axis, "axis_type", "category");
    axis_set_data(axis, labels);
  } else {
    widget_set_prop_str(axis, "axis_type", "value");
    axis_set_range(axis, a, b);
  }
  return axis;
}

}  // namespace

const widget_vtable_t* fake_chart_view_vt(void) { return &s_fake_chart_view_vtable; }

void SeriesTest::SetUp() {
  PaintTest::SetUp();
  animators = widget_animator_manager_create();
  widget_animator_manager_set(animators);
  chart = widget_create(win, &s_fake_chart_view_vtable, 0, 0, W, H);
}

void SeriesTest::TearDown() {
  widget_animator_manager_set(NULL);
  PaintTest::TearDown();
  widget_animator_manager_destroy(animators);
}

widget_t* SeriesTest::make_x_axis(float a, float b, int32_t x, int32_t y, int32_t w,
                                  const char* labels) {
  return make_axis(x_axis_create(chart, x, y, w, 1), a, b, labels);
}

widget_t* SeriesTest::make_y_axis(float a, float b, int32_t x, int32_t y, int32_t h,
                                  const char* labels) {
  return make_axis(y_axis_create(chart, x, y, -1, h), a, b, labels);
}

void SeriesTest::push(widget_t* series, const std::vector<float>& v) {
  ASSERT_EQ(series_push(series, v.data(), (uint32_t)v.size()), RET_OK);
}

std::vector<float> SeriesTest::values(widget_t* series) {
  std::vector<float> out;
  for (uint32_t i = 0; i < series_count(series); i++) out.push_back(*(float*)series_get(series, i));
  return out;
}

void SeriesTest::finish_animations() {
  // Runs at most 200 rounds of 50 ms, which is up to 10 s of animation time, and stops as soon as
  // no animator is left; idles run after each round.
  for (int i = 0; i < 200 && widget_animator_manager_count(animators) > 0; i++) {
    widget_animator_manager_advance(animators, 50);
    run_idles();
  }
}
