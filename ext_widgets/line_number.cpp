// The line number gutter: its geometry comes from the edit through the setters; painting walks
// the rows down from the top, one number per logical row.
#include "ext_widgets/line_number.h"

#include <cstdio>
#include <cstring>

#include "core/mem.h"
#include "core/value.h"
#include "core/wstr.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "graphics/canvas/canvas.h"

namespace {

// The font size used when the style gives none.
const uint16_t DEFAULT_FONT_SIZE = 18;
// Passed as the horizontal alignment to widget_prepare_text_style_ex.
const int32_t TEXT_ALIGN_RIGHT = 3;
// Passed as the vertical alignment to widget_prepare_text_style_ex.
const int32_t TEXT_ALIGN_TOP = 2;
// Each number's rectangle is inset by this much on both the left and the right.
const int32_t ROW_SIDE_MARGIN = 2;
// The starting capacity of the highlight array, created on the first highlight.
const uint32_t HIGHLIGHT_CAPACITY = 10;
const uint32_t NUMBER_SIZE = 32;

line_number_t* gutter_of(widget_t* widget) { return (line_number_t*)line_number_cast(widget); }

// Rows beyond the array, or rows whose count is 1 or less, take one line. With {1, 3, 1}, row 1
// takes three lines.
int32_t visual_lines_of_row(const line_number_t* ln, uint32_t row) {
  if (row < ln->lines_of_each_row_len && ln->lines_of_each_row[row] > 1) {
    return ln->lines_of_each_row[row];
  }
  return 1;
}

bool is_transparent(color_t c) { return c.rgba.a == 0; }

// A circle of half the smaller side, centred in the row, or the whole row for other shapes.
ret_t fill_highlight(canvas_t* c, const rect_t* r, const char* shape, color_t color) {
  canvas_set_fill_color(c, color);
  // Only the first character is tested, so any shape starting with 'c' is a circle. Any other
  // shape, or NULL, fills the whole row.
  if (shape == NULL || shape[0] != 'c') return canvas_fill_rect(c, r->x, r->y, r->w, r->h);
  // A 40x20 row gives d 10, and the circle is placed at x + 15, y + 5.
  int32_t d = (r->w < r->h ? r->w : r->h) / 2;
  rect_t circle = rect_init(r->x + (r->w - d) / 2, r->y + (r->h - d) / 2, d, d);
  // A radius of half the side makes the square round; when that fill returns RET_FAIL, the square
  // is filled instead.
  if (canvas_fill_rounded_rect(c, &circle, NULL, &color, (uint32_t)(d / 2)) == RET_FAIL) {
    return canvas_fill_rect(c, circle.x, circle.y, circle.w, circle.h);
  }
  return RET_OK;
}

// Row is 0-based and the number drawn is row + 1. The active line takes precedence over a
// highlight. A colour with alpha 0, which is also the default when the style lacks it, draws no
// background.
ret_t paint_row(line_number_t* ln, canvas_t* c, uint32_t row, const rect_t* r) {
  widget_t* widget = &ln->widget;
  style_t* style = widget->style_obj;
  color_t none = color_init(0, 0, 0, 0);
  color_t active_bg = style_get_color(style, "active_line_bg_color", none);
  color_t highlight_bg = style_get_color(style, "highlight_line_bg_color", none);
  if ((int32_t)row == ln->active_line && !is_transparent(active_bg)) {
    canvas_set_fill_color(c, active_bg);
    canvas_fill_rect(c, r->x, r->y, r->w, r->h);
  } else if (!is_transparent(highlight_bg) && line_number_is_highlight_line(widget, (int32_t)row)) {
    fill_highlight(c, r, style_get_str(style, "highlight_line_shape", "circle"), highlight_bg);
  }
  char number[NUMBER_SIZE];
  snprintf(number, sizeof(number), "%u", row + 1);
  // Kept as the widget's text without the text property, which would repaint from the paint.
  wstr_set_utf8(&widget->text, number);
  // Drawn with the text style set by paint_rows.
  return canvas_draw_text_in_rect(c, widget->text.str, widget->text.size, r);
}

// A row's top is line_height times the visual lines before it, plus top_margin. With line_height
// 20, top_margin 4 and lines {1, 2, 1}, rows start at 4, 24, 64 and 84. Rows entirely above
// yoffset are skipped, and the loop ends at the first row starting at or below widget->h +
// yoffset.
ret_t paint_rows(line_number_t* ln, canvas_t* c) {
  widget_t* widget = &ln->widget;
  // With a line height of zero or less, y would never grow and the loop would not end.
  if (ln->line_height <= 0 || !style_is_valid(widget->style_obj)) return RET_BAD_PARAMS;
  widget_prepare_text_style_ex(widget, c, color_init(0, 0, 0, 0), NULL, DEFAULT_FONT_SIZE,
                               TEXT_ALIGN_RIGHT, TEXT_ALIGN_TOP);
  int64_t lines = 0;
  // Numbers go on past the edit's last row, one per visual line, to the bottom of the gutter.
  for (uint32_t row = 0;; row++) {
    if (row > 0) lines += visual_lines_of_row(ln, row - 1);
    // Kept in 64 bits so large heights or line counts cannot overflow.
    int64_t y = (int64_t)ln->line_height * lines + ln->top_margin;
    if (y >= (int64_t)widget->h + ln->yoffset) break;
    if (y + ln->line_height < ln->yoffset) continue;
    rect_t r = rect_init(ROW_SIDE_MARGIN, (int32_t)(y - ln->yoffset),
                         widget->w - 2 * ROW_SIDE_MARGIN, ln->line_height);
    paint_row(ln, c, row, &r);
  }
  return RET_OK;
}

// Clips to the gutter between the top and bottom margins, intersected with the current clip. The
// saved clip is restored whatever paint_rows returns.
ret_t line_number_on_paint_self(widget_t* widget, canvas_t* c) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL && c != NULL, RET_BAD_PARAMS);
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t area = rect_init(c->ox, c->oy + ln->top_margin, widget->w,
                          widget->h - ln->top_margin - ln->bottom_margin);
  rect_t clip = rect_intersect(&area, &saved);
  canvas_set_clip_rect(c, &clip);
  ret_t ret = paint_rows(ln, c);
  canvas_set_clip_rect(c, &saved);
  return ret;
}

