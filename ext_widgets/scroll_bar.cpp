// The scroll bar. The bar follows its dragger's moves and places the dragger for every value.
#include "ext_widgets/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "widgets/button.h"
#include "widgets/dragger.h"

namespace {

// Default animator_time, the duration given to an animated value change when
// scroll_bar_scroll_delta runs on an animatable bar; scroll_bar_set_animator_time replaces it for
// each bar.
const uint32_t DEFAULT_ANIMATOR_TIME = 500;
// Row step given to a desktop bar by scroll_bar_create_children. An arrow click asks for a delta
// of one row, and a track click pages by one view less one row.
const int32_t DEFAULT_ROW = 30;
// Repeat interval handed to button_set_repeat, so a held arrow keeps sending clicks.
const int32_t ARROW_REPEAT = 300;
// Shortest dragger in pixels, so a very large max still leaves a thumb that can be grabbed.
const int32_t MIN_DRAGGER_LENGTH = 10;
// Shortest painted bar on a mobile bar.
const int32_t MIN_BAR_LENGTH = 4;
// FADE_TIME and FADE_DELAY set how long a mobile bar takes to fade out after it moved, and how
// long it waits first. Both go to scroll_bar_hide_by_opacity_animation.
const int32_t FADE_TIME = 500;
const int32_t FADE_DELAY = 500;
// scroll_bar_is_mobile compares the vtable type against this string, so it decides which bars
// count as mobile.
const char* const TYPE_MOBILE = "scroll_bar_m";

// Gives NULL for any widget that is neither kind of scroll bar, because scroll_bar_cast checks
// both vtables.
scroll_bar_t* bar_of(widget_t* widget) { return (scroll_bar_t*)scroll_bar_cast(widget); }

// A square bar counts as vertical.
bool is_horizontal(widget_t* widget) { return widget->w > widget->h; }

// Arrows take track space only when both exist and both carry a style. A bar with unstyled or
// missing arrows uses its whole length for the track.
bool has_styled_arrows(widget_t* widget) {
  widget_t* up = widget_find_child(widget, "up");
  widget_t* down = widget_find_child(widget, "down");
  return up != NULL && down != NULL && up->style != NULL && down->style != NULL;
}

// Length each arrow takes from either end of the track. It is the bar's thickness, e.g. 10 for a
// 10x200 vertical bar, and 0 without styled arrows.
int32_t arrow_margin(widget_t* widget) {
  return has_styled_arrows(widget) ? std::min(widget->w, widget->h) : 0;
}

// Clears the reference once the value glide ends, so scroll_bar_scroll_to will not destroy a
// finished animator. RET_REMOVE drops this handler after its single run.
ret_t on_value_animation_end(void* ctx, event_t*) {
  scroll_bar_t* bar = bar_of(WIDGET(ctx));
  if (bar != NULL) bar->wa_value = NULL;
  return RET_REMOVE;
}

// At the end of a fade the bar stays visible and sensitive only when fully opaque. A faded-out bar
// is therefore hidden and insensitive until it is shown again.
ret_t on_opacity_animation_end(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  scroll_bar_t* bar = bar_of(widget);
  if (bar == NULL) return RET_REMOVE;
  bar->wa_opacity = NULL;
  bool shown = widget->opacity == 0xff;
  widget_set_sensitive(widget, shown);
  widget_set_visible_only(widget, shown);
  return RET_REMOVE;
}

// Runs at most one opacity animation per bar: a running one is destroyed before the new one is
// made. The target is 0 for hide and 0xff for show.
ret_t fade(widget_t* widget, int32_t duration, int32_t delay, int32_t to) {
  scroll_bar_t* bar = bar_of(widget);
  if (bar->wa_opacity != NULL) {
    widget_animator_destroy(bar->wa_opacity);
    bar->wa_opacity = NULL;
  }
  widget_animator_t* a =
      widget_animator_prop_create(widget, (uint32_t)duration, (uint32_t)delay, EASING_SIN_INOUT,
                                  "opacity");
  if (a == NULL) return RET_OOM;
  widget_animator_on(a, EVT_ANIM_END, on_opacity_animation_end, widget);
  // Starts from the current opacity, so a fade interrupted halfway continues without a jump.
  widget_animator_prop_set_params(a, widget->opacity, to);
  widget_animator_start(a);
  bar->wa_opacity = a;
  return RET_OK;
}

// Arrow handlers get the bar as ctx, as registered in create_arrow. Each click asks for one row
// back or forward, animated when the bar is animatable.
ret_t on_up_click(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  return scroll_bar_scroll_delta(widget, -bar_of(widget)->row);
}

ret_t on_down_click(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  return scroll_bar_scroll_delta(widget, bar_of(widget)->row);
}

// Turns the dragger's position back into a value: its offset past the first arrow, divided by the
// free travel span, times max. E.g. h=200, arrows of 10, a dragger 36 high at y=67 and max 1000
// give span 144 and value 57*1000/144 = 395. A span of zero or less gives 0.
ret_t on_drag(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  scroll_bar_t* bar = bar_of(widget);
  widget_t* d = bar->dragger;
  if (d == NULL) return RET_OK;
  // The arithmetic is 64-bit because a pixel offset times max can exceed int32.
  int64_t m = arrow_margin(widget);
  int64_t value = 0;
  if (is_horizontal(widget)) {
    int64_t span = widget->w - 2 * m - d->w;
    if (span > 0) value = (d->x - m) * (int64_t)bar->max / span;
  } else {
    int64_t span = widget->h - 2 * m - d->h;
    if (span > 0) value = (d->y - m) * (int64_t)bar->max / span;
  }
  // Goes through the notifying setter, so listeners may veto the change, and the dragger is then
  // placed back at the kept value.
  scroll_bar_set_value_notify(widget, (int32_t)value);
  return RET_OK;
}

// Picks left/right or up/down arrow styles from the bar's current orientation, and only when the
// theme defines them. It runs on creation and on every resize, because a resize can turn a bar
// from vertical to horizontal.
void choose_arrow_styles(widget_t* widget) {
  widget_t* up = widget_find_child(widget, "up");
  widget_t* down = widget_find_child(widget, "down");
  bool h = is_horizontal(widget);
  const char* up_style = h ? "scroll_left" : "scroll_up";
  const char* down_style = h ? "scroll_right" : "scroll_down";
  if (up != NULL && widget_has_style(up, up_style, NULL)) widget_use_style(up, up_style);
  if (down != NULL && widget_has_style(down, down_style, NULL)) widget_use_style(down, down_style);
}

// Arrows are auto_created children with click repeat. Their click handler receives the bar, not
// the button, as ctx.
widget_t* create_arrow(widget_t* widget, const char* name, event_handler_t on_click) {
  widget_t* b = button_create(widget, 0, 0, 0, 0);
  if (b == NULL) return NULL;
  b->auto_created = true;
  button_set_repeat(b, ARROW_REPEAT);
  widget_set_name(b, name);
  widget_on(b, EVT_CLICK, on_click, widget);
  return b;
}

// Clicks on the track page by a view less one row, so that a row stays in sight.
void on_track_click(widget_t* widget, pointer_event_t* e) {
  scroll_bar_t* bar = bar_of(widget);
  widget_t* d = bar->dragger;
  // A set widget->target means the pointer is over a child (an arrow or the dragger), which
  // handles its own clicks. Without a dragger there is no thumb to compare the click against.
  if (widget->target != NULL || d == NULL) return;
  // Pointer coordinates are converted to the bar's own space before they are compared with the
  // dragger's x/y.
  point_t p = {e->x, e->y};
  widget_to_local(widget, &p);
  int32_t delta = 0;
  if (is_horizontal(widget)) {
    // A click on the dragger itself does nothing.
    if (p.x >= d->x && p.x <= d->x + d->w) return;
    delta = p.x < d->x ? -widget->w : widget->w;
  } else {
    if (p.y >= d->y && p.y <= d->y + d->h) return;
    delta = p.y < d->y ? -widget->h : widget->h;
  }
  // One view less one row: on a 200-high bar with row 30 the delta is +/-170.
  // scroll_bar_add_delta_ex then scales it by max/(max-length).
  delta = delta > 0 ? delta - bar->row : delta + bar->row;
  scroll_bar_scroll_delta(widget, delta);
}

// Desktop-only event hook. It handles track clicks, sets the over/normal state for hover styling,
// and picks the arrow styles again after size changes.
ret_t scroll_bar_desktop_on_event(widget_t* widget, event_t* e) {
  return_value_if_fail(bar_of(widget) != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_UP:
      on_track_click(widget, (pointer_event_t*)e);
      break;
    case EVT_POINTER_ENTER:
      widget_set_state(widget, "over");
      break;
    case EVT_POINTER_LEAVE:
      widget_set_state(widget, "normal");
      break;
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      choose_arrow_styles(widget);
      break;
    default:
      break;
  }
  return RET_OK;
}

// Shared by both kinds of bar. It places the arrows as squares of the bar's thickness at each end,
// or hides them. Then, when max is positive, it sizes the dragger and limits its drag range to the
// track between the arrows.
ret_t scroll_bar_on_layout_children(widget_t* widget) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  widget_t* up = widget_find_child(widget, "up");
  widget_t* down = widget_find_child(widget, "down");
  int32_t m = 0;
  bool h = is_horizontal(widget);
  if (has_styled_arrows(widget)) {
    widget_set_visible(up, true);
    widget_set_visible(down, true);
    m = h ? widget->h : widget->w;
    widget_move_resize(up, 0, 0, m, m);
    widget_move_resize(down, h ? widget->w - m : 0, h ? 0 : widget->h - m, m, m);
  } else {
    if (up != NULL) widget_set_visible(up, false);
    if (down != NULL) widget_set_visible(down, false);
  }
  // With no content length there is no dragger geometry; the arrows have already been placed
  // above.
  if (bar->max <= 0) return RET_OK;
  if (bar->dragger != NULL) {
    rect_t r;
    if (scroll_bar_get_dragger_rect(widget, &r) != RET_OK) return RET_FAIL;
    if (h) {
      // The range keeps the dragger on its row and lets it travel from the end of the first arrow
      // to the start of the second. With w=200, arrows of 10 and a dragger 36 long, x runs from 10
      // to 154.
      dragger_set_range(bar->dragger, m, r.y, m + (widget->w - 2 * m - r.w), r.y);
    } else {
      dragger_set_range(bar->dragger, r.x, m, r.x, m + (widget->h - 2 * m - r.h));
    }
    widget_move_resize(bar->dragger, r.x, r.y, r.w, r.h);
  }
  widget_invalidate_force(widget, NULL);
  return RET_OK;
}

