// The virtual page follows its pages container's value (the active index) through the
// container's value-changed event.
#include "ext_widgets/vpage.h"

#include <cstring>

#include "core/easing.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/animators/widget_animator.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Length of each slide in ms. make_slide starts it with no delay.
const uint32_t SLIDE_DURATION = 500;
// Name of the pointer property holding the animator currently sliding this page. It is NULL when
// none runs, and is shared by enter, leave and both end handlers.
const char* const ANIMATOR_PROP = "vpage_animator";

vpage_t* vpage_of(widget_t* widget) { return (vpage_t*)vpage_cast(widget); }

void dispatch_async(widget_t* widget, uint32_t type) {
  event_t e = event_init(type, widget);
  // The event is queued, not delivered during the current call chain.
  widget_dispatch_async(widget, &e);
}

void set_ignore_input(bool ignore) {
  widget_t* wm = window_manager();
  // With no window manager, the input switch is simply skipped.
  if (wm != NULL) window_manager_set_ignore_input(wm, ignore);
}

widget_animator_t* stored_animator(widget_t* widget) {
  return (widget_animator_t*)widget_get_prop_pointer(widget, ANIMATOR_PROP);
}

void store_animator(widget_t* widget, widget_animator_t* a) {
  widget_set_prop_pointer(widget, ANIMATOR_PROP, a);
}

// A slide of the page: in from the side of the page it follows, out to the side of the next.
widget_animator_t* make_slide(vpage_t* vp, bool enter, bool forward) {
  widget_t* widget = &vp->widget;
  // No hint means no slide. The caller then finishes the open or leave at once.
  if (vp->anim_hint == NULL) return NULL;
  bool along_x = strcmp(vp->anim_hint, "htranslate") == 0;
  double size = along_x ? widget->w : widget->h;
  widget_animator_t* a = widget_animator_prop_create(widget, SLIDE_DURATION, 0, EASING_SIN_INOUT,
                                                     along_x ? "x" : "y");
  if (a == NULL) return NULL;
  if (enter) {
    // The two parameters are the ends of the slide along the chosen axis. For example, with a
    // width of 320 and "htranslate", a forward enter passes 320 and 0, and a backward one -320 and
    // 0.
    widget_animator_prop_set_params(a, forward ? size : -size, 0);
  } else {
    // Leaving mirrors entering: a forward leave of a 320-wide page passes 0 and -320.
    widget_animator_prop_set_params(a, 0, forward ? -size : size);
  }
  return a;
}

void complete_open(widget_t* widget) {
  // The stored pointer is cleared first, so a later cut_short does not act on an animator that has
  // already ended.
  store_animator(widget, NULL);
  dispatch_async(widget, EVT_VPAGE_OPEN);
}

void complete_leave(widget_t* widget) {
  vpage_t* vp = vpage_of(widget);
  store_animator(widget, NULL);
  // Only a page that loads its content from ui_asset drops it. A page without one keeps its
  // children and is just hidden.
  if (vp->ui_asset != NULL) {
    dispatch_async(widget, EVT_VPAGE_CLOSE);
    widget_destroy_children(widget);
  }
  widget_set_visible(widget, false);
  // Turns input back on after leave disabled it for the slide.
  set_ignore_input(false);
}

ret_t on_enter_anim_end(void* ctx, event_t*) {
  complete_open(WIDGET(ctx));
  // RET_REMOVE unsubscribes the handler after its single call.
  return RET_REMOVE;
}

ret_t on_leave_anim_end(void* ctx, event_t*) {
  complete_leave(WIDGET(ctx));
  return RET_REMOVE;
}

// An animation in progress is cut short: destroyed, with its end handling done now.
void cut_short(widget_t* widget, void (*end_handling)(widget_t*)) {
  // With no stored animator there is nothing to cut short. Otherwise the old slide is destroyed
  // and its end handling is run here directly.
  widget_animator_t* previous = stored_animator(widget);
  if (previous == NULL) return;
  widget_animator_destroy(previous);
  end_handling(widget);
}

ret_t load_content(vpage_t* vp) {
  widget_t* widget = &vp->widget;
  // Loads the description as children of this page, then lays it out and sends will-open through
  // the whole content tree.
  widget_t* content = ui_loader_load_widget_with_parent(vp->ui_asset, widget);
  if (content == NULL) return RET_FAIL;
  widget_layout(content);
  event_t e = event_init(EVT_WINDOW_WILL_OPEN, content);
  widget_dispatch_recursive(content, &e);
  return RET_OK;
}

