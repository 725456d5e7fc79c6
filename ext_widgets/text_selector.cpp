// The text selector. R is the row height (content_h / visible_nr), V the number of rows, c the
// number of options; option i lies at i * R - yoffset, so the middle row holds option
// V / 2 + yoffset / R.
#include "ext_widgets/text_selector.h"

#include <SDL_keycode.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/easing.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "io/resources/locale_info.h"
#include "widgets/combo_box_option.h"
#include "widgets/value_change.h"
#include "widgets/value_format.h"

namespace {

// The glide animator is registered under this name so forget_glide can find and destroy it.
const char* const GLIDE_NAME = "text_selector@wa";
// Range options of this count or more are rejected before anything is appended.
const uint32_t RANGE_OPTIONS_LIMIT = 300;
// Formatted option texts longer than this are cut by the formatting buffer of OPTION_TEXT_MAX + 1
// chars.
const size_t OPTION_TEXT_MAX = 63;
const char* const DEFAULT_FORMAT = "%d";
const int32_t DEFAULT_FONT_SIZE = 18;
const uint32_t DEFAULT_ANIMATING_TIME = 500;

text_selector_t* selector_of(widget_t* widget) {
  return (text_selector_t*)text_selector_cast(widget);
}

int32_t row_height(const text_selector_t* ts) {
  // visible_nr is never 0 through the setters, which map every value to 1, 3 or 5. For example,
  // content_h = 100 with V = 5 gives r = 20.
  return ts->content_h / (int32_t)ts->visible_nr;
}

// Rows above the middle one: 2 for V = 5, 1 for V = 3, 0 for V = 1.
int32_t half_rows(const text_selector_t* ts) { return (int32_t)ts->visible_nr / 2; }

int32_t clamp_i64(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v;
}

// Brings an offset into [min, max]: round the loop when the options loop, else to the nearer end.
// The loop length is max + centre + row, the option count times the row height for odd V.
int32_t wrap_offset(int32_t v, int32_t min, int32_t max, int32_t row, int32_t centre, bool loop) {
  // Worked example: r = 20, centre = 40, max = 40 gives length = 100. v = -50 becomes -50 + 100 *
  // (0 + 1) = 50, and v = 130 becomes 130 % 100 = 30. A length of 0 clamps instead, avoiding a
  // division by zero.
  int64_t length = (int64_t)max + centre + row;
  if (v < min) {
    if (!loop || length == 0) return min;
    return clamp_i64(v + length * (std::llabs(v / length) + 1));
  }
  if (v > max) {
    if (!loop || length == 0) return max;
    return clamp_i64(v % length);
  }
  return v;
}

void option_destroy(text_selector_option_t* option) {
  // The translated text, the source text and the node are freed in that order, since the node owns
  // both texts.
  wstr_reset(&option->tr_text);
  ve_mem_free(option->text);
  ve_mem_free(option);
}

ret_t translate_option(text_selector_t* ts, text_selector_option_t* option) {
  const char* text = option->text;
  // Without localisation, the stored text is converted as it is.
  if (ts->localize_options) text = locale_info_tr(widget_get_locale_info(&ts->widget), text);
  return wstr_set_utf8(&option->tr_text, text);
}

void translate_all(text_selector_t* ts) {
  for (text_selector_option_t* o = ts->option_items; o != NULL; o = o->next) {
    translate_option(ts, o);
  }
  // One repaint follows the whole batch, not one per option.
  widget_invalidate(&ts->widget, NULL);
}

ret_t on_locale_changed(void* ctx, event_t*) {
  text_selector_t* ts = selector_of(WIDGET(ctx));
  if (ts != NULL) translate_all(ts);
  return RET_OK;
}

void forget_glide(text_selector_t* ts) {
  // The name lookup destroys any glide still running. Clearing the pointer keeps pointer moves
  // from being ignored afterwards.
  widget_destroy_animator(&ts->widget, GLIDE_NAME);
  ts->animator = NULL;
}

// Steps 1 to 4 of a selection change; the wheel is moved by the caller when it has to.
void change_selection(text_selector_t* ts, int32_t index) {
  widget_t* widget = &ts->widget;
  // An unchanged index, an index with no option or a vetoed change returns with no state touched.
  if (index == ts->selected_index) return;
  text_selector_option_t* option = text_selector_get_option(widget, (uint32_t)index);
  if (option == NULL) return;
  value_t old_value, new_value;
  value_set_uint32(&old_value, (uint32_t)ts->selected_index);
  value_set_uint32(&new_value, (uint32_t)index);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return;
  // The previous index is kept so put_on_selection can choose the shorter way round a looping
  // wheel.
  ts->last_selected = ts->selected_index;
  ts->selected_index = index;
  // The widget's text is replaced only when it already has one.
  if (widget->tr_text != NULL) ve_str_replace(&widget->tr_text, option->text);
  widget_value_changed(widget, &old_value, &new_value);
  widget_invalidate(widget, NULL);
}

ret_t on_glide_end(void* ctx, event_t*) {
  text_selector_t* ts = selector_of(WIDGET(ctx));
  if (ts == NULL) return RET_REMOVE;
  ts->animator = NULL;
  int32_t r = row_height(ts);
  int32_t v = half_rows(ts);
  int32_t c = text_selector_count_options(&ts->widget);
  if (ts->loop_options) {
    // In loop mode the offset is brought back into one turn of the wheel before the selection is
    // read from it.
    ts->yoffset = wrap_offset(ts->yoffset, -r * v, r * v + c * r - ts->content_h, r, r * v, true);
  }
  // With no options the offset names no option: the selection stays as it is.
  if (c > 0 && r > 0) {
    // Example: r = 20, V = 5 and yoffset = 40 give index 2 + 2 = 4. In loop mode a negative index
    // is brought into [0, c): -1 with c = 10 gives 9.
    int32_t index = v + ts->yoffset / r;
    if (ts->loop_options) index = ((index % c) + c) % c;
    change_selection(ts, index);
  }
  // The saved offset is synced, so the next drag starts from where the glide stopped.
  ts->yoffset_saved = ts->yoffset;
  return RET_REMOVE;
}

// Glides the wheel to the whole row nearest the target. A glide still running is stopped first:
// two glides would fight over the offset and each end in a selection change of its own.
ret_t glide_to(text_selector_t* ts, int32_t target) {
  widget_t* widget = &ts->widget;
  int32_t r = row_height(ts);
  if (r <= 0) return RET_OK;
  int32_t v = half_rows(ts);
  int64_t t = target;
  if (!ts->loop_options) {
    int64_t c = text_selector_count_options(widget);
    // Without looping, the offset is held between the first option in the middle row (min) and the
    // last option there (max). Example: r = 20, V = 5, c = 10 and content_h = 100 give [-40, 140];
    // 140 puts option 2 + 7 = 9 in the middle.
    int64_t min = -(int64_t)r * v;
    int64_t max = (int64_t)r * (c + v) - ts->content_h;
    t = t < min ? min : (t > max ? max : t);
  }
  // The target is rounded to a whole row: 47 with r = 20 becomes 40.
  t = (int64_t)r * std::llround((double)t / r);
  int32_t to = clamp_i64(t);
  if (to == ts->yoffset) return RET_OK;
  forget_glide(ts);
  // With no animating time, the wheel jumps. The end handler is called directly with the widget as
  // its context and no event.
  if (ts->animating_time == 0) {
    ts->yoffset = to;
    widget_invalidate(widget, NULL);
    return on_glide_end(widget, NULL) == RET_REMOVE ? RET_OK : RET_FAIL;
  }
  widget_animator_t* a =
      widget_animator_scroll_create(widget, ts->animating_time, 0, EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  widget_animator_set_name(a, GLIDE_NAME);
  // Only y is animated; x stays 0 because the selector has no horizontal offset.
  widget_animator_scroll_set_params(a, 0, ts->yoffset, 0, to);
  widget_animator_on(a, EVT_ANIM_END, on_glide_end, widget);
  ts->animator = a;
  return widget_animator_start(a);
}

ret_t put_on_selection(text_selector_t* ts, bool animate) {
  widget_t* widget = &ts->widget;
  int32_t r = row_height(ts);
  int32_t v = half_rows(ts);
  // Without animation, or while the widget is still loading, the offset is set so the selected
  // option lies in the middle row. Example: index 7, V = 5, r = 20 gives 100.
  if (!animate || widget->loading) {
    ts->yoffset = (ts->selected_index - v) * r;
    return widget_invalidate(widget, NULL);
  }
  forget_glide(ts);
  if (!ts->loop_options) return glide_to(ts, (ts->selected_index - v) * r);
  // The shorter way round the loop.
  int32_t c = text_selector_count_options(widget);
  if (c == 0) return RET_OK;
  float half = c / 2.0f;
  // k is the distance the shorter way round. Example: c = 10, last = 9, selected = 1 gives |diff|
  // = 8, half = 5, k = 5 - 3 = 2. Since (9 + 2) % 10 = 1, the wheel glides forward by 2 rows.
  int32_t k = (int32_t)(half - std::fabs(std::abs(ts->selected_index - ts->last_selected) - half));
  // When stepping forward k from the last selection does not land on the new one, the glide goes
  // backward k rows instead.
  bool forward = (ts->last_selected + k) % c == ts->selected_index;
  return glide_to(ts, forward ? ts->yoffset + k * r : ts->yoffset - k * r);
}

// Floor division: a tap above the first option (negative local y) names the row above it.
int32_t row_at(int32_t y, int32_t r) { return y >= 0 ? y / r : -((-y + r - 1) / r); }

ret_t release(text_selector_t* ts, const pointer_event_t* e) {
  widget_t* widget = &ts->widget;
  // Any running glide is dropped, so the release starts a fresh one from the current offset.
  ts->pressed = false;
  velocity_update(&ts->velocity, (uint32_t)e->e.time, e->x, e->y);
  forget_glide(ts);
  int32_t r = row_height(ts);
  // No vertical travel counts as a tap on a row; any travel counts as a drag or flick.
  if (e->y == ts->ydown) {
    point_t p = {e->x, e->y};
    widget_to_local(widget, &p);
    int32_t tapped = r > 0 ? row_at(p.y, r) : ts->selected_index;
    if (tapped != ts->selected_index) {
      double rows = (double)tapped - ts->selected_index;
      glide_to(ts, value_truncate_i32(ts->yoffset + r * rows * ts->yspeed_scale));
    }
  } else {
    // The flick continues the drag. Moving the finger down (positive vy) lowers the offset toward
    // earlier options, scaled by yspeed_scale, and glide_to snaps the result to a whole row.
    glide_to(ts, value_truncate_i32(ts->yoffset - (double)ts->velocity.vy * ts->yspeed_scale));
  }
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
  return RET_OK;
}

ret_t text_selector_on_event(widget_t* widget, event_t* e) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && e != NULL, RET_BAD_PARAMS);
  int32_t r = row_height(ts);
  switch (e->type) {
    case EVT_POINTER_DOWN: {
      const pointer_event_t* p = (const pointer_event_t*)e;
      ts->pressed = true;
      // The grab makes the parent send later pointer events to this widget during the drag. The
      // press offset saved here is the base for every move.
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      velocity_reset(&ts->velocity);
      velocity_update(&ts->velocity, (uint32_t)e->time, p->x, p->y);
      ts->ydown = p->y;
      ts->yoffset_saved = ts->yoffset;
      return RET_OK;
    }
    case EVT_POINTER_MOVE: {
      const pointer_event_t* p = (const pointer_event_t*)e;
      if (!p->pressed || !ts->pressed) return RET_OK;
      velocity_update(&ts->velocity, (uint32_t)e->time, p->x, p->y);
      // Moves do not shift the wheel while a glide is running, so the drag and the animator never
      // write the offset at the same time.
      if (ts->animator == NULL && p->y != ts->ydown) {
        ts->yoffset = ts->yoffset_saved + ts->ydown - p->y;
      }
      widget_invalidate(widget, NULL);
      return RET_STOP;
    }
    case EVT_POINTER_UP:
      return release(ts, (const pointer_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
      ts->pressed = false;
      // An aborted press puts the wheel back where the press began.
      ts->yoffset = ts->yoffset_saved;
      return RET_OK;
    case EVT_WHEEL: {
      int32_t dy = ((const wheel_event_t*)e)->dy;
      // Each wheel notch or arrow key glides exactly one row. Positive dy and the down key go
      // toward later options.
      if (dy > 0) glide_to(ts, ts->yoffset + r);
      if (dy < 0) glide_to(ts, ts->yoffset - r);
      return RET_STOP;
    }
    case EVT_KEY_DOWN: {
      uint32_t key = ((const key_event_t*)e)->key;
      if (key == SDLK_UP) glide_to(ts, ts->yoffset - r);
      if (key == SDLK_DOWN) glide_to(ts, ts->yoffset + r);
      return RET_OK;
    }
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      // A new size changes the row height, so the selection is placed in the middle again at once.
      put_on_selection(ts, false);
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t text_selector_on_layout_children(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // Rows take whole pixels. The leftover pixels are split above and below. Example: h = 103 with V
  // = 5 gives content_h = 100 and draw_offset = 1.
  int32_t rest = widget->h % (int32_t)ts->visible_nr;
  ts->content_h = widget->h - rest;
  ts->draw_offset = rest / 2;
  // Only the first layout places the wheel on the selection; later layouts keep the current
  // offset.
  if (!ts->laid_out) {
    ts->laid_out = true;
    put_on_selection(ts, false);
  }
  return RET_OK;
}

struct text_look_t {
  color_t color;
  color_t highlight_color;
  const char* font_name;
  const char* highlight_font_name;
  int32_t font_size;
  int32_t highlight_font_size;
};

text_look_t text_look_of(widget_t* widget) {
  style_t* s = widget->style_obj;
  color_t clear = color_init(0, 0, 0, 0);
  text_look_t look;
  look.color = style_get_color(s, "text_color", clear);
  look.highlight_color = style_get_color(s, "highlight_text_color", clear);
  look.font_name = style_get_str(s, "font_name", NULL);
  // The highlight font and size default to the plain ones, so without highlight styles every row
  // looks alike.
  look.highlight_font_name = style_get_str(s, "highlight_font_name", look.font_name);
  look.font_size = style_get_int(s, "font_size", DEFAULT_FONT_SIZE);
  look.highlight_font_size = style_get_int(s, "highlight_font_size", look.font_size);
  return look;
}

// Rows closer to the middle than one row take the highlight font, growing towards the middle.
void set_row_style(canvas_t* c, const text_look_t& look, int32_t dist, int32_t r) {
  if (dist >= r) {
    canvas_set_text_color(c, look.color);
    canvas_set_font(c, look.font_name, (uint16_t)look.font_size);
    return;
  }
  // Example: r = 20, dist = 5 gives t = 0.75. The highlight colour applies because 5 < 10, and
  // sizes 18 to 24 give 18 + lround(4.5) = 23. At dist 0 the full highlight size is used.
  float t = (float)(r - dist) / r;
  bool highlight = look.highlight_color.rgba.a != 0 && dist < r / 2;
  canvas_set_text_color(c, highlight ? look.highlight_color : look.color);
  int32_t size = look.highlight_font_size;
  if (look.highlight_font_size != look.font_size && t < 1) {
    size = look.font_size + (int32_t)std::lround((look.highlight_font_size - look.font_size) * t);
  }
  canvas_set_font(c, look.highlight_font_name, (uint16_t)size);
}

void paint_texts(text_selector_t* ts, canvas_t* c) {
  widget_t* widget = &ts->widget;
  if (ts->option_items == NULL) return;
  widget_prepare_text_style(widget, c);
  text_look_t look = text_look_of(widget);
  int32_t r = row_height(ts);
  // centre is the top of the middle row; a row drawn at y = centre is the selected one.
  int32_t centre = r * half_rows(ts);
  int32_t count = text_selector_count_options(widget);
  int32_t max = centre + count * r - ts->content_h;
  int32_t b = wrap_offset(ts->yoffset, -centre, max, r, centre, ts->loop_options);
  int32_t loop_length = max + centre + r;
  int32_t i = 0;
  for (text_selector_option_t* o = ts->option_items; o != NULL; o = o->next, i++) {
    // In loop mode, a row whose position falls beyond the span of one turn is shifted by one loop
    // length, so options from the other end fill the gap around the wheel.
    int32_t y = i * r - b;
    if (ts->loop_options) {
      if (b <= 0 && y > max + centre) {
        y -= loop_length;
      } else if (y < centre - max) {
        y += loop_length;
      }
    }
    // Rows wholly above or below the widget are skipped.
    if (y + r < 0 || y >= widget->h) continue;
    set_row_style(c, look, std::abs(y - centre), r);
    rect_t box = rect_init(0, y, widget->w, r);
    canvas_draw_text_in_rect(c, o->tr_text.str, o->tr_text.size, &box);
  }
}

void paint_lines(text_selector_t* ts, canvas_t* c) {
  color_t fg = style_get_color(ts->widget.style_obj, "fg_color", color_init(0, 0, 0, 0));
  if (fg.rgba.a == 0) return;
  canvas_set_stroke_color(c, fg);
  int32_t r = row_height(ts);
  // V - 1 lines are drawn at the borders between rows, at k * r.
  for (int32_t k = 1; k < (int32_t)ts->visible_nr; k++) canvas_draw_hline(c, 0, k * r, ts->widget.w);
}

uint8_t mask_alpha(easing_func_t ease, int32_t i, int32_t m) {
  // The eased fraction i / m is scaled to 0..255 and clamped, so an easing that overshoots cannot
  // wrap the byte.
  float a = std::trunc(ease((float)i / m) * 255);
  return a <= 0 ? 0 : a >= 255 ? 255 : (uint8_t)a;
}

// Both masks are clear towards the middle and opaque at the edges. Only lines that land inside
// the widget are drawn, so that a large area scale costs no more than the widget's height.
void paint_masks(text_selector_t* ts, canvas_t* c) {
  widget_t* widget = &ts->widget;
  color_t mask = style_get_color(widget->style_obj, "mask_color", color_init(0, 0, 0, 0));
  if (mask.rgba.a == 0) return;
  // The mask depth is half the height, in whole pixels, times mask_area_scale. A depth under one
  // line, or a NaN scale, draws nothing.
  double area = std::trunc(widget->h / 2 * (double)ts->mask_area_scale);
  if (!(area >= 1)) return;
  int32_t m = area > INT32_MAX / 2 ? INT32_MAX / 2 : (int32_t)area;
  easing_func_t ease = easing_get(ts->mask_easing);
  int32_t h = widget->h;
  // Starting at m - h keeps the number of lines at about the widget's height. The top mask's lines
  // go upward from row m - 1 as i and the alpha grow.
  for (int32_t i = m - h > 0 ? m - h : 0; i <= m; i++) {
    mask.rgba.a = mask_alpha(ease, i, m);
    canvas_set_stroke_color(c, mask);
    canvas_draw_hline(c, 0, m - i - 1, widget->w);
  }
  // The bottom mask's lines go downward from row h - m, the alpha growing toward the bottom edge.
  for (int32_t i = m - h > 0 ? m - h : 0; i < m; i++) {
    mask.rgba.a = mask_alpha(ease, i, m);
    canvas_set_stroke_color(c, mask);
    canvas_draw_hline(c, 0, h - m + i, widget->w);
  }
}

void paint_fg_image(widget_t* widget, canvas_t* c) {
  const char* name = style_get_str(widget->style_obj, "fg_image", NULL);
  if (name == NULL || *name == '\0') return;
  bitmap_t img;
  if (widget_load_image(widget, name, &img) != RET_OK) return;
  int32_t draw_type = style_get_int(widget->style_obj, "fg_image_draw_type", IMAGE_DRAW_CENTER);
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  canvas_draw_image_ex(c, &img, (image_draw_type_t)draw_type, &r);
}

ret_t text_selector_on_paint_self(widget_t* widget, canvas_t* c) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && c != NULL, RET_BAD_PARAMS);
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t own = rect_init(c->ox, c->oy, widget->w, widget->h);
  rect_t clip = rect_intersect(&saved, &own);
  // An empty intersection means the widget is wholly clipped away, and nothing is painted.
  if (clip.w <= 0 || clip.h <= 0) return RET_OK;
  // Everything is moved down by draw_offset, so the whole rows sit centred in the widget.
  canvas_translate(c, 0, ts->draw_offset);
  canvas_set_clip_rect(c, &clip);
  paint_texts(ts, c);
  paint_lines(ts, c);
  paint_masks(ts, c);
  paint_fg_image(widget, c);
  // The clip and translation are undone in reverse order, leaving the canvas as it was for the
  // siblings.
  canvas_set_clip_rect(c, &saved);
  canvas_untranslate(c, 0, ts->draw_offset);
  return RET_OK;
}

ret_t text_selector_get_prop(widget_t* widget, const char* name, value_t* v) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "text") == 0) {
    text_selector_option_t* o = text_selector_get_option(widget, (uint32_t)ts->selected_index);
    // The text is the translated one; it is NULL when no option is selected.
    value_set_wstr(v, o != NULL ? o->tr_text.str : NULL);
  } else if (strcmp(name, "value") == 0) {
    value_set_int32(v, text_selector_get_value(widget));
  } else if (strcmp(name, "visible_nr") == 0) {
    value_set_int32(v, (int32_t)ts->visible_nr);
  } else if (strcmp(name, "selected_index") == 0) {
    value_set_int32(v, ts->selected_index);
  } else if (strcmp(name, "xoffset") == 0) {
    // The selector has no horizontal offset, so it reports 0.
    value_set_int32(v, 0);
  } else if (strcmp(name, "yoffset") == 0) {
    value_set_int32(v, ts->yoffset);
  } else if (strcmp(name, "options") == 0) {
    value_set_str(v, ts->options);
  } else if (strcmp(name, "localize_options") == 0) {
    value_set_bool(v, ts->localize_options);
  } else if (strcmp(name, "yspeed_scale") == 0) {
    value_set_float(v, ts->yspeed_scale);
  } else if (strcmp(name, "loop_options") == 0) {
    value_set_bool(v, ts->loop_options);
  } else if (strcmp(name, "animating_time") == 0) {
    value_set_uint32(v, ts->animating_time);
  } else if (strcmp(name, "enable_value_animator") == 0) {
    value_set_bool(v, ts->enable_value_animator);
  } else if (strcmp(name, "mask_easing") == 0) {
    value_set_int32(v, ts->mask_easing);
  } else if (strcmp(name, "mask_area_scale") == 0) {
    value_set_float(v, ts->mask_area_scale);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t text_selector_set_prop(widget_t* widget, const char* name, const value_t* v) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // A text or value that no option has leaves the selection as it is.
  if (strcmp(name, "text") == 0) {
    text_selector_set_text(widget, value_str(v));
  } else if (strcmp(name, "value") == 0) {
    text_selector_set_value(widget, value_int32(v));
  } else if (strcmp(name, "visible_nr") == 0) {
    int32_t n = value_int32(v);
    // Values below 2, negatives included, become 1 before the unsigned cast.
    return text_selector_set_visible_nr(widget, n < 2 ? 1 : (uint32_t)n);
  } else if (strcmp(name, "selected_index") == 0) {
    return text_selector_set_selected_index(widget, value_uint32(v));
  } else if (strcmp(name, "xoffset") == 0) {
  } else if (strcmp(name, "yoffset") == 0) {
    // This is the path by which the glide animator moves the wheel frame by frame. It writes the
    // offset without changing the selection.
    ts->yoffset = value_int32(v);
    widget_invalidate(widget, NULL);
  } else if (strcmp(name, "options") == 0) {
    return text_selector_set_options(widget, value_str(v));
  } else if (strcmp(name, "localize_options") == 0) {
    return text_selector_set_localize_options(widget, value_bool(v));
  } else if (strcmp(name, "yspeed_scale") == 0) {
    ts->yspeed_scale = value_float(v);
  } else if (strcmp(name, "loop_options") == 0) {
    ts->loop_options = value_bool(v);
  } else if (strcmp(name, "animating_time") == 0) {
    ts->animating_time = value_uint32(v);
  } else if (strcmp(name, "enable_value_animator") == 0) {
    ts->enable_value_animator = value_bool(v);
  } else if (strcmp(name, "mask_easing") == 0) {
    ts->mask_easing = value_int32(v);
  } else if (strcmp(name, "mask_area_scale") == 0) {
    ts->mask_area_scale = value_float(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t text_selector_on_destroy(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The text buffer, the options and the locale subscription are all released here.
  str_reset(&ts->text_buffer);
  text_selector_reset_options(widget);
  if (ts->locale_id != 0) locale_info_off(locale_info(), ts->locale_id);
  ts->locale_id = 0;
  return RET_OK;
}

// The same list drives cloning and persistence.
const char* const s_text_selector_props[] = {
    "text",          "value",        "options",      "visible_nr",     "selected_index",
    "localize_options", "yspeed_scale", "loop_options", "animating_time", NULL};

const widget_vtable_t s_text_selector_vtable = {
    .size = sizeof(text_selector_t),
    .type = "text_selector",
    .clone_props = s_text_selector_props,
    .persistent_props = s_text_selector_props,
    .flags = WIDGET_FLAG_FOCUSABLE,
    .parent = widget_base_vt(),
    .create = text_selector_create,
    .get_prop = text_selector_get_prop,
    .set_prop = text_selector_set_prop,
    .on_paint_self = text_selector_on_paint_self,
    .on_layout_children = text_selector_on_layout_children,
    .on_event = text_selector_on_event,
    .on_destroy = text_selector_on_destroy,
};

// The range form "start-end[-format[-step]]": nr = end - start + 1 options, whatever the step.
ret_t set_range_text(widget_t* widget, const char* text) {
  int32_t start = 0, end = 0;
  // The buffer of 41 chars fits the %40s conversion and its terminating zero.
  char format_text[41] = {0};
  // Example: "1-12-%02d-2" gives start 1, end 12 and format_text "%02d-2"; the dash then splits
  // off step 2, giving 12 options 1, 3, ..., 23. With fewer than three fields the format is "%d".
  if (sscanf(text, "%d-%d-%40s", &start, &end, format_text) < 3) strcpy(format_text, "%d");
  int32_t step = 1;
  char* dash = strchr(format_text, '-');
  if (dash != NULL) {
    step = ve_atoi(dash + 1);
    *dash = '\0';
  }
  str_t format;
  if (str_init(&format, sizeof(format_text)) == NULL) return RET_OOM;
  str_set(&format, format_text);
  // Escapes in the format text are resolved before any number is formatted with it.
  str_unescape(&format);
  int64_t nr = (int64_t)end - start + 1;
  // A negative or oversized count is pinned to UINT32_MAX, which the range limit then rejects.
  uint32_t count = nr < 0 || nr > UINT32_MAX ? UINT32_MAX : (uint32_t)nr;
  ret_t ret = text_selector_set_range_options_ex(widget, start, count, step, format.str);
  str_reset(&format);
  return ret;
}

// The list form reads like a combo box's options text, so it goes through the same reader.
ret_t set_list_text(text_selector_t* ts, const char* text) {
  widget_t* widget = &ts->widget;
  // The raw text is kept for the "options" property.
  ts->options = ve_strdup(text);
  combo_box_option_t* list = NULL;
  ret_t ret = combo_box_option_parse(&list, text);
  // Appending stops at the first failure; options appended before it are kept.
  for (combo_box_option_t* o = list; o != NULL && ret == RET_OK; o = o->next) {
    ret = text_selector_append_option(widget, o->value, o->text);
  }
  combo_box_option_reset(&list);
  return ret;
}

}  // namespace

widget_t* text_selector_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_text_selector_vtable, x, y, w, h);
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, NULL);
  // V = 5 is one of the three row counts the setter allows.
  ts->visible_nr = 5;
  ts->yspeed_scale = 1.0f;
  ts->animating_time = DEFAULT_ANIMATING_TIME;
  ts->enable_value_animator = true;
  ts->mask_easing = EASING_CUBIC_IN;
  ts->mask_area_scale = 1.0f;
  // The buffer backs the pointer returned by text_selector_get_text.
  str_init(&ts->text_buffer, 0);
  return widget;
}

