// The slider keeps its value as a double snapped to a step; a drag reports intermediate values
// and, at release, one vetoable change for the whole drag.
#include "widgets/slider.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include "core/mem.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/vgcanvas.h"

namespace {

// The max and step of a new slider.
const double DEFAULT_MAX = 100;
const double DEFAULT_STEP = 1;
// e.g. an automatic dragger on a bar 20 thick is 30.
const float AUTO_DRAGGER_SCALE = 1.5f;
// Below this radius a rounded bar looks no different from a plain one.
const int32_t MIN_ROUND_RADIUS = 4;
// The system_info app_type value for a desktop application; there every slider takes all four
// arrow keys.
const int32_t APP_TYPE_DESKTOP = 2;

slider_t* slider_of(widget_t* widget) { return (slider_t*)slider_cast(widget); }

// Also fills img, which callers use for the icon's size or to draw it.
bool icon_loads(widget_t* widget, bitmap_t* img) {
  const char* icon = style_get_str(widget->style_obj, "icon", NULL);
  return icon != NULL && widget_load_image(widget, icon, img) == RET_OK;
}

int32_t bar_size(slider_t* s) {
  widget_t* w = &s->widget;
  // An explicit bar_size wins; otherwise half the cross size, e.g. 20 for a horizontal slider 40
  // high.
  if (s->bar_size != 0) return (int32_t)s->bar_size;
  return s->vertical ? w->w / 2 : w->h / 2;
}

int32_t dragger_size(slider_t* s) {
  widget_t* w = &s->widget;
  int32_t d = s->auto_dragger_size ? (int32_t)(bar_size(s) * AUTO_DRAGGER_SCALE)
                                   : (int32_t)s->dragger_size;
  bitmap_t img;
  // Adapting to a loaded icon overrides both: its size along the track divided by the device pixel
  // ratio, e.g. a 48 px wide icon at ratio 2 gives 24.
  if (s->dragger_adapt_to_icon && icon_loads(w, &img)) {
    system_info_t* info = system_info_get_global();
    float ratio = info != NULL && info->device_pixel_ratio > 0 ? info->device_pixel_ratio : 1;
    d = (int32_t)((s->vertical ? img.h : img.w) / ratio);
  }
  return d;
}

int32_t margin(slider_t* s) {
  // Without a dragger there is no margin, so the bar spans the whole widget.
  return s->no_dragger ? 0 : style_get_int(s->widget.style_obj, "margin", 0);
}

// Where the value lies in the range, 0..1; a range of zero width counts as its start.
double fraction(slider_t* s) {
  double range = s->max - s->min;
  return range != 0 ? (s->value - s->min) / range : 0;
}

void update_no_dragger(slider_t* s) {
  bitmap_t img;
  color_t border = style_get_color(s->widget.style_obj, "border_color", color_init(0, 0, 0, 0));
  // With no visible border colour and no icon there is nothing to draw as a dragger, and the value
  // then maps edge to edge.
  s->no_dragger = border.rgba.a == 0 && !icon_loads(&s->widget, &img);
}

void update_dragger_rect(slider_t* s) {
  widget_t* w = &s->widget;
  int32_t m = margin(s);
  int32_t d = dragger_size(s);
  double f = fraction(s);
  if (s->vertical) {
    // With a dragger it travels h - d - 2m and sits at the top for f 1; e.g. horizontally, w 200,
    // d 30, m 5 and f 0.5 give x = 5 + 160 * 0.5 = 85. Without a dragger the rect is centred on
    // the value's point.
    int32_t y = s->no_dragger ? (int32_t)(w->h * (1 - f) - d / 2)
                              : (int32_t)(m + (w->h - d - 2 * m) * (1 - f));
    s->dragger = rect_init(0, y, w->w, d);
  } else {
    int32_t x = s->no_dragger ? (int32_t)(w->w * f - d / 2)
                              : (int32_t)(m + (w->w - d - 2 * m) * f);
    s->dragger = rect_init(x, 0, d, w->h);
  }
}

// The bar is centred across the widget and no thicker than it; the filled part runs from the left
// or bottom to the dragger's centre, e.g. dragger x 85 and w 30 give a filled width of 100.
void bar_rects(slider_t* s, rect_t* bar, rect_t* filled) {
  widget_t* w = &s->widget;
  const rect_t& d = s->dragger;
  if (s->vertical) {
    int32_t b = std::min(bar_size(s), w->w);
    *bar = rect_init((w->w - b) / 2, 0, b, w->h);
    int32_t y = d.y + d.h / 2;
    *filled = rect_init(bar->x, y, bar->w, bar->y + bar->h - y);
  } else {
    int32_t b = std::min(bar_size(s), w->h);
    *bar = rect_init(0, (w->h - b) / 2, w->w, b);
    *filled = rect_init(0, bar->y, d.x + d.w / 2 - bar->x, bar->h);
  }
}

double clamp(const slider_t* s, double v) {
  if (v < s->min) return s->min;
  if (v > s->max) return s->max;
  return v;
}

double normalize(const slider_t* s, double v) {
  v = clamp(s, v);
  // Steps count from min, not from zero: min 1 with step 5 snaps to 1, 6, 11; min 0 step 5 turns
  // 12.4 into 10 and 12.6 into 15. Step 0 leaves the value unsnapped.
  if (s->step > 0) v = s->min + std::round((v - s->min) / s->step) * s->step;
  return v;
}

// Position along the bar, 0..1 of the range; a track with no length gives 0.
double offset_of_point(slider_t* s, int32_t along, int32_t length) {
  double r = s->max - s->min;
  if (s->no_dragger) return length > 0 ? r * along / length : 0;
  int32_t d = dragger_size(s);
  int32_t m = margin(s);
  // The dragger's centre can travel only between half a dragger plus the margin from each end;
  // e.g. length 200, d 30, m 5 gives span 160, and a point at 100 gives r * 80 / 160 = half the
  // range. That result is clamped to [0, r], the no-dragger one is not, which follow_point's clamp
  // covers.
  int32_t span = length - d - 2 * m;
  double e = span > 0 ? r * (along - d / 2 - m) / span : 0;
  return std::min(std::max(e, 0.0), r);
}

void follow_point(slider_t* s, point_t p) {
  widget_t* w = &s->widget;
  double r = s->max - s->min;
  // Vertical positions count from the top, so they are taken from r: the top of the track is max.
  double offset = s->vertical ? r - offset_of_point(s, p.y, w->h) : offset_of_point(s, p.x, w->w);
  // Only changing events are sent while following the pointer; the will-change and changed pair
  // comes at release.
  slider_set_value_internal(w, clamp(s, s->min + offset), EVT_VALUE_CHANGING);
}

point_t local_point(widget_t* widget, const pointer_event_t* e) {
  point_t p = {e->x, e->y};
  widget_to_local(widget, &p);
  return p;
}

ret_t end_press(slider_t* s) {
  widget_t* w = &s->widget;
  // Also reached on a pointer abort, where the value stays at the last point followed and no
  // changed event is sent.
  s->pressed = false;
  s->dragging = false;
  if (w->parent != NULL) widget_ungrab(w->parent, w);
  widget_set_state(w, "normal");
  widget_invalidate(w, NULL);
  return RET_OK;
}

void on_pointer_down(slider_t* s, const pointer_event_t* e) {
  widget_t* w = &s->widget;
  // While a "value" animator exists, presses are ignored.
  if (widget_find_animator(w, "value") != NULL) return;
  update_dragger_rect(s);
  rect_t bar, filled;
  bar_rects(s, &bar, &filled);
  point_t p = local_point(w, e);
  // Saved even when the press is ignored below; it is used only at release.
  s->saved_value = s->value;
  bool on_bar = rect_contains(&s->dragger, p.x, p.y) || rect_contains(&bar, p.x, p.y) ||
                rect_contains(&filled, p.x, p.y);
  // Without slide_with_bar the press must hit the dragger, the bar or the filled part; with it, a
  // press anywhere in the widget moves the value there.
  if (!s->slide_with_bar && !on_bar) return;
  follow_point(s, p);
  s->down_point = p;
  s->pressed = true;
  s->dragging = true;
  widget_set_state(w, "pressed");
  // Grabbing the parent keeps moves and the release coming here after the pointer leaves the
  // slider.
  if (w->parent != NULL) widget_grab(w->parent, w);
  widget_invalidate(w, NULL);
}

void on_pointer_up(slider_t* s, const pointer_event_t* e) {
  widget_t* w = &s->widget;
  if (s->dragging || s->pressed) {
    // The value goes back to where the drag began and is then set to where it ended, so
    // will-change and changed carry (start, end) for the whole drag; e.g. dragging from 20 to 60
    // gives will-change (20, 60). dragging is cleared first, or slider_set_value would return
    // BUSY. A veto leaves the value at the start.
    follow_point(s, local_point(w, e));
    double reached = s->value;
    s->dragging = false;
    s->value = s->saved_value;
    slider_set_value(w, reached);
  }
  end_press(s);
}

// Up and Down belong to a vertical slider, Left and Right to a horizontal one; on the desktop
// every slider takes all four.
bool owns_key(slider_t* s, uint32_t key, bool desktop) {
  bool vertical_key = key == SDLK_UP || key == SDLK_DOWN;
  bool horizontal_key = key == SDLK_LEFT || key == SDLK_RIGHT;
  if (vertical_key) return s->vertical || desktop;
  if (horizontal_key) return !s->vertical || desktop;
  return false;
}

bool is_desktop() {
  system_info_t* info = system_info_get_global();
  return info != NULL && info->app_type == APP_TYPE_DESKTOP;
}

ret_t slider_on_event(widget_t* widget, event_t* e) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL && e != NULL, RET_BAD_PARAMS);
  // Taken before handling, so during a drag every event, including the release that ends it,
  // reports STOP and does not go on.
  ret_t ret = s->dragging ? RET_STOP : RET_OK;
  switch (e->type) {
    case EVT_POINTER_DOWN:
      on_pointer_down(s, (pointer_event_t*)e);
      // Decided after the press is handled, so a press that starts a drag is stopped.
      return s->dragging ? RET_STOP : RET_OK;
    case EVT_POINTER_MOVE:
      if (s->dragging) follow_point(s, local_point(widget, (pointer_event_t*)e));
      return ret;
    case EVT_POINTER_UP:
      on_pointer_up(s, (pointer_event_t*)e);
      return ret;
    case EVT_POINTER_DOWN_ABORT:
      end_press(s);
      return ret;
    case EVT_POINTER_ENTER:
      widget_set_state(widget, s->dragging ? "pressed" : "over");
      return ret;
    case EVT_POINTER_LEAVE:
      widget_set_state(widget, s->dragging ? "pressed" : "normal");
      return ret;
    case EVT_KEY_DOWN: {
      uint32_t key = ((key_event_t*)e)->key;
      if (!owns_key(s, key, is_desktop())) return ret;
      // Down and Left decrease, Up and Right increase, also for the keys a desktop slider takes
      // across its axis.
      if (key == SDLK_DOWN || key == SDLK_LEFT) {
        slider_dec(widget);
      } else {
        slider_inc(widget);
      }
      return RET_STOP;
    }
    case EVT_KEY_UP:
      // Key up is claimed only for the slider's own axis keys.
      return owns_key(s, ((key_event_t*)e)->key, false) ? RET_STOP : ret;
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      // The dragger rect depends on the widget's size, so it is recomputed after a resize.
      update_dragger_rect(s);
      return RET_OK;
    default:
      return RET_OK;
  }
}

