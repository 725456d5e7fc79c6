/*
 * Tests the calendar helpers and the date-time record, which takes the current time and converts
 * to and from epoch seconds through a process-wide table of hooks. Pure calendar checks need no
 * hooks. The hook tests install a table and rely on a fixture that reinstalls the platform hooks
 * afterwards. Conversion tests run under a fixed POSIX TZ rule with daylight saving, so they do
 * not depend on the host's zone or zone database.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "core/date_time.h"
#include "core/platform.h"

namespace {

// All four hooks are null.
const date_time_hooks_t kNoHooks = {};
const date_time_hooks_t kPlatformHooks = {
    .get_now = platform_date_time_get_now,
    .set_now = platform_date_time_set_now,
    .from_time = platform_date_time_from_time,
    .to_time = platform_date_time_to_time,
};

// The hooks are process-wide: every test leaves the platform ones installed, as start-up does.
struct DateTimeHooks : ::testing::Test {
  void TearDown() override { date_time_global_init_ex(&kPlatformHooks); }
};

// Runs a test in a time zone with daylight saving, without needing the zone database.
struct DateTimeInZone : DateTimeHooks {
  std::string saved;
  bool had_tz = false;
  void SetUp() override {
    const char* tz = getenv("TZ");
    had_tz = tz != nullptr;
    if (had_tz) saved = tz;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    date_time_global_init_ex(&kPlatformHooks);
  }
  void TearDown() override {
    if (had_tz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    DateTimeHooks::TearDown();
  }
};

// The record starts zeroed, so memcmp against it also compares fields this helper does not set.
date_time_t make_dt(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                    int32_t second) {
  date_time_t dt = {};
  dt.year = year;
  dt.month = month;
  dt.day = day;
  dt.hour = hour;
  dt.minute = minute;
  dt.second = second;
  dt.wday = date_time_get_wday(year, month, day);
  return dt;
}

}  // namespace

TEST(DateTimeCalendar, WeekdaysDaysAndLeapYears) {
  struct WdayCase {
    uint32_t y, m, d;
    int32_t wday;
  } wdays[] = {
      {2000, 2, 29, 2}, {1900, 2, 29, -1}, {10001, 1, 1, -1}, {2024, 3, 15, 5},
      {10000, 12, 31, 0}, {2024, 4, 31, -1}, {2024, 0, 1, -1}, {2024, 13, 1, -1},
      {2024, 1, 0, -1}, {2024, 1, 32, -1}, {(uint32_t)-5, 1, 1, -1},
  };
  for (const WdayCase& c : wdays) {
    EXPECT_EQ(date_time_get_wday(c.y, c.m, c.d), c.wday) << c.y << "-" << c.m << "-" << c.d;
  }
  EXPECT_EQ(date_time_get_days(2100, 2), 28u);
  EXPECT_EQ(date_time_get_days(2000, 2), 29u);
  EXPECT_EQ(date_time_get_days(2024, 12), 31u);
  // A month out of range gives (uint32_t)-1 instead of a day count.
  EXPECT_EQ(date_time_get_days(2024, 13), (uint32_t)-1);
  EXPECT_EQ(date_time_get_days(2024, 0), (uint32_t)-1);
  EXPECT_TRUE(date_time_is_leap(2024));
  EXPECT_FALSE(date_time_is_leap(2023));
  EXPECT_FALSE(date_time_is_leap(1900));
  EXPECT_TRUE(date_time_is_leap(2000));
}

TEST(DateTimeCalendar, WeekdayMatchesProlepticGregorianCalendar) {
  using namespace std::chrono;
  // Every day from 1600 through 2400 must match std::chrono, whose c_encoding numbers Sunday 0.
  for (sys_days d = sys_days{year{1600} / 1 / 1}; d < sys_days{year{2401} / 1 / 1}; d += days{1}) {
    year_month_day ymd{d};
    int32_t got = date_time_get_wday((int)ymd.year(), (unsigned)ymd.month(), (unsigned)ymd.day());
    ASSERT_EQ(got, (int32_t)weekday{d}.c_encoding()) << (int)ymd.year() << "-" << (unsigned)ymd.month();
  }
}

TEST(DateTimeCalendar, Names) {
  // The names are fixed abbreviations of varying length; months count from 1, weekdays from 0 for
  // Sunday.
  EXPECT_STREQ(date_time_get_month_name(9), "Sept");
  EXPECT_STREQ(date_time_get_month_name(1), "Jan");
  EXPECT_STREQ(date_time_get_month_name(12), "Dec");
  EXPECT_EQ(date_time_get_month_name(0), nullptr);
  EXPECT_EQ(date_time_get_month_name(13), nullptr);
  EXPECT_STREQ(date_time_get_wday_name(4), "Thur");
  EXPECT_STREQ(date_time_get_wday_name(2), "Tues");
  EXPECT_STREQ(date_time_get_wday_name(0), "Sun");
  EXPECT_EQ(date_time_get_wday_name(7), nullptr);
}

TEST(DateTimeCalendar, SettersCheckRangesAndRecomputeWeekday) {
  date_time_t dt = make_dt(2024, 4, 30, 10, 20, 30);
  EXPECT_EQ(dt.wday, 2);
  EXPECT_EQ(date_time_set_month(&dt, 13), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_set_month(&dt, 0), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_set_hour(&dt, 24), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_set_minute(&dt, 60), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_set_second(&dt, 60), RET_BAD_PARAMS);
  date_time_t unchanged = make_dt(2024, 4, 30, 10, 20, 30);
  // Every refused setter left the record exactly as it was.
  EXPECT_EQ(memcmp(&dt, &unchanged, sizeof(dt)), 0);

  // The day is accepted without checking the month's length, but the weekday becomes -1 because
  // the date is invalid.
  EXPECT_EQ(date_time_set_day(&dt, 31), RET_OK);  // April has no 31st
  EXPECT_EQ(dt.day, 31);
  EXPECT_EQ(dt.wday, -1);
  EXPECT_EQ(date_time_set_month(&dt, 5), RET_OK);
  // Setting the month recomputes the weekday: 2024-05-31 is a Friday (5), and the year change
  // makes it 2025-05-31, a Saturday (6).
  EXPECT_EQ(dt.wday, 5);
  EXPECT_EQ(date_time_set_year(&dt, 2025), RET_OK);
  EXPECT_EQ(dt.wday, 6);
  EXPECT_EQ(date_time_set_hour(&dt, 23), RET_OK);
  EXPECT_EQ(date_time_set_minute(&dt, 59), RET_OK);
  EXPECT_EQ(date_time_set_second(&dt, 0), RET_OK);
  // Changing the time of day leaves the weekday alone.
  EXPECT_EQ(dt.wday, 6);
  EXPECT_EQ(dt.hour * 100 + dt.minute, 2359);

  EXPECT_EQ(date_time_set_year(nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_set_day(nullptr, 1), RET_BAD_PARAMS);
}

TEST_F(DateTimeHooks, MissingHooksAnswerWithoutCalling) {
  date_time_global_init_ex(&kNoHooks);
  date_time_t dt = make_dt(2024, 1, 2, 3, 4, 5);
  // Without a get_now hook, init zeroes the record but answers nullptr.
  EXPECT_EQ(date_time_init(&dt), nullptr);
  EXPECT_EQ(dt.year, 0);  // zeroed all the same
  EXPECT_EQ(date_time_create(), nullptr);
  EXPECT_EQ(date_time_set(&dt), RET_NOT_IMPL);
  EXPECT_EQ(date_time_set(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_from_time(&dt, 0), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_to_time(&dt), 16);
  EXPECT_EQ(date_time_add_delta(&dt, 1), RET_BAD_PARAMS);
  EXPECT_EQ(date_time_global_init_ex(nullptr), RET_BAD_PARAMS);

  // Installing get_now alone leaves the conversions missing.
  date_time_global_init(platform_date_time_get_now);
  // With get_now installed, init succeeds, while to_time still gives the same answer as without
  // hooks.
  EXPECT_EQ(date_time_init(&dt), &dt);
  EXPECT_EQ(date_time_to_time(&dt), 16);
  date_time_global_init_with_set(platform_date_time_get_now, nullptr);
  EXPECT_EQ(date_time_set(&dt), RET_NOT_IMPL);
}

TEST_F(DateTimeHooks, CurrentTimeFromPlatform) {
  EXPECT_EQ(platform_prepare(), RET_OK);
  // Preparing the platform twice is allowed.
  EXPECT_EQ(platform_prepare(), RET_OK);
  date_time_t* dt = date_time_create();
  ASSERT_NE(dt, nullptr);
  EXPECT_GE(dt->year, 2024);
  EXPECT_EQ(dt->wday, date_time_get_wday(dt->year, dt->month, dt->day));
  EXPECT_EQ(date_time_destroy(dt), RET_OK);

  ve_timeval_t tv = {};
  EXPECT_EQ(platform_get_time_of_day(&tv), RET_OK);
  // The microseconds are whole milliseconds and stay below one second.
  EXPECT_EQ(tv.tv_usec % 1000, 0);
  EXPECT_LT(tv.tv_usec, 1000000);
  EXPECT_GT(tv.tv_sec, 1700000000);
  EXPECT_EQ(platform_get_time_of_day(nullptr), RET_BAD_PARAMS);
}

// Dates in summer time convert with the summer offset, not the one in force at the epoch.
TEST_F(DateTimeInZone, ConvertsLocalTimeBothWaysAcrossDaylightSaving) {
  struct Case {
    date_time_t local;
    int64_t epoch;
  } cases[] = {
      {make_dt(2024, 7, 15, 12, 0, 0), 1721037600},  // CEST, UTC+2
      {make_dt(2024, 1, 15, 12, 0, 0), 1705316400},  // CET, UTC+1
      {make_dt(2024, 3, 31, 3, 0, 0), 1711846800},   // first hour of summer time
  };
  for (Case& c : cases) {
    // 12:00 in July is CEST, so 10:00 UTC; in January it is CET, so 11:00 UTC. Converting back
    // must give the identical record, weekday included.
    EXPECT_EQ(date_time_to_time(&c.local), c.epoch) << c.local.month;
    date_time_t back = {};
    ASSERT_EQ(date_time_from_time(&back, c.epoch), RET_OK);
    EXPECT_EQ(memcmp(&back, &c.local, sizeof(back)), 0) << c.local.month;
  }

  date_time_t dt = make_dt(2024, 2, 28, 23, 0, 0);
  // Two hours from 23:00 on 28 February 2024 cross midnight into the leap day, a Thursday (4).
  ASSERT_EQ(date_time_add_delta(&dt, 2 * 3600), RET_OK);
  date_time_t leap_day = make_dt(2024, 2, 29, 1, 0, 0);
  EXPECT_EQ(memcmp(&dt, &leap_day, sizeof(dt)), 0);
  EXPECT_EQ(dt.wday, 4);

  // Seconds the C library cannot break down leave the record as it was.
  EXPECT_EQ(date_time_from_time(&dt, INT64_MAX), RET_BAD_PARAMS);
  EXPECT_EQ(memcmp(&dt, &leap_day, sizeof(dt)), 0);
  EXPECT_EQ(platform_date_time_to_time(nullptr), 16);
  // The platform conversion rejects a null record.
  EXPECT_EQ(platform_date_time_from_time(nullptr, 0), RET_BAD_PARAMS);
}