widget_t* text_selector_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_text_selector_vtable) ? widget : NULL;
}

ret_t text_selector_reset_options(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The glide is stopped first, because its end handler reads the option list being freed.
  forget_glide(ts);
  while (ts->option_items != NULL) {
    text_selector_option_t* next = ts->option_items->next;
    option_destroy(ts->option_items);
    ts->option_items = next;
  }
  // The raw options text is freed along with the list.
  VE_FREE(ts->options);
  return widget_invalidate(widget, NULL);
}

int32_t text_selector_count_options(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  if (ts == NULL) return 0;
  int32_t n = 0;
  // The count is a linear walk over the list, as are the other index lookups.
  for (text_selector_option_t* o = ts->option_items; o != NULL; o = o->next) n++;
  return n;
}

ret_t text_selector_append_option(widget_t* widget, int32_t value, const char* text) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && text != NULL, RET_BAD_PARAMS);
  text_selector_option_t* option = VE_ZALLOC(text_selector_option_t);
  if (option == NULL) return RET_OOM;
  option->value = value;
  option->text = ve_strdup(text);
  wstr_init(&option->tr_text, 0);
  // On a copy or translation failure, the half-built option is freed and the list is left
  // untouched.
  if (option->text == NULL || translate_option(ts, option) != RET_OK) {
    option_destroy(option);
    return RET_OOM;
  }
  // Appending at the tail keeps the options in the order they were given.
  text_selector_option_t** tail = &ts->option_items;
  while (*tail != NULL) tail = &(*tail)->next;
  *tail = option;
  return widget_invalidate(widget, NULL);
}

