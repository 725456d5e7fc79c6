// The horizontal scrolling label. A 16 ms timer moves the text; a pass lasts "duration" ms, or
// as long as the overflow takes at "speed". Whether it may scroll is asked again on each step,
// so losing the focus (with only_focus) puts the text back.
#include "ext_widgets/hscroll_label.h"

#include "core/timer.h"
#include "core/timer_info.h"
#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"

namespace {

// The step timer fires every 16 ms. Each tick adds exactly this much to elapsed instead of
// measuring real time, so a late tick still counts as 16 ms.
const uint32_t STEP_MS = 16;
// This is the wait before a finished, non-looping label with stop_at_begin is reset to its start.
const uint32_t BACK_TO_BEGIN_MS = 500;
// These defaults are applied in hscroll_label_create: a 3000 ms rest between looped passes, and
// 5000 ms for a pass when speed is 0.
const int32_t DEFAULT_LULL = 3000;
const int32_t DEFAULT_DURATION = 5000;
// Each side uses this margin when the style gives none.
const int32_t DEFAULT_MARGIN = 2;
const int32_t DEFAULT_FONT_SIZE = 18;
const int32_t ALIGN_H_LEFT = 2;
const int32_t ALIGN_V_MIDDLE = 1;

// Returns null for a widget that is not an hscroll_label. That is why the callers that check the
// result reject other widget types.
hscroll_label_t* label_of(widget_t* widget) { return (hscroll_label_t*)hscroll_label_cast(widget); }

int32_t margin_left(widget_t* widget) {
  return style_get_int(widget->style_obj, "margin_left", DEFAULT_MARGIN);
}
int32_t margin_right(widget_t* widget) {
  return style_get_int(widget->style_obj, "margin_right", DEFAULT_MARGIN);
}

// How far the text reaches past the room between the margins; negative when it fits.
int32_t overflow(hscroll_label_t* label) {
  // Example: text 150 px wide, margins 2 and 2, widget 100 px wide gives 150 + 2 + 2 - 100 = 54 px
  // to scroll. Text 80 px wide gives -16, so it fits.
  widget_t* widget = &label->widget;
  return label->text_w + margin_left(widget) + margin_right(widget) - widget->w;
}

bool may_scroll(widget_t* widget) {
  hscroll_label_t* label = label_of(widget);
  // only_focus wins: when it is set, only the label's own focus counts, whatever only_parent_focus
  // says. Otherwise only_parent_focus needs an existing, focused parent. With neither flag set,
  // scrolling is always allowed.
  if (label->only_focus) return widget->focused;
  return !label->only_parent_focus || (widget->parent != NULL && widget->parent->focused);
}

ret_t back_to_begin(const timer_info_t* timer) {
  // Stopping zeroes xoffset and reversed, which shows the text from its first character again.
  // This one-shot timer then removes itself.
  hscroll_label_stop(WIDGET(timer->ctx));
  return RET_REMOVE;
}

ret_t on_lull_end(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  // timer_id is cleared first because this lull timer is ending and hscroll_label_start refuses
  // while timer_id is nonzero. start_if_needed then arms a fresh step timer only if the focus
  // rules allow it.
  label_of(widget)->timer_id = 0;
  hscroll_label_start_if_needed(widget);
  widget_invalidate(widget, NULL);
  return RET_REMOVE;
}

// Moves the text for the time passed; REMOVE once the text fits.
ret_t update_offset(hscroll_label_t* label) {
  widget_t* widget = &label->widget;
  int32_t range = overflow(label);
  int32_t m = range > 0 ? range : 0;
  // With speed the pass takes overflow / speed ms, for example 54 px at 0.1 px/ms gives 540 ms.
  // Without speed, or when nothing overflows, the pass takes duration.
  int32_t pass = label->speed > 0 && range > 0 ? (int32_t)(m / label->speed) : label->duration;
  // Clamping elapsed keeps progress at 1 or below, so xoffset never goes past the overflow.
  if (label->elapsed > pass) label->elapsed = pass;
  // A pass of no length is over at once (and never divides by zero).
  float progress = pass > 0 ? (float)label->elapsed / (float)pass : 1.0f;
  // A forward pass moves xoffset from 0 to m, and a reversed yoyo pass moves it from m back to 0.
  // Example: m 54, elapsed 270 of 540 gives progress 0.5 and xoffset 27; reversed, it also gives
  // 27.
  label->xoffset = (int32_t)(m * (label->reversed ? 1.0f - progress : progress));
  widget_invalidate_force(widget, NULL);
  // Only a negative overflow ends the step timer here, clearing timer_id as the timer removes
  // itself. An overflow of exactly 0 keeps repeating with a pass of duration.
  if (range < 0) {
    label->timer_id = 0;
    return RET_REMOVE;
  }
  return RET_REPEAT;
}

ret_t end_pass(hscroll_label_t* label) {
  widget_t* widget = &label->widget;
  ret_t ret = RET_REMOVE;
  // The next pass, or the pass after a lull, starts timing from zero.
  label->elapsed = 0;
  // Without loop the step timer ends. With stop_at_begin, a one-shot timer that timer_id does not
  // record puts the text back after 500 ms.
  if (!label->loop) {
    label->timer_id = 0;
    if (label->stop_at_begin) widget_add_timer(widget, back_to_begin, BACK_TO_BEGIN_MS);
  } else if (label->lull > 0) {
    // With a lull, the step timer is replaced: REMOVE ends it, and timer_id now holds the lull
    // timer, whose callback starts a new step timer.
    label->timer_id = widget_add_timer(widget, on_lull_end, (uint32_t)label->lull);
  } else {
    // Looping with no lull keeps this same step timer running straight into the next pass.
    ret = RET_REPEAT;
  }
  // yoyo flips the direction at every pass end, so the next pass runs from m back to 0, then
  // forward again.
  if (label->yoyo) label->reversed = !label->reversed;
  return ret;
}

ret_t on_step(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  hscroll_label_t* label = label_of(widget);
  // While the pointer hovers, the timer keeps ticking but elapsed does not grow, so scrolling
  // resumes from the same offset.
  if (label->paused) return RET_REPEAT;
  label->elapsed += (int32_t)STEP_MS;
  if (!may_scroll(widget)) {
    hscroll_label_stop(widget);
    return RET_REMOVE;
  }
  // The offset is updated before the end-of-pass check, so the last tick draws the text at the
  // pass's final position before end_pass decides what follows.
  ret_t ret = update_offset(label);
  int32_t range = overflow(label);
  int32_t pass = label->duration;
  // The pass length is worked out again to decide whether the pass is over. With speed set and
  // text that fits, the pass is 0, so any tick ends it.
  if (label->speed > 0) pass = range > 0 ? (int32_t)(range / label->speed) : 0;
  if (label->elapsed < pass) return ret;
  // A step timer already given up for a fitting text stays given up.
  ret_t next = end_pass(label);
  return ret == RET_REMOVE ? RET_REMOVE : next;
}

ret_t on_parent_focus(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  hscroll_label_t* label = label_of(widget);
  // label is null when ctx is not an hscroll_label. Events are ignored unless scrolling is bound
  // to the parent's focus.
  if (label == NULL || !label->only_parent_focus) return RET_OK;
  if (e->type == EVT_FOCUS) {
    // Parent focus starts scrolling and shows the focused state on the label. Parent blur stops
    // it, resets the offset and returns the state to normal.
    hscroll_label_start(widget);
    widget_set_state(widget, "focused");
  } else if (e->type == EVT_BLUR) {
    hscroll_label_stop(widget);
    widget_set_state(widget, "normal");
  }
  return RET_OK;
}

// The label's address tags its subscriptions to the parent's focus events.
uint32_t parent_tag(widget_t* widget) { return (uint32_t)(uintptr_t)widget; }

ret_t hscroll_label_on_attach_parent(widget_t* widget, widget_t* parent) {
  // Both subscriptions share one tag, so a single widget_off_by_tag on detach drops them together.
  widget_on_with_tag(parent, EVT_FOCUS, on_parent_focus, widget, parent_tag(widget));
  widget_on_with_tag(parent, EVT_BLUR, on_parent_focus, widget, parent_tag(widget));
  return RET_OK;
}

ret_t hscroll_label_on_detach_parent(widget_t* widget, widget_t* parent) {
  widget_off_by_tag(parent, parent_tag(widget));
  return RET_OK;
}

ret_t hscroll_label_on_event(widget_t* widget, event_t* e) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL && e != NULL, RET_BAD_PARAMS);
  // Hovering pauses only when scrolling is not tied to focus. Pointer up always clears the pause,
  // whatever the flags.
  bool pointer_holds = !label->only_focus && !label->only_parent_focus;
  switch (e->type) {
    case EVT_POINTER_ENTER:
      if (pointer_holds) label->paused = 1;
      break;
    case EVT_POINTER_LEAVE:
      if (pointer_holds) label->paused = 0;
      break;
    case EVT_POINTER_UP:
      label->paused = 0;
      break;
    case EVT_FOCUS:
      // The label's own focus starts scrolling whatever the flags are. The step timer's may_scroll
      // check then decides whether it continues.
      if (!hscroll_label_is_running(widget)) hscroll_label_start(widget);
      break;
    case EVT_BLUR:
      // Without only_focus, losing focus leaves a running scroll going.
      if (label->only_focus && hscroll_label_is_running(widget)) hscroll_label_stop(widget);
      break;
    case EVT_POINTER_DOWN_ABORT:
      if (hscroll_label_is_running(widget)) hscroll_label_stop(widget);
      break;
    default:
      break;
  }
  return RET_OK;
}

