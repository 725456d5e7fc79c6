// The line series kinds: their class records, properties, paint and draw slot.
#include "chart/line_series.h"

#include <cstring>

#include "chart/axis.h"
#include "chart/chart_animator.h"
#include "chart/chart_utils.h"
#include "chart/series_animation.h"
#include "chart/series_geometry.h"
#include "chart/series_painter.h"
#include "chart/series_value.h"
#include "core/mem.h"

namespace {

// The capacity given to each new series fifo.
const uint32_t DEFAULT_CAPACITY = 10;
// The symbol size a series starts with until symbol:size or a "symbol" list sets it.
const float DEFAULT_SYMBOL_SIZE = 3.0f;

line_series_t* line_series_of(widget_t* widget) {
  return (line_series_t*)line_series_cast(widget);
}

bool flag(uint8_t bits, uint8_t bit) { return (bits & bit) != 0; }

// Sets or clears a single bit and leaves the others as they were.
void set_flag(uint8_t* bits, uint8_t bit, bool on) {
  *bits = on ? (uint8_t)(*bits | bit) : (uint8_t)(*bits & ~bit);
}

// The painters a kind hands to the shared draw slot.
struct line_painters_t {
  // decltype gives each slot the plain painter's type, so a colourful painter with a different
  // signature would not compile.
  decltype(&series_draw_lines) lines;
  decltype(&series_draw_smooth_lines) smooth_lines;
  decltype(&series_draw_area) area;
  decltype(&series_draw_smooth_area) smooth_area;
  decltype(&series_draw_symbols) symbols;
};

const line_painters_t s_plain_painters = {series_draw_lines, series_draw_smooth_lines,
                                          series_draw_area, series_draw_smooth_area,
                                          series_draw_symbols};
const line_painters_t s_colorful_painters = {
    series_draw_colorful_lines, series_draw_colorful_smooth_lines, series_draw_colorful_area,
    series_draw_colorful_smooth_area, series_draw_colorful_symbols};

// --- sub-property lists ---

ret_t on_line_sub_prop(void* ctx, const char* key, const value_t* v) {
  // Only show and smooth are read; other keys in a "line" list are ignored.
  line_series_t* ls = (line_series_t*)ctx;
  if (strcmp(key, "show") == 0) set_flag(&ls->line, LINE_SERIES_SHOW, value_bool(v));
  if (strcmp(key, "smooth") == 0) set_flag(&ls->line, LINE_SERIES_SMOOTH, value_bool(v));
  return RET_OK;
}

ret_t on_area_sub_prop(void* ctx, const char* key, const value_t* v) {
  line_series_t* ls = (line_series_t*)ctx;
  if (strcmp(key, "show") == 0) set_flag(&ls->area, LINE_SERIES_SHOW, value_bool(v));
  return RET_OK;
}

ret_t on_symbol_sub_prop(void* ctx, const char* key, const value_t* v) {
  line_series_t* ls = (line_series_t*)ctx;
  // The size arrives as text and is converted with value_float.
  if (strcmp(key, "size") == 0) ls->symbol_size = value_float(v);
  if (strcmp(key, "show") == 0) set_flag(&ls->symbol, LINE_SERIES_SHOW, value_bool(v));
  return RET_OK;
}

// --- flag properties: one row per name ---

struct flag_row_t {
  const char* name;
  // flag_field adds this offset to the series address to reach the byte that holds the flag.
  size_t field;  // offset of the flag byte in line_series_t
  uint8_t bit;
};

const flag_row_t s_flag_props[] = {
    {"line:show", offsetof(line_series_t, line), LINE_SERIES_SHOW},
    {"line:smooth", offsetof(line_series_t, line), LINE_SERIES_SMOOTH},
    {"area:show", offsetof(line_series_t, area), LINE_SERIES_SHOW},
    {"symbol:show", offsetof(line_series_t, symbol), LINE_SERIES_SHOW},
};

// For example, "line:smooth" gives a pointer to ls->line and sets bit to LINE_SERIES_SMOOTH. An
// unknown name returns NULL and leaves bit unchanged.
uint8_t* flag_field(line_series_t* ls, const char* name, uint8_t* bit) {
  for (const flag_row_t& row : s_flag_props) {
    if (strcmp(row.name, name) == 0) {
      *bit = row.bit;
      return (uint8_t*)ls + row.field;
    }
  }
  return NULL;
}

// Properties both kinds share after the common series ones; "value" is the kind's own.
ret_t set_prop(widget_t* widget, const char* name, const value_t* v, series_value_kind_t kind) {
  line_series_t* ls = line_series_of(widget);
  return_value_if_fail(ls != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  ret_t ret = series_set_prop_base(widget, name, v);
  // A common property that refused its value says so: the widget layer would otherwise keep
  // the refused value as a custom property and answer OK.
  if (ret != RET_NOT_FOUND) return ret;
  ret = series_set_axis_prop(&ls->series_axis, &ls->value_axis, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  uint8_t bit = 0;
  uint8_t* field = flag_field(ls, name, &bit);
  if (field != NULL) {
    set_flag(field, bit, value_bool(v));
    return RET_OK;
  }
  if (strcmp(name, "symbol:size") == 0) {
    ls->symbol_size = value_float(v);
    return RET_OK;
  }
  // The three list properties each take a compact list: setting "line" to
  // "{show:false,smooth:true}" clears SHOW and sets SMOOTH on the line flags.
  chart_utils_sub_prop_setter_t setter = strcmp(name, "line") == 0     ? on_line_sub_prop
                                         : strcmp(name, "area") == 0   ? on_area_sub_prop
                                         : strcmp(name, "symbol") == 0 ? on_symbol_sub_prop
                                                                       : NULL;
  if (setter != NULL) return chart_utils_parse_sub_props(setter, ls, value_str(v));
  // The text is parsed as float or colourful values, depending on the kind.
  if (strcmp(name, "value") == 0) return series_set_value_text(widget, value_str(v), kind);
  // RET_NOT_FOUND hands the name back to the generic widget layer.
  return RET_NOT_FOUND;
}

// Lines and area are clipped to the given rectangle, trimmed to the caller's clip. Symbols get a
// wider clip, still within the caller's clip, and the caller's clip is restored at the end.
ret_t draw_internal(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                    uint32_t first, uint32_t count, const rect_t* clip,
                    const line_painters_t& paint) {
  line_series_t* ls = line_series_of(widget);
  return_value_if_fail(ls != NULL && c != NULL && clip != NULL, RET_BAD_PARAMS);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  bool vertical = series_is_value_axis_y(widget);
  style_t* style = widget->style_obj;

  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  // A copy is made because normalising changes the rectangle, and clip is const.
  rect_t given = *clip;
  rect_t work = rect_intersect(chart_utils_normalize_rect(&given), &saved);

  // The smooth flag applies to the area as well as to the line.
  bool smooth = flag(ls->line, LINE_SERIES_SMOOTH);
  if (flag(ls->line, LINE_SERIES_SHOW) || flag(ls->area, LINE_SERIES_SHOW)) {
    canvas_set_clip_rect(c, &work);
    if (vg != NULL) {
      vgcanvas_save(vg);
      vgcanvas_clip_rect(vg, (float)work.x, (float)work.y, (float)work.w, (float)work.h);
      vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
      // The vector canvas is shifted by the canvas origin and then by half a pixel, so that
      // one-pixel lines fall on pixel centres.
      vgcanvas_translate(vg, 0.5f, 0.5f);
    }
    if (flag(ls->line, LINE_SERIES_SHOW)) {
      if (smooth) {
        paint.smooth_lines(widget, vg, style, ox, oy, points, first, count, vertical);
      } else {
        paint.lines(widget, c, vg, style, ox, oy, points, first, count);
      }
    }
    if (flag(ls->area, LINE_SERIES_SHOW)) {
      if (smooth) {
        paint.smooth_area(widget, vg, style, ox, oy, points, first, count, vertical);
      } else {
        paint.area(widget, vg, style, ox, oy, points, first, count, vertical);
      }
    }
    // The restore undoes the vector clip and both translations before the symbols are drawn.
    if (vg != NULL) vgcanvas_restore(vg);
  }

  if (flag(ls->symbol, LINE_SERIES_SHOW)) {
    widget_t* series_axis = (widget_t*)widget_get_prop_pointer(widget, "series_axis_obj");
    uint32_t n = (uint32_t)axis_get_range(series_axis, true);
    uint32_t size = series_fifo_get_size(points);
    // Symbols at the edges stay whole.
    if (vertical) {
      // The clip grows across the series direction: along x when the value axis is y, and along y
      // otherwise. With symbol size 3, y = 20, h = 100 becomes y = 14, h = 112, which is 6 px more
      // on each side. The sign follows the span so that a negative span widens too.
      int32_t s = work.w > 0 ? 1 : -1;
      work.x -= (int32_t)((float)s * ls->symbol_size * 2);
      work.w += (int32_t)((float)s * ls->symbol_size * 4);
    } else {
      int32_t s = work.h > 0 ? 1 : -1;
      work.y -= (int32_t)((float)s * ls->symbol_size * 2);
      work.h += (int32_t)((float)s * ls->symbol_size * 4);
    }
    // When the fifo holds more points than the axis range and the part stops short of the end, the
    // first symbol is left out: n = 10, size = 12, first = 0, count = 5 gives first = 1, count =
    // 4. The 64-bit sum cannot wrap.
    if (size > n && (uint64_t)first + count < size && count > 0) {
      first++;
      count--;
    }
    // Whole, but not past what the caller lets the series draw on (its plot): the widening
    // only gives back what the cut of the current part takes from the symbols at its ends.
    chart_utils_normalize_rect(&work);
    work = rect_intersect(&work, &saved);
    canvas_set_clip_rect(c, &work);
    paint.symbols(widget, c, style, ox, oy, points, first, count, ls->symbol_size);
  }
  // The caller's clip is put back whichever parts were drawn.
  canvas_set_clip_rect(c, &saved);
  return RET_OK;
}

// The two tables share every operation except the draw slot and the unit data operations, float or
// colourful.
const series_vtable_t s_line_series_ops = {
    .count = series_op_count,
    .set = series_op_set,
    .set_from_end = series_op_set_from_end,
    .push = series_op_push,
    .clear = series_op_clear,
    .unused = NULL,
    .get = series_op_get,
    .get_visible_range = series_op_get_visible_range,
    .is_point_in = series_op_is_point_in,
    .index_of_point = series_op_index_of_point,
    .to_local = series_p_to_local,
    .draw = line_series_draw,
    .data_ops = &series_float_point_ops,
};

const series_vtable_t s_line_series_colorful_ops = {
    .count = series_op_count,
    .set = series_op_set,
    .set_from_end = series_op_set_from_end,
    .push = series_op_push,
    .clear = series_op_clear,
    .unused = NULL,
    .get = series_op_get,
    .get_visible_range = series_op_get_visible_range,
    .is_point_in = series_op_is_point_in,
    .index_of_point = series_op_index_of_point,
    .to_local = series_p_to_local,
    .draw = line_series_colorful_draw,
    .data_ops = &series_colorful_point_ops,
};

// Flag and size properties are listed under their "group:key" names, not the compact list names,
// so clones and saved files carry each value on its own.
const char* const s_line_series_props[] = {
    "fifo",       "coverage",    "display_mode", "value_animation", "title",
    "line:show",  "line:smooth", "area:show",    "symbol:size",     "symbol:show",
    NULL};

// Builds one widget record per kind. The kinds differ only in type name, create function and
// property setter, so get_prop, paint and destroy are shared.
widget_vtable_t line_series_record(const char* type, widget_create_t create,
                                   widget_set_prop_t set) {
  widget_vtable_t vt;
  vt.size = sizeof(line_series_t);
  vt.type = type;
  vt.clone_props = s_line_series_props;
  vt.persistent_props = s_line_series_props;
  vt.get_parent_vt = series_base_vt;
  vt.create = create;
  vt.get_prop = line_series_get_prop;
  vt.set_prop = set;
  vt.on_paint_self = line_series_on_paint_self;
  vt.on_destroy = line_series_on_destroy;
  return vt;
}

const widget_vtable_t s_line_series_vtable =
    line_series_record("line_series", line_series_create, line_series_set_prop_with_value);
const widget_vtable_t s_line_series_colorful_vtable = line_series_record(
    "line_series_colorful", line_series_colorful_create, line_series_colorful_set_prop);

widget_t* create_kind(widget_t* parent, const widget_vtable_t* vt, const series_vtable_t* ops,
                      uint32_t unit_size, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = series_create(parent, vt, x, y, w, h);
  line_series_t* ls = (line_series_t*)widget;
  return_value_if_fail(ls != NULL, NULL);
  // The series operations are swapped in after the base create, before any data is attached.
  ls->base.vt = ops;
  // A new series shows a plain line, at the default symbol size.
  ls->line = LINE_SERIES_SHOW;
  ls->symbol_size = DEFAULT_SYMBOL_SIZE;
  series_fifo_t* fifo = series_fifo_default_create(DEFAULT_CAPACITY, unit_size);
  // If attaching fails, the fifo is released here and the half-built widget is destroyed, so the
  // caller gets NULL and nothing to free.
  if (fifo == NULL || series_attach_fifo(widget, fifo) != RET_OK) {
    if (fifo != NULL) ve_object_unref(VE_OBJECT(fifo));
    widget_destroy(widget);
    return NULL;
  }
  return widget;
}

}  // namespace

widget_t* line_series_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return create_kind(parent, &s_line_series_vtable, &s_line_series_ops, sizeof(float), x, y, w,
                     h);
}

widget_t* line_series_colorful_create(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                      int32_t h) {
  widget_t* widget =
      create_kind(parent, &s_line_series_colorful_vtable, &s_line_series_colorful_ops,
                  sizeof(series_colorful_unit_t), x, y, w, h);
  // The colourful kind replaces the value animator with one that knows its unit layout.
  if (widget != NULL) ((series_t*)widget)->create_value_animator = chart_animator_fifo_colorful_create;
  return widget;
}

widget_t* line_series_cast(widget_t* widget) {
  // Accepts both kinds, so the shared getters, setters and painters work on either one.
  if (widget_is_instance_of(widget, &s_line_series_vtable)) return widget;
  return line_series_colorful_cast(widget);
}

widget_t* line_series_colorful_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_line_series_colorful_vtable) ? widget : NULL;
}

