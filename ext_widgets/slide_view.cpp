// The slide view: activation with vetoable value events, swipes that animate to a neighbour or
// spring back, auto play, painting two pages during a slide, and per-page focus memory.
#include "ext_widgets/slide_view.h"

#include <SDL_keycode.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/easing.h"
#include "core/idle.h"
#include "core/idle_info.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"
#include "framework/widget/widget_paint.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"
#include "widgets/focus_path.h"
#include "widgets/value_change.h"

namespace {

// Pixels along the slide axis that the pointer must move past the down point before on_move turns
// a press into a drag. on_pointer_up also sends a release that moved less than this back to offset
// 0.
const int32_t DEFAULT_DRAG_THRESHOLD = 10;
// Duration handed to the scroll animator for every slide. It is also added to the auto play
// interval when the timer period is computed.
const int32_t DEFAULT_ANIMATING_TIME = 500;
// Initial capacity of every str_t that holds a focus path, both the view's own and the temporary
// one in save_target.
const uint32_t FOCUS_PATH_CAPACITY = 16;
// A release slower than this (pixels per second) that moved less than half a page springs back.
const int32_t FLICK_VELOCITY = 100;
// String property stored on each page. It holds the focus path, relative to the view, of the
// page's last focused descendant; save_target writes it and restore_target reads it back.
const char* const PROP_SAVE_TARGET = "save_target";

// Returns NULL for any widget that is not a slide view, so every callback checks the result before
// touching view fields.
slide_view_t* view_of(widget_t* widget) { return (slide_view_t*)slide_view_cast(widget); }

// Every child counts as a page; there is no filtering by type or visibility.
int32_t page_count(widget_t* widget) { return widget_count_children(widget); }

// Returns NULL when active is out of range. activate stores an index without checking it, so the
// stored index can point past the last child, for example before children are added.
widget_t* active_page(slide_view_t* view) {
  widget_t* widget = &view->widget;
  if (view->active < 0 || view->active >= page_count(widget)) return NULL;
  return widget_get_child(widget, view->active);
}

// Compares the type name rather than the vtable; save_target uses it to stop at a nested slide
// view.
bool is_slide_view(widget_t* widget) {
  const char* type = widget_get_type(widget);
  return type != NULL && strcmp(type, "slide_view") == 0;
}

// The indices travel as uint32 values. The dispatch result is returned so that activate can see a
// listener's RET_STOP on EVT_VALUE_WILL_CHANGE.
ret_t dispatch_value_event(widget_t* widget, uint32_t type, int32_t from, int32_t to) {
  value_change_event_t e;
  value_change_event_init(&e, type, widget);
  value_set_uint32(&e.old_value, (uint32_t)from);
  value_set_uint32(&e.new_value, (uint32_t)to);
  return widget_dispatch(widget, &e.e);
}

// Gives RET_NOT_FOUND when there is no active page, so callers can ignore the result.
ret_t save_target_of_active(slide_view_t* view) {
  widget_t* page = active_page(view);
  return page != NULL ? slide_view_save_target(&view->widget, page) : RET_NOT_FOUND;
}

// Deferred focus. It resolves the path stored by restore_target and focuses that widget on the
// next idle pass. The id is cleared first so restore_target can schedule a new idle later;
// RET_REMOVE makes it one-shot.
ret_t on_focus_idle(const idle_info_t* idle) {
  slide_view_t* view = view_of(WIDGET(idle->ctx));
  if (view == NULL) return RET_REMOVE;
  view->focus_idle_id = 0;
  focus_path_focus(focus_path_resolve(&view->widget, view->focus_path.str));
  return RET_REMOVE;
}

// Runs once after creation, when the children exist. It restores the saved focus of the active
// page only if the view already holds focus.
ret_t on_first_idle(const idle_info_t* idle) {
  slide_view_t* view = view_of(WIDGET(idle->ctx));
  if (view == NULL) return RET_REMOVE;
  view->first_idle_id = 0;
  if (view->widget.focused) slide_view_restore_target(&view->widget);
  return RET_REMOVE;
}

// While the pointer is down the pages move under it: repaint on every pass of the loop.
ret_t on_idle_repaint(const idle_info_t* idle) {
  slide_view_t* view = view_of(WIDGET(idle->ctx));
  if (view == NULL) return RET_REMOVE;
  if (view->pressed) widget_invalidate(&view->widget, NULL);
  // Always repeats, so this idle lives until on_destroy removes it through repaint_idle_id.
  return RET_REPEAT;
}

// Activation without animation; force also runs it for the index that is already active.
ret_t activate(slide_view_t* view, int32_t index, bool force) {
  widget_t* widget = &view->widget;
  // An unchanged index without force, or a view with no children, only stores the index. No events
  // are dispatched and no focus is saved.
  if ((!force && index == view->active) || widget->children == NULL) {
    view->active = index;
    return RET_OK;
  }
  // The focus of the outgoing page must be recorded before it stops being the active one.
  save_target_of_active(view);
  // A listener returning RET_STOP on WILL_CHANGE vetoes the change: active keeps its old value and
  // no further events are sent.
  if (dispatch_value_event(widget, EVT_VALUE_WILL_CHANGE, view->active, index) != RET_STOP) {
    int32_t old = view->active;
    view->active = index;
    dispatch_value_event(widget, EVT_VALUE_CHANGED, old, index);
    event_t changed = event_init(EVT_PAGE_CHANGED, widget);
    widget_dispatch(widget, &changed);
    widget_invalidate(widget, NULL);
  }
  // Runs whether or not the change was vetoed, so focus is scheduled for whichever page is active
  // afterwards.
  slide_view_restore_target(widget);
  return RET_OK;
}

// The sign of the final offset selects the page: negative means the slide revealed prev, positive
// means next, and zero (a spring back) keeps the current page. The offsets are then zeroed
// directly, so no EVT_OFFSET_CHANGED is sent, and animating is cleared so input is accepted again.
ret_t on_animation_end(void* ctx, event_t*) {
  slide_view_t* view = view_of(WIDGET(ctx));
  if (view == NULL) return RET_REMOVE;
  widget_t* widget = &view->widget;
  if ((view->xoffset < 0 || view->yoffset < 0) && view->prev != NULL) {
    slide_view_set_active(widget, (uint32_t)widget_index_of(view->prev));
  } else if ((view->xoffset > 0 || view->yoffset > 0) && view->next != NULL) {
    slide_view_set_active(widget, (uint32_t)widget_index_of(view->next));
  }
  view->xoffset = 0;
  view->yoffset = 0;
  view->animating = 0;
  view->prev = NULL;
  view->next = NULL;
  widget->dirty = 0;
  widget_invalidate(widget, NULL);
  return RET_REMOVE;
}

// Builds a scroll animator from the given offsets to the targets with a sine ease-in-out over
// animating_time. Setting animating makes on_event ignore all input and animate_to return RET_BUSY
// until on_animation_end runs. On allocation failure it returns RET_OOM without marking the view
// busy.
ret_t start_animation(slide_view_t* view, int32_t x_from, int32_t y_from, int32_t x_to,
                      int32_t y_to) {
  widget_t* widget = &view->widget;
  widget_animator_t* a = widget_animator_scroll_create(widget, (uint32_t)view->animating_time, 0,
                                                       EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  widget_animator_scroll_set_params(a, x_from, y_from, x_to, y_to);
  widget_animator_on(a, EVT_ANIM_END, on_animation_end, widget);
  widget_animator_start(a);
  view->animating = 1;
  return RET_OK;
}

// Slides a full page towards next: the offset goes from 0 to +w (or +h), so the end handler
// activates view->next. Callers must set next first.
ret_t animate_forward(slide_view_t* view) {
  widget_t* widget = &view->widget;
  return view->vertical ? start_animation(view, 0, 0, 0, widget->h)
                        : start_animation(view, 0, 0, widget->w, 0);
}

// Chooses a direction and then slides directly to the target page, even a non-adjacent one.
// Example with 5 pages and loop on: 0 to 4 goes backward (wrapping), 4 to 0 goes forward. With
// loop off, 0 to 4 goes forward.
ret_t animate_to(slide_view_t* view, int32_t index) {
  widget_t* widget = &view->widget;
  if (view->animating) {
    log_warn("slide_view is animating, so slide_view is busy!\r\n");
    return RET_BUSY;
  }
  int32_t a = view->active;
  int32_t n = page_count(widget);
  bool loop = view->loop != 0;
  bool forward = (a < index && !(loop && a == 0 && index == n - 1)) ||
                 (loop && index == 0 && a == n - 1);
  if (forward) {
    // Forward case: the target sits in next and the offset grows positive, so painting shows the
    // active page followed by the target.
    view->prev = widget_get_child(widget, a);
    view->next = widget_get_child(widget, index);
    return animate_forward(view);
  }
  // Backward case: the target becomes prev and the offset runs negative to -w or -h, so the end
  // handler activates prev.
  view->next = widget_get_child(widget, a);
  view->prev = widget_get_child(widget, index);
  return view->vertical ? start_animation(view, 0, 0, 0, -widget->h)
                        : start_animation(view, 0, 0, -widget->w, 0);
}

// Skips a tick while a slide is running. Because auto play makes slide_view_is_loop true, next is
// NULL only with fewer than two pages or an out-of-range active index. The timer keeps repeating
// in every case.
ret_t on_auto_play_timer(const timer_info_t* timer) {
  slide_view_t* view = view_of(WIDGET(timer->ctx));
  if (view == NULL) return RET_REMOVE;
  if (view->animating) return RET_REPEAT;
  widget_t* next = slide_view_get_next(&view->widget);
  if (next == NULL) return RET_REPEAT;
  view->next = next;
  animate_forward(view);
  return RET_REPEAT;
}

// Restarts velocity sampling at the down point. The neighbours are captured at press time because
// painting and the end handler both use prev and next.
void on_pointer_down(slide_view_t* view, const pointer_event_t* e) {
  velocity_reset(&view->velocity);
  view->down.x = e->x;
  view->down.y = e->y;
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
  view->prev = slide_view_get_prev(&view->widget);
  view->next = slide_view_get_next(&view->widget);
}

// The offset is down minus current. Dragging left from x=200 to x=150 gives xoffset 50, which
// reveals the next page; the other axis is forced to 0.
void on_pointer_move(slide_view_t* view, const pointer_event_t* e) {
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
  if (view->vertical) {
    slide_view_set_xoffset(view, 0);
    slide_view_set_yoffset(view, view->down.y - e->y);
  } else {
    slide_view_set_yoffset(view, 0);
    slide_view_set_xoffset(view, view->down.x - e->x);
  }
  widget_invalidate(&view->widget, NULL);
}

// Decides whether to snap forward or spring back. With w=320 and a slow release, offset 100
// springs back (100 < 160), while offset 200 animates to 320 and next becomes active. A fast flick
// goes forward even when short, provided it moved at least drag_threshold.
ret_t on_pointer_up(slide_view_t* view, const pointer_event_t* e) {
  widget_t* widget = &view->widget;
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
  bool vertical = view->vertical != 0;
  int32_t offset = vertical ? view->yoffset : view->xoffset;
  int32_t size = vertical ? widget->h : widget->w;
  int32_t v = (int32_t)std::fabs(vertical ? view->velocity.vy : view->velocity.vx);
  int32_t m = std::abs(offset);
  bool back = v < FLICK_VELOCITY && m < size / 2;
  // There is no page on the side being revealed, so the slide always returns to 0.
  if (offset > 0 && slide_view_get_next(widget) == NULL) back = true;
  if (offset < 0 && slide_view_get_prev(widget) == NULL) back = true;
  int32_t target = 0;
  if (!back && m >= view->drag_threshold) target = offset > 0 ? size : -size;
  // The animation starts from the current drag offsets so the pages continue from where the finger
  // left them.
  return vertical ? start_animation(view, view->xoffset, view->yoffset, 0, target)
                  : start_animation(view, view->xoffset, view->yoffset, target, 0);
}

// Clears the press state and gives up the grab taken on the parent at pointer down.
void release(slide_view_t* view) {
  widget_t* widget = &view->widget;
  view->pressed = 0;
  view->dragged = 0;
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
}

// Until a drag starts, moves without a pressed button, or not begun in this view, are ignored. The
// drag starts only when the distance along the axis exceeds the threshold strictly: 10 px is not
// enough, 11 px is. It then sends POINTER_DOWN_ABORT to the current target child so a widget under
// the finger cancels its press.
ret_t on_move(slide_view_t* view, pointer_event_t* e) {
  widget_t* widget = &view->widget;
  if (!view->dragged) {
    if (!e->pressed || !view->pressed) return RET_OK;
    int32_t d = view->vertical ? e->y - view->down.y : e->x - view->down.x;
    if (std::abs(d) <= view->drag_threshold) return RET_OK;
    pointer_event_t abort;
    pointer_event_init(&abort, EVT_POINTER_DOWN_ABORT, widget, e->x, e->y);
    widget_dispatch_to_target(widget, &abort.e);
    view->dragged = 1;
  }
  on_pointer_move(view, e);
  return RET_OK;
}

// Vertical views answer Up/PageUp and Down/PageDown; horizontal views answer only Left/Right. Both
// paths use animated activation, and handled keys return RET_STOP.
ret_t on_key_up(slide_view_t* view, const key_event_t* e) {
  widget_t* widget = &view->widget;
  uint32_t key = e->key;
  bool prev = view->vertical ? (key == SDLK_UP || key == SDLK_PAGEUP) : key == SDLK_LEFT;
  bool next = view->vertical ? (key == SDLK_DOWN || key == SDLK_PAGEDOWN) : key == SDLK_RIGHT;
  if (prev) slide_view_activate_prev(widget);
  if (next) slide_view_activate_next(widget);
  return prev || next ? RET_STOP : RET_OK;
}

// Every event is ignored while a slide animates. The view's own EVT_OFFSET_CHANGED, which
// set_offset dispatches, is skipped. While a drag is in progress any event is reported as
// RET_STOP.
ret_t slide_view_on_event(widget_t* widget, event_t* e) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && e != NULL, RET_BAD_PARAMS);
  if (view->animating) return RET_OK;
  if (e->type == EVT_OFFSET_CHANGED && e->target == widget) return RET_OK;
  ret_t ret = RET_OK;
  switch (e->type) {
    case EVT_POINTER_DOWN:
      view->pressed = 1;
      // Grabbing the parent keeps moves and the release flowing to the view even when the pointer
      // leaves it.
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      on_pointer_down(view, (pointer_event_t*)e);
      break;
    case EVT_POINTER_MOVE:
      on_move(view, (pointer_event_t*)e);
      widget_invalidate(widget, NULL);
      break;
    case EVT_POINTER_UP:
      if (view->pressed) {
        // Only a drag animates on release; a tap just releases the press.
        if (view->dragged) on_pointer_up(view, (pointer_event_t*)e);
        release(view);
      }
      break;
    case EVT_POINTER_DOWN_ABORT:
      if (view->pressed) {
        // The offsets are zeroed directly, without dispatching offset events.
        view->xoffset = 0;
        view->yoffset = 0;
        release(view);
      }
      break;
    case EVT_BLUR:
      // Blur records which descendant of the active page had focus so it can be restored later.
      save_target_of_active(view);
      break;
    case EVT_KEY_UP:
      ret = on_key_up(view, (key_event_t*)e);
      break;
    default:
      break;
  }
  if (ret == RET_OK && view->dragged) ret = RET_STOP;
  return ret;
}

