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

// Cuts the span [pos, pos + size) to [0, limit).
void span_within(int64_t* pos, int64_t* size, int32_t limit) {
  int64_t start = *pos > 0 ? *pos : 0;
  int64_t end = *pos + *size < limit ? *pos + *size : limit;
  *pos = start;
  *size = end > start ? end - start : 0;
}

// What lies left of (or above) 0 is cut off, and the span is kept inside the int32 range, so
// that its far edge can be summed in 32 bits by whoever receives it.
void span_on_screen(int64_t* pos, int64_t* size) {
  if (*pos < 0) {
    *size += *pos;
    *pos = 0;
  }
  if (*pos > INT32_MAX) *pos = INT32_MAX;
  if (*size > INT32_MAX - *pos) *size = INT32_MAX - *pos;
  if (*size < 0) *size = 0;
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
  // Sums in 64 bits: a UI description or a script may place a widget near the int32 limits.
  int64_t x = area->x;
  int64_t y = area->y;
  int64_t w = area->w;
  int64_t h = area->h;
  if (widget_is_scrollable(widget)) {
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    // A report that comes from a child is in content coordinates.
    if (!widget->dirty && widget_get_offset(widget, &xoffset, &yoffset) == RET_OK) {
      if (xoffset > 0) x -= xoffset;
      if (yoffset > 0) y -= yoffset;
    }
    span_within(&x, &w, widget->w);
    span_within(&y, &h, widget->h);
  }
  if (w <= 0 || h <= 0) return RET_OK;
  x += widget->x;
  y += widget->y;
  int64_t t = widget->dirty_rect_tolerance;
  if (widget->style_obj != NULL && t > 0) {
    x -= t;
    y -= t;
    w += 2 * t + 1;
    h += 2 * t + 1;
  }
  span_on_screen(&x, &w);
  span_on_screen(&y, &h);
  if (widget->parent == NULL) return RET_OK;
  rect_t r = rect_init((int32_t)x, (int32_t)y, (int32_t)w, (int32_t)h);
  return widget_pass_invalidate(widget->parent, &r);
}
