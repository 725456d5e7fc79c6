// Series geometry: the visible window, push and cover layouts, hit tests and the paint forms.
#include "chart/series_geometry.h"

#include <cmath>
#include <cstring>

#include "chart/axis.h"
#include "chart/chart_utils.h"
#include "core/object_default.h"

namespace {

// Largest draw point of any kind (the min/max point), so one lives on the stack.
const uint32_t MAX_POINT_SIZE = sizeof(series_minmax_point_t);
// Draw FIFOs kept between paints, so that a steady stream of frames allocates nothing.
const uint32_t DRAW_FIFO_CACHE_SIZE = 4;

series_t* series_of(widget_t* widget) { return (series_t*)series_cast(widget); }

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clip widths
// below depend on this for negative steps.
int32_t round_away(float v) { return (int32_t)std::lround(v); }

// Exact, case-sensitive match on the class type. A widget that reports no type matches nothing.
bool has_type(widget_t* widget, const char* type) {
  const char* t = series_class_type(widget);
  return t != NULL && strcmp(t, type) == 0;
}

// Any axis whose type is not exactly "x_axis" is treated as running vertically by the geometry
// below.
bool is_x_axis(widget_t* axis) { return has_type(axis, "x_axis"); }

axis_t* axis_of(widget_t* widget) { return (axis_t*)axis_cast(widget); }

// A widget that is not an axis counts as a value (non-category) axis.
bool is_category(widget_t* axis) {
  axis_t* a = axis_of(axis);
  return a != NULL && a->axis_type == AXIS_TYPE_CATEGORY;
}

bool is_inverse(widget_t* axis) {
  axis_t* a = axis_of(axis);
  return a != NULL && a->inverse;
}

// The value axis' zero line is the origin when its range spans zero.
bool spans_zero(widget_t* value_axis) {
  axis_t* a = axis_of(value_axis);
  // The product is negative only when the ends have opposite signs. For -10..30 it is -300, so the
  // range spans zero. For 0..100 it is 0, so the range does not count as spanning, and the origin
  // stays at the axis' min edge.
  return a != NULL && a->min * a->max < 0;
}

struct axes_t {
  widget_t* series_axis;
  widget_t* value_axis;
};

// Both axes come from the widget's properties, and either may be NULL. Each caller checks the one
// it needs.
axes_t axes_of(widget_t* widget) {
  return {(widget_t*)widget_get_prop_pointer(widget, "series_axis_obj"),
          (widget_t*)widget_get_prop_pointer(widget, "value_axis_obj")};
}

// The series axis' range, truncated to a whole count of points shown along it.
uint32_t points_of(widget_t* axis) { return (uint32_t)axis_get_range(axis, true); }

// A series without a FIFO counts as empty rather than failing.
uint32_t size_of(series_t* s) { return s->fifo != NULL ? series_fifo_get_size(s->fifo) : 0; }

bool is_cover(series_t* s) { return s->display_mode == SERIES_DISPLAY_COVER; }

// The offset within the history the FIFO holds now: a FIFO that shrank under the series (a
// clear, a pop) leaves an offset that counts units it no longer has.
uint32_t offset_within(series_t* s, uint32_t size, uint32_t n) {
  // A zero point count is taken as one, so the clamp below always leaves at least one unit in
  // view.
  uint32_t shown = n > 0 ? n : 1;
  uint32_t most = size > shown ? size - shown : 0;
  // For example, size 100 and n 30 give most = 70, so a stored offset of 90 is read as 70.
  return s->offset < most ? s->offset : most;
}

// The current sweep as the paint folds it: a period longer than the axis wraps at its points.
uint32_t period_within(uint32_t period, uint32_t n) {
  // For example, period 25 on a 10-point axis gives 5. Period 10 stays 10, because only a longer
  // period wraps. A zero point count returns the period unchanged instead of dividing by zero.
  return n > 0 && period > n ? period % n : period;
}

point_t local_point(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  point_t p = point_init(x, y);
  if (!is_local) widget_to_local(widget, &p);
  return p;
}

// For an inverse axis the step is negated, so it points in the direction the points are laid out
// from the origin.
float signed_step_of(widget_t* series_axis) {
  float step = axis_get_step(series_axis);
  return is_inverse(series_axis) ? -step : step;
}

// --- the draw-point FIFOs of a paint ---

series_fifo_t* s_draw_fifos[DRAW_FIFO_CACHE_SIZE];

// A draw FIFO of exactly this capacity (the measure fills up to its capacity), reused when one
// is cached.
series_fifo_t* draw_fifo_acquire(uint32_t capacity, uint32_t unit_size) {
  // The search is first-fit on both capacity and unit size. The slot is emptied before returning,
  // so the cache no longer refers to a FIFO the caller now owns.
  for (series_fifo_t*& cached : s_draw_fifos) {
    if (cached != NULL && series_fifo_get_capacity(cached) == capacity &&
        series_fifo_get_unit_size(cached) == unit_size) {
      series_fifo_t* f = cached;
      cached = NULL;
      // A reused FIFO still holds the previous paint's points and must start empty.
      series_fifo_clear(f);
      return f;
    }
  }
  // May return NULL when allocation fails. Both paint forms check for this.
  return series_fifo_default_create(capacity, unit_size);
}

void draw_fifo_release(series_fifo_t* fifo) {
  // Takes over the caller's reference. Any capacity is cached, even one no later paint asks for.
  for (series_fifo_t*& cached : s_draw_fifos) {
    if (cached == NULL) {
      cached = fifo;
      return;
    }
  }
  // The oldest cached one gives way.
  ve_object_unref(VE_OBJECT(s_draw_fifos[0]));
  // Shifts the three remaining entries down one slot. The byte count is the whole array minus one
  // element, and the released FIFO goes in the freed last slot.
  memmove(s_draw_fifos, s_draw_fifos + 1, sizeof(s_draw_fifos) - sizeof(s_draw_fifos[0]));
  s_draw_fifos[DRAW_FIFO_CACHE_SIZE - 1] = fifo;
}

ret_t set_index_of_fold(widget_t* widget, uint32_t fold) {
  // Stored without the property path: a paint must not report a change and repaint itself.
  if (widget->custom_props == NULL) {
    // Custom props are created lazily on the first paint that needs them.
    widget->custom_props = object_default_create();
    return_value_if_fail(widget->custom_props != NULL, RET_OOM);
  }
  // The value stored is the fold chosen before measuring. A fold changed by series_measure is not
  // stored again.
  return ve_object_set_prop_uint32(widget->custom_props, "index_of_fold", fold);
}

// Filled by paint_setup. The axes, n and vertical are valid only when it returns RET_OK.
struct paint_setup_t {
  series_t* s;
  axes_t axes;
  uint32_t size;
  uint32_t n;
  bool vertical;
};

// Step 1 of both paint forms: RET_OK with setup filled when there is something to paint,
// RET_NOT_MODIFIED when the FIFO is empty.
ret_t paint_setup(widget_t* widget, canvas_t* c, paint_setup_t* setup) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && c != NULL, RET_BAD_PARAMS);
  return_value_if_fail(s->vt != NULL && s->vt->draw != NULL && s->vt->data_ops != NULL,
                       RET_BAD_PARAMS);
  setup->s = s;
  setup->size = size_of(s);
  // An empty FIFO returns before the axes are read, so callers must not touch the remaining setup
  // fields on RET_NOT_MODIFIED.
  if (setup->size == 0) return RET_NOT_MODIFIED;
  setup->axes = axes_of(widget);
  return_value_if_fail(setup->axes.series_axis != NULL && setup->axes.value_axis != NULL,
                       RET_BAD_PARAMS);
  setup->n = points_of(setup->axes.series_axis);
  // A zero point count would give a zero-capacity draw FIFO, and nothing could be laid out.
  return_value_if_fail(setup->n > 0, RET_BAD_PARAMS);
  setup->vertical = series_is_value_axis_y(widget);
  return RET_OK;
}

