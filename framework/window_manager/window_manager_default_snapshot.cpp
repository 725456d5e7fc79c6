// The default window manager beyond dirty rectangles: frames of a window animation, snapshots
// of windows for animators and dialog highlighters, renewing them when the screen changes,
// and the native resize and orientation changes.
#include <string.h>

#include "core/log.h"
#include "core/system_info.h"
#include "core/time_now.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/widget/widget_paint.h"
#include "framework/window_animators/window_animator.h"
#include "framework/window_manager/window_manager_default.h"
#include "graphics/canvas/canvas.h"
#include "graphics/canvas/canvas_offline.h"

namespace {

window_manager_default_t* wmd(widget_t* wm) { return WINDOW_MANAGER_DEFAULT(wm); }

canvas_t* screen_canvas(widget_t* wm) { return native_window_get_canvas(wmd(wm)->native_window); }

rect_t rect_of(widget_t* w) { return rect_init(w->x, w->y, w->w, w->h); }

ret_t dispatch_paint_event(widget_t* wm, uint32_t type, canvas_t* c) {
  paint_event_t e;
  paint_event_init(&e, type, wm, c);
  return widget_dispatch(wm, &e.e);
}

// An offline canvas of the display's size, drawing begun and clipped to clip.
canvas_t* begin_snapshot(widget_t* wm, canvas_t* c, const rect_t* clip) {
  lcd_t* lcd = c->lcd;
  // The offline canvas takes the display's physical size and desired pixel format, so the bitmap
  // it yields matches the screen's layout; the clip then keeps drawing inside the window's
  // rectangle.
  canvas_t* oc = canvas_offline_create((uint32_t)lcd_get_physical_width(lcd),
                                       (uint32_t)lcd_get_physical_height(lcd),
                                       lcd_get_desired_bitmap_format(lcd));
  // NULL when the offline canvas cannot be made; both snapshot functions then restore the screen
  // canvas and return RET_FAIL.
  return_value_if_fail(oc != NULL, NULL);
  canvas_offline_begin_draw(oc);
  canvas_set_clip_rect(oc, clip);
  // The manager's own background goes under the windows first, so the image is filled even where
  // no window paints.
  if (wm->vt->on_paint_background != NULL) wm->vt->on_paint_background(wm, oc);
  return oc;
}

// Moves the bitmap out of the offline canvas into img and frees the canvas; img is flagged opaque
// whatever the move returned, and the move's result is what the caller gets.
ret_t end_snapshot(canvas_t* oc, bitmap_t* img) {
  canvas_offline_end_draw(oc);
  ret_t ret = canvas_offline_move_bitmap(oc, img);
  canvas_offline_destroy(oc);
  img->flags |= BITMAP_FLAG_OPAQUE;
  return ret;
}

// A dialog lower in the stack keeps its own dimming in the snapshot below the top dialog; its
// alpha is answered so that the system bars, painted anew over the snapshot, match.
uint8_t draw_lower_dialog_mask(widget_t* dialog, canvas_t* oc) {
  const char* args = widget_get_prop_str(dialog, "highlight", NULL);
  // Without a non-empty highlight property the dialog adds no mask and 0 is answered.
  if (args == NULL || args[0] == '\0') return 0;
  // A highlighter made only for this call: it draws its mask at full progress (1.0) into the
  // snapshot, answers its alpha at that progress and is destroyed again.
  dialog_highlighter_t* tmp =
      dialog_highlighter_factory_create_highlighter(dialog_highlighter_factory(), args, NULL);
  if (tmp == NULL) return 0;
  dialog_highlighter_draw_mask(tmp, oc, 1.0f);
  uint8_t alpha = dialog_highlighter_get_alpha(tmp, 1.0f);
  dialog_highlighter_destroy(tmp);
  return alpha;
}

ret_t renew_animator_images(widget_t* wm) {
  window_animator_t* wa = wmd(wm)->animator;
  // With a highlighter the image below is the highlighter's: it is renewed with it.
  if (wa == NULL || wa->dialog_highlighter != NULL) return RET_OK;
  // Both images are freed before being taken again, so renewing does not keep the old buffers
  // alive beside the new ones.
  if (wa->prev_img.buffer != NULL) bitmap_destroy(&wa->prev_img);
  if (wa->curr_img.buffer != NULL) bitmap_destroy(&wa->curr_img);
  // snap_prev_window reads the manager's curr_win, not the animator's, to decide what to leave
  // out, and sets it to NULL when it finishes.
  if (wa->prev_win != NULL) window_manager_default_snap_prev_window(wm, wa->prev_win, &wa->prev_img);
  if (wa->curr_win != NULL) window_manager_default_snap_curr_window(wm, wa->curr_win, &wa->curr_img);
  return RET_OK;
}

widget_t* normal_window_below_top(widget_t* wm) {
  // Starts just below the top child and goes down, so the top window itself is never chosen; with
  // children [A, B] only A is looked at, and NULL comes back when none is a visible normal window.
  for (int32_t i = widget_count_children(wm) - 2; i >= 0; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (w->visible && widget_is_normal_window(w)) return w;
  }
  return NULL;
}

ret_t renew_highlighter_background(widget_t* wm) {
  window_manager_default_t* d = wmd(wm);
  widget_t* below = normal_window_below_top(wm);
  if (d->dialog_highlighter == NULL || below == NULL) return RET_OK;
  // The old background is dropped first; snap_prev_window sets the new one when it ends.
  dialog_highlighter_set_bg(d->dialog_highlighter, NULL);
  // curr_win is set to the window last highlighted, so snap_prev_window leaves it out of the image
  // and reads its highlight arguments.
  d->curr_win = d->last_highlighted_win;
  bitmap_t img = {};
  ret_t ret = window_manager_default_snap_prev_window(wm, below, &img);
  // Cleared here as well because snap_prev_window's early returns leave curr_win as it was set.
  d->curr_win = NULL;
  return ret;
}

ret_t swap(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
  return RET_OK;
}

}  // namespace

