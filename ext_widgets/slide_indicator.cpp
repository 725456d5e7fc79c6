// The slide indicator: attachment to its target, the value setter that may drive the target,
// the dot boxes on a line or an arc, their painting with the passage between two dots while
// the target is dragged, and the fade-out after a time without pointer activity.
#include "ext_widgets/slide_indicator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/idle_info.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/utils.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"
#include "widgets/value_change.h"

namespace {

// Initial capacity given to darray_init for the dot boxes.
const uint32_t DOTS_CAPACITY = 10;
// Default spacing for the line kind: pixels from one dot's origin to the next.
const float LINEAR_SPACING = 16;
// Default spacing for the arc kind, in degrees; place_on_arc converts it to radians.
const float ARC_SPACING = 5;
const uint32_t DOT_SIZE = 8;
const float PI = 3.1415925f;
const float HALF_PI = 1.5707963f;
const float THREE_HALF_PI = 4.712389f;
// Milliseconds that the fade from OPAQUE to 0 lasts.
const uint32_t FADE_DURATION = 1000;
const int32_t OPAQUE = 0xff;

// Indexed by paint mode: the position of a name in this table is the mode number that
// set_default_paint_prop passes on.
const char* const s_default_paint_names[] = {"auto", "fill_dot", "stroke_dot", "fill_rect",
                                             "stroke_rect"};

slide_indicator_t* indicator_of(widget_t* widget) {
  return (slide_indicator_t*)slide_indicator_cast(widget);
}

// Reads the timer manager's clock, or gives 0 when no clock is installed.
uint64_t clock_now() {
  timer_manager_t* tm = timer_manager();
  return tm != NULL && tm->get_time != NULL ? tm->get_time() : 0;
}

bool answers(widget_t* widget, const char* name, value_t* v) {
  return widget_get_prop(widget, name, v) == RET_OK;
}

// The target's page: "curr_page", else "value"; a target with neither shows page 0.
int32_t page_of(widget_t* target) {
  value_t v;
  if (answers(target, "curr_page", &v) || answers(target, "value", &v)) return value_int32(&v);
  return 0;
}

// Forces update_dots to rebuild the boxes at the next paint, even when their count is unchanged.
void mark_dirty(slide_indicator_t* si) {
  si->dirty = true;
  widget_invalidate(&si->widget, NULL);
}

// The target is repainted as the design has it; the indicator too, as it may stand beside the
// target rather than over it.
void repaint_with_target(slide_indicator_t* si) {
  widget_invalidate(si->target, NULL);
  widget_invalidate(&si->widget, NULL);
}

/* the value */

ret_t set_value(slide_indicator_t* si, int32_t value, bool forward) {
  widget_t* widget = &si->widget;
  ret_t ret = RET_OK;
  if (value != si->value) {
    value_t old_value, new_value;
    value_set_uint32(&old_value, (uint32_t)si->value);
    value_set_uint32(&new_value, (uint32_t)value);
    if (widget_value_will_change(widget, &old_value, &new_value)) {
      if (forward && si->target != NULL) {
        ret = page_of(si->target) == value ? RET_FAIL
                                            : widget_set_prop_int(si->target, "curr_page", value);
        // Makes on_target_offset_changed ignore the scroll that follows, until
        // on_target_page_changed clears it.
        si->driving = true;
      }
      if (ret == RET_OK) {
        si->value = value;
        widget_value_changed(widget, &old_value, &new_value);
        widget_dispatch_simple_event(widget, EVT_PAGE_CHANGED);
        widget_invalidate(widget, NULL);
      }
    }
  }
  si->shown = si->value;
  return ret;
}

/* auto-hide */

ret_t on_fade_end(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  slide_indicator_t* si = indicator_of(widget);
  if (si == NULL) return RET_REMOVE;
  si->fade = NULL;
  widget_set_visible(widget, false);
  widget_set_opacity(widget, OPAQUE);
  return RET_REMOVE;
}

// Animates opacity from OPAQUE to 0 with a sine ease. If no animator can be made, fade stays NULL
// and the next idle run tries again.
void start_fade(slide_indicator_t* si) {
  widget_t* widget = &si->widget;
  widget_set_opacity(widget, OPAQUE);
  widget_animator_t* a =
      widget_animator_prop_create(widget, FADE_DURATION, 0, EASING_SIN_INOUT, "opacity");
  if (a == NULL) return;
  widget_animator_prop_set_params(a, OPAQUE, 0);
  widget_animator_on(a, EVT_ANIM_END, on_fade_end, widget);
  widget_animator_start(a);
  si->fade = a;
}

// Any pointer movement restarts the countdown and cancels a running fade, which brings the
// indicator back fully opaque and visible.
void note_activity(slide_indicator_t* si) {
  si->last_activity = clock_now();
  if (si->fade != NULL) {
    widget_animator_stop(si->fade);
    widget_animator_destroy(si->fade);
    si->fade = NULL;
  }
  widget_set_opacity(&si->widget, OPAQUE);
  widget_set_visible(&si->widget, true);
}

// Runs from an idle. Once more than auto_hide ms have passed since the last activity, a visible
// indicator that is not already fading starts to fade. For example, with auto_hide 3000 and the
// last activity at 10000 ms, the fade starts on the first run after 13000. With auto_hide 0 it
// clears idle_id.
ret_t on_auto_hide_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  slide_indicator_t* si = indicator_of(widget);
  if (si == NULL) return RET_REMOVE;
  if (si->auto_hide == 0) {
    si->idle_id = 0;
    return RET_OK;
  }
  if (si->last_activity + si->auto_hide < clock_now() && si->fade == NULL && widget->visible) {
    start_fade(si);
  }
  return RET_REPEAT;
}