const widget_vtable_t* line_series_get_vtable(void) { return &s_line_series_vtable; }

const widget_vtable_t* line_series_colorful_get_vtable(void) {
  return &s_line_series_colorful_vtable;
}

// Answers in the same order as set_prop. The compact list names have no getter, so reading "line"
// returns RET_NOT_FOUND.
ret_t line_series_get_prop(widget_t* widget, const char* name, value_t* v) {
  line_series_t* ls = line_series_of(widget);
  return_value_if_fail(ls != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  ret_t ret = series_get_prop_base(widget, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  ret = series_get_axis_prop(widget, &ls->series_axis, &ls->value_axis, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  uint8_t bit = 0;
  uint8_t* field = flag_field(ls, name, &bit);
  if (field != NULL) {
    value_set_bool(v, flag(*field, bit));
    return RET_OK;
  }
  if (strcmp(name, "symbol:size") == 0) {
    value_set_float(v, ls->symbol_size);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

ret_t line_series_set_prop_with_value(widget_t* widget, const char* name, const value_t* v) {
  return set_prop(widget, name, v, SERIES_VALUE_FLOAT);
}

ret_t line_series_colorful_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return set_prop(widget, name, v, SERIES_VALUE_COLORFUL);
}

ret_t line_series_on_paint_self(widget_t* widget, canvas_t* c) {
  series_t* s = (series_t*)line_series_cast(widget);
  return_value_if_fail(s != NULL && c != NULL, RET_BAD_PARAMS);
  widget_t* parent = widget->parent;
  const char* parent_type = series_class_type(parent);
  // A series paints only when its parent is a chart view.
  if (parent_type == NULL || strcmp(parent_type, "chart_view") != 0) return RET_BAD_PARAMS;
  bool can_drag = widget_get_prop_bool(parent, "can_drag", false);
  bool has_drag = widget_get_prop_bool(parent, "has_drag", false);
  // The animators start once, on the first paint, and the flag keeps later paints from starting
  // them again.
  if ((s->flags & SERIES_FLAG_PAINTED) == 0) {
    series_start_animators(widget);
    s->flags |= SERIES_FLAG_PAINTED;
  }
  // Drag painting is used only when the parent allows dragging and has dragged, and never in cover
  // display mode.
  if (s->display_mode != SERIES_DISPLAY_COVER && can_drag && has_drag) {
    return series_paint_drag(widget, c);
  }
  return series_paint(widget, c);
}

ret_t line_series_on_destroy(widget_t* widget) {
  line_series_t* ls = line_series_of(widget);
  return_value_if_fail(ls != NULL, RET_BAD_PARAMS);
  // Frees the two axis fields that series_set_axis_prop fills.
  VE_FREE(ls->series_axis);
  VE_FREE(ls->value_axis);
  return RET_OK;
}

ret_t line_series_draw(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                       uint32_t first, uint32_t count, const rect_t* clip) {
  // The plain kind paints with the float painters, and the colourful kind below with the colourful
  // ones; both go through the same draw routine.
  return draw_internal(widget, c, ox, oy, points, first, count, clip, s_plain_painters);
}

ret_t line_series_colorful_draw(widget_t* widget, canvas_t* c, float ox, float oy,
                                series_fifo_t* points, uint32_t first, uint32_t count,
                                const rect_t* clip) {
  return draw_internal(widget, c, ox, oy, points, first, count, clip, s_colorful_painters);
}