void fill_part(widget_t* widget, canvas_t* c, const rect_t* r, const rect_t* bar, bool bg,
               int32_t radius, bool butt) {
  style_t* st = widget->style_obj;
  color_t color = style_get_color(st, bg ? "bg_color" : "fg_color", color_init(0, 0, 0, 0));
  if (color.rgba.a != 0 && r->w > 0 && r->h > 0) {
    if (radius < MIN_ROUND_RADIUS) {
      canvas_set_fill_color(c, color);
      canvas_fill_rect(c, r->x, r->y, r->w, r->h);
    } else if (butt && !bg) {
      // The whole bar's rounded shape cut at the dragger: a square end there.
      rect_t saved;
      canvas_get_clip_rect(c, &saved);
      // The clip is in absolute coordinates: the rect is offset by the canvas origin and
      // intersected with the current clip, so it never widens it.
      rect_t abs = rect_init(c->ox + r->x, c->oy + r->y, r->w, r->h);
      rect_t clip = rect_intersect(&saved, &abs);
      canvas_set_clip_rect(c, &clip);
      vgcanvas_t* vg = canvas_get_vgcanvas(c);
      if (vg != NULL) {
        vgcanvas_save(vg);
        vgcanvas_clip_rect(vg, clip.x, clip.y, clip.w, clip.h);
      }
      if (canvas_fill_rounded_rect(c, bar, NULL, &color, radius) == RET_FAIL) {
        canvas_set_fill_color(c, color);
        canvas_fill_rect(c, bar->x, bar->y, bar->w, bar->h);
      }
      if (vg != NULL) vgcanvas_restore(vg);
      // Restoring the saved clip keeps it from limiting later painting.
      canvas_set_clip_rect(c, &saved);
    } else if (canvas_fill_rounded_rect(c, r, bg ? NULL : bar, &color, radius) == RET_FAIL) {
      canvas_set_fill_color(c, color);
      canvas_fill_rect(c, r->x, r->y, r->w, r->h);
    }
  }
  const char* image = style_get_str(st, bg ? "bg_image" : "fg_image", NULL);
  bitmap_t img;
  if (image != NULL && *image != '\0' && r->w > 0 && r->h > 0 &&
      widget_load_image(widget, image, &img) == RET_OK) {
    slider_t* s = slider_of(widget);
    int32_t def = s->vertical ? IMAGE_DRAW_PATCH3_Y : IMAGE_DRAW_PATCH3_X;
    int32_t type = style_get_int(st, bg ? "bg_image_draw_type" : "fg_image_draw_type", def);
    canvas_draw_image_ex(c, &img, (image_draw_type_t)type, r);
  }
}

