// The tools of a wave page's chart: time zoom, restore, pointer modes, box zoom of the value
// axis, channel toggles, the global view and the value axis that follows the data.
#include "app/wave_page_tools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/wave_page.h"
#include "app/wave_times.h"
#include "chart/axis.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"

namespace {

// Used when the chart has no "x_scale_max": a time span must stay below this many points.
const int32_t X_SCALE_MAX_DEFAULT = 48000;
// Points taken off or added to the time span per magnify or shrink click when the chart has no
// "zoom_factor_num".
const int32_t ZOOM_FACTOR_DEFAULT = 30;
// The smallest time span, in points, that x_axis_set_span accepts.
const float SPAN_MIN = 5.0f;
// Spans accepted by value_axis_zoom lie between these two bounds inclusive.
const float ZOOM_SPAN_MIN = 0.001f;
const float ZOOM_SPAN_MAX = 800.0f;
// vor2323 curves are smoothed while the time span is below this many points.
const float SMOOTH_SPAN = 1000.0f;
// Eleven labels give ten equal steps: 0 .. 100 labels as 0, 10, ..., 100.
const uint32_t LABEL_COUNT = 11;
const uint32_t NAME_SIZE = 32;
// A series with no "value_axis" property, or an empty one, is drawn against this axis.
const char* const DEFAULT_VALUE_AXIS = "y0";

bool is_vor2323(const wave_page_t* page) {
  return page->model.str != NULL && strcmp(page->model.str, "vor2323") == 0;
}

// A direct child named "x0" only; the lookup does not descend.
widget_t* x_axis_of(widget_t* chart) {
  return chart != NULL ? widget_lookup(chart, "x0", false) : NULL;
}

const char* value_axis_name(widget_t* series) {
  const char* name = widget_get_prop_str(series, "value_axis", NULL);
  return name != NULL && *name != '\0' ? name : DEFAULT_VALUE_AXIS;
}

// The value axis is looked up among the series' siblings, by the name value_axis_name resolves.
widget_t* value_axis_of(widget_t* series) {
  return series->parent != NULL ? widget_lookup(series->parent, value_axis_name(series), false)
                                : NULL;
}

// A sample that cannot be read counts as 0, so it can pull a fitted range toward zero.
float float_at(widget_t* series, uint32_t index) {
  const float* p = (const float*)series_get(series, index);
  return p != NULL ? *p : 0.0f;
}

// Zooming in past this span smooths vor2323's dense curves; zooming out turns it off again.
void set_vor2323_smooth(wave_page_t* page, bool smooth) {
  // Only series that already report the property are changed; see chart_view_set_series_prop_bool.
  chart_view_set_series_prop_bool(page->chart, "line:smooth", smooth);
}

int32_t chart_style_int(widget_t* chart, const char* name, int32_t dflt) {
  return chart->style_obj != NULL ? style_get_int(chart->style_obj, name, dflt) : dflt;
}

// The real-data view kept in place across a resize: its parent's width and its relative height.
struct keeper_t {
  int32_t parent_w;
  float y_ratio;
};
// One keeper shared by all pages: wave_page_on_will_move_resize must fill it before
// wave_page_on_move_resized reads it.
keeper_t s_keeper = {};

widget_t* real_data_view_of(wave_page_t* page) {
  if (page == NULL || page->page_widget == NULL) return NULL;
  return widget_lookup(page->page_widget, "real_data_view", true);
}

}  // namespace

// Accepts SPAN_MIN <= span < x_scale_max and stores span - 1 as "max", since points 0 .. span - 1
// are shown: a span of 1000 sets max 999. A NaN span fails the test and leaves the axis as it was.
ret_t x_axis_set_span(widget_t* axis, float span) {
  return_value_if_fail(axis != NULL && widget_is_axis(axis) && axis->parent != NULL,
                       RET_BAD_PARAMS);
  int32_t x_max = widget_get_prop_int(axis->parent, "x_scale_max", X_SCALE_MAX_DEFAULT);
  if (!(span >= SPAN_MIN && span < (float)x_max)) return RET_FAIL;
  widget_set_prop_float(axis, "max", span - 1);
  axis_update_data_from_series(axis);
  return RET_OK;
}

