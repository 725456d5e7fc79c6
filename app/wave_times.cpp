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
// Of the usual distance between two labels, what the label after a jump must keep from the one
// before it: closer, their texts would run into each other.
const double LABEL_DISTANCE_KEPT = 0.75;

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

// The first multiple of div after ms.
int64_t next_multiple(int64_t ms, int64_t div) {
  int64_t q = ms / div;
  if (ms < 0 && q * div != ms) q--;
  return (q + 1) * div;
}

struct run_t {
  uint32_t from;     // first and last series index of the run, drawn side by side
  uint32_t to;
  int64_t position;  // axis position of series index 0 for this run
};

// Calls visit(position, ms, has_before, before_ms) for each sample of a run whose time is
// known; has_before tells whether the time of the sample before it in the run is known too.
template <typename F>
void walk_run(const wave_times_t* t, uint32_t size, const run_t& run, F&& visit) {
  int64_t before = 0;
  bool has_before = false;
  for (uint32_t i = run.from; i <= run.to; i++) {
    int64_t ms = 0;
    bool known = wave_times_get(t, size, i, &ms);
    if (known) visit((double)(run.position + i), ms, has_before, before);
    before = ms;
    has_before = known;
  }
}

// Between two samples further apart than the label spacing the module was silent: no position
// there stands for a time, so the labels jump over it.
bool is_silence(int64_t from_ms, int64_t to_ms, int64_t div) {
  return to_ms - from_ms > div;
}

struct labeller_t {
  widget_t* axis;
  const wave_times_t* times;
  uint32_t size;  // samples the series holds
  int64_t div;
  float step;
  darray_t* data;
  // Where a silence was jumped over, or the previous sweep begins, the next label may come
  // closer than labels usually stand: it is left out when nearer than this many positions.
  double min_distance = 0;
  double last = 0;  // position of the label before
  bool any = false;
  ret_t ret = RET_OK;

  // The usual distance comes from the usual interval between the samples shown.
  void usual_spacing(const run_t* runs, uint32_t count) {
    double gaps_ms = 0;
    uint32_t steps = 0;
    for (uint32_t r = 0; r < count; r++) {
      walk_run(times, size, runs[r], [&](double, int64_t ms, bool has_before, int64_t before) {
        if (!has_before || ms < before || is_silence(before, ms, div)) return;
        gaps_ms += (double)(ms - before);
        steps++;
      });
    }
    if (gaps_ms > 0) min_distance = LABEL_DISTANCE_KEPT * (double)div * steps / gaps_ms;
  }

  void push(int64_t label_ms, double pos) {
    if (ret != RET_OK || (any && pos - last < min_distance)) return;
    char text[TIME_LABEL_SIZE];
    axis_format_time(axis, text, sizeof(text), (uint64_t)(label_ms / MS_PER_SECOND));
    axis_data_t* label = axis_data_create((float)(pos * step), text);
    if (label == NULL) {
      ret = RET_OOM;
      return;
    }
    if (darray_push(data, label) != RET_OK) {
      axis_data_destroy(label);
      ret = RET_OOM;
      return;
    }
    last = pos;
    any = true;
  }

  // A label stands where its time falls between two samples' times.
  void label(const run_t& run) {
    walk_run(times, size, run, [&](double pos, int64_t ms, bool has_before, int64_t before) {
      if (!has_before) {
        if (ms % div == 0) push(ms, pos);
        return;
      }
      if (ms <= before || is_silence(before, ms, div)) return;
      for (int64_t l = next_multiple(before, div); l <= ms; l += div) {
        push(l, pos - 1 + (double)(l - before) / (double)(ms - before));
      }
    });
  }
};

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
  // The current sweep from the axis start on; in cover mode the previous sweep stays shown ahead
  // of it, each of its samples as many positions on as the axis shows.
  int64_t shown = (int64_t)last_visible - first + 1;
  run_t runs[2];
  uint32_t count = 0;
  if (period_start <= last_visible) {
    runs[count++] = {period_start, last_visible, -(int64_t)period_start};
  }
  if (first < period_start) {
    runs[count++] = {first, period_start - 1, shown - (int64_t)period_start};
  }
  labeller_t labeller = {axis, t, last_index + 1, div, step, data};
  labeller.usual_spacing(runs, count);
  for (uint32_t r = 0; r < count; r++) labeller.label(runs[r]);
  return labeller.ret;
}