// The plot on the canvas: the series axis' extent along it, the value axis' extent across.
// False when an axis is of no kind that has an extent.
bool plot_rect(canvas_t* c, const paint_setup_t& ps, rect_t* out) {
  axis_t* sa = axis_of(ps.axes.series_axis);
  axis_t* va = axis_of(ps.axes.value_axis);
  if (sa == NULL || va == NULL) return false;
  const rect_t& s = sa->draw;
  const rect_t& v = va->draw;
  *out = ps.vertical ? rect_init(s.x, v.y, s.w, v.h) : rect_init(v.x, s.y, v.w, s.h);
  chart_utils_normalize_rect(out);
  // The axes' draw rects are shifted by the canvas offset, because the clip is set in canvas
  // coordinates.
  out->x += c->ox;
  out->y += c->oy;
  return true;
}

// A series draws inside its plot only: samples beyond a zoomed value range would otherwise run
// over the axes' labels and the chart's margins. Answers the clip to put back afterwards.
rect_t clip_to_plot(canvas_t* c, const paint_setup_t& ps) {
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t plot;
  // If no plot rect can be formed, the clip stays as it was. The saved rect is still returned, so
  // the caller's restore is harmless.
  if (plot_rect(c, ps, &plot)) {
    // Intersecting keeps any clip tighter than the plot that was already in force.
    rect_t inside = rect_intersect(&saved, &plot);
    canvas_set_clip_rect(c, &inside);
  }
  return saved;
}

}  // namespace

