// The progress circle. Angles are in radians from the positive x axis, growing clockwise on
// the screen (y points down).
#include "ext_widgets/progress_circle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"
#include "widgets/value_change.h"
#include "widgets/value_format.h"

namespace {

// 2π radians.
const float FULL_TURN = 6.283185f;
// Radians per degree.
const float DEGREE = 3.1415925f / 180.0f;
const float QUARTER_TURN = 1.5707963f;
// A counter-clockwise full ring would end exactly where it starts and draw nothing.
const float FULL_RING_GAP = 0.001f;
// Longest value text; buffers add one byte for the terminator.
const size_t TEXT_MAX = 31;
// The text dirty rectangle is the measured text plus 10 px of width and 4 px of height.
const int32_t TEXT_PADDING_W = 10;
const int32_t TEXT_PADDING_H = 4;

progress_circle_t* circle_of(widget_t* widget) {
  return (progress_circle_t*)progress_circle_cast(widget);
}

// The radius of the stroke's centre line is half the smaller side minus half the line width, which
// keeps the stroke inside the widget. For example, 100×80 with line_width 8 gives 40 − 4 = 36.
float radius_of(const progress_circle_t* pc) {
  int32_t half_w = pc->widget.w / 2;
  int32_t half_h = pc->widget.h / 2;
  return (float)(half_w < half_h ? half_w : half_h) - pc->line_width / 2.0f;
}

float start_of(const progress_circle_t* pc) { return pc->start_angle * DEGREE; }

// Clockwise, the end is start plus the value's share of a full turn. Counter-clockwise, it is
// start minus that share, plus 2π, so the end lies above start and paint's end > start test
// passes. Example with start −90° and max 100 at value 25: clockwise gives −π/2 + π/2 = 0;
// counter-clockwise gives −π/2 − π/2 + 2π = π. With max 0 the sweep is 0.
float end_angle_of(const progress_circle_t* pc, float value) {
  float start = start_of(pc);
  float sweep = pc->max != 0 ? FULL_TURN * value / pc->max : 0;
  if (!pc->counter_clock_wise) return start + sweep;
  float end = start - sweep + FULL_TURN;
  return std::fabs(end - start) < FULL_RING_GAP ? start + FULL_RING_GAP : end;
}

// The format is used when it is set and value_format succeeds. Otherwise the text is the integer
// value, with negatives shown as 0, followed by the "unit" property. For example, value 42 with
// unit "%" gives "42%".
void make_text(progress_circle_t* pc, char* text, size_t size) {
  if (pc->format != NULL && value_format(text, size, pc->format, pc->value)) return;
  const char* unit = widget_get_prop_str(&pc->widget, "unit", NULL);
  snprintf(text, size, "%u%s", (uint32_t)value_truncate_i32(pc->value > 0 ? pc->value : 0),
           unit != NULL ? unit : "");
}

// Rebuilds the widget's text from the current value just before the text is painted.
ret_t update_text(progress_circle_t* pc) {
  char text[TEXT_MAX + 1];
  make_text(pc, text, sizeof(text));
  return widget_set_text_utf8(&pc->widget, text);
}

// The colour defaults to transparent. img->buffer is set to NULL when no image loads, which makes
// stroke_arc stroke with the colour instead. Returns false only when neither an image loaded nor
// the colour has any alpha, meaning there is nothing visible to draw.
bool has_paint(widget_t* widget, const char* color_name, const char* image_name, bitmap_t* img,
               color_t* color) {
  style_t* style = widget->style_obj;
  *color = style_get_color(style, color_name, color_init(0, 0, 0, 0));
  const char* image = style_get_str(style, image_name, NULL);
  bool loaded = image != NULL && *image != '\0' && widget_load_image(widget, image, img) == RET_OK;
  if (!loaded) img->buffer = NULL;
  return loaded || color->rgba.a > 0;
}

// Strokes an arc of the ring with the style's image as paint when one is loaded, else its colour.
ret_t stroke_arc(progress_circle_t* pc, canvas_t* c, color_t color, bitmap_t* img,
                 const char* cap, float from, float to, bool ccw) {
  // Without a vector canvas nothing is drawn. The translate is needed because the arc's centre is
  // given in widget coordinates.
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg == NULL) return RET_OK;
  widget_t* widget = &pc->widget;
  vgcanvas_save(vg);
  vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
  vgcanvas_set_stroke_color(vg, color);
  vgcanvas_set_line_width(vg, (float)pc->line_width);
  if (cap != NULL) vgcanvas_set_line_cap(vg, cap);
  vgcanvas_begin_path(vg);
  vgcanvas_arc(vg, (float)(widget->w / 2), (float)(widget->h / 2), radius_of(pc), from, to, ccw);
  if (img->buffer != NULL) {
    vgcanvas_paint(vg, true, img);
  } else {
    vgcanvas_stroke(vg);
  }
  return vgcanvas_restore(vg);
}

