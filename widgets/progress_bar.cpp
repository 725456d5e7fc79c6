// The progress bar: value events, the percentage or formatted text, and painting of the
// filled and empty parts.
#include "widgets/progress_bar.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "widgets/value_change.h"
#include "widgets/value_format.h"

namespace {

// The max of a new bar, also used in place of a max of 0 or less.
const double DEFAULT_MAX = 100.0;
// The text holds at most this many characters.
const size_t TEXT_MAX = 30;

progress_bar_t* progress_bar_of(widget_t* widget) {
  return (progress_bar_t*)progress_bar_cast(widget);
}

// The value within [0, max], written back; max 0 or less counts as 100.
double progress_ratio(progress_bar_t* bar) {
  double max = bar->max > 0 ? bar->max : DEFAULT_MAX;
  // The clamp writes into bar->value, so painting or reading the percent also changes the stored
  // value; e.g. max 0 with value 150 counts max as 100, stores 100 and gives ratio 1.
  if (bar->value < 0) bar->value = 0;
  if (bar->value > max) bar->value = max;
  return bar->value / max;
}

ret_t update_text(widget_t* widget) {
  progress_bar_t* bar = progress_bar_of(widget);
  char text[TEXT_MAX + 1];
  if (bar->format == nullptr) {
    // e.g. value 33.4 with max 50 gives round(66.8) = 67 and the text "67%".
    snprintf(text, sizeof(text), "%u%%", progress_bar_get_percent(widget));
  } else {
    // Called only for its clamp, so the formatted number lies within the range.
    progress_ratio(bar);
    // A format that does not fit the value is shown as it stands.
    if (!value_format(text, sizeof(text), bar->format, bar->value)) {
      snprintf(text, sizeof(text), "%s", bar->format);
    }
  }
  // This is the text that widget_paint_icon_text draws when show_text is on.
  return widget_set_text_utf8(widget, text);
}

ret_t progress_bar_on_paint_self(widget_t* widget, canvas_t* c) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr && c != nullptr, RET_BAD_PARAMS);
  double ratio = progress_ratio(bar);
  int32_t w = widget->w, h = widget->h;
  // Truncated toward zero: e.g. w 200 with ratio 0.333 gives fw 66.
  int32_t fw = (int32_t)(w * ratio), fh = (int32_t)(h * ratio);
  image_draw_type_t draw_type = bar->vertical ? IMAGE_DRAW_PATCH3_Y : IMAGE_DRAW_PATCH3_X;
  // The empty part is whatever the fill leaves: horizontal with w 200 and fw 66 gives x 66 width
  // 134, or x 0 width 134 when reversed.
  rect_t empty = bar->vertical ? rect_init(0, bar->reverse ? fh : 0, w, h - fh)
                               : rect_init(bar->reverse ? 0 : fw, 0, w - fw, h);
  style_t* s = widget->style_obj;
  const char* bg_image = style_get_str(s, "bg_image", nullptr);
  // With rounded corners or a background image, the background covers the whole bar and the fill
  // is painted over it, instead of filling only the empty remainder.
  if (style_get_int(s, "round_radius", 0) != 0 || (bg_image != nullptr && *bg_image != '\0')) {
    empty = rect_init(0, 0, w, h);
  }
  widget_fill_bg_rect(widget, c, &empty, draw_type);
  // Vertical bars fill from the bottom unless reversed: h 100 with fh 30 gives y 70 height 30, or
  // y 0 when reversed.
  rect_t filled = bar->vertical ? rect_init(0, bar->reverse ? 0 : h - fh, w, fh)
                                : rect_init(bar->reverse ? w - fw : 0, 0, fw, h);
  widget_fill_fg_rect(widget, c, &filled, draw_type);
  // With the text shown, the border is not stroked.
  if (bar->show_text) return widget_paint_icon_text(widget, c, nullptr, nullptr);
  rect_t all = rect_init(0, 0, w, h);
  return widget_stroke_border_rect(widget, c, &all);
}