// Answers 0 for a widget that is not a series.
float series_get_step(widget_t* widget) {
  return_value_if_fail(series_of(widget) != NULL, 0);
  return axis_get_step(axes_of(widget).series_axis);
}

// The outputs are FIFO indices: the window runs from first to last, and period_start is where the
// current sweep begins. For a cover series with size 100, n 30, offset 0 and new_period 12, last
// is 99, period_start is 88 and first is 70.
ret_t series_op_get_visible_range(widget_t* widget, uint32_t* first, uint32_t* last,
                                  uint32_t* period_start) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && first != NULL && last != NULL && period_start != NULL,
                       RET_BAD_PARAMS);
  uint32_t size = size_of(s);
  widget_t* series_axis = axes_of(widget).series_axis;
  // The size must be nonzero, since last = visible - 1 would wrap around at zero.
  return_value_if_fail(size > 0 && series_axis != NULL, RET_BAD_PARAMS);
  uint32_t n = points_of(series_axis);
  // The offset counts units back from the newest, so visible is one past the last index shown.
  uint32_t visible = size - offset_within(s, size, n);
  *last = visible - 1;
  if (is_cover(s) && size > n && n > 0) {
    *period_start = visible - period_within(s->new_period, n);
    *first = visible - n;
  } else {
    // One run from the axis start, as the paint lays out a FIFO that the axis holds whole,
    // whatever period it was left with.
    *first = visible - (size < n ? size : n);
    *period_start = *first;
  }
  return RET_OK;
}

uint32_t series_get_offset_max(widget_t* widget) {
  series_t* s = series_of(widget);
  if (s == NULL) return 0;
  uint32_t size = size_of(s);
  widget_t* series_axis = axes_of(widget).series_axis;
  if (size == 0 || series_axis == NULL) return 0;
  uint32_t n = points_of(series_axis);
  if (n >= size) return 0;
  // Signed arithmetic lets the cover deduction go below zero, and the result is then clamped to 0.
  // For example, size 100, n 30 and clip_range 2.4 give 70 - 2 = 68.
  int64_t max = (int64_t)size - n;
  if (is_cover(s)) max -= round_away(s->clip_range);
  return max > 0 ? (uint32_t)max : 0;
}

ret_t series_set_offset(widget_t* widget, uint32_t offset) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  uint32_t max = series_get_offset_max(widget);
  // The clamp is only against the current size. A later shrink of the FIFO is absorbed by
  // offset_within.
  s->offset = offset < max ? offset : max;
  return RET_OK;
}

ret_t series_get_origin(widget_t* widget, widget_t* series_axis, widget_t* value_axis, bool far,
                        point_t* origin) {
  axis_t* sa = axis_of(series_axis);
  axis_t* va = axis_of(value_axis);
  return_value_if_fail(series_of(widget) != NULL && sa != NULL && va != NULL && origin != NULL,
                       RET_BAD_PARAMS);
  float c = 0;
  if (va->axis_type != AXIS_TYPE_CATEGORY && spans_zero(value_axis)) {
    // c is the fraction of the value range below zero. For min -10 and max 30, c = 10 / 40 = 0.25.
    // When the range does not span zero, c stays 0 and the origin sits on the min edge.
    c = -va->min / (va->max - va->min);
  }
  const rect_t& s = sa->draw;
  const rect_t& v = va->draw;
  // The near start is taken when far is false on a normal axis, or far is true on an inverse one.
  // On an x series axis that is the left edge; on a y series axis it is the bottom edge.
  bool near_start = far == (bool)sa->inverse;
  if (is_x_axis(series_axis)) {
    origin->x = near_start ? s.x : s.x + s.w - 1;
    // Canvas y grows downward, so a normal value axis measures c up from the bottom. With v.y 0,
    // v.h 101 and c 0.25, y = 100 - 25 = 75.
    float y = va->inverse ? (float)v.y + c * (float)(v.h - 1)
                          : (float)(v.y + v.h - 1) - c * (float)(v.h - 1);
    origin->y = (int32_t)y;
  } else {
    origin->y = near_start ? s.y + s.h - 1 : s.y;
    float x = va->inverse ? (float)(v.x + v.w - 1) - c * (float)(v.w - 1)
                          : (float)v.x + c * (float)(v.w - 1);
    origin->x = (int32_t)x;
  }
  return RET_OK;
}

