// The scroll view. Dragging past an end is allowed along a circular rubber band; a release flings
// with the pointer's velocity, and the end correction brings the plane back into range.
#include "ext_widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"
#include "framework/widget/widget_paint.h"

namespace {

// Pixels the pointer must travel along the sliding axis before a press becomes a drag. On release
// it also decides whether the gesture counts as a long drag or a flick.
const int32_t DRAG_THRESHOLD = 10;
// Duration of every glide started by scroll_view_scroll_to.
const uint32_t SCROLL_DURATION = 500;
// Fling factor: a long drag goes velocity times this, and a flick goes velocity divided by it.
const float DEFAULT_SPEED_SCALE = 2.0f;
// Factor that scroll_view_set_snap_to_page puts in place of the default.
const float SNAPPED_SPEED_SCALE = 1.0f;
// R = (2 + sqrt 2) L: the arc through the band's start with slope 1 that levels off at L.
const float SQRT2 = 1.4142135f;
// Used with SQRT2 in scroll_view_limit_offset: r = L*SQRT2/SQRT2_MINUS_1, and the circle's center
// lies r-L beyond the band's start.
const double SQRT2_MINUS_1 = 0.41421353816986084;

// Gives NULL for any widget that is not a scroll view.
scroll_view_t* view_of(widget_t* widget) { return (scroll_view_t*)scroll_view_cast(widget); }

// Sends EVT_OFFSET_CHANGED from the view, with the old and new offsets as floats.
ret_t dispatch_offset_change(scroll_view_t* view, float old_offset, float new_offset) {
  offset_change_event_t e;
  offset_change_event_init(&e, EVT_OFFSET_CHANGED, view, old_offset, new_offset);
  return widget_dispatch(&view->widget, &e.e);
}

// At the end of a glide it drops the animator reference so the next scroll_to starts a new one. It
// then recomputes curr_page from the final offset and repaints. Last it sends EVT_SCROLL_END and
// then EVT_PAGE_CHANGED, the latter even when the page stayed the same.
ret_t on_scroll_animation_end(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  scroll_view_t* view = view_of(widget);
  if (view == NULL) return RET_REMOVE;
  view->wa = NULL;
  view->curr_page = scroll_view_get_curr_page(widget);
  widget_invalidate_force(widget, NULL);
  widget_dispatch_simple_event(widget, EVT_SCROLL_END);
  widget_dispatch_simple_event(widget, EVT_PAGE_CHANGED);
  return RET_REMOVE;
}

// Sends a running animation toward a new target and restarts its clock. false: leave it alone.
bool retarget(scroll_view_t* view, int32_t x, int32_t y) {
  widget_t* w = &view->widget;
  widget_animator_scroll_t* a = (widget_animator_scroll_t*)view->wa;
  if (x != view->xoffset) {
    // An axis is retargeted only while the old target lies strictly inside 0..virtual-size.
    // Otherwise the call gives up with false when the other axis cannot slide.
    if (x != a->x_to && a->x_to > 0 && a->x_to < view->virtual_w - w->w) {
      a->x_to = x;
      a->x_from = view->xoffset;
    } else if (!view->yslidable) {
      return false;
    }
  }
  if (y != view->yoffset) {
    if (y != a->y_to && a->y_to > 0 && a->y_to < view->virtual_h - w->h) {
      a->y_to = y;
      a->y_from = view->yoffset;
    } else if (!view->xslidable) {
      return false;
    }
  }
  // Zeroing the clock makes the glide run its full time again, starting from the current offset.
  a->base.now = 0;
  a->base.start_time = 0;
  return true;
}

// Starts a press. It clears the velocity history, records the down point, and stores the current
// offsets both as the drag base (_save) and as the fallback end (_end).
void on_pointer_down(scroll_view_t* view, const pointer_event_t* e) {
  velocity_reset(&view->velocity);
  view->down = {e->x, e->y};
  view->xoffset_save = view->xoffset_end = view->xoffset;
  view->yoffset_save = view->yoffset_end = view->yoffset;
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
}

// Measures travel along the dominant axis when both axes slide, and otherwise along the one that
// slides (x when neither does). E.g. down at (100,100) and now (103,112) with both slidable gives
// d=12, which is a drag. With snap_to_page every move counts as a drag.
bool is_dragged(scroll_view_t* view, const pointer_event_t* e) {
  int32_t dx = e->x - view->down.x;
  int32_t dy = e->y - view->down.y;
  int32_t d = dx;
  if (view->xslidable && view->yslidable) {
    d = std::abs(dx) > std::abs(dy) ? dx : dy;
  } else if (view->yslidable) {
    d = dy;
  }
  return view->snap_to_page || std::abs(d) >= DRAG_THRESHOLD;
}

// Follows the finger: offset = saved offset + (down - now), so a finger moving 30 px left scrolls
// 30 px right. Past either end the offset is damped by scroll_view_limit_offset. While a glide
// runs, the offset is left to the glide, but velocity is still sampled.
void on_pointer_move(scroll_view_t* view, const pointer_event_t* e) {
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
  if (view->wa != NULL) return;
  if (view->xslidable && e->x != view->down.x) {
    int32_t x = view->xoffset_save + view->down.x - e->x;
    scroll_view_set_xoffset(view, scroll_view_limit_offset(view, x, false));
  }
  if (view->yslidable && e->y != view->down.y) {
    int32_t y = view->yoffset_save + view->down.y - e->y;
    scroll_view_set_yoffset(view, scroll_view_limit_offset(view, y, true));
  }
  scroll_view_notify_scrolled(view);
}

// Ends a drag with a fling. When a glide is still running, its remaining distance on each axis is
// taken off the velocity. E.g. xoffset 300, vx 400 and scale 2 aim a long drag at 300-800 = -500
// and a flick at 300-200 = 100. scroll_view_scroll_to then snaps and clamps that aim.
void on_pointer_up(scroll_view_t* view, const pointer_event_t* e) {
  velocity_update(&view->velocity, (uint32_t)e->e.time, e->x, e->y);
  if (!view->xslidable && !view->yslidable) return;
  int32_t xv = (int32_t)view->velocity.vx;
  int32_t yv = (int32_t)view->velocity.vy;
  if (view->wa != NULL) {
    widget_animator_scroll_t* a = (widget_animator_scroll_t*)view->wa;
    int32_t dx = a->x_to - view->xoffset;
    int32_t dy = a->y_to - view->yoffset;
    xv -= dx;
    yv -= dy;
    log_debug("dx=%d xv=%d dy=%d yv=%d\n", dx, xv, dy, yv);
  }
  // A long drag flings farther; a flick in place only nudges.
  if (view->xslidable) {
    bool moved = std::abs(e->x - view->down.x) > DRAG_THRESHOLD;
    view->xoffset_end = (int32_t)(moved ? view->xoffset - xv * view->xspeed_scale
                                        : view->xoffset - xv / view->xspeed_scale);
  }
  if (view->yslidable) {
    bool moved = std::abs(e->y - view->down.y) > DRAG_THRESHOLD;
    view->yoffset_end = (int32_t)(moved ? view->yoffset - yv * view->yspeed_scale
                                        : view->yoffset - yv / view->yspeed_scale);
  }
  scroll_view_scroll_to(&view->widget, view->xoffset_end, view->yoffset_end, SCROLL_DURATION);
}

// Clears the press state and releases the grab taken on EVT_POINTER_DOWN.
void end_press(scroll_view_t* view) {
  widget_t* w = &view->widget;
  view->pressed = false;
  view->dragged = false;
  if (w->parent != NULL) widget_ungrab(w->parent, w);
}

// Pointer handling. A press takes a grab through the parent. Once a move passes is_dragged, the
// child under the pointer gets EVT_POINTER_DOWN_ABORT so it drops its press, and further moves
// return RET_STOP. A release after a drag flings, and an abort glides to the last end offsets.
ret_t scroll_view_on_event(widget_t* widget, event_t* e) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && e != NULL, RET_BAD_PARAMS);
  bool slidable = view->xslidable || view->yslidable;
  switch (e->type) {
    case EVT_POINTER_DOWN:
      view->pressed = true;
      view->dragged = false;
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      on_pointer_down(view, (pointer_event_t*)e);
      return RET_OK;
    case EVT_POINTER_MOVE: {
      pointer_event_t* p = (pointer_event_t*)e;
      if (!view->pressed || !slidable) return RET_OK;
      if (view->dragged) {
        on_pointer_move(view, p);
        // Forced repaint, because every child moves with the offset.
        widget_invalidate_force(widget, NULL);
      } else if (is_dragged(view, p)) {
        // The abort is a copy of the move with only its type changed, so it carries the same
        // coordinates.
        pointer_event_t abort = *p;
        abort.e.type = EVT_POINTER_DOWN_ABORT;
        widget_dispatch_to_target(widget, &abort.e);
        view->dragged = true;
      }
      return view->dragged ? RET_STOP : RET_OK;
    }
    case EVT_POINTER_UP:
      // is_dragged is checked again at release, so a tap shorter than DRAG_THRESHOLD does not
      // fling.
      if (view->pressed && is_dragged(view, (pointer_event_t*)e)) {
        on_pointer_up(view, (pointer_event_t*)e);
      }
      end_press(view);
      return RET_OK;
    case EVT_POINTER_DOWN_ABORT:
      if (slidable) {
        scroll_view_scroll_to(widget, view->xoffset_end, view->yoffset_end, SCROLL_DURATION);
      }
      end_press(view);
      return RET_OK;
    default:
      return RET_OK;
  }
}

