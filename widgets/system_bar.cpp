/*
 * Two window types, the top and the bottom system bar, are built from one vtable builder and
 * differ only in their type name, creator and copy hook. At creation a bar listens on its parent
 * for top-window changes. Each change refreshes the bar's "title" and "close" descendants from the
 * new window and attaches a property listener to that window. When the bar's own window opens, a
 * click on "close" sends a close request to the top main window. On destruction the bar takes its
 * handlers off the window manager and the manager's direct children.
 */
#include "widgets/system_bar.h"

#include "framework/events/events.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Serves both as the fallback when a window has no "closable" and as the one value that disables
// the close button; any other value enables it.
const int32_t CLOSABLE_NO = 1;
// The bars clone and persist no properties of their own.
const char* const s_no_props[] = {NULL};

// The title comes from the translatable text first, then the plain text, then the window's name. A
// missing title widget or window is not an error.
ret_t update_title(widget_t* bar, widget_t* win) {
  widget_t* title = widget_lookup(bar, "title", true);
  if (title == NULL || win == NULL) return RET_OK;
  if (win->tr_text != NULL) return widget_set_tr_text(title, win->tr_text);
  if (win->text.str != NULL) return widget_set_text(title, win->text.str);
  return widget_set_text_utf8(title, win->name);
}

ret_t update_close(widget_t* bar, widget_t* win) {
  widget_t* close = widget_lookup(bar, "close", true);
  if (close == NULL || win == NULL) return RET_OK;
  return widget_set_enable(close, widget_get_prop_int(win, "closable", CLOSABLE_NO) != CLOSABLE_NO);
}

// Listeners stay on windows that were once on top, so this check is what stops them from changing
// the bar. Only "text", "name" and "closable" cause a refresh.
ret_t on_window_prop_changed(void* ctx, event_t* e) {
  widget_t* bar = WIDGET(ctx);
  widget_t* win = WIDGET(e->target);
  if (win != window_manager_get_top_main_window(bar->parent)) return RET_OK;
  const char* name = ((prop_change_event_t*)e)->name;
  if (name == NULL) return RET_OK;
  if (strcmp(name, "text") == 0 || strcmp(name, "name") == 0) update_title(bar, win);
  if (strcmp(name, "closable") == 0) update_close(bar, win);
  return RET_OK;
}

ret_t on_top_window_changed(void* ctx, event_t* e) {
  widget_t* bar = WIDGET(ctx);
  // The event travels in a window record, which the window-event cast does not take for 305.
  widget_t* win = e->size == sizeof(window_event_t) ? ((window_event_t*)e)->window : NULL;
  if (win == NULL) return RET_OK;
  // Removing this bar's handlers before adding one keeps a window that comes back to the top from
  // getting a second listener.
  widget_off_by_ctx(win, bar);
  update_title(bar, win);
  update_close(bar, win);
  widget_on(win, EVT_PROP_CHANGED, on_window_prop_changed, bar);
  return RET_OK;
}

// The top main window decides by its "closable" whether it closes, refuses or asks first.
ret_t on_close_click(void* ctx, event_t* e) {
  (void)e;
  widget_t* bar = WIDGET(ctx);
  widget_t* win = window_manager_get_top_main_window(bar->parent);
  if (win == NULL) return RET_OK;
  // The request is dispatched at once to the window itself.
  event_t req = event_init(EVT_REQUEST_CLOSE_WINDOW, win);
  widget_dispatch(win, &req);
  return RET_OK;
}

ret_t system_bar_on_event(widget_t* widget, event_t* e) {
  // The "close" button is looked up when the window opens. A bar with no "close" descendant gets
  // no click handler.
  if (e->type == EVT_WINDOW_OPEN) {
    widget_t* close = widget_lookup(widget, "close", true);
    if (close != NULL) widget_on(close, EVT_CLICK, on_close_click, widget);
  }
  return window_base_on_event(widget, e);
}

ret_t system_bar_on_destroy(widget_t* widget) {
  widget_t* wm = window_manager();
  if (wm != NULL) {
    widget_off_by_ctx(wm, widget);
    // The windows it followed keep no handler pointing at a bar that is gone.
    for (int32_t i = 0; i < widget_count_children(wm); i++) {
      widget_off_by_ctx(widget_get_child(wm, i), widget);
    }
  }
  return window_base_on_destroy(widget);
}

// After the base copy, the empty list copies no extra properties. The bottom bar has no copy hook.
ret_t system_bar_on_copy(widget_t* widget, widget_t* other) {
  window_base_on_copy(widget, other);
  return widget_copy_props(widget, other, s_no_props);
}

// The size is the base window's, so a bar keeps no state of its own. The two bars share every
// handler.
widget_vtable_t make_bar_vtable(const char* type, widget_create_t create,
                                          widget_on_copy_t on_copy) {
  widget_vtable_t vt;
  vt.size = sizeof(window_base_t);
  vt.type = type;
  vt.clone_props = s_no_props;
  vt.persistent_props = s_no_props;
  vt.flags = WIDGET_FLAG_WINDOW;
  vt.get_parent_vt = window_base_vt;
  vt.create = create;
  vt.get_prop = window_base_get_prop;
  vt.set_prop = window_base_set_prop;
  vt.on_copy = on_copy;
  vt.on_paint_self = window_base_on_paint_self;
  vt.on_paint_begin = window_base_on_paint_begin;
  vt.on_paint_end = window_base_on_paint_end;
  vt.on_event = system_bar_on_event;
  vt.on_destroy = system_bar_on_destroy;
  return vt;
}

const widget_vtable_t s_system_bar_vtable =
    make_bar_vtable("system_bar", system_bar_create, system_bar_on_copy);
const widget_vtable_t s_system_bar_bottom_vtable =
    make_bar_vtable("system_bar_bottom", system_bar_bottom_create, NULL);

// The top-window listener is added only when there is a parent; a bar created without one never
// follows a window.
widget_t* bar_create(const widget_vtable_t* vt, widget_t* parent, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
  widget_t* widget = window_base_create(parent, vt, x, y, w, h);
  return_value_if_fail(widget != NULL, NULL);
  if (widget->parent != NULL) {
    widget_on(widget->parent, EVT_TOP_WINDOW_CHANGED, on_top_window_changed, widget);
  }
  return widget;
}

}  // namespace

widget_t* system_bar_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return bar_create(&s_system_bar_vtable, parent, x, y, w, h);
}

widget_t* system_bar_bottom_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return bar_create(&s_system_bar_bottom_vtable, parent, x, y, w, h);
}

widget_t* system_bar_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_system_bar_vtable) ? widget : NULL;
}

widget_t* system_bar_bottom_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_system_bar_bottom_vtable) ? widget : NULL;
}