// Mobile bars have no children and paint one filled rectangle from scroll_bar_get_bar_rect. It
// uses fg_color, grey when the style has none, and is rounded when round_radius is set. When the
// rect cannot be computed because the content is shorter than the bar, nothing is drawn.
ret_t scroll_bar_mobile_on_paint_self(widget_t* widget, canvas_t* c) {
  rect_t r;
  if (scroll_bar_get_bar_rect(widget, &r) != RET_OK) return RET_OK;
  style_t* s = widget->style_obj;
  color_t color = style_get_color(s, "fg_color", color_init(80, 80, 80, 0xff));
  int32_t radius = style_get_int(s, "round_radius", 0);
  if (radius > 0) {
    canvas_fill_rounded_rect(c, &r, NULL, &color, (uint32_t)radius);
  } else {
    canvas_set_fill_color(c, color);
    canvas_fill_rect(c, r.x, r.y, r.w, r.h);
  }
  return RET_OK;
}

// String equality for property names and vtable type names.
bool is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// is_mobile is worked out from the vtable rather than stored. Any unknown name gives
// RET_NOT_FOUND.
ret_t scroll_bar_get_prop(widget_t* widget, const char* name, value_t* v) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "max")) {
    value_set_int(v, bar->max);
  } else if (is(name, "row")) {
    value_set_int(v, bar->row);
  } else if (is(name, "animatable")) {
    value_set_bool(v, bar->animatable);
  } else if (is(name, "value")) {
    value_set_int(v, bar->value);
  } else if (is(name, "auto_hide")) {
    value_set_bool(v, bar->auto_hide);
  } else if (is(name, "is_mobile")) {
    value_set_bool(v, scroll_bar_is_mobile(widget));
  } else if (is(name, "animator_time")) {
    value_set_uint32(v, bar->animator_time);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// max, row and animatable are stored as given, with no clamping of value and no relayout. value,
// auto_hide, is_mobile and animator_time go through their setters, so events, visibility and
// children follow the change.
ret_t scroll_bar_set_prop(widget_t* widget, const char* name, const value_t* v) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "max")) {
    bar->max = value_int(v);
  } else if (is(name, "row")) {
    bar->row = value_int(v);
  } else if (is(name, "animatable")) {
    bar->animatable = value_bool(v);
  } else if (is(name, "value")) {
    return scroll_bar_set_value_notify(widget, value_int(v));
  } else if (is(name, "auto_hide")) {
    return scroll_bar_set_auto_hide(widget, value_bool(v));
  } else if (is(name, "is_mobile")) {
    return scroll_bar_set_is_mobile(widget, value_bool(v));
  } else if (is(name, "animator_time")) {
    return scroll_bar_set_animator_time(widget, value_uint32(v));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Properties copied to a clone. value goes through set_prop and thus scroll_bar_set_value_notify.
const char* const s_clone_props[] = {"max", "row", "animatable", "value", "animator_time", NULL};
// Only animatable is saved for desktop bars.
const char* const s_desktop_persistent_props[] = {"animatable", NULL};

// Mobile bars paint themselves and have no event hook. Desktop bars keep the base painting, draw
// through their arrow and dragger children, and add scroll_bar_desktop_on_event.
const widget_vtable_t s_mobile_vtable = {
    .size = sizeof(scroll_bar_t),
    .type = TYPE_MOBILE,
    .clone_props = s_clone_props,
    .get_parent_vt = widget_base_vt,
    .create = scroll_bar_create_mobile,
    .get_prop = scroll_bar_get_prop,
    .set_prop = scroll_bar_set_prop,
    .on_paint_self = scroll_bar_mobile_on_paint_self,
    .on_layout_children = scroll_bar_on_layout_children,
};

widget_t* create_bare_desktop(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);

const widget_vtable_t s_desktop_vtable = {
    .size = sizeof(scroll_bar_t),
    .type = "scroll_bar_d",
    .clone_props = s_clone_props,
    .persistent_props = s_desktop_persistent_props,
    .get_parent_vt = widget_base_vt,
    .create = create_bare_desktop,
    .get_prop = scroll_bar_get_prop,
    .set_prop = scroll_bar_set_prop,
    .on_paint_self = widget_base_vt()->on_paint_self,
    .on_layout_children = scroll_bar_on_layout_children,
    .on_event = scroll_bar_desktop_on_event,
};

// A clone gets its children from the copy of the tree, not from its create.
widget_t* create_bare_desktop(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return scroll_bar_create_internal(parent, x, y, w, h, &s_desktop_vtable);
}

}  // namespace

