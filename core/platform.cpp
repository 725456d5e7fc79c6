/*
 * Bridges the C library's wall clock and local-time conversion to date_time_t and to the rest of
 * the program. Two static helpers map between struct tm and date_time_t. platform_prepare installs
 * the four date-time functions as the calendar hooks, starts the monotonic clock and seeds rand.
 * The millisecond and microsecond counters only forward to the clock module, and sleep_ms blocks
 * on nanosleep.
 */
#include "core/platform.h"

#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>

#include "core/log.h"
#include "core/time_clock.h"

static void date_time_from_tm(date_time_t* dt, const struct tm* tm) {
  // The memset leaves each date_time_t field that struct tm does not supply at zero; tm counts
  // months from 0 and years from 1900, hence the offsets below.
  memset(dt, 0, sizeof(*dt));
  dt->second = tm->tm_sec;
  dt->minute = tm->tm_min;
  dt->hour = tm->tm_hour;
  dt->day = tm->tm_mday;
  dt->wday = tm->tm_wday;
  dt->month = tm->tm_mon + 1;
  dt->year = tm->tm_year + 1900;
}

// A broken-down local time whose daylight-saving flag the C library works out from the date.
static struct tm date_time_to_tm(const date_time_t* dt) {
  struct tm tm = {};
  tm.tm_sec = dt->second;
  tm.tm_min = dt->minute;
  tm.tm_hour = dt->hour;
  tm.tm_mday = dt->day;
  tm.tm_mon = dt->month - 1;
  tm.tm_year = dt->year - 1900;
  tm.tm_isdst = -1;
  return tm;
}

static struct timespec wall_clock_now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}

ret_t platform_date_time_get_now(date_time_t* dt) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  struct timespec now = wall_clock_now();
  struct tm tm;
  // localtime_r fills the caller's tm rather than a shared static one, so concurrent callers do
  // not overwrite each other's result.
  return_value_if_fail(localtime_r(&now.tv_sec, &tm) != NULL, RET_FAIL);
  date_time_from_tm(dt, &tm);
  return RET_OK;
}

ret_t platform_date_time_set_now(date_time_t* dt) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  struct tm tm = date_time_to_tm(dt);
  struct timespec ts = {};
  // mktime answers -1 for a date it cannot represent; that case and a refused clock_settime both
  // take the logging branch.
  ts.tv_sec = mktime(&tm);
  if (ts.tv_sec == (time_t)-1 || clock_settime(CLOCK_REALTIME, &ts) != 0) {
    log_debug("SetLocalTime(%d-%d-%d %d:%d:%d) failed: %u\n", dt->year, dt->month, dt->day,
              dt->hour, dt->minute, dt->second, (unsigned)errno);
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t platform_date_time_from_time(date_time_t* dt, int64_t seconds) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  time_t t = (time_t)seconds;
  struct tm tm;
  return_value_if_fail(localtime_r(&t, &tm) != NULL, RET_BAD_PARAMS);
  date_time_from_tm(dt, &tm);
  return RET_OK;
}

int64_t platform_date_time_to_time(date_time_t* dt) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  struct tm tm = date_time_to_tm(dt);
  return (int64_t)mktime(&tm);
}

ret_t platform_get_time_of_day(ve_timeval_t* out) {
  return_value_if_fail(out != NULL, RET_BAD_PARAMS);
  struct timespec now = wall_clock_now();
  out->tv_sec = (int32_t)now.tv_sec;
  // Nanoseconds are cut to whole milliseconds before scaling: 123456789 ns gives 123 ms and so
  // 123000 us.
  out->tv_usec = (int32_t)(now.tv_nsec / 1000000 * 1000);
  return RET_OK;
}

uint64_t platform_time_ms(void) {
  return clock_now_ms();
}

uint64_t platform_time_us(void) {
  return clock_now_us();
}

ret_t sleep_ms(uint32_t ms) {
  // The milliseconds are split into seconds and nanoseconds, e.g. 2500 becomes 2 s and 500000000
  // ns.
  struct timespec left = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000};
  // After a signal, nanosleep has stored the time still to sleep in left, so the loop sleeps only
  // the remainder; any other error ends the loop and the call still answers RET_OK.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  return RET_OK;
}

ret_t platform_prepare(void) {
  static std::atomic<bool> s_prepared{false};
  // exchange sets the flag and answers its old value in one step, so only the first caller runs
  // the setup below.
  if (s_prepared.exchange(true)) {
    return RET_OK;
  }
  // Static, so the hooks stay valid after this call returns and they are installed.
  static const date_time_hooks_t s_platform_hooks = {
      .get_now = platform_date_time_get_now,
      .set_now = platform_date_time_set_now,
      .from_time = platform_date_time_from_time,
      .to_time = platform_date_time_to_time,
  };
  clock_init();
  date_time_global_init_ex(&s_platform_hooks);
  srand((unsigned)time(NULL));
  return RET_OK;
}