// Grows r to cover every descendant of widget, placed relative to root.
void merge_descendants(widget_t* root, widget_t* widget, rect_t* r) {
  int32_t n = widget_count_children(widget);
  for (int32_t i = 0; i < n; i++) {
    widget_t* d = widget_get_child(widget, i);
    point_t p = {0, 0};
    // The descendant's origin is mapped into root's space, so nested positions add up.
    widget_to_ancestor(d, root, &p);
    rect_t dr = rect_init(p.x, p.y, d->w, d->h);
    rect_merge(r, &dr);
    merge_descendants(root, d, r);
  }
}

// The plane only grows here: it covers every child (and with recursive, their descendants).
void update_virtual_size(scroll_view_t* view) {
  widget_t* w = &view->widget;
  // Starts from the larger of the view size and the current virtual size, so this pass never
  // lowers virtual_w or virtual_h.
  int32_t vw = std::max(w->w, view->virtual_w);
  int32_t vh = std::max(w->h, view->virtual_h);
  int32_t n = widget_count_children(w);
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(w, i);
    rect_t r = rect_init(0, 0, child->w, child->h);
    // With recursive set, descendants that stick out of a child widen its rect. r is in the
    // child's space, so child->x + r.x + r.w is its far edge. E.g. a child 100 wide at x=150 in a
    // 200 wide view raises vw to 250.
    if (view->recursive) merge_descendants(child, child, &r);
    vw = std::max(vw, child->x + r.x + r.w);
    vh = std::max(vh, child->y + r.y + r.h);
  }
  view->virtual_w = vw;
  view->virtual_h = vh;
}