ret_t window_manager_default_paint_system_bars(widget_t* wm, canvas_t* c) {
  return_value_if_fail(wm != NULL && c != NULL, RET_BAD_PARAMS);
  // Walks from the last child to the first, so the topmost system bar is painted first and lower
  // ones after it.
  for (int32_t i = widget_count_children(wm) - 1; i >= 0; i--) {
    widget_t* bar = widget_get_child(wm, i);
    if (bar->visible && widget_is_system_bar(bar)) widget_paint(bar, c);
  }
  return RET_OK;
}

ret_t window_manager_default_paint_always_on_top(widget_t* wm, canvas_t* c) {
  return_value_if_fail(wm != NULL && c != NULL, RET_BAD_PARAMS);
  // Walks in stacking order, so a later always-on-top window covers an earlier one; any kind of
  // window with the property is painted.
  for (int32_t i = 0; i < widget_count_children(wm); i++) {
    widget_t* w = widget_get_child(wm, i);
    if (w->visible && widget_get_prop_bool(w, "always_on_top", false)) widget_paint(w, c);
  }
  return RET_OK;
}

// Animation frames are not paced and repaint the whole screen.
ret_t window_manager_default_paint_animation_frame(widget_t* wm, canvas_t* c) {
  return_value_if_fail(wm != NULL && c != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // One start time drives the animator's progress and measures the cost of the whole frame.
  uint64_t start = time_now_ms();
  window_animator_begin_frame(d->animator);
  dispatch_paint_event(wm, EVT_BEFORE_PAINT, c);
  // The animator paints the frame between the before-paint and after-paint events; RET_DONE from
  // it means the animation has finished.
  ret_t ret = window_animator_update(d->animator, start);
  window_manager_default_paint_always_on_top(wm, c);
  dispatch_paint_event(wm, EVT_AFTER_PAINT, c);
  window_animator_end_frame(d->animator);
  // Cost in milliseconds of the whole frame, the after-paint handlers and end of frame included.
  d->last_paint_cost = (uint32_t)(time_now_ms() - start);
  fps_counter_inc(&d->fps);
  // The done handler runs only after the last frame is ended and counted; the frame's own result
  // is RET_OK whatever the animator returned.
  if (ret == RET_DONE) window_manager_default_on_animator_done(wm);
  return RET_OK;
}

ret_t window_manager_default_snap_curr_window(widget_t* wm, widget_t* window, bitmap_t* img) {
  return_value_if_fail(wm != NULL && window != NULL && img != NULL, RET_BAD_PARAMS);
  canvas_t* c = screen_canvas(wm);
  return_value_if_fail(c != NULL && c->lcd != NULL, RET_BAD_PARAMS);
  // Layout runs first so the window's rectangle, used as the clip, is up to date.
  window_manager_check_and_layout(wm);
  // The screen canvas is saved even though drawing goes to the offline one; it is restored on
  // every path out and, on success, also reset.
  canvas_save(c);
  rect_t clip = rect_of(window);
  canvas_t* oc = begin_snapshot(wm, c, &clip);
  if (oc == NULL) {
    canvas_restore(c);
    return RET_FAIL;
  }
  widget_paint(window, oc);
  ret_t ret = end_snapshot(oc, img);
  canvas_restore(c);
  canvas_reset(c);
  return ret;
}

ret_t window_manager_default_snap_prev_window(widget_t* wm, widget_t* prev, bitmap_t* img) {
  return_value_if_fail(wm != NULL && prev != NULL && img != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  widget_t* curr = d->curr_win;
  // The highlight arguments of curr decide whether the highlighter is fed the lower dialogs' alpha
  // and prepared; an empty string counts as none.
  const char* args = curr != NULL ? widget_get_prop_str(curr, "highlight", NULL) : NULL;
  if (args != NULL && args[0] == '\0') args = NULL;
  canvas_t* c = screen_canvas(wm);
  return_value_if_fail(c != NULL && c->lcd != NULL, RET_BAD_PARAMS);
  dialog_highlighter_t* h = d->dialog_highlighter;
  window_manager_check_and_layout(wm);
  // A prev that is not a child of the manager starts past the end, so the loop paints nothing:
  // with 5 children first is 5 and last 3; last stops below the top child either way.
  int32_t first = prev->parent == wm ? widget_index_of(prev) : widget_count_children(wm);
  int32_t last = widget_count_children(wm) - 2;

  canvas_save(c);
  rect_t clip = rect_of(prev);
  canvas_t* oc = begin_snapshot(wm, c, &clip);
  if (oc == NULL) {
    canvas_restore(c);
    return RET_FAIL;
  }
  // System bars go in first, beneath the windows, and the loop skips them.
  window_manager_default_paint_system_bars(wm, oc);
  for (int32_t i = first; i >= 0 && i <= last; i++) {
    widget_t* w = widget_get_child(wm, i);
    // curr is left out: the image is of what lies below it.
    if (!w->visible || widget_is_system_bar(w) || w == curr) continue;
    if (widget_is_dialog(w)) {
      // Each lower dialog leaves its mask in the image; with a highlighter and arguments, the
      // alpha of the last dialog met is the one the highlighter keeps for the system bars.
      uint8_t alpha = draw_lower_dialog_mask(w, oc);
      if (h != NULL && args != NULL) dialog_highlighter_set_system_bar_alpha(h, alpha);
    }
    widget_paint(w, oc);
  }
  // The highlighter prepares from the screen canvas and the finished snapshot before the bitmap is
  // moved out of it.
  if (h != NULL && args != NULL) dialog_highlighter_prepare_ex(h, c, oc);
  ret_t ret = end_snapshot(oc, img);
  canvas_restore(c);

  // The highlighter gets the image, the window and the clip whenever one exists, whether or not
  // curr had highlight arguments.
  if (h != NULL) {
    dialog_highlighter_set_bg(h, img);
    dialog_highlighter_set_win(h, prev);
    dialog_highlighter_set_clip_rect(h, &clip);
  }
  // The window this background was taken for is remembered, so renew_highlighter_background can
  // take it again for the same window; curr_win was set only for this call.
  d->last_highlighted_win = curr;
  d->curr_win = NULL;
  return ret;
}

ret_t window_manager_default_renew_snapshots(widget_t* wm) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  // Animator images first, then the highlighter background; only the latter's result is returned.
  renew_animator_images(wm);
  return renew_highlighter_background(wm);
}

ret_t window_manager_default_on_native_window_resized(widget_t* wm) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  native_window_t* nw = wmd(wm)->native_window;
  native_window_info_t info;
  // Nothing is resized when the native window cannot report its size.
  if (native_window_get_info(nw, &info) != RET_OK) return RET_FAIL;
  // Dirty areas recorded at the old size are dropped before the resize.
  native_window_clear_dirty_rect(nw);
  window_manager_resize(wm, (uint32_t)info.w, (uint32_t)info.h);
  // Snapshots taken at the old size are taken again from the resized windows.
  window_manager_default_renew_snapshots(wm);
  return RET_OK;
}