// The dragger is its rect filled with border_color, rounded like the bar, with the icon drawn over
// it.
void paint_dragger(slider_t* s, canvas_t* c, int32_t radius) {
  widget_t* w = &s->widget;
  style_t* st = w->style_obj;
  const rect_t* r = &s->dragger;
  color_t border = style_get_color(st, "border_color", color_init(0, 0, 0, 0));
  if (border.rgba.a != 0 && r->w > 0 && r->h > 0) {
    if (radius < MIN_ROUND_RADIUS ||
        canvas_fill_rounded_rect(c, r, NULL, &border, radius) == RET_FAIL) {
      canvas_set_fill_color(c, border);
      canvas_fill_rect(c, r->x, r->y, r->w, r->h);
    }
  }
  bitmap_t img;
  if (icon_loads(w, &img)) canvas_draw_image_ex(c, &img, IMAGE_DRAW_ICON, r);
}

ret_t slider_on_paint_self(widget_t* widget, canvas_t* c) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL && c != NULL, RET_BAD_PARAMS);
  // no_dragger comes first because margin and dragger geometry depend on it; the bar rects then
  // depend on the dragger.
  update_no_dragger(s);
  update_dragger_rect(s);
  rect_t bar, filled;
  bar_rects(s, &bar, &filled);
  int32_t radius = style_get_int(widget->style_obj, "round_radius", 0);
  // Only the exact string "butt" selects the square end.
  bool butt = s->line_cap != NULL && strcmp(s->line_cap, "butt") == 0;
  fill_part(widget, c, &bar, &bar, true, radius, butt);
  fill_part(widget, c, &filled, &bar, false, radius, butt);
  if (!s->no_dragger) paint_dragger(s, c, radius);
  return RET_OK;
}

