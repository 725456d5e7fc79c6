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

// When the samples of a recording were taken, bucketed as a channel's values are (as many
// samples give the same buckets): per bucket the times of its first and its last sample.
typedef struct _wave_history_times_t {
  int64_t first_ms[WAVE_HISTORY_BUCKETS];
  int64_t last_ms[WAVE_HISTORY_BUCKETS];
  uint32_t buckets;
  uint32_t width;
  uint32_t filled;
  uint64_t samples;
} wave_history_times_t;

void wave_history_times_reset(wave_history_times_t* h);
// count samples taken at ms.
void wave_history_times_push(wave_history_times_t* h, int64_t ms, uint32_t count);
// The number of points wave_history_points draws of as many samples.
uint32_t wave_history_times_points(const wave_history_times_t* h);
// The time of point i of those: its sample's while a bucket covers one sample, else its
// bucket's first sample's for the first point and its last sample's for the second. False past
// the newest point.
bool wave_history_times_at(const wave_history_times_t* h, uint32_t point, int64_t* ms);