/* following the target */

ret_t on_target_moved(void* ctx, event_t*) {
  return widget_invalidate_force(WIDGET(ctx), NULL);
}

// The target has settled on a page. The value follows it without being forwarded back, and max
// follows when the flag says so. fraction, driving and shown are then reset, so the dots draw at
// rest.
ret_t on_target_page_changed(void* ctx, event_t*) {
  slide_indicator_t* si = indicator_of(WIDGET(ctx));
  if (si == NULL || si->target == NULL) return RET_OK;
  int32_t page = page_of(si->target);
  if (page != si->value) set_value(si, page, false);
  value_t v;
  if ((si->flags & SLIDE_INDICATOR_MAX_FOLLOWS_TARGET) &&
      answers(si->target, "page_max_number", &v) && value_uint32(&v) != si->max) {
    si->max = value_uint32(&v);
  }
  si->fraction = 0;
  si->driving = false;
  si->shown = si->value;
  repaint_with_target(si);
  return RET_OK;
}

// Where the current dot is drawn while the target is dragged by d pixels of a span S: trunc(d/S)
// pages on, and the rest of d/S as the fraction of the way to the next dot.
void follow_drag(slide_indicator_t* si, int32_t d, int32_t span) {
  float pages = (float)d / (float)span;
  int32_t max = (int32_t)si->max;
  // For example, with span 320, value 1 and d = 480, pages is 1.5, c is 2 and fraction is 0.5, so
  // the dot is half-way from 2 to 3. Integer division truncates toward zero, so d = -480 gives c =
  // 0 and fraction -0.5.
  int32_t c = si->value + d / span;
  si->fraction = pages - std::trunc(pages);
  // With loop, a negative page is wrapped by adding max and then taken modulo max. For example,
  // max 5 and c -1 give shown 4.
  if (si->loop) {
    if (c < 0) c += max;
    si->shown = max != 0 ? c % max : c;
  } else if (si->value == 0 && d < 0) {
    si->shown = 0;
    si->fraction = 0;
  } else if (si->value == max - 1 && d > 0) {
    si->shown = max - 1;
    si->fraction = 0;
  } else {
    si->shown = c;
  }
}

ret_t on_target_offset_changed(void* ctx, event_t* e) {
  slide_indicator_t* si = indicator_of(WIDGET(ctx));
  if (si == NULL || si->target == NULL) return RET_OK;
  widget_t* target = si->target;
  // The page span is the target's width for an indicator wider than tall, and its height
  // otherwise.
  int32_t span = si->widget.w > si->widget.h ? target->w : target->h;
  // A target of no size has no pages to pass between (and no division by its size).
  if (!si->transition || si->driving || span == 0) {
    si->fraction = 0;
    return RET_OK;
  }
  offset_change_event_t* oe = (offset_change_event_t*)e;
  follow_drag(si, (int32_t)(oe->new_offset - oe->old_offset), span);
  si->loop = widget_get_prop_bool(target, "loop", false);
  repaint_with_target(si);
  return RET_OK;
}

// Only forgets the target, which is being destroyed.
ret_t on_target_destroy(void* ctx, event_t*) {
  slide_indicator_t* si = indicator_of(WIDGET(ctx));
  if (si != NULL) si->target = NULL;
  return RET_OK;
}

ret_t on_target_pointer_move(void* ctx, event_t*) {
  slide_indicator_t* si = indicator_of(WIDGET(ctx));
  if (si != NULL) note_activity(si);
  return RET_OK;
}

// The target events that lead to a repaint through on_target_moved.
const uint32_t s_geometry_events[] = {EVT_MOVE, EVT_RESIZE, EVT_MOVE_RESIZE};

