// The part of the chart axes that does not depend on orientation: labels, range, properties,
// the label rebuild from the bound series and the built-in time labels.
#include "chart/axis.h"

#include <cmath>
#include <cstring>

#include "chart/chart_utils.h"
#include "chart/series.h"
#include "core/mem.h"
#include "core/tokenizer.h"
#include "framework/base/date_time_format.h"
#include "framework/style/style.h"

namespace {

const uint32_t LABELS_INITIAL_CAPACITY = 4;
// Each of '[', ',' and ']' ends a token, so "[a,b,c]" gives the three labels a, b and c.
const char* const DATA_SEPARATORS = "[,]";
const char* const DEFAULT_TIME_FORMAT = "hh:mm:ss";
// A time label is formatted into a buffer of this size; the pattern is cut to PATTERN_MAX bytes.
const uint32_t TIME_LABEL_SIZE = 128;
// The pattern buffer is this size plus one byte for the terminator.
const uint32_t TIME_PATTERN_MAX = 63;
// recent_time is split here so that turning its low part into milliseconds cannot overflow.
const uint64_t TIME_SPLIT = 1000000000000000ULL;

// Only the size and parent are set here. Each axis kind passes its own table in klass->widget.
const widget_vtable_t s_axis_base_vtable = {
    .size = sizeof(axis_t),
    .get_parent_vt = widget_base_vt,
};

// Returns NULL for a widget that is not an axis, which every public function below checks for.
axis_t* axis_of(widget_t* widget) { return (axis_t*)axis_cast(widget); }

// The kind's own type name (the "type" property may be answered by the kind itself).
const char* class_type(widget_t* widget) {
  return widget != NULL && widget->vt != NULL ? widget->vt->type : NULL;
}

bool is_x_axis(widget_t* widget) {
  const char* type = class_type(widget);
  // Only an exact "x_axis" counts. The result decides whether a percentage offset is taken of the
  // content height or width.
  return type != NULL && strcmp(type, "x_axis") == 0;
}

// The array was created with destroy_label, so clearing it frees every label.
ret_t clear_labels(darray_t* data) { return darray_clear(data); }

// The label array's element destructor, in the shape the array calls.
ret_t destroy_label(void* label) { return axis_data_destroy((axis_data_t*)label); }

// --- sub-property setters: each value arrives as a string ---

ret_t set_split_line_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  // Keys a setter does not know are ignored and still answer RET_OK.
  if (strcmp(key, "show") == 0) axis->split_line.show = value_bool(v);
  return RET_OK;
}

ret_t set_line_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  if (strcmp(key, "show") == 0) {
    axis->line.show = value_bool(v);
  } else if (strcmp(key, "lengthen") == 0) {
    // The value is read unsigned and stored signed.
    axis->line.lengthen = (int32_t)value_uint32(v);
  }
  return RET_OK;
}

ret_t set_tick_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  if (strcmp(key, "show") == 0) {
    axis->tick.show = value_bool(v);
  } else if (strcmp(key, "inside") == 0) {
    axis->tick.inside = value_bool(v);
  } else if (strcmp(key, "align_with_label") == 0) {
    axis->tick.align_with_label = value_bool(v);
  }
  return RET_OK;
}

ret_t set_label_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  if (strcmp(key, "show") == 0) {
    axis->label.show = value_bool(v);
  } else if (strcmp(key, "inside") == 0) {
    axis->label.inside = value_bool(v);
  }
  return RET_OK;
}

ret_t set_title_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  if (strcmp(key, "show") == 0) {
    axis->title.show = value_bool(v);
  } else if (strcmp(key, "text") == 0 && value_str(v) != NULL) {
    wstr_set_utf8(&axis->title.text, value_str(v));
  }
  return RET_OK;
}