int32_t series_index_at(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  axes_t axes = axes_of(widget);
  if (series_of(widget) == NULL || axes.series_axis == NULL || axes.value_axis == NULL) return -1;
  point_t p = local_point(widget, x, y, is_local);
  point_t origin;
  if (series_get_origin(widget, axes.series_axis, axes.value_axis, false, &origin) != RET_OK) {
    return -1;
  }
  float step = axis_get_step(axes.series_axis);
  // A one-point axis has no step: nothing can be told apart along it.
  if (!(step > 0)) return -1;
  // Non-category points sit on the step marks, so adding half a step makes the truncation below
  // round to the nearest point. Category points sit mid-band, so plain truncation picks the band.
  // With step 10, origin.x 50 and p.x 64, a value axis gives (14 + 5) / 10 = 1, and a category
  // axis gives 14 / 10 = 1.
  float half = is_category(axes.series_axis) ? 0 : step / 2;
  bool inverse = is_inverse(axes.series_axis);
  float along = 0;
  if (is_x_axis(axes.series_axis)) {
    along = inverse ? (float)(origin.x - p.x) + half : (float)(p.x - origin.x) + half;
  } else {
    along = inverse ? (float)(p.y - origin.y) + half : (float)(origin.y - p.y) + half;
  }
  // The result is a position along the axis, counted from the origin, not a FIFO index.
  // series_op_index_of_point maps it.
  return (int32_t)(along / step);
}

int32_t series_op_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  series_t* s = series_of(widget);
  if (s == NULL || size_of(s) == 0) return -1;
  uint32_t first = 0, last = 0, period_start = 0;
  if (series_get_visible_range(widget, &first, &last, &period_start) != RET_OK) return -1;
  int32_t e = series_index_at(widget, x, y, is_local);
  if (e < 0) return -1;
  int64_t index = -1;
  // Positions 0 to last - period_start belong to the current sweep. Under push layout,
  // period_start equals first, so this branch covers the whole window.
  if ((int64_t)e <= (int64_t)last - period_start) {
    index = (int64_t)period_start + e;
  } else if ((int64_t)e < (int64_t)last - first + 1) {
    if (is_cover(s) && !s->is_show_old_period) return -1;
    // Later positions show the older period. With first 70, last 99, period_start 88 and coverage
    // 0, position 5 gives 93 and position 20 gives 88 + 70 + 20 - 99 = 79.
    index = (int64_t)period_start + first + e - last - s->coverage;
  } else {
    return -1;
  }
  // Drops indices pushed outside the window, for instance below first by the coverage.
  return index >= first && index <= last ? (int32_t)index : -1;
}

