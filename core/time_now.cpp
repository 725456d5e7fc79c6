/*
 * Second, millisecond and microsecond readings of the platform clock; seconds drop the remainder.
 */
#include "core/time_now.h"

#include "core/platform.h"

uint64_t time_now_s(void) {
  return platform_time_ms() / 1000;
}

uint64_t time_now_ms(void) {
  return platform_time_ms();
}

uint64_t time_now_us(void) {
  return platform_time_us();
}
