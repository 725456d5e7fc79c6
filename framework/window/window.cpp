/*
 * Defines the "window" class: a static record that chains to window_base through window_base_vt
 * and adds a single property, "fullscreen", to the base handlers. Reads and writes of that name go
 * through window_get_prop and window_set_prop. Writing calls window_set_fullscreen, which asks the
 * native window to switch and, when the stored flag changes, has the parent lay out its children
 * again and forces a repaint. Copying takes the base properties first and then fullscreen.
 */
#include "framework/window/window.h"

#include "core/system_info.h"
#include "framework/native_window/native_window.h"

namespace {

const int32_t APP_TYPE_SIMULATOR = 1;

const char* const s_window_clone_props[] = {"fullscreen", NULL};

ret_t window_get_prop(widget_t* widget, const char* name, value_t* v) {
  window_t* win = (window_t*)window_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "fullscreen") == 0) {
    value_set_bool(v, win->fullscreen != 0);
    return RET_OK;
  }
  return window_base_get_prop(widget, name, v);
}

ret_t window_set_prop(widget_t* widget, const char* name, const value_t* v) {
  // The window cast is checked inside window_set_fullscreen; any other name goes to the base
  // setter, which does its own checks.
  if (strcmp(name, "fullscreen") == 0) return window_set_fullscreen(widget, value_bool(v));
  return window_base_set_prop(widget, name, v);
}

ret_t window_on_copy(widget_t* widget, widget_t* other) {
  window_base_on_copy(widget, other);
  return widget_copy_props(widget, other, s_window_clone_props);
}

const widget_vtable_t s_window_vtable = {
    .size = sizeof(window_t),
    .type = "window",
    .clone_props = s_window_clone_props,
    .persistent_props = s_window_clone_props,
    .flags = WIDGET_FLAG_WINDOW,
    .get_parent_vt = window_base_vt,
    .create = window_create,
    .get_prop = window_get_prop,
    .set_prop = window_set_prop,
    .invalidate = window_base_invalidate,
    .on_copy = window_on_copy,
    .on_paint_self = window_base_on_paint_self,
    .on_paint_begin = window_base_on_paint_begin,
    .on_paint_end = window_base_on_paint_end,
    .on_event = window_base_on_event,
    .on_destroy = window_base_on_destroy,
};

}  // namespace

widget_t* window_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return window_base_create(parent, &s_window_vtable, x, y, w, h);
}

widget_t* window_create_default(void) { return window_create(nullptr, 0, 0, 0, 0); }

widget_t* window_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_window_vtable) ? widget : nullptr;
}

const widget_vtable_t* window_get_widget_vtable(void) { return &s_window_vtable; }

ret_t window_set_fullscreen(widget_t* widget, bool fullscreen) {
  window_t* win = (window_t*)window_cast(widget);
  return_value_if_fail(win != nullptr, RET_BAD_PARAMS);
  system_info_t* info = system_info_get_global();
  // The native call is skipped only when global system info reports the simulator app type; with
  // no system info at all, the call is made.
  if (info == nullptr || info->app_type != APP_TYPE_SIMULATOR) {
    native_window_set_fullscreen((native_window_t*)widget_get_native_window(widget), fullscreen);
  }
  // Layout and repaint happen only on a real change, so setting the same value twice lays out
  // once.
  if (win->fullscreen != (fullscreen ? 1 : 0)) {
    win->fullscreen = fullscreen ? 1 : 0;
    if (widget->parent != nullptr) widget_layout_children(widget->parent);
    widget_invalidate_force(widget, nullptr);
  }
  return RET_OK;
}
