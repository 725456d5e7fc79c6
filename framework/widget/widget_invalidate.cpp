// Repaint reports: a changed widget reports a rectangle that travels up the tree in each
// parent's coordinates until the window manager turns it into dirty rectangles.
#include "framework/widget/widget.h"

namespace {

// Lets the ancestors up to the window accept reports again.
void widget_clear_dirty_up_to_window(widget_t* widget) {
  for (widget_t* iter = widget->parent; iter != NULL; iter = iter->parent) {
    iter->dirty = 0;
    if (widget_is_window(iter)) break;
  }
}

ret_t widget_pass_invalidate(widget_t* widget, const rect_t* r) {
  if (widget->vt->invalidate != NULL) return widget->vt->invalidate(widget, r);
  return widget_invalidate_default(widget, r);
}

}  // namespace

ret_t widget_invalidate(widget_t* widget, const rect_t* r) {
  return_value_if_fail(widget != NULL && widget->vt != NULL, RET_BAD_PARAMS);
  if (widget->dirty) return RET_OK;
  rect_t whole = rect_init(0, 0, widget->w, widget->h);
  if (r == NULL) r = &whole;
  widget->dirty = 1;
  widget_clear_dirty_up_to_window(widget);
  return widget_pass_invalidate(widget, r);
}

ret_t widget_invalidate_force(widget_t* widget, const rect_t* r) {
  return_value_if_fail(widget != NULL, RET_BAD_PARAMS);
  widget->dirty = 0;
  return widget_invalidate(widget, r);
}

ret_t widget_invalidate_default(widget_t* widget, const rect_t* area) {
  return_value_if_fail(widget != NULL && area != NULL, RET_BAD_PARAMS);
  rect_t r = *area;
  if (widget_is_scrollable(widget)) {
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    // A report that comes from a child is in content coordinates.
    if (!widget->dirty && widget_get_offset(widget, &xoffset, &yoffset) == RET_OK) {
      if (xoffset > 0) r.x -= xoffset;
      if (yoffset > 0) r.y -= yoffset;
    }
    rect_t bounds = rect_init(0, 0, widget->w, widget->h);
    r = rect_intersect(&r, &bounds);
  }
  if (r.w <= 0 || r.h <= 0) return RET_OK;
  r.x += widget->x;
  r.y += widget->y;
  int32_t t = widget->dirty_rect_tolerance;
  if (widget->style_obj != NULL && t > 0) {
    r.x -= t;
    r.y -= t;
    r.w += 2 * t + 1;
    r.h += 2 * t + 1;
  }
  if (r.x < 0) r.w += r.x;
  if (r.y < 0) r.h += r.y;
  r.x = r.x < 0 ? 0 : r.x;
  r.y = r.y < 0 ? 0 : r.y;
  r.w = r.w < 0 ? 0 : r.w;
  r.h = r.h < 0 ? 0 : r.h;
  if (widget->parent == NULL) return RET_OK;
  return widget_pass_invalidate(widget->parent, &r);
}
