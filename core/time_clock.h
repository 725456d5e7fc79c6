#pragma once
// The monotonic clock: nanoseconds since clock_init, never wall time. It stamps events, drives
// timers and measures command time-outs; any thread may read it once clock_init has run.
#include "core/types_def.h"

// Takes the start reading; every later reading counts from here.
ret_t clock_init(void);
ret_t clock_setup(void);

uint64_t clock_now_ns(void);
uint64_t clock_now_us(void);
uint64_t clock_now_ms(void);

// value * numer / denom without overflowing the product while value / denom stays small;
// 0 for a denominator of 0.
int64_t clock_muldiv(int64_t value, int64_t numer, int64_t denom);
// now - old when now is later; otherwise 1, so that a difference is never 0.
uint64_t clock_diff(uint64_t now, uint64_t old);
uint64_t clock_since(uint64_t start);
// Nanoseconds since *last (0 on the first call, when *last is 0); stores now in *last.
uint64_t clock_laptime(uint64_t* last);

double clock_to_sec(uint64_t ns);
double clock_to_ms(uint64_t ns);
double clock_to_us(uint64_t ns);
double clock_to_ns(uint64_t ns);
