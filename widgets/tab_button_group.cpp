// The tab button group lays its tabs out in a row, keeps one of them active when its window
// opens or a tab is removed, and scrolls a compact row that is wider than itself.
#include "widgets/tab_button_group.h"

#include "framework/events/events.h"

namespace {

// Returns NULL for any widget that is not a tab button group, which every vtable entry below
// checks with return_value_if_fail before it touches group fields.
tab_button_group_t* group_of(widget_t* widget) {
  return (tab_button_group_t*)tab_button_group_cast(widget);
}

// Gives the index of the first child whose value is nonzero, that is, the first tab that is on in
// child order. It gives -1 when no tab is on or there are no children.
int32_t first_active(widget_t* widget) {
  int32_t n = widget_count_children(widget);
  for (int32_t i = 0; i < n; i++) {
    if (widget_get_value_int(widget_get_child(widget, i)) != 0) return i;
  }
  return -1;
}

// Both layouts end here. The scroll offset goes back to 0, the scrollable width becomes the given
// content width, and dragging stays clamped to it.
void reset_scroller(tab_button_group_t* group, int32_t virtual_w) {
  hscrollable_set_xoffset(group->hscrollable, 0);
  hscrollable_set_virtual_w(group->hscrollable, virtual_w);
  hscrollable_set_drag_unclamped(group->hscrollable, false);
}

// This runs only when there is at least one child, so n is never zero. Example: a group 100 wide
// with 3 tabs gives w = 33. The first tab gets 100 - 66 = 34 and the others 33, at x 0, 34 and 67.
// The remainder of the division always goes to the first tab. The content width equals the group
// width.
void layout_even(widget_t* widget) {
  int32_t n = widget_count_children(widget);
  int32_t w = widget->w / n;
  int32_t x = 0;
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(widget, i);
    int32_t cw = i == 0 ? widget->w - w * (n - 1) : w;
    widget_move_resize(child, x, 0, cw, widget->h);
    widget_layout_children(child);
    x += cw;
  }
  reset_scroller(group_of(widget), widget->w);
}

// Tabs sit side by side from x 0, each at its "min_w" property or else its current width, so the
// row may be wider than the group. The last tab that is on is scrolled into view after the reset,
// because the reset puts the offset back to 0.
void layout_compact(widget_t* widget) {
  int32_t n = widget_count_children(widget);
  int32_t x = 0;
  widget_t* active = NULL;
  for (int32_t i = 0; i < n; i++) {
    widget_t* child = widget_get_child(widget, i);
    // the height first: a tab's minimal width depends on it
    widget_resize(child, child->w, widget->h);
    int32_t cw = widget_get_prop_int(child, "min_w", child->w);
    widget_move_resize(child, x, 0, cw, widget->h);
    widget_layout_children(child);
    if (widget_get_value_int(child) != 0) active = child;
    x += cw;
  }
  // The content width is one less than the summed tab widths; for example, tabs of 40 and 60 give
  // a virtual width of 99.
  reset_scroller(group_of(widget), x - 1);
  if (active != NULL) widget_ensure_visible_in_viewport(active);
}

ret_t tab_button_group_on_layout_children(widget_t* widget) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, RET_BAD_PARAMS);
  // An empty group returns before either layout, so the scroller keeps its previous offset and
  // width.
  if (widget_count_children(widget) == 0) return RET_OK;
  if (group->compact) {
    layout_compact(widget);
  } else {
    layout_even(widget);
  }
  return RET_OK;
}

ret_t tab_button_group_on_event(widget_t* widget, event_t* e) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL && e != NULL, RET_BAD_PARAMS);
  if (e->type == EVT_WINDOW_WILL_OPEN) {
    // Just before the window opens, the active index is taken from the children's values. If no
    // tab is on, the first tab is switched on and becomes active.
    group->active = first_active(widget);
    if (group->active < 0 && widget_count_children(widget) > 0) {
      group->active = 0;
      widget_set_value(widget_get_child(widget, 0), 1);
    }
  } else if (e->type == EVT_CHILD_REMOVED) {
    // on_remove_child has already moved active to the tab that takes over, and this switches that
    // tab on once the child is gone. Nothing is done when the index falls outside the remaining
    // children, such as -1 or an emptied group.
    if (group->active >= 0 && group->active < widget_count_children(widget)) {
      widget_set_value(widget_get_child(widget, group->active), 1);
    }
  }
  // Only a group that is both compact and scrollable hands events to the scroller, and then the
  // scroller's result is returned.
  if (group->scrollable && group->compact) return hscrollable_on_event(group->hscrollable, e);
  return RET_OK;
}