// A custom on_layout_children hook replaces the default layout, the virtual size update and the
// offset clamp. The default path pulls the offset back so the view does not show past the
// content's end. With snap_to_page, the offset is corrected by fix_end_offset and written
// directly, with no offset events. EVT_PAGE_CHANGED is sent when the page or the page count
// changed.
ret_t scroll_view_on_layout_children(widget_t* widget) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (view->on_layout_children != NULL) {
    view->on_layout_children(widget);
  } else {
    widget_layout_children_default(widget);
    update_virtual_size(view);
    scroll_view_set_offset(widget, std::min(view->xoffset, view->virtual_w - widget->w),
                           std::min(view->yoffset, view->virtual_h - widget->h));
  }
  if (view->snap_to_page) {
    int32_t page = scroll_view_get_curr_page(widget);
    int32_t pages = scroll_view_get_page_max_number(widget);
    view->xoffset_end = view->xoffset;
    view->yoffset_end = view->yoffset;
    if (view->fix_end_offset != NULL) view->fix_end_offset(widget);
    view->xoffset = view->xoffset_end;
    view->yoffset = view->yoffset_end;
    if (page != view->curr_page || pages != view->page_max_number) {
      view->curr_page = page;
      view->page_max_number = pages;
      widget_dispatch_simple_event(widget, EVT_PAGE_CHANGED);
    }
  }
  return RET_OK;
}

