// Series animations: values gliding on a set, the reveal of pushed points, the sweep's period,
// and animators waiting for the first paint and the window.
#include "chart/series_animation.h"

#include "chart/chart_animator.h"
#include "chart/line_series.h"
#include "framework/window/window_base.h"
#include "tests/chart/support/series_fixture.h"

namespace {

// The fixture sets up a value x axis of 10 points and a y axis from 0 to 10, plus one line series
// made in SetUp for each test.
class AnimationTest : public SeriesTest {
 protected:
  void SetUp() override {
    SeriesTest::SetUp();
    make_x_axis(0, 9, 10, 100, 91);  // 10 points
    make_y_axis(0, 10, 10, 0, 101);
    series = line_series_create(chart, 0, 0, W, H);
  }
  series_t* s() { return (series_t*)series; }
  // Finds any animator of the series, since it passes no name.
  widget_animator_t* animator() { return widget_find_animator(series, NULL); }
  widget_t* series = NULL;
};

// A value-animator factory that always fails, used to force the write without animation.
widget_animator_t* no_animator(widget_t*, uint32_t, uint32_t, int32_t) { return NULL; }

TEST_F(AnimationTest, WithoutAnimationsASetWritesAtOnce) {
  widget_set_prop_int(series, "value_animation", 0);
  float v[] = {1, 2, 3};
  ASSERT_EQ(series_set(series, 0, v, 3), RET_OK);
  EXPECT_EQ(values(series), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(animator(), nullptr);
  push(series, {4});
  EXPECT_EQ(animator(), nullptr);  // no reveal either
  EXPECT_EQ(s()->clip_range, 0);

  // An animator that cannot be made leaves the write to the FIFO.
  widget_set_prop_int(series, "value_animation", 500);
  // With the factory failing, each set writes straight into the FIFO. Writing 1 and 2 at index 0
  // leaves them as they were, and writing 7 and 8 at index 2 overwrites 3 and 4.
  s()->create_value_animator = no_animator;
  ASSERT_EQ(series_set(series, 0, v, 2), RET_OK);
  EXPECT_EQ(values(series), (std::vector<float>{1, 2, 3, 4}));
  float w[] = {7, 8};
  ASSERT_EQ(series_set(series, 2, w, 2), RET_OK);
  EXPECT_EQ(values(series), (std::vector<float>{1, 2, 7, 8}));
}

TEST_F(AnimationTest, OnlyTheLastAxisPointsOfASetGlide) {
  // A range of 0 to 2 leaves the axis 3 points wide.
  axis_set_range(widget_lookup_by_type(chart, "x_axis", false), 0, 2);  // 3 points
  push(series, {0, 0, 0, 0, 0});
  widget_destroy_animator(series, NULL);
  run_idles();
  float v[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(series_set(series, 0, v, 5), RET_OK);
  // Of the five values set, only the last three (indexes 2 to 4) are animated. The first two are
  // written at once.
  EXPECT_EQ(values(series), (std::vector<float>{1, 2, 0, 0, 0}));
  ASSERT_NE(animator(), nullptr);
  // The animator is created but not started until the series is first painted, so the test starts
  // it by hand.
  EXPECT_EQ(animator()->state, ANIMATOR_CREATED);  // waits for the first paint

  widget_start_animator(series, NULL);
  // Half way through: easing 8 stands at sin(pi / 4) = 0.7071 (it computes a sine-out).
  widget_animator_manager_advance(animators, 250);
  std::vector<float> half = values(series);
  ASSERT_EQ(half.size(), 5u);
  EXPECT_NEAR(half[2], 3 * 0.70711f, 1e-4);
  EXPECT_NEAR(half[4], 5 * 0.70711f, 1e-4);
  finish_animations();
  EXPECT_EQ(values(series), (std::vector<float>{1, 2, 3, 4, 5}));
}

TEST_F(AnimationTest, PushesAdvanceThePeriodAndRevealTheNewPoints) {
  std::vector<float> ten(10, 1.0f);
  push(series, ten);
  // Ten pushes fill the axis and the period stands at 10. The next push starts a new one at 1, and
  // three more bring it to 4. clip_range holds the size of the latest push, which is hidden for
  // the reveal.
  EXPECT_EQ(s()->new_period, 10u);
  push(series, {2});
  EXPECT_EQ(s()->new_period, 1u);
  EXPECT_EQ(s()->clip_range, 1);
  push(series, {3, 4, 5});
  EXPECT_EQ(s()->new_period, 4u);
  EXPECT_EQ(s()->clip_range, 3);

  s()->flags |= SERIES_FLAG_PAINTED;  // from now on animators start when made
  push(series, {6});
  ASSERT_NE(animator(), nullptr);
  EXPECT_EQ(animator()->state, ANIMATOR_RUNNING);
  widget_animator_manager_advance(animators, 90);  // still in its 100 ms delay
  EXPECT_EQ(s()->clip_range, 1);
  finish_animations();
  // When the reveal ends, clip_range returns to 0 and the whole series shows.
  EXPECT_EQ(s()->clip_range, 0);
}

// Emptied through its FIFO, not through the series, the series still starts a new sweep.
TEST_F(AnimationTest, AFifoClearedUnderTheSeriesRestartsTheSweep) {
  widget_set_prop_int(series, "value_animation", 0);
  push(series, std::vector<float>(7, 1.0f));
  ASSERT_EQ(series_fifo_clear((series_fifo_t*)widget_get_prop_pointer(series, "fifo")), RET_OK);
  // Clearing the FIFO alone resets new_period to 0, so the next five pushes count from 0 to 5.
  EXPECT_EQ(s()->new_period, 0u);
  push(series, {1, 2, 3, 4, 5});
  EXPECT_EQ(s()->new_period, 5u);
}

TEST_F(AnimationTest, NewPeriodMustFitTheAxisAndTheData) {
  widget_set_prop_int(series, "value_animation", 0);
  push(series, std::vector<float>(10, 1.0f));
  // The ten stored points on a 10-point axis cannot hold a period of 11. The refusal keeps the old
  // 10.
  EXPECT_EQ(widget_set_prop_int(series, "new_period", 11), RET_BAD_PARAMS);
  EXPECT_EQ(s()->new_period, 10u);
  EXPECT_EQ(widget_set_prop_int(series, "new_period", 4), RET_OK);
  EXPECT_EQ(s()->new_period, 4u);

  // Animated, the period slides there through the property.
  widget_set_prop_int(series, "value_animation", 500);
  ASSERT_EQ(series_set_new_period(series, 8), RET_OK);
  // When animated, the new value appears only as the animator runs, and reaches 8 at its end.
  EXPECT_EQ(s()->new_period, 4u);
  widget_start_animator(series, NULL);
  finish_animations();
  EXPECT_EQ(s()->new_period, 8u);
}

TEST_F(AnimationTest, AnimatorsMadeBeforeTheWindowOpensStartWithIt) {
  widget_t* loading = fake_window_create(wm, WINDOW_STAGE_LOADED);
  widget_t* view = widget_create(loading, fake_chart_view_vt(), 0, 0, W, H);
  widget_t* axis = x_axis_create(view, 10, 100, 91, 1);
  widget_set_prop_str(axis, "axis_type", "value");
  axis_set_range(axis, 0, 9);
  widget_t* later = line_series_create(view, 0, 0, W, H);
  push(later, {1, 2});
  float v[] = {5, 6};
  series_set(later, 0, v, 2);
  ASSERT_NE(widget_find_animator(later, NULL), nullptr);
  ASSERT_EQ(series_start_animators(later), RET_OK);
  // While the window is still in the loaded stage, starting leaves the animator created. The open
  // event is what sets it running.
  EXPECT_EQ(widget_find_animator(later, NULL)->state, ANIMATOR_CREATED);
  widget_dispatch_simple_event(loading, EVT_WINDOW_OPEN);
  EXPECT_EQ(widget_find_animator(later, NULL)->state, ANIMATOR_RUNNING);

  // A series gone before its window opens leaves nothing behind for the window to call.
  widget_t* waiting = fake_window_create(wm, WINDOW_STAGE_LOADED);
  widget_t* other_view = widget_create(waiting, fake_chart_view_vt(), 0, 0, W, H);
  widget_t* other_axis = x_axis_create(other_view, 10, 100, 91, 1);
  widget_set_prop_str(other_axis, "axis_type", "value");
  axis_set_range(other_axis, 0, 9);
  widget_t* doomed = line_series_create(other_view, 0, 0, W, H);
  push(doomed, {1, 2});
  series_set(doomed, 0, v, 2);
  ASSERT_EQ(series_start_animators(doomed), RET_OK);
  // Starting before the window opens registers series_on_window_open on the window with the series
  // as its context.
  ASSERT_TRUE(emitter_exist(waiting->emitter, EVT_WINDOW_OPEN, series_on_window_open, doomed));
  widget_destroy(doomed);
  run_idles();
  // Destroying the series and running the idles removes that handler, so opening the window later
  // would not reach the freed series.
  EXPECT_FALSE(emitter_exist(waiting->emitter, EVT_WINDOW_OPEN, series_on_window_open, doomed));
  widget_destroy(waiting);
  widget_destroy(loading);
}

TEST(ChartAnimator, PrepareChecksItsArgumentsAndColoursInterpolateBytewise) {
  series_fifo_t* fifo = series_fifo_default_create(4, sizeof(series_colorful_unit_t));
  series_colorful_unit_t black = {0, color_init(0, 0, 0, 255)};
  series_fifo_push(fifo, &black, 1);
  series_colorful_unit_t red = {10, color_init(255, 0, 0, 255)};
  chart_animator_t a = {};
  widget_animator_t* base = &a.base;
  // Each of these argument sets is refused, and an animator that was never prepared refuses an
  // update as well.
  EXPECT_EQ(chart_animator_prepare(base, fifo, 0, &red, 0, 3), RET_BAD_PARAMS);
  EXPECT_EQ(chart_animator_prepare(base, fifo, 1, &red, 1, 3), RET_BAD_PARAMS);
  EXPECT_EQ(chart_animator_prepare(base, fifo, 0, &red, 1, 0), RET_BAD_PARAMS);
  EXPECT_EQ(chart_animator_update_percent(base, 0.5f), RET_BAD_PARAMS);

  // from holds the black unit taken from fifo, and to holds red. The update writes the result back
  // into fifo at index 0.
  series_fifo_t* from = series_fifo_part(fifo, 0, 1);
  series_fifo_t* to = series_fifo_default_create(1, sizeof(series_colorful_unit_t));
  series_fifo_push(to, &red, 1);
  ASSERT_EQ(chart_animator_fifo_colorful_value_update(0, from, to, 0.5f, fifo), RET_OK);
  auto* u = (series_colorful_unit_t*)series_fifo_get(fifo, 0);
  // Halfway between 0 and 10 gives 5. The red byte goes from 0 to 255, and 127.5 ends as 127.
  // Alpha is 255 at both ends, so it stays 255.
  EXPECT_EQ(u->value, 5);
  EXPECT_EQ(u->color.rgba.r, 127);
  EXPECT_EQ(u->color.rgba.a, 255);
  // Each of the three FIFOs, including the part taken from fifo, is released by its own unref.
  ve_object_unref(VE_OBJECT(from));
  ve_object_unref(VE_OBJECT(to));
  ve_object_unref(VE_OBJECT(fifo));
}

}  // namespace