ret_t text_selector_set_options(widget_t* widget, const char* options) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && options != NULL, RET_BAD_PARAMS);
  text_selector_reset_options(widget);
  // A text with a colon, or with no dash, is read as a list; otherwise it is read as a range such
  // as "0-59".
  if (strchr(options, ':') != NULL || strchr(options, '-') == NULL) {
    return set_list_text(ts, options);
  }
  return set_range_text(widget, options);
}

ret_t text_selector_set_range_options_ex(widget_t* widget, int32_t start, uint32_t nr,
                                         int32_t step, const char* format) {
  return_value_if_fail(selector_of(widget) != NULL && format != NULL, RET_BAD_PARAMS);
  if (nr >= RANGE_OPTIONS_LIMIT) return RET_BAD_PARAMS;
  char text[OPTION_TEXT_MAX + 1];
  for (uint32_t i = 0; i < nr; i++) {
    // Values wrap like the 32-bit integers they are, instead of overflowing.
    int32_t value = (int32_t)((uint32_t)start + i * (uint32_t)step);
    // A format that fails to produce text falls back to plain "%d" for that value.
    if (!value_format_int(text, sizeof(text), format, value)) {
      value_format_int(text, sizeof(text), DEFAULT_FORMAT, value);
    }
    ret_t ret = text_selector_append_option(widget, value, text);
    // On failure the options appended so far remain.
    if (ret != RET_OK) return ret;
  }
  return RET_OK;
}

