// Subscribing to a widget's events and dispatching them: the class sees every event first
// through on_event and may stop it; then the subscribers run in the emitter's order.
#include <initializer_list>

#include "core/idle.h"
#include "core/timer.h"
#include "framework/layout/self_layouter.h"
#include "framework/widget/widget.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Timers and idles of a widget carry this tag, so that its destruction removes them.
const uint16_t WIDGET_OWNED = 1;
const char* const UNDEFINED_PARAM = "n";

ret_t widget_dispatch_async_in_idle(const idle_info_t* idle) {
  // The context is the clone made by widget_dispatch_async, whose target holds the reference taken
  // there.
  event_t* e = (event_t*)idle->ctx;
  widget_t* widget = WIDGET(e->target);
  widget_dispatch(widget, e);
  // The reference from widget_dispatch_async is released and the clone freed. RET_REMOVE follows,
  // since the freed event cannot run again.
  widget_unref(widget);
  event_destroy(e);
  return RET_REMOVE;
}

ret_t widget_dispatch_visit(void* ctx, widget_t* widget) {
  return widget_dispatch(widget, (event_t*)ctx);
}

// Code placed the widget here: the self layouter keeps the value instead of computing it.
void self_layouter_forget(widget_t* widget, const char* name) {
  if (widget->self_layouter != NULL) {
    self_layouter_set_param_str(widget->self_layouter, name, UNDEFINED_PARAM);
  }
}

// The shared steps of moving and resizing: announce, repaint the old area, store, repaint
// the new area, announce again.
template <typename Store>
ret_t widget_change_geometry(widget_t* widget, uint32_t will_type, uint32_t done_type,
                             bool relayout_children, Store store) {
  event_t e = event_init(will_type, widget);
  // The "will" event is sent while the old geometry is still in place. The two forced repaints
  // then cover both the old and the new area.
  widget_dispatch(widget, &e);
  widget_invalidate_force(widget, NULL);
  store();
  widget_invalidate_force(widget, NULL);
  // Only the resizing variants mark the children for relayout; a plain move does not.
  if (relayout_children) widget_set_need_relayout_children(widget);
  // The same event object is reused for the "done" notice with only its type changed.
  e.type = (int32_t)done_type;
  widget_dispatch(widget, &e);
  return RET_OK;
}

// Dispatches to the widget and down the chain of one link, each widget as the event's target.
template <widget_t* widget_t::*link>
ret_t widget_dispatch_along(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  for (widget_t* iter = widget; iter != NULL; iter = iter->*link) {
    // The target is overwritten at each step, so after the call it names the last widget of the
    // chain.
    e->target = iter;
    widget_dispatch(iter, e);
  }
  return RET_OK;
}

}  // namespace

uint32_t widget_on(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx) {
  return widget_on_with_tag(widget, type, on_event, ctx, 0);
}

uint32_t widget_on_with_tag(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx,
                            uint32_t tag) {
  return_value_if_fail(widget != NULL && on_event != NULL, 0);
  // The emitter is created on first use. A failure returns 0, which is the value every failure
  // path here returns.
  if (widget->emitter == NULL) {
    widget->emitter = emitter_create();
    return_value_if_fail(widget->emitter != NULL, 0);
  }
  return emitter_on_with_tag(widget->emitter, type, on_event, ctx, tag);
}

uint32_t widget_child_on(widget_t* widget, const char* name, uint32_t type,
                         event_handler_t on_event, void* ctx) {
  // The lookup is recursive. When no descendant has the name, widget_on gets NULL and returns 0.
  return widget_on(widget_lookup(widget, name, true), type, on_event, ctx);
}

ret_t widget_off(widget_t* widget, uint32_t id) {
  // Removing by id from a widget without an emitter is RET_BAD_PARAMS, while the off_by_* calls
  // below return RET_OK in that case.
  return_value_if_fail(widget != NULL && widget->emitter != NULL, RET_BAD_PARAMS);
  return emitter_off(widget->emitter, id);
}

