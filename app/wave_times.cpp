// The times of a polled model's samples, kept beside its time axis, and the labels placed from
// them.
#include "app/wave_times.h"

#include <algorithm>

#include "chart/axis.h"
#include "core/mem.h"
#include "core/platform.h"

namespace {

const char* const TIMES_PROP = "sample_times_obj";
// The interval is the median of this many of the latest replies' intervals.
const uint32_t INTERVAL_WINDOW = 31;
const uint32_t TIME_LABEL_SIZE = 128;
const int64_t MS_PER_SECOND = 1000;

int64_t wall_clock_ms(void) {
  ve_timeval_t now;
  platform_get_time_of_day(&now);
  return (int64_t)now.tv_sec * MS_PER_SECOND + now.tv_usec / 1000;
}

wave_clock_t s_clock = wall_clock_ms;

ret_t destroy_times(void* data) {
  wave_times_t* t = (wave_times_t*)data;
  if (t == NULL) return RET_BAD_PARAMS;
  VE_FREE(t->ms);
  VE_FREE(t);
  return RET_OK;
}

int64_t time_at(const wave_times_t* t, uint64_t arrival) {
  return t->ms[arrival % t->capacity];
}

ret_t push_label(widget_t* axis, int64_t label_ms, double pos, float step, darray_t* data) {
  char text[TIME_LABEL_SIZE];
  axis_format_time(axis, text, sizeof(text), (uint64_t)(label_ms / MS_PER_SECOND));
  axis_data_t* label = axis_data_create((float)(pos * step), text);
  if (label == NULL) return RET_OOM;
  if (darray_push(data, label) != RET_OK) {
    axis_data_destroy(label);
    return RET_OOM;
  }
  return RET_OK;
}

// The first multiple of div after ms.
int64_t next_multiple(int64_t ms, int64_t div) {
  int64_t q = ms / div;
  if (ms < 0 && q * div != ms) q--;
  return (q + 1) * div;
}

struct run_t {
  uint32_t size;     // samples the series holds
  uint32_t from;     // first and last series index of the run, drawn side by side
  uint32_t to;
  int64_t position;  // axis position of series index 0 for this run
};

// Labels the samples of one run of consecutive axis positions.
ret_t label_run(widget_t* axis, const wave_times_t* t, const run_t& run, int64_t div, float step,
                darray_t* data) {
  int64_t prev = 0;
  bool has_prev = false;
  for (uint32_t i = run.from; i <= run.to; i++) {
    int64_t ms = 0;
    bool known = wave_times_get(t, run.size, i, &ms);
    double pos = (double)(run.position + i);
    if (known && !has_prev && ms % div == 0) {
      if (push_label(axis, ms, pos, step, data) != RET_OK) return RET_OOM;
    }
    // Between two samples further apart than the label spacing the module was silent: no
    // position there stands for a time, so the labels jump over it.
    if (known && has_prev && ms > prev && ms - prev <= div) {
      for (int64_t l = next_multiple(prev, div); l <= ms; l += div) {
        double at = pos - 1 + (double)(l - prev) / (double)(ms - prev);
        if (push_label(axis, l, at, step, data) != RET_OK) return RET_OOM;
      }
    }
    prev = ms;
    has_prev = known;
  }
  return RET_OK;
}

}  // namespace

void wave_times_set_clock(wave_clock_t now) {
  s_clock = now != NULL ? now : wall_clock_ms;
}

int64_t wave_times_now_ms(void) {
  return s_clock();
}

wave_times_t* wave_times_of_axis(widget_t* axis, uint32_t series_capacity) {
  return_value_if_fail(axis != NULL, NULL);
  wave_times_t* t = (wave_times_t*)widget_get_prop_pointer(axis, TIMES_PROP);
  if (t != NULL) return t;
  t = VE_ZALLOC(wave_times_t);
  return_value_if_fail(t != NULL, NULL);
  if (wave_times_reset(t, series_capacity) != RET_OK ||
      widget_set_prop_pointer_ex(axis, TIMES_PROP, t, destroy_times) != RET_OK) {
    destroy_times(t);
    return NULL;
  }
  return t;
}

