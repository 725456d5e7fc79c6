/*
 * Declares an animator record that embeds widget_animator_t, plus functions to create, prepare,
 * step and destroy it. A fifo_*_create function picks the per-unit interpolation.
 * chart_animator_prepare then hands over the series FIFO and the new data. The framework steps the
 * animator through chart_animator_update_percent, and chart_animator_destroy releases the FIFOs
 * whose flag bits are set.
 */
#pragma once
// A widget animator that moves units of a series FIFO from their old to their new values.
#include "chart/series_fifo.h"
#include "framework/animators/widget_animator.h"

// Writes the units of fifo, from logical index start onward, interpolated between from and to at
// percent.
typedef ret_t (*chart_animator_value_update_t)(uint32_t start, series_fifo_t* from,
                                               series_fifo_t* to, float percent,
                                               series_fifo_t* fifo);
// Called on each FIFO the animator owns when it is destroyed or prepared again.
typedef ret_t (*chart_animator_release_t)(series_fifo_t* fifo);

// Bits of chart_animator_t.flags: which FIFOs the animator releases when destroyed.
#define CHART_ANIMATOR_RELEASE_FROM 1u
#define CHART_ANIMATOR_RELEASE_TO 2u
#define CHART_ANIMATOR_RELEASE_FIFO 4u

// base comes first so that a widget_animator_t pointer can be cast to this record.
typedef struct _chart_animator_t {
  widget_animator_t base;
  // Old values of the animated units; prepare makes from and to the same length.
  series_fifo_t* from;
  series_fifo_t* to;
  series_fifo_t* fifo;  // the series' own FIFO, being animated
  uint32_t start;       // logical index in fifo of the first animated unit
  chart_animator_value_update_t update;
  chart_animator_release_t release;
  // Holds the CHART_ANIMATOR_RELEASE_* bits.
  uint8_t flags;
} chart_animator_t;

widget_animator_t* chart_animator_create(widget_t* widget, uint32_t duration, uint32_t delay,
                                         int32_t easing, chart_animator_value_update_t update,
                                         chart_animator_release_t release, bool release_from,
                                         bool release_to, bool release_fifo);
// Writes count units of data into fifo at index. Only the last n of them animate; the rest are
// written at once.
ret_t chart_animator_prepare(widget_animator_t* animator, series_fifo_t* fifo, uint32_t index,
                             const void* data, uint32_t count, uint32_t n);
ret_t chart_animator_update_percent(widget_animator_t* animator, float percent);
ret_t chart_animator_destroy(widget_animator_t* animator);
ret_t chart_animator_release_fifo(series_fifo_t* fifo);

widget_animator_t* chart_animator_fifo_float_create(widget_t* series, uint32_t duration,
                                                    uint32_t delay, int32_t easing);
widget_animator_t* chart_animator_fifo_colorful_create(widget_t* series, uint32_t duration,
                                                       uint32_t delay, int32_t easing);
widget_animator_t* chart_animator_fifo_minmax_create(widget_t* series, uint32_t duration,
                                                     uint32_t delay, int32_t easing);

ret_t chart_animator_fifo_float_value_update(uint32_t start, series_fifo_t* from,
                                             series_fifo_t* to, float percent,
                                             series_fifo_t* fifo);
ret_t chart_animator_fifo_colorful_value_update(uint32_t start, series_fifo_t* from,
                                                series_fifo_t* to, float percent,
                                                series_fifo_t* fifo);
ret_t chart_animator_fifo_minmax_value_update(uint32_t start, series_fifo_t* from,
                                              series_fifo_t* to, float percent,
                                              series_fifo_t* fifo);