ret_t enter(vpage_t* vp, uint32_t from, uint32_t index) {
  widget_t* widget = &vp->widget;
  widget_t* parent = widget->parent;
  widget_animator_t* a = NULL;
  // A slide needs a valid previous index and an opened window. When the window is not open yet, or
  // the old value is past the child count, the page simply appears. A from below index is a
  // forward move.
  if (from < (uint32_t)widget_count_children(parent) && widget_is_window_opened(widget)) {
    a = make_slide(vp, true, from < index);
  }
  if (a != NULL) {
    // A leave slide still running on this page is finished first. This drops the old content and
    // hides the page before the new content is loaded.
    cut_short(widget, complete_leave);
    store_animator(widget, a);
    widget_animator_on(a, EVT_ANIM_END, on_enter_anim_end, widget);
  }
  // On a load failure, the new animator is destroyed and nothing is stored, so the page stays
  // hidden and RET_FAIL is returned.
  if (vp->ui_asset != NULL && load_content(vp) != RET_OK) {
    if (a != NULL) widget_animator_destroy(a);
    store_animator(widget, NULL);
    return RET_FAIL;
  }
  widget_set_visible(widget, true);
  dispatch_async(widget, EVT_VPAGE_WILL_OPEN);
  set_ignore_input(false);
  // With a slide, EVT_VPAGE_OPEN comes from on_enter_anim_end. Without one, it is queued right
  // away.
  if (a != NULL) return widget_animator_start(a);
  dispatch_async(widget, EVT_VPAGE_OPEN);
  return RET_OK;
}

ret_t leave(vpage_t* vp, uint32_t to, uint32_t index) {
  widget_t* widget = &vp->widget;
  // Moving to a higher index is forward, so the page slides out towards the negative side.
  widget_animator_t* a = make_slide(vp, false, index < to);
  if (a == NULL) {
    complete_leave(widget);
    return RET_OK;
  }
  // An enter slide still running on this page is completed first, queuing its open event.
  cut_short(widget, complete_open);
  // Input stays ignored for the whole slide until complete_leave turns it back on.
  set_ignore_input(true);
  store_animator(widget, a);
  widget_animator_on(a, EVT_ANIM_END, on_leave_anim_end, widget);
  return widget_animator_start(a);
}

ret_t on_parent_value_changed(void* ctx, event_t* e) {
  vpage_t* vp = vpage_of(WIDGET(ctx));
  value_change_event_t* v = value_change_event_cast(e);
  if (vp == NULL || v == NULL) return RET_OK;
  uint32_t old_index = value_uint32(&v->old_value);
  uint32_t new_index = value_uint32(&v->new_value);
  uint32_t index = (uint32_t)widget_index_of(&vp->widget);
  // Only the two pages named by the change react. For example, with a change from 0 to 2, page 0
  // leaves towards 2 and page 2 enters from 0. A page leaves only once its window is opened.
  if (old_index == index) {
    if (widget_is_window_opened(&vp->widget)) {
      log_debug("leave vpage: %u\r\n", index);
      leave(vp, new_index, index);
    }
  } else if (new_index == index) {
    log_debug("enter vpage: %u\r\n", index);
    enter(vp, old_index, index);
  }
  return RET_OK;
}

ret_t vpage_on_attach_parent(widget_t* widget, widget_t* parent) {
  // Subscribed with the page as ctx, which lets detach drop exactly this page's handlers.
  widget_on(parent, EVT_VALUE_CHANGED, on_parent_value_changed, widget);
  return RET_OK;
}

ret_t vpage_on_detach_parent(widget_t* widget, widget_t* parent) {
  // Removes every handler on the parent registered with this page as its ctx.
  return widget_off_by_ctx(parent, widget);
}

ret_t vpage_get_prop(widget_t* widget, const char* name, value_t* v) {
  vpage_t* vp = vpage_of(widget);
  return_value_if_fail(vp != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "ui_asset") == 0) {
    value_set_str(v, vp->ui_asset);
  } else if (strcmp(name, "anim_hint") == 0) {
    value_set_str(v, vp->anim_hint);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t vpage_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(vpage_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "ui_asset") == 0) return vpage_set_ui_asset(widget, value_str(v));
  if (strcmp(name, "anim_hint") == 0) return vpage_set_anim_hint(widget, value_str(v));
  return RET_NOT_FOUND;
}

ret_t vpage_on_destroy(widget_t* widget) {
  vpage_t* vp = vpage_of(widget);
  return_value_if_fail(vp != NULL, RET_BAD_PARAMS);
  // Both strings are owned by the page and freed with it.
  VE_FREE(vp->ui_asset);
  VE_FREE(vp->anim_hint);
  return RET_OK;
}

// Both properties are cloned with the page and saved with it.
const char* const s_vpage_props[] = {"ui_asset", "anim_hint", NULL};

const widget_vtable_t s_vpage_vtable = {
    .size = sizeof(vpage_t),
    .type = "vpage",
    .clone_props = s_vpage_props,
    .persistent_props = s_vpage_props,
    .parent = widget_base_vt(),
    .create = vpage_create,
    .get_prop = vpage_get_prop,
    .set_prop = vpage_set_prop,
    .on_attach_parent = vpage_on_attach_parent,
    .on_detach_parent = vpage_on_detach_parent,
    .on_destroy = vpage_on_destroy,
};


}  // namespace

widget_t* vpage_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_vpage_vtable, x, y, w, h);
}

widget_t* vpage_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_vpage_vtable) ? widget : NULL;
}

ret_t vpage_set_ui_asset(widget_t* widget, const char* ui_asset) {
  vpage_t* vp = vpage_of(widget);
  return_value_if_fail(vp != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&vp->ui_asset, ui_asset);
}

ret_t vpage_set_anim_hint(widget_t* widget, const char* anim_hint) {
  vpage_t* vp = vpage_of(widget);
  return_value_if_fail(vp != NULL, RET_BAD_PARAMS);
  return ve_str_replace(&vp->anim_hint, anim_hint);
}
