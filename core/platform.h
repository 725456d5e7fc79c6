#pragma once
// The platform layer: the monotonic clock, the calendar hooks over the C library's local time,
// a millisecond sleep and the seed of the C random generator.
#include "core/date_time.h"

// Seconds since the epoch and the microseconds of the current second (millisecond precision).
typedef struct _ve_timeval_t {
  int32_t tv_sec;
  int32_t tv_usec;
} ve_timeval_t;

// Once per process (later calls answer RET_OK at once): starts the clock, installs the four
// calendar hooks and seeds the C random generator. Runs before anything reads a clock.
ret_t platform_prepare(void);

uint64_t platform_time_ms(void);
uint64_t platform_time_us(void);
ret_t sleep_ms(uint32_t ms);

ret_t platform_date_time_get_now(date_time_t* dt);
// Needs the right to set the system clock; without it logs the failure and answers RET_FAIL.
ret_t platform_date_time_set_now(date_time_t* dt);
// RET_BAD_PARAMS, dt unchanged, for seconds the C library cannot break down.
ret_t platform_date_time_from_time(date_time_t* dt, int64_t seconds);
// The C library decides whether daylight saving applies to the date; 16 for NULL dt.
int64_t platform_date_time_to_time(date_time_t* dt);
ret_t platform_get_time_of_day(ve_timeval_t* out);