// Used for background and border, which the slider leaves to paint_self; its border colour fills
// the dragger instead.
ret_t paint_nothing(widget_t*, canvas_t*) { return RET_OK; }

ret_t slider_get_prop(widget_t* widget, const char* name, value_t* v) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_double(v, s->value);
  } else if (strcmp(name, "vertical") == 0) {
    value_set_bool(v, s->vertical);
  } else if (strcmp(name, "min") == 0) {
    value_set_double(v, s->min);
  } else if (strcmp(name, "max") == 0) {
    value_set_double(v, s->max);
  } else if (strcmp(name, "step") == 0) {
    value_set_double(v, s->step);
  } else if (strcmp(name, "bar_size") == 0) {
    value_set_uint32(v, s->bar_size);
  } else if (strcmp(name, "dragger_size") == 0) {
    value_set_uint32(v, s->dragger_size);
  } else if (strcmp(name, "dragger_adapt_to_icon") == 0) {
    value_set_bool(v, s->dragger_adapt_to_icon);
  } else if (strcmp(name, "slide_with_bar") == 0) {
    value_set_bool(v, s->slide_with_bar);
  } else if (strcmp(name, "inputing") == 0) {
    // Reports whether a drag is in progress; it cannot be set.
    value_set_bool(v, s->dragging);
  } else if (strcmp(name, "line_cap") == 0) {
    value_set_str(v, s->line_cap);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t slider_set_prop(widget_t* widget, const char* name, const value_t* v) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return slider_set_value(widget, value_double(v));
  if (strcmp(name, "vertical") == 0) return slider_set_vertical(widget, value_bool(v));
  if (strcmp(name, "min") == 0) return slider_set_min(widget, value_double(v));
  if (strcmp(name, "max") == 0) return slider_set_max(widget, value_double(v));
  if (strcmp(name, "step") == 0) return slider_set_step(widget, value_double(v));
  if (strcmp(name, "bar_size") == 0) return slider_set_bar_size(widget, value_uint32(v));
  if (strcmp(name, "line_cap") == 0) return slider_set_line_cap(widget, value_str(v));
  if (strcmp(name, "dragger_size") == 0) {
    // Size 0 switches back to the automatic size, any other value fixes it; these three properties
    // do not repaint.
    s->dragger_size = value_uint32(v);
    s->auto_dragger_size = s->dragger_size == 0;
  } else if (strcmp(name, "dragger_adapt_to_icon") == 0) {
    s->dragger_adapt_to_icon = value_bool(v);
  } else if (strcmp(name, "slide_with_bar") == 0) {
    s->slide_with_bar = value_bool(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t slider_on_destroy(widget_t* widget) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  VE_FREE(s->line_cap);
  return RET_OK;
}

// line_cap is not listed, so cloning and persistence skip it.
const char* const s_slider_props[] = {"value",        "vertical",
                                      "min",          "max",
                                      "step",         "bar_size",
                                      "dragger_size", "dragger_adapt_to_icon",
                                      "slide_with_bar", NULL};

const widget_vtable_t s_slider_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(slider_t);
  vt.type = "slider";
  vt.clone_props = s_slider_props;
  vt.persistent_props = s_slider_props;
  // Focusable, so the slider receives the arrow keys.
  vt.flags = WIDGET_FLAG_FOCUSABLE;
  vt.get_parent_vt = widget_base_vt;
  vt.create = slider_create;
  vt.get_prop = slider_get_prop;
  vt.set_prop = slider_set_prop;
  vt.on_paint_background = paint_nothing;
  vt.on_paint_self = slider_on_paint_self;
  vt.on_paint_border = paint_nothing;
  vt.on_event = slider_on_event;
  vt.on_destroy = slider_on_destroy;
  return vt;
}();

}  // namespace