// The gutter has no properties; every name gives RET_NOT_FOUND.
ret_t line_number_get_prop(widget_t* widget, const char* name, value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

// Nothing can be set by name; geometry comes only through the setters.
ret_t line_number_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(widget != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  return RET_NOT_FOUND;
}

// Frees the highlight array and the row counts, leaving both empty.
ret_t line_number_on_destroy(widget_t* widget) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, RET_BAD_PARAMS);
  if (ln->highlight_lines != NULL) typed_array_destroy(ln->highlight_lines);
  ln->highlight_lines = NULL;
  VE_FREE(ln->lines_of_each_row);
  ln->lines_of_each_row_len = 0;
  return RET_OK;
}

const widget_vtable_t s_line_number_vtable = {
    .size = sizeof(line_number_t),
    .type = "line_number",
    .parent = widget_base_vt(),
    .create = line_number_create,
    .get_prop = line_number_get_prop,
    .set_prop = line_number_set_prop,
    .on_paint_self = line_number_on_paint_self,
    .on_destroy = line_number_on_destroy,
};

// Stores one geometry field and repaints at once.
ret_t set_field(widget_t* widget, int32_t line_number_t::*field, int32_t value) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, RET_BAD_PARAMS);
  ln->*field = value;
  return widget_invalidate_force(widget, NULL);
}

}  // namespace

// -1 means no row is active at first.
widget_t* line_number_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_line_number_vtable, x, y, w, h);
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, NULL);
  ln->active_line = -1;
  return widget;
}

widget_t* line_number_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_line_number_vtable) ? widget : NULL;
}

ret_t line_number_set_top_margin(widget_t* widget, int32_t top_margin) {
  return set_field(widget, &line_number_t::top_margin, top_margin);
}

ret_t line_number_set_bottom_margin(widget_t* widget, int32_t bottom_margin) {
  return set_field(widget, &line_number_t::bottom_margin, bottom_margin);
}

ret_t line_number_set_line_height(widget_t* widget, int32_t line_height) {
  return set_field(widget, &line_number_t::line_height, line_height);
}

ret_t line_number_set_yoffset(widget_t* widget, int32_t yoffset) {
  return set_field(widget, &line_number_t::yoffset, yoffset);
}

// A count of zero is rejected. The array is reallocated only when the count changes. If allocation
// fails, the old array is freed and the length set to 0, so every row falls back to one line. The
// caller's values are copied into the widget's own array.
ret_t line_number_set_lines_of_each_row(widget_t* widget, const int32_t* lines_of_each_row,
                                        uint32_t count) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL && lines_of_each_row != NULL && count > 0, RET_BAD_PARAMS);
  if (ln->lines_of_each_row == NULL || ln->lines_of_each_row_len != count) {
    int32_t* rows = VE_REALLOCT(int32_t, ln->lines_of_each_row, count);
    if (rows == NULL) {
      VE_FREE(ln->lines_of_each_row);
      ln->lines_of_each_row_len = 0;
      return RET_OOM;
    }
    ln->lines_of_each_row = rows;
    ln->lines_of_each_row_len = count;
  }
  memcpy(ln->lines_of_each_row, lines_of_each_row, count * sizeof(int32_t));
  return widget_invalidate_force(widget, NULL);
}

// Uses a plain invalidate, not the forced one the geometry setters use.
ret_t line_number_set_active_line(widget_t* widget, int32_t line) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, RET_BAD_PARAMS);
  ln->active_line = line;
  return widget_invalidate(widget, NULL);
}

// The array is created on first use, and the same line may be pushed more than once.
ret_t line_number_add_highlight_line(widget_t* widget, int32_t line) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, RET_BAD_PARAMS);
  if (ln->highlight_lines == NULL) {
    ln->highlight_lines = typed_array_create(VALUE_TYPE_INT32, HIGHLIGHT_CAPACITY);
    if (ln->highlight_lines == NULL) return RET_OOM;
  }
  widget_invalidate(widget, NULL);
  value_t v;
  return typed_array_push(ln->highlight_lines, value_set_int32(&v, line));
}

// Empties the list without invalidating, so the highlights stay on screen until the next repaint.
ret_t line_number_clear_highlight(widget_t* widget) {
  line_number_t* ln = gutter_of(widget);
  return_value_if_fail(ln != NULL, RET_BAD_PARAMS);
  if (ln->highlight_lines == NULL) return RET_OK;
  return typed_array_clear(ln->highlight_lines);
}

// A linear search; false for widgets that are not line numbers or when nothing was ever
// highlighted.
bool line_number_is_highlight_line(widget_t* widget, int32_t line) {
  line_number_t* ln = gutter_of(widget);
  if (ln == NULL || ln->highlight_lines == NULL) return false;
  const int32_t* rows = (const int32_t*)ln->highlight_lines->data;
  for (uint32_t i = 0; i < ln->highlight_lines->size; i++) {
    if (rows[i] == line) return true;
  }
  return false;
}