// At rest the active page takes every point inside the view; during a slide the view keeps
// the pointer itself.
widget_t* slide_view_find_target(widget_t* widget, int32_t, int32_t) {
  slide_view_t* view = view_of(widget);
  // The coordinates are ignored. Any non-zero offset means a slide is in progress, so no child
  // receives the pointer.
  if (view == NULL || view->xoffset != 0 || view->yoffset != 0) return NULL;
  return active_page(view);
}

ret_t slide_view_collect_focusable(widget_t* widget, darray_t* all) {
  return_value_if_fail(view_of(widget) != NULL && all != NULL, RET_BAD_PARAMS);
  // Collects focusable widgets only from the active page and only at rest. RET_SKIP is returned in
  // every case, including when nothing was collected.
  widget_t* page = slide_view_find_target(widget, 0, 0);
  if (page != NULL) widget_foreach(page, widget_collect_focusable_visit, all);
  return RET_SKIP;
}

/* Painting during a slide. Coordinates are the view's own; clip rectangles are intersected
   with the view and with the clip the caller set. */
struct slide_paint_t {
  canvas_t* c;
  // The clip in force on entry to painting; it is applied again once both pages are painted.
  rect_t saved_clip;  // canvas coordinates
  // Copied from the canvas origin so page rectangles in view coordinates can be moved to canvas
  // coordinates.
  int32_t ox;         // the view's origin on the canvas
  int32_t oy;
  // The view's own size, which is the size of one page.
  int32_t w;
  int32_t h;
};