ret_t series_p_to_local(widget_t* widget, uint32_t index, point_t* p) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && p != NULL && s->vt != NULL && s->vt->data_ops != NULL,
                       RET_BAD_PARAMS);
  axes_t axes = axes_of(widget);
  axis_t* va = axis_of(axes.value_axis);
  return_value_if_fail(axes.series_axis != NULL && va != NULL, RET_BAD_PARAMS);
  uint32_t first = 0, last = 0, period_start = 0;
  return_value_if_fail(series_get_visible_range(widget, &first, &last, &period_start) == RET_OK,
                       RET_BAD_PARAMS);
  return_value_if_fail(index >= first && index <= last, RET_BAD_PARAMS);
  // k is the position along the axis. With first 70, last 99 and period_start 88, index 93 gives
  // 5, and index 79 gives 79 + 99 - 70 - 88 + 1 = 21.
  int64_t k = index >= period_start ? (int64_t)index - period_start
                                    : (int64_t)index + last - first - period_start + 1;

  const series_data_ops_t* ops = s->vt->data_ops;
  bool along_x = is_x_axis(axes.series_axis);
  // Values are measured from the zero line when the range spans zero, since that is where the
  // origin was put. Otherwise they are measured from the axis min.
  float base = spans_zero(axes.value_axis) ? 0 : va->min;
  float range = axis_get_range(axes.value_axis, false);
  // The value axis' extent across the series direction: its height when the series runs along x.
  float length = along_x ? (float)va->draw.h : (float)va->draw.w;
  // Sized and aligned for the largest point kind, so one buffer serves every series kind.
  alignas(float) uint8_t point[MAX_POINT_SIZE] = {0};
  // A series along x carries its values on y, so the y conversion is used, and vice versa.
  auto to_point = along_x ? ops->to_point_y : ops->to_point_x;
  return_value_if_fail(
      to_point(point, 0, s->fifo, index, base, range, length, va->inverse) == RET_OK,
      RET_BAD_PARAMS);

  point_t origin;
  series_get_origin(widget, axes.series_axis, axes.value_axis, false, &origin);
  float step = axis_get_step(axes.series_axis);
  bool inverse = is_inverse(axes.series_axis);
  // Category points sit half a step into their band.
  float along = (float)k * step + (is_category(axes.series_axis) ? step / 2 : 0);
  if (along_x) {
    // The converted point's coordinate is an offset from the origin.
    p->y = (int32_t)((float)origin.y + ops->get_y(point));
    p->x = (int32_t)(inverse ? (float)origin.x - along : (float)origin.x + along);
  } else {
    p->x = (int32_t)((float)origin.x + ops->get_x(point));
    p->y = (int32_t)(inverse ? (float)origin.y + along : (float)origin.y - along);
  }
  return RET_OK;
}

bool series_op_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  series_t* s = series_of(widget);
  if (s == NULL || s->fifo == NULL) return false;
  axes_t axes = axes_of(widget);
  axis_t* sa = axis_of(axes.series_axis);
  if (sa == NULL || axes.value_axis == NULL) return false;
  point_t p = local_point(widget, x, y, is_local);
  uint32_t n = points_of(axes.series_axis);
  uint32_t size = size_of(s);
  // Only as many points as are both held and shown widen the band.
  float cnt = (float)(n < size ? n : size);
  float step = axis_get_step(axes.series_axis);
  int32_t start = 0, length = 0, at = 0;
  if (is_x_axis(axes.series_axis)) {
    at = p.x;
    if (!sa->inverse) {
      // The band spans cnt + 1 steps, starting half a step before the first point. With draw.x 40,
      // step 10 and cnt 5, it is 35 to 93.
      start = (int32_t)((float)sa->draw.x - step / 2);
      length = (int32_t)(step * (cnt + 1) - 1);
    } else {
      start = (int32_t)((float)(sa->draw.x + sa->draw.w - 1) + step / 2);
      // An inverse axis runs left from the right edge, so the length comes out negative.
      length = (int32_t)(-step * (cnt + 1) + 1);
    }
  } else {
    at = p.y;
    if (!sa->inverse) {
      start = (int32_t)((float)(sa->draw.y + sa->draw.h - 1) + step / 2);
      length = (int32_t)(-step * (cnt + 1) + 1);
    } else {
      start = (int32_t)((float)sa->draw.y - step / 2);
      length = (int32_t)(step * (cnt + 1) - 1);
    }
  }
  // A negative length is flipped to cover the same pixels forwards. For start 144 and length -59,
  // that is 86 to 144. Only the series-axis coordinate is tested, never the value-axis one.
  if (length < 0) {
    start = start + length + 1;
    length = -length;
  }
  return start <= at && at < start + length;
}

ret_t series_measure(widget_t* widget, widget_t* series_axis, widget_t* value_axis,
                     series_fifo_t* points, uint32_t fold, bool vertical, uint32_t* fold_out) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->vt != NULL && s->vt->data_ops != NULL, RET_BAD_PARAMS);
  const series_data_ops_t* ops = s->vt->data_ops;
  axis_measure_params_t params;
  memset(&params, 0, sizeof(params));
  // The offset is clamped to the FIFO as it is now, so the measure never reaches past units it
  // holds.
  params.offset = (int32_t)offset_within(s, size_of(s), points_of(series_axis));
  params.fold = fold;
  params.series_axis = series_axis;
  // With the value axis on y, positions are compared on x and values on y.
  params.compare_pos = vertical ? ops->compare_x : ops->compare_y;
  params.compare_value = vertical ? ops->compare_y : ops->compare_x;
  params.keep_min = vertical ? ops->min_y : ops->min_x;
  params.keep_max = vertical ? ops->max_y : ops->max_x;
  params.to_point = vertical ? ops->to_point_y : ops->to_point_x;
  ret_t ret = axis_measure_series(value_axis, &params, s->fifo, points);
  // The measure may move the fold, and fold_out reports the value it ended with. It is left
  // untouched on failure.
  if (ret == RET_OK && fold_out != NULL) *fold_out = params.fold;
  return ret;
}

