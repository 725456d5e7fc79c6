// The slide menu. S = h + spacer is the step between two item positions; xoffset is the row's
// drag offset; ten slots hold the items shown, the middle one at slot 4 or 5.
#include "ext_widgets/slide_menu.h"

#include <SDL_keycode.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/easing.h"
#include "core/log.h"
#include "core/value.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/base/enums.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"
#include "widgets/value_change.h"

namespace {

const int32_t SLOTS = 10;
// A press becomes a drag only once the pointer has moved more than this many pixels horizontally
// from where it went down.
const int32_t DRAG_THRESHOLD = 9;
// Duration passed to the animator of every glide started by glide_to.
const uint32_t GLIDE_DURATION = 500;
// Values of align_v. Any other value, such as the 3 set at creation, puts items on the bottom
// edge.
const int32_t ALIGN_MIDDLE = 1;
const int32_t ALIGN_TOP = 2;
// Lowest min_scale that slide_menu_set_min_scale accepts.
const float MIN_SCALE_FLOOR = 0.5f;

// Gives NULL for a widget that is not a slide menu, which the public functions turn into
// RET_BAD_PARAMS.
slide_menu_t* menu_of(widget_t* widget) { return (slide_menu_t*)slide_menu_cast(widget); }

int32_t children_of(widget_t* widget) { return widget_count_children(widget); }

// The index brought into [0, n) by a remainder, so that a value far outside the items takes
// one step; callers pass differences in 64 bits, where they cannot overflow.
int32_t wrap(int64_t i, int32_t n) {
  // n must be positive, and every caller checks for children first. Example: wrap(-1, 10) is 9 and
  // wrap(23, 10) is 3.
  int64_t r = i % n;
  return (int32_t)(r < 0 ? r + n : r);
}

// May be zero, so the functions that divide by it check for that first.
int32_t step_of(const slide_menu_t* m) { return m->widget.h + m->spacer; }

// Rounds half away from zero.
int32_t round_away(double x) { return (int32_t)std::lround(x); }

// Counts the positions that fit: the full-size middle item plus as many shrunk ones (min_scale *
// h) as the rest of the width holds, capped at SLOTS and at the child count. Example: w 400, h
// 100, min_scale 0.8 give 300 / 80 = 3.75, truncated to 3, plus 1, so four. A zero width or height
// gives 0, which stops choosing and painting early.
int32_t shown_positions(const slide_menu_t* m) {
  const widget_t* w = &m->widget;
  if (w->w == 0 || w->h == 0) return 0;
  int32_t n = (int32_t)((w->w - w->h) / (m->min_scale * w->h)) + 1;
  if (n > 9) n = 10;
  int32_t children = widget_count_children((widget_t*)w);
  if (n >= children) n = children;
  return n;
}

struct band_t {
  int32_t left;
  int32_t width;
};

// Finds the centred strip that painting is clipped to: the middle item plus an even number k of
// shrunk items, so both sides hold the same count. Example: with four shown, k is 2, so for w 400,
// h 100 and min_scale 0.8 the width is 100 + 2 * 80 = 260 and left is 70. With one or two shown, k
// is 0 and the width is h.
band_t band_of(const slide_menu_t* m, int32_t n_shown) {
  int32_t h = m->widget.h;
  int32_t k = n_shown - 1 > 1 ? n_shown - 1 : 1;
  if (k % 2 != 0) k--;
  int32_t width = (int32_t)(h + h * k * m->min_scale);
  return {round_away((m->widget.w - width) / 2.0), width};
}

// Size falls linearly from h at distance 0 to min_scale * h at one step, and stays there beyond.
// Example: h 100, spacer 20 (S 120), min_scale 0.8 and distance 60 give 100 * (1 - 60 * 0.2 / 120)
// = 90.
int32_t size_at(const slide_menu_t* m, int32_t distance) {
  int32_t h = m->widget.h;
  int32_t s = step_of(m);
  double size = distance < s ? h * (1 + distance * (m->min_scale - 1) / s) : h * m->min_scale;
  return round_away(size);
}

// A slot's distance from the centre is the row's residual plus whole steps away from the middle
// slot.
int32_t slot_size(const slide_menu_t* m, int32_t slot, int32_t middle, int32_t r) {
  return size_at(m, std::abs(r + step_of(m) * (slot - middle)));
}

struct shown_t {
  int32_t slots[SLOTS];  // child indexes; -1 for an empty slot
  // Slot holding the item that the value points to after the shift.
  int32_t middle;
  int32_t r;             // the residual offset of the row
};

// Chooses the items shown for the current offset and sets the children's visible flags.
shown_t choose(slide_menu_t* m) {
  widget_t* widget = &m->widget;
  shown_t s;
  for (int32_t& slot : s.slots) slot = -1;
  int32_t n = children_of(widget);
  // Every child is hidden first, so only those put in a slot below end up visible.
  for (int32_t i = 0; i < n; i++) widget_get_child(widget, i)->visible = false;
  int32_t shown = shown_positions(m);
  int32_t step = step_of(m);
  s.middle = 0;
  s.r = 0;
  if (shown == 0 || step == 0) return s;
  // Whole steps the drag has moved the row. Example: xoffset -130 with S 120 gives -1.08, rounded
  // to -1, so the item after value takes the middle and r is -10.
  int32_t shift = round_away((double)m->xoffset / step);
  int32_t c = wrap((int64_t)m->value - shift, n);
  // Less than half a step from xoffset, but shift * step alone may pass the int32 limit.
  s.r = (int32_t)((int64_t)m->xoffset - (int64_t)shift * step);
  // An even count's extra item goes right when r < 0 and left otherwise. With the middle at 4 or
  // 5, that slot stays within 0..9 even for ten shown: 4 + 5 = 9 and 5 - 5 = 0.
  s.middle = s.r < 0 ? 4 : 5;
  s.slots[s.middle] = c;
  int32_t j = 1;
  // Fills equal numbers on both sides. For four shown this places one on each side, and the branch
  // below adds the fourth.
  for (; j <= (shown - 1) / 2; j++) {
    s.slots[s.middle - j] = wrap(c - j, n);
    s.slots[s.middle + j] = wrap(c + j, n);
  }
  if (shown % 2 == 0) {
    if (s.r < 0) {
      s.slots[s.middle + j] = wrap(c + j, n);
    } else {
      s.slots[s.middle - j] = wrap(c - j, n);
    }
  }
  band_t band = band_of(m, shown);
  int32_t first = 0, last = SLOTS - 1;
  while (s.slots[first] < 0) first++;
  while (s.slots[last] < 0) last--;
  widget_t* leftmost = widget_get_child(widget, s.slots[first]);
  // If the leftmost item, as placed by the previous layout, starts inside the band, one more item
  // fills the gap. This needs a free slot and a child not already shown, and the right side works
  // the same way.
  if (leftmost->x > band.left && first - 1 >= 0 && shown < n) {
    s.slots[first - 1] = wrap(s.slots[first] - 1, n);
  }
  widget_t* rightmost = widget_get_child(widget, s.slots[last]);
  if (rightmost->x + rightmost->w < band.left + band.width && last + 1 < SLOTS && shown < n) {
    s.slots[last + 1] = wrap(s.slots[last] + 1, n);
  }
  for (int32_t slot : s.slots) {
    if (slot >= 0) widget_get_child(widget, slot)->visible = true;
  }
  return s;
}

// Items are square with side size. widget_layout_children then lays out the item's own children at
// its new size.
void place(slide_menu_t* m, widget_t* item, int32_t x, int32_t size) {
  int32_t h = m->widget.h;
  int32_t y = m->align_v == ALIGN_MIDDLE ? (h - size) / 2 : m->align_v == ALIGN_TOP ? 0 : h - size;
  widget_move_resize(item, x, y, size, size);
  widget_layout_children(item);
}

// Lays the chosen items out from the middle outwards. A menu narrower than twice its height gets
// RET_BAD_PARAMS and is left as it was.
ret_t slide_menu_on_layout_children(widget_t* widget) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  int32_t h = widget->h;
  if (widget->w < 2 * h) return RET_BAD_PARAMS;
  if (children_of(widget) == 0 || h <= 0) return RET_OK;
  shown_t s = choose(m);
  int32_t step = step_of(m);
  int32_t q = size_at(m, step / 2);
  int32_t half_step = step >> 1;
  // The middle item drifts less than the row, so that it meets its neighbour half way.
  int32_t drift = half_step != 0 ? s.r * ((h - q) >> 1) / half_step : 0;
  // Example: h 100, S 120 and min_scale 0.8 give q 90 and half_step 60. r 30 then gives drift 30 *
  // 5 / 60 = 2, so in a menu 400 wide the middle item sits at 150 + 28 = 178 with size 95.
  int32_t x = (widget->w - h) / 2 + s.r - drift;
  widget_t* middle = widget_get_child(widget, s.slots[s.middle]);
  place(m, middle, x, slot_size(m, s.middle, s.middle, s.r));
  int32_t right_x = middle->x;
  // Left items are placed right to left, each ending one spacer before the item placed before it.
  // The filled slots are contiguous, so the loop stops at the first empty one.
  for (int32_t i = s.middle - 1; i >= 0 && s.slots[i] >= 0; i--) {
    int32_t size = slot_size(m, i, s.middle, s.r);
    right_x = right_x - size - m->spacer;
    place(m, widget_get_child(widget, s.slots[i]), right_x, size);
  }
  widget_t* prev = middle;
  for (int32_t i = s.middle + 1; i < SLOTS && s.slots[i] >= 0; i++) {
    widget_t* item = widget_get_child(widget, s.slots[i]);
    place(m, item, prev->x + prev->w + m->spacer, slot_size(m, i, s.middle, s.r));
    prev = item;
  }
  return RET_OK;
}

