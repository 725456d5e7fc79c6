// Input grabs, hit tests and the conversion of points between a widget and its ancestors.
#include "framework/widget/widget.h"

namespace {

// The scroll offset or (0, 0) when the widget does not scroll.
point_t widget_offset_or_zero(widget_t* widget) {
  point_t offset = {0, 0};
  // A class-level get_offset may fail after writing part of the result, so both values are reset
  // to zero rather than kept.
  if (widget_get_offset(widget, &offset.x, &offset.y) != RET_OK) {
    offset.x = 0;
    offset.y = 0;
  }
  return offset;
}

// The least change of a scroll offset that brings [start, start + size) into the viewport.
int32_t offset_to_show(int32_t offset, int32_t viewport, int32_t start, int32_t size) {
  // Example: offset 100, viewport 50, item at 130 with size 40. 130 is not before 100, but 170
  // ends past 150, so the result is 170 - 50 = 120. An item at 80 gives 80.
  if (start < offset) return start;
  if (start + size > offset + viewport) return start + size - viewport;
  return offset;
}

widget_t* nearest_scrollable_ancestor(widget_t* widget) {
  // The walk starts at the parent, so the widget itself is never returned even when it scrolls.
  for (widget_t* iter = widget->parent; iter != NULL; iter = iter->parent) {
    if (widget_is_scrollable(iter)) return iter;
  }
  return NULL;
}

}  // namespace

ret_t widget_grab(widget_t* widget, widget_t* child) {
  return_value_if_fail(widget != NULL && child != NULL, RET_BAD_PARAMS);
  // While one child holds the grab, any other child is refused. The same child grabbing again only
  // raises the count.
  return_value_if_fail(widget->grab_widget == NULL || widget->grab_widget == child,
                       RET_BAD_PARAMS);
  if (widget->grab_widget == child) {
    widget->grab_widget_count++;
  } else {
    widget->grab_widget = child;
    widget->grab_widget_count = 1;
  }
  // The grab is repeated up the tree, with each ancestor grabbing the child on the path. Hit tests
  // from the root then follow this chain down.
  return widget->parent != NULL ? widget_grab(widget->parent, widget) : RET_OK;
}

ret_t widget_ungrab(widget_t* widget, widget_t* child) {
  return_value_if_fail(widget != NULL && child != NULL, RET_BAD_PARAMS);
  if (widget->grab_widget != child) return RET_OK;
  // The child still holds grabs of its own below: the chain stays until those are released.
  if (child->grab_widget_count >= widget->grab_widget_count) return RET_OK;
  // Each release takes back one grab. The slot is cleared only when the count reaches zero, and
  // the release then walks up to the ancestors.
  widget->grab_widget_count--;
  if (widget->grab_widget_count <= 0) {
    widget->grab_widget = NULL;
    widget->grab_widget_count = 0;
  }
  return widget->parent != NULL ? widget_ungrab(widget->parent, widget) : RET_OK;
}

widget_t* widget_find_target(widget_t* widget, int32_t x, int32_t y) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, NULL);
  if (widget->vt->find_target != NULL) return widget->vt->find_target(widget, x, y);
  return widget_find_target_default(widget, x, y);
}

widget_t* widget_find_target_default(widget_t* widget, int32_t x, int32_t y) {
  return_value_if_fail(widget != NULL, NULL);
  // A grab short-circuits the hit test: the grabbing child gets the event wherever the point lies.
  if (widget->grab_widget != NULL) return widget->grab_widget;
  point_t p = {x, y};
  // The point is taken as a global one and becomes local to this widget, its own scroll offset
  // included. Each child is then tested relative to its own x and y.
  widget_to_local(widget, &p);
  // Children are scanned from last to first, so the last child added wins where several overlap.
  for (int32_t i = widget_count_children(widget) - 1; i >= 0; i--) {
    widget_t* child = widget_get_child(widget, i);
    // A hidden widget never takes input, whatever its other bits say.
    if (!child->visible || !child->sensitive || !child->enable) continue;
    if (widget_is_point_in(child, p.x - child->x, p.y - child->y, true)) return child;
  }
  return NULL;
}