// Applies the clip to the canvas and, when one exists, to the vector canvas, so both kinds of
// drawing are cut to the same rectangle.
void set_clip(canvas_t* c, const rect_t* r) {
  canvas_set_clip_rect(c, r);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  if (vg != NULL) vgcanvas_clip_rect(vg, (float)r->x, (float)r->y, (float)r->w, (float)r->h);
}

// Paints page moved by (dx, dy), clipped to area (view coordinates) within the view.
void paint_page(const slide_paint_t* p, widget_t* page, int32_t dx, int32_t dy, rect_t area) {
  // Example with w=320: area (100,0,320,h) is cut to the view as (100,0,220,h), shifted by the
  // origin, then cut to the saved clip. An empty result paints nothing. The page is drawn
  // translated by (dx,dy) and the translation is undone afterwards.
  if (page == NULL) return;
  rect_t view_rect = rect_init(0, 0, p->w, p->h);
  rect_t local = rect_intersect(&area, &view_rect);
  rect_t on_canvas = rect_init(p->ox + local.x, p->oy + local.y, local.w, local.h);
  rect_t clip = rect_intersect(&on_canvas, &p->saved_clip);
  if (clip.w <= 0 || clip.h <= 0) return;
  canvas_t* c = p->c;
  canvas_save(c);
  set_clip(c, &clip);
  canvas_translate(c, dx, dy);
  widget_paint(page, c);
  canvas_untranslate(c, dx, dy);
  canvas_restore(c);
}