// Both kinds start here, with animatable on, the default animator time and state normal. auto_hide
// is on only for mobile bars, because a desktop bar refuses it. No children are made here.
widget_t* scroll_bar_create_internal(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                     const widget_vtable_t* vt) {
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, NULL);
  bar->animatable = true;
  bar->animator_time = DEFAULT_ANIMATOR_TIME;
  scroll_bar_set_auto_hide(widget, scroll_bar_is_mobile(widget));
  widget_set_state(widget, "normal");
  return widget;
}

widget_t* scroll_bar_create_mobile(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return scroll_bar_create_internal(parent, x, y, w, h, &s_mobile_vtable);
}

// A desktop bar made directly gets its arrows and dragger. A clone made through
// create_bare_desktop does not.
widget_t* scroll_bar_create_desktop(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = scroll_bar_create_internal(parent, x, y, w, h, &s_desktop_vtable);
  return_value_if_fail(widget != NULL, NULL);
  scroll_bar_create_children(widget);
  return widget;
}

widget_t* scroll_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return scroll_bar_create_desktop(parent, x, y, w, h);
}

// Accepts either vtable, so every scroll_bar_* function works on both kinds.
widget_t* scroll_bar_cast(widget_t* widget) {
  if (widget_is_instance_of(widget, &s_mobile_vtable)) return widget;
  return widget_is_instance_of(widget, &s_desktop_vtable) ? widget : NULL;
}

