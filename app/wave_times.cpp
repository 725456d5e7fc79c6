// The times of a polled model's samples, kept beside its time axis, and the labels placed from
// them.
#include "app/wave_times.h"

#include <algorithm>
#include <cstdio>

#include "chart/axis.h"
#include "core/mem.h"
#include "core/platform.h"

namespace {

const char* const TIMES_PROP = "sample_times_obj";
// The interval is the median of this many of the latest replies' intervals.
const uint32_t INTERVAL_WINDOW = 31;
const uint32_t TIME_LABEL_SIZE = 128;
const int64_t MS_PER_SECOND = 1000;
const double MS_PER_SECOND_F = 1000.0;
// Of the usual distance between two labels, what the label after a jump must keep from the one
// before it: closer, their texts would run into each other.
const double LABEL_DISTANCE_KEPT = 0.75;
// The global view's labels divide twice the time so far into this many steps.
const int64_t GLOBAL_LABEL_STEPS = 10;
// In the global view a gap between two replies longer than this is a silence: the real-time
// view's label spacing of a polled model, so that both views jump over the same silences.
const int64_t GLOBAL_SILENCE_MS = 2000;

int64_t wall_clock_ms(void) {
  ve_timeval_t now;
  platform_get_time_of_day(&now);
  return (int64_t)now.tv_sec * MS_PER_SECOND + now.tv_usec / 1000;
}

wave_clock_t s_clock = wall_clock_ms;

ret_t destroy_times(void* data) {
  wave_times_t* t = (wave_times_t*)data;
  if (t == NULL) return RET_BAD_PARAMS;
  wave_times_deinit(t);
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

// Where the labels of a view take their times from.
struct time_source_ops_t {
  // The time of series index i; false when it is not known.
  bool (*time_of)(const void* src, uint32_t i, int64_t* ms);
  // Whether the module was silent between index i - 1, taken at before_ms, and index i.
  bool (*silent)(const void* src, uint32_t i, int64_t before_ms, int64_t ms);
  // The text of the label at ms.
  void (*text)(const void* src, widget_t* axis, int64_t ms, char* buf, uint32_t size);
};

// The real-time view: the times of the samples the series holds, labelled with the time of day.
struct live_source_t {
  const wave_times_t* times;
  uint32_t size;  // samples the series holds
  int64_t div;    // the label spacing
};

bool live_time_of(const void* src, uint32_t i, int64_t* ms) {
  const live_source_t* s = (const live_source_t*)src;
  return wave_times_get(s->times, s->size, i, ms);
}

// Between two samples further apart than the label spacing the module was silent: no position
// there stands for a time, so the labels jump over it.
bool live_silent(const void* src, uint32_t, int64_t before_ms, int64_t ms) {
  return ms - before_ms > ((const live_source_t*)src)->div;
}

void live_text(const void*, widget_t* axis, int64_t ms, char* buf, uint32_t size) {
  axis_format_time(axis, buf, size, (uint64_t)(ms / MS_PER_SECOND));
}

const time_source_ops_t s_live_ops = {
    .time_of = live_time_of,
    .silent = live_silent,
    .text = live_text,
};

// The global view: the times of the whole recording's points, labelled in seconds since the
// start.
struct whole_source_t {
  const wave_history_times_t* times;
  int64_t start_ms;
};

bool whole_time_of(const void* src, uint32_t i, int64_t* ms) {
  return wave_history_times_at(((const whole_source_t*)src)->times, i, ms);
}

// The two points of a bucket covering several samples are its smallest and largest values, not
// two times in a row: only the gap between two buckets tells a silence.
bool whole_silent(const void* src, uint32_t i, int64_t before_ms, int64_t ms) {
  const wave_history_times_t* t = ((const whole_source_t*)src)->times;
  bool between_buckets = t->width == 1 || i % 2 == 0;
  return between_buckets && ms - before_ms > GLOBAL_SILENCE_MS;
}

void whole_text(const void* src, widget_t*, int64_t ms, char* buf, uint32_t size) {
  double seconds = (double)(ms - ((const whole_source_t*)src)->start_ms) / MS_PER_SECOND_F;
  snprintf(buf, size, "%.1f", seconds);
}

const time_source_ops_t s_whole_ops = {
    .time_of = whole_time_of,
    .silent = whole_silent,
    .text = whole_text,
};

struct run_t {
  uint32_t from;     // first and last series index of the run, drawn side by side
  uint32_t to;
  int64_t position;  // axis position of series index 0 for this run
};

struct labeller_t {
  widget_t* axis;
  const time_source_ops_t* ops;
  const void* src;
  int64_t origin;  // labels stand at origin + k div
  int64_t div;
  float step;
  darray_t* data;
  // Where a silence was jumped over, or the previous sweep begins, the next label may come
  // closer than labels usually stand: it is left out when nearer than this many positions.
  double min_distance = 0;
  double ms_per_position = 0;  // the usual time between two neighbouring samples
  double last = 0;             // position of the label before
  bool any = false;
  bool jumped = false;  // a silence or a sweep boundary lies between the label before and the next
  ret_t ret = RET_OK;

  // Calls visit(i, position, ms, has_before, before_ms) for each sample of a run whose time is
  // known; has_before tells whether the time of the sample before it in the run is known too.
  template <typename F>
  void walk(const run_t& run, F&& visit) {
    int64_t before = 0;
    bool has_before = false;
    for (uint32_t i = run.from; i <= run.to; i++) {
      int64_t ms = 0;
      bool known = ops->time_of(src, i, &ms);
      if (known) visit(i, (double)(run.position + i), ms, has_before, before);
      before = ms;
      has_before = known;
    }
  }

  bool is_silence(uint32_t i, int64_t before, int64_t ms) const {
    return ms < before || ops->silent(src, i, before, ms);
  }

  int64_t next_label(int64_t ms) const { return origin + next_multiple(ms - origin, div); }

  // The usual distance comes from the usual interval between the samples shown.
  void usual_spacing(const run_t* runs, uint32_t count) {
    double gaps_ms = 0;
    uint32_t steps = 0;
    for (uint32_t r = 0; r < count; r++) {
      walk(runs[r], [&](uint32_t i, double, int64_t ms, bool has_before, int64_t before) {
        if (!has_before || is_silence(i, before, ms)) return;
        gaps_ms += (double)(ms - before);
        steps++;
      });
    }
    if (gaps_ms <= 0) return;
    ms_per_position = gaps_ms / steps;
    min_distance = LABEL_DISTANCE_KEPT * (double)div / ms_per_position;
  }

  // Labels keep their usual distance by themselves; only the first after a jump may come too
  // close to the one before it.
  void push(int64_t label_ms, double pos) {
    bool after_jump = jumped;
    jumped = false;
    if (ret != RET_OK || (after_jump && any && pos - last < min_distance)) return;
    char text[TIME_LABEL_SIZE];
    ops->text(src, axis, label_ms, text, sizeof(text));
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
    walk(run, [&](uint32_t i, double pos, int64_t ms, bool has_before, int64_t before) {
      if (!has_before) {
        if (i != run.from) jumped = true;  // the times before it are not known
        if ((ms - origin) % div == 0) push(ms, pos);
        return;
      }
      if (is_silence(i, before, ms)) {
        jumped = true;
        return;
      }
      for (int64_t l = next_label(before); l <= ms; l += div) {
        push(l, pos - 1 + (double)(l - before) / (double)(ms - before));
      }
    });
  }

  // Past the newest sample, at position newest_pos, the axis runs on at the usual pace up to
  // position end: labels there stand where later samples would.
  void extend(int64_t newest_ms, double newest_pos, double end, int64_t until_ms) {
    if (ms_per_position <= 0) return;
    for (int64_t l = next_label(newest_ms); l <= until_ms; l += div) {
      double pos = newest_pos + (double)(l - newest_ms) / ms_per_position;
      if (pos > end) return;
      push(l, pos);
    }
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

wave_times_t* wave_times_find(widget_t* axis) {
  return axis != NULL ? (wave_times_t*)widget_get_prop_pointer(axis, TIMES_PROP) : NULL;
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
  if (t->whole == NULL) {
    t->whole = VE_ZALLOC(wave_history_times_t);
    return_value_if_fail(t->whole != NULL, RET_OOM);
  }
  wave_history_times_reset(t->whole);
  t->arrived = 0;
  t->drawn = 0;
  t->start_ms = s_clock();
  return RET_OK;
}

void wave_times_deinit(wave_times_t* t) {
  if (t == NULL) return;
  VE_FREE(t->ms);
  VE_FREE(t->whole);
  t->capacity = 0;
}

ret_t wave_times_arrive(wave_times_t* t, int64_t now_ms, uint32_t count) {
  return_value_if_fail(t != NULL && t->ms != NULL, RET_BAD_PARAMS);
  wave_history_times_push(t->whole, now_ms, count);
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
  live_source_t src = {t, last_index + 1, div};
  labeller_t labeller = {axis, &s_live_ops, &src, 0, div, step, data};
  labeller.usual_spacing(runs, count);
  for (uint32_t r = 0; r < count; r++) {
    if (r > 0) labeller.jumped = true;  // the previous sweep begins
    labeller.label(runs[r]);
  }
  return labeller.ret;
}

ret_t wave_times_global_labels(widget_t* axis, uint32_t last_index, uint32_t first,
                               uint32_t last_visible, uint32_t period_start, float step,
                               darray_t* data, void* ctx) {
  (void)first;
  (void)last_visible;
  (void)period_start;
  const wave_times_t* t = (const wave_times_t*)ctx;
  return_value_if_fail(axis != NULL && data != NULL && t != NULL, RET_BAD_PARAMS);
  // The series shows the recording's points from the axis start on, the axis twice as long.
  uint32_t points = std::min(last_index + 1, wave_history_times_points(t->whole));
  int64_t oldest = 0;
  int64_t newest = 0;
  if (points == 0 || !wave_history_times_at(t->whole, 0, &oldest) ||
      !wave_history_times_at(t->whole, points - 1, &newest)) {
    return RET_OK;
  }
  int64_t div = 2 * (newest - t->start_ms) / GLOBAL_LABEL_STEPS;
  if (div <= 0) return RET_OK;
  whole_source_t src = {t->whole, t->start_ms};
  labeller_t labeller = {axis, &s_whole_ops, &src, t->start_ms, div, step, data};
  run_t run = {0, points - 1, 0};
  labeller.usual_spacing(&run, 1);
  // The axis starts with the recording, unless the module was silent from the start on.
  int64_t waited = oldest - t->start_ms;
  if (waited > 0 && waited < div && waited <= GLOBAL_SILENCE_MS) labeller.push(t->start_ms, 0);
  labeller.label(run);
  double end = (double)axis_get_range(axis, true) - 1;
  labeller.extend(newest, (double)(points - 1), end, t->start_ms + GLOBAL_LABEL_STEPS * div);
  return labeller.ret;
}