// Label k is a + k * (b - a) / 10; for a 0 and b 5 with precise false this gives
// "[0.0,0.5,...,5.0]", and precise keeps four decimals.
ret_t axis_labels_format(float a, float b, str_t* out, bool precise) {
  return_value_if_fail(out != NULL, RET_BAD_PARAMS);
  char num[64];
  str_set(out, "[");
  for (uint32_t i = 0; i < LABEL_COUNT; i++) {
    float v = a + (float)i * (b - a) / (float)(LABEL_COUNT - 1);
    snprintf(num, sizeof(num), precise ? "%.4f" : "%.1f", v);
    if (i > 0) str_append(out, ",");
    str_append(out, num);
  }
  return str_append(out, "]");
}

// The labels are written for the new bounds before the axis takes the range, so both change
// together.
ret_t value_axis_set_range_labeled(widget_t* axis, float lower, float upper) {
  return_value_if_fail(axis != NULL && widget_is_axis(axis), RET_BAD_PARAMS);
  str_t labels;
  str_init(&labels, 128);
  axis_labels_format(lower, upper, &labels, true);
  axis_set_data(axis, labels.str);
  str_reset(&labels);
  return axis_set_range(axis, lower, upper);
}

// An inverted range has a negative span and is refused like one outside 0.001 .. 800; a refused
// zoom leaves the axis untouched.
ret_t value_axis_zoom(widget_t* axis, float lower, float upper) {
  return_value_if_fail(axis != NULL && widget_is_axis(axis), RET_BAD_PARAMS);
  float span = upper - lower;
  if (!(span >= ZOOM_SPAN_MIN && span <= ZOOM_SPAN_MAX)) return RET_FAIL;
  return value_axis_set_range_labeled(axis, lower, upper);
}

// The percentage is measured down from the top: with min 0 and max 200, value 50 gives 75, max
// gives 0 and min gives 100. A zero range is refused.
ret_t value_axis_value_to_percent(widget_t* axis, float value, float* percent) {
  return_value_if_fail(axis != NULL && widget_is_axis(axis) && percent != NULL, RET_BAD_PARAMS);
  axis_t* a = AXIS(axis);
  float range = a->max - a->min;
  return_value_if_fail(range != 0, RET_BAD_PARAMS);
  *percent = (a->max - value) / range * 100.0f;
  return RET_OK;
}

// Scans every visible line series that shares the given series' value axis and takes the highest
// and lowest of its last span samples, span being the time axis's range. With window set, the last
// offset samples of each series are left out first. hi and lo start at 0, so the result always
// includes zero: samples 5 .. 9 give 0 .. 9. upper and lower are left as passed when no sample is
// read.
ret_t chart_view_get_window_range(widget_t* chart, float* upper, float* lower, bool window,
                                  widget_t* series) {
  return_value_if_fail(chart != NULL && upper != NULL && lower != NULL && series != NULL,
                       RET_BAD_PARAMS);
  widget_t* x0 = x_axis_of(chart);
  return_value_if_fail(x0 != NULL, RET_BAD_PARAMS);
  const char* axis_name = value_axis_name(series);
  uint32_t span = (uint32_t)axis_get_range(x0, true);
  float hi = 0.0f;
  float lo = 0.0f;
  bool read = false;
  for (int32_t i = 0; i < widget_count_children(chart); i++) {
    widget_t* s = widget_get_child(chart, i);
    const char* type = widget_get_type(s);
    if (type == NULL || strcmp(type, "line_series") != 0 || !s->visible) continue;
    if (strcmp(value_axis_name(s), axis_name) != 0) continue;
    uint32_t n = series_count(s);
    if (window) {
      uint32_t offset = (uint32_t)widget_get_prop_int(s, "offset", 0);
      n = n > offset ? n - offset : 0;
    }
    // With 1200 samples and a span of 1000, samples 200 .. 1199 are read.
    for (uint32_t k = n > span ? n - span : 0; k < n; k++) {
      float v = float_at(s, k);
      if (v > hi) hi = v;
      if (v < lo) lo = v;
      read = true;
    }
  }
  if (read) {
    *upper = hi;
    *lower = lo;
  }
  return RET_OK;
}