// Child painting goes through the optional hook, and otherwise through the default.
ret_t paint_children(widget_t* widget, canvas_t* c) {
  scroll_view_t* view = view_of(widget);
  if (view->on_paint_children != NULL) return view->on_paint_children(widget, c);
  return widget_on_paint_children_default(widget, c);
}

// The clip rect is taken in canvas coordinates before the translation, so it stays on the view's
// own area while the children are drawn shifted by the offsets. The untranslate undoes exactly the
// same shift.
ret_t scroll_view_on_paint_children(widget_t* widget, canvas_t* c) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && c != NULL, RET_BAD_PARAMS);
  rect_t r = rect_init(c->ox, c->oy, widget->w, widget->h);
  canvas_translate(c, -view->xoffset, -view->yoffset);
  widget_paint_with_clip(widget, &r, c, paint_children);
  canvas_untranslate(c, -view->xoffset, -view->yoffset);
  return RET_OK;
}

ret_t scroll_view_on_add_child(widget_t* widget, widget_t* child) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (view->on_add_child != NULL) return view->on_add_child(widget, child);
  return RET_CONTINUE;
}

widget_t* scroll_view_find_target(widget_t* widget, int32_t x, int32_t y) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, NULL);
  if (view->find_target != NULL) return view->find_target(widget, x, y);
  return widget_find_target_default(widget, x, y);
}

ret_t scroll_view_get_offset(widget_t* widget, int32_t* x, int32_t* y) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && x != NULL && y != NULL, RET_BAD_PARAMS);
  *x = view->xoffset;
  *y = view->yoffset;
  return RET_OK;
}

// With whole pages moved one at a time, only the children on the page shown can take the focus.
ret_t scroll_view_collect_focusable(widget_t* widget, darray_t* all) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && all != NULL, RET_BAD_PARAMS);
  bool shown_only = view->snap_to_page && view->move_to_page;
  int32_t n = widget_count_children(widget);
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(widget, i);
    if (shown_only) {
      // A child counts as on the page shown when its top-left corner lies in xoffset..xoffset+w,
      // and likewise for y. E.g. with w 200 and xoffset 400, a child at x 450 is kept and one at
      // 600 is skipped.
      if (view->xslidable && (child->x < view->xoffset || child->x >= view->xoffset + widget->w)) {
        continue;
      }
      if (view->yslidable && (child->y < view->yoffset || child->y >= view->yoffset + widget->h)) {
        continue;
      }
    }
    ret_t ret = widget_foreach(child, widget_collect_focusable_visit, all);
    // A visit that ends with RET_STOP or RET_DONE ends the collection at once. A full pass returns
    // RET_SKIP.
    if (ret == RET_STOP || ret == RET_DONE) return ret;
  }
  return RET_SKIP;
}

