#pragma once
// Local wall time broken down into fields. The record is filled and converted through four
// hooks, installed once by the platform layer, so the calendar code makes no system calls.
#include "core/types_def.h"

typedef struct _date_time_t {
  int32_t second;  // 0..59
  int32_t minute;  // 0..59
  int32_t hour;    // 0..23
  int32_t day;     // 1..31, day of the month
  int32_t wday;    // 0..6, 0 = Sunday; -1 when the date is not valid
  int32_t month;   // 1..12
  int32_t year;    // full year, e.g. 2024
} date_time_t;

typedef ret_t (*date_time_get_now_t)(date_time_t* dt);
typedef ret_t (*date_time_set_now_t)(date_time_t* dt);
typedef ret_t (*date_time_from_time_t)(date_time_t* dt, int64_t seconds);
typedef int64_t (*date_time_to_time_t)(date_time_t* dt);

typedef struct _date_time_hooks_t {
  date_time_get_now_t get_now;
  date_time_set_now_t set_now;
  date_time_from_time_t from_time;
  date_time_to_time_t to_time;
} date_time_hooks_t;

// A new record holding the current local time; NULL without memory or without a get_now hook.
date_time_t* date_time_create(void);
// Zeroes dt and fills it with the current local time; NULL (dt zeroed) without a get_now hook.
date_time_t* date_time_init(date_time_t* dt);
ret_t date_time_destroy(date_time_t* dt);

// The setters of year, month and day recompute wday (-1 for a day the month does not have).
ret_t date_time_set_year(date_time_t* dt, uint32_t year);
ret_t date_time_set_month(date_time_t* dt, uint32_t month);
ret_t date_time_set_day(date_time_t* dt, uint32_t day);
ret_t date_time_set_hour(date_time_t* dt, uint32_t hour);
ret_t date_time_set_minute(date_time_t* dt, uint32_t minute);
ret_t date_time_set_second(date_time_t* dt, uint32_t second);

// Sets the system's local time; RET_NOT_IMPL without a set_now hook.
ret_t date_time_set(date_time_t* dt);
ret_t date_time_from_time(date_time_t* dt, int64_t seconds);
// Seconds since the epoch; 16 (the code of RET_BAD_PARAMS) for NULL dt or without the hook.
int64_t date_time_to_time(date_time_t* dt);
ret_t date_time_add_delta(date_time_t* dt, int64_t delta);

bool date_time_is_leap(uint32_t year);
// Days of the month (29 for February of a leap year); all bits set for a month outside 1..12.
uint32_t date_time_get_days(uint32_t year, uint32_t month);
// 0..6 (0 = Sunday), or -1 for a year above 10000 or a month or day the calendar lacks.
int32_t date_time_get_wday(uint32_t year, uint32_t month, uint32_t day);
const char* date_time_get_month_name(uint32_t month);
const char* date_time_get_wday_name(uint32_t wday);

// Copies all four hooks, NULL entries included.
ret_t date_time_global_init_ex(const date_time_hooks_t* hooks);
// Install get_now (and set_now); the other hooks stay as they were.
ret_t date_time_global_init(date_time_get_now_t get_now);
ret_t date_time_global_init_with_set(date_time_get_now_t get_now, date_time_set_now_t set_now);
