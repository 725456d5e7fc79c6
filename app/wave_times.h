#pragma once
// When each sample a polled model's chart holds was taken, and the time-axis labels placed from
// those times: a silence between two replies stays where it happened instead of stretching the
// whole time axis, and labels never name a time no sample around them was taken at.
#include "app/wave_history.h"
#include "core/types_def.h"
#include "framework/widget/widget.h"

// Milliseconds since the epoch on the wall clock, the clock the CSV rows are stamped with.
typedef int64_t (*wave_clock_t)(void);

typedef struct _wave_times_t {
  int64_t* ms;        // sample times by arrival index, modulo capacity
  uint32_t capacity;  // twice the series' capacity: a pause keeps the shown samples' times
  uint64_t arrived;   // samples since the start
  uint64_t drawn;     // of them, those the series has received (fewer while paused)
  int64_t start_ms;   // when the recording started
  wave_history_times_t* whole;  // the times of every sample since the start, for the global view
} wave_times_t;

// The clock the pages stamp samples with; NULL goes back to the wall clock.
void wave_times_set_clock(wave_clock_t now);
int64_t wave_times_now_ms(void);

// The record kept by a time axis whose series hold at most series_capacity samples, created on
// first use; NULL without memory. Emptied by wave_times_reset at each start.
wave_times_t* wave_times_of_axis(widget_t* axis, uint32_t series_capacity);
// The record the axis keeps, NULL when it keeps none (a streamed model's axis).
wave_times_t* wave_times_find(widget_t* axis);
// Empties the record; the recording starts now.
ret_t wave_times_reset(wave_times_t* t, uint32_t series_capacity);
// Frees what the record holds (not the record).
void wave_times_deinit(wave_times_t* t);
// count samples taken at now_ms.
ret_t wave_times_arrive(wave_times_t* t, int64_t now_ms, uint32_t count);
// The series has received every sample that arrived (a push while live, a pause flushed).
ret_t wave_times_drawn(wave_times_t* t);
// Index i of a series holding size samples, newest last: its time, false when not known.
bool wave_times_get(const wave_times_t* t, uint32_t size, uint32_t index, int64_t* ms);
// The usual interval between replies in ms (the median of the latest ones, so a silence does
// not count); 0 before two replies.
float wave_times_interval(const wave_times_t* t);

// The time axis's label generator over these times (context: the record). A label stands
// between the two samples whose times enclose it; none stands within a silence longer than the
// label spacing, so the labels jump over it.
ret_t wave_times_labels(widget_t* axis, uint32_t last_index, uint32_t first, uint32_t last_visible,
                        uint32_t period_start, float step, darray_t* data, void* ctx);
// The global view's label generator (context: the record) for a series showing the whole
// recording as wave_history_points draws it: labels name the seconds since the start, ten steps
// to twice the time so far, each standing where its time falls among the samples' times; none
// stands within a silence, so the labels jump over it. Past the newest sample the axis runs on
// at the samples' usual pace.
ret_t wave_times_global_labels(widget_t* axis, uint32_t last_index, uint32_t first,
                               uint32_t last_visible, uint32_t period_start, float step,
                               darray_t* data, void* ctx);
