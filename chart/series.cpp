// The series base: record, FIFO binding, common properties and the table front ends.
#include "chart/series.h"

#include <cstdio>
#include <cstring>

#include "chart/chart_animator.h"
#include "chart/series_animation.h"
#include "chart/series_geometry.h"
#include "core/utils.h"

namespace {

// The value_animation each new series starts with.
const uint32_t DEFAULT_VALUE_ANIMATION = 500;
// Any object type beginning with this prefix is accepted as a FIFO.
const char* const FIFO_TYPE_PREFIX = "series_fifo";

// NULL unless the widget's type name contains "_series".
series_t* series_of(widget_t* widget) { return (series_t*)series_cast(widget); }

// The table of a series, or NULL when the widget is none or has none.
const series_vtable_t* table_of(widget_t* widget) {
  series_t* s = series_of(widget);
  return s != NULL ? s->vt : NULL;
}

// The table handed out by series_base_vt: it gives the record size and chains to the widget base
// table.
const widget_vtable_t s_series_base_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(series_t);
  vt.get_parent_vt = widget_base_vt;
  return vt;
}();

// Registered on EVT_DESTROY by series_create; it releases the FIFO reference and removes the three
// handlers, so the FIFO no longer calls back into the dead widget.
ret_t series_on_destroy(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  series_detach_fifo(widget);
  return RET_OK;
}

bool is_fifo_object(series_fifo_t* fifo) {
  // A NULL FIFO, or one without a type, fails the check.
  const char* type = fifo != NULL ? ve_object_get_type(VE_OBJECT(fifo)) : NULL;
  return type != NULL && strncmp(type, FIFO_TYPE_PREFIX, strlen(FIFO_TYPE_PREFIX)) == 0;
}

void subscribe(series_fifo_t* fifo, widget_t* widget) {
  emitter_t* em = &fifo->object.emitter;
  // unsubscribe removes these by the same event, function and context; all three must match.
  emitter_on(em, EVT_SERIES_FIFO_WILL_SET, series_on_fifo_will_set, widget);
  emitter_on(em, EVT_SERIES_FIFO_PUSH, series_on_fifo_pushed, widget);
  emitter_on(em, EVT_SERIES_FIFO_POP, series_on_fifo_popped, widget);
}

void unsubscribe(series_fifo_t* fifo, widget_t* widget) {
  emitter_t* em = &fifo->object.emitter;
  emitter_off_by_func(em, EVT_SERIES_FIFO_WILL_SET, series_on_fifo_will_set, widget);
  emitter_off_by_func(em, EVT_SERIES_FIFO_PUSH, series_on_fifo_pushed, widget);
  emitter_off_by_func(em, EVT_SERIES_FIFO_POP, series_on_fifo_popped, widget);
}

