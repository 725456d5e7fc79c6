/*
 * Tests the easing table and curves. Types outside the table fall back to the linear curve, every
 * curve maps 0 to 0 and 1 to 1, and selected curves give known midpoint values within 1e-5.
 */
#include <gtest/gtest.h>

#include "core/easing.h"

namespace {

TEST(Easing, OutOfRangeTypesAreLinear) {
  EXPECT_EQ(easing_get(24), easing_linear);
  EXPECT_EQ(easing_get(-1), easing_linear);
  EXPECT_EQ(easing_get(EASING_BOUNCE_INOUT), easing_bounce_inout);
  // The "sin" names are bound to the curves in table order, not by their names.
  EXPECT_EQ(easing_get(EASING_SIN_IN), easing_cubic_inout);
  EXPECT_EQ(easing_get(EASING_SIN_OUT), easing_sin_in);
  EXPECT_EQ(easing_get(EASING_SIN_INOUT), easing_sin_out);
}

TEST(Easing, EveryCurveRunsFromZeroToOne) {
  // EASING_FUNC_NR is the number of table entries, so this visits every valid type.
  for (int32_t type = 0; type < EASING_FUNC_NR; type++) {
    easing_func_t f = easing_get(type);
    EXPECT_NEAR(f(0), 0, 1e-6) << type;
    EXPECT_NEAR(f(1), 1, 1e-6) << type;
  }
}

TEST(Easing, MidpointsOfSelectedCurves) {
  struct Case {
    easing_func_t f;
    float t;
    float expected;
  } cases[] = {
      {easing_quadratic_in, 0.5f, 0.25f},
      {easing_quadratic_out, 0.5f, 0.75f},
      {easing_quadratic_inout, 0.25f, 0.125f},
      {easing_quadratic_inout, 0.75f, 0.875f},
      {easing_cubic_inout, 0.75f, 0.9375f},
      {easing_sin_out, 1.0f / 3, 0.5f},
      {easing_pow_in, 0.9f, 0.5f},
      {easing_pow_out, 0.1f, 0.5f},
      {easing_circular_out, 0.5f, 0.8660254f},
      {easing_back_in, 0.5f, -0.0876975f},
      {easing_bounce_out, 0.5f, 0.765625f},
      {easing_bounce_inout, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.f(c.t), c.expected, 1e-5) << c.t;
}

}  // namespace
