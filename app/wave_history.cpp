// The bounded whole-recording summary of a channel for the global view.
#include "app/wave_history.h"

#include <cstring>

namespace {

// Two neighbouring buckets become one: the buckets in use halve, each covers twice the samples.
void merge_pairs(wave_history_t* h) {
  uint32_t half = h->buckets / 2;
  for (uint32_t i = 0; i < half; i++) {
    float lo_a = h->lo[2 * i], lo_b = h->lo[2 * i + 1];
    float hi_a = h->hi[2 * i], hi_b = h->hi[2 * i + 1];
    h->lo[i] = lo_b < lo_a ? lo_b : lo_a;
    h->hi[i] = hi_b > hi_a ? hi_b : hi_a;
  }
  h->buckets = half;
  h->width *= 2;
  h->filled = h->width;  // the merged newest bucket is full
}

void push_one(wave_history_t* h, float v) {
  if (h->buckets > 0 && h->filled < h->width) {
    uint32_t b = h->buckets - 1;
    if (v < h->lo[b]) h->lo[b] = v;
    if (v > h->hi[b]) h->hi[b] = v;
    h->filled++;
    return;
  }
  if (h->buckets == WAVE_HISTORY_BUCKETS) merge_pairs(h);
  uint32_t b = h->buckets++;
  h->lo[b] = v;
  h->hi[b] = v;
  h->filled = 1;
}

}  // namespace

void wave_history_reset(wave_history_t* h) {
  if (h == NULL) return;
  h->buckets = 0;
  h->width = 1;
  h->filled = 0;
  h->samples = 0;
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