ret_t text_selector_set_range_options(widget_t* widget, int32_t start, uint32_t nr, int32_t step) {
  return text_selector_set_range_options_ex(widget, start, nr, step, DEFAULT_FORMAT);
}

text_selector_option_t* text_selector_get_option(widget_t* widget, uint32_t index) {
  text_selector_t* ts = selector_of(widget);
  if (ts == NULL) return NULL;
  text_selector_option_t* o = ts->option_items;
  // Returns NULL for any index at or past the end.
  for (uint32_t i = 0; o != NULL && i < index; i++) o = o->next;
  return o;
}

int32_t text_selector_get_value(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  // With no selection or no matching option, the value is -1.
  if (ts == NULL || ts->selected_index < 0) return -1;
  text_selector_option_t* o = text_selector_get_option(widget, (uint32_t)ts->selected_index);
  return o != NULL ? o->value : -1;
}

ret_t text_selector_set_value(widget_t* widget, int32_t value) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  uint32_t i = 0;
  for (text_selector_option_t* o = ts->option_items; o != NULL; o = o->next, i++) {
    // The first option with an equal value is selected.
    if (o->value == value) return text_selector_set_selected_index(widget, i);
  }
  return RET_BAD_PARAMS;
}

const char* text_selector_get_text(widget_t* widget) {
  text_selector_t* ts = selector_of(widget);
  if (ts == NULL || ts->selected_index < 0) return NULL;
  text_selector_option_t* o = text_selector_get_option(widget, (uint32_t)ts->selected_index);
  // The returned pointer points into text_buffer and stays valid only until the next call.
  if (o == NULL || str_from_wstr(&ts->text_buffer, o->tr_text.str) != RET_OK) return NULL;
  return ts->text_buffer.str;
}