// String equality for property names.
bool is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// Virtual sizes are reported as at least the view size. page_max_number and curr_page exist only
// with snap_to_page; otherwise they give RET_NOT_FOUND.
ret_t scroll_view_get_prop(widget_t* widget, const char* name, value_t* v) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "virtual_w")) {
    value_set_int(v, std::max(view->virtual_w, widget->w));
  } else if (is(name, "virtual_h")) {
    value_set_int(v, std::max(view->virtual_h, widget->h));
  } else if (is(name, "xoffset")) {
    value_set_int(v, view->xoffset);
  } else if (is(name, "yoffset")) {
    value_set_int(v, view->yoffset);
  } else if (is(name, "xslidable")) {
    value_set_bool(v, view->xslidable);
  } else if (is(name, "yslidable")) {
    value_set_bool(v, view->yslidable);
  } else if (is(name, "xspeed_scale")) {
    value_set_float(v, view->xspeed_scale);
  } else if (is(name, "yspeed_scale")) {
    value_set_float(v, view->yspeed_scale);
  } else if (is(name, "recursive")) {
    value_set_bool(v, view->recursive);
  } else if (is(name, "move_to_page")) {
    value_set_bool(v, view->move_to_page);
  } else if (is(name, "snap_to_page")) {
    value_set_bool(v, view->snap_to_page);
  } else if (is(name, "slide_limit_ratio")) {
    value_set_float(v, view->slide_limit_ratio);
  } else if (is(name, "page_max_number") && view->snap_to_page) {
    value_set_uint32(v, (uint32_t)scroll_view_get_page_max_number(widget));
  } else if (is(name, "curr_page") && view->snap_to_page) {
    value_set_uint32(v, (uint32_t)scroll_view_get_curr_page(widget));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Offsets set this way are stored as given, with no snapping or clamping; then scroll listeners
// are told and the view is repainted. Other flags and factors are stored as given, while
// recursive, move_to_page, snap_to_page and slide_limit_ratio go through their setters. curr_page
// is accepted only with snap_to_page.
ret_t scroll_view_set_prop(widget_t* widget, const char* name, const value_t* v) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "virtual_w")) {
    view->virtual_w = value_int(v);
  } else if (is(name, "virtual_h")) {
    view->virtual_h = value_int(v);
  } else if (is(name, "xoffset") || is(name, "yoffset")) {
    if (is(name, "xoffset")) {
      scroll_view_set_xoffset(view, value_int(v));
    } else {
      scroll_view_set_yoffset(view, value_int(v));
    }
    scroll_view_notify_scrolled(view);
    widget_invalidate_force(widget, NULL);
  } else if (is(name, "xslidable")) {
    view->xslidable = value_bool(v);
  } else if (is(name, "yslidable")) {
    view->yslidable = value_bool(v);
  } else if (is(name, "xspeed_scale")) {
    view->xspeed_scale = value_float(v);
  } else if (is(name, "yspeed_scale")) {
    view->yspeed_scale = value_float(v);
  } else if (is(name, "recursive")) {
    return scroll_view_set_recursive(widget, value_bool(v));
  } else if (is(name, "move_to_page")) {
    return scroll_view_set_move_to_page(widget, value_bool(v));
  } else if (is(name, "snap_to_page")) {
    return scroll_view_set_snap_to_page(widget, value_bool(v));
  } else if (is(name, "slide_limit_ratio")) {
    return scroll_view_set_slide_limit_ratio(widget, value_float(v));
  } else if (is(name, "curr_page") && view->snap_to_page) {
    return scroll_view_set_curr_page(widget, value_int(v));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Properties copied to a clone.
const char* const s_scroll_view_clone_props[] = {
    "virtual_w",    "virtual_h",    "xslidable", "yslidable",    "xoffset",      "yoffset",
    "xspeed_scale", "yspeed_scale", "recursive", "move_to_page", "snap_to_page", NULL};

// Besides painting and layout, the view takes over hit testing, focus collection, offset reporting
// and pointer events.
const widget_vtable_t s_scroll_view_vtable = {
    .size = sizeof(scroll_view_t),
    .type = "scroll_view",
    .clone_props = s_scroll_view_clone_props,
    .flags = WIDGET_FLAG_SCROLLABLE,
    .get_parent_vt = widget_base_vt,
    .create = scroll_view_create,
    .get_prop = scroll_view_get_prop,
    .set_prop = scroll_view_set_prop,
    .find_target = scroll_view_find_target,
    .get_offset = scroll_view_get_offset,
    .collect_focusable = scroll_view_collect_focusable,
    .on_paint_children = scroll_view_on_paint_children,
    .on_layout_children = scroll_view_on_layout_children,
    .on_add_child = scroll_view_on_add_child,
    .on_event = scroll_view_on_event,
};

// Setters of flags and factors answer FAIL for another kind of widget.
#define VIEW_OR_FAIL(widget)        \
  scroll_view_t* view = view_of(widget); \
  if (view == NULL) return RET_FAIL

}  // namespace