// Subscribes to the target. max follows page_max_number only if the target answers it, and the
// first value is copied without being forwarded. The pointer-move subscription is made only if
// auto_hide is nonzero at this moment. Each handler gets si as its context.
void attach(slide_indicator_t* si, widget_t* target) {
  si->target = target;
  value_t v;
  if (answers(target, "page_max_number", &v)) {
    si->max = value_uint32(&v);
    si->flags |= SLIDE_INDICATOR_MAX_FOLLOWS_TARGET;
  }
  set_value(si, page_of(target), false);
  for (uint32_t type : s_geometry_events) widget_on(target, type, on_target_moved, si);
  widget_on(target, EVT_PAGE_CHANGED, on_target_page_changed, si);
  widget_on(target, EVT_OFFSET_CHANGED, on_target_offset_changed, si);
  widget_on(target, EVT_DESTROY, on_target_destroy, si);
  if (si->auto_hide != 0) widget_on(target, EVT_POINTER_MOVE, on_target_pointer_move, si);
}

// The pointer-move subscription goes whatever auto_hide says now: it may have changed since the
// attachment, and no handler may outlive the indicator.
void detach(slide_indicator_t* si) {
  widget_t* target = si->target;
  if (target == NULL) return;
  for (uint32_t type : s_geometry_events) widget_off_by_func(target, type, on_target_moved, si);
  widget_off_by_func(target, EVT_PAGE_CHANGED, on_target_page_changed, si);
  widget_off_by_func(target, EVT_OFFSET_CHANGED, on_target_offset_changed, si);
  widget_off_by_func(target, EVT_DESTROY, on_target_destroy, si);
  widget_off_by_func(target, EVT_POINTER_MOVE, on_target_pointer_move, si);
  si->target = NULL;
}

// A named target is looked up from the parent. Without a name, the first sibling that answers both
// curr_page and page_max_number is taken. The indicator itself never matches, because it answers
// curr_page but not page_max_number.
widget_t* find_target(slide_indicator_t* si) {
  widget_t* parent = si->widget.parent;
  if (parent == NULL) return NULL;
  if (si->indicated_target != NULL) return widget_lookup(parent, si->indicated_target, false);
  value_t v;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    widget_t* child = widget_get_child(parent, i);
    if (answers(child, "curr_page", &v) && answers(child, "page_max_number", &v)) return child;
  }
  return NULL;
}

// Reattaches when there is no target or when the target now has another parent. dirty is set on
// every layout, so the dots are placed again at the next paint.
ret_t slide_indicator_on_layout_children(widget_t* widget) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL, RET_BAD_PARAMS);
  if (si->target == NULL || si->target->parent != widget->parent) {
    detach(si);
    widget_t* target = find_target(si);
    if (target != NULL) attach(si, target);
  }
  si->dirty = true;
  return widget_layout_children_default(widget);
}

/* dot geometry */

bool is_set(const char* text) { return text != NULL && *text != '\0'; }

// Both anchors given win; else the target's centre fills in what is missing, and without a
// target the anchor is the corner.
void anchor_of(slide_indicator_t* si, float* cx, float* cy) {
  widget_t* widget = &si->widget;
  bool has_x = is_set(si->anchor_x);
  bool has_y = is_set(si->anchor_y);
  point_t centre = {0, 0};
  if (!has_x || !has_y) {
    if (si->target == NULL) {
      *cx = *cy = 0;
      return;
    }
    widget_to_global(si->target, &centre);
    centre.x += si->target->w / 2;
    centre.y += si->target->h / 2;
    // The target's centre passes through global coordinates, so it is right whatever parents the
    // two widgets have.
    widget_to_local(widget, &centre);
  }
  *cx = has_x ? ve_eval_ratio_or_px(si->anchor_x, widget->w) : (float)centre.x;
  *cy = has_y ? ve_eval_ratio_or_px(si->anchor_y, widget->h) : (float)centre.y;
}

// The dots go to the side of the indicator nearer the anchor.
bool side_of(const widget_t* widget, float cx, float cy) {
  // For example, a 200x40 indicator with the anchor at (100, 20) fails both tests and gets false.
  // place_on_line then puts a row along the bottom edge.
  return cx > widget->w / 2 || cy < widget->h / 2;
}

// The element destructor given to darray_init, so darray_clear and darray_deinit free each box.
ret_t free_dot(void* dot) {
  ve_mem_free(dot);
  return RET_OK;
}

// A box that cannot be stored is freed at once, which leaves fewer boxes than max.
void push_dot(slide_indicator_t* si, float x, float y) {
  rectf_t* r = VE_ZALLOC(rectf_t);
  if (r == NULL) return;
  *r = rectf_init(x, y, (float)si->size, (float)si->size);
  if (darray_push(&si->dots, r) != RET_OK) ve_mem_free(r);
}