ret_t text_selector_set_text(widget_t* widget, const char* text) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL && text != NULL, RET_BAD_PARAMS);
  wstr_t wide;
  wstr_init(&wide, 0);
  ret_t ret = wstr_set_utf8(&wide, text);
  uint32_t i = 0;
  text_selector_option_t* o = ts->option_items;
  for (; ret == RET_OK && o != NULL; o = o->next, i++) {
    // The match is against the translated text, so a localised selector needs the displayed
    // wording.
    if (wstr_equal(&wide, &o->tr_text)) break;
  }
  wstr_reset(&wide);
  if (ret != RET_OK) return ret;
  return o != NULL ? text_selector_set_selected_index(widget, i) : RET_BAD_PARAMS;
}

ret_t text_selector_set_selected_index(widget_t* widget, uint32_t index) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // An index with no option is rejected, leaving the selection unchanged.
  if (text_selector_get_option(widget, index) == NULL) return RET_BAD_PARAMS;
  if ((int32_t)index != ts->selected_index) {
    change_selection(ts, (int32_t)index);
    // Moved only when the change went through: a glide round the loop is measured from the
    // previous selection, so moving after a veto would carry the wheel away from it.
    if (ts->selected_index == (int32_t)index) put_on_selection(ts, ts->enable_value_animator);
  }
  return widget_invalidate(widget, NULL);
}