// An item is drawn only when its horizontal span, in canvas coordinates, overlaps the clip by more
// than a pixel. Otherwise its dirty flag is cleared without drawing.
void paint_item(widget_t* item, canvas_t* c, const rect_t* clip) {
  int32_t left = c->ox + item->x;
  if (left < clip->x + clip->w - 1 && left + item->w > clip->x + 1) {
    widget_paint(item, c);
  } else {
    item->dirty = false;
  }
}

void paint_mask(slide_menu_t* m, canvas_t* c, int32_t band_width) {
  color_t mask = style_get_color(m->widget.style_obj, "mask_color", color_init(0, 0, 0, 0));
  if (mask.rgba.a == 0) return;
  int32_t k = band_width / 2 + 2;
  int32_t x0 = m->widget.w / 2;
  for (int32_t i = 0; i < k; i++) {
    mask.rgba.a = (uint8_t)(255 * i / k);
    canvas_set_stroke_color(c, mask);
    if (x0 - i >= 0) canvas_draw_vline(c, x0 - i, 0, m->widget.h);
    if (x0 + i < m->widget.w) canvas_draw_vline(c, x0 + i, 0, m->widget.h);
  }
}

// Clips to the band on the canvas, and on the vector canvas when there is one. Each side is
// painted from its outermost slot inwards and the middle last, so nearer, larger items overlap
// farther ones. The clip is restored before the mask, so the mask is not limited to the band.
ret_t slide_menu_on_paint_children(widget_t* widget, canvas_t* c) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL && c != NULL, RET_BAD_PARAMS);
  int32_t shown = shown_positions(m);
  if (shown == 0) return RET_OK;
  band_t band = band_of(m, shown);
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t band_rect = rect_init(c->ox + band.left, c->oy, band.width, widget->h);
  rect_t clip = rect_intersect(&saved, &band_rect);
  canvas_save(c);
  canvas_set_clip_rect(c, &clip);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg != NULL) {
    vgcanvas_save(vg);
    vgcanvas_clip_rect(vg, (float)clip.x, (float)clip.y, (float)clip.w, (float)clip.h);
  }
  // choose runs again here, so visibility matches the offset being painted.
  shown_t s = choose(m);
  rect_t menu_rect = rect_init(c->ox, c->oy, widget->w, widget->h);
  rect_t visible = rect_intersect(&menu_rect, &clip);
  for (int32_t i = 0; i < s.middle; i++) {
    if (s.slots[i] >= 0) paint_item(widget_get_child(widget, s.slots[i]), c, &visible);
  }
  for (int32_t i = SLOTS - 1; i > s.middle; i--) {
    if (s.slots[i] >= 0) paint_item(widget_get_child(widget, s.slots[i]), c, &visible);
  }
  paint_item(widget_get_child(widget, s.slots[s.middle]), c, &visible);
  if (vg != NULL) vgcanvas_restore(vg);
  canvas_set_clip_rect(c, &saved);
  canvas_restore(c);
  paint_mask(m, c, band.width);
  return RET_OK;
}

