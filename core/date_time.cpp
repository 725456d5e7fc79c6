/*
 * Calendar arithmetic on date_time_t records, where every contact with the system clock goes
 * through a hook table that the global init functions fill. Creating or initializing a record
 * calls get_now, the epoch conversions and add_delta call from_time and to_time, and date_time_set
 * calls set_now; none of them works before its hook is installed. The setters of year, month and
 * day keep wday in step through date_time_get_wday, which needs only the day table here.
 */
#include "core/date_time.h"

#include "core/mem.h"

// Zero until a global init function runs, so each hook starts out NULL.
static date_time_hooks_t s_date_time_hooks;

static const char* const s_month_names[] = {"Jan", "Feb", "Mar",  "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
static const char* const s_wday_names[] = {"Sun", "Mon", "Tues", "Wed", "Thur", "Fri", "Sat"};
// Lengths for a common year; date_time_get_days supplies February's 29th day.
static const uint8_t s_month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

date_time_t* date_time_init(date_time_t* dt) {
  return_value_if_fail(dt != NULL, NULL);
  // Cleared before the hook check, so a caller that gets NULL back still holds a zeroed record.
  memset(dt, 0, sizeof(*dt));
  return_value_if_fail(s_date_time_hooks.get_now != NULL, NULL);
  s_date_time_hooks.get_now(dt);
  return dt;
}

date_time_t* date_time_create(void) {
  date_time_t* dt = VE_ZALLOC(date_time_t);
  return_value_if_fail(dt != NULL, NULL);
  if (date_time_init(dt) == NULL) {
    VE_FREE(dt);
  }
  return dt;
}

ret_t date_time_destroy(date_time_t* dt) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  VE_FREE(dt);
  return RET_OK;
}

static void date_time_update_wday(date_time_t* dt) {
  dt->wday = date_time_get_wday((uint32_t)dt->year, (uint32_t)dt->month, (uint32_t)dt->day);
}

ret_t date_time_set_year(date_time_t* dt, uint32_t year) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  dt->year = (int32_t)year;
  date_time_update_wday(dt);
  return RET_OK;
}

ret_t date_time_set_month(date_time_t* dt, uint32_t month) {
  return_value_if_fail(dt != NULL && month >= 1 && month <= 12, RET_BAD_PARAMS);
  dt->month = (int32_t)month;
  date_time_update_wday(dt);
  return RET_OK;
}

ret_t date_time_set_day(date_time_t* dt, uint32_t day) {
  // There is no range check, so a day the month lacks is stored and shows as wday -1: setting
  // month 2 and then day 29 in 2023 leaves wday -1.
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  dt->day = (int32_t)day;
  date_time_update_wday(dt);
  return RET_OK;
}

ret_t date_time_set_hour(date_time_t* dt, uint32_t hour) {
  return_value_if_fail(dt != NULL && hour < 24, RET_BAD_PARAMS);
  dt->hour = (int32_t)hour;
  return RET_OK;
}

ret_t date_time_set_minute(date_time_t* dt, uint32_t minute) {
  return_value_if_fail(dt != NULL && minute < 60, RET_BAD_PARAMS);
  dt->minute = (int32_t)minute;
  return RET_OK;
}

ret_t date_time_set_second(date_time_t* dt, uint32_t second) {
  return_value_if_fail(dt != NULL && second < 60, RET_BAD_PARAMS);
  dt->second = (int32_t)second;
  return RET_OK;
}

ret_t date_time_set(date_time_t* dt) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s_date_time_hooks.set_now != NULL, RET_NOT_IMPL);
  return s_date_time_hooks.set_now(dt);
}

ret_t date_time_from_time(date_time_t* dt, int64_t seconds) {
  // Unlike date_time_set, a missing hook answers RET_BAD_PARAMS here, not RET_NOT_IMPL.
  return_value_if_fail(dt != NULL && s_date_time_hooks.from_time != NULL, RET_BAD_PARAMS);
  return s_date_time_hooks.from_time(dt, seconds);
}

int64_t date_time_to_time(date_time_t* dt) {
  return_value_if_fail(dt != NULL && s_date_time_hooks.to_time != NULL, RET_BAD_PARAMS);
  return s_date_time_hooks.to_time(dt);
}

ret_t date_time_add_delta(date_time_t* dt, int64_t delta) {
  return_value_if_fail(dt != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s_date_time_hooks.from_time != NULL && s_date_time_hooks.to_time != NULL,
                       RET_BAD_PARAMS);
  // This is a round trip through epoch seconds, so both hooks are needed and the carries across
  // minutes, days, months and years are left to from_time.
  return s_date_time_hooks.from_time(dt, s_date_time_hooks.to_time(dt) + delta);
}

bool date_time_is_leap(uint32_t year) {
  // A year is leap when divisible by 4, but a century year only when divisible by 400: 2024 and
  // 2000 are leap, 1900 is not.
  return year % 100 != 0 ? year % 4 == 0 : year % 400 == 0;
}

uint32_t date_time_get_days(uint32_t year, uint32_t month) {
  return_value_if_fail(month >= 1 && month <= 12, (uint32_t)-1);
  if (month == 2 && date_time_is_leap(year)) {
    return 29;
  }
  return s_month_days[month - 1];
}

int32_t date_time_get_wday(uint32_t year, uint32_t month, uint32_t day) {
  return_value_if_fail(year <= 10000 && month >= 1 && month <= 12, -1);
  return_value_if_fail(day >= 1 && day <= date_time_get_days(year, month), -1);
  // Zeller-style count with March as the first month, so the leap day ends the year.
  int32_t a = (int32_t)((14 - month) / 12);
  // January and February count as months 11 and 12 of the previous year. For 2024-03-01, a = 0, y
  // = 2024 and m = 1, so sum = 1 + 2024 + 506 - 20 + 5 + 2 = 2518, and 2518 % 7 = 5, a Friday.
  int32_t y = (int32_t)year - a;
  int32_t m = (int32_t)month + 12 * a - 2;
  int32_t sum = (int32_t)day + y + y / 4 - y / 100 + y / 400 + (31 * m) / 12;
  return (int32_t)((uint32_t)sum % 7);
}

const char* date_time_get_month_name(uint32_t month) {
  return_value_if_fail(month >= 1 && month <= 12, NULL);
  return s_month_names[month - 1];
}

const char* date_time_get_wday_name(uint32_t wday) {
  return_value_if_fail(wday < ARRAY_SIZE(s_wday_names), NULL);
  return s_wday_names[wday];
}

ret_t date_time_global_init_ex(const date_time_hooks_t* hooks) {
  return_value_if_fail(hooks != NULL, RET_BAD_PARAMS);
  s_date_time_hooks = *hooks;
  return RET_OK;
}

ret_t date_time_global_init(date_time_get_now_t get_now) {
  s_date_time_hooks.get_now = get_now;
  return RET_OK;
}

ret_t date_time_global_init_with_set(date_time_get_now_t get_now, date_time_set_now_t set_now) {
  s_date_time_hooks.get_now = get_now;
  s_date_time_hooks.set_now = set_now;
  return RET_OK;
}