ret_t hscroll_label_on_paint_self(widget_t* widget, canvas_t* c) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL && c != NULL, RET_BAD_PARAMS);
  // Empty text draws nothing and skips measuring, so text_w keeps its previous value.
  if (widget->text.size == 0) return RET_OK;
  style_t* style = widget->style_obj;
  int32_t left = margin_left(widget);
  int32_t room = widget->w - left - margin_right(widget);
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  // The clip covers only the room between the margins, in canvas coordinates. It is intersected
  // with the current clip so nothing lands outside it, and the old clip is restored at the end.
  rect_t area = rect_init(c->ox + left, c->oy, room, widget->h);
  rect_t clip = rect_intersect(&saved, &area);
  canvas_set_clip_rect(c, &clip);
  canvas_set_font(c, style_get_str(style, "font_name", NULL),
                  (uint16_t)style_get_int(style, "font_size", DEFAULT_FONT_SIZE));
  canvas_set_text_color(c, style_get_color(style, "text_color", color_init(0, 0, 0, 0xff)));

  // text_w is measured on every paint with the current font. overflow() and the step timer both
  // read it, so text or style changes reach the scrolling only after a paint.
  label->text_w = (int32_t)canvas_measure_text(c, widget->text.str, widget->text.size);
  if (label->text_w != label->old_text_w) {
    // A new or changed text starts scrolling by itself when it overflows.
    if (widget->state != NULL && strcmp(widget->state, "focused") == 0) {
      // In the focused state, scrolling starts unconditionally, without the may_scroll check.
      hscroll_label_start(widget);
    } else {
      hscroll_label_start_if_needed(widget);
    }
    label->old_text_w = label->text_w;
  }
  bool fits = room >= label->text_w;
  // Text is drawn unshifted with an ellipsis only when it overflows, ellipses is set, and it is
  // neither yoyo nor running. Every other case draws it offset by xoffset.
  if (fits || !label->ellipses || label->yoyo || hscroll_label_is_running(widget)) {
    int32_t align_h = ALIGN_H_LEFT, align_v = ALIGN_V_MIDDLE;
    // Style alignment applies only to text strictly narrower than the room. Overflowing or exactly
    // fitting text stays left-aligned, so xoffset counts from its left edge.
    if (label->text_w < room) {
      align_h = style_get_int(style, "text_align_h", ALIGN_H_LEFT);
      align_v = style_get_int(style, "text_align_v", ALIGN_V_MIDDLE);
    }
    canvas_set_text_align(c, align_h, align_v);
    // The text's rect moves left by xoffset, and the clip hides what runs past the margins.
    rect_t r = rect_init(left - label->xoffset, 0, room, widget->h);
    widget_draw_text_in_rect(widget, c, widget->text.str, widget->text.size, &r, false);
  } else {
    rect_t r = rect_init(left, 0, room, widget->h);
    widget_draw_text_in_rect(widget, c, widget->text.str, widget->text.size, &r, true);
  }
  return canvas_set_clip_rect(c, &saved);
}

