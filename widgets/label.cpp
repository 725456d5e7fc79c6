// The label widget: text cut into lines by the text layer's line parser.
#include "widgets/label.h"

#include <math.h>
#include <stdlib.h>

#include "core/mem.h"
#include "core/text_form.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/text/line_parser.h"

namespace {

// Used for any side whose own margin_* style value is not set, after margin itself.
const int32_t DEFAULT_MARGIN = 2;
const int32_t DEFAULT_SPACER = 2;
// These values are compared with the style's text_align_v and text_align_h values.
const int32_t ALIGN_MIDDLE = 1;
const int32_t ALIGN_V_BOTTOM = 3;
// The largest height an automatic resize may give the label.
const uint32_t AUTO_SIZE_MAX_H = 65535;

label_t* label_of(widget_t* widget) { return (label_t*)label_cast(widget); }

// The whole text must be a number: a label showing "12abc" has no value.
ret_t text_to_number(const wstr_t* text, double* out) {
  // Texts of this many characters or more are refused, which leaves room in the buffer for the
  // terminator.
  const uint32_t MAX_NUMBER_TEXT = 64;
  *out = 0;
  if (text->size == 0 || text->size >= MAX_NUMBER_TEXT) return RET_FAIL;
  char ascii[MAX_NUMBER_TEXT];
  for (uint32_t i = 0; i < text->size; i++) {
    // Any non-ASCII character makes the text not a number.
    if (text->str[i] > 0x7F) return RET_FAIL;
    ascii[i] = (char)text->str[i];
  }
  ascii[text->size] = '\0';
  char* end = nullptr;
  double d = strtod(ascii, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) end++;
  if (end == ascii || end == nullptr || *end != '\0') return RET_FAIL;
  *out = d;
  return RET_OK;
}

struct text_style_margins {
  int32_t top, left, right, bottom, spacer;
};

text_style_margins read_margins(style_t* s) {
  int32_t margin = style_get_int(s, "margin", DEFAULT_MARGIN);
  return {style_get_int(s, "margin_top", margin), style_get_int(s, "margin_left", margin),
          style_get_int(s, "margin_right", margin), style_get_int(s, "margin_bottom", margin),
          style_get_int(s, "spacer", DEFAULT_SPACER)};
}

// Trims only trailing break characters; for example, "ab\r\n" with length 4 gives 2.
uint32_t line_length_without_break(const wchar16_t* line, uint32_t len) {
  while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == '\n')) len--;
  return len;
}

float widest_line(canvas_t* c, const wchar16_t* str, uint32_t size) {
  line_parser_t p;
  // Width 0 with both wraps off splits the text only at its line breaks, so each measured line is
  // a whole source line. Returns -1 when the parser cannot start.
  if (line_parser_init(&p, c, str, size, c->font_size, 0, false, false) != RET_OK) return -1;
  float widest = 0;
  while (line_parser_next(&p) == RET_OK) {
    float w = canvas_measure_text(c, p.line, line_length_without_break(p.line, p.line_size));
    if (w > widest) widest = w;
  }
  line_parser_deinit(&p);
  return widest;
}

ret_t resize_to_content(widget_t* widget, canvas_t* c, uint32_t min_w, uint32_t max_w,
                        uint32_t min_h, uint32_t max_h) {
  label_t* label = label_of(widget);
  text_style_margins m = read_margins(widget->style_obj);
  widget_prepare_text_style(widget, c);
  // One line's height is the font size plus the spacer; for example, 20 + 2 gives 22, so three
  // lines with margins of 2 need 66 + 4 = 70.
  int32_t line_h = c->font_size + m.spacer;
  // An empty text gets the height of one line and keeps its width.
  if (widget->text.size == 0) {
    widget->h = line_h;
    return RET_OK;
  }
  float text_w = widest_line(c, widget->text.str, widget->text.size);
  if (text_w < 0) return RET_BAD_PARAMS;
  int32_t layout_w = (int32_t)text_w;
  // With line wrap and no maximum, the current width minus the side margins sets where lines
  // break.
  if (label->line_wrap && max_w == 0) layout_w = widget->w - m.left - m.right;
  // When the text is wider than max_w, it is laid out inside max_w minus the margins; for example,
  // text 300 wide, max_w 200 and margins of 2 give 196, so w becomes 200.
  if (max_w != 0 && layout_w > (int32_t)max_w) layout_w = (int32_t)max_w - m.left - m.right;
  if (layout_w <= 0) return RET_BAD_PARAMS;

  line_parser_t p;
  // A second parse at the chosen width counts the lines that wrapping produces.
  if (line_parser_init(&p, c, widget->text.str, widget->text.size, c->font_size, layout_w,
                       label->line_wrap, label->word_wrap) != RET_OK) {
    return RET_BAD_PARAMS;
  }
  uint32_t lines = p.total_lines;
  line_parser_deinit(&p);

  uint32_t w = m.left + layout_w + m.right;
  uint32_t h = line_h * lines + m.top + m.bottom;
  // The minimums are applied first, then the maximums, so a maximum wins where the two conflict; a
  // maximum of 0 means no limit.
  if (w < min_w) w = min_w;
  if (h < min_h) h = min_h;
  if (max_w != 0 && w > max_w) w = max_w;
  if (max_h != 0 && h > max_h) h = max_h;
  widget->w = (int32_t)w;
  widget->h = (int32_t)h;
  return RET_OK;
}

