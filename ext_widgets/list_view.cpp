// The list view adopts its scroll view and scroll bar by type, whatever their order, and
// moves each when the other moves: the bar's value maps linearly onto the scrollable range.
#include "ext_widgets/list_view.h"

#include <SDL_keycode.h>

#include <algorithm>

#include "core/log.h"
#include "core/system_info.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/events/events.h"
#include "framework/layout/children_layouter.h"
#include "framework/widget/widget_paint.h"

namespace {

// Milliseconds for the animated scroll started by Page Up/Down and the arrow keys.
const int32_t KEY_SCROLL_DURATION = 500;
// The floating bar fades in over FLOATING_SHOW_TIME. It fades out over FADE_TIME, and after a
// pointer or key release it first waits FADE_DELAY.
const int32_t FLOATING_SHOW_TIME = 300;
const int32_t FADE_TIME = 500;
const int32_t FADE_DELAY = 500;
// Value of keyboard_type that enables arrow-key scrolling.
const int32_t KEYBOARD_FULL = 1;

list_view_t* list_of(widget_t* widget) { return (list_view_t*)list_view_cast(widget); }

// A widget without a type name matches nothing.
bool is_type(widget_t* widget, const char* type) {
  const char* t = widget_get_type(widget);
  return t != NULL && strcmp(t, type) == 0;
}

// Any of the three scroll bar type names counts as a bar.
bool is_bar(widget_t* widget) {
  return is_type(widget, "scroll_bar") || is_type(widget, "scroll_bar_d") ||
         is_type(widget, "scroll_bar_m");
}

scroll_view_t* view_of(list_view_t* list) { return (scroll_view_t*)list->scroll_view; }

// Maps a bar value linearly onto the scrollable range. With max=100, virtual_h=1000 and h=200,
// value 25 gives 25/100*800 = 200. A max of zero or less gives 0 and avoids dividing by zero.
int32_t value_to_offset(list_view_t* list, int32_t value) {
  scroll_view_t* sv = view_of(list);
  scroll_bar_t* bar = (scroll_bar_t*)list->scroll_bar;
  if (bar->max <= 0) return 0;
  return (int32_t)((float)value / bar->max * (sv->virtual_h - sv->widget.h));
}

// The inverse of value_to_offset: offset 200 in a range of 800 with max=100 gives 25. When the
// content fits (range <= 0) it gives 0. The int cast truncates, so a round trip can lose one unit.
int32_t offset_to_value(list_view_t* list, int32_t offset) {
  scroll_view_t* sv = view_of(list);
  scroll_bar_t* bar = (scroll_bar_t*)list->scroll_bar;
  int32_t range = sv->virtual_h - sv->widget.h;
  if (range <= 0) return 0;
  return (int32_t)((float)offset / range * bar->max);
}

// Moves the view to the offset that matches the bar's value. Returns RET_REMOVE when ctx is no
// longer a list view, and does nothing until both children are adopted.
ret_t on_scroll_bar_changed(void* ctx, event_t*) {
  list_view_t* list = list_of(WIDGET(ctx));
  if (list == NULL) return RET_REMOVE;
  if (list->scroll_view == NULL || list->scroll_bar == NULL) return RET_OK;
  int32_t value = ((scroll_bar_t*)list->scroll_bar)->value;
  scroll_view_set_offset(list->scroll_view, 0, value_to_offset(list, value));
  return RET_OK;
}

// The scroll view's on_scroll hook; the list is the view's parent. A mobile bar becomes fully
// opaque and visible while the view scrolls, and the fade on pointer or key up hides it again.
ret_t on_scroll_view_scroll(widget_t* widget, int32_t, int32_t yoffset) {
  list_view_t* list = list_of(widget->parent);
  if (list == NULL || list->scroll_bar == NULL) return RET_OK;
  widget_t* bar = list->scroll_bar;
  scroll_bar_set_value(bar, offset_to_value(list, yoffset));
  if (scroll_bar_is_mobile(bar)) {
    widget_set_opacity(bar, 0xff);
    widget_set_visible_only(bar, true);
  }
  return RET_OK;
}

// The bar glides with the view; its own value events must not move the view a second time.
ret_t on_scroll_view_scroll_to(widget_t* widget, int32_t, int32_t yoffset_end, int32_t duration) {
  list_view_t* list = list_of(widget->parent);
  if (list == NULL || list->scroll_bar == NULL) return RET_OK;
  widget_t* bar = list->scroll_bar;
  // The glide target converted into bar units.
  int32_t value = offset_to_value(list, yoffset_end);
  // The emitter is enabled again right after the call, so only events raised inside
  // scroll_bar_scroll_to are suppressed.
  if (bar->emitter != NULL) emitter_disable(bar->emitter);
  scroll_bar_scroll_to(bar, value, duration);
  if (bar->emitter != NULL) emitter_enable(bar->emitter);
  return RET_OK;
}

// Sets the default layouter only when the view has none. If the view still has none afterwards, it
// reports RET_BAD_PARAMS instead of laying out.
ret_t on_scroll_view_layout_children(widget_t* widget) {
  if (widget->children_layouter == NULL) widget_set_children_layout(widget, "list_view(m=0,s=0)");
  if (widget->children_layouter == NULL) return RET_BAD_PARAMS;
  return children_layouter_layout(widget->children_layouter, widget);
}

// Items are ordered top to bottom: the first one below the canvas ends the painting.
ret_t on_scroll_view_paint_children(widget_t* widget, canvas_t* c) {
  int32_t max_w = canvas_get_width(c);
  int32_t max_h = canvas_get_height(c);
  int32_t n = widget_count_children(widget);
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(widget, i);
    // Hidden children, and visible ones outside the clip, are marked clean instead of painted.
    if (!child->visible) {
      child->dirty = false;
      continue;
    }
    // Canvas origin plus child position gives the child's box in canvas coordinates. A box must
    // have a non-negative right and bottom edge and touch the clip to be painted.
    int32_t left = c->ox + child->x;
    int32_t top = c->oy + child->y;
    if (top > max_h || left > max_w) break;
    int32_t right = left + child->w;
    int32_t bottom = top + child->h;
    if (right >= 0 && bottom >= 0 && canvas_is_rect_in_clip_rect(c, left, top, right, bottom)) {
      widget_paint(child, c);
    } else {
      child->dirty = false;
    }
  }
  return RET_OK;
}