// b is the boundary in view coordinates: first covers [b-size, b) and second covers [b, b+size).
// Example, horizontal with w=320 and xoffset=100: b=220, so the active page is drawn at -100 and
// next starts at 220.
void paint_side_by_side(const slide_paint_t* p, bool vertical, widget_t* first, widget_t* second,
                        int32_t b) {
  if (vertical) {
    paint_page(p, first, 0, b - p->h, rect_init(0, b - p->h, p->w, p->h));
    paint_page(p, second, 0, b, rect_init(0, b, p->w, p->h));
  } else {
    paint_page(p, first, b - p->w, 0, rect_init(b - p->w, 0, p->w, p->h));
    paint_page(p, second, b, 0, rect_init(b, 0, p->w, p->h));
  }
}

// With fade on, alpha is reset to opaque afterwards; on_paint_children restores the caller's alpha
// at the end.
void paint_with_alpha(const slide_paint_t* p, widget_t* page, bool fade, int32_t alpha) {
  if (fade) canvas_set_global_alpha(p->c, (uint8_t)alpha);
  paint_page(p, page, 0, 0, rect_init(0, 0, p->w, p->h));
  if (fade) canvas_set_global_alpha(p->c, 0xff);
}

// Horizontally the right-hand page slides over the left one; vertically the top page slides
// down over the bottom one.
void paint_overlap(const slide_paint_t* p, bool vertical, bool fade, widget_t* first,
                   widget_t* second, int32_t b) {
  if (vertical) {
    // The bottom page stays in place and brightens as b grows. Example with h=480 and b=120: alpha
    // = 255 - 30600/480 = 255 - 63 = 192.
    if (p->h - b >= 0) paint_with_alpha(p, second, fade, 255 - b * 255 / p->h);
    int32_t bottom = b < p->h ? b : p->h;
    // The top page is drawn moved up by h-b and clipped to the top b rows, capped at the view
    // height. With b=120 it shows its last 120 rows.
    paint_page(p, first, 0, b - p->h, rect_init(0, 0, p->w, bottom));
  } else {
    // The left page stays in place. Example with w=320 and b=220: alpha = 255 - 100*255/320 = 255
    // - 79 = 176.
    if (b >= 0) paint_with_alpha(p, first, fade, 255 - (p->w - b) * 255 / p->w);
    paint_page(p, second, b, 0, rect_init(b, 0, p->w - b, p->h));
  }
}

