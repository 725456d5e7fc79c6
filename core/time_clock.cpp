/*
 * Reads CLOCK_MONOTONIC in nanoseconds and subtracts a start reading taken by clock_init, so every
 * reading is relative to that moment; the remaining functions convert or compare such readings.
 */
#include "core/time_clock.h"

#include <time.h>

#include <atomic>

// The counter is CLOCK_MONOTONIC in nanoseconds, so its frequency is 1e9 counts per second.
static std::atomic<int64_t> s_clock_start{0};

static int64_t clock_counter(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

ret_t clock_setup(void) {
  // Calling it again moves the zero point, and readings taken before and after are then not
  // comparable.
  s_clock_start.store(clock_counter(), std::memory_order_relaxed);
  return RET_OK;
}

ret_t clock_init(void) {
  return clock_setup();
}

uint64_t clock_now_ns(void) {
  return (uint64_t)(clock_counter() - s_clock_start.load(std::memory_order_relaxed));
}

uint64_t clock_now_us(void) {
  return clock_now_ns() / 1000;
}

uint64_t clock_now_ms(void) {
  return clock_now_ns() / 1000000;
}

int64_t clock_muldiv(int64_t value, int64_t numer, int64_t denom) {
  return_value_if_fail(denom != 0, 0);
  // Splits value into quotient and remainder so that the full value*numer product is never formed:
  // 10*3/4 gives 2*3 + (2*3)/4 = 6 + 1 = 7.
  return (value / denom) * numer + ((value % denom) * numer) / denom;
}

uint64_t clock_diff(uint64_t now, uint64_t old) {
  return now > old ? now - old : 1;
}

uint64_t clock_since(uint64_t start) {
  return clock_diff(clock_now_ns(), start);
}

uint64_t clock_laptime(uint64_t* last) {
  return_value_if_fail(last != NULL, 0);
  uint64_t now = clock_now_ns();
  uint64_t lap = *last == 0 ? 0 : clock_diff(now, *last);
  *last = now;
  return lap;
}

double clock_to_sec(uint64_t ns) {
  return (double)ns / 1e9;
}

double clock_to_ms(uint64_t ns) {
  return (double)ns / 1e6;
}

double clock_to_us(uint64_t ns) {
  return (double)ns / 1e3;
}

double clock_to_ns(uint64_t ns) {
  return (double)ns;
}