ret_t progress_bar_get_prop(widget_t* widget, const char* name, value_t* v) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_float32(v, (float)bar->value);
  } else if (strcmp(name, "max") == 0) {
    value_set_float32(v, (float)bar->max);
  } else if (strcmp(name, "format") == 0) {
    value_set_str(v, bar->format);
  } else if (strcmp(name, "vertical") == 0) {
    value_set_bool(v, bar->vertical);
  } else if (strcmp(name, "show_text") == 0) {
    value_set_bool(v, bar->show_text);
  } else if (strcmp(name, "reverse") == 0) {
    value_set_bool(v, bar->reverse);
  } else {
    // Unknown names are not passed to any base; they return NOT_FOUND.
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t progress_bar_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(progress_bar_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  // Values pass through float32 in both directions, so a double loses precision on a round trip
  // through properties.
  if (strcmp(name, "value") == 0) return progress_bar_set_value(widget, value_float32(v));
  if (strcmp(name, "max") == 0) return progress_bar_set_max(widget, value_float32(v));
  if (strcmp(name, "format") == 0) return progress_bar_set_format(widget, value_str(v));
  if (strcmp(name, "vertical") == 0) return progress_bar_set_vertical(widget, value_bool(v));
  if (strcmp(name, "show_text") == 0) return progress_bar_set_show_text(widget, value_bool(v));
  if (strcmp(name, "reverse") == 0) return progress_bar_set_reverse(widget, value_bool(v));
  return RET_NOT_FOUND;
}

ret_t progress_bar_on_destroy(widget_t* widget) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, RET_BAD_PARAMS);
  // The format string belongs to the bar and is released with it.
  VE_FREE(bar->format);
  return RET_OK;
}

// reverse is not listed, so cloning does not carry it over.
const char* const s_progress_bar_clone_props[] = {"value",    "max",       "format",
                                                  "vertical", "show_text", NULL};

const widget_vtable_t s_progress_bar_vtable = {
    .size = sizeof(progress_bar_t),
    .type = "progress_bar",
    .clone_props = s_progress_bar_clone_props,
    .parent = widget_base_vt(),
    .create = progress_bar_create,
    .get_prop = progress_bar_get_prop,
    .set_prop = progress_bar_set_prop,
    .on_paint_background = widget_paint_null,
    .on_paint_self = progress_bar_on_paint_self,
    .on_destroy = progress_bar_on_destroy,
};

// A pointer to member lets the three flag setters share one body; each change repaints.
ret_t set_flag(widget_t* widget, uint8_t progress_bar_t::*field, bool flag) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, RET_BAD_PARAMS);
  bar->*field = flag;
  return widget_invalidate(widget, nullptr);
}

}  // namespace

widget_t* progress_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_progress_bar_vtable, x, y, w, h);
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, nullptr);
  // Max starts at 100, so the percentage equals the value until max is changed.
  bar->max = DEFAULT_MAX;
  return widget;
}

widget_t* progress_bar_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_progress_bar_vtable) ? widget : nullptr;
}

const widget_vtable_t* progress_bar_get_widget_vtable(void) { return &s_progress_bar_vtable; }

ret_t progress_bar_set_value(widget_t* widget, double value) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, RET_BAD_PARAMS);
  // An unchanged value returns before any event; text and events follow only a real change.
  if (bar->value == value) return RET_OK;
  value_t old_value, new_value;
  value_set_float32(&old_value, (float)bar->value);
  value_set_float32(&new_value, (float)value);
  // When a listener vetoes, nothing is stored and no changed event is sent.
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  bar->value = value;
  // The text is updated before the changed event, so listeners already see the new text.
  update_text(widget);
  widget_value_changed(widget, &old_value, &new_value);
  return widget_invalidate(widget, nullptr);
}

ret_t progress_bar_set_max(widget_t* widget, double max) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, RET_BAD_PARAMS);
  if (bar->max == max) return RET_OK;
  bar->max = max;
  // A new max changes the text as well; e.g. value 50 with max going from 100 to 200 turns "50%"
  // into "25%".
  update_text(widget);
  return widget_invalidate(widget, nullptr);
}

ret_t progress_bar_set_format(widget_t* widget, const char* format) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr && format != nullptr, RET_BAD_PARAMS);
  // The text is not rebuilt here; the new format shows at the next value or max change.
  bar->format = ve_str_copy(bar->format, format);
  return widget_invalidate(widget, nullptr);
}

ret_t progress_bar_set_vertical(widget_t* widget, bool vertical) {
  return set_flag(widget, &progress_bar_t::vertical, vertical);
}

ret_t progress_bar_set_show_text(widget_t* widget, bool show_text) {
  return set_flag(widget, &progress_bar_t::show_text, show_text);
}

ret_t progress_bar_set_reverse(widget_t* widget, bool reverse) {
  return set_flag(widget, &progress_bar_t::reverse, reverse);
}

uint32_t progress_bar_get_percent(widget_t* widget) {
  progress_bar_t* bar = progress_bar_of(widget);
  return_value_if_fail(bar != nullptr, 0);
  return (uint32_t)std::round(progress_ratio(bar) * 100);
}