// A grab takes every point. Otherwise only the current item can be the target, and only while it
// is enabled and the point lies in its box, edges included. Points over side items get no target.
widget_t* slide_menu_find_target(widget_t* widget, int32_t x, int32_t y) {
  slide_menu_t* m = menu_of(widget);
  if (m == NULL) return NULL;
  if (widget->grab_widget != NULL) return widget->grab_widget;
  int32_t n = children_of(widget);
  if (n == 0) return NULL;
  point_t p = {x, y};
  widget_to_local(widget, &p);
  widget_t* item = widget_get_child(widget, wrap(m->value, n));
  bool inside = p.x >= item->x && p.x <= item->x + item->w && p.y >= item->y &&
                p.y <= item->y + item->h;
  return item->enable && inside ? item : NULL;
}

// Relayout and repaint happen only when the offset changes. The glide's scroll animator also sets
// the offset through the xoffset property.
ret_t set_xoffset(slide_menu_t* m, int32_t xoffset) {
  if (xoffset == m->xoffset) return RET_OK;
  m->xoffset = xoffset;
  widget_layout_children(&m->widget);
  return widget_invalidate(&m->widget, NULL);
}

// Folds the offset the glide ended at into the value. Example: value 2, xoffset -120 and S 120
// give a shift of -1, so the value becomes 3. The animator is cleared so on_event stops swallowing
// events. xoffset is zeroed before slide_menu_set_value, so the layout it runs shows the new item
// centred.
ret_t on_glide_end(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  slide_menu_t* m = menu_of(widget);
  if (m == NULL) return RET_REMOVE;
  int32_t n = children_of(widget);
  int32_t step = step_of(m);
  int32_t value = m->value;
  if (n > 0 && step != 0) {
    value = wrap((int64_t)m->value - round_away((double)m->xoffset / step), n);
  }
  m->animator = NULL;
  m->xoffset = 0;
  slide_menu_set_value(widget, value);
  widget_invalidate_force(widget, NULL);
  return RET_REMOVE;
}

