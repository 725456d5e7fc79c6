// The chart animator: units of a series FIFO glide from a copy of their old values to the new
// ones; the last step writes exactly the new values.
#include "chart/chart_animator.h"

#include "chart/series_data_ops.h"
#include "core/mem.h"

namespace {

// The cast relies on base being the first member of chart_animator_t.
chart_animator_t* chart_animator_of(widget_animator_t* animator) {
  return (chart_animator_t*)animator;
}

float lerp(float from, float to, float percent) { return from + (to - from) * percent; }

// The cast truncates toward zero: from 0 to 255 at 0.5 gives 127.5, which becomes 127. At percent
// 1 the result is exactly to.
uint8_t lerp_byte(uint8_t from, uint8_t to, float percent) {
  return (uint8_t)(int32_t)((float)from + ((float)to - (float)from) * percent);
}

// The float overload lets update_units call interpolate with the same spelling for every unit
// type.
float interpolate(float from, float to, float percent) { return lerp(from, to, percent); }

// The value and each colour channel are interpolated on their own.
series_colorful_unit_t interpolate(const series_colorful_unit_t& from,
                                   const series_colorful_unit_t& to, float percent) {
  series_colorful_unit_t u;
  u.value = lerp(from.value, to.value, percent);
  u.color.rgba.r = lerp_byte(from.color.rgba.r, to.color.rgba.r, percent);
  u.color.rgba.g = lerp_byte(from.color.rgba.g, to.color.rgba.g, percent);
  u.color.rgba.b = lerp_byte(from.color.rgba.b, to.color.rgba.b, percent);
  u.color.rgba.a = lerp_byte(from.color.rgba.a, to.color.rgba.a, percent);
  return u;
}

series_minmax_unit_t interpolate(const series_minmax_unit_t& from, const series_minmax_unit_t& to,
                                 float percent) {
  return {lerp(from.min, to.min, percent), lerp(from.max, to.max, percent)};
}

uint32_t min3(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t m = a < b ? a : b;
  return m < c ? m : c;
}

// Writes the units one by one with the FIFO's events off, so the series' own handlers do not
// see the animator's writes. The unit lives on the stack: a frame allocates nothing.
template <typename Unit>
ret_t update_units(uint32_t start, series_fifo_t* from, series_fifo_t* to, float percent,
                   series_fifo_t* fifo) {
  return_value_if_fail(from != NULL && to != NULL && fifo != NULL, RET_BAD_PARAMS);
  // Taking the smallest of the three sizes keeps every read and write inside all three FIFOs.
  uint32_t count = min3(series_fifo_get_size(from), series_fifo_get_size(to),
                        series_fifo_get_size(fifo));
  // The previous setting is saved and restored rather than cleared, so a caller that had already
  // turned events off keeps them off.
  uint8_t events_off = fifo->events_off;
  fifo->events_off = 1;
  for (uint32_t i = 0; i < count; i++) {
    const Unit* a = (const Unit*)series_fifo_get(from, i);
    const Unit* b = (const Unit*)series_fifo_get(to, i);
    // The loop stops at the first unit it cannot read; units already written keep their new
    // values.
    if (a == NULL || b == NULL) break;
    Unit u = interpolate(*a, *b, percent);
    series_fifo_set(fifo, start + i, &u, 1);
  }
  fifo->events_off = events_off;
  return RET_OK;
}

// Releases only the FIFOs whose flag is set, but clears all three pointers either way, so FIFOs
// the animator does not own are simply forgotten. It runs before prepare stores new FIFOs and
// again on destroy.
void release_owned(chart_animator_t* a) {
  if (a->release == NULL) return;
  if ((a->flags & CHART_ANIMATOR_RELEASE_FROM) && a->from != NULL) a->release(a->from);
  if ((a->flags & CHART_ANIMATOR_RELEASE_TO) && a->to != NULL) a->release(a->to);
  if ((a->flags & CHART_ANIMATOR_RELEASE_FIFO) && a->fifo != NULL) a->release(a->fifo);
  a->from = a->to = a->fifo = NULL;
}

// The kinds release from and to, which prepare creates, but not fifo, because that FIFO is the
// series' own.
widget_animator_t* create_kind(widget_t* series, uint32_t duration, uint32_t delay,
                               int32_t easing, chart_animator_value_update_t update) {
  return chart_animator_create(series, duration, delay, easing, update,
                               chart_animator_release_fifo, true, true, false);
}

}  // namespace

widget_animator_t* chart_animator_create(widget_t* widget, uint32_t duration, uint32_t delay,
                                         int32_t easing, chart_animator_value_update_t update,
                                         chart_animator_release_t release, bool release_from,
                                         bool release_to, bool release_fifo) {
  // A NULL widget or a zero duration yields no animator.
  if (widget == NULL || duration == 0) return NULL;
  chart_animator_t* a =
      (chart_animator_t*)ve_mem_calloc(1, sizeof(chart_animator_t), __func__, __LINE__);
  return_value_if_fail(a != NULL, NULL);
  if (widget_animator_init(&a->base, widget, duration, delay, easing_get(easing)) != RET_OK) {
    ve_mem_free(a);
    return NULL;
  }
  a->update = update;
  a->release = release;
  a->flags = (release_from ? CHART_ANIMATOR_RELEASE_FROM : 0) |
             (release_to ? CHART_ANIMATOR_RELEASE_TO : 0) |
             (release_fifo ? CHART_ANIMATOR_RELEASE_FIFO : 0);
  // The framework drives the animator through these two hooks: it reports progress through update
  // and tears the animator down through destroy.
  a->base.update = chart_animator_update_percent;
  a->base.destroy = chart_animator_destroy;
  return &a->base;
}