ret_t wave_times_reset(wave_times_t* t, uint32_t series_capacity) {
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  uint32_t capacity = 2 * std::max<uint32_t>(series_capacity, 1);
  if (capacity != t->capacity) {
    int64_t* ms = VE_ZALLOCN(int64_t, capacity);
    return_value_if_fail(ms != NULL, RET_OOM);
    VE_FREE(t->ms);
    t->ms = ms;
    t->capacity = capacity;
  }
  t->arrived = 0;
  t->drawn = 0;
  return RET_OK;
}

ret_t wave_times_arrive(wave_times_t* t, int64_t now_ms, uint32_t count) {
  return_value_if_fail(t != NULL && t->ms != NULL, RET_BAD_PARAMS);
  if (count > t->capacity) {
    t->arrived += count - t->capacity;
    count = t->capacity;
  }
  for (uint32_t k = 0; k < count; k++) t->ms[t->arrived++ % t->capacity] = now_ms;
  return RET_OK;
}

ret_t wave_times_drawn(wave_times_t* t) {
  return_value_if_fail(t != NULL, RET_BAD_PARAMS);
  t->drawn = t->arrived;
  return RET_OK;
}

// The series' newest sample is the newest one drawn: index i is the arrival drawn - size + i.
bool wave_times_get(const wave_times_t* t, uint32_t size, uint32_t index, int64_t* ms) {
  if (t == NULL || t->ms == NULL || ms == NULL || index >= size || t->drawn < size - index) {
    return false;
  }
  uint64_t arrival = t->drawn - (size - index);
  if (t->arrived - arrival > t->capacity) return false;
  *ms = time_at(t, arrival);
  return true;
}

float wave_times_interval(const wave_times_t* t) {
  if (t == NULL || t->ms == NULL) return 0;
  int64_t found[INTERVAL_WINDOW];
  uint32_t n = 0;
  uint64_t oldest = t->arrived > t->capacity ? t->arrived - t->capacity : 0;
  // Samples of one reply share its time: only steps between replies count.
  for (uint64_t a = t->arrived; a > oldest + 1 && n < INTERVAL_WINDOW; a--) {
    int64_t step = time_at(t, a - 1) - time_at(t, a - 2);
    if (step > 0) found[n++] = step;
  }
  if (n == 0) return 0;
  std::nth_element(found, found + n / 2, found + n);
  return (float)found[n / 2];
}

ret_t wave_times_labels(widget_t* axis, uint32_t last_index, uint32_t first, uint32_t last_visible,
                        uint32_t period_start, float step, darray_t* data, void* ctx) {
  const wave_times_t* t = (const wave_times_t*)ctx;
  return_value_if_fail(axis != NULL && data != NULL && t != NULL, RET_BAD_PARAMS);
  int64_t div = widget_get_prop_int(axis, "time:div", 0);
  if (div <= 0 || first > last_visible || last_visible > last_index) return RET_BAD_PARAMS;
  if (period_start < first || period_start > last_visible + 1) period_start = first;
  uint32_t size = last_index + 1;
  // The current sweep from the axis start on; in cover mode the previous sweep stays shown ahead
  // of it, each of its samples as many positions on as the axis shows.
  if (period_start <= last_visible) {
    run_t now = {size, period_start, last_visible, -(int64_t)period_start};
    if (label_run(axis, t, now, div, step, data) != RET_OK) return RET_OOM;
  }
  if (first < period_start) {
    int64_t shown = (int64_t)last_visible - first + 1;
    run_t before = {size, first, period_start - 1, shown - (int64_t)period_start};
    if (label_run(axis, t, before, div, step, data) != RET_OK) return RET_OOM;
  }
  return RET_OK;
}