ret_t hscroll_label_get_prop(widget_t* widget, const char* name, value_t* v) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  const struct {
    const char* name;
    uint8_t value;
  } flags[] = {{"loop", label->loop},
               {"yoyo", label->yoyo},
               {"ellipses", label->ellipses},
               {"only_focus", label->only_focus},
               {"only_parent_focus", label->only_parent_focus},
               {"stop_at_begin", label->stop_at_begin}};
  // Every flag is reported as a bool from the table's copied values; other names fall through to
  // the numeric properties.
  for (const auto& f : flags) {
    if (strcmp(name, f.name) == 0) {
      value_set_bool(v, f.value != 0);
      return RET_OK;
    }
  }
  if (strcmp(name, "lull") == 0) {
    value_set_int(v, label->lull);
  } else if (strcmp(name, "duration") == 0) {
    value_set_int(v, label->duration);
  } else if (strcmp(name, "speed") == 0) {
    // Speed is reported as a float because pixels per ms are usually fractional.
    value_set_float32(v, label->speed);
  } else if (strcmp(name, "xoffset") == 0) {
    value_set_int(v, label->xoffset);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t hscroll_label_set_prop(widget_t* widget, const char* name, const value_t* v) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  struct {
    const char* name;
    uint8_t* field;
  } bools[] = {{"loop", &label->loop},
               {"yoyo", &label->yoyo},
               {"ellipses", &label->ellipses},
               {"only_focus", &label->only_focus},
               {"only_parent_focus", &label->only_parent_focus},
               {"stop_at_begin", &label->stop_at_begin}};
  // The table holds pointers into the label, so one loop writes whichever flag matches.
  for (const auto& b : bools) {
    if (strcmp(name, b.name) == 0) {
      *b.field = value_bool(v);
      return RET_OK;
    }
  }
  // Numeric properties go through their setters, so the speed check and the xoffset repaint apply
  // here too.
  if (strcmp(name, "lull") == 0) return hscroll_label_set_lull(widget, value_int(v));
  if (strcmp(name, "duration") == 0) return hscroll_label_set_duration(widget, value_int(v));
  if (strcmp(name, "speed") == 0) return hscroll_label_set_speed(widget, value_float32(v));
  if (strcmp(name, "xoffset") == 0) return hscroll_label_set_xoffset(widget, value_int(v));
  if (strcmp(name, "text") == 0) {
    // Changing the text mid-run restarts the pass timing. RET_NOT_FOUND still lets the base widget
    // store the text.
    if (hscroll_label_is_running(widget)) label->elapsed = 0;
    return RET_NOT_FOUND;  // the base stores the text
  }
  return RET_NOT_FOUND;
}