// offset is the distance from the anchor to the first box's leading edge, so the row is centred on
// the anchor. For example, 5 dots with step 16 and size 8 give 2*16 + 4 = 36: the boxes start at
// -36, -20, -4, 12 and 28, and the middle centre lands on 0. With 4 dots, 2*16 + 4 - 8 = 28.
void place_on_line(slide_indicator_t* si, float cx, float cy) {
  widget_t* widget = &si->widget;
  int32_t step = (int32_t)si->spacing;
  int32_t size = (int32_t)si->size;
  int32_t n = (int32_t)si->max;
  int32_t offset = (n / 2) * step + size / 2 - (n % 2 == 0 ? step / 2 : 0);
  bool side = side_of(widget, cx, cy);
  // An indicator taller than it is wide lays its dots from top to bottom.
  bool vertical = widget->w < widget->h;
  float x, y;
  if (vertical) {
    x = (float)(side ? widget->w - si->margin - size : si->margin);
    y = cy - (float)offset;
  } else {
    x = cx - (float)offset;
    y = (float)(side ? si->margin : widget->h - si->margin - size);
  }
  for (int32_t i = 0; i < n; i++) {
    push_dot(si, x, y);
    if (vertical) {
      y += (float)step;
    } else {
      x += (float)step;
    }
  }
  // The current dot grows by a fifth of the step, in integer division, so a step of 16 gives 3.
  si->enlarge = (float)(step / 5);
}

// The dots lie on a circle centred on the anchor. Its radius is the anchor's distance from the
// indicator's centre, less the margin and half a dot. angle is the direction from the anchor to
// that centre. half is the angle from the middle dot to an end one, reckoned as in place_on_line,
// and side decides which way the dots run.
void place_on_arc(slide_indicator_t* si, float cx, float cy) {
  widget_t* widget = &si->widget;
  float step = si->spacing / 180 * PI;
  float half_w = (float)(widget->w / 2);
  float half_h = (float)(widget->h / 2);
  float half_size = (float)(si->size / 2);
  int32_t n = (int32_t)si->max;
  float angle = std::atan2(cy - half_h, half_w - cx);
  float r = std::sqrt((cx - half_w) * (cx - half_w) + (cy - half_h) * (cy - half_h)) -
            (float)si->margin - half_size;
  float half = (float)(n / 2) * step - (n % 2 == 0 ? step / 2 : 0);
  bool side = side_of(widget, cx, cy);
  float start = side ? angle - half - THREE_HALF_PI : angle + half + HALF_PI;
  for (int32_t i = 0; i < n; i++) {
    float theta = side ? start + (float)i * step : start - (float)i * step;
    push_dot(si, cx + r * std::sin(theta) - half_size, cy + r * std::cos(theta) - half_size);
  }
  // enlarge is a fifth of the chord between neighbouring dots, which is 2 r sin(step/2).
  si->enlarge = std::sin(step / 2) * r * 2 / 5;
}

typedef void (*place_dots_t)(slide_indicator_t* si, float cx, float cy);

// Boxes are rebuilt only when dirty or when their count differs from max, for example after
// on_paint_begin read a new page_max_number.
void update_dots(slide_indicator_t* si, place_dots_t place) {
  if (si->dots.size == si->max && !si->dirty) return;
  si->dirty = false;
  darray_clear(&si->dots);
  float cx, cy;
  anchor_of(si, &cx, &cy);
  place(si, cx, cy);
}

/* painting */

float weight_of(const slide_indicator_t* si, int32_t i) {
  int32_t s = si->shown;
  float f = si->fraction;
  int32_t max = (int32_t)si->max;
  if (f > 0) {
    if (i == s) return 1 - f;
    if (i == s + 1 || (si->loop && s + 1 >= max && i == 0)) return f;
  } else if (f < 0) {
    if (i == s) return 1 + f;
    if (i == s - 1 || (si->loop && s - 1 < 0 && i == max - 1)) return f;
  } else if (i == s) {
    return 1;
  }
  return 0;
}

// A circle (inside the box's smaller side) or a square, filled or outlined, on the vector canvas.
void draw_shape(canvas_t* c, rectf_t r, color_t color, bool circle, bool fill) {
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg == NULL) return;
  vgcanvas_save(vg);
  // The canvas's alpha and origin are copied onto the vector canvas inside save/restore, so they
  // do not outlast this shape.
  vgcanvas_set_global_alpha(vg, (float)c->global_alpha / 255.0f);
  vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
  vgcanvas_begin_path(vg);
  if (fill) {
    vgcanvas_set_fill_color(vg, color);
  } else {
    vgcanvas_set_stroke_color(vg, color);
  }
  if (circle) {
    float d = std::min(r.w, r.h);
    vgcanvas_arc(vg, r.x + d / 2, r.y + d / 2, d / 2, 0, 2 * PI, false);
  } else {
    vgcanvas_rect(vg, r.x, r.y, r.w, r.h);
  }
  if (fill) {
    vgcanvas_fill(vg);
  } else {
    vgcanvas_stroke(vg);
  }
  vgcanvas_restore(vg);
}