ret_t series_clip_new_part(widget_t* widget, widget_t*, canvas_t* c, const point_t* origin,
                           float signed_step, bool vertical, series_fifo_t* points,
                           rect_t* clip) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && c != NULL && origin != NULL && clip != NULL,
                       RET_BAD_PARAMS);
  uint32_t size = points != NULL ? series_fifo_get_size(points) : 0;
  // An empty point FIFO is rejected, so the get of the last point below stays in range.
  return_value_if_fail(size > 0, RET_BAD_PARAMS);
  const void* p = series_fifo_get(points, size - 1);
  const series_data_ops_t* ops = s->vt->data_ops;
  // Half the signed step: the new part starts half a step behind the origin, covering the first
  // point's half-band.
  int32_t half = round_away(signed_step / 2);
  if (vertical) {
    float sign = signed_step < 0 ? -1.0f : 1.0f;
    clip->x = c->ox + origin->x - half;
    // The width runs to the newest point, one pixel past it in the step direction, minus
    // clip_range steps. With origin.x 0, step 10, the last point at x 95 and clip_range 2, clip.x
    // is -5 and w = round(95 + 1 - 20) + 5 = 81.
    clip->w = round_away(ops->get_x(p) + sign - signed_step * s->clip_range) + half;
    // A zero extent is raised to one pixel.
    if (clip->w == 0) clip->w = 1;
  } else {
    float sign = signed_step < 0 ? 1.0f : -1.0f;
    // Value axis along x: y grows downward, so the signs flip relative to the vertical case.
    clip->y = c->oy + origin->y + half;
    clip->h = round_away(ops->get_y(p) + sign + signed_step * s->clip_range) - half;
    if (clip->h == 0) clip->h = 1;
  }
  return RET_OK;
}

ret_t series_clip_old_part(widget_t* widget, canvas_t* c, const point_t* far_origin,
                           float signed_step, bool vertical, rect_t* clip) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && c != NULL && far_origin != NULL && clip != NULL,
                       RET_BAD_PARAMS);
  // The old part begins coverage steps past the new part's end, leaving that gap unpainted.
  int32_t gap = round_away(signed_step * (float)s->coverage);
  int32_t* pos = vertical ? &clip->x : &clip->y;
  int32_t* len = vertical ? &clip->w : &clip->h;
  int32_t far = vertical ? c->ox + far_origin->x : c->oy + far_origin->y;
  // Continuing the example in series_clip_new_part, the end is -5 + 81 - 1 = 75. With coverage 3
  // and step 10, e = 105.
  int32_t e = *pos + *len - 1 + gap;
  // A negative gap may not pull the old part back past the new part's start.
  if (e < *pos) e = *pos;
  *pos = e;
  *len = far - e + (far < e ? -1 : 1);
  return RET_OK;
}

