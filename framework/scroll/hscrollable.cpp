// Horizontal drag scrolling: a press is left to the children until the pointer has moved far
// enough sideways; from then on the content follows the pointer and the press of the child is
// aborted. A release glides on with a scroll animator.
#include "framework/scroll/hscrollable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/widget/widget_paint.h"

namespace {

// Sideways travel in pixels from the press before a drag starts; vertical travel never counts, so
// a vertical move of any length never starts a drag.
const int32_t DRAG_THRESHOLD = 10;
// A fling toward the start goes at most this far: the velocity is in pixels per second, and
// a full second of travel would overshoot a tab row by far.
const float MAX_GLIDE = 100.0f;
const uint32_t GLIDE_DURATION = 500;

void feed(hscrollable_t* h, const pointer_event_t* e) {
  velocity_update(&h->velocity, (uint32_t)e->e.time, e->x, e->y);
}

// Resets the velocity so the press becomes its first sample, and saves xoffset as the base the
// drag offsets from; the grab taken here is released in on_pointer_up.
void on_pointer_down(hscrollable_t* h, const pointer_event_t* e) {
  widget_t* widget = h->widget;
  h->dragging = false;
  widget_grab(widget->parent, widget);
  velocity_reset(&h->velocity);
  h->down_x = e->x;
  h->down_y = e->y;
  h->xoffset_save = h->xoffset;
  feed(h, e);
}

ret_t on_pointer_move(hscrollable_t* h, const pointer_event_t* e) {
  widget_t* widget = h->widget;
  if (!e->pressed) return RET_OK;
  if (h->dragging) {
    feed(h, e);
    // Content follows the pointer in reverse: with xoffset_save 50, down_x 100 and x 70, xoffset
    // becomes 80.
    h->xoffset = h->xoffset_save + h->down_x - e->x;
    if (!h->drag_unclamped) {
      // Upper bound first, then 0, so content narrower than the widget (virtual_w - w negative)
      // ends at 0.
      if (h->xoffset > h->virtual_w - widget->w) h->xoffset = h->virtual_w - widget->w;
      if (h->xoffset < 0) h->xoffset = 0;
    }
    widget_invalidate(widget, NULL);
  } else if (std::abs(e->x - h->down_x) >= DRAG_THRESHOLD) {
    // The move that crosses the threshold is re-sent as a down-abort to the widget's target so it
    // drops its press; this move shifts no content itself, yet already returns RET_STOP because
    // dragging is set below.
    pointer_event_t abort = *e;
    abort.e.type = EVT_POINTER_DOWN_ABORT;
    widget_dispatch_to_target(widget, &abort.e);
    h->dragging = true;
  }
  return h->dragging ? RET_STOP : RET_OK;
}

void on_pointer_up(hscrollable_t* h, const pointer_event_t* e) {
  widget_t* widget = h->widget;
  // A release at the press x starts no glide. Otherwise the target is xoffset minus the velocity
  // in pixels, capped at 100 one way: xoffset 200 and vx 350 give 100; vx -40.5 truncates to -40
  // and gives 240, which scroll_to then clamps.
  if (e->x != h->down_x) {
    feed(h, e);
    h->xoffset_end = h->xoffset - (int32_t)std::trunc(std::min(h->velocity.vx, MAX_GLIDE));
    hscrollable_scroll_to(h);
  }
  h->dragging = false;
  widget_ungrab(widget->parent, widget);
}

// Clearing animator lets hscrollable_on_event handle input again and lets a later xoffset set go
// through scroll_to; RET_REMOVE drops this handler.
ret_t on_glide_end(void* ctx, event_t*) {
  hscrollable_t* h = (hscrollable_t*)ctx;
  h->animator = NULL;
  widget_invalidate(h->widget, NULL);
  return RET_REMOVE;
}

}  // namespace

// calloc leaves every field zero or NULL, so a new scroller has no offset, no content width and no
// animator; only animate starts true.
hscrollable_t* hscrollable_create(widget_t* widget) {
  return_value_if_fail(widget != NULL, NULL);
  hscrollable_t* h =
      (hscrollable_t*)ve_mem_calloc(1, sizeof(hscrollable_t), "hscrollable_create", __LINE__);
  return_value_if_fail(h != NULL, NULL);
  h->widget = widget;
  h->animate = true;
  return h;
}

ret_t hscrollable_destroy(hscrollable_t* h) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  ve_mem_free(h);
  return RET_OK;
}

ret_t hscrollable_set_xoffset(hscrollable_t* h, int32_t xoffset) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  h->xoffset = xoffset;
  return RET_OK;
}

ret_t hscrollable_set_virtual_w(hscrollable_t* h, int32_t virtual_w) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  h->virtual_w = virtual_w;
  return RET_OK;
}

ret_t hscrollable_set_drag_unclamped(hscrollable_t* h, bool drag_unclamped) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  h->drag_unclamped = drag_unclamped;
  return RET_OK;
}

