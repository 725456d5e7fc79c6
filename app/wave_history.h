#pragma once
// The whole recording of one channel at a bounded size, for the global view: per bucket of
// samples the smallest and the largest value. When the buckets run out, neighbours merge and a
// bucket covers twice the samples, so an hour costs what a minute does.
#include "core/types_def.h"

// Buckets a channel keeps: with two points a bucket the global view draws at most twice this
// many points, reduced again per pixel column by the chart.
#define WAVE_HISTORY_BUCKETS 2048
#define WAVE_HISTORY_POINTS_MAX (2 * WAVE_HISTORY_BUCKETS)

typedef struct _wave_history_t {
  float lo[WAVE_HISTORY_BUCKETS];
  float hi[WAVE_HISTORY_BUCKETS];
  uint32_t buckets;  // buckets in use, the newest possibly partly filled
  uint32_t width;    // samples a full bucket covers: 1, 2, 4, ...
  uint32_t filled;   // samples in the newest bucket
  uint64_t samples;  // samples since the reset
} wave_history_t;

void wave_history_reset(wave_history_t* h);
void wave_history_push(wave_history_t* h, const float* values, uint32_t n);
// The recording as points, oldest first: one per sample while a bucket covers one sample, else
// each bucket's smallest then largest value. Returns the number of points written (at most
// WAVE_HISTORY_POINTS_MAX).
uint32_t wave_history_points(const wave_history_t* h, float* out);