ret_t set_time_sub(void* ctx, const char* key, const value_t* v) {
  axis_t* axis = (axis_t*)ctx;
  if (strcmp(key, "recent_time") == 0) {
    axis->time.recent_time = value_uint64(v);
  } else if (strcmp(key, "recent_ms") == 0) {
    axis->time.recent_ms = value_uint32(v);
  } else if (strcmp(key, "div") == 0) {
    axis->time.div = value_uint32(v);
  } else if (strcmp(key, "sampling_rate") == 0) {
    axis->time.sampling_rate = value_float32(v);
  } else if (strcmp(key, "format") == 0 && value_str(v) != NULL) {
    wstr_set_utf8(&axis->time.format, value_str(v));
  }
  return RET_OK;
}

// Pairs a compound property name such as "tick" with the setter that chart_utils_parse_sub_props
// calls for each of its keys.
struct sub_prop_row_t {
  const char* name;
  chart_utils_sub_prop_setter_t setter;
};

const sub_prop_row_t s_sub_props[] = {
    {"split_line", set_split_line_sub}, {"line", set_line_sub},   {"tick", set_tick_sub},
    {"label", set_label_sub},           {"title", set_title_sub}, {"time", set_time_sub},
};

int32_t axis_type_from_name(const char* name, int32_t current) {
  // An unknown or NULL name keeps the current type. axis_at_from_name, below, falls back to
  // AXIS_AT_UNDEF instead.
  if (name == NULL) return current;
  if (strcmp(name, "value") == 0) return AXIS_TYPE_VALUE;
  if (strcmp(name, "category") == 0) return AXIS_TYPE_CATEGORY;
  if (strcmp(name, "time") == 0) return AXIS_TYPE_TIME;
  return current;
}

int32_t axis_at_from_name(const char* name) {
  if (name == NULL) return AXIS_AT_UNDEF;
  if (strcmp(name, "top") == 0) return AXIS_AT_TOP;
  if (strcmp(name, "bottom") == 0) return AXIS_AT_BOTTOM;
  if (strcmp(name, "left") == 0) return AXIS_AT_LEFT;
  if (strcmp(name, "right") == 0) return AXIS_AT_RIGHT;
  return AXIS_AT_UNDEF;
}

bool is_string(const value_t* v) { return v->type == VALUE_TYPE_STRING; }

// Settings the time generator cannot work from. A div below the sampling rate would give no
// whole sample per label (ppd 0) and is refused with the others.
bool time_settings_invalid(const axis_t* axis, uint32_t last_index) {
  // last_index 0 means only one sample. For example, div 500 with a sampling rate of 1000 is
  // refused, while div 1000 with a rate of 100 is accepted.
  return last_index == 0 || axis->time.div == 0 || !(axis->time.sampling_rate > 0) ||
         axis->time.recent_time == 0 || (float)axis->time.div < axis->time.sampling_rate;
}

}  // namespace

// The NULL entry marks the end of the list.
const char* const axis_properties[] = {
    "min",          "max",          "axis_type",  "at",         "offset",
    "offset_percent", "split_line:show", "line:show", "tick:show", "label:show",
    "title:show",   "time:recent_time", "time:div", "time:sampling_rate", "time:format",
    NULL};

const widget_vtable_t* axis_base_vt(void) { return &s_axis_base_vtable; }

widget_t* axis_create(widget_t* parent, const axis_class_t* klass, int32_t x, int32_t y,
                      int32_t w, int32_t h) {
  return_value_if_fail(klass != NULL, NULL);
  // The label array is allocated before the widget and destroyed if widget creation fails, so
  // neither is left over.
  darray_t* data = darray_create(LABELS_INITIAL_CAPACITY, destroy_label, NULL);
  return_value_if_fail(data != NULL, NULL);
  widget_t* widget = widget_create(parent, &klass->widget, x, y, w, h);
  if (widget == NULL) {
    darray_destroy(data);
    return NULL;
  }
  axis_t* axis = AXIS(widget);
  axis->data = data;
  // Split line, tick, line and label start shown.
  axis->split_line.show = 1;
  axis->tick.show = 1;
  axis->line.show = 1;
  axis->label.show = 1;
  axis->vt = &klass->axis;
  // draw starts as the creation rectangle.
  axis->draw = rect_init(x, y, w, h);
  return widget;
}