// Fills through the plain canvas and truncates the box to whole pixels.
void fill_box(canvas_t* c, rectf_t r, color_t color) {
  canvas_set_fill_color(c, color);
  canvas_fill_rect(c, (int32_t)r.x, (int32_t)r.y, (int32_t)r.w, (int32_t)r.h);
}

// Grows the box about its centre. For example, an 8x8 box grown by 3 becomes 11x11, moved 1.5 up
// and 1.5 left.
rectf_t grown(rectf_t r, float by) {
  return rectf_init(r.x - by / 2, r.y - by / 2, r.w + by, r.h + by);
}

// Draws the style's named image centred on the box. It answers false when the style names no image
// or the image does not load, so the caller draws a shape instead.
bool draw_icon(widget_t* widget, canvas_t* c, rectf_t r, const char* style_name) {
  const char* name = style_get_str(widget->style_obj, style_name, NULL);
  bitmap_t img;
  if (!is_set(name) || widget_load_image(widget, name, &img) != RET_OK) return false;
  canvas_draw_icon(c, &img, (int32_t)(r.x + (float)((int32_t)r.w / 2)),
                   (int32_t)(r.y + (float)((int32_t)r.h / 2)));
  return true;
}

// A linear blend, truncated: from 0 to 255 at t 0.5 gives 127.
uint8_t mix_channel(uint8_t from, uint8_t to, float t) {
  return (uint8_t)((float)from + ((float)to - (float)from) * t);
}

color_t mix(color_t from, color_t to, float t) {
  return color_init(mix_channel(from.rgba.r, to.rgba.r, t), mix_channel(from.rgba.g, to.rgba.g, t),
                    mix_channel(from.rgba.b, to.rgba.b, t), mix_channel(from.rgba.a, to.rgba.a, t));
}

bool is_rect_mode(int32_t mode) {
  return mode == INDICATOR_DEFAULT_PAINT_FILL_RECT || mode == INDICATOR_DEFAULT_PAINT_STROKE_RECT;
}

bool is_stroke_mode(int32_t mode) {
  return mode == INDICATOR_DEFAULT_PAINT_STROKE_DOT || mode == INDICATOR_DEFAULT_PAINT_STROKE_RECT;
}

// A dot on its way between normal and current: colour and size in proportion to t.
void draw_passing(slide_indicator_t* si, canvas_t* c, rectf_t r, color_t fg, color_t selected,
                  float t) {
  int32_t mode = si->default_paint;
  color_t color = mix(fg, selected, t);
  // In stroke modes the outline blends from fg toward selected. The inside is then filled with
  // selected at an alpha that grows from transparent at t 0.
  color_t inner = is_stroke_mode(mode) ? mix(color_init(0, 0, 0, 0), selected, t)
                                       : color_init(0, 0, 0, 0);
  bool circle = !is_rect_mode(mode);
  r = grown(r, si->enlarge * t);
  draw_shape(c, r, color, circle, !is_stroke_mode(mode));
  if (is_stroke_mode(mode)) draw_shape(c, r, inner, circle, true);
}

// The auto and fill_dot modes, and any mode not listed below, draw a filled circle.
void draw_normal(slide_indicator_t* si, canvas_t* c, rectf_t r, color_t fg) {
  switch (si->default_paint) {
    case INDICATOR_DEFAULT_PAINT_STROKE_DOT:
      draw_shape(c, r, fg, true, false);
      break;
    case INDICATOR_DEFAULT_PAINT_FILL_RECT:
      fill_box(c, r, fg);
      break;
    case INDICATOR_DEFAULT_PAINT_STROKE_RECT:
      canvas_set_stroke_color(c, fg);
      canvas_stroke_rect(c, (int32_t)r.x, (int32_t)r.y, (int32_t)r.w, (int32_t)r.h);
      break;
    default:
      draw_shape(c, r, fg, true, true);
      break;
  }
}

// With transition the current dot is drawn enlarged. The rect modes draw a filled square, through
// the plain canvas with transition and through the vector canvas without it. Every other mode, the
// stroke ones included, draws a filled circle.
void draw_current(slide_indicator_t* si, canvas_t* c, rectf_t r, color_t selected) {
  if (si->transition) r = grown(r, si->enlarge);
  if (!is_rect_mode(si->default_paint)) {
    draw_shape(c, r, selected, true, true);
  } else if (si->transition) {
    fill_box(c, r, selected);
  } else {
    draw_shape(c, r, selected, false, true);
  }
}