ret_t append_ascii(wstr_t* text, const char* ascii) {
  // Each byte is widened on its own, so only ASCII converts faithfully; on the first push failure
  // the text is left partly appended.
  for (const char* p = ascii; *p != '\0'; p++) {
    ret_t ret = wstr_push(text, (wchar16_t)*p);
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

// --- common properties: one row per name ---

typedef ret_t (*prop_get_t)(series_t* s, value_t* v);
typedef ret_t (*prop_set_t)(series_t* s, const value_t* v);

// A NULL getter makes the name write-only (clip_range), and a NULL setter makes it read-only
// (offset_max).
struct prop_row_t {
  const char* name;
  prop_get_t get;
  prop_set_t set;
};

ret_t get_offset(series_t* s, value_t* v) {
  value_set_uint32(v, s->offset);
  return RET_OK;
}
ret_t set_offset(series_t* s, const value_t* v) {
  return series_set_offset(WIDGET(s), value_uint32(v));
}
ret_t get_offset_max(series_t* s, value_t* v) {
  value_set_uint32(v, series_get_offset_max(WIDGET(s)));
  return RET_OK;
}
ret_t get_capacity(series_t* s, value_t* v) {
  value_set_uint32(v, s->fifo != NULL ? series_fifo_get_capacity(s->fifo) : 0);
  return RET_OK;
}
ret_t set_capacity(series_t* s, const value_t* v) {
  return series_set_capacity(WIDGET(s), value_uint32(v));
}
ret_t get_coverage(series_t* s, value_t* v) {
  value_set_uint32(v, s->coverage);
  return RET_OK;
}
ret_t set_coverage(series_t* s, const value_t* v) {
  // Plain field stores like this one schedule no repaint.
  s->coverage = value_uint32(v);
  return RET_OK;
}
ret_t get_display_mode(series_t* s, value_t* v) {
  value_set_int32(v, s->display_mode);
  return RET_OK;
}
ret_t set_display_mode(series_t* s, const value_t* v) {
  // A string is looked up by mode name, where an unknown name gives SERIES_DISPLAY_NONE; any other
  // value is read as an integer.
  s->display_mode = v->type == VALUE_TYPE_STRING ? series_display_mode_from_name(value_str(v))
                                                 : value_int32(v);
  return RET_OK;
}
ret_t get_value_animation(series_t* s, value_t* v) {
  value_set_uint32(v, s->value_animation);
  return RET_OK;
}
ret_t set_value_animation(series_t* s, const value_t* v) {
  s->value_animation = value_uint32(v);
  return RET_OK;
}
ret_t get_new_period(series_t* s, value_t* v) {
  value_set_uint32(v, s->new_period);
  return RET_OK;
}
ret_t set_new_period(series_t* s, const value_t* v) {
  return series_set_new_period_ex(WIDGET(s), value_uint32(v), false);
}
ret_t set_clip_range(series_t* s, const value_t* v) {
  s->clip_range = value_float(v);
  return RET_OK;
}
ret_t get_title(series_t* s, value_t* v) {
  value_set_wstr(v, s->widget.text.str);
  return RET_OK;
}
ret_t set_title(series_t* s, const value_t* v) {
  // A wide string is set directly; anything else goes through the UTF-8 path, which rejects NULL.
  if (v->type == VALUE_TYPE_WSTRING) return widget_set_text(WIDGET(s), value_wstr(v));
  return series_set_title(WIDGET(s), value_str(v));
}
ret_t get_fifo(series_t* s, value_t* v) {
  value_set_object(v, VE_OBJECT(s->fifo));
  return RET_OK;
}
ret_t set_fifo(series_t* s, const value_t* v) {
  // Routed through series_set_fifo so that the hook and reference counting apply.
  return series_set_fifo(WIDGET(s), (series_fifo_t*)value_object(v));
}
ret_t get_show_old_period(series_t* s, value_t* v) {
  value_set_bool(v, s->is_show_old_period);
  return RET_OK;
}
ret_t set_show_old_period(series_t* s, const value_t* v) {
  s->is_show_old_period = value_bool(v);
  return RET_OK;
}

// Searched linearly by find_prop, so each name should appear once.
const prop_row_t s_props[] = {
    {"offset", get_offset, set_offset},
    {"offset_max", get_offset_max, NULL},
    {"capacity", get_capacity, set_capacity},
    {"coverage", get_coverage, set_coverage},
    {"display_mode", get_display_mode, set_display_mode},
    {"value_animation", get_value_animation, set_value_animation},
    {"new_period", get_new_period, set_new_period},
    {"clip_range", NULL, set_clip_range},
    {"title", get_title, set_title},
    {"fifo", get_fifo, set_fifo},
    {"is_show_old_period", get_show_old_period, set_show_old_period},
};

// NULL when the name is absent; callers turn that into RET_NOT_FOUND.
const prop_row_t* find_prop(const char* name) {
  for (const prop_row_t& row : s_props) {
    if (strcmp(row.name, name) == 0) return &row;
  }
  return NULL;
}

struct display_mode_name_t {
  const char* name;
  int32_t mode;
};
// The names accepted by series_display_mode_from_name.
const display_mode_name_t s_display_modes[] = {
    {"push", SERIES_DISPLAY_PUSH},
    {"cover", SERIES_DISPLAY_COVER},
};

}  // namespace

const widget_vtable_t* series_base_vt(void) { return &s_series_base_vtable; }

const char* series_class_type(widget_t* widget) {
  return widget != NULL && widget->vt != NULL ? widget->vt->type : NULL;
}

bool widget_is_series(widget_t* widget) {
  const char* type = series_class_type(widget);
  // A substring match anywhere in the type, so both "line_series" and "line_series_colorful"
  // qualify.
  return type != NULL && strstr(type, "_series") != NULL;
}

widget_t* series_cast(widget_t* widget) { return widget_is_series(widget) ? widget : NULL; }

widget_t* series_create(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                        int32_t w, int32_t h) {
  // Created before the series check; the EVT_DESTROY handler is registered only when the result is
  // a series.
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, NULL);
  widget_on(widget, EVT_DESTROY, series_on_destroy, widget);
  s->create_value_animator = chart_animator_fifo_float_create;
  s->value_animation = DEFAULT_VALUE_ANIMATION;
  // Starts at 1.
  s->coverage = 1;
  s->is_show_old_period = false;
  return widget;
}