// The background is the whole ring from 0 to 2π with the default cap. It is skipped when neither
// bg_color nor bg_image gives any paint.
ret_t progress_circle_on_paint_background(widget_t* widget, canvas_t* c) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL && c != NULL, RET_BAD_PARAMS);
  bitmap_t img;
  color_t color;
  if (canvas_get_vgcanvas(c) == NULL || !has_paint(widget, "bg_color", "bg_image", &img, &color)) {
    return RET_OK;
  }
  return stroke_arc(pc, c, color, &img, NULL, 0, FULL_TURN, false);
}

// Only "round" and "square" pass through; any other value, or NULL, becomes "butt".
const char* cap_of(const progress_circle_t* pc) {
  if (pc->line_cap != NULL && strcmp(pc->line_cap, "round") == 0) return "round";
  if (pc->line_cap != NULL && strcmp(pc->line_cap, "square") == 0) return "square";
  return "butt";
}

// The stored value is clamped to max here, so an over-range value draws a full ring and later
// reads back as max. The foreground arc is drawn only when end > start, which skips clockwise
// value 0. Text is painted only when show_text is on and text_color is visible.
ret_t progress_circle_on_paint_self(widget_t* widget, canvas_t* c) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL && c != NULL, RET_BAD_PARAMS);
  if (pc->value > pc->max) pc->value = pc->max;
  bitmap_t img;
  color_t color;
  if (canvas_get_vgcanvas(c) != NULL && has_paint(widget, "fg_color", "fg_image", &img, &color)) {
    float start = start_of(pc);
    float end = end_angle_of(pc, pc->value);
    if (end > start) stroke_arc(pc, c, color, &img, cap_of(pc), start, end, pc->counter_clock_wise);
  }
  color_t none = color_init(0, 0, 0, 0);
  if (pc->show_text && style_get_color(widget->style_obj, "text_color", none).rgba.a > 0) {
    update_text(pc);
    return widget_paint_icon_text(widget, c, NULL, &widget->text);
  }
  return RET_OK;
}

ret_t progress_circle_get_prop(widget_t* widget, const char* name, value_t* v) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_float(v, pc->value);
  } else if (strcmp(name, "max") == 0) {
    // max is a float but is read and written as an integer; negatives read as 0.
    value_set_uint32(v, (uint32_t)value_truncate_i32(pc->max > 0 ? pc->max : 0));
  } else if (strcmp(name, "format") == 0) {
    value_set_str(v, pc->format);
  } else if (strcmp(name, "show_text") == 0) {
    value_set_bool(v, pc->show_text);
  } else if (strcmp(name, "counter_clock_wise") == 0) {
    value_set_bool(v, pc->counter_clock_wise);
  } else if (strcmp(name, "line_width") == 0) {
    value_set_uint32(v, pc->line_width);
  } else if (strcmp(name, "start_angle") == 0) {
    value_set_int(v, pc->start_angle);
  } else if (strcmp(name, "line_cap") == 0) {
    value_set_str(v, pc->line_cap);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Replaces the owned string through ve_str_copy. When value_str gives NULL, the field is kept and
// RET_BAD_PARAMS is returned.
ret_t set_text_prop(char** field, const value_t* v) {
  const char* text = value_str(v);
  if (text == NULL) return RET_BAD_PARAMS;
  *field = ve_str_copy(*field, text);
  return RET_OK;
}

ret_t progress_circle_set_prop(widget_t* widget, const char* name, const value_t* v) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  ret_t ret = RET_OK;
  if (strcmp(name, "value") == 0) {
    // "value" goes through progress_circle_set_value, which raises the change events and repaints
    // only the arc and the text.
    return progress_circle_set_value(widget, value_float(v));
  } else if (strcmp(name, "max") == 0) {
    pc->max = (float)value_int(v);
  } else if (strcmp(name, "format") == 0) {
    ret = set_text_prop(&pc->format, v);
  } else if (strcmp(name, "show_text") == 0) {
    pc->show_text = value_bool(v);
  } else if (strcmp(name, "counter_clock_wise") == 0) {
    pc->counter_clock_wise = value_bool(v);
  } else if (strcmp(name, "line_width") == 0) {
    pc->line_width = value_uint32(v);
  } else if (strcmp(name, "start_angle") == 0) {
    pc->start_angle = value_int(v);
  } else if (strcmp(name, "line_cap") == 0) {
    ret = set_text_prop(&pc->line_cap, v);
  } else {
    return RET_NOT_FOUND;
  }
  // Other properties repaint the whole widget, but only when they were stored.
  if (ret == RET_OK) widget_invalidate(widget, NULL);
  return ret;
}

ret_t progress_circle_on_destroy(widget_t* widget) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL, RET_BAD_PARAMS);
  VE_FREE(pc->format);
  VE_FREE(pc->line_cap);
  return RET_OK;
}

// These are copied on clone.
const char* const s_progress_circle_clone_props[] = {
    "value", "max", "format", "counter_clock_wise", "line_width", "start_angle", "show_text",
    NULL};

const widget_vtable_t s_progress_circle_vtable = {
    .size = sizeof(progress_circle_t),
    .type = "progress_circle",
    .clone_props = s_progress_circle_clone_props,
    .parent = widget_base_vt(),
    .create = progress_circle_create,
    .get_prop = progress_circle_get_prop,
    .set_prop = progress_circle_set_prop,
    .on_paint_background = progress_circle_on_paint_background,
    .on_paint_self = progress_circle_on_paint_self,
    .on_destroy = progress_circle_on_destroy,
};

}  // namespace