ret_t window_manager_default_on_orientation_will_change(widget_t* wm, event_t* e) {
  orientation_event_t* oe = orientation_event_cast(e);
  canvas_t* c = wm != NULL ? screen_canvas(wm) : NULL;
  if (oe == NULL || c == NULL || c->lcd == NULL) return RET_FAIL;
  native_window_t* nw = wmd(wm)->native_window;
  lcd_t* lcd = c->lcd;
  // Width and height are read before the LCD turns and swapped when lcd_orientation_swaps_wh says
  // so: 480x272 becomes 272x480.
  int32_t w = lcd_get_width(lcd);
  int32_t h = lcd_get_height(lcd);
  native_window_clear_dirty_rect(nw);
  if (lcd_orientation_swaps_wh(oe->old_orientation, oe->orientation)) swap(&w, &h);
  ret_t ret = lcd_set_orientation(lcd, oe->old_orientation, oe->orientation);
  // A refused LCD change ends here, with no changed event dispatched and no snapshots renewed.
  if (ret != RET_OK) return ret;
  // Only when the native window accepts the orientation are the manager resized, the whole screen
  // invalidated and the children laid out; the changed event and the renewal follow either way.
  if (native_window_set_orientation(nw, oe->old_orientation, oe->orientation) == RET_OK) {
    widget_move_resize(wm, 0, 0, w, h);
    rect_t all = rect_init(0, 0, w, h);
    native_window_invalidate(nw, &all);
    native_window_update_last_dirty_rect(nw);
    widget_layout_children(wm);
  }
  // A copy: the record being dispatched keeps its own number for the handlers still to run.
  orientation_event_t changed = *oe;
  changed.e.type = EVT_ORIENTATION_CHANGED;
  widget_dispatch(wm, &changed.e);
  // Snapshots are renewed after the changed event's handlers have run.
  window_manager_default_renew_snapshots(wm);
  return RET_OK;
}