// Repeat calls do nothing, because an existing dragger means the children were already made. It
// also resets row to 30 and flags a relayout, so scroll_bar_on_layout_children places the new
// children.
ret_t scroll_bar_create_children(widget_t* widget) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (bar->dragger != NULL) return RET_OK;
  create_arrow(widget, "up", on_up_click);
  create_arrow(widget, "down", on_down_click);
  widget_t* d = dragger_create(widget, 0, 0, 0, 0);
  if (d != NULL) {
    d->auto_created = true;
    widget_set_name(d, "dragger");
    widget_use_style(d, "scroll_bar");
    // Each drag of the dragger recomputes the value through on_drag.
    widget_on(d, EVT_DRAG, on_drag, widget);
  }
  choose_arrow_styles(widget);
  bar->row = DEFAULT_ROW;
  bar->dragger = d;
  widget_set_need_relayout_children(widget);
  return RET_OK;
}

bool scroll_bar_is_mobile(widget_t* widget) {
  return widget != NULL && widget->vt != NULL && is(widget->vt->type, TYPE_MOBILE);
}

// Sets the content length and the row step. value is lowered to the new max but never raised. The
// dragger is only resized on the next layout pass, which is flagged here.
ret_t scroll_bar_set_params(widget_t* widget, int32_t virtual_size, int32_t row) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  widget_set_need_relayout_children(widget);
  bar->max = virtual_size;
  bar->row = row;
  if (bar->value > virtual_size) bar->value = virtual_size;
  return RET_OK;
}