// Animates xoffset from its current value to target, with a y of 0 that the menu ignores. While
// m->animator is set, on_event stops every event. The current item loses focus until
// slide_menu_set_value focuses the new one.
ret_t glide_to(slide_menu_t* m, int32_t target) {
  if (target == m->xoffset) return RET_OK;
  widget_t* widget = &m->widget;
  widget_animator_t* a =
      widget_animator_scroll_create(widget, GLIDE_DURATION, 0, EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  widget_animator_scroll_set_params(a, m->xoffset, 0, target, 0);
  widget_animator_on(a, EVT_ANIM_END, on_glide_end, widget);
  m->animator = a;
  widget_t* current = widget_get_child(widget, m->value);
  if (current != NULL) widget_set_focused(current, false);
  return widget_animator_start(a);
}

// Gives the offset, in whole steps, for a tap at local x. It is zero inside the middle zone (h
// plus spacer, centred) or with under two children, and negative to the right, so later items move
// in. Example: w 400, h 100, spacer 20 and min_scale 0.8 give right 260, g 100 and S 120. A tap at
// x 300 yields one step (-120), and one at x 370 yields -200 / 120, rounded to two steps (-240).
int32_t tap_target(slide_menu_t* m, int32_t x) {
  widget_t* widget = &m->widget;
  if (children_of(widget) < 2) return 0;
  int32_t h = widget->h;
  int32_t step = step_of(m);
  int32_t right = (widget->w + h + m->spacer) / 2;
  int32_t left = (widget->w - h - m->spacer) / 2;
  int32_t g = (int32_t)(h * m->min_scale + m->spacer);
  if (g <= 0 || step == 0) return 0;
  if (x > right) return step * round_away(-(double)h * ((x - right) / g + 1) / step);
  if (x < left) return step * round_away((double)h * ((left - x) / g + 1) / step);
  return 0;
}

// A drag settles on the step nearest the offset plus the release velocity, so a quick flick
// carries further. A tap that gives no offset only relays the row out.
ret_t release(slide_menu_t* m, const pointer_event_t* e) {
  widget_t* widget = &m->widget;
  velocity_update(&m->velocity, (uint32_t)e->e.time, e->x, e->y);
  int32_t step = step_of(m);
  int32_t target;
  if (m->dragged) {
    target = step != 0 ? step * round_away((double)(int32_t)(m->xoffset + m->velocity.vx) / step)
                       : 0;
  } else {
    point_t p = {e->x, e->y};
    widget_to_local(widget, &p);
    target = tap_target(m, p.x);
    if (target == 0) {
      widget_layout_children(widget);
      return widget_invalidate(widget, NULL);
    }
  }
  return glide_to(m, target);
}

void release_grab(widget_t* widget) {
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
}

// While dragging, xoffset follows the pointer's distance from where it went down. A press becomes
// a drag past DRAG_THRESHOLD, after the target under the pointer is sent EVT_POINTER_DOWN_ABORT to
// cancel its press. The offset follows from the next move on.
ret_t on_pointer_move(slide_menu_t* m, const pointer_event_t* e) {
  widget_t* widget = &m->widget;
  if (m->dragged) {
    velocity_update(&m->velocity, (uint32_t)e->e.time, e->x, e->y);
    set_xoffset(m, e->x - m->xdown);
  } else if (e->pressed && m->pressed && std::abs(e->x - m->xdown) > DRAG_THRESHOLD) {
    pointer_event_t abort;
    pointer_event_init(&abort, EVT_POINTER_DOWN_ABORT, widget, e->x, e->y);
    widget_dispatch_to_target(widget, &abort.e);
    m->dragged = true;
  }
  return m->dragged ? RET_STOP : RET_OK;
}

ret_t slide_menu_on_event(widget_t* widget, event_t* e) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL && e != NULL, RET_BAD_PARAMS);
  // Every event is stopped while a glide runs.
  if (m->animator != NULL) return RET_STOP;
  switch (e->type) {
    case EVT_POINTER_DOWN: {
      const pointer_event_t* p = (const pointer_event_t*)e;
      m->dragged = false;
      m->pressed = true;
      // The parent is asked to route later pointer events to the menu until release_grab.
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      m->xdown = p->x;
      velocity_reset(&m->velocity);
      velocity_update(&m->velocity, (uint32_t)e->time, p->x, p->y);
      return RET_OK;
    }
    case EVT_POINTER_MOVE:
      return on_pointer_move(m, (const pointer_event_t*)e);
    case EVT_POINTER_UP: {
      if (!m->pressed) return RET_OK;
      release(m, (const pointer_event_t*)e);
      // The result is taken before dragged is cleared: a drag's release is stopped, while a tap's
      // passes on.
      ret_t ret = m->dragged ? RET_STOP : RET_OK;
      release_grab(widget);
      m->pressed = false;
      m->dragged = false;
      return ret;
    }
    case EVT_POINTER_DOWN_ABORT:
      if (!m->pressed) return RET_OK;
      // An aborted press drops any drag offset without a relayout.
      m->xoffset = 0;
      m->pressed = false;
      m->dragged = false;
      release_grab(widget);
      log_debug("slide menu: EVT_POINTER_DOWN_ABORT\n");
      return RET_OK;
    case EVT_KEY_UP: {
      uint32_t key = ((const key_event_t*)e)->key;
      // Left brings the previous item to the middle, and right brings the next one.
      if (key == SDLK_LEFT) {
        slide_menu_scroll_to_prev(widget);
        return RET_STOP;
      }
      if (key == SDLK_RIGHT) {
        slide_menu_scroll_to_next(widget);
        return RET_STOP;
      }
      return RET_OK;
    }
    case EVT_WIDGET_LOAD: {
      widget_t* current = widget_get_child(widget, m->value);
      // A menu that already has focus hands it to its current item.
      if (widget->focused && current != NULL) widget_set_focused(current, true);
      return RET_OK;
    }
    default:
      return RET_OK;
  }
}