ret_t widget_off_by_func(widget_t* widget, uint32_t type, event_handler_t on_event, void* ctx) {
  return_value_if_fail(widget != NULL && on_event != NULL, RET_BAD_PARAMS);
  if (widget->emitter == NULL) return RET_OK;
  return emitter_off_by_func(widget->emitter, type, on_event, ctx);
}

ret_t widget_off_by_ctx(widget_t* widget, void* ctx) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->emitter == NULL) return RET_OK;
  return emitter_off_by_ctx(widget->emitter, ctx);
}

ret_t widget_off_by_tag(widget_t* widget, uint32_t tag) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->emitter == NULL) return RET_OK;
  return emitter_off_by_tag(widget->emitter, tag);
}

ret_t widget_dispatch(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  // The reference keeps the widget alive while its handlers run, even when one destroys it.
  bool held = widget_ref(widget) != NULL;
  // An event forwarded from elsewhere keeps its original target while the class on_event sees it.
  if (e->target == NULL) e->target = widget;
  ret_t ret = widget->vt->on_event != NULL ? widget->vt->on_event(widget, e) : RET_OK;
  // RET_STOP from the class hides the event from all subscribers.
  if (ret != RET_STOP && widget->emitter != NULL) {
    void* target = e->target;
    // Subscribers see this widget as the target, and the previous target is restored afterwards
    // for the caller.
    e->target = widget;
    ret = emitter_dispatch(widget->emitter, e);
    e->target = target;
  }
  if (held) widget_unref(widget);
  return ret;
}

ret_t widget_dispatch_simple_event(widget_t* widget, uint32_t type) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  event_t e = event_init(type, widget);
  return widget_dispatch(widget, &e);
}

ret_t widget_dispatch_async(widget_t* widget, event_t* e) {
  // The event is cloned, so the caller's event need not outlive this call. The widget is
  // referenced until the idle has run.
  return_value_if_fail(widget != NULL && e != NULL && e->target == widget, RET_BAD_PARAMS);
  event_t* copy = event_clone(e);
  return_value_if_fail(copy != NULL, RET_OOM);
  widget_ref(widget);
  // When the idle cannot be added, the reference and the clone are taken back at once.
  if (idle_add(widget_dispatch_async_in_idle, copy) == 0) {
    widget_unref(widget);
    event_destroy(copy);
    return RET_FAIL;
  }
  return RET_OK;
}

ret_t widget_dispatch_recursive(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  // The visitor dispatches the same event to every widget that widget_foreach visits.
  return widget_foreach(widget, widget_dispatch_visit, e);
}

ret_t widget_dispatch_model_event(widget_t* widget, const char* name, const char* change_type,
                                  ve_object_t* model) {
  model_change_event_t e;
  return_value_if_fail(model_change_event_init(&e, name, change_type, model) != NULL,
                       RET_BAD_PARAMS);
  // Without a widget, the event goes to the windows of the global window manager.
  widget_t* wm = widget != NULL ? widget_get_window_manager(widget) : window_manager();
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  uint32_t n = (uint32_t)widget_count_children(wm);
  if (n == 0) return RET_OK;
  // Handlers may close windows: the walk runs over its own copy of the list and holds a
  // reference on every window until it is done, so none is freed under it.
  darray_t windows;
  // The array has no destroy function, so deinit does not unref. The references are released by
  // the explicit loop below, and NULL results are skipped in both passes.
  return_value_if_fail(darray_init(&windows, n, NULL, NULL) != NULL, RET_OOM);
  for (uint32_t i = 0; i < n; i++) darray_push(&windows, widget_ref(widget_get_child(wm, i)));
  for (uint32_t i = 0; i < windows.size; i++) {
    widget_t* win = WIDGET(windows.elms[i]);
    if (win != NULL) widget_dispatch(win, &e.e);
  }
  for (uint32_t i = 0; i < windows.size; i++) {
    if (windows.elms[i] != NULL) widget_unref(WIDGET(windows.elms[i]));
  }
  darray_deinit(&windows);
  return RET_OK;
}