ret_t paint_lines(widget_t* widget, canvas_t* c, line_parser_t* p, const rect_t* r) {
  style_t* s = widget->style_obj;
  int32_t font_size = c->font_size;
  // Each line advances by font size plus spacer, the same pitch resize_to_content uses.
  int32_t pitch = font_size + style_get_int(s, "spacer", DEFAULT_SPACER);
  int32_t total = pitch * (int32_t)p->total_lines;
  int32_t align_v = style_get_int(s, "text_align_v", ALIGN_MIDDLE);
  int32_t align_h = style_get_int(s, "text_align_h", ALIGN_MIDDLE);
  int32_t y = r->y;
  // Centred in the whole widget, not in the content area: uneven margins do not shift it.
  if (align_v == ALIGN_MIDDLE) {
    y = (widget->h - total) / 2;
  } else if (align_v == ALIGN_V_BOTTOM) {
    y = r->y + r->h - total;
  }
  // A block taller than the area starts at the top of the area instead of above it.
  if (y < r->y) y = r->y;
  canvas_set_text_align(c, align_h, align_v);
  while (line_parser_next(p) == RET_OK) {
    // Stops at the first line whose full height would pass the bottom of the area, so lower lines
    // are dropped rather than clipped.
    if (y + font_size > r->y + r->h) break;
    rect_t line_rect = rect_init(r->x, y, r->w, font_size);
    uint32_t len = line_length_without_break(p->line, p->line_size);
    // Cuts the line at the first break character left inside it, not only at the trailing ones.
    for (uint32_t i = 0; i < len; i++) {
      if (p->line[i] == '\r' || p->line[i] == '\n') len = i;
    }
    widget_draw_text_in_rect(widget, c, p->line, len, &line_rect, false);
    y += pitch;
  }
  return RET_OK;
}

ret_t label_on_paint_self(widget_t* widget, canvas_t* c) {
  label_t* label = label_of(widget);
  if (label == nullptr || widget->text.size == 0 || !style_is_valid(widget->style_obj)) {
    return RET_OK;
  }
  uint32_t size = widget->text.size;
  // A negative length, or one at least the text size, shows everything; for example, length 3 with
  // 10 characters shows 3.
  uint32_t length = label->length < 0 || (uint32_t)label->length >= size ? size : label->length;
  widget_prepare_text_style(widget, c);
  rect_t r = widget_get_content_area(widget);
  // Fails when the content width is not positive or the widget is shorter than one line of the
  // font.
  if (r.w <= 0 || widget->h < c->font_size) return RET_FAIL;

  line_parser_t p;
  if (line_parser_init(&p, c, widget->text.str, size, c->font_size, r.w, label->line_wrap,
                       label->word_wrap) != RET_OK) {
    return RET_BAD_PARAMS;
  }
  ret_t ret = RET_OK;
  if (p.total_lines < 2) {
    // A view over the first length characters of the text itself, with no copy.
    wstr_t shown = {length, length, widget->text.str};
    ret = widget_paint_icon_text(widget, c, nullptr, &shown);
  } else {
    ret = paint_lines(widget, c, &p, &r);
  }
  line_parser_deinit(&p);
  return ret;
}

ret_t label_auto_adjust_size(widget_t* widget) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, RET_BAD_PARAMS);
  if (!widget->auto_adjust_size || !widget_is_window_loaded(widget)) return RET_OK;
  canvas_t* c = widget_get_canvas(widget);
  if (c == nullptr || widget->style_obj == nullptr) return RET_BAD_PARAMS;
  int32_t max_w = label->max_w;
  // A negative max_w is measured from the parent's width; for example, -10 with a parent 200 wide
  // gives 190. Anything still negative means no limit.
  if (max_w < 0 && widget->parent != nullptr) max_w = widget->parent->w + max_w;
  if (max_w < 0) max_w = 0;
  return resize_to_content(widget, c, 0, (uint32_t)max_w, 0, AUTO_SIZE_MAX_H);
}