// The defaults are a range of 0..100 starting at the top of the ring, an 8 px line, round caps,
// and the text shown.
widget_t* progress_circle_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_progress_circle_vtable, x, y, w, h);
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL, NULL);
  pc->max = 100;
  pc->start_angle = -90;
  pc->line_width = 8;
  pc->line_cap = ve_strdup("round");
  pc->show_text = 1;
  return widget;
}

widget_t* progress_circle_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_progress_circle_vtable) ? widget
                                                                                     : NULL;
}

// An equal value returns at once, and widget_value_will_change may veto the change. The arc region
// is taken from the old and new values before the store. The text region is measured after it,
// because it depends on the new value's text.
ret_t progress_circle_set_value(widget_t* widget, float value) {
  progress_circle_t* pc = circle_of(widget);
  return_value_if_fail(pc != NULL, RET_BAD_PARAMS);
  if (pc->value == value) return RET_OK;
  value_t old_value, new_value;
  value_set_float(&old_value, pc->value);
  value_set_float(&new_value, value);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  rect_t arc = progress_circle_calc_line_dirty_rect(widget, pc->value, value);
  widget_invalidate(widget, &arc);
  pc->value = value;
  widget_value_changed(widget, &old_value, &new_value);
  if (pc->show_text) {
    rect_t text = progress_circle_calc_text_dirty_rect(widget);
    widget_invalidate_force(widget, &text);
  }
  return RET_OK;
}

// Sets the text style first, so the measurement uses the font that painting uses. The result is
// empty when the text is hidden, the widget has no area, or there is no canvas. Example: 100×100,
// text 30 px wide, font size 18 gives (30, 39, 40, 22).
rect_t progress_circle_calc_text_dirty_rect(widget_t* widget) {
  progress_circle_t* pc = circle_of(widget);
  canvas_t* c = widget != NULL ? widget_get_canvas(widget) : NULL;
  if (pc == NULL || widget->w <= 0 || widget->h <= 0 || !pc->show_text || c == NULL) {
    return rect_init(0, 0, 0, 0);
  }
  widget_prepare_text_style(widget, c);
  char text[TEXT_MAX + 1];
  make_text(pc, text, sizeof(text));
  wstr_t ws;
  wstr_init(&ws, 0);
  wstr_set_utf8(&ws, text);
  int32_t tw = (int32_t)canvas_measure_text(c, ws.str, ws.size);
  wstr_reset(&ws);
  int32_t fs = c->font_size;
  return rect_init((widget->w - (tw + TEXT_PADDING_W)) / 2, (widget->h - fs - TEXT_PADDING_H) / 2,
                   tw + TEXT_PADDING_W, fs + TEXT_PADDING_H);
}

// Bounds the two arc end points on the ring, relative to the centre, grown by half the line width
// plus 1. Example: 100×100 with line_width 8 gives r = 46; a = 0 and b = 0.5 give ends (46, 0) and
// (40, 22) and m = 5, so the rectangle is (85, 45, 16, 32).
rect_t progress_circle_calc_line_dirty_rect(widget_t* widget, float a_value, float b_value) {
  progress_circle_t* pc = circle_of(widget);
  if (pc == NULL || widget->w <= 0 || widget->h <= 0) return rect_init(0, 0, 0, 0);
  float a = end_angle_of(pc, a_value);
  float b = end_angle_of(pc, b_value);
  if (a > b) std::swap(a, b);
  // The patch below adds at most one axis point, and an arc shorter than a quarter turn can pass
  // only one. Longer arcs repaint the whole widget.
  if (b - a >= QUARTER_TURN) return rect_init(0, 0, widget->w, widget->h);
  float r = radius_of(pc);
  int32_t ax = (int32_t)std::lround(r * std::cos(a)), ay = (int32_t)std::lround(r * std::sin(a));
  int32_t bx = (int32_t)std::lround(r * std::cos(b)), by = (int32_t)std::lround(r * std::sin(b));
  int32_t m = (int32_t)pc->line_width / 2 + 1;
  int32_t left = std::min(ax, bx) - m, right = std::max(ax, bx) + m;
  int32_t top = std::min(ay, by) - m, bottom = std::max(ay, by) + m;
  int32_t ri = (int32_t)r;
  // Between the two ends the arc may pass one axis point of the ring, which sticks out.
  if (ax > 0 && bx < 0) {
    // As the angle grows with y pointing down, x turning from positive to negative passes π/2, the
    // bottom of the ring. The other branches are the next axis points in order.
    bottom = std::max(bottom, ri);
  } else if (ay > 0 && by < 0) {
    left = std::min(left, -ri);
  } else if (ax < 0 && bx > 0) {
    top = std::min(top, -ri);
  } else if (ay < 0 && by > 0) {
    right = std::max(right, ri);
  }
  // Moves from centre-relative coordinates to widget coordinates.
  return rect_init(left + widget->w / 2, top + widget->h / 2, right - left, bottom - top);
}