// This runs while the removed child is still among the children, so both its index and
// first_active count it. Example with tabs 0, 1 and 2 and tab 1 on: removing 0 moves active to 0,
// the old tab 1 after the shift. Removing 1 keeps 1, so the next tab takes over. Removing 2 while
// it is on moves active to 1. Nothing is tracked while the group itself is being destroyed.
ret_t tab_button_group_on_remove_child(widget_t* widget, widget_t* child) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL && child != NULL, RET_BAD_PARAMS);
  if (widget->destroying) return RET_CONTINUE;
  int32_t index = widget_index_of(child);
  if (index < 0) return RET_BAD_PARAMS;
  group->active = first_active(widget);
  bool last = index == widget_count_children(widget) - 1;
  if (index < group->active || (index == group->active && last)) group->active--;
  return RET_CONTINUE;
}

// "compact" and "scrollable" are answered here. Every other name goes to the scroller, or gives
// RET_NOT_FOUND once the scroller has been destroyed.
ret_t tab_button_group_get_prop(widget_t* widget, const char* name, value_t* v) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "compact") == 0) {
    value_set_bool(v, group->compact);
  } else if (strcmp(name, "scrollable") == 0) {
    value_set_bool(v, group->scrollable);
  } else {
    if (group->hscrollable == NULL) return RET_NOT_FOUND;
    return hscrollable_get_prop(group->hscrollable, name, v);
  }
  return RET_OK;
}

ret_t tab_button_group_set_prop(widget_t* widget, const char* name, const value_t* v) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "compact") == 0) return tab_button_group_set_compact(widget, value_bool(v));
  if (strcmp(name, "scrollable") == 0) {
    return tab_button_group_set_scrollable(widget, value_bool(v));
  }
  if (group->hscrollable == NULL) return RET_NOT_FOUND;
  return hscrollable_set_prop(group->hscrollable, name, v);
}

// The offsets are read through the widget's own properties, which get_prop forwards to the
// scroller. A missing property reads as 0.
ret_t tab_button_group_get_offset(widget_t* widget, int32_t* x, int32_t* y) {
  return_value_if_fail(group_of(widget) != NULL && x != NULL && y != NULL, RET_BAD_PARAMS);
  *x = widget_get_prop_int(widget, "xoffset", 0);
  *y = widget_get_prop_int(widget, "yoffset", 0);
  return RET_OK;
}

ret_t tab_button_group_on_paint_children(widget_t* widget, canvas_t* c) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, RET_BAD_PARAMS);
  // Painting of the children is left wholly to the scroller.
  return hscrollable_on_paint_children(group->hscrollable, c);
}

ret_t tab_button_group_on_destroy(widget_t* widget) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, RET_BAD_PARAMS);
  // The scroller is made in create and freed only here. Clearing the pointer makes later property
  // calls return RET_NOT_FOUND.
  if (group->hscrollable != NULL) hscrollable_destroy(group->hscrollable);
  group->hscrollable = NULL;
  return RET_OK;
}

const widget_vtable_t s_tab_button_group_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(tab_button_group_t);
  vt.type = "tab_button_group";
  vt.flags = WIDGET_FLAG_SCROLLABLE;
  vt.get_parent_vt = widget_base_vt;
  vt.create = tab_button_group_create;
  vt.get_prop = tab_button_group_get_prop;
  vt.set_prop = tab_button_group_set_prop;
  vt.get_offset = tab_button_group_get_offset;
  vt.on_paint_children = tab_button_group_on_paint_children;
  vt.on_layout_children = tab_button_group_on_layout_children;
  vt.on_remove_child = tab_button_group_on_remove_child;
  vt.on_event = tab_button_group_on_event;
  vt.on_destroy = tab_button_group_on_destroy;
  return vt;
}();

}  // namespace

widget_t* tab_button_group_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_tab_button_group_vtable, x, y, w, h);
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, NULL);
  // active stays -1 until the window-open event picks a tab. Every group gets a scroller, compact
  // or not.
  group->active = -1;
  group->hscrollable = hscrollable_create(widget);
  return widget;
}

widget_t* tab_button_group_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_tab_button_group_vtable) ? widget : NULL;
}

const widget_vtable_t* tab_button_group_get_widget_vtable(void) {
  return &s_tab_button_group_vtable;
}

ret_t tab_button_group_set_compact(widget_t* widget, bool compact) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, RET_BAD_PARAMS);
  // This only stores the flag and asks for no relayout; the layout changes at the next layout
  // pass, which reads compact each time.
  group->compact = compact;
  return RET_OK;
}

ret_t tab_button_group_set_scrollable(widget_t* widget, bool scrollable) {
  tab_button_group_t* group = group_of(widget);
  return_value_if_fail(group != NULL, RET_BAD_PARAMS);
  // This is also only stored. on_event reads it for each event, so drag scrolling switches on or
  // off from the next event.
  group->scrollable = scrollable;
  return RET_OK;
}