// Clamps to 0..max and stores the value silently: no events, no dragger move and no repaint. E.g.
// max 1000 and value 1200 store 1000, and a max below 0 stores 0.
ret_t scroll_bar_set_value(widget_t* widget, int32_t value) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  bar->value = std::max(0, std::min(value, bar->max));
  return RET_OK;
}

// Sends EVT_VALUE_WILL_CHANGE first, and a handler returning RET_STOP vetoes the change. Otherwise
// the clamped value is stored, and the same event goes out as EVT_VALUE_CHANGED with the
// requested, unclamped new_value. The dragger is placed again in both cases, which snaps a dragged
// thumb back after a veto.
ret_t scroll_bar_set_value_notify(widget_t* widget, int32_t value) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (value == bar->value) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  value_set_int(&e.old_value, bar->value);
  value_set_int(&e.new_value, value);
  if (widget_dispatch(widget, &e.e) != RET_STOP) {
    scroll_bar_set_value(widget, value);
    e.e.type = EVT_VALUE_CHANGED;
    widget_dispatch(widget, &e.e);
    widget_invalidate(widget, NULL);
  }
  scroll_bar_update_dragger(widget);
  return RET_OK;
}

// Desktop only: moves and resizes the dragger to scroll_bar_get_dragger_rect for the current
// value.
ret_t scroll_bar_update_dragger(widget_t* widget) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (scroll_bar_is_mobile(widget) || bar->dragger == NULL) return RET_OK;
  rect_t r;
  if (scroll_bar_get_dragger_rect(widget, &r) != RET_OK) return RET_FAIL;
  return widget_move_resize(bar->dragger, r.x, r.y, r.w, r.h);
}