ret_t hscrollable_set_animate(hscrollable_t* h, bool animate) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  h->animate = animate;
  return RET_OK;
}

widget_t* hscrollable_get_widget(hscrollable_t* h) {
  return h != NULL ? h->widget : NULL;
}

ret_t hscrollable_on_event(hscrollable_t* h, event_t* e) {
  return_value_if_fail(h != NULL && e != NULL && h->widget != NULL, RET_BAD_PARAMS);
  // While a glide runs every event is swallowed, so a press cannot start a new drag until
  // on_glide_end runs.
  if (h->animator != NULL) {
    log_debug("animating ignore event\n");
    fflush(stdout);
    return RET_STOP;
  }
  switch (e->type) {
    case EVT_POINTER_DOWN:
      on_pointer_down(h, (pointer_event_t*)e);
      return RET_OK;
    case EVT_POINTER_MOVE:
      return on_pointer_move(h, (pointer_event_t*)e);
    case EVT_POINTER_UP:
      on_pointer_up(h, (pointer_event_t*)e);
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t hscrollable_get_prop(hscrollable_t* h, const char* name, value_t* v) {
  return_value_if_fail(h != NULL && name != NULL && v != NULL && h->widget != NULL,
                       RET_BAD_PARAMS);
  widget_t* widget = h->widget;
  if (strcmp(name, "virtual_w") == 0) {
    // Never smaller than the widget: virtual_w 0 with w 320 reports 320.
    value_set_int(v, std::max(h->virtual_w, widget->w));
  } else if (strcmp(name, "virtual_h") == 0 || strcmp(name, "layout_h") == 0) {
    value_set_int(v, widget->h);
  } else if (strcmp(name, "xoffset") == 0) {
    value_set_int(v, h->xoffset);
  } else if (strcmp(name, "yoffset") == 0) {
    value_set_int(v, 0);
  } else if (strcmp(name, "xslidable") == 0) {
    value_set_bool(v, true);
  } else if (strcmp(name, "yslidable") == 0) {
    value_set_bool(v, false);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t hscrollable_set_prop(hscrollable_t* h, const char* name, const value_t* v) {
  return_value_if_fail(h != NULL && name != NULL && v != NULL && h->widget != NULL,
                       RET_BAD_PARAMS);
  if (strcmp(name, "virtual_w") == 0) {
    h->virtual_w = value_int(v);
  } else if (strcmp(name, "xoffset") == 0) {
    // During a glide the value is stored as is, without clamping or a second animator; otherwise
    // it becomes the target of a clamped, possibly animated scroll.
    if (h->animator != NULL) {
      h->xoffset = value_int(v);
      widget_invalidate(h->widget, NULL);
    } else {
      h->xoffset_end = value_int(v);
      hscrollable_scroll_to(h);
    }
  } else if (strcmp(name, "yoffset") == 0 || strcmp(name, "xslidable") == 0) {
    // fixed for a horizontal scroller; accepted so that generic code setting them succeeds
  } else if (strcmp(name, "enable_hscroll_animator") == 0) {
    h->animate = value_bool(v);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t hscrollable_on_paint_children(hscrollable_t* h, canvas_t* c) {
  return_value_if_fail(h != NULL && c != NULL && h->widget != NULL, RET_BAD_PARAMS);
  widget_t* widget = h->widget;
  // The clip is the widget's own box at the canvas origin; translate and untranslate take the same
  // amount and must pair. With xoffset 80 a child at x 80 paints at the left edge.
  rect_t area = rect_init(c->ox, c->oy, widget->w, widget->h);
  canvas_translate(c, -h->xoffset, 0);
  widget_paint_with_clip(widget, &area, c, widget_on_paint_children_default);
  canvas_untranslate(c, -h->xoffset, 0);
  return RET_OK;
}

ret_t hscrollable_scroll_to(hscrollable_t* h) {
  if (h == NULL || h->widget == NULL) return RET_FAIL;
  widget_t* widget = h->widget;
  // Clamps the target to 0..virtual_w - w; with narrower content, virtual_w 300 and w 320 give -20
  // from min, which the next line turns into 0.
  h->xoffset_end = std::max(h->xoffset_end, 0);
  h->xoffset_end = std::min(h->xoffset_end, h->virtual_w - widget->w);
  if (widget->w >= h->virtual_w) h->xoffset_end = 0;
  // Already at the target: nothing changes and no animator is made.
  if (h->xoffset_end == h->xoffset) return RET_OK;
  if (!h->animate) {
    h->xoffset = h->xoffset_end;
    return RET_OK;
  }
  // A 500 ms sine in-out glide from the current offset to the target with y fixed at 0;
  // on_glide_end clears animator when it finishes.
  widget_animator_t* a = widget_animator_scroll_create(widget, GLIDE_DURATION, 0, EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  widget_animator_scroll_set_params(a, h->xoffset, 0, h->xoffset_end, 0);
  widget_animator_on(a, EVT_ANIM_END, on_glide_end, h);
  h->animator = a;
  widget_animator_start(a);
  return RET_OK;
}
