/*
 * Checks the clock helpers: clock_diff and clock_laptime never report a zero interval,
 * clock_muldiv scales tick counts without overflowing the intermediate product, and the clock_to_*
 * conversions take nanoseconds. The last test sleeps for real and checks that the millisecond and
 * microsecond clocks advance by at least that long.
 */
#include <gtest/gtest.h>

#include "core/platform.h"
#include "core/time_clock.h"
#include "core/time_now.h"

TEST(TimeClock, DifferencesAreNeverZero) {
  // The result is the first argument minus the second (7 − 5 gives 2). An equal pair, a first
  // argument that is smaller, or a wrapped pair such as 0 and UINT64_MAX all come out as 1.
  EXPECT_EQ(clock_diff(5, 5), 1u);
  EXPECT_EQ(clock_diff(4, 5), 1u);
  EXPECT_EQ(clock_diff(7, 5), 2u);
  EXPECT_EQ(clock_diff(0, UINT64_MAX), 1u);

  uint64_t last = 0;
  // With last at 0 the first lap returns 0 and only stores the current time. Later laps and
  // clock_since count from it and are at least 1.
  EXPECT_EQ(clock_laptime(&last), 0u);
  EXPECT_NE(last, 0u);
  uint64_t first = last;
  EXPECT_GE(clock_laptime(&last), 1u);
  EXPECT_GE(last, first);
  EXPECT_GE(clock_since(first), 1u);
}

TEST(TimeClock, MuldivAvoidsOverflowAndConverts) {
  // 2^62 ticks of a 1 MHz counter, in nanoseconds: the plain product would overflow.
  int64_t ticks = (int64_t)1 << 62;
  // (2^62 + 7) × 1000 does not fit in int64_t, yet the result equals the exact quotient (2^62 + 7)
  // / 1000.
  EXPECT_EQ(clock_muldiv(ticks + 7, 1000, 1000000), (ticks + 7) / 1000);
  EXPECT_EQ(clock_muldiv(1999, 1000000000, 1000), 1999000000);
  // A zero divisor yields 0 instead of a division fault.
  EXPECT_EQ(clock_muldiv(5, 1, 0), 0);
  // The conversions read their input as nanoseconds: 1 500 000 000 ns is 1.5 s, 1 500 000 ns is
  // 1.5 ms and 1500 ns is 1.5 µs.
  EXPECT_DOUBLE_EQ(clock_to_sec(1500000000), 1.5);
  EXPECT_DOUBLE_EQ(clock_to_ms(1500000), 1.5);
  EXPECT_DOUBLE_EQ(clock_to_us(1500), 1.5);
  EXPECT_DOUBLE_EQ(clock_to_ns(15), 15.0);
}

TEST(TimeClock, MonotonicClockAdvancesAcrossSleep) {
  platform_prepare();
  uint64_t ms = time_now_ms();
  uint64_t us = time_now_us();
  sleep_ms(20);
  // The subtractions are unsigned, so the checks also rely on the clocks never going backwards.
  EXPECT_GE(time_now_ms() - ms, 20u);
  EXPECT_GE(time_now_us() - us, 20000u);
}