ret_t series_paint(widget_t* widget, canvas_t* c) {
  paint_setup_t ps;
  ret_t ret = paint_setup(widget, c, &ps);
  // An empty series paints nothing and still reports success.
  if (ret == RET_NOT_MODIFIED) return RET_OK;
  if (ret != RET_OK) return ret;
  series_t* s = ps.s;
  // The clip starts as the widget's own rect on the canvas.
  rect_t clip = rect_init(c->ox, c->oy, widget->w, widget->h);

  uint32_t fold = 0, total = ps.n;
  // Only a sweep folds: push lays the window out as the one run its hit tests assume, also when
  // the FIFO holds more than the axis shows.
  uint32_t offset = offset_within(s, ps.size, ps.n);
  // The offset test keeps a scrolled-back view from folding unless its sweep fits on the axis.
  if (is_cover(s) && ps.size > ps.n && (offset == 0 || ps.n > s->new_period)) {
    // The wrapped period is stored back on the series, so later hit tests see the same sweep.
    s->new_period = period_within(s->new_period, ps.n);
    // Extra is 1 when the window does not end at the newest unit.
    uint32_t extra = (uint64_t)offset + ps.n != ps.size ? 1 : 0;
    int32_t clipped = round_away(s->clip_range);
    // For n 30, size 100, offset 0, new_period 12 and clip_range 2.4: extra is 1 and clipped is 2,
    // so total is 32 and fold is 20.
    uint32_t m = clipped > (int32_t)extra ? (uint32_t)clipped : extra;
    total = ps.n + m;
    fold = total - s->new_period;
  }
  set_index_of_fold(widget, fold);

  // The capacity is exactly total, because the measure fills the FIFO up to its capacity.
  series_fifo_t* points = draw_fifo_acquire(total, s->vt->data_ops->point_size);
  return_value_if_fail(points != NULL, RET_OOM);
  ret = series_measure(widget, ps.axes.series_axis, ps.axes.value_axis, points, fold,
                       ps.vertical, &fold);
  if (ret != RET_OK) {
    draw_fifo_release(points);
    return ret;
  }

  point_t origin;
  series_get_origin(widget, ps.axes.series_axis, ps.axes.value_axis, false, &origin);
  float signed_step = signed_step_of(ps.axes.series_axis);
  uint32_t drawn = series_fifo_get_size(points);
  rect_t saved = clip_to_plot(c, ps);
  // The points from fold onwards are the current sweep. Without any, the clip becomes a band of
  // minus one step at the origin, and series_clip_old_part starts from its end.
  if (drawn > fold) {
    series_clip_new_part(widget, ps.axes.series_axis, c, &origin, signed_step, ps.vertical,
                         points, &clip);
    s->vt->draw(widget, c, (float)origin.x, (float)origin.y, points, fold, drawn - fold, &clip);
  } else if (ps.vertical) {
    clip.x = c->ox + origin.x;
    clip.w = -round_away(signed_step);
  } else {
    clip.y = c->oy + origin.y;
    clip.h = -round_away(signed_step);
  }
  if (fold > 0 && s->is_show_old_period) {
    point_t far_origin;
    series_get_origin(widget, ps.axes.series_axis, ps.axes.value_axis, true, &far_origin);
    series_clip_old_part(widget, c, &far_origin, signed_step, ps.vertical, &clip);
    // Never asks draw for more points than the measure produced.
    uint32_t old = fold < drawn ? fold : drawn;
    if (old > 0) {
      s->vt->draw(widget, c, (float)origin.x, (float)origin.y, points, 0, old, &clip);
    }
  }
  // The clip is restored before release, on every path that set it.
  canvas_set_clip_rect(c, &saved);
  draw_fifo_release(points);
  return RET_OK;
}

ret_t series_paint_drag(widget_t* widget, canvas_t* c) {
  paint_setup_t ps;
  ret_t ret = paint_setup(widget, c, &ps);
  if (ret == RET_NOT_MODIFIED) return RET_OK;
  if (ret != RET_OK) return ret;
  series_t* s = ps.s;
  rect_t clip = rect_init(c->ox, c->oy, widget->w, widget->h);
  // Drag paints one unfolded run, so the capacity is just the axis' point count and the fold is 0.
  series_fifo_t* points = draw_fifo_acquire(ps.n, s->vt->data_ops->point_size);
  return_value_if_fail(points != NULL, RET_OOM);
  ret = series_measure(widget, ps.axes.series_axis, ps.axes.value_axis, points, 0, ps.vertical,
                       NULL);
  uint32_t drawn = series_fifo_get_size(points);
  if (ret == RET_OK && drawn > 0) {
    point_t origin;
    series_get_origin(widget, ps.axes.series_axis, ps.axes.value_axis, false, &origin);
    series_clip_new_part(widget, ps.axes.series_axis, c, &origin,
                         signed_step_of(ps.axes.series_axis), ps.vertical, points, &clip);
    rect_t saved = clip_to_plot(c, ps);
    // The plot clip is set only around the draw, and a failed measure still releases the FIFO and
    // returns its error.
    s->vt->draw(widget, c, (float)origin.x, (float)origin.y, points, 0, drawn, &clip);
    canvas_set_clip_rect(c, &saved);
  }
  draw_fifo_release(points);
  return ret;
}