ret_t slide_view_on_paint_children(widget_t* widget, canvas_t* c) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && c != NULL, RET_BAD_PARAMS);
  // An active index at or past the page count paints nothing and reports success. A negative index
  // makes active_page NULL, which returns RET_BAD_PARAMS.
  if (view->active >= page_count(widget)) return RET_OK;
  widget_t* active = active_page(view);
  if (active == NULL) return RET_BAD_PARAMS;
  if (view->xoffset == 0 && view->yoffset == 0) return widget_paint(active, c);

  uint8_t saved_alpha = c->global_alpha;
  slide_paint_t p = {c, rect_init(0, 0, 0, 0), c->ox, c->oy, widget->w, widget->h};
  canvas_get_clip_rect(c, &p.saved_clip);
  bool vertical = view->vertical != 0;
  int32_t offset = vertical ? view->yoffset : view->xoffset;
  int32_t size = vertical ? widget->h : widget->w;
  // A negative offset pulls towards prev: prev comes first and active second, with b=-offset.
  // Example with w=320 and xoffset=-80: b=80, prev covers [-240,80) and active covers [80,400). A
  // NULL neighbour is skipped by paint_page.
  widget_t* first = offset < 0 ? view->prev : active;
  widget_t* second = offset < 0 ? active : view->next;
  int32_t b = offset < 0 ? -offset : size - offset;
  // A NULL hint counts as empty. "overlap_with_alpha" fades, "overlap" overlaps without fading,
  // and any other value paints the pages side by side.
  const char* hint = view->anim_hint != NULL ? view->anim_hint : "";
  bool fade = strcmp(hint, "overlap_with_alpha") == 0;
  if (fade || strcmp(hint, "overlap") == 0) {
    paint_overlap(&p, vertical, fade, first, second, b);
  } else {
    paint_side_by_side(&p, vertical, first, second, b);
  }
  set_clip(c, &p.saved_clip);
  canvas_set_global_alpha(c, saved_alpha);
  return RET_OK;
}