// Series that do not report the property are skipped, so only those that have it are set.
ret_t chart_view_set_series_prop_bool(widget_t* chart, const char* name, bool value) {
  return_value_if_fail(chart != NULL && name != NULL, RET_BAD_PARAMS);
  value_t v;
  for (int32_t i = 0; i < widget_count_children(chart); i++) {
    widget_t* s = widget_get_child(chart, i);
    if (widget_is_series(s) && widget_get_prop(s, name, &v) == RET_OK) {
      widget_set_prop_bool(s, name, value);
    }
  }
  return RET_OK;
}

// Three ways to fit the series' value axis. window widens the axis only when the visible data
// leaves it. reset fits the axis to the data plus one margin on each side. Otherwise one value
// widens the axis when it falls outside. Each result is clamped to the page's limits before it is
// applied.
ret_t wave_page_fit_y_axis(wave_page_t* page, widget_t* series, float value, bool window,
                           bool reset) {
  return_value_if_fail(page != NULL && series != NULL && series->parent != NULL, RET_BAD_PARAMS);
  widget_t* axis = value_axis_of(series);
  return_value_if_fail(axis != NULL && widget_is_axis(axis) && series->visible, RET_BAD_PARAMS);
  float amin = AXIS(axis)->min;
  float amax = AXIS(axis)->max;
  float m = page->y_margin;
  float lo = 0;
  float hi = 0;
  if (window) {
    float up = amax;
    float low = amin;
    // Seeded with the current bounds, so reading no sample keeps them and the test below returns
    // without a change.
    chart_view_get_window_range(series->parent, &up, &low, true, series);
    // The window mode never narrows the axis: data that already fits leaves the range as it is.
    if (!(up > amax || low < amin)) return RET_OK;
    lo = low - m;
    hi = up + m;
  } else if (reset) {
    float up = 0;
    float low = 0;
    chart_view_get_window_range(series->parent, &up, &low, false, series);
    lo = low - m;
    hi = up + m;
  } else if (value > amax || value < amin) {
    // The range grows just enough to hold the value with the margin on either side of it, so
    // it holds every value seen with one margin. Taking the margin off the held bounds instead
    // would move the far side out by another margin at every widening.
    lo = value - m < amin ? value - m : amin;
    // With an axis of -10 .. 50, margin 15 and value 60, hi becomes 75 and lo stays -10.
    hi = value + m > amax ? value + m : amax;
  } else {
    return RET_OK;
  }
  // With the default limits, a fit reaching -10020 .. 300 is applied as -10000 .. 300.
  if (lo < page->y_min_limit) lo = page->y_min_limit;
  if (hi > page->y_max_limit) hi = page->y_max_limit;
  value_axis_set_range_labeled(axis, lo, hi);
  widget_invalidate_force(page->page_widget, NULL);
  return RET_OK;
}

// Runs only after the chart reports a drag move. Each visible series refits its axis from its
// visible window; the value passed is not read in the window mode.
ret_t wave_page_fit_y_axes_dragging(wave_page_t* page, widget_t* chart) {
  return_value_if_fail(page != NULL && chart != NULL, RET_BAD_PARAMS);
  chart_view_t* view = (chart_view_t*)chart_view_cast(chart);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (!view->moved) return RET_OK;
  for (int32_t i = 0; i < widget_count_children(chart); i++) {
    widget_t* s = widget_get_child(chart, i);
    if (!widget_is_series(s) || !s->visible) continue;
    uint32_t n = series_count(s);
    uint32_t offset = (uint32_t)widget_get_prop_int(s, "offset", 0);
    if (n > offset) wave_page_fit_y_axis(page, s, float_at(s, n - offset - 1), true, false);
  }
  return RET_OK;
}