bool widget_is_point_in(widget_t* widget, int32_t x, int32_t y, bool is_local) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, false);
  point_t p = {x, y};
  if (!is_local) widget_to_local(widget, &p);
  if (widget->vt->is_point_in != NULL) return widget->vt->is_point_in(widget, p.x, p.y);
  // The default area is half-open: a widget with w = 10 accepts x from 0 to 9.
  return p.x >= 0 && p.y >= 0 && p.x < widget->w && p.y < widget->h;
}

ret_t widget_get_offset(widget_t* widget, int32_t* xoffset, int32_t* yoffset) {
  return_value_if_fail(widget != NULL && widget->vt != NULL && xoffset != NULL && yoffset != NULL,
                       RET_BAD_PARAMS);
  *xoffset = 0;
  *yoffset = 0;
  // A class-level get_offset overrides the properties. Otherwise a missing "xoffset" or "yoffset"
  // property leaves that value at zero.
  if (widget->vt->get_offset != NULL) return widget->vt->get_offset(widget, xoffset, yoffset);
  if (widget->vt->get_prop == NULL) return RET_OK;
  value_t v;
  if (widget->vt->get_prop(widget, "xoffset", &v) == RET_OK) *xoffset = value_int(&v);
  if (widget->vt->get_prop(widget, "yoffset", &v) == RET_OK) *yoffset = value_int(&v);
  return RET_OK;
}

ret_t widget_to_local(widget_t* widget, point_t* p) {
  return_value_if_fail(widget != NULL && p != NULL, RET_BAD_PARAMS);
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    point_t offset = widget_offset_or_zero(iter);
    // Example: global x 50, widget at x 10 without offset, parent at x 20 with xoffset 5. The
    // widget step gives 40, then the parent step gives 40 + 5 - 20 = 25.
    p->x += offset.x - iter->x;
    p->y += offset.y - iter->y;
  }
  return RET_OK;
}

ret_t widget_to_ancestor(widget_t* widget, widget_t* ancestor, point_t* p) {
  return_value_if_fail(widget != NULL && p != NULL, RET_BAD_PARAMS);
  // The loop stops before the ancestor, so the ancestor's own position and offset are not applied.
  // A NULL ancestor runs up to the root.
  for (widget_t* iter = widget; iter != NULL && iter != ancestor; iter = iter->parent) {
    point_t offset = widget_offset_or_zero(iter);
    p->x += iter->x - offset.x;
    p->y += iter->y - offset.y;
  }
  return RET_OK;
}

ret_t widget_to_global(widget_t* widget, point_t* p) {
  return widget_to_ancestor(widget, NULL, p);
}

ret_t widget_to_screen(widget_t* widget, point_t* p) {
  return_value_if_fail(widget != NULL && p != NULL, RET_BAD_PARAMS);
  for (widget_t* iter = widget; iter != NULL; iter = iter->parent) {
    // Scroll offsets are ignored here, unlike widget_to_global, which subtracts them at each
    // level.
    p->x += iter->x;
    p->y += iter->y;
  }
  return RET_OK;
}

ret_t widget_ensure_visible_in_viewport(widget_t* widget) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget_t* view = nearest_scrollable_ancestor(widget);
  if (view == NULL) return RET_OK;
  // The widget's rectangle in the view's content: the positions below the view, with the
  // scroll offsets of any containers in between.
  point_t p = {0, 0};
  // The conversion starts at the parent because a widget's offset scrolls its children, not the
  // widget itself.
  widget_to_ancestor(widget->parent, view, &p);
  p.x += widget->x;
  p.y += widget->y;
  point_t offset = widget_offset_or_zero(view);
  int32_t xoffset = offset_to_show(offset.x, view->w, p.x, widget->w);
  int32_t yoffset = offset_to_show(offset.y, view->h, p.y, widget->h);
  // Only the offsets that change are written, so a widget that is already fully visible causes no
  // property change.
  if (xoffset != offset.x) widget_set_prop_int(view, "xoffset", xoffset);
  if (yoffset != offset.y) widget_set_prop_int(view, "yoffset", yoffset);
  return RET_OK;
}