/* front ends */

uint32_t series_count(widget_t* widget) {
  // Each front end dispatches through the subclass table. A missing slot gives 0, NULL, -1 or
  // RET_NOT_IMPL, and where a table is required a missing one gives RET_BAD_PARAMS.
  const series_vtable_t* vt = table_of(widget);
  return vt != NULL && vt->count != NULL ? vt->count(widget) : 0;
}

ret_t series_set(widget_t* widget, uint32_t index, const void* data, uint32_t count) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  return vt->set != NULL ? vt->set(widget, index, data, count) : RET_NOT_IMPL;
}

ret_t series_set_from_end(widget_t* widget, uint32_t n, const void* data, uint32_t count) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  return vt->set_from_end != NULL ? vt->set_from_end(widget, n, data, count) : RET_NOT_IMPL;
}

ret_t series_push(widget_t* widget, const void* data, uint32_t count) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  return vt->push != NULL ? vt->push(widget, data, count) : RET_NOT_IMPL;
}

ret_t series_clear(widget_t* widget) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  return vt->clear != NULL ? vt->clear(widget) : RET_NOT_IMPL;
}

void* series_get(widget_t* widget, uint32_t index) {
  const series_vtable_t* vt = table_of(widget);
  return vt != NULL && vt->get != NULL ? vt->get(widget, index) : NULL;
}

ret_t series_get_visible_range(widget_t* widget, uint32_t* first, uint32_t* last,
                               uint32_t* period_start) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  if (vt->get_visible_range == NULL) return RET_NOT_IMPL;
  // Writes go through locals, so callers may pass NULL for outputs they don't need.
  uint32_t f = 0, l = 0, p = 0;
  ret_t ret = vt->get_visible_range(widget, &f, &l, &p);
  if (first != NULL) *first = f;
  if (last != NULL) *last = l;
  if (period_start != NULL) *period_start = p;
  return ret;
}

bool series_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  const series_vtable_t* vt = table_of(widget);
  return vt != NULL && vt->is_point_in != NULL && vt->is_point_in(widget, x, y, is_local);
}

int32_t series_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  const series_vtable_t* vt = table_of(widget);
  if (vt == NULL || vt->index_of_point == NULL) return -1;
  return vt->index_of_point(widget, x, y, is_local);
}

ret_t series_to_local(widget_t* widget, uint32_t index, point_t* p) {
  const series_vtable_t* vt = table_of(widget);
  return_value_if_fail(vt != NULL, RET_BAD_PARAMS);
  return vt->to_local != NULL ? vt->to_local(widget, index, p) : RET_NOT_IMPL;
}

ret_t series_pop(widget_t* widget, uint32_t n) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->fifo != NULL, RET_BAD_PARAMS);
  // n of 0 pops everything currently stored.
  return series_fifo_pop(s->fifo, n == 0 ? series_fifo_get_size(s->fifo) : n);
}

/* common slots */

uint32_t series_op_count(widget_t* widget) {
  series_t* s = series_of(widget);
  return s != NULL && s->fifo != NULL ? series_fifo_get_size(s->fifo) : 0;
}