// t is the dot's weight: 1 for current, 0 for normal, and anything between for a dot in passage.
// Style icons are used only without transition, and the active icon only for a t of exactly 1.
void draw_dot(slide_indicator_t* si, canvas_t* c, rectf_t r, float t) {
  widget_t* widget = &si->widget;
  if (!si->transition && draw_icon(widget, c, r, t == 1 ? "active_icon" : "icon")) return;
  color_t none = color_init(0, 0, 0, 0);
  color_t fg = style_get_color(widget->style_obj, "fg_color", none);
  color_t selected = style_get_color(widget->style_obj, "selected_fg_color", none);
  if (si->transition && t > 0 && t < 1) {
    draw_passing(si, c, r, fg, selected, t);
  } else if (t != 1) {
    draw_normal(si, c, r, fg);
  } else {
    draw_current(si, c, r, selected);
  }
}

// A box's index is its page number, so box i is drawn with the weight of page i.
ret_t paint_dots(widget_t* widget, canvas_t* c, place_dots_t place) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL && c != NULL, RET_BAD_PARAMS);
  update_dots(si, place);
  for (uint32_t i = 0; i < si->dots.size; i++) {
    rectf_t r = *(rectf_t*)si->dots.elms[i];
    draw_dot(si, c, r, std::fabs(weight_of(si, (int32_t)i)));
  }
  return RET_OK;
}

// Reads page_max_number again before each paint while max follows the target. A changed page count
// then makes update_dots rebuild on the count mismatch.
ret_t slide_indicator_on_paint_begin(widget_t* widget, canvas_t*) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL, RET_BAD_PARAMS);
  value_t v;
  if ((si->flags & SLIDE_INDICATOR_MAX_FOLLOWS_TARGET) && si->target != NULL &&
      answers(si->target, "page_max_number", &v)) {
    si->max = value_uint32(&v);
  }
  return RET_OK;
}

/* input */

void tap(slide_indicator_t* si, pointer_event_t* e) {
  point_t p = {e->x, e->y};
  widget_to_local(&si->widget, &p);
  for (uint32_t i = 0; i < si->dots.size; i++) {
    const rectf_t* r = (const rectf_t*)si->dots.elms[i];
    if (r->x <= p.x && p.x < r->x + r->w && r->y <= p.y && p.y < r->y + r->h) {
      set_value(si, (int32_t)i, true);
      return;
    }
  }
}

// A tap needs both down and up on the indicator: up counts only if the flag set on down is still
// there, and an aborted press clears that flag.
ret_t slide_indicator_on_event(widget_t* widget, event_t* e) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      si->flags |= SLIDE_INDICATOR_PRESSED;
      widget_set_state(widget, "pressed");
      break;
    case EVT_POINTER_MOVE:
      note_activity(si);
      break;
    case EVT_POINTER_UP:
      if (si->flags & SLIDE_INDICATOR_PRESSED) tap(si, (pointer_event_t*)e);
      si->flags &= ~SLIDE_INDICATOR_PRESSED;
      widget_set_state(widget, "normal");
      break;
    case EVT_POINTER_DOWN_ABORT:
      si->flags &= ~SLIDE_INDICATOR_PRESSED;
      widget_set_state(widget, "normal");
      break;
    // The indicator's own geometry moves its dots, so the boxes are rebuilt at the next paint.
    case EVT_MOVE:
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      si->dirty = true;
      break;
    default:
      break;
  }
  return RET_OK;
}

/* properties */

enum prop_t {
  PROP_VALUE,
  PROP_CURR_PAGE,
  PROP_MAX,
  PROP_DEFAULT_PAINT,
  PROP_AUTO_HIDE,
  PROP_MARGIN,
  PROP_SPACING,
  PROP_SIZE,
  PROP_ANCHOR_X,
  PROP_ANCHOR_Y,
  PROP_INDICATED_TARGET,
  PROP_TRANSITION,
  PROP_COUNT,
};

const char* const s_prop_names[PROP_COUNT] = {
    "value",   "curr_page", "max",      "default_paint", "auto_hide",        "margin",
    "spacing", "size",      "anchor_x", "anchor_y",      "indicated_target", "transition"};

int32_t prop_of(const char* name) {
  for (int32_t i = 0; i < PROP_COUNT; i++) {
    if (strcmp(name, s_prop_names[i]) == 0) return i;
  }
  return PROP_COUNT;
}