bool widget_is_axis(widget_t* widget) {
  const char* type = class_type(widget);
  // Any type name containing "_axis" qualifies, such as "x_axis" or "y_axis".
  return type != NULL && strstr(type, "_axis") != NULL;
}

widget_t* axis_cast(widget_t* widget) { return widget_is_axis(widget) ? widget : NULL; }

axis_data_t* axis_data_create(float value, const char* text) {
  axis_data_t* data = VE_ZALLOC(axis_data_t);
  return_value_if_fail(data != NULL, NULL);
  data->value = value;
  // Only an out-of-memory answer from the string set is treated as failure. A NULL text leaves the
  // label text empty.
  if (text != NULL && wstr_set_utf8(&data->text, text) == RET_OOM) {
    axis_data_destroy(data);
    return NULL;
  }
  return data;
}

ret_t axis_data_destroy(axis_data_t* data) {
  return_value_if_fail(data != NULL, RET_BAD_PARAMS);
  wstr_reset(&data->text);
  VE_FREE(data);
  return RET_OK;
}

ret_t axis_set_range(widget_t* widget, float a, float b) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  // The two ends are put in order, so axis_set_range(w, 10, 2) stores min 2 and max 10.
  axis->min = a < b ? a : b;
  axis->max = a < b ? b : a;
  axis->need_update_data = 1;
  return widget_invalidate(widget, NULL);
}

float axis_get_range(widget_t* widget, bool count_points) {
  axis_t* axis = axis_of(widget);
  if (axis == NULL) return 0;
  // With min 0 and max 100, the result is 100, or 101 when points are counted. Category axes and
  // axes with min equal to max use the number of labels instead.
  if (axis->axis_type != AXIS_TYPE_CATEGORY && axis->max != axis->min) {
    return std::fabs(axis->max - axis->min) + (count_points ? 1 : 0);
  }
  return axis->data != NULL ? (float)axis->data->size : 0;
}

ret_t axis_set_offset(widget_t* widget, float offset, bool percent) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  axis->offset = offset;
  axis->offset_percent = percent;
  return RET_OK;
}

float axis_get_offset(widget_t* widget, float dflt) {
  axis_t* axis = axis_of(widget);
  if (axis == NULL) return dflt;
  // A percentage is taken of the parent's content rectangle. For example, offset 10 on an x axis
  // whose content height is 300 gives 30.
  if (!axis->offset_percent) return axis->offset;
  rect_t content;
  // Without a parent content rectangle the result is 0, not dflt.
  if (widget->parent == NULL || axis_get_content_rect(widget->parent, &content) != RET_OK) {
    return 0;
  }
  float size = (float)(is_x_axis(widget) ? content.h : content.w);
  return axis->offset * size / 100;
}

ret_t axis_set_data(widget_t* widget, const char* text) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && text != NULL && axis->data != NULL, RET_BAD_PARAMS);
  // Built apart and swapped in, so that a label that cannot be allocated leaves the old ones.
  darray_t* fresh = darray_create(LABELS_INITIAL_CAPACITY, destroy_label, NULL);
  return_value_if_fail(fresh != NULL, RET_OOM);
  ret_t ret = RET_OK;
  tokenizer_t t;
  tokenizer_init(&t, text, 0xFFFFFFFF, DATA_SEPARATORS);
  while (ret == RET_OK && tokenizer_has_more(&t)) {
    const char* token = tokenizer_next(&t);
    // A NULL token ends the loop; the labels read so far are kept.
    if (token == NULL) break;
    axis_data_t* label = axis_data_create(0, token);
    if (label == NULL) {
      ret = RET_OOM;
    } else if (darray_push(fresh, label) != RET_OK) {
      axis_data_destroy(label);
      ret = RET_OOM;
    }
  }
  tokenizer_deinit(&t);
  if (ret == RET_OK) {
    // The two array structs swap contents. axis->data takes the new labels, and fresh takes the
    // old ones so that destroying fresh frees them. On failure, fresh still holds the partial new
    // labels and only those are freed.
    darray_t old = *axis->data;
    *axis->data = *fresh;
    *fresh = old;
    axis->need_update_data = 1;
  }
  darray_destroy(fresh);
  return ret;
}

