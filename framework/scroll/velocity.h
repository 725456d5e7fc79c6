#pragma once
// Smoothed pointer velocity from a stream of (time, x, y) samples, in pixels per second.
#include "core/types_def.h"

typedef struct _velocity_t {
  uint64_t time;  // of the last sample, ms; 0 means no sample yet
  uint32_t state;  // 0: one sample, no velocity yet; 1: velocity valid
  float x;
  float vx;
  float y;
  float vy;
} velocity_t;

velocity_t* velocity_reset(velocity_t* velocity);
ret_t velocity_update(velocity_t* velocity, uint32_t time, int32_t x, int32_t y);