// Precondition: units index to index + count - 1 exist in fifo, and n caps how many of them
// animate. Example: count 5 and n 2 give b = 2 and skipped = 3. Units index to index + 2 are
// written at once, from copies the current values at index + 3 and index + 4, to holds the last
// two new units, and start becomes index + 3.
ret_t chart_animator_prepare(widget_animator_t* animator, series_fifo_t* fifo, uint32_t index,
                             const void* data, uint32_t count, uint32_t n) {
  chart_animator_t* a = chart_animator_of(animator);
  return_value_if_fail(a != NULL && fifo != NULL && data != NULL && count > 0 && n > 0,
                       RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(fifo);
  // The 64-bit sum keeps index + count from wrapping around for large values.
  return_value_if_fail(index < size && (uint64_t)index + count - 1 < size, RET_BAD_PARAMS);
  uint32_t unit_size = series_fifo_get_unit_size(fifo);
  // Only the last b units of the write move; the ones before them are written at once.
  uint32_t b = count < n ? count : n;
  uint32_t skipped = count - b;
  const uint8_t* animated = (const uint8_t*)data + (size_t)skipped * unit_size;

  series_fifo_t* from = series_fifo_part(fifo, index + skipped, b);
  return_value_if_fail(from != NULL, RET_OOM);
  series_fifo_t* to = series_fifo_default_create(b, unit_size);
  if (to == NULL || series_fifo_push(to, animated, b) != RET_OK) {
    if (to != NULL) ve_object_unref(VE_OBJECT(to));
    ve_object_unref(VE_OBJECT(from));
    return RET_OOM;
  }
  // The immediate part is written with events off, the same way animation frames are.
  if (skipped > 0) {
    uint8_t events_off = fifo->events_off;
    fifo->events_off = 1;
    series_fifo_set(fifo, index, data, skipped);
    fifo->events_off = events_off;
    index += skipped;
  }
  // A second prepare on the same animator drops the FIFOs of the first one before storing the new
  // ones.
  release_owned(a);
  a->from = from;
  a->to = to;
  a->fifo = fifo;
  a->start = index;
  return RET_OK;
}

// Fails until prepare has set all three FIFOs. The result of the value update is ignored, and the
// widget is always invalidated so that the frame gets repainted.
ret_t chart_animator_update_percent(widget_animator_t* animator, float percent) {
  chart_animator_t* a = chart_animator_of(animator);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  if (a->from == NULL || a->to == NULL || a->fifo == NULL || a->update == NULL) {
    return RET_BAD_PARAMS;
  }
  a->update(a->start, a->from, a->to, percent, a->fifo);
  return widget_invalidate(animator->widget, NULL);
}

ret_t chart_animator_destroy(widget_animator_t* animator) {
  chart_animator_t* a = chart_animator_of(animator);
  return_value_if_fail(a != NULL, RET_BAD_PARAMS);
  release_owned(a);
  ve_mem_free(a);
  return RET_OK;
}

// Drops one reference to the FIFO.
ret_t chart_animator_release_fifo(series_fifo_t* fifo) {
  return_value_if_fail(fifo != NULL, RET_BAD_PARAMS);
  return ve_object_unref(VE_OBJECT(fifo));
}

widget_animator_t* chart_animator_fifo_float_create(widget_t* series, uint32_t duration,
                                                    uint32_t delay, int32_t easing) {
  return create_kind(series, duration, delay, easing, chart_animator_fifo_float_value_update);
}

widget_animator_t* chart_animator_fifo_colorful_create(widget_t* series, uint32_t duration,
                                                       uint32_t delay, int32_t easing) {
  return create_kind(series, duration, delay, easing, chart_animator_fifo_colorful_value_update);
}

widget_animator_t* chart_animator_fifo_minmax_create(widget_t* series, uint32_t duration,
                                                     uint32_t delay, int32_t easing) {
  return create_kind(series, duration, delay, easing, chart_animator_fifo_minmax_value_update);
}

ret_t chart_animator_fifo_float_value_update(uint32_t start, series_fifo_t* from,
                                             series_fifo_t* to, float percent,
                                             series_fifo_t* fifo) {
  return update_units<float>(start, from, to, percent, fifo);
}

ret_t chart_animator_fifo_colorful_value_update(uint32_t start, series_fifo_t* from,
                                                series_fifo_t* to, float percent,
                                                series_fifo_t* fifo) {
  return update_units<series_colorful_unit_t>(start, from, to, percent, fifo);
}

ret_t chart_animator_fifo_minmax_value_update(uint32_t start, series_fifo_t* from,
                                              series_fifo_t* to, float percent,
                                              series_fifo_t* fifo) {
  return update_units<series_minmax_unit_t>(start, from, to, percent, fifo);
}