ret_t series_op_set(widget_t* widget, uint32_t index, const void* data, uint32_t count) {
  series_t* s = series_of(widget);
  // An empty write is rejected here, while set_from_end does not check count.
  return_value_if_fail(s != NULL && s->fifo != NULL && data != NULL && count > 0,
                       RET_BAD_PARAMS);
  return series_fifo_set(s->fifo, index, data, count);
}

ret_t series_op_set_from_end(widget_t* widget, uint32_t n, const void* data, uint32_t count) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->fifo != NULL && data != NULL, RET_BAD_PARAMS);
  return series_fifo_set_from_end(s->fifo, n, data, count);
}

ret_t series_op_push(widget_t* widget, const void* data, uint32_t count) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->fifo != NULL && data != NULL && count > 0,
                       RET_BAD_PARAMS);
  return series_fifo_push(s->fifo, data, count);
}

ret_t series_op_clear(widget_t* widget) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && s->fifo != NULL, RET_BAD_PARAMS);
  // new_period is reset before the FIFO is emptied.
  s->new_period = 0;
  return series_fifo_clear(s->fifo);
}

void* series_op_get(widget_t* widget, uint32_t index) {
  series_t* s = series_of(widget);
  return s != NULL && s->fifo != NULL ? series_fifo_get(s->fifo, index) : NULL;
}

/* FIFO binding */

ret_t series_attach_fifo(widget_t* widget, series_fifo_t* fifo) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && is_fifo_object(fifo), RET_BAD_PARAMS);
  // Re-attaching the same FIFO changes nothing. A NULL FIFO has already failed the type check
  // above.
  if (fifo == s->fifo) return RET_OK;
  // Every animator on the widget is dropped before the data source changes.
  widget_destroy_animator(widget, NULL);
  // The old FIFO's reference is released here, while the new one is not referenced by this
  // function; series_set_fifo takes that reference.
  series_detach_fifo(widget);
  if (s->fifo == NULL) {
    s->fifo = fifo;
    subscribe(fifo, widget);
    // Subscription comes before the fit, so later FIFO events reach this widget.
    series_fit_to_fifo(widget);
  }
  return RET_OK;
}

ret_t series_detach_fifo(widget_t* widget) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (s->fifo == NULL) return RET_OK;
  series_fifo_t* fifo = s->fifo;
  // The pointer is cleared before the handlers go and the reference is released, so anything the
  // unref triggers sees no FIFO.
  s->fifo = NULL;
  unsubscribe(fifo, widget);
  ve_object_unref(VE_OBJECT(fifo));
  return RET_OK;
}

ret_t series_set_fifo(widget_t* widget, series_fifo_t* fifo) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  if (s->fifo_hook != NULL) {
    // With a hook, the hook's result is attached with no reference taken here.
    fifo = s->fifo_hook(widget, s->fifo_hook_ctx, fifo);
  } else if (fifo != NULL && fifo != s->fifo) {
    if (!is_fifo_object(fifo)) return RET_BAD_PARAMS;
    // Without a hook, only a new, valid FIFO is referenced; the same FIFO goes on to a no-op
    // attach.
    ve_object_ref(VE_OBJECT(fifo));
  }
  ret_t ret = series_attach_fifo(widget, fifo);
  // A reference taken for a FIFO the attach refused is handed back.
  if (ret != RET_OK && s->fifo_hook == NULL && fifo != NULL && fifo != s->fifo) {
    ve_object_unref(VE_OBJECT(fifo));
  }
  return ret;
}

ret_t series_set_fifo_hook(widget_t* widget, series_fifo_hook_t hook, void* ctx) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  s->fifo_hook = hook;
  s->fifo_hook_ctx = ctx;
  return RET_OK;
}

ret_t series_set_tooltip_formatter(widget_t* widget, series_tooltip_formatter_t formatter,
                                   void* ctx) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  s->tooltip_formatter = formatter;
  s->tooltip_formatter_ctx = ctx;
  return RET_OK;
}