ret_t axis_set_data_generator(widget_t* widget, axis_data_generator_t gen, void* ctx) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  axis->data_gen = gen;
  axis->data_gen_ctx = ctx;
  axis->need_update_data = 1;
  return widget_invalidate(widget, NULL);
}

ret_t axis_invalidate_data(widget_t* widget) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  axis->need_update_data = 1;
  return widget_invalidate(widget, NULL);
}

ret_t axis_update_data_from_series(widget_t* widget) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && axis->data != NULL, RET_BAD_PARAMS);
  // The series bound to this axis is found among its siblings.
  widget_t* series = axis_get_series(widget);
  return_value_if_fail(series != NULL && SERIES(series)->fifo != NULL, RET_BAD_PARAMS);
  uint32_t size = series_fifo_get_size(SERIES(series)->fifo);
  // An empty series leaves the current labels untouched.
  if (size == 0) return RET_OK;

  uint32_t first = 0, last = 0, period_start = 0;
  if (series_get_visible_range(series, &first, &last, &period_start) != RET_OK) return RET_FAIL;
  // Labels are cleared before the generator runs, so without a generator the axis ends up with no
  // labels.
  clear_labels(axis->data);
  float step = axis_get_step(widget);
  if (axis->data_gen == NULL) return RET_OK;
  // last_index is passed as the sample count minus one.
  ret_t ret = axis->data_gen(widget, series_count(series) - 1, first, last, period_start, step,
                             axis->data, axis->data_gen_ctx);
  // The generator's verdict is not the rebuild's (one sample gives no time labels and that is
  // final), except a label that could not be allocated: the next paint tries again.
  return ret == RET_OOM ? RET_OOM : RET_OK;
}

float axis_get_step(widget_t* widget) {
  axis_t* axis = axis_of(widget);
  // Kinds that give no step get 0.
  if (axis == NULL || axis->vt == NULL || axis->vt->get_step == NULL) return 0;
  return axis->vt->get_step(widget);
}

ret_t axis_measure_series(widget_t* widget, axis_measure_params_t* params, series_fifo_t* src,
                          series_fifo_t* dst) {
  axis_t* axis = axis_of(widget);
  // A non-axis widget, or one without a table, answers RET_OK. Only a table that lacks
  // measure_series answers RET_NOT_IMPL.
  if (axis == NULL || axis->vt == NULL) return RET_OK;
  if (axis->vt->measure_series == NULL) return RET_NOT_IMPL;
  return axis->vt->measure_series(widget, params, src, dst);
}

ret_t axis_on_layout(widget_t* widget, const rect_t* content) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && axis->vt != NULL, RET_BAD_PARAMS);
  if (axis->vt->on_layout == NULL) return RET_NOT_IMPL;
  return axis->vt->on_layout(widget, content);
}

ret_t axis_on_paint_before_series(widget_t* widget, canvas_t* canvas) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && axis->vt != NULL, RET_BAD_PARAMS);
  if (axis->vt->on_paint_before_series == NULL) return RET_NOT_IMPL;
  return axis->vt->on_paint_before_series(widget, canvas);
}

ret_t axis_get_content_rect(widget_t* chart, rect_t* out) {
  return_value_if_fail(chart != NULL && out != NULL && chart->style_obj != NULL, RET_BAD_PARAMS);
  style_t* s = chart->style_obj;
  // Each side defaults to "margin", which itself defaults to 0. For example, margin 10,
  // margin_left 40 and width 400 give x 40 and width 400 - 40 - 10 = 350.
  int32_t margin = style_get_int(s, "margin", 0);
  int32_t top = style_get_int(s, "margin_top", margin);
  int32_t left = style_get_int(s, "margin_left", margin);
  int32_t right = style_get_int(s, "margin_right", margin);
  int32_t bottom = style_get_int(s, "margin_bottom", margin);
  *out = rect_init(left, top, chart->w - left - right, chart->h - top - bottom);
  return RET_OK;
}