// Turns a pixel delta into a value change. With max 1000 on a 200-long bar, step = delta*1000/800,
// so 170 px becomes 212. When max is not above the bar length, step is 0 and nothing moves. The
// target is clamped to 0..max, and nothing happens when it equals the current value.
ret_t scroll_bar_add_delta_ex(widget_t* widget, int32_t delta, bool animate) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  int32_t length = is_horizontal(widget) ? widget->w : widget->h;
  int32_t step = 0;
  // The bar's track is shorter than the content by one view: a pixel of track is more content.
  if (bar->max > length) step = (int32_t)(delta * ((double)bar->max / (bar->max - length)));
  int32_t value = std::max(0, std::min(bar->value + step, bar->max));
  if (value == bar->value) return RET_OK;
  // Animates only when both the caller asks for it and the bar allows it.
  if (bar->animatable && animate) {
    return scroll_bar_scroll_to(widget, value, (int32_t)bar->animator_time);
  }
  return scroll_bar_set_value_notify(widget, value);
}

// Immediate variant, with no animation.
ret_t scroll_bar_add_delta(widget_t* widget, int32_t delta) {
  return scroll_bar_add_delta_ex(widget, delta, false);
}

// Animated variant, used by arrow and track clicks.
ret_t scroll_bar_scroll_delta(widget_t* widget, int32_t delta) {
  return scroll_bar_add_delta_ex(widget, delta, true);
}

// Stops any running value glide and shows the bar at full opacity first. An unchanged value on a
// mobile bar only schedules the fade-out. A duration of zero or less sets the value at once;
// otherwise the value property is animated from the current value. A mobile bar then starts its
// fade after FADE_DELAY.
ret_t scroll_bar_scroll_to(widget_t* widget, int32_t value, int32_t duration) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (bar->wa_value != NULL) {
    widget_animator_destroy(bar->wa_value);
    bar->wa_value = NULL;
  }
  widget_set_opacity(widget, 0xff);
  widget_set_sensitive(widget, true);
  widget_set_visible_only(widget, true);
  widget_invalidate_force(widget, NULL);
  bool mobile = scroll_bar_is_mobile(widget);
  if (value == bar->value) {
    if (mobile) scroll_bar_hide_by_opacity_animation(widget, duration, FADE_DELAY);
    return RET_OK;
  }
  if (duration <= 0) {
    scroll_bar_set_value_notify(widget, value);
    bar->wa_value = NULL;
    return RET_OK;
  }
  widget_animator_t* a =
      widget_animator_prop_create(widget, (uint32_t)duration, 0, EASING_SIN_INOUT, "value");
  if (a == NULL) return RET_OOM;
  widget_animator_prop_set_params(a, bar->value, value);
  widget_animator_start(a);
  widget_animator_on(a, EVT_ANIM_END, on_value_animation_end, widget);
  bar->wa_value = a;
  if (mobile) {
    scroll_bar_hide_by_opacity_animation(widget, FADE_TIME, FADE_DELAY);
  } else {
    bar->wa_opacity = NULL;
  }
  return RET_OK;
}

// Desktop bars refuse auto_hide with RET_BAD_PARAMS. Turning it off shows the bar and makes it
// sensitive again, undoing any fade.
ret_t scroll_bar_set_auto_hide(widget_t* widget, bool auto_hide) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (auto_hide && !scroll_bar_is_mobile(widget)) return RET_BAD_PARAMS;
  bar->auto_hide = auto_hide;
  if (!auto_hide) {
    widget_set_visible(widget, true);
    widget_set_sensitive(widget, true);
  }
  return RET_OK;
}

ret_t scroll_bar_set_animator_time(widget_t* widget, uint32_t animator_time) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  bar->animator_time = animator_time;
  return RET_OK;
}