// The paint hook is installed only when with_paint is true.
void install_hooks(scroll_view_t* sv, bool with_paint) {
  sv->on_scroll = on_scroll_view_scroll;
  sv->on_scroll_to = on_scroll_view_scroll_to;
  sv->on_layout_children = on_scroll_view_layout_children;
  if (with_paint) sv->on_paint_children = on_scroll_view_paint_children;
}

// Clears three of the hooks; on_paint_children is left as it was.
void clear_hooks(scroll_view_t* sv) {
  sv->on_scroll = NULL;
  sv->on_scroll_to = NULL;
  sv->on_layout_children = NULL;
}

// Unregisters from the old bar before registering on the new one, so a bar never carries two
// copies of the handler. Passing NULL just drops the current bar.
void adopt_bar(list_view_t* list, widget_t* bar) {
  if (list->scroll_bar != NULL) {
    widget_off_by_func(list->scroll_bar, EVT_VALUE_CHANGED, on_scroll_bar_changed, list);
  }
  list->scroll_bar = bar;
  if (bar != NULL) widget_on(bar, EVT_VALUE_CHANGED, on_scroll_bar_changed, list);
}

// A later scroll view replaces the earlier one, whose hooks are cleared first. A later bar
// replaces the earlier bar through adopt_bar.
ret_t list_view_on_add_child(widget_t* widget, widget_t* child) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL && child != NULL, RET_BAD_PARAMS);
  if (is_type(child, "scroll_view")) {
    if (list->scroll_view != NULL) clear_hooks(view_of(list));
    list->scroll_view = child;
    install_hooks((scroll_view_t*)child, true);
    scroll_view_set_recursive_only(child, false);
  } else if (is_bar(child)) {
    adopt_bar(list, child);
  }
  return RET_CONTINUE;
}

