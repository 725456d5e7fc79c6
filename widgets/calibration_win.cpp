// The calibration window takes every touch for itself while it is open (its manager grabs it),
// and closes without animation once the points are accepted.
#include "widgets/calibration_win.h"

#include <cstdio>

#include "core/log.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"

namespace {

// Inset in pixels of the four corner targets from the window edges; creation uses it for both
// x_offset and y_offset.
const int32_t DEFAULT_OFFSET = 20;
const int32_t DEFAULT_CROSS_SIZE = 16;
// Top of the rectangle the prompt text is drawn in; the rectangle keeps the full window height, so
// it reaches below the window's bottom edge.
const int32_t TEXT_TOP = 40;

calibration_win_t* calibration_of(widget_t* widget) {
  return (calibration_win_t*)calibration_win_cast(widget);
}

// Maps a target index to window coordinates: 0 top-left, 1 top-right, 2 bottom-right and 3
// bottom-left, each inset by the offsets, then 4 the centre. For a 480x272 window with offsets of
// 20, index 2 gives {460, 252} and index 4 gives {240, 136}. Any other index, including
// CALIBRATION_POINTS after the last release, yields {0, 0}.
point_t target_of(calibration_win_t* win, int32_t index) {
  widget_t* w = WIDGET(win);
  switch (index) {
    case 0:
      return {win->x_offset, win->y_offset};
    case 1:
      return {w->w - win->x_offset, win->y_offset};
    case 2:
      return {w->w - win->x_offset, w->h - win->y_offset};
    case 3:
      return {win->x_offset, w->h - win->y_offset};
    case 4:
      return {w->w >> 1, w->h >> 1};
    default:
      return {0, 0};
  }
}

// Marks the cross around a target for repainting: a square of cross_size centred on it, so size 16
// at {20, 20} covers 12..27 on both axes. Indexes past the last target return at once, so nothing
// is invalidated around {0, 0}.
void invalidate_cross(calibration_win_t* win, int32_t index) {
  if (index >= CALIBRATION_POINTS) return;
  point_t p = target_of(win, index);
  int32_t size = win->cross_size;
  rect_t r = rect_init(p.x - size / 2, p.y - size / 2, size, size);
  WIDGET(win)->dirty = false;  // so that the rectangle is reported even during a repaint
  widget_invalidate(WIDGET(win), &r);
}

// Stores the release position for the current target, reports it with its index, then repaints the
// old cross and the next one. After the fifth release the done callback decides. Any result other
// than RET_OK sets the cursor back to 0, and the next pass overwrites the stored points. RET_OK,
// or having no callback, closes the window through window_close_force.
void record_release(calibration_win_t* win, const pointer_event_t* e) {
  widget_t* widget = WIDGET(win);
  point_t p = {e->x, e->y};
  win->points[win->cursor] = p;
  if (win->on_click != NULL) win->on_click(win->on_click_ctx, (uint32_t)win->cursor, p);
  log_debug("click: %d {%d, %d}\n", win->cursor, p.x, p.y);
  invalidate_cross(win, win->cursor);
  win->cursor++;
  // The cursor may now equal CALIBRATION_POINTS; invalidate_cross then does nothing.
  invalidate_cross(win, win->cursor);
  if (win->cursor < CALIBRATION_POINTS) return;
  if (win->on_done != NULL && win->on_done(win->on_done_ctx, win->points) != RET_OK) {
    win->cursor = 0;
  } else {
    window_close_force(widget);
  }
}

// Once the cursor has reached CALIBRATION_POINTS, every event returns RET_OK at once and never
// reaches window_base_on_event. Otherwise, open and close events take and drop the parent's grab
// and stop there. A release is recorded first, and then, like every other event, passed to the
// base window.
ret_t calibration_win_on_event(widget_t* widget, event_t* e) {
  calibration_win_t* win = calibration_of(widget);
  return_value_if_fail(win != NULL && e != NULL, RET_BAD_PARAMS);
  if (win->cursor == CALIBRATION_POINTS) return RET_OK;
  switch (e->type) {
    case EVT_WINDOW_OPEN:
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      return RET_OK;
    case EVT_WINDOW_CLOSE:
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      return RET_OK;
    case EVT_POINTER_UP:
      record_release(win, (pointer_event_t*)e);
      break;
    default:
      break;
  }
  return window_base_on_event(widget, e);
}

// Draws the prompt text, if any, from TEXT_TOP down, then the current target as a plus sign of
// cross_size. The stroke uses the style's fg_color, falling back to opaque black.
ret_t calibration_win_on_paint_self(widget_t* widget, canvas_t* c) {
  calibration_win_t* win = calibration_of(widget);
  return_value_if_fail(win != NULL && c != NULL, RET_BAD_PARAMS);
  widget_prepare_text_style(widget, c);
  if (widget->text.size > 0) {
    rect_t r = rect_init(0, TEXT_TOP, widget->w, widget->h);
    canvas_draw_text_in_rect(c, widget->text.str, widget->text.size, &r);
  }
  color_t fg = style_get_color(widget->style_obj, "fg_color", color_init(0, 0, 0, 0xff));
  canvas_set_stroke_color(c, fg);
  point_t p = target_of(win, win->cursor);
  int32_t size = win->cross_size;
  // Both strokes start half a cross before the target and run cross_size pixels: size 16 at x 20
  // spans x 12..27.
  canvas_draw_hline(c, p.x - size / 2, p.y, size);
  canvas_draw_vline(c, p.x, p.y - size / 2, size);
  return RET_OK;
}

// Filled at static initialization by an immediately invoked lambda. Property access, paint begin
// and end, and destruction are the window base's handlers, and get_parent_vt links to
// window_base_vt.
const widget_vtable_t s_calibration_win_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(calibration_win_t);
  vt.type = "calibration_win";
  vt.flags = WIDGET_FLAG_WINDOW;
  vt.get_parent_vt = window_base_vt;
  vt.create = calibration_win_create;
  vt.get_prop = window_base_get_prop;
  vt.set_prop = window_base_set_prop;
  vt.on_paint_self = calibration_win_on_paint_self;
  vt.on_paint_begin = window_base_on_paint_begin;
  vt.on_paint_end = window_base_on_paint_end;
  vt.on_event = calibration_win_on_event;
  vt.on_destroy = window_base_on_destroy;
  return vt;
}();

}  // namespace