ret_t slide_menu_get_prop(widget_t* widget, const char* name, value_t* v) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_int32(v, m->value);
  } else if (strcmp(name, "min_scale") == 0) {
    value_set_float(v, m->min_scale);
  } else if (strcmp(name, "align_v") == 0) {
    value_set_int32(v, m->align_v);
  } else if (strcmp(name, "spacer") == 0) {
    value_set_int32(v, m->spacer);
  } else if (strcmp(name, "xoffset") == 0) {
    value_set_int32(v, m->xoffset);
  } else if (strcmp(name, "yoffset") == 0) {
    // The menu never scrolls vertically, so yoffset reads as 0 and writes to it are ignored.
    value_set_int32(v, 0);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t slide_menu_set_prop(widget_t* widget, const char* name, const value_t* v) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) return slide_menu_set_value(widget, value_int32(v));
  if (strcmp(name, "min_scale") == 0) return slide_menu_set_min_scale(widget, value_float(v));
  if (strcmp(name, "align_v") == 0) {
    // Takes a number or an align_v name. An unknown name is ignored and returns RET_OK.
    if (v->type != VALUE_TYPE_STRING) return slide_menu_set_align_v(widget, value_int32(v));
    const name_value_entry_t* align = align_v_find_by_name(value_str(v));
    return align != NULL ? slide_menu_set_align_v(widget, align->value) : RET_OK;
  }
  if (strcmp(name, "spacer") == 0) return slide_menu_set_spacer(widget, value_int32(v));
  if (strcmp(name, "xoffset") == 0) return set_xoffset(m, value_int32(v));
  if (strcmp(name, "yoffset") == 0) return RET_OK;
  return RET_NOT_FOUND;
}