ret_t text_selector_set_visible_nr(widget_t* widget, uint32_t visible_nr) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // Only 1, 3 or 5 rows are allowed: 0 and 1 become 1, 3 stays 3, and anything else becomes 5.
  ts->visible_nr = visible_nr < 2 ? 1 : visible_nr == 3 ? 3 : 5;
  // The row height changes with V, so the wheel jumps to the selection without animation.
  return put_on_selection(ts, false);
}

ret_t text_selector_set_localize_options(widget_t* widget, bool localize_options) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  ts->localize_options = localize_options;
  // The locale subscription is made at most once and dropped when localisation is turned off.
  if (localize_options && ts->locale_id == 0) {
    ts->locale_id = locale_info_on(locale_info(), EVT_LOCALE_CHANGED, on_locale_changed, widget);
  } else if (!localize_options && ts->locale_id != 0) {
    locale_info_off(locale_info(), ts->locale_id);
    ts->locale_id = 0;
  }
  // All options are re-translated at once in either direction, so the texts match the new setting.
  translate_all(ts);
  return RET_OK;
}

ret_t text_selector_set_loop_options(widget_t* widget, bool loop_options) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The new value is first used at the next glide or paint.
  ts->loop_options = loop_options;
  return RET_OK;
}

ret_t text_selector_set_yspeed_scale(widget_t* widget, float yspeed_scale) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // This scales only later flicks and taps.
  ts->yspeed_scale = yspeed_scale;
  return RET_OK;
}

ret_t text_selector_set_animating_time(widget_t* widget, uint32_t animating_time) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The duration applies to the next glide; 0 makes glides jump.
  ts->animating_time = animating_time;
  return RET_OK;
}

ret_t text_selector_set_enable_value_animator(widget_t* widget, bool enable_value_animator) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // This is read only when the selection is set through text_selector_set_selected_index.
  ts->enable_value_animator = enable_value_animator;
  return RET_OK;
}

ret_t text_selector_set_mask_easing(widget_t* widget, int32_t mask_easing) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The easing is looked up at every paint, so a new value shows on the next repaint.
  ts->mask_easing = mask_easing;
  return RET_OK;
}

ret_t text_selector_set_mask_area_scale(widget_t* widget, float mask_area_scale) {
  text_selector_t* ts = selector_of(widget);
  return_value_if_fail(ts != NULL, RET_BAD_PARAMS);
  // The mask depth is recomputed from this value at every paint.
  ts->mask_area_scale = mask_area_scale;
  return RET_OK;
}