// Defaults are fling factors of 2 on both axes, a rubber band one view long, and the default
// end-offset correction, which keeps glides inside the content.
widget_t* scroll_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_scroll_view_vtable, x, y, w, h);
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, NULL);
  view->xspeed_scale = DEFAULT_SPEED_SCALE;
  view->yspeed_scale = DEFAULT_SPEED_SCALE;
  view->slide_limit_ratio = 1.0f;
  view->fix_end_offset = scroll_view_fix_end_offset_default;
  return widget;
}

widget_t* scroll_view_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_scroll_view_vtable) ? widget : NULL;
}

const widget_vtable_t* scroll_view_get_widget_vtable(void) { return &s_scroll_view_vtable; }

// Stored as given; update_virtual_size may raise it again on the next default layout.
ret_t scroll_view_set_virtual_w(widget_t* widget, int32_t w) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  view->virtual_w = w;
  return RET_OK;
}

ret_t scroll_view_set_virtual_h(widget_t* widget, int32_t h) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  view->virtual_h = h;
  return RET_OK;
}

ret_t scroll_view_set_xslidable(widget_t* widget, bool xslidable) {
  VIEW_OR_FAIL(widget);
  view->xslidable = xslidable;
  return RET_OK;
}

ret_t scroll_view_set_yslidable(widget_t* widget, bool yslidable) {
  VIEW_OR_FAIL(widget);
  view->yslidable = yslidable;
  return RET_OK;
}

ret_t scroll_view_set_snap_to_page(widget_t* widget, bool snap_to_page) {
  VIEW_OR_FAIL(widget);
  view->snap_to_page = snap_to_page;
  // Pages move one by one: the default fling factor would throw them too far.
  if (snap_to_page) {
    // Only the default value is replaced, so a factor the caller set stays.
    if (view->xspeed_scale == DEFAULT_SPEED_SCALE) view->xspeed_scale = SNAPPED_SPEED_SCALE;
    if (view->yspeed_scale == DEFAULT_SPEED_SCALE) view->yspeed_scale = SNAPPED_SPEED_SCALE;
  }
  return RET_OK;
}

ret_t scroll_view_set_move_to_page(widget_t* widget, bool move_to_page) {
  VIEW_OR_FAIL(widget);
  view->move_to_page = move_to_page;
  return RET_OK;
}

// Sets the flag without a relayout, unlike scroll_view_set_recursive.
ret_t scroll_view_set_recursive_only(widget_t* widget, bool recursive) {
  VIEW_OR_FAIL(widget);
  view->recursive = recursive;
  return RET_OK;
}

// Relayouts at once, so the virtual size is computed again with the new setting; that pass only
// ever grows it.
ret_t scroll_view_set_recursive(widget_t* widget, bool recursive) {
  VIEW_OR_FAIL(widget);
  view->recursive = recursive;
  widget_layout(widget);
  return RET_OK;
}

ret_t scroll_view_set_speed_scale(widget_t* widget, float xspeed_scale, float yspeed_scale) {
  VIEW_OR_FAIL(widget);
  view->xspeed_scale = xspeed_scale;
  view->yspeed_scale = yspeed_scale;
  return RET_OK;
}

ret_t scroll_view_set_slide_limit_ratio(widget_t* widget, float ratio) {
  VIEW_OR_FAIL(widget);
  view->slide_limit_ratio = ratio;
  return RET_OK;
}

// Jumps without animation. It snaps both offsets when snap_to_page is on, sends offset events and
// repaints. Unlike set_prop, it sends no EVT_SCROLL.
ret_t scroll_view_set_offset(widget_t* widget, int32_t xoffset, int32_t yoffset) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (view->snap_to_page) {
    xoffset = scroll_view_snap_offset(widget, xoffset);
    yoffset = scroll_view_snap_offset(widget, yoffset);
  }
  scroll_view_set_xoffset(view, xoffset);
  scroll_view_set_yoffset(view, yoffset);
  widget_invalidate_force(widget, NULL);
  return RET_OK;
}