// xoffset is left out, so a drag offset is neither cloned nor saved.
const char* const s_slide_menu_props[] = {"value", "align_v", "min_scale", "spacer", NULL};

const widget_vtable_t s_slide_menu_vtable = {
    .size = sizeof(slide_menu_t),
    .type = "slide_menu",
    .clone_props = s_slide_menu_props,
    .persistent_props = s_slide_menu_props,
    .flags = WIDGET_FLAG_FOCUSABLE,
    .parent = widget_base_vt(),
    .create = slide_menu_create,
    .get_prop = slide_menu_get_prop,
    .set_prop = slide_menu_set_prop,
    .find_target = slide_menu_find_target,
    .on_paint_children = slide_menu_on_paint_children,
    .on_layout_children = slide_menu_on_layout_children,
    .on_event = slide_menu_on_event,
};

}  // namespace

widget_t* slide_menu_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_slide_menu_vtable, x, y, w, h);
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, NULL);
  // Starts at value 1, with items on the bottom edge (align_v 3) and min_scale 0.8.
  m->value = 1;
  m->align_v = 3;
  m->min_scale = 0.8f;
  return widget;
}

widget_t* slide_menu_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_slide_menu_vtable) ? widget : NULL;
}

// The index is stored as given, and layout brings it into range with wrap. A will-change handler
// can veto the change. Layout and repaint run even for an unchanged value, which on_glide_end
// relies on after zeroing xoffset.
ret_t slide_menu_set_value(widget_t* widget, int32_t index) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  if (index != m->value) {
    value_t old_value, new_value;
    value_set_int32(&old_value, m->value);
    value_set_int32(&new_value, index);
    if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
    m->value = index;
    widget_t* current = widget_get_child(widget, index);
    if (current != NULL) widget_set_focused(current, true);
    widget_value_changed(widget, &old_value, &new_value);
  }
  widget_layout_children(widget);
  return widget_invalidate(widget, NULL);
}

ret_t slide_menu_set_align_v(widget_t* widget, int32_t align_v) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  m->align_v = align_v;
  return widget_invalidate(widget, NULL);
}

// Clamps to [0.5, 1]; a NaN fails the first test and becomes 0.5.
ret_t slide_menu_set_min_scale(widget_t* widget, float min_scale) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  if (!(min_scale >= MIN_SCALE_FLOOR)) min_scale = MIN_SCALE_FLOOR;
  if (min_scale >= 1) min_scale = 1;
  m->min_scale = min_scale;
  return widget_invalidate(widget, NULL);
}

ret_t slide_menu_set_spacer(widget_t* widget, int32_t spacer) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  m->spacer = spacer;
  return widget_invalidate(widget, NULL);
}

// Glides one step right, so on_glide_end then lowers the value by one: 3 becomes 2.
ret_t slide_menu_scroll_to_prev(widget_t* widget) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return glide_to(m, m->xoffset + step_of(m));
}

// Glides one step left, so the value rises by one and wraps from the last child to 0.
ret_t slide_menu_scroll_to_next(widget_t* widget) {
  slide_menu_t* m = menu_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  return glide_to(m, m->xoffset - step_of(m));
}