widget_t* slider_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_slider_vtable, x, y, w, h);
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, NULL);
  s->max = DEFAULT_MAX;
  s->step = DEFAULT_STEP;
  s->dragger_adapt_to_icon = true;
  s->auto_dragger_size = true;
  return widget;
}

widget_t* slider_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_slider_vtable) ? widget : NULL;
}

const widget_vtable_t* slider_get_widget_vtable(void) { return &s_slider_vtable; }

// The will-change event carries the same (old, new) pair as the changed event that follows,
// the new value already clamped and snapped; a request that lands on the current value
// changes nothing and says nothing.
ret_t slider_set_value(widget_t* widget, double value) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // During a drag, outside sets are refused and the value is left to the pointer; on_pointer_up
  // clears dragging before its own call.
  if (s->dragging) return RET_BUSY;
  double target = normalize(s, value);
  if (target == s->value) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
  value_set_double(&e.old_value, s->value);
  value_set_double(&e.new_value, target);
  // A listener returning STOP vetoes; the call still returns OK with the value unchanged.
  if (widget_dispatch(widget, &e.e) == RET_STOP) return RET_OK;
  return slider_set_value_internal(widget, target, EVT_VALUE_CHANGED);
}

ret_t slider_set_value_internal(widget_t* widget, double value, uint32_t event_type) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  value = normalize(s, value);
  // No veto here; the value is stored before dispatch, so listeners reading it see the new one.
  if (value == s->value) return RET_OK;
  value_change_event_t e;
  value_change_event_init(&e, event_type, widget);
  value_set_double(&e.old_value, s->value);
  value_set_double(&e.new_value, value);
  s->value = value;
  widget_dispatch(widget, &e.e);
  widget_invalidate(widget, NULL);
  return RET_OK;
}