ret_t hscroll_label_on_destroy(widget_t* widget) {
  // Stopping removes whichever step or lull timer timer_id still holds.
  if (hscroll_label_is_running(widget)) hscroll_label_stop(widget);
  return RET_OK;
}

// Only these properties are copied when the widget is cloned; the list ends with NULL.
const char* const s_hscroll_label_clone_props[] = {
    "yoyo", "loop", "lull", "duration", "speed", "ellipses", "only_focus", "only_parent_focus",
    NULL};

const widget_vtable_t s_hscroll_label_vtable = {
    .size = sizeof(hscroll_label_t),
    .type = "hscroll_label",
    .clone_props = s_hscroll_label_clone_props,
    .parent = widget_base_vt(),
    .create = hscroll_label_create,
    .get_prop = hscroll_label_get_prop,
    .set_prop = hscroll_label_set_prop,
    .on_paint_self = hscroll_label_on_paint_self,
    .on_attach_parent = hscroll_label_on_attach_parent,
    .on_detach_parent = hscroll_label_on_detach_parent,
    .on_event = hscroll_label_on_event,
    .on_destroy = hscroll_label_on_destroy,
};

// Writes one field through a member pointer after the type check, shared by the simple setters.
template <typename T>
ret_t store(widget_t* widget, T hscroll_label_t::*field, T value) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL, RET_BAD_PARAMS);
  label->*field = value;
  return RET_OK;
}

}  // namespace