ret_t widget_dispatch_to_target(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  // A grab takes precedence over the focus target as the start of the chain.
  widget_t* iter = widget->grab_widget != NULL ? widget->grab_widget : widget->target;
  while (iter != NULL) {
    widget_dispatch(iter, e);
    // Each step follows target, falling back to key_target. Example: A has no target but has
    // key_target B, so A is dispatched and then B.
    iter = iter->target != NULL ? iter->target : iter->key_target;
  }
  return RET_OK;
}

ret_t widget_dispatch_to_target_chain(widget_t* widget, event_t* e) {
  return widget_dispatch_along<&widget_t::target>(widget, e);
}

ret_t widget_dispatch_to_key_target(widget_t* widget, event_t* e) {
  return widget_dispatch_along<&widget_t::key_target>(widget, e);
}

ret_t widget_on_event_before_children(widget_t* widget, event_t* e) {
  return_value_if_fail(widget != NULL && e != NULL, RET_BAD_PARAMS);
  if (widget->vt->on_event_before_children == NULL) return RET_OK;
  return widget->vt->on_event_before_children(widget, e);
}

uint32_t widget_add_timer(widget_t* widget, timer_func_t on_timer, uint32_t duration_ms) {
  return_value_if_fail(widget != NULL && on_timer != NULL, 0);
  // The widget is the timer's context, and the tag marks the timer as owned by a widget.
  return timer_add_with_type(on_timer, widget, duration_ms, WIDGET_OWNED);
}

ret_t widget_remove_timer(widget_t* widget, uint32_t id) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // The widget is only checked; the timer is removed by its id alone.
  return timer_remove(id);
}

uint32_t widget_add_idle(widget_t* widget, idle_func_t on_idle) {
  return_value_if_fail(widget != NULL && on_idle != NULL, 0);
  return idle_add_with_type(on_idle, widget, WIDGET_OWNED);
}

ret_t widget_remove_idle(widget_t* widget, uint32_t id) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  return idle_remove(id);
}

ret_t widget_move(widget_t* widget, int32_t x, int32_t y) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Moving to the current position sends no events and triggers no repaint.
  if (widget->x == x && widget->y == y) return RET_OK;
  return widget_change_geometry(widget, EVT_WILL_MOVE, EVT_MOVE, false, [=]() {
    widget->x = x;
    // Each coordinate set here is also pinned in the self layouter, so a later layout keeps it.
    self_layouter_forget(widget, "x");
    widget->y = y;
    self_layouter_forget(widget, "y");
  });
}

ret_t widget_resize(widget_t* widget, int32_t w, int32_t h) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  if (widget->w == w && widget->h == h) return RET_OK;
  return widget_change_geometry(widget, EVT_WILL_RESIZE, EVT_RESIZE, true, [=]() {
    widget->w = w;
    self_layouter_forget(widget, "w");
    widget->h = h;
    self_layouter_forget(widget, "h");
  });
}

ret_t widget_move_resize_ex(widget_t* widget, int32_t x, int32_t y, int32_t w, int32_t h,
                            bool update_layout) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  // Identical geometry is a no-op with no events sent.
  if (widget->x == x && widget->y == y && widget->w == w && widget->h == h) return RET_OK;
  return widget_change_geometry(widget, EVT_WILL_MOVE_RESIZE, EVT_MOVE_RESIZE, true, [=]() {
    widget->x = x;
    widget->y = y;
    widget->w = w;
    widget->h = h;
    // With update_layout false, the layouter keeps its parameters and a later layout may override
    // the new geometry.
    if (update_layout) {
      for (const char* name : {"x", "y", "w", "h"}) self_layouter_forget(widget, name);
    }
  });
}

ret_t widget_move_resize(widget_t* widget, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_move_resize_ex(widget, x, y, w, h, true);
}

ret_t widget_move_to_center(widget_t* widget) {
  return_value_if_fail(widget != NULL && widget->parent != NULL, RET_BAD_PARAMS);
  widget_t* parent = widget->parent;
  // Integer division centers the widget. Example: parent w 100, child w 41 gives x = 29. A child
  // wider than its parent gets a negative position.
  return widget_move(widget, (parent->w - widget->w) / 2, (parent->h - widget->h) / 2);
}