// Sends no event when the offset is unchanged. The old offset reported is xoffset_save, the offset
// at the last press, not the value just replaced.
ret_t scroll_view_set_xoffset(scroll_view_t* view, int32_t xoffset) {
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (view->xoffset == xoffset) return RET_OK;
  view->xoffset = xoffset;
  return dispatch_offset_change(view, (float)view->xoffset_save, (float)xoffset);
}

ret_t scroll_view_set_yoffset(scroll_view_t* view, int32_t yoffset) {
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  if (view->yoffset == yoffset) return RET_OK;
  view->yoffset = yoffset;
  return dispatch_offset_change(view, (float)view->yoffset_save, (float)yoffset);
}

// Calls the on_scroll hook with the new offsets first, then sends EVT_SCROLL.
ret_t scroll_view_notify_scrolled(scroll_view_t* view) {
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  widget_t* widget = &view->widget;
  if (view->on_scroll != NULL) view->on_scroll(widget, view->xoffset, view->yoffset);
  return widget_dispatch_simple_event(widget, EVT_SCROLL);
}

// The steps run in order. It snaps to a page, then lets fix_end_offset clamp through
// xoffset_end/yoffset_end, and stops if nothing would change. It then tells the on_scroll_to hook,
// and either retargets a running glide or starts a new one and sends EVT_SCROLL_START. E.g. with a
// 200 wide view and snap_to_page, x=260 snaps to 200.
ret_t scroll_view_scroll_to(widget_t* widget, int32_t x, int32_t y, int32_t duration) {
  VIEW_OR_FAIL(widget);
  if (view->snap_to_page) {
    x = scroll_view_snap_offset(widget, x);
    y = scroll_view_snap_offset(widget, y);
  }
  if (view->fix_end_offset != NULL) {
    view->xoffset_end = x;
    view->yoffset_end = y;
    view->fix_end_offset(widget);
    x = view->xoffset_end;
    y = view->yoffset_end;
  }
  if (x == view->xoffset && y == view->yoffset) return RET_OK;
  if (view->on_scroll_to != NULL) view->on_scroll_to(widget, x, y, duration);
  if (view->wa != NULL) {
    retarget(view, x, y);
    return RET_OK;
  }
  // Every glide takes the same time, whatever the caller asked: long and short moves feel alike.
  widget_animator_t* a = widget_animator_scroll_create(widget, SCROLL_DURATION, 0, EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  widget_animator_scroll_set_params(a, view->xoffset, view->yoffset, x, y);
  widget_animator_on(a, EVT_ANIM_END, on_scroll_animation_end, widget);
  widget_animator_start(a);
  view->wa = a;
  widget_dispatch_simple_event(widget, EVT_SCROLL_START);
  return RET_OK;
}

// Relative form; the end offsets are stored before snapping and clamping.
ret_t scroll_view_scroll_delta_to(widget_t* widget, int32_t dx, int32_t dy, int32_t duration) {
  VIEW_OR_FAIL(widget);
  view->xoffset_end = view->xoffset + dx;
  view->yoffset_end = view->yoffset + dy;
  return scroll_view_scroll_to(widget, view->xoffset_end, view->yoffset_end, duration);
}

namespace {

// Page index along the single sliding axis, in whole view lengths: x 450 in a 200 wide view is
// page 2. Both axes sliding, neither sliding, or a zero size gives 0.
int32_t page_index(scroll_view_t* view, int32_t x, int32_t y) {
  widget_t* w = &view->widget;
  if (view->xslidable && !view->yslidable) return w->w != 0 ? x / w->w : 0;
  if (view->yslidable && !view->xslidable) return w->h != 0 ? y / w->h : 0;
  return 0;
}

}  // namespace

int32_t scroll_view_get_curr_page(widget_t* widget) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, 0);
  return page_index(view, view->xoffset, view->yoffset);
}

