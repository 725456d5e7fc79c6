// The bounded summary of a channel's whole recording: one point a sample until the buckets run
// out, then each bucket's smallest and largest value over twice the samples.
#include "app/wave_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<float> Points(const wave_history_t* h) {
  std::vector<float> out(WAVE_HISTORY_POINTS_MAX);
  out.resize(wave_history_points(h, out.data()));
  return out;
}

TEST(WaveHistoryTest, BucketsMergeInPairsKeepingTheirExtremes) {
  auto h = std::make_unique<wave_history_t>();
  wave_history_reset(h.get());
  const float first[] = {5, -3, 7};
  wave_history_push(h.get(), first, 3);
  EXPECT_EQ(Points(h.get()), (std::vector<float>{5, -3, 7}));

  // 2,048 buckets of one sample fill up; the next sample merges them into 1,024 of two:
  // (5, -3) gives -3 .. 5, (7, 0) gives 0 .. 7, and the new sample opens bucket 1,025.
  std::vector<float> zeros(WAVE_HISTORY_BUCKETS - 3, 0.0f);
  wave_history_push(h.get(), zeros.data(), (uint32_t)zeros.size());
  const float next = 9;
  wave_history_push(h.get(), &next, 1);
  std::vector<float> p = Points(h.get());
  ASSERT_EQ(p.size(), 2u * 1025u);
  EXPECT_EQ(std::vector<float>(p.begin(), p.begin() + 4), (std::vector<float>{-3, 5, 0, 7}));
  EXPECT_EQ(p[2048], 9);
  EXPECT_EQ(p[2049], 9);
  EXPECT_EQ(h->samples, (uint64_t)WAVE_HISTORY_BUCKETS + 1);

  wave_history_reset(h.get());
  EXPECT_TRUE(Points(h.get()).empty());
}

}  // namespace