widget_t* axis_get_series(widget_t* widget) {
  return_value_if_fail(axis_cast(widget) != NULL && widget->parent != NULL, NULL);
  darray_t* children = widget->parent->children;
  if (children == NULL) return NULL;
  for (uint32_t i = 0; i < children->size; i++) {
    widget_t* child = (widget_t*)children->elms[i];
    // A series is bound through its "series_axis_obj" pointer property. The first sibling that
    // points at this axis wins.
    if (widget_is_series(child) && widget_get_prop_pointer(child, "series_axis_obj") == widget) {
      return child;
    }
  }
  return NULL;
}

ret_t axis_update_data(widget_t* widget, axis_default_positions_t default_positions) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  // A time axis without a generator is given the built-in one, with the axis itself as ctx, at its
  // first update.
  if (axis->axis_type == AXIS_TYPE_TIME && axis->data_gen == NULL) {
    axis_set_data_generator(widget, axis_time_data_generator, widget);
  }
  ret_t ret = RET_OK;
  if (axis->data_gen != NULL) {
    ret = axis_update_data_from_series(widget);
  } else if (default_positions != NULL) {
    ret = default_positions(widget);
  }
  // The flag stays set on failure, so the next update tries again.
  axis->need_update_data = ret != RET_OK;
  return ret;
}

namespace {

// Labels the times from from_ms (up to, not including, to_ms) at every multiple of div, placed
// at (time - origin_ms) / interval samples.
ret_t push_time_labels(widget_t* widget, double origin_ms, double from_ms, double to_ms,
                       double interval, uint64_t high, uint64_t div, float step, darray_t* data) {
  // Labels start at the first multiple of div at or after from_ms. For example, from 12,340 with
  // div 1000 the first label is 13,000; a from_ms of zero or below starts at 0.
  uint64_t label_ms = from_ms <= 0 ? 0 : (uint64_t)std::ceil(from_ms / (double)div) * div;
  char text[TIME_LABEL_SIZE];
  for (; (double)label_ms < to_ms; label_ms += div) {
    // The position counts samples from origin_ms, and multiplying by step turns it into the value
    // stored on the label.
    double pos = ((double)label_ms - origin_ms) / interval;
    // label_ms is milliseconds of the low part of recent_time. Dividing by 1000 gives seconds, and
    // adding high * TIME_SPLIT restores the full number of seconds.
    axis_format_time(widget, text, sizeof(text), high * TIME_SPLIT + label_ms / 1000);
    axis_data_t* label = axis_data_create((float)(pos * step), text);
    // Labels pushed before a failure stay in data.
    if (label == NULL) return RET_OOM;
    if (darray_push(data, label) != RET_OK) {
      axis_data_destroy(label);
      return RET_OOM;
    }
  }
  return RET_OK;
}

}  // namespace