ret_t slide_indicator_get_prop(widget_t* widget, const char* name, value_t* v) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  switch (prop_of(name)) {
    case PROP_VALUE:
    // value and curr_page are the same number.
    case PROP_CURR_PAGE: value_set_int32(v, si->value); break;
    case PROP_MAX: value_set_uint32(v, si->max); break;
    case PROP_DEFAULT_PAINT: value_set_int32(v, si->default_paint); break;
    case PROP_AUTO_HIDE: value_set_int32(v, si->auto_hide); break;
    case PROP_MARGIN: value_set_int32(v, si->margin); break;
    case PROP_SPACING: value_set_float(v, si->spacing); break;
    case PROP_SIZE: value_set_uint32(v, si->size); break;
    case PROP_ANCHOR_X: value_set_str(v, si->anchor_x); break;
    case PROP_ANCHOR_Y: value_set_str(v, si->anchor_y); break;
    case PROP_INDICATED_TARGET: value_set_str(v, si->indicated_target); break;
    case PROP_TRANSITION: value_set_bool(v, si->transition); break;
    default: return RET_NOT_FOUND;
  }
  return RET_OK;
}

// A name outside the table changes nothing.
ret_t set_default_paint_prop(widget_t* widget, const value_t* v) {
  // A number is used as the mode as it is. A string is matched against s_default_paint_names, so
  // for example "stroke_rect" selects mode 4.
  if (v->type != VALUE_TYPE_STRING) return slide_indicator_set_default_paint(widget, value_int32(v));
  const char* name = value_str(v);
  for (int32_t i = 0; i < (int32_t)ARRAY_SIZE(s_default_paint_names); i++) {
    if (name != NULL && strcmp(name, s_default_paint_names[i]) == 0) {
      return slide_indicator_set_default_paint(widget, i);
    }
  }
  return RET_OK;
}

ret_t slide_indicator_set_prop(widget_t* widget, const char* name, const value_t* v) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  switch (prop_of(name)) {
    case PROP_VALUE:
    case PROP_CURR_PAGE: return slide_indicator_set_value(widget, value_int32(v));
    case PROP_MAX: return slide_indicator_set_max(widget, value_uint32(v));
    case PROP_DEFAULT_PAINT: return set_default_paint_prop(widget, v);
    case PROP_AUTO_HIDE: return slide_indicator_set_auto_hide(widget, value_uint16(v));
    case PROP_MARGIN: return slide_indicator_set_margin(widget, value_int32(v));
    case PROP_SPACING: return slide_indicator_set_spacing(widget, value_float32(v));
    case PROP_SIZE: return slide_indicator_set_size(widget, value_uint32(v));
    case PROP_ANCHOR_X: return slide_indicator_set_anchor_x(widget, value_str(v));
    case PROP_ANCHOR_Y: return slide_indicator_set_anchor_y(widget, value_str(v));
    case PROP_INDICATED_TARGET:
      return slide_indicator_set_indicated_target(widget, value_str(v));
    case PROP_TRANSITION: return slide_indicator_set_transition(widget, value_bool(v));
    default: return RET_NOT_FOUND;
  }
}

// The auto-hide idle is removed first, then the boxes are freed, then the target's subscriptions
// go, because their handlers hold this indicator as context.
ret_t slide_indicator_on_destroy(widget_t* widget) {
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL, RET_BAD_PARAMS);
  if (si->idle_id != 0) widget_remove_idle(widget, si->idle_id);
  si->idle_id = 0;
  darray_deinit(&si->dots);
  detach(si);
  VE_FREE(si->anchor_x);
  VE_FREE(si->anchor_y);
  VE_FREE(si->indicated_target);
  return RET_OK;
}

// transition and curr_page are not listed, so neither is cloned or saved.
const char* const s_slide_indicator_props[] = {
    "value",  "max",     "default_paint", "auto_hide", "indicated_target",
    "margin", "spacing", "size",          "anchor_x",  "anchor_y",        NULL};

// The two kinds differ only in their name and in where the dots go.
widget_vtable_t indicator_class(const char* type, widget_create_t create,
                                widget_on_paint_t paint) {
  widget_vtable_t vt;
  vt.size = sizeof(slide_indicator_t);
  vt.type = type;
  vt.clone_props = s_slide_indicator_props;
  vt.persistent_props = s_slide_indicator_props;
  vt.parent = widget_base_vt();
  vt.create = create;
  vt.get_prop = slide_indicator_get_prop;
  vt.set_prop = slide_indicator_set_prop;
  vt.on_paint_self = paint;
  vt.on_paint_begin = slide_indicator_on_paint_begin;
  vt.on_layout_children = slide_indicator_on_layout_children;
  vt.on_event = slide_indicator_on_event;
  vt.on_destroy = slide_indicator_on_destroy;
  return vt;
}

const widget_vtable_t s_slide_indicator_vtable =
    indicator_class("slide_indicator", slide_indicator_create, slide_indicator_paint_linear);
const widget_vtable_t s_slide_indicator_arc_vtable = indicator_class(
    "slide_indicator_arc", slide_indicator_arc_create, slide_indicator_paint_arc);