ret_t slider_add_value(widget_t* widget, double delta) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // Clamped first, and then clamped and snapped again by the setter.
  return slider_set_value(widget, clamp(s, s->value + delta));
}

ret_t slider_inc(widget_t* widget) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // With step 0 there is no snapping, and the keys move by 1.
  return slider_add_value(widget, s->step != 0 ? s->step : 1);
}

ret_t slider_dec(widget_t* widget) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  return slider_add_value(widget, s->step != 0 ? -s->step : -1);
}

namespace {

template <typename T>
ret_t store(widget_t* widget, T slider_t::*field, T value) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  s->*field = value;
  widget_invalidate(widget, NULL);
  return RET_OK;
}

}  // namespace

ret_t slider_set_min(widget_t* widget, double min) { return store(widget, &slider_t::min, min); }

ret_t slider_set_max(widget_t* widget, double max) { return store(widget, &slider_t::max, max); }

ret_t slider_set_step(widget_t* widget, double step) {
  // Negative steps are refused; 0 is allowed and turns snapping off.
  if (step < 0) return RET_BAD_PARAMS;
  return store(widget, &slider_t::step, step);
}

ret_t slider_set_bar_size(widget_t* widget, uint32_t bar_size) {
  return store(widget, &slider_t::bar_size, bar_size);
}

ret_t slider_set_vertical(widget_t* widget, bool vertical) {
  // The cast makes T uint8_t, matching the field's type.
  return store(widget, &slider_t::vertical, (uint8_t)vertical);
}

ret_t slider_set_line_cap(widget_t* widget, const char* line_cap) {
  slider_t* s = slider_of(widget);
  return_value_if_fail(s != NULL, RET_BAD_PARAMS);
  // The slider keeps its own copy and frees it on destroy.
  s->line_cap = ve_str_copy(s->line_cap, line_cap);
  widget_invalidate(widget, NULL);
  return RET_OK;
}