ret_t axis_time_data_generator(widget_t* widget, uint32_t last_index, uint32_t first,
                               uint32_t last_visible, uint32_t period_start, float step,
                               darray_t* data, void*) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && data != NULL, RET_BAD_PARAMS);
  if (time_settings_invalid(axis, last_index)) return RET_BAD_PARAMS;
  // Only the samples shown are labelled: a window outside the series has none, and a sweep said
  // to start outside the window would stretch the labels far past both ends of the axis.
  if (first > last_visible || last_visible > last_index) return RET_BAD_PARAMS;
  // A period_start outside first to last_visible + 1 falls back to first.
  if (period_start < first || period_start > last_visible + 1) period_start = first;

  // Positions are worked in samples from the sample's own time and the sampling interval: a
  // whole number of samples per label would let the labels drift from the samples they name.
  uint64_t div = axis->time.div;
  // sampling_rate is used as the milliseconds between two samples.
  double interval = axis->time.sampling_rate;
  uint64_t high = axis->time.recent_time / TIME_SPLIT;
  // t is the newest sample's time in milliseconds. For example, recent_time 100 with recent_ms 250
  // gives t = 100,250.
  uint64_t t = (axis->time.recent_time % TIME_SPLIT) * 1000 + axis->time.recent_ms % 1000;
  // t0 is the time of the sample at period_start, counted back from the newest one. With
  // last_index 9, period_start 0 and interval 100, t0 = 100,250 - 900 = 99,350.
  double t0 = (double)t - ((double)last_index - (double)period_start) * interval;
  // limit counts the samples from period_start through last_visible. Continuing the example with
  // last_visible 9, limit is 10, so times run from 99,350 up to 100,350. With div 500 that gives
  // labels at 99,500 and 100,000, at positions 1.5 and 6.5 samples.
  double limit = (double)last_visible - (double)period_start + 1;
  ret_t ret = push_time_labels(widget, t0, t0, t0 + limit * interval, interval, high, div, step,
                               data);
  // In cover mode the previous sweep stays shown ahead of the cursor: the n positions of the axis
  // hold it from the current sweep's end on, each sample n positions after its own time.
  if (ret != RET_OK || first >= period_start) return ret;
  // n is the number of visible samples. The previous sweep's origin lies n intervals before t0,
  // and its labels run from the end of the current sweep's range up to t0.
  double n = (double)last_visible - first + 1;
  double prev_origin = t0 - n * interval;
  return push_time_labels(widget, prev_origin, prev_origin + limit * interval, t0, interval, high,
                          div, step, data);
}

ret_t axis_format_time(widget_t* widget, char* buf, uint32_t size, uint64_t seconds) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && buf != NULL && size > 0, RET_BAD_PARAMS);
  buf[0] = '\0';
  // The default pattern is written into the axis on first use, so later calls reuse it.
  if (axis->time.format.str == NULL) wstr_set_utf8(&axis->time.format, DEFAULT_TIME_FORMAT);
  char pattern[TIME_PATTERN_MAX + 1] = "";
  if (axis->time.format.str != NULL) {
    // Longer patterns are cut to fit the 64-byte buffer.
    wstr_get_utf8(&axis->time.format, pattern, sizeof(pattern));
  }
  wstr_t out;
  wstr_init(&out, 0);
  // On failure buf stays empty and the formatter's result is returned.
  ret_t ret = date_time_format_timestamp(&out, pattern, seconds);
  if (ret == RET_OK && out.str != NULL) wstr_get_utf8(&out, buf, size);
  wstr_reset(&out);
  return ret;
}