// Searches from the last child to the first, skipping except (the child being removed), so the
// newest remaining match is chosen.
widget_t* last_of(widget_t* widget, widget_t* except, bool (*match)(widget_t*)) {
  for (int32_t i = widget_count_children(widget) - 1; i >= 0; i--) {
    widget_t* child = widget_get_child(widget, i);
    if (child != except && match(child)) return child;
  }
  return NULL;
}

ret_t list_view_on_remove_child(widget_t* widget, widget_t* child) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL && child != NULL, RET_BAD_PARAMS);
  // When the adopted view leaves, the newest remaining scroll view takes its place. That view gets
  // the hooks without the paint hook.
  if (child == list->scroll_view) {
    clear_hooks(view_of(list));
    list->scroll_view = last_of(widget, child, [](widget_t* w) {
      return is_type(w, "scroll_view");
    });
    if (list->scroll_view != NULL) install_hooks(view_of(list), false);
  } else if (child == list->scroll_bar) {
    // The first call unregisters from the departing bar; the second adopts the newest remaining
    // bar, if there is one.
    adopt_bar(list, NULL);
    adopt_bar(list, last_of(widget, child, is_bar));
  }
  return RET_FAIL;
}

// Wheel dy is negated, so a dy of 120 adds -120 to the bar. The event is always consumed, even
// without a bar.
ret_t on_wheel(list_view_t* list, wheel_event_t* e) {
  if (list->scroll_bar == NULL) return RET_STOP;
  scroll_bar_add_delta(list->scroll_bar, -e->dy);
  log_debug("wheel: %d\n", -e->dy);
  return RET_STOP;
}

// Window-level wheel handler. It is registered only while the pointer is over the list and the
// floating bar is active.
ret_t on_window_wheel(void* ctx, event_t* e) {
  list_view_t* list = list_of(WIDGET(ctx));
  if (list == NULL) return RET_REMOVE;
  return on_wheel(list, (wheel_event_t*)e);
}

// Active when both children are adopted, the flag is set and the content is at least as tall as
// the list. For example, virtual_h 300 with a list height of 300 counts as active.
bool floating_bar_active(list_view_t* list) {
  return list->scroll_view != NULL && list->scroll_bar != NULL && list->floating_scroll_bar &&
         view_of(list)->virtual_h >= list->widget.h;
}

// is_over is updated even when the floating bar is inactive. Entering fades the bar in and
// registers the window wheel handler once, guarded by a zero id. Leaving fades the bar out,
// removes the handler and resets the id.
void on_pointer_over(list_view_t* list, bool over) {
  widget_t* widget = &list->widget;
  list->is_over = over;
  if (!floating_bar_active(list)) return;
  widget_t* win = widget_get_window(widget);
  if (over) {
    scroll_bar_show_by_opacity_animation(list->scroll_bar, FLOATING_SHOW_TIME, 0);
    if (list->wheel_handler_id == 0 && win != NULL) {
      list->wheel_handler_id = widget_on(win, EVT_WHEEL_BEFORE_CHILDREN, on_window_wheel, widget);
    }
  } else {
    scroll_bar_hide_by_opacity_animation(list->scroll_bar, FADE_TIME, 0);
    if (list->wheel_handler_id != 0 && win != NULL) widget_off(win, list->wheel_handler_id);
    list->wheel_handler_id = 0;
  }
}

ret_t on_key_down(list_view_t* list, key_event_t* e) {
  int32_t d = 0;
  system_info_t* info = system_info_get_global();
  // Arrow keys scroll only with a full keyboard, or when no system info exists.
  bool full_keyboard = info == NULL || info->keyboard_type == KEYBOARD_FULL;
  // With item_height 0 and default_item_height 30, one arrow press scrolls 30 pixels.
  int32_t row = std::max(list->item_height, list->default_item_height);
  if (e->key == SDLK_PAGEDOWN) {
    d = list->widget.h;
  } else if (e->key == SDLK_PAGEUP) {
    d = -list->widget.h;
  } else if (e->key == SDLK_DOWN && full_keyboard) {
    d = row;
  } else if (e->key == SDLK_UP && full_keyboard) {
    d = -row;
  } else {
    // Other keys return RET_OK so they pass on. Handled keys return RET_STOP even when there is no
    // scroll view.
    return RET_OK;
  }
  if (list->scroll_view != NULL) {
    scroll_view_scroll_delta_to(list->scroll_view, 0, d, KEY_SCROLL_DURATION);
  }
  return RET_STOP;
}