// The page index of the virtual size itself: content 600 or 650 wide in a 200 wide view gives 3.
int32_t scroll_view_get_page_max_number(widget_t* widget) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, 0);
  return page_index(view, view->virtual_w, view->virtual_h);
}

// Aims at page*size on the sliding axis and glides there with snapping off, so move_to_page cannot
// shorten the jump. Afterwards snap_to_page is left on.
ret_t scroll_view_set_curr_page(widget_t* widget, int32_t page) {
  VIEW_OR_FAIL(widget);
  if (view->xslidable && !view->yslidable) view->xoffset_end = page * widget->w;
  if (view->yslidable && !view->xslidable) view->yoffset_end = page * widget->h;
  view->snap_to_page = false;
  ret_t ret = scroll_view_scroll_to(widget, view->xoffset_end, view->yoffset_end, SCROLL_DURATION);
  view->snap_to_page = true;
  return ret;
}

// Clamps each end offset to 0..virtual-size. When the content is not larger than the view, the end
// is 0, which also covers a negative virtual-size.
ret_t scroll_view_fix_end_offset_default(widget_t* widget) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, RET_BAD_PARAMS);
  view->xoffset_end = std::max(view->xoffset_end, 0);
  view->xoffset_end = std::min(view->xoffset_end, view->virtual_w - widget->w);
  if (widget->w >= view->virtual_w) view->xoffset_end = 0;
  view->yoffset_end = std::max(view->yoffset_end, 0);
  view->yoffset_end = std::min(view->yoffset_end, view->virtual_h - widget->h);
  if (widget->h >= view->virtual_h) view->yoffset_end = 0;
  return RET_OK;
}

// Rounds to the nearest page, with halves going up: size 200 and offset 260 give f=1.8, page 1 and
// offset 200. With move_to_page the result stays within one page of curr_page: from page 2, n=5
// gives 3, n=0 gives 1 and n=1 stays 1. Size 0 (both or neither axis slidable) returns the offset
// unchanged.
int32_t scroll_view_snap_offset(widget_t* widget, int32_t offset) {
  scroll_view_t* view = view_of(widget);
  return_value_if_fail(view != NULL, offset);
  int32_t size = 0;
  if (view->xslidable && !view->yslidable) size = widget->w;
  if (view->yslidable && !view->xslidable) size = widget->h;
  if (size == 0) return offset;
  float f = (offset + size * 0.5f) / size;
  // The cast truncates toward zero, so -150 with size 200 gives f=-0.25 and page 0.
  int32_t n = (int32_t)f;
  int32_t page = n;
  if (view->move_to_page) {
    int32_t c = view->curr_page;
    if (c - n >= 2) {
      page = c - 1;
    } else if (n - c < 2) {
      page = n;
    } else {
      page = c + 1;
    }
  }
  return page * size;
}

// Rubber band: inside 0..end the offset passes through unchanged. Beyond an end, the overshoot
// follows a circle of radius r that starts at 0 with slope 1 and levels off at limit after c
// pixels. E.g. a 200 view with ratio 1 gives limit 200, r about 683 and c about 483. An overshoot
// of 100 then shows as about 83, and any overshoot of 483 or more as 200.
int32_t scroll_view_limit_offset(scroll_view_t* view, int32_t offset, bool vertical) {
  return_value_if_fail(view != NULL, offset);
  widget_t* w = &view->widget;
  float s = (float)(vertical ? w->h : w->w);
  int32_t v = vertical ? view->virtual_h : view->virtual_w;
  float limit = s * view->slide_limit_ratio;
  float r = (float)(limit * SQRT2 / SQRT2_MINUS_1);
  float c = r - limit;
  int32_t end = v - (int32_t)s;
  auto pulled = [&](int32_t overshoot) {
    // The overshoot is capped at c, the circle's top, so the pull never exceeds limit.
    float m = (float)std::min(overshoot, (int32_t)c);
    float y = std::sqrt(r * r - (m - c) * (m - c)) - c;
    return (int32_t)std::round(y);
  };
  if (offset < 0) return -pulled(-offset);
  if (offset > end) return pulled(offset - end) + end;
  return offset;
}