// A global_seconds that is zero, negative or NaN leaves the view unchanged.
ret_t wave_page_apply_global_view(wave_page_t* page) {
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  if (!(page->global_seconds > 0)) return RET_OK;
  widget_t* x0 = x_axis_of(page->chart);
  return_value_if_fail(x0 != NULL, RET_BAD_PARAMS);
  // The whole recording, summed up per channel at a bounded number of points, takes the left
  // half of the axis as the labels' time does; the chart reduces it per pixel column. Not a
  // zoom, so the zoom limit "x_scale_max" does not apply.
  uint32_t points = 0;
  wave_page_show_global(page, &points);
  // The points take the left half of the axis: 400 points give a span of 800 and "max" 799.
  float span = 2.0f * (float)points;
  if (span < SPAN_MIN) span = SPAN_MIN;
  widget_set_prop_float(x0, "max", span - 1);
  widget_set_prop_str(x0, "axis_type", "value");
  // Any earlier generator is removed so that the fixed labels below show; it is replaced only when
  // arrival times are recorded for this axis.
  axis_set_data_generator(x0, NULL, NULL);
  str_t labels;
  str_init(&labels, 96);
  axis_labels_format(0, page->global_seconds, &labels, false);
  axis_set_data(x0, labels.str);
  str_reset(&labels);
  // A polled module may fall silent: its labels stand where their times fall among the times
  // its samples arrived at, and jump over a silence.
  wave_times_t* times = wave_times_find(x0);
  if (times != NULL) axis_set_data_generator(x0, wave_times_global_labels, times);
  return RET_OK;
}

// Sets the time span first, because the value fit reads the time axis's range. Resetting every
// series' offset to 0 brings back the newest samples before the value axes are refitted.
ret_t wave_page_restore_view(wave_page_t* page) {
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  if (wave_pages_is_global_mode()) {
    wave_page_apply_global_view(page);
  } else {
    x_axis_set_span(x_axis_of(page->chart), page->default_span);
  }
  if (is_vor2323(page)) set_vor2323_smooth(page, false);
  for (int32_t i = 0; i < widget_count_children(page->chart); i++) {
    widget_t* s = widget_get_child(page->chart, i);
    if (widget_is_series(s)) widget_set_prop_int(s, "offset", 0);
  }
  return wave_page_fit_value_axes(page);
}

// Every series on a shared axis refits it from all the visible series on that axis, so repeating
// the fit gives the same range.
ret_t wave_page_fit_value_axes(wave_page_t* page) {
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  for (int32_t i = 0; i < widget_count_children(page->chart); i++) {
    widget_t* s = widget_get_child(page->chart, i);
    if (widget_is_series(s) && s->visible) wave_page_fit_y_axis(page, s, 0, false, true);
  }
  return RET_OK;
}

ret_t wave_page_on_restore_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  // Refuses to act unless some page has a first series.
  return_value_if_fail(page != NULL && wave_pages_first_series() != NULL, RET_BAD_PARAMS);
  return wave_page_restore_view(page);
}

// Narrows the time span by the zoom factor: 1000 - 30 gives 970. For vor2323, a span below 1000
// turns smoothing on, and the span never drops below half the chart's width, so an 800 px chart
// keeps at least 400. A span below SPAN_MIN is refused by x_axis_set_span, but the value axes are
// still refitted.
ret_t wave_page_on_magnify_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  // The global view cannot be zoomed; its span comes from wave_page_apply_global_view.
  if (wave_pages_is_global_mode()) return RET_OK;
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  widget_t* x0 = x_axis_of(page->chart);
  float span = axis_get_range(x0, true) -
               (float)widget_get_prop_int(page->chart, "zoom_factor_num", ZOOM_FACTOR_DEFAULT);
  if (is_vor2323(page)) {
    if (span < SMOOTH_SPAN) set_vor2323_smooth(page, true);
    float half_width = (float)(page->chart->w / 2);
    if (span < half_width) span = half_width;
  }
  x_axis_set_span(x0, span);
  return wave_page_fit_y_axes_dragging(page, page->chart);
}

// Widens the span by the zoom factor: 970 + 30 gives 1000. x_axis_set_span refuses a span that
// reaches x_scale_max, and vor2323 loses its smoothing above 1000.
ret_t wave_page_on_shrink_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  if (wave_pages_is_global_mode()) return RET_OK;
  return_value_if_fail(page != NULL && page->chart != NULL, RET_BAD_PARAMS);
  widget_t* x0 = x_axis_of(page->chart);
  float span = axis_get_range(x0, true) +
               (float)widget_get_prop_int(page->chart, "zoom_factor_num", ZOOM_FACTOR_DEFAULT);
  if (is_vor2323(page) && span > SMOOTH_SPAN) set_vor2323_smooth(page, false);
  x_axis_set_span(x0, span);
  return wave_page_fit_y_axes_dragging(page, page->chart);
}

