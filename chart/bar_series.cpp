// The bar series kinds: class records, properties, bar geometry, hit test and draw slot.
#include "chart/bar_series.h"

#include <cmath>
#include <cstring>

#include "chart/axis.h"
#include "chart/chart_animator.h"
#include "chart/chart_utils.h"
#include "chart/series_animation.h"
#include "chart/series_geometry.h"
#include "chart/series_painter.h"
#include "chart/series_value.h"
#include "core/mem.h"
#include "framework/style/style.h"

namespace {

// Number of units the FIFO of a newly created series of either kind starts with.
const uint32_t DEFAULT_CAPACITY = 10;

bar_series_t* bar_series_of(widget_t* widget) { return (bar_series_t*)bar_series_cast(widget); }

// Rounds half away from zero through std::lround: 2.5 gives 3 and -2.5 gives -3.
float nearest(float v) { return (float)std::lround(v); }

// The series axis is read back as a widget pointer from the "series_axis_obj" property; the
// callers treat a NULL result as a failure.
widget_t* series_axis_of(widget_t* widget) {
  return (widget_t*)widget_get_prop_pointer(widget, "series_axis_obj");
}

bool axis_inverse(widget_t* axis) {
  axis_t* a = (axis_t*)axis_cast(axis);
  return a != NULL && a->inverse;
}

bool axis_is_category(widget_t* axis) {
  axis_t* a = (axis_t*)axis_cast(axis);
  return a != NULL && a->axis_type == AXIS_TYPE_CATEGORY;
}

struct margins_t {
  float leading, trailing;
};

// When the value axis is y the bars sit side by side along x, so the left and right margins apply;
// otherwise the bars stack along y and the top and bottom margins apply.
margins_t margins_of(widget_t* widget, bool vertical) {
  style_t* s = widget->style_obj;
  if (vertical) {
    return {(float)style_get_int(s, "margin_left", 0), (float)style_get_int(s, "margin_right", 0)};
  }
  return {(float)style_get_int(s, "margin_top", 0), (float)style_get_int(s, "margin_bottom", 0)};
}

// Siblings share a slot only when their class type strings match, so a bar_series and a
// bar_series_minmax never split a slot between them. A NULL type never matches anything.
bool same_kind(widget_t* a, widget_t* b) {
  const char* ta = series_class_type(a);
  const char* tb = series_class_type(b);
  return ta != NULL && tb != NULL && strcmp(ta, tb) == 0;
}

// Handles one key of a compound "bar" value. Only "overlap" is read; any other key is ignored and
// still reports RET_OK.
ret_t on_bar_sub_prop(void* ctx, const char* key, const value_t* v) {
  if (strcmp(key, "overlap") == 0) ((bar_series_t*)ctx)->bar.overlap = value_bool(v);
  return RET_OK;
}

// Lookup order is common properties, then axis names, then the bar-specific keys. kind decides how
// the text of "value" is parsed, which is the only difference between the two kinds' setters.
ret_t set_prop(widget_t* widget, const char* name, const value_t* v, series_value_kind_t kind) {
  bar_series_t* bs = bar_series_of(widget);
  return_value_if_fail(bs != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  ret_t ret = series_set_prop_base(widget, name, v);
  // A refused common property says so (see the line series).
  if (ret != RET_NOT_FOUND) return ret;
  ret = series_set_axis_prop(&bs->series_axis, &bs->value_axis, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  if (strcmp(name, "bar") == 0) return chart_utils_parse_sub_props(on_bar_sub_prop, bs, value_str(v));
  if (strcmp(name, "bar:overlap") == 0) {
    bs->bar.overlap = value_bool(v);
    return RET_OK;
  }
  if (strcmp(name, "value") == 0) return series_set_value_text(widget, value_str(v), kind);
  return RET_NOT_FOUND;
}

// Widens each byte to a wchar16_t one at a time, so it is meant only for ASCII text. A failed push
// stops the loop and leaves the characters already added in out.
ret_t append_ascii(wstr_t* out, const char* text) {
  for (const char* p = text; *p != '\0'; p++) {
    ret_t ret = wstr_push(out, (wchar16_t)*p);
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

// Formats the number into a temporary string and then appends it; the temporary is reset on every
// path, including when formatting fails.
ret_t append_float(wstr_t* out, float value) {
  wstr_t number;
  wstr_init(&number, 0);
  ret_t ret = wstr_from_float(&number, value);
  if (ret == RET_OK) ret = wstr_append_with_len(out, number.str, number.size);
  wstr_reset(&number);
  return ret;
}

// Only index_of_point, to_local and draw are bar-specific; the other slots are the generic series
// operations. This table and the min/max one differ only in draw and data_ops.
const series_vtable_t s_bar_series_ops = {
    .count = series_op_count,
    .set = series_op_set,
    .set_from_end = series_op_set_from_end,
    .push = series_op_push,
    .clear = series_op_clear,
    .unused = NULL,
    .get = series_op_get,
    .get_visible_range = series_op_get_visible_range,
    .is_point_in = series_op_is_point_in,
    .index_of_point = bar_series_index_of_point,
    .to_local = bar_series_to_local,
    .draw = bar_series_draw,
    .data_ops = &series_float_point_ops,
};

const series_vtable_t s_bar_series_minmax_ops = {
    .count = series_op_count,
    .set = series_op_set,
    .set_from_end = series_op_set_from_end,
    .push = series_op_push,
    .clear = series_op_clear,
    .unused = NULL,
    .get = series_op_get,
    .get_visible_range = series_op_get_visible_range,
    .is_point_in = series_op_is_point_in,
    .index_of_point = bar_series_index_of_point,
    .to_local = bar_series_to_local,
    .draw = bar_series_minmax_draw,
    .data_ops = &series_minmax_point_ops,
};

// NULL-terminated. "bar:overlap" is listed rather than the compound "bar", because that single key
// is the one both set_prop and get_prop handle.
const char* const s_bar_series_props[] = {"fifo",  "coverage",    "display_mode", "value_animation",
                                          "title", "bar:overlap", NULL};

// Both kinds share everything except the type name, the create function and the setter. get_prop
// is shared because the min/max kind adds no readable property.
widget_vtable_t bar_series_record(const char* type, widget_create_t create,
                                  widget_set_prop_t set) {
  widget_vtable_t vt;
  vt.size = sizeof(bar_series_t);
  vt.type = type;
  vt.clone_props = s_bar_series_props;
  vt.persistent_props = s_bar_series_props;
  vt.get_parent_vt = series_base_vt;
  vt.create = create;
  vt.get_prop = bar_series_get_prop;
  vt.set_prop = set;
  vt.on_paint_self = bar_series_on_paint_self;
  vt.on_destroy = bar_series_on_destroy;
  return vt;
}

const widget_vtable_t s_bar_series_vtable =
    bar_series_record("bar_series", bar_series_create, bar_series_set_prop);
const widget_vtable_t s_bar_series_minmax_vtable =
    bar_series_record("bar_series_minmax", bar_series_minmax_create, bar_series_minmax_set_prop);

// unit_size fixes the layout of one sample in the FIFO. If the FIFO cannot be created or attached,
// the creator's reference is dropped and the half-built widget is destroyed, so the caller gets
// either a complete series or NULL.
widget_t* create_kind(widget_t* parent, const widget_vtable_t* vt, const series_vtable_t* ops,
                      uint32_t unit_size, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = series_create(parent, vt, x, y, w, h);
  series_t* s = (series_t*)widget;
  return_value_if_fail(s != NULL, NULL);
  s->vt = ops;
  series_fifo_t* fifo = series_fifo_default_create(DEFAULT_CAPACITY, unit_size);
  if (fifo == NULL || series_attach_fifo(widget, fifo) != RET_OK) {
    if (fifo != NULL) ve_object_unref(VE_OBJECT(fifo));
    widget_destroy(widget);
    return NULL;
  }
  return widget;
}

}  // namespace

widget_t* bar_series_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return create_kind(parent, &s_bar_series_vtable, &s_bar_series_ops, sizeof(float), x, y, w, h);
}

// The min/max kind also needs an animator that interpolates both ends of each bar and a tooltip
// that shows both values.
widget_t* bar_series_minmax_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = create_kind(parent, &s_bar_series_minmax_vtable, &s_bar_series_minmax_ops,
                                 sizeof(series_minmax_unit_t), x, y, w, h);
  if (widget == NULL) return NULL;
  ((series_t*)widget)->create_value_animator = chart_animator_fifo_minmax_create;
  series_set_tooltip_formatter(widget, bar_series_minmax_tooltip_text, widget);
  return widget;
}

// Accepts either bar kind and returns the widget unchanged, or NULL for anything else.
widget_t* bar_series_cast(widget_t* widget) {
  bool ok = widget_is_instance_of(widget, &s_bar_series_vtable) ||
            widget_is_instance_of(widget, &s_bar_series_minmax_vtable);
  return ok ? widget : NULL;
}

const widget_vtable_t* bar_series_get_vtable(void) { return &s_bar_series_vtable; }

const widget_vtable_t* bar_series_minmax_get_vtable(void) { return &s_bar_series_minmax_vtable; }

// Lookup order mirrors set_prop: common properties first, then axis names, then "bar:overlap".
ret_t bar_series_get_prop(widget_t* widget, const char* name, value_t* v) {
  bar_series_t* bs = bar_series_of(widget);
  return_value_if_fail(bs != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  ret_t ret = series_get_prop_base(widget, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  ret = series_get_axis_prop(widget, &bs->series_axis, &bs->value_axis, name, v);
  if (ret != RET_NOT_FOUND) return ret;
  if (strcmp(name, "bar:overlap") == 0) {
    value_set_bool(v, bs->bar.overlap);
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

ret_t bar_series_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return set_prop(widget, name, v, SERIES_VALUE_FLOAT);
}

ret_t bar_series_minmax_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return set_prop(widget, name, v, SERIES_VALUE_MINMAX);
}

// Frees only the two axis name strings this type owns.
ret_t bar_series_on_destroy(widget_t* widget) {
  bar_series_t* bs = bar_series_of(widget);
  return_value_if_fail(bs != NULL, RET_BAD_PARAMS);
  VE_FREE(bs->series_axis);
  VE_FREE(bs->value_axis);
  return RET_OK;
}

// The animators start on the first paint only; SERIES_FLAG_PAINTED keeps them from being
// restarted. SERIES_DISPLAY_COVER uses series_paint, and every other mode uses series_paint_drag.
ret_t bar_series_on_paint_self(widget_t* widget, canvas_t* c) {
  series_t* s = (series_t*)bar_series_cast(widget);
  return_value_if_fail(s != NULL && c != NULL, RET_BAD_PARAMS);
  if ((s->flags & SERIES_FLAG_PAINTED) == 0) {
    series_start_animators(widget);
    s->flags |= SERIES_FLAG_PAINTED;
  }
  return s->display_mode == SERIES_DISPLAY_COVER ? series_paint(widget, c)
                                                 : series_paint_drag(widget, c);
}

// With overlap set, the bar fills its slot minus its own margins. Without it, every same-kind
// sibling gets an equal share. Example: slot 60 and three series with margins 2 and 2 each give
// total margins 12 and w = round(48 / 3) = 16. The second series gets before = 2 + 16 + 2 = 20 and
// offset 22.
ret_t bar_series_get_bar_geometry(widget_t* widget, bool vertical, float* dx, float* dy,
                                  float* width) {
  bar_series_t* bs = bar_series_of(widget);
  return_value_if_fail(bs != NULL && widget->parent != NULL && dx != NULL && dy != NULL &&
                           width != NULL,
                       RET_BAD_PARAMS);
  widget_t* series_axis = series_axis_of(widget);
  return_value_if_fail(series_axis != NULL, RET_BAD_PARAMS);
  float slot = axis_get_step(series_axis);
  margins_t own = margins_of(widget, vertical);
  float w = 0, offset = 0;
  if (bs->bar.overlap) {
    offset = own.leading;
    w = slot - (own.leading + own.trailing);
  } else {
    float margins = 0, before = 0;
    uint32_t n = 0, index = 0;
    widget_t* parent = widget->parent;
    // The first pass counts the same-kind siblings, sums all their margins, and records this
    // series' position among them.
    for (int32_t i = 0; i < widget_count_children(parent); i++) {
      widget_t* sibling = widget_get_child(parent, i);
      if (!same_kind(sibling, widget)) continue;
      if (sibling == widget) index = n;
      margins_t m = margins_of(sibling, vertical);
      margins += m.leading + m.trailing;
      n++;
    }
    // The shared width is rounded so that every bar covers a whole number of pixels.
    w = nearest((slot - margins) / (float)n);
    uint32_t k = 0;
    // The second pass sums the margins and the widths of the siblings placed before this one.
    for (int32_t i = 0; i < widget_count_children(parent) && k < index; i++) {
      widget_t* sibling = widget_get_child(parent, i);
      if (!same_kind(sibling, widget)) continue;
      margins_t m = margins_of(sibling, vertical);
      before += m.leading + w + m.trailing;
      k++;
    }
    offset = before + own.leading;
  }
  bool inverse = axis_inverse(series_axis);
  // The band is centred on the sample position, mirrored when the axis runs backwards on screen.
  if ((vertical && !inverse) || (!vertical && inverse)) {
    // Continuing the example: 22 - 30 = -8, so the bar spans -8 to 8 around the sample.
    offset -= slot / 2;
  } else {
    // The bar grows in the negative direction, measured from the other end of the slot: offset
    // 60/2 - 22 = 8 with w = -16 covers the same band, from 8 down to -8.
    w = -w;
    offset = slot / 2 - offset;
  }
  if (vertical) {
    *dx = offset;
  } else {
    *dy = offset;
  }
  *width = w;
  return RET_OK;
}

// Rebuilds the band of sample index relative to the chart origin. d is the signed slot step:
// positive along x unless the axis is inverse, and negative along y unless inverse, since screen y
// grows downward. A category axis puts each sample at the middle of its slot, hence half. Example:
// vertical, slot 60, category, index 2, dx -8 and w 16 give a = 120 + 30 - 8 = 142. The hit range
// is then 142 ≤ at < 158, half-open so that neighbouring bars never both claim the same pixel.
bool bar_series_is_point_in_bar(widget_t* widget, uint32_t index, int32_t x, int32_t y) {
  if (bar_series_of(widget) == NULL || widget->parent == NULL) return false;
  widget_t* series_axis = series_axis_of(widget);
  widget_t* value_axis = (widget_t*)widget_get_prop_pointer(widget, "value_axis_obj");
  if (series_axis == NULL || value_axis == NULL) return false;
  point_t origin;
  if (series_get_origin(widget, series_axis, value_axis, false, &origin) != RET_OK) return false;
  float slot = series_get_step(widget);
  bool vertical = series_is_value_axis_y(widget);
  float dx = 0, dy = 0, w = 0;
  if (bar_series_get_bar_geometry(widget, vertical, &dx, &dy, &w) != RET_OK) return false;
  bool inverse = axis_inverse(series_axis);
  float d = vertical ? (inverse ? -slot : slot) : (inverse ? slot : -slot);
  float half = axis_is_category(series_axis) ? d / 2 : 0;
  float a = d * (float)index + half + (vertical ? dx : dy);
  float low = w >= 0 ? a : a + w;
  float high = w >= 0 ? a + w : a;
  float at = vertical ? (float)(x - origin.x) : (float)(y - origin.y);
  return low <= at && at < high;
}

// Maps the point to a slot with series_index_at, confirms the point lies inside that slot's bar,
// then turns the slot into a data index. Example: first 2, last 9, period 5 maps slots 0 to 4 to
// indexes 5 to 9 and slots 5 to 7 to indexes 2 to 4.
int32_t bar_series_index_of_point(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  if (series_cast(widget) == NULL || series_count(widget) == 0) return -1;
  point_t p = point_init(x, y);
  if (!is_local) widget_to_local(widget, &p);
  uint32_t first = 0, last = 0, period = 0;
  if (series_get_visible_range(widget, &first, &last, &period) != RET_OK) return -1;
  int32_t c = series_index_at(widget, p.x, p.y, true);
  if (c < 0 || !bar_series_is_point_in_bar(widget, (uint32_t)c, p.x, p.y)) return -1;
  if ((int64_t)last - period >= c) return (int32_t)(period + c);
  if ((int64_t)c < (int64_t)last - first + 1) return (int32_t)((int64_t)period + c + first - last - 1);
  // A slot past the visible samples holds no bar: its number is not an index of one.
  return -1;
}

// Moves the sample point to the centre of its bar across the series axis. If the geometry cannot
// be computed, the unshifted point is still returned with RET_OK.
ret_t bar_series_to_local(widget_t* widget, uint32_t index, point_t* p) {
  ret_t ret = series_p_to_local(widget, index, p);
  if (ret != RET_OK) return ret;
  bool vertical = series_is_value_axis_y(widget);
  float dx = 0, dy = 0, w = 0;
  if (bar_series_get_bar_geometry(widget, vertical, &dx, &dy, &w) == RET_OK) {
    if (vertical) {
      p->x += (int32_t)nearest(dx + w / 2);
    } else {
      p->y += (int32_t)nearest(dy + w / 2);
    }
  }
  return ret;
}

ret_t bar_series_draw(widget_t* widget, canvas_t* c, float ox, float oy, series_fifo_t* points,
                      uint32_t first, uint32_t count, const rect_t* clip) {
  return bar_series_draw_ex(widget, c, ox, oy, points, first, count, clip, false);
}

ret_t bar_series_minmax_draw(widget_t* widget, canvas_t* c, float ox, float oy,
                             series_fifo_t* points, uint32_t first, uint32_t count,
                             const rect_t* clip) {
  return bar_series_draw_ex(widget, c, ox, oy, points, first, count, clip, true);
}

// The clip is widened by the bar's offset and width plus one pixel on each side, then applied to
// both the canvas and the vector canvas. Both are restored afterwards, so the caller's clip is
// unchanged on return.
ret_t bar_series_draw_ex(widget_t* widget, canvas_t* c, float ox, float oy,
                         series_fifo_t* points, uint32_t first, uint32_t count,
                         const rect_t* clip, bool minmax) {
  return_value_if_fail(bar_series_of(widget) != NULL && c != NULL && clip != NULL,
                       RET_BAD_PARAMS);
  bool vertical = series_is_value_axis_y(widget);
  float dx = 0, dy = 0, w = 0;
  ret_t ret = bar_series_get_bar_geometry(widget, vertical, &dx, &dy, &w);
  if (ret != RET_OK) return ret;
  // Bars at the ends of the clip stay whole.
  rect_t r = *clip;
  if (vertical) {
    r.x += (int32_t)nearest(dx) - 1;
    r.w += (int32_t)nearest(w) + 2;
  } else {
    r.y += (int32_t)nearest(dy) - 1;
    r.h += (int32_t)nearest(w) + 2;
  }
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  // A negative width gives a rectangle of negative size, so it is normalized first. Intersecting
  // with the clip already in force keeps drawing inside it.
  rect_t work = rect_intersect(chart_utils_normalize_rect(&r), &saved);
  canvas_set_clip_rect(c, &work);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg != NULL) {
    vgcanvas_save(vg);
    vgcanvas_clip_rect(vg, (float)work.x, (float)work.y, (float)work.w, (float)work.h);
  }
  // The origin is shifted by the bar offset; w keeps its sign so that series_draw_bars grows each
  // bar in the direction chosen by the geometry.
  series_draw_bars(widget, c, vg, widget->style_obj, ox + dx, oy + dy, points, first, count, w,
                   vertical, minmax);
  if (vg != NULL) vgcanvas_restore(vg);
  canvas_set_clip_rect(c, &saved);
  return RET_OK;
}

// Produces "title: min max", or just "min max" when the series text is empty. The first step that
// fails ends the formatting and its error is returned.
ret_t bar_series_minmax_tooltip_text(void* ctx, const void* unit, wstr_t* out) {
  widget_t* widget = WIDGET(ctx);
  return_value_if_fail(widget != NULL && unit != NULL && out != NULL, RET_BAD_PARAMS);
  const auto* u = (const series_minmax_unit_t*)unit;
  wstr_clear(out);
  ret_t ret = RET_OK;
  if (widget->text.size > 0) {
    ret = wstr_set_with_len(out, widget->text.str, widget->text.size);
    if (ret == RET_OK) ret = append_ascii(out, ": ");
  }
  if (ret == RET_OK) ret = append_float(out, u->min);
  if (ret == RET_OK) ret = append_ascii(out, " ");
  if (ret == RET_OK) ret = append_float(out, u->max);
  return ret;
}