widget_t* hscroll_label_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_hscroll_label_vtable, x, y, w, h);
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL, NULL);
  label->lull = DEFAULT_LULL;
  label->duration = DEFAULT_DURATION;
  return widget;
}

widget_t* hscroll_label_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_hscroll_label_vtable) ? widget
                                                                                  : NULL;
}

const widget_vtable_t* hscroll_label_get_widget_vtable(void) { return &s_hscroll_label_vtable; }

ret_t hscroll_label_set_loop(widget_t* widget, bool loop) {
  return store<uint8_t>(widget, &hscroll_label_t::loop, loop);
}
ret_t hscroll_label_set_yoyo(widget_t* widget, bool yoyo) {
  return store<uint8_t>(widget, &hscroll_label_t::yoyo, yoyo);
}
ret_t hscroll_label_set_ellipses(widget_t* widget, bool ellipses) {
  return store<uint8_t>(widget, &hscroll_label_t::ellipses, ellipses);
}
ret_t hscroll_label_set_only_focus(widget_t* widget, bool only_focus) {
  return store<uint8_t>(widget, &hscroll_label_t::only_focus, only_focus);
}
ret_t hscroll_label_set_only_parent_focus(widget_t* widget, bool only_parent_focus) {
  return store<uint8_t>(widget, &hscroll_label_t::only_parent_focus, only_parent_focus);
}
ret_t hscroll_label_set_stop_at_begin(widget_t* widget, bool stop_at_begin) {
  return store<uint8_t>(widget, &hscroll_label_t::stop_at_begin, stop_at_begin);
}
ret_t hscroll_label_set_lull(widget_t* widget, int32_t lull) {
  return store<int32_t>(widget, &hscroll_label_t::lull, lull);
}
ret_t hscroll_label_set_duration(widget_t* widget, int32_t duration) {
  return store<int32_t>(widget, &hscroll_label_t::duration, duration);
}

ret_t hscroll_label_set_speed(widget_t* widget, float speed) {
  // Negative speeds are rejected, and 0 means the pass uses duration.
  return_value_if_fail(speed >= 0, RET_BAD_PARAMS);
  return store<float>(widget, &hscroll_label_t::speed, speed);
}

ret_t hscroll_label_set_xoffset(widget_t* widget, int32_t xoffset) {
  ret_t ret = store<int32_t>(widget, &hscroll_label_t::xoffset, xoffset);
  // A new offset is repainted only when it was stored.
  if (ret == RET_OK) widget_invalidate_force(widget, NULL);
  return ret;
}

ret_t hscroll_label_start(widget_t* widget) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL, RET_BAD_PARAMS);
  // Start refuses while a step or lull timer is held, so timers never stack. A fresh start begins
  // the pass at elapsed 0.
  if (label->timer_id != 0) return RET_BAD_PARAMS;
  label->elapsed = 0;
  label->timer_id = widget_add_timer(widget, on_step, STEP_MS);
  return RET_OK;
}

ret_t hscroll_label_stop(widget_t* widget) {
  hscroll_label_t* label = label_of(widget);
  return_value_if_fail(label != NULL, RET_BAD_PARAMS);
  // The offset and direction are reset even when nothing is running.
  label->xoffset = 0;
  label->reversed = 0;
  if (label->timer_id != 0) widget_remove_timer(widget, label->timer_id);
  label->timer_id = 0;
  return RET_OK;
}

bool hscroll_label_is_running(widget_t* widget) {
  hscroll_label_t* label = label_of(widget);
  // Waiting in a lull also counts as running, because timer_id then holds the lull timer.
  return label != NULL && label->timer_id != 0;
}

ret_t hscroll_label_start_if_needed(widget_t* widget) {
  return_value_if_fail(label_of(widget) != NULL, RET_BAD_PARAMS);
  // When the focus rules forbid scrolling, this returns OK without starting.
  if (!may_scroll(widget)) return RET_OK;
  return hscroll_label_start(widget);
}
