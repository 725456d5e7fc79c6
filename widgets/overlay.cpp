// The overlay window: its two flags, copying them, and the hit test that lets clicks through.
#include "widgets/overlay.h"

#include "core/value.h"

namespace {

// NULL-terminated; serves for cloning, persisting and overlay_on_copy.
const char* const s_overlay_props[] = {"click_through", "always_on_top", NULL};

overlay_t* overlay_of(widget_t* widget) { return (overlay_t*)overlay_cast(widget); }

ret_t overlay_get_prop(widget_t* widget, const char* name, value_t* v) {
  overlay_t* overlay = overlay_of(widget);
  return_value_if_fail(overlay != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "click_through") == 0) {
    value_set_bool(v, overlay->click_through);
  } else if (strcmp(name, "always_on_top") == 0) {
    value_set_bool(v, overlay->always_on_top);
  } else {
    // Names other than the two flags fall through to the window base.
    return window_base_get_prop(widget, name, v);
  }
  return RET_OK;
}

ret_t overlay_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(overlay_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "click_through") == 0) return overlay_set_click_through(widget, value_bool(v));
  if (strcmp(name, "always_on_top") == 0) return overlay_set_always_on_top(widget, value_bool(v));
  return window_base_set_prop(widget, name, v);
}

ret_t overlay_on_copy(widget_t* widget, widget_t* other) {
  // The window base state is copied first, then the two overlay flags.
  window_base_on_copy(widget, other);
  return widget_copy_props(widget, other, s_overlay_props);
}

// With click_through only the children take the point, the topmost first.
bool overlay_is_point_in(widget_t* widget, int32_t x, int32_t y) {
  overlay_t* overlay = overlay_of(widget);
  if (overlay == nullptr) return false;
  // Without click_through, a plain bounds test in the overlay's own coordinates, with x in 0 to
  // w-1 and y in 0 to h-1.
  if (!overlay->click_through) return x >= 0 && y >= 0 && x < widget->w && y < widget->h;
  for (int32_t i = widget_count_children(widget) - 1; i >= 0; i--) {
    widget_t* child = widget_get_child(widget, i);
    // The point is moved into the child's coordinates; for example, a child at (10, 10) tests the
    // point (15, 15) as (5, 5). A point over no child gives false.
    if (widget_is_point_in(child, x - child->x, y - child->y, true)) return true;
  }
  return false;
}

const widget_vtable_t s_overlay_vtable = {
    .size = sizeof(overlay_t),
    .type = "overlay",
    .clone_props = s_overlay_props,
    .persistent_props = s_overlay_props,
    .flags = WIDGET_FLAG_WINDOW,
    .parent = window_base_vt(),
    .create = overlay_create,
    .get_prop = overlay_get_prop,
    .set_prop = overlay_set_prop,
    .is_point_in = overlay_is_point_in,
    .on_copy = overlay_on_copy,
    .on_paint_self = window_base_on_paint_self,
    .on_paint_begin = window_base_on_paint_begin,
    .on_paint_end = window_base_on_paint_end,
    .on_event = window_base_on_event,
    .on_destroy = window_base_on_destroy,
};

}  // namespace

widget_t* overlay_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return window_base_create(parent, &s_overlay_vtable, x, y, w, h);
}

widget_t* overlay_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_overlay_vtable) ? widget : nullptr;
}

const widget_vtable_t* overlay_get_widget_vtable(void) { return &s_overlay_vtable; }

ret_t overlay_set_click_through(widget_t* widget, bool click_through) {
  overlay_t* overlay = overlay_of(widget);
  return_value_if_fail(overlay != nullptr, RET_BAD_PARAMS);
  // Only stores the flag, with no repaint; overlay_is_point_in reads it on each hit test.
  overlay->click_through = click_through;
  return RET_OK;
}

ret_t overlay_set_always_on_top(widget_t* widget, bool always_on_top) {
  overlay_t* overlay = overlay_of(widget);
  return_value_if_fail(overlay != nullptr, RET_BAD_PARAMS);
  overlay->always_on_top = always_on_top;
  return RET_OK;
}
