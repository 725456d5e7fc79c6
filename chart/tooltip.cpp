// The tooltip widget of a chart view: which series show a sample at the marked point, the
// cross-hair, the point symbols and the tip box.
#include "chart/tooltip.h"

#include <cstring>
#include <vector>

#include "chart/axis.h"
#include "chart/chart_utils.h"
#include "chart/chart_view.h"
#include "chart/series.h"
#include "chart/series_geometry.h"
#include "core/easing.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/vgcanvas.h"

namespace {

const char* const TOOLTIP_TYPE = "tooltip";
const uint32_t GLIDE_DURATION = 500;
const float DEFAULT_SYMBOL_SIZE = 3.0f;
// Distance of the tip box from the points it lists.
const int32_t TIP_DISTANCE = 10;
// Below this radius the tip box is a plain rectangle.
const int32_t MIN_ROUND_RADIUS = 4;
const int32_t DEFAULT_FONT_SIZE = 18;
const int32_t ALIGN_H_LEFT = 2, ALIGN_V_MIDDLE = 1;

tooltip_t* tooltip_of(widget_t* widget) { return (tooltip_t*)tooltip_cast(widget); }

// An exact type match, unlike widget_is_tooltip below, which accepts any type that contains the
// name.
bool is_chart_view(widget_t* widget) {
  return widget != NULL && widget->vt != NULL && widget->vt->type != NULL &&
         strcmp(widget->vt->type, "chart_view") == 0;
}

// Fully transparent colours are not painted; style_color answers transparent for unset styles, so
// an unset colour turns its part off.
bool visible(color_t c) { return c.rgba.a != 0; }

color_t style_color(widget_t* w, const char* name) {
  return style_get_color(w->style_obj, name, color_init(0, 0, 0, 0));
}

// The series child's sample at the marked point, in tooltip coordinates; false when the series
// shows none there or its point shares neither coordinate with the marked point.
bool series_point(tooltip_t* tip, widget_t* series, point_t* out, uint32_t* out_index) {
  widget_t* widget = &tip->widget;
  point_t p = {tip->down_x, tip->down_y};
  widget_to_screen(widget, &p);
  // The marked point is kept in tooltip coordinates, but the series works in screen coordinates,
  // so it is converted here and the series' point is converted back below.
  if (!tooltip_is_series_point_valid(series, p.x, p.y)) return false;
  int32_t index = series_index_of_point(series, p.x, p.y, false);
  if (index < 0 || (uint32_t)index >= series_count(series)) return false;
  point_t local;
  if (series_to_local(series, (uint32_t)index, &local) != RET_OK) return false;
  widget_to_screen(series, &local);
  widget_to_local(widget, &local);
  // The sample must line up with the marked point in x or in y: with the mark at (40, 70), a
  // sample at (40, 55) is taken and one at (41, 55) is not.
  if (local.x != tip->down_x && local.y != tip->down_y) return false;
  *out = local;
  *out_index = (uint32_t)index;
  return true;
}

// Calls f(series, point, index) for every visible series child of the chart that yields a point.
template <typename F>
void for_each_point(tooltip_t* tip, F f) {
  // Series are visited in the chart's child order, which is also the order of the tip's lines;
  // hidden children and non-series children are skipped.
  widget_t* chart = tip->widget.parent;
  if (chart == NULL || chart->children == NULL) return;
  for (uint32_t i = 0; i < chart->children->size; i++) {
    widget_t* child = (widget_t*)chart->children->elms[i];
    point_t p;
    uint32_t index = 0;
    if (widget_is_series(child) && child->visible && series_point(tip, child, &p, &index)) {
      f(child, p, index);
    }
  }
}

// True as soon as any series has a vertical value axis; the cross-hair then runs vertically
// through the marked x.
bool chart_is_vertical(widget_t* chart) {
  for (uint32_t i = 0; i < chart->children->size; i++) {
    widget_t* child = (widget_t*)chart->children->elms[i];
    if (widget_is_series(child) && series_is_value_axis_y(child)) return true;
  }
  return false;
}

// Asks only whether some series child accepts the marked point; unlike for_each_point, it neither
// looks at visibility nor needs the sample to line up. When none accepts it, nothing is painted.
bool any_series_accepts(tooltip_t* tip) {
  widget_t* chart = tip->widget.parent;
  point_t p = {tip->down_x, tip->down_y};
  widget_to_screen(&tip->widget, &p);
  for (uint32_t i = 0; i < chart->children->size; i++) {
    widget_t* child = (widget_t*)chart->children->elms[i];
    if (widget_is_series(child) && tooltip_is_series_point_valid(child, p.x, p.y)) return true;
  }
  return false;
}

// The chart's plot in tooltip coordinates: the cross-hair stays out of the margins, where the
// axes put their labels. The whole tooltip when the chart has no style to take margins from.
rect_t plot_of(tooltip_t* tip) {
  widget_t* widget = &tip->widget;
  rect_t plot;
  if (chart_view_get_content_rect(widget->parent, &plot) != RET_OK) {
    return rect_init(0, 0, widget->w, widget->h);
  }
  // The content rectangle comes in the chart's coordinates; subtracting the tooltip's offset in
  // the chart moves it into the tooltip's. For example, content x 30 with the tooltip at x 10
  // gives 20.
  plot.x -= widget->x;
  plot.y -= widget->y;
  return plot;
}

void paint_line(tooltip_t* tip, canvas_t* c, bool vertical) {
  widget_t* widget = &tip->widget;
  rect_t plot = plot_of(tip);
  rect_t r = vertical ? rect_init(tip->down_x, plot.y, 1, plot.h)
                      : rect_init(plot.x, tip->down_y, plot.w, 1);
  color_t color = style_color(widget, "fg_color");
  if (visible(color)) {
    canvas_set_stroke_color(c, color);
    if (vertical) {
      canvas_draw_vline(c, r.x, r.y, r.h);
    } else {
      canvas_draw_hline(c, r.x, r.y, r.w);
    }
  }
  const char* name = style_get_str(widget->style_obj, "fg_image", NULL);
  bitmap_t img;
  if (name != NULL && *name != '\0' && widget_load_image(widget, name, &img) == RET_OK) {
    image_draw_type_t dt =
        (image_draw_type_t)style_get_int(widget->style_obj, "fg_image_draw_type",
                                         IMAGE_DRAW_PATCH3_X);
    canvas_draw_image_ex(c, &img, dt, &r);
  }
}

void paint_symbols(tooltip_t* tip, canvas_t* c) {
  widget_t* widget = &tip->widget;
  // The size is truncated to whole pixels: 3 gives a 7 by 7 square centred on the sample (2 * 3 +
  // 1), 2.7 gives 5 by 5, and anything below 1 draws nothing.
  int32_t a = (int32_t)tip->symbol.size;
  if (a == 0) return;
  style_t* s = widget->style_obj;
  color_t bg = style_color(widget, "symbol_bg_color");
  color_t border = style_color(widget, "symbol_border_color");
  uint32_t border_width = (uint32_t)style_get_int(s, "symbol_border_width", 1);
  uint32_t radius = (uint32_t)style_get_int(s, "symbol_round_radius", 0);
  const char* name = style_get_str(s, "symbol_bg_image", NULL);
  image_draw_type_t dt =
      (image_draw_type_t)style_get_int(s, "symbol_bg_image_draw_type", IMAGE_DRAW_CENTER);
  bitmap_t img;
  bool has_image = name != NULL && *name != '\0' &&
                   widget_load_image(widget, name, &img) == RET_OK;
  // The style is read once for all the points; with no colour and no image there is nothing to
  // draw, so the series are not walked.
  if (!visible(bg) && !visible(border) && !has_image) return;
  for_each_point(tip, [&](widget_t*, point_t p, uint32_t) {
    rect_t r = rect_init(p.x - a, p.y - a, 2 * a + 1, 2 * a + 1);
    chart_utils_draw_rounded_rect(c, &r, bg, border, border_width, radius,
                                  has_image ? &img : NULL, dt);
  });
}

struct tip_style {
  int32_t spacer, top, left, right, bottom, border_width, radius, font_size;
  color_t bg, border, text;
  const char* font_name;
};

// Each side's margin falls back to the common margin, which defaults to 0; the spacer between
// lines defaults to 2 and the border width to 1.
tip_style read_tip_style(widget_t* widget) {
  style_t* s = widget->style_obj;
  tip_style t;
  int32_t margin = style_get_int(s, "margin", 0);
  t.spacer = style_get_int(s, "spacer", 2);
  t.top = style_get_int(s, "margin_top", margin);
  t.left = style_get_int(s, "margin_left", margin);
  t.right = style_get_int(s, "margin_right", margin);
  t.bottom = style_get_int(s, "margin_bottom", margin);
  t.border_width = style_get_int(s, "border_width", 1);
  t.radius = style_get_int(s, "round_radius", 0);
  t.font_size = style_get_int(s, "font_size", DEFAULT_FONT_SIZE);
  t.font_name = style_get_str(s, "font_name", NULL);
  t.bg = style_color(widget, "bg_color");
  t.border = style_color(widget, "border_color");
  t.text = style_color(widget, "text_color");
  return t;
}

// Moves the box back inside [lo, hi): beside the points on the other side, or flush with the
// far edge when that is further in; never before 0.
int32_t fit(int32_t pos, int32_t size, int32_t anchor, int32_t hi) {
  // Only a box that runs past hi moves. With pos 110, size 60, anchor 100 and hi 150: p1 = 100 -
  // 60 - 10 = 30 and p2 = 150 - 60 - 1 = 89. Both are in range, so the smaller, 30, is taken and
  // the box lands before the points. A negative candidate is passed over for the other.
  if (pos + size > hi) {
    int32_t p1 = anchor - size - TIP_DISTANCE;
    int32_t p2 = hi - size - 1;
    if (p1 < 0) {
      pos = p2;
    } else if (p2 < 0) {
      pos = p1;
    } else {
      pos = p1 < p2 ? p1 : p2;
    }
  }
  return pos < 0 ? 0 : pos;
}

// A line of the tip names its series in the series' own colour (its line, else its bars), so
// that it reads like the legend; a series without a colour is listed in black.
color_t series_color(widget_t* series) {
  color_t c = style_color(series, "line_border_color");
  if (!visible(c)) c = style_color(series, "fg_color");
  if (!visible(c)) return color_init(0, 0, 0, 0xFF);
  // The series' own alpha is dropped, so the tip text is always fully opaque.
  c.rgba.a = 0xFF;
  return c;
}

// One series point of the tip: its colour and where its text ends (the offset of the "\n"
// closing it). A series title may hold line breaks of its own, so a point can span several
// lines of the text; they all take the point's colour.
struct tip_point {
  color_t color;
  uint32_t end;
};

// The lines of the tip text (each ends in "\n") and the width of the widest in the tip's font.
uint32_t measure_lines(canvas_t* c, const tip_style& t, const wstr_t* text, float* widest) {
  canvas_set_font(c, t.font_name, (uint16_t)t.font_size);
  uint32_t lines = 0;
  uint32_t start = 0;
  *widest = 0;
  // Only text closed by a "\n" counts as a line; build_tip closes every point's text with one, so
  // nothing is left over.
  for (uint32_t i = 0; i < text->size; i++) {
    if (text->str[i] != '\n') continue;
    float w = canvas_measure_text(c, text->str + start, i - start);
    if (w > *widest) *widest = w;
    lines++;
    start = i + 1;
  }
  return lines;
}

// The tip text, one entry per series point (in points), and the box that holds it.
uint32_t build_tip(tooltip_t* tip, canvas_t* c, const tip_style& t, wstr_t* text, rect_t* box,
                   std::vector<tip_point>* points) {
  widget_t* widget = &tip->widget;
  uint32_t n = 0;
  int32_t max_x = INT32_MIN, min_y = INT32_MAX;
  wstr_t line;
  wstr_init(&line, 0);
  for_each_point(tip, [&](widget_t* series, point_t p, uint32_t index) {
    n++;
    if (p.x > max_x) max_x = p.x;
    if (p.y < min_y) min_y = p.y;
    wstr_clear(&line);
    // The reused buffer is cleared for each series. A series that gives no text still gets an
    // empty line, so each point keeps one entry and at least one line.
    if (series_get_tooltip_text(series, index, &line) == RET_OK && line.str != NULL) {
      wstr_append_with_len(text, line.str, line.size);
    }
    static const wchar16_t NEWLINE[] = {'\n', 0};
    wstr_append(text, NEWLINE);
    // end is the offset of the newline just appended; paint_tip uses it to move on to the next
    // point's colour.
    points->push_back({series_color(series), text->size - 1});
  });
  wstr_reset(&line);
  if (n == 0) return 0;
  // A title may break its point's text into several lines: the box is as high as the lines
  // and as wide as the widest of them, measured in the font they are drawn in.
  float widest = 0;
  int32_t lines = (int32_t)measure_lines(c, t, text, &widest);
  box->x = max_x + TIP_DISTANCE;
  box->y = min_y + TIP_DISTANCE;
  box->w = t.left + (int32_t)widest + t.right;
  // With 3 lines, font size 18, spacer 2 and margins of 5: 5 + 3 * 18 + 2 * 2 + 5 = 68 pixels;
  // spacers come only between lines.
  box->h = t.top + lines * t.font_size + (lines - 1) * t.spacer + t.bottom;
  box->x = fit(box->x, box->w, max_x, widget->x + widget->w);
  box->y = fit(box->y, box->h, min_y, widget->y + widget->h);
  return n;
}

void paint_frame(canvas_t* c, const tip_style& t, const rect_t& box) {
  // The vector canvas is used only for a radius above 3 or a border wider than 1; otherwise, or
  // when the canvas has no vector canvas, the plain rectangle path below is taken.
  vgcanvas_t* vg = (t.radius > 3 || t.border_width > 1) ? canvas_get_vgcanvas(c) : NULL;
  if (vg != NULL) {
    vgcanvas_save(vg);
    // The box is in canvas-relative coordinates, so the canvas origin is added by a translation;
    // save and restore undo it and the colour changes afterwards.
    vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
    vgcanvas_set_fill_color(vg, t.bg);
    vgcanvas_set_stroke_color(vg, t.border);
    vgcanvas_set_line_width(vg, (float)t.border_width);
    vgcanvas_begin_path(vg);
    // The half-pixel shift puts the stroke's centre on pixel centres, so a thin border is not
    // smeared over two pixels.
    float x = (float)box.x + 0.5f, y = (float)box.y + 0.5f;
    // Radii from 1 to 3 that come with a wide border still get square corners, since rounding
    // starts at MIN_ROUND_RADIUS.
    if (t.radius >= MIN_ROUND_RADIUS) {
      vgcanvas_rounded_rect(vg, x, y, (float)box.w, (float)box.h, (float)t.radius);
    } else {
      vgcanvas_rect(vg, x, y, (float)box.w, (float)box.h);
    }
    if (visible(t.bg)) vgcanvas_fill(vg);
    if (visible(t.border)) vgcanvas_stroke(vg);
    vgcanvas_restore(vg);
    return;
  }
  if (visible(t.bg)) {
    canvas_set_fill_color(c, t.bg);
    canvas_fill_rect(c, box.x, box.y, box.w, box.h);
  }
  if (visible(t.border)) {
    canvas_set_stroke_color(c, t.border);
    canvas_stroke_rect(c, box.x, box.y, box.w, box.h);
  }
}

void paint_tip(tooltip_t* tip, canvas_t* c) {
  tip_style t = read_tip_style(&tip->widget);
  // With background, border and text all invisible, the tip is skipped before any series is
  // visited.
  if (!visible(t.bg) && !visible(t.border) && !visible(t.text)) return;
  wstr_t text;
  wstr_init(&text, 0);
  rect_t box = {0, 0, 0, 0};
  std::vector<tip_point> points;
  uint32_t n = build_tip(tip, c, t, &text, &box, &points);
  paint_frame(c, t, box);
  if (n > 0) {
    canvas_set_font(c, t.font_name, (uint16_t)t.font_size);
    canvas_set_text_align(c, ALIGN_H_LEFT, ALIGN_V_MIDDLE);
    rect_t r = rect_init(box.x + t.left, box.y + t.top, box.w - t.left - t.right, t.font_size);
    uint32_t start = 0;
    size_t point = 0;
    // Each newline ends one drawn line of height font_size, and the next line starts font_size +
    // spacer lower, as in build_tip's height. The colour stays on the current point until i
    // reaches that point's end: for "T\nv\nw\n" with ends 3 and 5, the first two lines take the
    // first point's colour and the third takes the second's.
    for (uint32_t i = 0; i < text.size && point < points.size(); i++) {
      if (text.str[i] != '\n') continue;
      canvas_set_text_color(c, points[point].color);
      canvas_draw_text_in_rect(c, text.str + start, i - start, &r);
      r.y += t.font_size + t.spacer;
      start = i + 1;
      if (i == points[point].end) point++;
    }
  }
  wstr_reset(&text);
}

ret_t tooltip_on_paint_self(widget_t* widget, canvas_t* c) {
  tooltip_t* tip = tooltip_of(widget);
  return_value_if_fail(tip != NULL && widget->parent != NULL && c != NULL, RET_BAD_PARAMS);
  widget_t* chart = widget->parent;
  // Nothing is painted until tooltip_move_to has marked a point, nor when no series accepts the
  // marked point.
  if (!tip->shown || chart->children == NULL || !any_series_accepts(tip)) return RET_OK;
  if (tip->line.show) paint_line(tip, c, chart_is_vertical(chart));
  // During a glide only the cross-hair follows the moving point; the symbols and the box return
  // once on_glide_end clears the animator.
  if (tip->move_animator != NULL) return RET_OK;
  if (tip->symbol.show) paint_symbols(tip, c);
  if (tip->tip.show) paint_tip(tip, c);
  return RET_OK;
}

// Of the "line" and "tip" sub-properties only show is known; other keys are ignored and still
// answer RET_OK.
ret_t set_line_sub(void* ctx, const char* key, const value_t* v) {
  if (strcmp(key, "show") == 0) ((tooltip_t*)ctx)->line.show = value_bool(v);
  return RET_OK;
}

ret_t set_symbol_sub(void* ctx, const char* key, const value_t* v) {
  tooltip_t* tip = (tooltip_t*)ctx;
  // size is the half-size used by paint_symbols; unknown keys are ignored.
  if (strcmp(key, "size") == 0) {
    tip->symbol.size = value_float32(v);
  } else if (strcmp(key, "show") == 0) {
    tip->symbol.show = value_bool(v);
  }
  return RET_OK;
}

ret_t set_tip_sub(void* ctx, const char* key, const value_t* v) {
  if (strcmp(key, "show") == 0) ((tooltip_t*)ctx)->tip.show = value_bool(v);
  return RET_OK;
}

ret_t tooltip_get_prop(widget_t* widget, const char* name, value_t* v) {
  tooltip_t* tip = tooltip_of(widget);
  return_value_if_fail(tip != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "down_x") == 0) {
    value_set_int32(v, tip->down_x);
  } else if (strcmp(name, "down_y") == 0) {
    value_set_int32(v, tip->down_y);
  } else if (strcmp(name, "line:show") == 0) {
    value_set_bool(v, tip->line.show);
  } else if (strcmp(name, "symbol:show") == 0) {
    value_set_bool(v, tip->symbol.show);
  } else if (strcmp(name, "tip:show") == 0) {
    value_set_bool(v, tip->tip.show);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t tooltip_set_prop(widget_t* widget, const char* name, const value_t* v) {
  tooltip_t* tip = tooltip_of(widget);
  return_value_if_fail(tip != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // down_x and down_y are also the properties the glide animator writes on each step, so these
  // names must match the ones given to it in tooltip_move_to.
  if (strcmp(name, "down_x") == 0) {
    tip->down_x = value_int32(v);
  } else if (strcmp(name, "down_y") == 0) {
    tip->down_y = value_int32(v);
  } else if (strcmp(name, "line:show") == 0) {
    tip->line.show = value_bool(v);
  } else if (strcmp(name, "symbol:show") == 0) {
    tip->symbol.show = value_bool(v);
  } else if (strcmp(name, "tip:show") == 0) {
    tip->tip.show = value_bool(v);
  } else if (strcmp(name, "line") == 0) {
    // The compound properties hand the string to the sub-property parser and answer what it
    // answers.
    return chart_utils_parse_sub_props(set_line_sub, tip, value_str(v));
  } else if (strcmp(name, "symbol") == 0) {
    return chart_utils_parse_sub_props(set_symbol_sub, tip, value_str(v));
  } else if (strcmp(name, "tip") == 0) {
    return chart_utils_parse_sub_props(set_tip_sub, tip, value_str(v));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t tooltip_on_destroy(widget_t* widget) {
  return tooltip_of(widget) != NULL ? RET_OK : RET_BAD_PARAMS;
}

ret_t on_glide_end(void* ctx, event_t*) {
  tooltip_t* tip = (tooltip_t*)ctx;
  // Clearing the animator lets the next paint draw the symbols and the box again, and the
  // invalidation asks for that paint; RET_REMOVE drops this handler after its one call.
  tip->move_animator = NULL;
  widget_invalidate(&tip->widget, NULL);
  return RET_REMOVE;
}

// .size makes widget_create allocate a whole tooltip_t, which the cast in tooltip_create relies
// on.
const widget_vtable_t s_tooltip_vtable = {
    .size = sizeof(tooltip_t),
    .type = TOOLTIP_TYPE,
    .get_parent_vt = widget_base_vt,
    .create = tooltip_create,
    .get_prop = tooltip_get_prop,
    .set_prop = tooltip_set_prop,
    // The box styles colour the tip box only, not the whole chart the tooltip covers.
    .on_paint_background = widget_paint_null,
    .on_paint_self = tooltip_on_paint_self,
    .on_paint_border = widget_paint_null,
    .on_destroy = tooltip_on_destroy,
};

}  // namespace

widget_t* tooltip_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_tooltip_vtable, x, y, w, h);
  return_value_if_fail(widget != NULL, NULL);
  tooltip_t* tip = (tooltip_t*)widget;
  tip->line.show = 1;
  tip->symbol.size = DEFAULT_SYMBOL_SIZE;
  tip->symbol.show = 1;
  tip->tip.show = 1;
  return widget;
}

bool widget_is_tooltip(widget_t* widget) {
  // A substring test: any widget type whose name contains "tooltip" passes, and tooltip_cast
  // accepts it as well.
  return widget != NULL && widget->vt != NULL && widget->vt->type != NULL &&
         strstr(widget->vt->type, TOOLTIP_TYPE) != NULL;
}

widget_t* tooltip_cast(widget_t* widget) { return widget_is_tooltip(widget) ? widget : NULL; }

ret_t tooltip_move_to(widget_t* widget, int32_t x, int32_t y) {
  tooltip_t* tip = tooltip_of(widget);
  if (tip == NULL) return RET_OK;
  point_t p = {x, y};
  widget_to_local(widget, &p);
  if (p.x != tip->down_x || p.y != tip->down_y) {
    // A running glide is destroyed first; the new one starts from wherever the old one left down_x
    // and down_y.
    if (tip->move_animator != NULL) {
      widget_animator_destroy(tip->move_animator);
      tip->move_animator = NULL;
    }
    widget_animator_t* a = widget_animator_prop2_create(widget, GLIDE_DURATION, 0,
                                                        EASING_SIN_INOUT, "down_x", "down_y");
    // If no animator can be made, the marked point stays where it was, yet the tooltip is still
    // marked as shown.
    if (a != NULL) {
      widget_animator_prop2_set_params(a, tip->down_x, tip->down_y, p.x, p.y);
      widget_animator_on(a, EVT_ANIM_END, on_glide_end, tip);
      tip->move_animator = a;
      widget_animator_start(a);
    }
  }
  // Set even when the point did not move, so a first call at the current point still shows the
  // tooltip.
  tip->shown = 1;
  return RET_OK;
}

bool tooltip_is_series_point_valid(widget_t* series, int32_t x, int32_t y) {
  if (series == NULL || !is_chart_view(series->parent)) return false;
  if (!series_is_point_in(series, x, y, false)) return false;
  // While the chart allows dragging, a point needs nothing beyond lying inside the series.
  if (widget_get_prop_bool(series->parent, "has_drag", false)) return true;
  float span = axis_get_range((widget_t*)widget_get_prop_pointer(series, "series_axis_obj"), true);
  float size = (float)series_count(series);
  // When the series axis spans at least as many samples as the series holds, every column is
  // accepted. Otherwise the column must not pass span minus index_of_fold: with span 10, fold 3
  // and column 8, 7 >= 8 fails.
  if (span >= size) return true;
  float fold = (float)widget_get_prop_int(series, "index_of_fold", 0);
  float col = (float)series_index_at(series, x, y, false);
  return span - fold >= col;
}
