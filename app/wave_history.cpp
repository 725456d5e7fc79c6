// The bounded whole-recording summary of a channel for the global view, and the times of its
// samples.
#include "app/wave_history.h"

#include <cstring>

namespace {

// The bucket the next sample joins: the newest while it is not full, else a new one. When all
// are in use, neighbouring buckets first become one through merge(h, i, 2 i, 2 i + 1): the
// buckets in use halve and each covers twice the samples. Sets opened when the bucket is new.
template <typename H, typename Merge>
uint32_t next_bucket(H* h, bool* opened, Merge&& merge) {
  if (h->buckets > 0 && h->filled < h->width) {
    h->filled++;
    *opened = false;
    return h->buckets - 1;
  }
  if (h->buckets == WAVE_HISTORY_BUCKETS) {
    uint32_t half = h->buckets / 2;
    for (uint32_t i = 0; i < half; i++) merge(h, i, 2 * i, 2 * i + 1);
    h->buckets = half;
    h->width *= 2;
  }
  h->filled = 1;
  *opened = true;
  return h->buckets++;
}

template <typename H>
void reset_buckets(H* h) {
  h->buckets = 0;
  h->width = 1;
  h->filled = 0;
  h->samples = 0;
}

void merge_values(wave_history_t* h, uint32_t into, uint32_t a, uint32_t b) {
  float lo_a = h->lo[a], lo_b = h->lo[b];
  float hi_a = h->hi[a], hi_b = h->hi[b];
  h->lo[into] = lo_b < lo_a ? lo_b : lo_a;
  h->hi[into] = hi_b > hi_a ? hi_b : hi_a;
}

void push_one(wave_history_t* h, float v) {
  bool opened = false;
  uint32_t b = next_bucket(h, &opened, merge_values);
  if (opened) {
    h->lo[b] = v;
    h->hi[b] = v;
    return;
  }
  if (v < h->lo[b]) h->lo[b] = v;
  if (v > h->hi[b]) h->hi[b] = v;
}

void merge_times(wave_history_times_t* h, uint32_t into, uint32_t a, uint32_t b) {
  h->first_ms[into] = h->first_ms[a];
  h->last_ms[into] = h->last_ms[b];
}

}  // namespace

void wave_history_reset(wave_history_t* h) {
  if (h != NULL) reset_buckets(h);
}

void wave_history_push(wave_history_t* h, const float* values, uint32_t n) {
  if (h == NULL || values == NULL) return;
  for (uint32_t i = 0; i < n; i++) push_one(h, values[i]);
  h->samples += n;
}

uint32_t wave_history_points(const wave_history_t* h, float* out) {
  if (h == NULL || out == NULL) return 0;
  if (h->width == 1) {
    memcpy(out, h->lo, h->buckets * sizeof(float));
    return h->buckets;
  }
  uint32_t n = 0;
  for (uint32_t b = 0; b < h->buckets; b++) {
    out[n++] = h->lo[b];
    out[n++] = h->hi[b];
  }
  return n;
}

void wave_history_times_reset(wave_history_times_t* h) {
  if (h != NULL) reset_buckets(h);
}

void wave_history_times_push(wave_history_times_t* h, int64_t ms, uint32_t count) {
  if (h == NULL) return;
  for (uint32_t i = 0; i < count; i++) {
    bool opened = false;
    uint32_t b = next_bucket(h, &opened, merge_times);
    if (opened) h->first_ms[b] = ms;
    h->last_ms[b] = ms;
  }
  h->samples += count;
}

uint32_t wave_history_times_points(const wave_history_times_t* h) {
  if (h == NULL) return 0;
  return h->width == 1 ? h->buckets : 2 * h->buckets;
}

bool wave_history_times_at(const wave_history_times_t* h, uint32_t point, int64_t* ms) {
  if (h == NULL || ms == NULL || point >= wave_history_times_points(h)) return false;
  if (h->width == 1) {
    *ms = h->first_ms[point];
  } else {
    *ms = point % 2 == 0 ? h->first_ms[point / 2] : h->last_ms[point / 2];
  }
  return true;
}