ret_t axis_get_prop(widget_t* widget, const char* name, value_t* v) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "axis_type") == 0) {
    value_set_int32(v, axis->axis_type);
  } else if (strcmp(name, "at") == 0) {
    value_set_int32(v, axis->at);
  } else if (strcmp(name, "min") == 0) {
    value_set_float32(v, axis->min);
  } else if (strcmp(name, "max") == 0) {
    value_set_float32(v, axis->max);
  } else if (strcmp(name, "offset") == 0) {
    value_set_float32(v, axis->offset);
  } else if (strcmp(name, "offset_percent") == 0) {
    value_set_bool(v, axis->offset_percent);
  } else if (strcmp(name, "inverse") == 0) {
    value_set_bool(v, axis->inverse);
  } else if (strcmp(name, "split_line:show") == 0) {
    value_set_bool(v, axis->split_line.show);
  } else if (strcmp(name, "line:show") == 0) {
    value_set_bool(v, axis->line.show);
  } else if (strcmp(name, "tick:show") == 0) {
    value_set_bool(v, axis->tick.show);
  } else if (strcmp(name, "label:show") == 0) {
    value_set_bool(v, axis->label.show);
  } else if (strcmp(name, "title:show") == 0) {
    value_set_bool(v, axis->title.show);
  } else if (strcmp(name, "time:recent_time") == 0) {
    value_set_uint64(v, axis->time.recent_time);
  } else if (strcmp(name, "time:recent_ms") == 0) {
    value_set_uint32(v, axis->time.recent_ms);
  } else if (strcmp(name, "time:div") == 0) {
    value_set_uint32(v, axis->time.div);
  } else if (strcmp(name, "time:sampling_rate") == 0) {
    value_set_float32(v, axis->time.sampling_rate);
  } else {
    // Names not listed here answer RET_NOT_FOUND, so the caller may look elsewhere.
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t axis_set_prop(widget_t* widget, const char* name, const value_t* v) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // Compound names such as "tick" take a list of sub-keys, while single keys such as "tick:show"
  // are handled one by one below.
  for (const sub_prop_row_t& row : s_sub_props) {
    if (strcmp(name, row.name) == 0) {
      return chart_utils_parse_sub_props(row.setter, axis, value_str(v));
    }
  }
  if (strcmp(name, "axis_type") == 0) {
    // A string value is looked up by name; any other value type is read as the raw number.
    axis->axis_type = is_string(v) ? axis_type_from_name(value_str(v), axis->axis_type)
                                   : value_int32(v);
  } else if (strcmp(name, "at") == 0) {
    // An unrecognised string gives AXIS_AT_UNDEF.
    axis->at = is_string(v) ? axis_at_from_name(value_str(v)) : value_int32(v);
  } else if (strcmp(name, "min") == 0) {
    axis->min = value_float32(v);
  } else if (strcmp(name, "max") == 0) {
    axis->max = value_float32(v);
  } else if (strcmp(name, "offset") == 0) {
    axis->offset = (float)value_double(v);
  } else if (strcmp(name, "offset_percent") == 0) {
    axis->offset_percent = value_bool(v);
  } else if (strcmp(name, "inverse") == 0) {
    axis->inverse = value_bool(v);
  } else if (strcmp(name, "data") == 0) {
    // The result of axis_set_data is passed straight back, including RET_OOM.
    return axis_set_data(widget, value_str(v));
  } else if (strcmp(name, "split_line:show") == 0) {
    axis->split_line.show = value_bool(v);
  } else if (strcmp(name, "line:show") == 0) {
    axis->line.show = value_bool(v);
  } else if (strcmp(name, "tick:show") == 0) {
    axis->tick.show = value_bool(v);
  } else if (strcmp(name, "label:show") == 0) {
    axis->label.show = value_bool(v);
  } else if (strcmp(name, "title:show") == 0) {
    axis->title.show = value_bool(v);
  } else if (strcmp(name, "time:sampling_rate") == 0) {
    axis->time.sampling_rate = value_float32(v);
  } else if (strcmp(name, "time:recent_ms") == 0) {
    // Only the part below one second is kept: 1250 is stored as 250.
    axis->time.recent_ms = value_uint32(v) % 1000;
  } else if (strcmp(name, "time:recent_time") == 0) {
    // These three answer NOT_FOUND after storing: the generic layer then keeps a copy among
    // the custom properties, from which "time:format" is read back.
    axis->time.recent_time = value_uint64(v);
    return RET_NOT_FOUND;
  } else if (strcmp(name, "time:div") == 0) {
    axis->time.div = value_uint32(v);
    return RET_NOT_FOUND;
  } else if (strcmp(name, "time:format") == 0) {
    if (value_str(v) != NULL) wstr_set_utf8(&axis->time.format, value_str(v));
    return RET_NOT_FOUND;
  } else {
    // Unknown names are left for the caller.
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t axis_on_destroy(widget_t* widget) {
  axis_t* axis = axis_of(widget);
  return_value_if_fail(axis != NULL, RET_BAD_PARAMS);
  // The array's destructor frees each label. The pointer is cleared afterwards so that later calls
  // fail their NULL checks.
  if (axis->data != NULL) {
    darray_destroy(axis->data);
    axis->data = NULL;
  }
  wstr_reset(&axis->title.text);
  wstr_reset(&axis->time.format);
  return RET_OK;
}
