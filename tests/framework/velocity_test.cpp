#include "framework/scroll/velocity.h"

#include <gtest/gtest.h>

namespace {

TEST(Velocity, FirstSampleThenRawThenSmoothed) {
  velocity_t v;
  velocity_reset(&v);
  EXPECT_EQ(velocity_update(&v, 1000, 0, 5), RET_OK);
  EXPECT_EQ(v.state, 0u);
  EXPECT_EQ(v.vx, 0.0f);

  velocity_update(&v, 1100, 10, 0);  // 10 px in 0.1 s, taken as it is
  EXPECT_EQ(v.state, 1u);
  EXPECT_NEAR(v.vx, 100.0f, 1e-3);
  EXPECT_NEAR(v.vy, -50.0f, 1e-3);

  // 20 px in 0.1 s = 200 px/s, weight 0.1 / 0.11: 100 + 100 * 0.90909
  velocity_update(&v, 1200, 30, 0);
  EXPECT_NEAR(v.vx, 190.909f, 1e-2);

  // no time passed: counted as 1 ms (1000 px/s) with weight 0.001 / 0.011
  velocity_update(&v, 1200, 31, 0);
  EXPECT_NEAR(v.vx, 190.909f + (1000.0f - 190.909f) / 11.0f, 1e-2);
  EXPECT_EQ(v.x, 31.0f);
}

TEST(Velocity, NullArguments) {
  EXPECT_EQ(velocity_reset(NULL), nullptr);
  EXPECT_EQ(velocity_update(NULL, 1, 0, 0), RET_BAD_PARAMS);
}

}  // namespace