// Switches the vtable in place. Going mobile destroys all children (arrows and dragger) and clears
// the dragger reference; going desktop creates them. auto_hide then follows the new kind: on for
// mobile, off for desktop.
ret_t scroll_bar_set_is_mobile(widget_t* widget, bool mobile) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (scroll_bar_is_mobile(widget) == mobile) return RET_OK;
  if (mobile) {
    widget_set_vtable(widget, &s_mobile_vtable);
    widget_destroy_children(widget);
    bar->dragger = NULL;
  } else {
    widget_set_vtable(widget, &s_desktop_vtable);
    scroll_bar_create_children(widget);
  }
  return scroll_bar_set_auto_hide(widget, scroll_bar_is_mobile(widget));
}

// A mobile bar with auto_hide off never fades, while a desktop bar always can.
ret_t scroll_bar_hide_by_opacity_animation(widget_t* widget, int32_t duration, int32_t delay) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  if (scroll_bar_is_mobile(widget) && !bar->auto_hide) return RET_OK;
  return fade(widget, duration, delay, 0);
}

// Fades toward full opacity; on_opacity_animation_end then makes the bar visible and sensitive
// again.
ret_t scroll_bar_show_by_opacity_animation(widget_t* widget, int32_t duration, int32_t delay) {
  return_value_if_fail(bar_of(widget) != NULL, RET_BAD_PARAMS);
  return fade(widget, duration, delay, 0xff);
}

// Maps value to the dragger's place in the track between the arrows. The virtual length is at
// least the bar length. The dragger's length is the view's share of the track, at least 10, and it
// leaves a 1-pixel border across the bar. E.g. a vertical 10x200 bar with arrows of 10, max 1000
// and value 400 gives len 200*180/1000 = 36, y 400*144/1000+10 = 67 and rect (1,67,8,36). A max of
// zero or less gives an empty rect.
ret_t scroll_bar_get_dragger_rect(widget_t* widget, rect_t* r) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL && r != NULL, RET_BAD_PARAMS);
  *r = rect_init(0, 0, 0, 0);
  if (bar->max <= 0) return RET_OK;
  int64_t m = arrow_margin(widget);
  int64_t w = widget->w, h = widget->h, value = bar->value;
  if (is_horizontal(widget)) {
    int64_t v = std::max<int64_t>(bar->max, w);
    int64_t len = std::max<int64_t>(w * (w - 2 * m) / v, MIN_DRAGGER_LENGTH);
    *r = rect_init((int32_t)(value * (w - len - 2 * m) / v + m), 1, (int32_t)len, (int32_t)(h - 2));
  } else {
    int64_t v = std::max<int64_t>(bar->max, h);
    int64_t len = std::max<int64_t>(h * (h - 2 * m) / v, MIN_DRAGGER_LENGTH);
    *r = rect_init(1, (int32_t)(value * (h - len - 2 * m) / v + m), (int32_t)(w - 2), (int32_t)len);
  }
  return RET_OK;
}

// Mobile variant, with no arrows and a minimum of 4. len is length*length/max, and the call fails
// when the content is shorter than the bar. E.g. h 200, max 1000 and value 500 give len 40 and y
// 500*160/1000 = 80.
ret_t scroll_bar_get_bar_rect(widget_t* widget, rect_t* r) {
  scroll_bar_t* bar = bar_of(widget);
  return_value_if_fail(bar != NULL && r != NULL, RET_BAD_PARAMS);
  *r = rect_init(0, 0, 0, 0);
  if (bar->max <= 0) return RET_OK;
  int64_t w = widget->w, h = widget->h, max = bar->max, value = bar->value;
  if (is_horizontal(widget)) {
    if (max < w) return RET_FAIL;
    int64_t len = std::max<int64_t>(w * w / max, MIN_BAR_LENGTH);
    *r = rect_init((int32_t)(value * (w - len) / max), 1, (int32_t)len, (int32_t)(h - 2));
  } else {
    if (max < h) return RET_FAIL;
    int64_t len = std::max<int64_t>(h * h / max, MIN_BAR_LENGTH);
    *r = rect_init(1, (int32_t)(value * (h - len) / max), (int32_t)(w - 2), (int32_t)len);
  }
  return RET_OK;
}