ret_t wave_page_on_hand_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && chart_view_cast(page->chart) != NULL, RET_BAD_PARAMS);
  ((chart_view_t*)page->chart)->drag_moves_series = 1;
  return RET_OK;
}

ret_t wave_page_on_mouse_click(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && chart_view_cast(page->chart) != NULL, RET_BAD_PARAMS);
  ((chart_view_t*)page->chart)->drag_moves_series = 0;
  widget_set_style_str(page->mouse_btn, "bg_image", "cursor_over");
  return RET_OK;
}

// Zooms the value axes to the box between the press point and the last pointer point, both in
// screen coordinates. Nothing happens unless one corner of the box passes series_is_point_in for a
// visible series.
ret_t wave_page_on_chart_zoom(void* ctx, event_t* e) {
  (void)e;
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && chart_view_cast(page->chart) != NULL, RET_BAD_PARAMS);
  widget_t* chart = page->chart;
  chart_view_t* view = (chart_view_t*)chart;
  int32_t sx = view->down_x < view->last_x ? view->down_x : view->last_x;
  int32_t sy = view->down_y < view->last_y ? view->down_y : view->last_y;
  int32_t sh = abs(view->down_y - view->last_y);
  int32_t sw = abs(view->down_x - view->last_x);

  // The chart's corners in screen coordinates, so the box's edges can be tested against its top
  // and bottom margins.
  point_t tl = {0, 0};
  point_t br = {chart->w, chart->h};
  widget_to_screen(chart, &tl);
  widget_to_screen(chart, &br);
  int32_t margin = chart_style_int(chart, "margin", 0);
  int32_t margin_top = chart_style_int(chart, "margin_top", margin);
  int32_t margin_bottom = chart_style_int(chart, "margin_bottom", margin);

  bool inside = false;
  for (int32_t i = 0; i < widget_count_children(chart) && !inside; i++) {
    widget_t* s = widget_get_child(chart, i);
    if (!widget_is_series(s) || !s->visible) continue;
    inside = series_is_point_in(s, sx, sy, false) || series_is_point_in(s, sx + sw, sy + sh, false);
  }
  if (!inside) return RET_OK;

  point_t p = {sx, sy};
  widget_to_local(chart, &p);
  // The plot height without its margins; a height of zero or less skips every axis.
  float h = (float)(chart->h - margin_top - margin_bottom);
  // The names of axes already zoomed, so an axis shared by several series is zoomed once; up to
  // eight names are kept.
  char done[8][NAME_SIZE] = {};
  uint32_t done_nr = 0;
  for (int32_t i = 0; i < widget_count_children(chart) && h > 0; i++) {
    widget_t* s = widget_get_child(chart, i);
    if (!widget_is_series(s) || !s->visible) continue;
    const char* name = value_axis_name(s);
    bool seen = false;
    for (uint32_t k = 0; k < done_nr; k++) seen = seen || strcmp(done[k], name) == 0;
    widget_t* axis = value_axis_of(s);
    if (seen || axis == NULL || !widget_is_axis(axis)) continue;
    if (done_nr < 8) snprintf(done[done_nr++], NAME_SIZE, "%s", name);
    float amin = AXIS(axis)->min;
    float amax = AXIS(axis)->max;
    float span = amax - amin;
    // A box starting inside the top margin keeps the axis max. Otherwise, with 0 .. 100 and h 200,
    // margin_top 10 and a local top of 60, upper is 100 - 100 * 50 / 200 = 75.
    float upper = sy < tl.y + margin_top + 1
                      ? amax
                      : amax - span * (float)(p.y - margin_top) / h;
    // Likewise for the bottom: chart height 220, margin_bottom 10, top 60 and box height 100 give
    // 0 + 100 * 50 / 200 = 25, so the axis becomes 25 .. 75.
    float lower = sy + sh > br.y - margin_bottom - 1
                      ? amin
                      : amin + span * (float)(chart->h - margin_bottom - (p.y + sh)) / h;
    // value_axis_zoom still refuses a range wider than 800.
    if (upper - lower >= ZOOM_SPAN_MIN) value_axis_zoom(axis, lower, upper);
  }
  widget_invalidate_force(page->page_widget, NULL);
  return RET_OK;
}