ret_t slide_view_get_prop(widget_t* widget, const char* name, value_t* v) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // "value", "active" and "curr_page" are aliases for the same index.
  if (strcmp(name, "value") == 0 || strcmp(name, "active") == 0 ||
      strcmp(name, "curr_page") == 0) {
    value_set_int(v, view->active);
  } else if (strcmp(name, "vertical") == 0) {
    value_set_bool(v, view->vertical);
  } else if (strcmp(name, "anim_hint") == 0) {
    value_set_str(v, view->anim_hint);
  } else if (strcmp(name, "loop") == 0) {
    value_set_bool(v, view->loop);
  } else if (strcmp(name, "auto_play") == 0) {
    value_set_int(v, view->auto_play);
  } else if (strcmp(name, "xoffset") == 0) {
    value_set_int(v, view->xoffset);
  } else if (strcmp(name, "yoffset") == 0) {
    value_set_int(v, view->yoffset);
  } else if (strcmp(name, "page_max_number") == 0) {
    value_set_uint32(v, (uint32_t)page_count(widget));
  } else if (strcmp(name, "drag_threshold") == 0) {
    value_set_uint32(v, (uint32_t)view->drag_threshold);
  } else if (strcmp(name, "animating_time") == 0) {
    value_set_uint32(v, (uint32_t)view->animating_time);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t slide_view_set_prop(widget_t* widget, const char* name, const value_t* v) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0 || strcmp(name, "active") == 0 ||
      strcmp(name, "curr_page") == 0) {
    // Setting the index through a property always asks for animation. slide_view_set_active_ex
    // falls back to an immediate switch when animation is not possible.
    return slide_view_set_active_ex(widget, (uint32_t)value_int(v), true);
  }
  if (strcmp(name, "vertical") == 0) return slide_view_set_vertical(widget, value_bool(v));
  if (strcmp(name, "anim_hint") == 0) return slide_view_set_anim_hint(widget, value_str(v));
  if (strcmp(name, "loop") == 0) return slide_view_set_loop(widget, value_bool(v));
  if (strcmp(name, "auto_play") == 0) {
    return slide_view_set_auto_play(widget, (uint16_t)value_int(v));
  }
  // Offsets go through set_offset, so listeners hear the change, and the view is then repainted.
  // The first letter tells the two names apart.
  if (strcmp(name, "xoffset") == 0 || strcmp(name, "yoffset") == 0) {
    if (name[0] == 'x') {
      slide_view_set_xoffset(view, value_int(v));
    } else {
      slide_view_set_yoffset(view, value_int(v));
    }
    return widget_invalidate(widget, NULL);
  }
  if (strcmp(name, "drag_threshold") == 0) {
    return slide_view_set_drag_threshold(widget, value_uint32(v));
  }
  if (strcmp(name, "animating_time") == 0) {
    return slide_view_set_animating_time(widget, value_uint32(v));
  }
  return RET_NOT_FOUND;
}

ret_t slide_view_on_destroy(widget_t* widget) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  // An id of 0 means none is pending. The repaint idle repeats, so its id stays set until this
  // point.
  for (uint32_t id : {view->first_idle_id, view->focus_idle_id, view->repaint_idle_id}) {
    if (id != 0) idle_remove(id);
  }
  if (view->timer_id != 0) timer_remove(view->timer_id);
  VE_FREE(view->anim_hint);
  str_reset(&view->focus_path);
  return RET_OK;
}

// Only these five are cloned and persisted; the offsets, drag_threshold and animating_time are
// not.
const char* const s_slide_view_props[] = {"value", "loop", "vertical", "anim_hint", "auto_play",
                                          NULL};

// on_paint_self is widget_paint_null, so the view draws no background of its own; only
// on_paint_children draws.
const widget_vtable_t s_slide_view_vtable = {
    .size = sizeof(slide_view_t),
    .type = "slide_view",
    .clone_props = s_slide_view_props,
    .persistent_props = s_slide_view_props,
    .parent = widget_base_vt(),
    .create = slide_view_create,
    .get_prop = slide_view_get_prop,
    .set_prop = slide_view_set_prop,
    .find_target = slide_view_find_target,
    .collect_focusable = slide_view_collect_focusable,
    .on_paint_self = widget_paint_null,
    .on_paint_children = slide_view_on_paint_children,
    .on_event = slide_view_on_event,
    .on_destroy = slide_view_on_destroy,
};