// Sets the default offsets and cross size. When there is a parent, the window is then resized to
// the parent's width and height, so w and h only take effect without one.
widget_t* calibration_win_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = window_base_create(parent, &s_calibration_win_vtable, x, y, w, h);
  calibration_win_t* win = calibration_of(widget);
  return_value_if_fail(win != NULL, NULL);
  win->x_offset = DEFAULT_OFFSET;
  win->y_offset = DEFAULT_OFFSET;
  win->cross_size = DEFAULT_CROSS_SIZE;
  if (widget->parent != NULL) widget_resize(widget, widget->parent->w, widget->parent->h);
  return widget;
}

widget_t* calibration_win_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_calibration_win_vtable) ? widget : NULL;
}

// Replaces the done callback and its context; with a NULL callback the fifth release always closes
// the window.
ret_t calibration_win_set_on_done(widget_t* widget, calibration_win_on_done_t on_done, void* ctx) {
  calibration_win_t* win = calibration_of(widget);
  return_value_if_fail(win != NULL, RET_BAD_PARAMS);
  win->on_done = on_done;
  win->on_done_ctx = ctx;
  return RET_OK;
}

// Replaces the per-release callback; it receives the target index, 0 to 4, and the release point
// as delivered in the pointer event.
ret_t calibration_win_set_on_click(widget_t* widget, calibration_win_on_click_t on_click,
                                   void* ctx) {
  calibration_win_t* win = calibration_of(widget);
  return_value_if_fail(win != NULL, RET_BAD_PARAMS);
  win->on_click = on_click;
  win->on_click_ctx = ctx;
  return RET_OK;
}