ret_t series_get_tooltip_text(widget_t* widget, uint32_t index, wstr_t* text) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && text != NULL, RET_BAD_PARAMS);
  const void* unit = series_get(widget, index);
  if (unit == NULL) return RET_NOT_FOUND;
  // A formatter receives the raw element pointer and writes the whole text.
  if (s->tooltip_formatter != NULL) return s->tooltip_formatter(s->tooltip_formatter_ctx, unit, text);
  wstr_clear(text);
  if (widget->text.size > 0) {
    ret_t ret = wstr_set_with_len(text, widget->text.str, widget->text.size);
    if (ret == RET_OK) ret = append_ascii(text, ": ");
    if (ret != RET_OK) return ret;
  }
  char number[64];
  // The default reads the element as a float and prints six decimals: title "Temp" and 21.5 give
  // "Temp: 21.500000", and with no title just the number.
  snprintf(number, sizeof(number), "%lf", (double)*(const float*)unit);
  return append_ascii(text, number);
}

ret_t series_set_capacity(widget_t* widget, uint32_t capacity) {
  series_t* s = series_of(widget);
  // Needs a bound FIFO and a capacity of at least 1.
  return_value_if_fail(s != NULL && s->fifo != NULL && capacity > 0, RET_BAD_PARAMS);
  return series_fifo_set_capacity(s->fifo, capacity);
}

ret_t series_set_title(widget_t* widget, const char* utf8) {
  return_value_if_fail(series_of(widget) != NULL && utf8 != NULL, RET_BAD_PARAMS);
  return widget_set_text_utf8(widget, utf8);
}

const wchar16_t* series_get_title(widget_t* widget) {
  return_value_if_fail(series_of(widget) != NULL, NULL);
  return widget->text.str;
}

/* axes */

namespace {

widget_t* lookup_axis(widget_t* widget, const char* name, const char* default_type) {
  if (widget == NULL || widget->parent == NULL) return NULL;
  // A non-empty name is looked up among the parent's children by name; NULL or an empty name takes
  // the first child of the default type. Without a parent the result is NULL.
  if (name != NULL && *name != '\0') return widget_lookup(widget->parent, name, false);
  return widget_lookup_by_type(widget->parent, default_type, false);
}

}  // namespace

widget_t* series_lookup_series_axis(widget_t* widget, const char* name) {
  return lookup_axis(widget, name, "x_axis");
}

widget_t* series_lookup_value_axis(widget_t* widget, const char* name) {
  return lookup_axis(widget, name, "y_axis");
}

bool series_is_value_axis_y(widget_t* widget) {
  // True only when the value_axis_obj property names a widget whose type is exactly "y_axis".
  widget_t* axis = (widget_t*)widget_get_prop_pointer(widget, "value_axis_obj");
  const char* type = series_class_type(axis);
  return type != NULL && strcmp(type, "y_axis") == 0;
}

int32_t series_display_mode_from_name(const char* name) {
  // NULL and unknown names both give SERIES_DISPLAY_NONE.
  if (name == NULL) return SERIES_DISPLAY_NONE;
  for (const display_mode_name_t& row : s_display_modes) {
    if (strcmp(row.name, name) == 0) return row.mode;
  }
  return SERIES_DISPLAY_NONE;
}

/* properties */

ret_t series_get_prop_base(widget_t* widget, const char* name, value_t* v) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  const prop_row_t* row = find_prop(name);
  // RET_NOT_FOUND for an unknown name or a missing direction, so subclass handlers can fall
  // through to their own names.
  if (row == NULL || row->get == NULL) return RET_NOT_FOUND;
  return row->get(s, v);
}

ret_t series_set_prop_base(widget_t* widget, const char* name, const value_t* v) {
  series_t* s = series_of(widget);
  return_value_if_fail(s != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  const prop_row_t* row = find_prop(name);
  // Same rule as the getter: an unknown name or a missing setter gives RET_NOT_FOUND.
  if (row == NULL || row->set == NULL) return RET_NOT_FOUND;
  return row->set(s, v);
}