// Declares view in the caller's scope and returns RET_BAD_PARAMS when the widget is not a slide
// view.
#define VIEW_OR_BAD_PARAMS(widget)        \
  slide_view_t* view = view_of(widget); \
  return_value_if_fail(view != NULL, RET_BAD_PARAMS)

// Moves one of the offsets; a change is told to the listeners.
ret_t set_offset(slide_view_t* view, int32_t slide_view_t::*offset, int32_t value) {
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  // An unchanged value dispatches nothing, so repeated moves to the same spot stay silent.
  if (view->*offset == value) return RET_OK;
  offset_change_event_t e;
  offset_change_event_init(&e, EVT_OFFSET_CHANGED, &view->widget, 0, (float)value);
  // The value is stored before dispatch, so listeners that read xoffset or yoffset see the new
  // value.
  view->*offset = value;
  return widget_dispatch(&view->widget, &e.e);
}

}  // namespace

widget_t* slide_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_slide_view_vtable, x, y, w, h);
  slide_view_t* view = view_of(widget);
  // Returns NULL when widget_create or the cast fails.
  return_value_if_fail(view != NULL, NULL);
  view->drag_threshold = DEFAULT_DRAG_THRESHOLD;
  view->animating_time = DEFAULT_ANIMATING_TIME;
  str_init(&view->focus_path, FOCUS_PATH_CAPACITY);
  // One-shot: restores focus once the children exist. The repaint idle added next runs for the
  // whole life of the widget.
  view->first_idle_id = widget_add_idle(widget, on_first_idle);
  view->repaint_idle_id = widget_add_idle(widget, on_idle_repaint);
  return widget;
}

widget_t* slide_view_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_slide_view_vtable) ? widget : NULL;
}

ret_t slide_view_set_active(widget_t* widget, uint32_t index) {
  VIEW_OR_BAD_PARAMS(widget);
  // Never animates and never checks the range; an out-of-range index is stored as is.
  return activate(view, (int32_t)index, false);
}

ret_t slide_view_set_active_ex(widget_t* widget, uint32_t index, bool animate) {
  VIEW_OR_BAD_PARAMS(widget);
  // Animates only with more than one page, a different index, animation requested and the view
  // attached to a window. Otherwise it switches at once. A request made during a slide gets
  // RET_BUSY from animate_to.
  if (page_count(widget) > 1 && (int32_t)index != view->active && animate &&
      widget_get_window(widget) != NULL) {
    return animate_to(view, (int32_t)index);
  }
  return slide_view_set_active(widget, index);
}

ret_t slide_view_set_vertical(widget_t* widget, bool vertical) {
  VIEW_OR_BAD_PARAMS(widget);
  view->vertical = vertical;
  return widget_invalidate(widget, NULL);
}

ret_t slide_view_set_auto_play(widget_t* widget, uint16_t auto_play) {
  VIEW_OR_BAD_PARAMS(widget);
  view->auto_play = auto_play;
  // Any existing timer is replaced; a value of 0 leaves auto play off.
  if (view->timer_id != 0) {
    timer_remove(view->timer_id);
    view->timer_id = 0;
  }
  if (auto_play == 0) return RET_OK;
  // Example: auto_play 3000 and animating_time 500 give a period of 3500, so each page rests for
  // about auto_play after its slide. A later change of animating_time takes effect only at the
  // next call here.
  uint32_t period = (uint32_t)auto_play + (uint32_t)view->animating_time;
  view->timer_id = widget_add_timer(widget, on_auto_play_timer, period);
  return view->timer_id != 0 ? RET_OK : RET_OOM;
}

ret_t slide_view_set_loop(widget_t* widget, bool loop) {
  VIEW_OR_BAD_PARAMS(widget);
  view->loop = loop;
  return RET_OK;
}

ret_t slide_view_set_anim_hint(widget_t* widget, const char* anim_hint) {
  VIEW_OR_BAD_PARAMS(widget);
  // The new string replaces the previous one; on_destroy frees it.
  view->anim_hint = ve_str_copy(view->anim_hint, anim_hint);
  return RET_OK;
}

ret_t slide_view_set_drag_threshold(widget_t* widget, uint32_t drag_threshold) {
  VIEW_OR_BAD_PARAMS(widget);
  // Used by on_move to start a drag and by on_pointer_up as the minimum move that can advance a
  // page.
  view->drag_threshold = (int32_t)drag_threshold;
  return RET_OK;
}

