// The sample times kept for a polled model's series, and the time labels placed from them in the
// real-time and the global view.
#include "app/wave_times.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/support/wave_fixture.h"
#include "chart/axis.h"
#include "chart/series.h"

namespace {

// Series of 3 samples: 6 times are kept. 5 samples drawn (times 100 .. 500), then 4 arrive
// while paused (600 .. 900) and overwrite the times of the first 3 arrivals. The still series
// shows arrivals 2, 3, 4: arrival 2's time is gone, 3 and 4 keep 400 and 500. Drawn again, the
// series shows arrivals 6, 7, 8.
TEST(WaveTimesTest, TimesOverwrittenDuringAPauseAreUnknownNotWrong) {
  wave_times_t t = {};
  ASSERT_EQ(wave_times_reset(&t, 3), RET_OK);
  for (int64_t ms = 100; ms <= 500; ms += 100) wave_times_arrive(&t, ms, 1);
  wave_times_drawn(&t);
  for (int64_t ms = 600; ms <= 900; ms += 100) wave_times_arrive(&t, ms, 1);

  int64_t ms = 0;
  EXPECT_FALSE(wave_times_get(&t, 3, 0, &ms));
  std::vector<int64_t> shown;
  for (uint32_t i = 1; i < 3; i++) {
    ASSERT_TRUE(wave_times_get(&t, 3, i, &ms));
    shown.push_back(ms);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{400, 500}));
  EXPECT_FALSE(wave_times_get(&t, 3, 3, &ms));  // past the series' end

  wave_times_drawn(&t);
  shown.clear();
  for (uint32_t i = 0; i < 3; i++) {
    ASSERT_TRUE(wave_times_get(&t, 3, i, &ms));
    shown.push_back(ms);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{700, 800, 900}));
  EXPECT_FLOAT_EQ(wave_times_interval(&t), 100);
  wave_times_deinit(&t);
}

typedef std::vector<std::pair<double, std::string>> labels_t;

// The axis's labels after a rebuild, in order: (position in samples, text).
labels_t labels_of(widget_t* x0) {
  axis_invalidate_data(x0);
  widget_get_vtable(x0)->on_paint_begin(x0, NULL);
  labels_t out;
  float step = axis_get_step(x0);
  darray_t* labels = AXIS(x0)->data;
  for (uint32_t k = 0; k < labels->size; k++) {
    const axis_data_t* label = (const axis_data_t*)labels->elms[k];
    char text[32] = "";
    wstr_get_utf8((wstr_t*)&label->text, text, sizeof(text));
    out.emplace_back(label->value / step, text);
  }
  return out;
}

void expect_labels(const labels_t& got, const labels_t& expected) {
  ASSERT_EQ(got.size(), expected.size()) << "first: " << (got.empty() ? "" : got[0].second);
  for (size_t k = 0; k < got.size(); k++) {
    EXPECT_EQ(got[k].second, expected[k].second) << k;
    EXPECT_NEAR(got[k].first, expected[k].first, 0.01) << got[k].second;
  }
}

class WaveTimesLabelsTest : public WavePageTest {
 protected:
  // count replies of value v, each after_ms after the one before.
  void replies(uint32_t count, int64_t after_ms, float v = 20) {
    const float values[] = {v, v};
    for (uint32_t i = 0; i < count; i++) {
      pass(after_ms);
      wave_page_push_samples(page, values, 2, &settings);
    }
  }
};

// 50 replies 120 ms apart from 10:00:00.437 on, then 50 at 260 ms: no silence, so every
// two-second label stands where its time falls, however close the slower replies bring them
// (7.7 positions apart, where they usually stand 10.5 apart). Sample j < 50 came at
// 0.437 + 0.12 j s, sample 49 + m at 6.317 + 0.26 m s.
TEST_F(WaveTimesLabelsTest, AnOrdinaryRunKeepsEveryLabel) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  replies(1, 0);
  replies(49, 120);
  replies(50, 260);
  expect_labels(labels_of(x0()), {{13.025, "10:00:02"},
                                  {29.692, "10:00:04"},
                                  {46.358, "10:00:06"},
                                  {55.473, "10:00:08"},
                                  {63.165, "10:00:10"},
                                  {70.858, "10:00:12"},
                                  {78.550, "10:00:14"},
                                  {86.242, "10:00:16"},
                                  {93.935, "10:00:18"}});
}

// qel5ka answers every 200 ms from 0.2 s after the start to 20 s, is silent for 7 s, answers at
// 27 s with its lowest value and every 200 ms after that to 46.8 s; then stop and 全局. The 200
// samples take the left half of the 400-position axis, labelled every 9.36 s (ten steps to
// twice 46.8 s). Each label stands where its time falls among the samples' times: sample i < 100
// came at 0.2 (i + 1) s, sample 100 + m at 27 + 0.2 m s. 28.1 would stand 12.8 positions after
// 18.7, right after the silence, and is left out; past the newest sample the axis runs on at
// 0.2 s a position, up to 84.2 at 386.2 (93.6 would stand beyond the end, at 433).
TEST_F(WaveTimesLabelsTest, TheGlobalViewPlacesAPolledRunsLabelsAtTheirSamplesTimes) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  replies(100, 200);
  replies(1, 7000, -5);
  replies(99, 200);
  click(page->start_btn);
  page->global_seconds = 1;  // the pushes may all fall within one millisecond of the toolkit
  click(page->global_btn);

  std::vector<float> shown = points("s0");
  ASSERT_EQ(shown.size(), 200u);
  EXPECT_EQ(shown[100], -5);  // the lowest value, 27 s after the start, is drawn at 100
  EXPECT_FLOAT_EQ(axis_get_range(x0(), true), 400);
  labels_t labels = labels_of(x0());
  expect_labels(labels, {{0, "0.0"},
                         {45.8, "9.4"},
                         {92.6, "18.7"},
                         {152.2, "37.4"},
                         {199, "46.8"},
                         {245.8, "56.2"},
                         {292.6, "65.5"},
                         {339.4, "74.9"},
                         {386.2, "84.2"}});
  // Read from the labels after the silence, position 100 stands at 27 s, within one interval.
  for (const auto& [pos, text] : labels) {
    if (pos < 100) continue;
    EXPECT_NEAR(std::stod(text) - (pos - 100) * 0.2, 27.0, 0.2) << text;
  }
}

// 4,100 replies a second apart: the global view's buckets cover four samples each, a bucket's
// first and last sample 3 s apart, more than a silence. Only a gap between buckets is one, so
// the labels every 820 s stand where their times fall: on the last point of the bucket that
// ends with them (820 s is sample 819, the last of bucket 204, point 409).
TEST_F(WaveTimesLabelsTest, TheGlobalViewOfALongRunLabelsItsMergedBuckets) {
  drive_wall_clock();
  build("qel5ka", 2);
  click(page->start_btn);
  replies(4100, 1000);
  click(page->start_btn);
  page->global_seconds = 1;
  click(page->global_btn);

  ASSERT_EQ(points("s0").size(), 2050u);
  labels_t labels = labels_of(x0());
  ASSERT_GE(labels.size(), 7u);
  expect_labels(labels_t(labels.begin(), labels.begin() + 6), {{0, "0.0"},
                                                                {409, "820.0"},
                                                                {819, "1640.0"},
                                                                {1229, "2460.0"},
                                                                {1639, "3280.0"},
                                                                {2049, "4100.0"}});
  EXPECT_EQ(labels[6].second, "4920.0");
}

}  // namespace