// Without force, the series flips its current visibility. With force, shown true hides it and
// shown false shows it. The icon takes "ch_unselect" when the series is hidden and its channel's
// own style when it is shown.
ret_t wave_page_toggle_channel(widget_t* image, wave_page_t* page, bool force, bool shown) {
  return_value_if_fail(image != NULL && image->name != NULL && page != NULL, RET_BAD_PARAMS);
  // ch3_image names the series s3 and the icon ch3_icon.
  const char* n = image->name;
  // "ch3_image" gives digits "3" and length 1, hence "s3", "ch3_icon" and style "ch3". A name
  // without "ch" or "_image" uses all of it as the digits.
  const char* digits = strncmp(n, "ch", 2) == 0 ? n + 2 : n;
  const char* end = strstr(digits, "_image");
  int32_t len = end != NULL ? (int32_t)(end - digits) : (int32_t)strlen(digits);
  char series_name[NAME_SIZE];
  char icon_name[NAME_SIZE];
  char icon_style[NAME_SIZE];
  snprintf(series_name, sizeof(series_name), "s%.*s", len, digits);
  snprintf(icon_name, sizeof(icon_name), "ch%.*s_icon", len, digits);
  snprintf(icon_style, sizeof(icon_style), "ch%.*s", len, digits);

  widget_t* series = page->chart != NULL ? widget_lookup(page->chart, series_name, false) : NULL;
  bool was_shown = false;
  if (series != NULL) {
    // A missing series leaves was_shown false, so the icon still gets its channel's style.
    was_shown = force ? shown : series->visible;
    widget_set_visible(series, !was_shown);
  }
  widget_t* icon = widget_lookup(image, icon_name, true);
  if (icon != NULL) widget_use_style(icon, was_shown ? "ch_unselect" : icon_style);
  return RET_OK;
}

ret_t wave_page_on_channel_image_click(void* ctx, event_t* e) {
  return_value_if_fail(e != NULL, RET_BAD_PARAMS);
  return wave_page_toggle_channel(WIDGET(e->target), (wave_page_t*)ctx, false, false);
}

ret_t wave_page_on_all_channels_click(void* ctx, event_t* e) {
  wave_page_t* page = (wave_page_t*)ctx;
  return_value_if_fail(page != NULL && e != NULL && e->target != NULL, RET_BAD_PARAMS);
  widget_t* icon = widget_lookup(WIDGET(e->target), "all_ch_icon", true);
  return_value_if_fail(icon != NULL, RET_BAD_PARAMS);
  const char* style = icon->style;
  // The "all_ch" style marks every channel as shown: one click hides them all and sets the icon to
  // "ch_unselect", and the next shows them all again.
  bool all_shown = style != NULL && strcmp(style, "all_ch") == 0;
  for (uint32_t i = 0; i < page->channel_images.size; i++) {
    wave_page_toggle_channel((widget_t*)page->channel_images.elms[i], page, true, all_shown);
  }
  widget_use_style(icon, all_shown ? "ch_unselect" : "all_ch");
  return RET_OK;
}

// Records the view's state before the resize: its parent's width, and its y as a share of the
// parent's height, such as 150 of 600 giving 0.25.
ret_t wave_page_on_will_move_resize(void* ctx, event_t* e) {
  (void)e;
  widget_t* view = real_data_view_of((wave_page_t*)ctx);
  if (view == NULL || view->parent == NULL) return RET_BAD_PARAMS;
  s_keeper.parent_w = view->parent->w;
  s_keeper.y_ratio = view->parent->h != 0 ? (float)view->y / (float)view->parent->h : 0.0f;
  return RET_OK;
}

// Keeps the view's distance from the parent's right edge and its relative height. A parent growing
// from 1000 to 1200 wide moves x from 700 to 900, and a new height of 800 puts y at 800 * 0.25 =
// 200.
ret_t wave_page_on_move_resized(void* ctx, event_t* e) {
  (void)e;
  widget_t* view = real_data_view_of((wave_page_t*)ctx);
  if (view == NULL || view->parent == NULL) return RET_BAD_PARAMS;
  int32_t x = view->x + view->parent->w - s_keeper.parent_w;
  int32_t y = (int32_t)((float)view->parent->h * s_keeper.y_ratio);
  return widget_move(view, x, y);
}