ret_t slide_view_set_animating_time(widget_t* widget, uint32_t animating_time) {
  VIEW_OR_BAD_PARAMS(widget);
  // Applies to later slides only; an auto play timer already running keeps its old period.
  view->animating_time = (int32_t)animating_time;
  return RET_OK;
}

ret_t slide_view_set_xoffset(slide_view_t* view, int32_t xoffset) {
  // Takes the view rather than the widget; the set_prop path reaches it through the same
  // set_offset.
  return set_offset(view, &slide_view_t::xoffset, xoffset);
}

ret_t slide_view_set_yoffset(slide_view_t* view, int32_t yoffset) {
  return set_offset(view, &slide_view_t::yoffset, yoffset);
}

bool slide_view_is_loop(widget_t* widget) {
  slide_view_t* view = view_of(widget);
  // Auto play implies wrapping, so an auto-playing view wraps from last to first even with loop
  // off.
  return view != NULL && (view->loop || view->auto_play != 0);
}

widget_t* slide_view_get_prev(widget_t* widget) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, NULL);
  int32_t n = page_count(widget);
  // An active index of n still yields the last page. Wrapping from page 0 needs looping and at
  // least two pages; with 3 pages, prev of 0 is page 2.
  if (view->active > 0 && view->active <= n) return widget_get_child(widget, view->active - 1);
  if (view->active == 0 && slide_view_is_loop(widget) && n >= 2) {
    return widget_get_child(widget, n - 1);
  }
  return NULL;
}

widget_t* slide_view_get_next(widget_t* widget) {
  slide_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, NULL);
  int32_t n = page_count(widget);
  if (view->active >= 0 && view->active + 1 < n) return widget_get_child(widget, view->active + 1);
  // The mirror of get_prev: the last page wraps to page 0 under the same conditions.
  if (view->active == n - 1 && slide_view_is_loop(widget) && n >= 2) {
    return widget_get_child(widget, 0);
  }
  return NULL;
}

ret_t slide_view_activate_prev(widget_t* widget) {
  widget_t* prev = slide_view_get_prev(widget);
  // With no neighbour on that side it returns RET_FAIL; otherwise it asks for an animated switch.
  if (prev == NULL) return RET_FAIL;
  return slide_view_set_active_ex(widget, (uint32_t)widget_index_of(prev), true);
}

ret_t slide_view_activate_next(widget_t* widget) {
  widget_t* next = slide_view_get_next(widget);
  if (next == NULL) return RET_FAIL;
  return slide_view_set_active_ex(widget, (uint32_t)widget_index_of(next), true);
}

ret_t slide_view_save_target(widget_t* widget, widget_t* page) {
  VIEW_OR_BAD_PARAMS(widget);
  return_value_if_fail(page != NULL, RET_BAD_PARAMS);
  widget_t* target = page;
  // Follows the key_target chain down from the page to the focused descendant. It stops at a
  // nested slide view, which keeps its own memory of focus.
  while (target->key_target != NULL) {
    target = target->key_target;
    if (is_slide_view(target)) break;
  }
  // A page with no key_target saves nothing and keeps its earlier saved path.
  if (target == page) return RET_NOT_FOUND;
  str_t path;
  str_init(&path, FOCUS_PATH_CAPACITY);
  focus_path_build(widget, target, &path);
  widget_set_prop_str(page, PROP_SAVE_TARGET, path.str);
  str_reset(&path);
  return RET_OK;
}

ret_t slide_view_restore_target(widget_t* widget) {
  VIEW_OR_BAD_PARAMS(widget);
  widget_t* page = active_page(view);
  if (page == NULL) return RET_OK;
  const char* saved = widget_get_prop_str(page, PROP_SAVE_TARGET, NULL);
  // Falls back to the page's default child when nothing is saved.
  widget_t* found = saved != NULL && *saved != '\0' ? focus_path_resolve(widget, saved)
                                                     : focus_path_default_child(page);
  widget_t* target = page;
  // The page itself is used when nothing is found, when the view itself is found, or when the
  // result has no parent.
  if (found != NULL && found != widget && found->parent != NULL) target = found;
  // A nested slide view restores focus inside its own active page, using its own path and idle.
  if (slide_view_cast(target) != NULL) return slide_view_restore_target(target);
  focus_path_build(widget, target, &view->focus_path);
  // A pending idle is reused and will resolve the latest path at run time.
  if (view->focus_idle_id == 0) view->focus_idle_id = widget_add_idle(widget, on_focus_idle);
  return RET_OK;
}