// Sets the kind's default spacing and the dot size. Through free_dot, the dots array owns its
// boxes.
widget_t* create_indicator(widget_t* parent, const widget_vtable_t* vt, int32_t x, int32_t y,
                           int32_t w, int32_t h, float spacing) {
  widget_t* widget = widget_create(parent, vt, x, y, w, h);
  slide_indicator_t* si = indicator_of(widget);
  return_value_if_fail(si != NULL, NULL);
  si->spacing = spacing;
  si->size = DOT_SIZE;
  darray_init(&si->dots, DOTS_CAPACITY, free_dot, NULL);
  return widget;
}

}  // namespace

widget_t* slide_indicator_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return create_indicator(parent, &s_slide_indicator_vtable, x, y, w, h, LINEAR_SPACING);
}

widget_t* slide_indicator_arc_create(widget_t* parent, int32_t x, int32_t y, int32_t w,
                                     int32_t h) {
  return create_indicator(parent, &s_slide_indicator_arc_vtable, x, y, w, h, ARC_SPACING);
}

// Accepts both kinds, so every slide_indicator_* call also works on the arc kind.
widget_t* slide_indicator_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_slide_indicator_vtable) ||
                 widget_is_instance_of(widget, &s_slide_indicator_arc_vtable)
             ? widget
             : NULL;
}

ret_t slide_indicator_paint_linear(widget_t* widget, canvas_t* c) {
  return paint_dots(widget, c, place_on_line);
}

ret_t slide_indicator_paint_arc(widget_t* widget, canvas_t* c) {
  return paint_dots(widget, c, place_on_arc);
}

// Declares si in the caller's scope and returns RET_BAD_PARAMS for a widget of neither kind.
#define INDICATOR_OR_BAD_PARAMS(widget)          \
  slide_indicator_t* si = indicator_of(widget); \
  return_value_if_fail(si != NULL, RET_BAD_PARAMS)

ret_t slide_indicator_set_value(widget_t* widget, int32_t value) {
  INDICATOR_OR_BAD_PARAMS(widget);
  return set_value(si, value, true);
}

// A max set by hand stops following the target. With the flag cleared, on_paint_begin and
// page-change events leave it alone.
ret_t slide_indicator_set_max(widget_t* widget, uint32_t max) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->max = max;
  si->flags &= ~SLIDE_INDICATOR_MAX_FOLLOWS_TARGET;
  mark_dirty(si);
  return RET_OK;
}

ret_t slide_indicator_set_default_paint(widget_t* widget, int32_t mode) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->default_paint = mode;
  return widget_invalidate(widget, NULL);
}

// Replaces any running idle. A nonzero time restarts the countdown from now, and 0 leaves no idle.
// The subscription to the target's pointer moves is made only in attach, so a change here affects
// it only after a reattach.
ret_t slide_indicator_set_auto_hide(widget_t* widget, uint16_t ms) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->auto_hide = ms;
  if (si->idle_id != 0) widget_remove_idle(widget, si->idle_id);
  si->idle_id = 0;
  if (ms != 0) {
    si->last_activity = clock_now();
    si->idle_id = widget_add_idle(widget, on_auto_hide_idle);
  }
  return RET_OK;
}

ret_t slide_indicator_set_margin(widget_t* widget, int32_t margin) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->margin = margin;
  mark_dirty(si);
  return RET_OK;
}

ret_t slide_indicator_set_spacing(widget_t* widget, float spacing) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->spacing = spacing;
  mark_dirty(si);
  return RET_OK;
}

ret_t slide_indicator_set_size(widget_t* widget, uint32_t size) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->size = size;
  mark_dirty(si);
  return RET_OK;
}

ret_t slide_indicator_set_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y) {
  INDICATOR_OR_BAD_PARAMS(widget);
  ve_str_replace(&si->anchor_x, anchor_x);
  ve_str_replace(&si->anchor_y, anchor_y);
  mark_dirty(si);
  return RET_OK;
}

ret_t slide_indicator_set_anchor_x(widget_t* widget, const char* anchor) {
  INDICATOR_OR_BAD_PARAMS(widget);
  return_value_if_fail(anchor != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&si->anchor_x, anchor);
}

ret_t slide_indicator_set_anchor_y(widget_t* widget, const char* anchor) {
  INDICATOR_OR_BAD_PARAMS(widget);
  return_value_if_fail(anchor != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&si->anchor_y, anchor);
}

// Detaches at once. The named target is found at the next layout, when on_layout_children sees
// that there is no target.
ret_t slide_indicator_set_indicated_target(widget_t* widget, const char* name) {
  INDICATOR_OR_BAD_PARAMS(widget);
  detach(si);
  return ve_str_replace(&si->indicated_target, name);
}

ret_t slide_indicator_set_transition(widget_t* widget, bool transition) {
  INDICATOR_OR_BAD_PARAMS(widget);
  si->transition = transition;
  return RET_OK;
}