ret_t label_get_prop(widget_t* widget, const char* name, value_t* v) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    double d = 0;
    // v is always set, to 0 when the text is not a whole number, but the return value reports
    // whether parsing succeeded.
    ret_t ret = text_to_number(&widget->text, &d);
    value_set_double(v, d);
    return ret;
  } else if (strcmp(name, "length") == 0) {
    value_set_int(v, label->length);
  } else if (strcmp(name, "max_w") == 0) {
    value_set_int(v, label->max_w);
  } else if (strcmp(name, "line_wrap") == 0) {
    value_set_bool(v, label->line_wrap);
  } else if (strcmp(name, "word_wrap") == 0) {
    value_set_bool(v, label->word_wrap);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t label_set_prop(widget_t* widget, const char* name, const value_t* v) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  // An auto-sized label follows its text and wrap settings.
  if (widget->auto_adjust_size) widget_set_need_relayout(widget);
  if (strcmp(name, "value") == 0 || strcmp(name, "text") == 0) {
    return wstr_from_value(&widget->text, v);
  }
  // The length is rounded from a double, so 2.6 becomes 3.
  if (strcmp(name, "length") == 0) return label_set_length(widget, (int32_t)lround(value_double(v)));
  if (strcmp(name, "max_w") == 0) return label_set_max_w(widget, value_int(v));
  if (strcmp(name, "line_wrap") == 0) return label_set_line_wrap(widget, value_bool(v));
  if (strcmp(name, "word_wrap") == 0) return label_set_word_wrap(widget, value_bool(v));
  return RET_NOT_FOUND;
}

ret_t label_on_event(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != nullptr && e != nullptr, RET_BAD_PARAMS);
  // A new size can change where lines wrap, so the layout is redone.
  if (e->type == EVT_RESIZE || e->type == EVT_MOVE_RESIZE) widget_set_need_relayout(widget);
  return RET_OK;
}

// NULL-terminated; the same four names are cloned and persisted.
const char* const s_label_props[] = {"length", "line_wrap", "max_w", "word_wrap", NULL};

const widget_vtable_t s_label_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(label_t);
  vt.type = "label";
  vt.clone_props = s_label_props;
  vt.persistent_props = s_label_props;
  vt.parent = widget_base_vt();
  vt.get_parent_vt = widget_base_vt;
  vt.create = label_create;
  vt.get_prop = label_get_prop;
  vt.set_prop = label_set_prop;
  vt.auto_adjust_size = label_auto_adjust_size;
  vt.on_paint_self = label_on_paint_self;
  vt.on_event = label_on_event;
  return vt;
}();

}  // namespace

widget_t* label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_label_vtable, x, y, w, h);
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, nullptr);
  // -1 means the whole text is drawn.
  label->length = -1;
  return widget;
}

widget_t* label_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_label_vtable) ? widget : nullptr;
}

const widget_vtable_t* label_get_widget_vtable(void) { return &s_label_vtable; }

ret_t label_set_length(widget_t* widget, int32_t length) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, RET_BAD_PARAMS);
  label->length = length;
  return widget_invalidate_force(widget, nullptr);
}

ret_t label_set_max_w(widget_t* widget, int32_t max_w) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, RET_BAD_PARAMS);
  label->max_w = max_w;
  return widget_invalidate_force(widget, nullptr);
}

ret_t label_set_line_wrap(widget_t* widget, bool line_wrap) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, RET_BAD_PARAMS);
  label->line_wrap = line_wrap;
  return widget_invalidate_force(widget, nullptr);
}

ret_t label_set_word_wrap(widget_t* widget, bool word_wrap) {
  label_t* label = label_of(widget);
  return_value_if_fail(label != nullptr, RET_BAD_PARAMS);
  label->word_wrap = word_wrap;
  return widget_invalidate_force(widget, nullptr);
}

ret_t label_resize_to_content(widget_t* widget, uint32_t min_w, uint32_t max_w, uint32_t min_h,
                              uint32_t max_h) {
  return_value_if_fail(label_of(widget) != nullptr, RET_BAD_PARAMS);
  // Applies any pending style first, so margins, spacer and font size come from the current style.
  if (widget->need_update_style) widget_update_style(widget);
  canvas_t* c = widget_get_canvas(widget);
  return_value_if_fail(widget->style_obj != nullptr && c != nullptr, RET_BAD_PARAMS);
  return resize_to_content(widget, c, min_w, max_w, min_h, max_h);
}