ret_t list_view_on_event(widget_t* widget, event_t* e) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_UP:
    case EVT_KEY_UP: {
      scroll_bar_t* bar = (scroll_bar_t*)list->scroll_bar;
      // Fades out a visible mobile bar only while wa_opacity is NULL, so a running opacity
      // animation is not started again.
      if (bar != NULL && bar->wa_opacity == NULL && bar->widget.visible &&
          scroll_bar_is_mobile(&bar->widget)) {
        scroll_bar_hide_by_opacity_animation(&bar->widget, FADE_TIME, FADE_DELAY);
      }
      return RET_OK;
    }
    case EVT_WHEEL:
      return on_wheel(list, (wheel_event_t*)e);
    case EVT_POINTER_ENTER:
      on_pointer_over(list, true);
      return RET_OK;
    case EVT_POINTER_LEAVE:
      on_pointer_over(list, false);
      return RET_OK;
    case EVT_KEY_DOWN:
      return on_key_down(list, (key_event_t*)e);
    default:
      return RET_OK;
  }
}

ret_t list_view_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

bool is(const char* a, const char* b) { return strcmp(a, b) == 0; }

// Unknown names give RET_NOT_FOUND and leave v untouched.
ret_t list_view_get_prop(widget_t* widget, const char* name, value_t* v) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "item_height")) {
    value_set_int(v, list->item_height);
  } else if (is(name, "default_item_height")) {
    value_set_int(v, list->default_item_height);
  } else if (is(name, "auto_hide_scroll_bar")) {
    value_set_bool(v, list->auto_hide_scroll_bar);
  } else if (is(name, "floating_scroll_bar")) {
    value_set_bool(v, list->floating_scroll_bar);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Each known name goes through its public setter.
ret_t list_view_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(list_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (is(name, "item_height")) return list_view_set_item_height(widget, value_int(v));
  if (is(name, "default_item_height")) {
    return list_view_set_default_item_height(widget, value_int(v));
  }
  if (is(name, "auto_hide_scroll_bar")) {
    return list_view_set_auto_hide_scroll_bar(widget, value_bool(v));
  }
  if (is(name, "floating_scroll_bar")) {
    return list_view_set_floating_scroll_bar(widget, value_bool(v));
  }
  return RET_NOT_FOUND;
}

const widget_vtable_t s_list_view_vtable = {
    .size = sizeof(list_view_t),
    .type = "list_view",
    .get_parent_vt = widget_base_vt,
    .create = list_view_create,
    .get_prop = list_view_get_prop,
    .set_prop = list_view_set_prop,
    .on_paint_self = list_view_on_paint_self,
    .on_add_child = list_view_on_add_child,
    .on_remove_child = list_view_on_remove_child,
    .on_event = list_view_on_event,
};

}  // namespace

widget_t* list_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, &s_list_view_vtable, x, y, w, h);
}

widget_t* list_view_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_list_view_vtable) ? widget : NULL;
}

// Only stores the value; nothing here triggers a layout or repaint.
ret_t list_view_set_item_height(widget_t* widget, int32_t item_height) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->item_height = item_height;
  return RET_OK;
}

ret_t list_view_set_default_item_height(widget_t* widget, int32_t default_item_height) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->default_item_height = default_item_height;
  return RET_OK;
}

ret_t list_view_set_auto_hide_scroll_bar(widget_t* widget, bool auto_hide_scroll_bar) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->auto_hide_scroll_bar = auto_hide_scroll_bar;
  return RET_OK;
}

ret_t list_view_set_floating_scroll_bar(widget_t* widget, bool floating_scroll_bar) {
  list_view_t* list = list_of(widget);
  return_value_if_fail(list != NULL, RET_BAD_PARAMS);
  list->floating_scroll_bar = floating_scroll_bar;
  return RET_OK;
}
