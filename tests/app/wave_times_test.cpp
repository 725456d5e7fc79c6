// The sample times kept for a polled model's series: a shown sample whose time was overwritten
// during a long pause has no time rather than a newer sample's.
#include "app/wave_times.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/mem.h"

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
  VE_FREE(t.ms);
}

}  // namespace
