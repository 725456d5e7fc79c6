/*
 * Supplies the default window manager: the operation table and widget table that
 * window_manager_create installs. Opening a window adds it to the stack and defers its open events
 * to an idle step, during which ready_to_open keeps painting off. An open or close may start an
 * animation between the window and the visible normal window below it. While it runs, opens and
 * closes wait in pending_open_windows and pending_close_windows, and most input is dropped.
 * window_manager_default_on_animator_done then sends the deferred events, highlights a dialog if
 * needed and replays the queues. Painting keeps to max_fps, uses dirty rectangles and draws a
 * highlighter's snapshot and a software cursor.
 */
#include "framework/window_manager/window_manager_default.h"

#include <string.h>

#include "core/idle.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/idle_info.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/native_window/native_window_sdl.h"
#include "core/system_info.h"
#include "framework/startup/toolkit.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/window_base.h"
#include "graphics/canvas/canvas.h"
#include "graphics/image/image_manager.h"
#include "pixels/bitmap.h"
#include "framework/dialog_highlighters/dialog_highlighter_factory.h"
#include "framework/window_animators/window_animator.h"
#include "graphics/canvas/canvas_offline.h"
#include "io/resources/locale_info.h"
#include "framework/input_method/input_method.h"

namespace {

window_manager_default_t* wmd(widget_t* wm) { return WINDOW_MANAGER_DEFAULT(wm); }

// A window without a stage property reads as stage 0.
int32_t stage_of(widget_t* window) { return widget_get_prop_int(window, "stage", 0); }

bool is_opened(widget_t* window) {
  int32_t stage = stage_of(window);
  // A window sent to the background still counts as opened, so closing it takes the direct path
  // instead of waiting for an open idle.
  return stage == WINDOW_STAGE_OPENED || stage == WINDOW_STAGE_BACKGROUND;
}

int32_t child_count(widget_t* wm) { return widget_count_children(wm); }

// The first normal window, dialog or popup under the top of the stack, visible or not.
widget_t* window_below_top(widget_t* wm) {
  // Starts one below the top child, so a stack of zero or one child gives NULL; hidden windows
  // count here, unlike in normal_window_below_top.
  for (int32_t i = child_count(wm) - 2; i >= 0; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_normal_window(w) || widget_is_dialog(w) || widget_is_popup(w)) return w;
  }
  return NULL;
}

// The same under window: opens queued behind an animation lie above the animated window.
widget_t* window_below(widget_t* wm, widget_t* window) {
  // A window that is no longer a child of wm is searched from below the top child instead of from
  // its own index.
  int32_t index = window->parent == wm ? widget_index_of(window) : child_count(wm) - 1;
  for (int32_t i = index - 1; i >= 0; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_normal_window(w) || widget_is_dialog(w) || widget_is_popup(w)) return w;
  }
  return NULL;
}

// The topmost visible normal window below the top of the stack.
widget_t* normal_window_below_top(widget_t* wm) {
  // Hidden normal windows and every other kind of child are passed over.
  for (int32_t i = child_count(wm) - 2; i >= 0; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (w->visible && widget_is_normal_window(w)) return w;
  }
  return NULL;
}

ret_t forget_window(widget_t* wm, widget_t* window) {
  // Drops the pointer, key and grab references to a window about to close, so no further event is
  // routed to it; a grab is released entirely, its count reset to 0.
  if (wm->target == window) wm->target = NULL;
  if (wm->key_target == window) wm->key_target = NULL;
  if (wm->grab_widget == window) {
    wm->grab_widget = NULL;
    wm->grab_widget_count = 0;
  }
  return RET_OK;
}

const char* highlight_of(widget_t* window) {
  const char* args = window != NULL ? widget_get_prop_str(window, "highlight", NULL) : NULL;
  // An empty highlight string counts as none, as does a NULL window.
  return args != NULL && args[0] != '\0' ? args : NULL;
}

const char* anim_hint_of(widget_t* window, bool open) {
  const char* hint = widget_get_prop_str(window, open ? "open_anim_hint" : "close_anim_hint", NULL);
  // The open or close hint is used whenever it is set, even empty, and anim_hint only when it is
  // absent, so an empty specific hint turns animation off even when anim_hint is set.
  return hint != NULL ? hint : widget_get_prop_str(window, "anim_hint", NULL);
}

// A normal window other than window lies above prev: the two cannot be animated.
bool normal_window_above(widget_t* wm, widget_t* prev, widget_t* window) {
  for (int32_t i = widget_index_of(prev) + 1; i < child_count(wm); i++) {
    widget_t* w = widget_get_child(wm, i);
    if (w != window && widget_is_normal_window(w)) return true;
  }
  return false;
}

ret_t invalidate_system_bars(widget_t* wm) {
  for (int32_t i = 0; i < child_count(wm); i++) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_system_bar(w)) widget_invalidate_force(w, NULL);
  }
  return RET_OK;
}

ret_t on_highlighter_destroy(void* ctx, event_t* e) {
  window_manager_default_t* d = wmd(WIDGET(ctx));
  // The field is cleared only when the destroyed highlighter is still the current one, so a newer
  // one is kept; RET_REMOVE because a highlighter is destroyed once.
  if (d->dialog_highlighter == (dialog_highlighter_t*)e->target) d->dialog_highlighter = NULL;
  return RET_REMOVE;
}

ret_t destroy_highlighter(widget_t* wm) {
  dialog_highlighter_t* h = wmd(wm)->dialog_highlighter;
  // The field is cleared before the destroy, so on_highlighter_destroy then finds nothing to
  // clear.
  wmd(wm)->dialog_highlighter = NULL;
  if (h == NULL) return RET_OK;
  if (h->dialog != NULL) {
    // The dialog's destroy handler for h is removed first, so the dialog's own later destroy no
    // longer calls into the destroyed highlighter.
    widget_off_by_func(h->dialog, EVT_DESTROY, dialog_highlighter_on_dialog_destroy, h);
  }
  return dialog_highlighter_destroy(h);
}

bool is_queued(darray_t* queue, widget_t* window) { return darray_find_index(queue, window) >= 0; }

ret_t repaint_once(const timer_info_t* timer) {
  // One-shot timer: repaints the whole window once and removes itself.
  widget_invalidate_force(WIDGET(timer->ctx), NULL);
  return RET_REMOVE;
}

// A window destroyed before its open idle ran has left the stack: there is nothing to open.
bool left_the_stack(widget_t* window) {
  if (window->parent != NULL && widget_is_window_manager(window->parent)) return false;
  widget_t* wm = window_manager();
  if (wm != NULL) wmd(wm)->ready_to_open = 0;  // no open is waiting for it any more
  return true;
}

ret_t open_first_on_idle(const idle_info_t* idle) {
  widget_t* window = WIDGET(idle->ctx);
  // The first window of the stack has nothing below it to animate from or send to the background,
  // so it gets WILL_OPEN and OPEN at once. ready_to_open is cleared before the events, so their
  // handlers see painting allowed again.
  if (left_the_stack(window)) return RET_REMOVE;
  wmd(window->parent)->ready_to_open = 0;
  window_manager_dispatch_window_event(window, EVT_WINDOW_WILL_OPEN);
  window_manager_dispatch_window_event(window, EVT_WINDOW_OPEN);
  return RET_REMOVE;
}

ret_t open_on_idle(const idle_info_t* idle) {
  widget_t* window = WIDGET(idle->ctx);
  if (left_the_stack(window)) return RET_REMOVE;
  widget_t* wm = window->parent;
  // WILL_OPEN is sent before an animation is tried. When one starts, OPEN waits for
  // window_manager_default_on_animator_done. Otherwise the window below goes to the background,
  // unless the new window is a keyboard or an overlay, and OPEN is sent at once.
  window_manager_dispatch_window_event(window, EVT_WINDOW_WILL_OPEN);
  wmd(wm)->ready_to_open = 0;
  if (window_manager_default_try_create_animation(wm, window, true) == RET_OK) return RET_REMOVE;
  widget_t* below = window_below_top(wm);
  if (below != NULL && !widget_is_keyboard(window) && !widget_is_overlay(window)) {
    window_manager_dispatch_window_event(below, EVT_WINDOW_TO_BACKGROUND);
  }
  window_manager_dispatch_window_event(window, EVT_WINDOW_OPEN);
  // The 100 ms timer repaints the window once more after it has opened.
  widget_add_timer(window, repaint_once, 100);
  return RET_REMOVE;
}

ret_t on_window_destroy(void* ctx, event_t* e) {
  widget_t* wm = WIDGET(ctx);
  // A window destroyed while its open or close waited must not be taken up later.
  darray_remove(&wmd(wm)->pending_open_windows, e->target);
  darray_remove(&wmd(wm)->pending_close_windows, e->target);
  // While the window manager itself is destroyed no top-window change is announced.
  if (!wm->destroying) window_manager_dispatch_top_window_changed(wm);
  return RET_REMOVE;
}

ret_t add_open_idle(widget_t* wm, widget_t* window) {
  // Setting ready_to_open keeps wm_paint from painting until the idle runs, so the new window is
  // not shown before its open events. The window counts as first when the stack is empty or holds
  // only this window, as it does after wm_open_window has added it.
  wmd(wm)->ready_to_open = 1;
  bool first = child_count(wm) == 0 || (child_count(wm) == 1 && widget_get_child(wm, 0) == window);
  widget_add_idle(window, first ? open_first_on_idle : open_on_idle);
  return RET_OK;
}

ret_t wm_open_window(widget_t* wm, widget_t* window) {
  return_value_if_fail(wm != NULL && window != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // prev_win is taken before the window joins the stack.
  d->prev_win = window_manager_get_top_window(wm);
  if (d->animating) {
    // While an animation runs the open is only queued, once, and take_pending adds its idle later.
    // The window still becomes a child at once, which is why queued windows lie above the animated
    // one.
    darray_push_unique(&d->pending_open_windows, window);
  } else {
    add_open_idle(wm, window);
  }
  if (widget_add_child(wm, window) != RET_OK) return RET_FAIL;
  window_manager_default_layout_window(wm, window);
  window->dirty = 0;
  wm->target = window;
  widget_invalidate(window, NULL);
  // The native window property is what window_manager_find_target and the native-handle lookup
  // match against; the destroy handler takes the window out of both queues.
  widget_set_prop_pointer(window, "native_window", d->native_window);
  widget_on(window, EVT_DESTROY, on_window_destroy, wm);
  widget_update_style(wm);
  return RET_OK;
}

ret_t close_on_idle(const idle_info_t* idle) {
  // Goes through the global window manager, not the window's parent, and returns RET_REPEAT so it
  // runs again at every idle step.
  window_manager_close_window(window_manager(), WIDGET(idle->ctx));
  return RET_REPEAT;
}

ret_t destroy_on_idle(const idle_info_t* idle) {
  // Frees the window in a later idle step, outside the call that took it off the stack.
  widget_destroy(WIDGET(idle->ctx));
  return RET_REMOVE;
}

// The keyboard of an edit in the window below an opening normal window goes at once: it must
// neither wait for the animation nor show over it.
bool is_keyboard_of_window_below(widget_t* wm, widget_t* keyboard) {
  window_animator_t* wa = wmd(wm)->animator;
  input_method_t* im = input_method();
  // True only while an animator exists, the input method's widget lies inside the animation's
  // previous window and the animated window is a normal window.
  if (wa == NULL || im == NULL || im->widget == NULL || !widget_is_keyboard(keyboard)) {
    return false;
  }
  return wa->prev_win != NULL && widget_is_ancestor_of(wa->prev_win, im->widget) &&
         wa->curr_win != NULL && widget_is_normal_window(wa->curr_win);
}

ret_t wm_close_window(widget_t* wm, widget_t* window) {
  return_value_if_fail(wm != NULL && widget_is_window(window), RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  if (!is_opened(window)) {
    // Still waiting for its open idle: retried every step until it has opened and closed.
    if (widget_get_prop_int(window, "check_and_close_window_idle_id", 0) == 0) {
      uint32_t id = widget_add_idle(window, close_on_idle);
      widget_set_prop_int(window, "check_and_close_window_idle_id", (int32_t)id);
    }
    return RET_OK;
  }
  // A window already queued for closing gives BAD_PARAMS; while an animation runs, the close is
  // queued after the window's references were dropped.
  return_value_if_fail(!is_queued(&d->pending_close_windows, window), RET_BAD_PARAMS);
  forget_window(wm, window);
  if (d->animating) {
    if (is_keyboard_of_window_below(wm, window)) return window_manager_close_window_force(wm, window);
    return darray_push(&d->pending_close_windows, window);
  }
  window_manager_dispatch_window_event(window, EVT_WINDOW_CLOSE);
  // Without a close animation the window leaves the stack at once and is destroyed on the next
  // idle. The new top window then comes to the foreground and may get a dialog highlight, unless
  // the closed window was a keyboard. An emptied stack is repainted whole.
  if (window_manager_default_try_create_animation(wm, window, false) != RET_OK) {
    widget_remove_child(wm, window);
    idle_add(destroy_on_idle, window);
    widget_t* top = window_manager_get_top_window(wm);
    if (top != NULL && !widget_is_keyboard(window)) {
      window_manager_dispatch_window_event(top, EVT_WINDOW_TO_FOREGROUND);
      window_manager_default_highlight_dialog(wm, top, normal_window_below_top(wm));
    }
  }
  if (child_count(wm) == 0) widget_invalidate_force(wm, NULL);
  return RET_OK;
}

ret_t wm_close_window_force(widget_t* wm, widget_t* window) {
  return_value_if_fail(wm != NULL && widget_is_window(window), RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  return_value_if_fail(!is_queued(&d->pending_close_windows, window), RET_BAD_PARAMS);
  window_animator_t* wa = d->animator;
  // A window taking part in the running animation is not removed here: the animation is ended
  // instead, and on_animator_done deals with the window.
  if (wa != NULL && (window == wa->prev_win || window == wa->curr_win)) {
    return window_manager_default_on_animator_done(wm);
  }
  forget_window(wm, window);
  // Otherwise the window gets CLOSE and is removed and destroyed at once, with no animation and no
  // foreground event for the window below.
  window_manager_dispatch_window_event(window, EVT_WINDOW_CLOSE);
  widget_remove_child(wm, window);
  widget_destroy(window);
  return RET_OK;
}

ret_t close_curr_on_foreground(void* ctx, event_t* e) {
  (void)e;
  // Registered by wm_switch_to on the target's foreground event, so curr closes only once the
  // target has come to the front, after any switch animation; RET_REMOVE makes it run once.
  widget_t* curr = WIDGET(ctx);
  log_debug("window %s close\n", curr->name != NULL ? curr->name : "");
  if (curr->parent != NULL) window_manager_close_window_force(curr->parent, curr);
  return RET_REMOVE;
}

ret_t wm_switch_to(widget_t* wm, widget_t* curr, widget_t* target, bool close) {
  // Unlike the generic switch, curr must not be NULL. ready_to_open is cleared so a waiting open
  // does not hold painting back. With an animation, the background and foreground events come when
  // it ends; without one they are sent here and the target is repainted.
  return_value_if_fail(wm != NULL && curr != NULL && target != NULL, RET_BAD_PARAMS);
  wmd(wm)->ready_to_open = 0;
  widget_restack(target, 0xFFFFFF);
  if (close) widget_on(target, EVT_WINDOW_TO_FOREGROUND, close_curr_on_foreground, curr);
  if (window_manager_default_try_create_animation(wm, target, true) != RET_OK) {
    window_manager_dispatch_window_event(curr, EVT_WINDOW_TO_BACKGROUND);
    window_manager_dispatch_window_event(target, EVT_WINDOW_TO_FOREGROUND);
    widget_invalidate_force(target, NULL);
  }
  return RET_OK;
}

ret_t on_screen_saver(const timer_info_t* timer) {
  widget_t* wm = WIDGET(timer->ctx);
  // The id is cleared because RET_REMOVE ends this timer; the next input starts a new one.
  wmd(wm)->screen_saver_timer_id = 0;
  event_t e = event_init(EVT_SCREEN_SAVER, wm);
  widget_dispatch(wm, &e);
  log_debug("emit: EVT_SCREEN_SAVER\n");
  return RET_REMOVE;
}

ret_t restart_screen_saver(widget_t* wm) {
  // Called on every input: a running timer is pushed back to the full time, a missing one added,
  // and a time of 0 stops the screen saver.
  window_manager_default_t* d = wmd(wm);
  if (d->screen_saver_time > 0) {
    if (d->screen_saver_timer_id != 0 && timer_find(d->screen_saver_timer_id) != NULL) {
      timer_modify(d->screen_saver_timer_id, d->screen_saver_time);
    } else {
      d->screen_saver_timer_id = timer_add(on_screen_saver, wm, d->screen_saver_time);
    }
  } else if (d->screen_saver_timer_id != 0) {
    timer_remove(d->screen_saver_timer_id);
    d->screen_saver_timer_id = 0;
  }
  return RET_OK;
}

ret_t wm_set_screen_saver_time(widget_t* wm, uint32_t ms) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  wmd(wm)->screen_saver_time = ms;
  return restart_screen_saver(wm);
}

rect_t cursor_rect(window_manager_default_t* d) {
  // Centres the cursor image on the pointer: at (100, 80) a 32×32 image covers (84, 64, 32, 32).
  return rect_init(d->cursor_x - d->cursor_w / 2, d->cursor_y - d->cursor_h / 2, d->cursor_w,
                   d->cursor_h);
}

ret_t update_cursor(widget_t* wm) {
  window_manager_default_t* d = wmd(wm);
  // With no cursor image drawn by the window manager only the position changes. Otherwise the old
  // area is invalidated before the move and the new one after it, so the cursor is erased where it
  // was and drawn where it is.
  if (d->cursor_w == 0 || d->cursor_h == 0) {
    d->cursor_x = d->input_device_status.last_x;
    d->cursor_y = d->input_device_status.last_y;
    return RET_OK;
  }
  rect_t r = cursor_rect(d);
  widget_invalidate(wm, &r);
  d->cursor_x = d->input_device_status.last_x;
  d->cursor_y = d->input_device_status.last_y;
  r = cursor_rect(d);
  return widget_invalidate(wm, &r);
}

ret_t wm_dispatch_input_event(widget_t* wm, event_t* e) {
  return_value_if_fail(wm != NULL && e != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // Every input, even one dropped below, restarts the screen saver.
  restart_screen_saver(wm);
  if (d->native_window != NULL) native_window_preprocess_event(d->native_window, e);
  // While an animation runs input is dropped, except a pointer-up while the pointer is pressed, so
  // a press begun before the animation still ends.
  if (d->ignore_input_while_animating) {
    if (e->type != EVT_POINTER_UP || !d->input_device_status.pressed) {
      log_debug("animating ignore input\n");
      return RET_OK;
    }
    log_debug("animating ignore input, but it is last pointer_up\n");
  }
  input_device_status_on_input_event(&d->input_device_status, wm, e);
  return update_cursor(wm);
}

ret_t wm_set_cursor(widget_t* wm, const char* name) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  const char* curr = d->cursor[0] != '\0' ? d->cursor : NULL;
  // A NULL and an empty name are the same cursor, and setting the current one again does nothing;
  // the name is stored truncated to the buffer.
  if ((name == NULL && curr == NULL) || (name != NULL && curr != NULL && strcmp(name, curr) == 0)) {
    return RET_OK;
  }
  snprintf(d->cursor, sizeof(d->cursor), "%s", name != NULL ? name : "");
  if (d->cursor[0] == '\0') return RET_OK;
  bitmap_t img;
  memset(&img, 0, sizeof(img));
  bool found = image_manager_get_bitmap(image_manager(), d->cursor, &img) == RET_OK;
  // When the native window shows the cursor itself, the size is set to 0 so paint_cursor draws
  // nothing; otherwise the bitmap's size, if one was found, makes the window manager draw it.
  if (native_window_set_cursor(d->native_window, d->cursor, found ? &img : NULL) != RET_OK) {
    d->cursor_w = found ? (int32_t)img.w : 0;
    d->cursor_h = found ? (int32_t)img.h : 0;
  } else {
    d->cursor_w = 0;
    d->cursor_h = 0;
  }
  return RET_OK;
}

ret_t wm_set_show_fps(widget_t* wm, bool show) {
  WINDOW_MANAGER(wm)->show_fps = show;
  return RET_OK;
}

widget_t* wm_get_prev_window(widget_t* wm) { return wmd(wm)->prev_win; }

ret_t wm_get_pointer(widget_t* wm, int32_t* x, int32_t* y, bool* pressed) {
  input_device_status_t* s = &wmd(wm)->input_device_status;
  // Each output may be NULL and is then skipped.
  if (x != NULL) *x = s->last_x;
  if (y != NULL) *y = s->last_y;
  if (pressed != NULL) *pressed = s->pressed;
  return RET_OK;
}

ret_t wm_is_animating(widget_t* wm, bool* animating) {
  *animating = wmd(wm)->animating;
  return RET_OK;
}

dialog_highlighter_t* wm_get_dialog_highlighter(widget_t* wm) {
  return wmd(wm)->dialog_highlighter;
}

ret_t paint_cursor(widget_t* wm, canvas_t* c) {
  window_manager_default_t* d = wmd(wm);
  // A cursor with no size is not drawn; the bitmap is fetched by name each time.
  if (d->cursor_w <= 0 || d->cursor_h <= 0) return RET_OK;
  bitmap_t img;
  memset(&img, 0, sizeof(img));
  return_value_if_fail(image_manager_get_bitmap(image_manager(), d->cursor, &img) == RET_OK,
                       RET_BAD_PARAMS);
  return canvas_draw_icon(c, &img, d->cursor_x, d->cursor_y);
}

const char* const DUMP_RULE = "===========================================================";

ret_t outline(canvas_t* c, const rect_t* r) {
  canvas_set_stroke_color_str(c, "red");
  // Inset by one pixel on every side so the stroke stays inside the painted rectangle.
  return canvas_stroke_rect(c, r->x + 1, r->y + 1, r->w - 2, r->h - 2);
}

void dump_dirty_rects(const dirty_rects_t* list) {
  const rect_t* b = &list->bounds;
  log_debug("max:(%d %d %d %d)\n%s\n", b->x, b->y, b->w, b->h, DUMP_RULE);
  for (uint32_t i = 0; i < list->count; i++) {
    const rect_t* r = &list->rects[i];
    log_debug("(%d %d %d %d)\n", r->x, r->y, r->w, r->h);
  }
  log_debug("%s\n\n", DUMP_RULE);
}

// With the list's debug switch each painted rectangle is outlined in red and the list dumped;
// with its profile switch the time of each pass is logged.
ret_t paint_dirty_rects(widget_t* wm, canvas_t* c, dirty_rects_t* list) {
  uint64_t start = time_now_us();
  if (list == NULL || list->count == 0) return RET_OK;
  bool supported = lcd_supports_dirty_rect(c->lcd);
  // One paint covers everything when the list asks for a single rectangle or the LCD cannot paint
  // parts: the bounds in the first case, the whole canvas when unsupported. Otherwise each
  // rectangle is painted under its own clip.
  if (list->single_rect || !supported) {
    rect_t r = supported ? list->bounds : rect_init(0, 0, canvas_get_width(c), canvas_get_height(c));
    widget_paint_with_clip(wm, &r, c, widget_paint);
    if (list->profile) {
      log_debug("paint max rect(%d %d %d %d) cost=%u\n", r.x, r.y, r.w, r.h,
                (uint32_t)(time_now_us() - start));
    }
    if (list->debug_outline) outline(c, &r);
  } else {
    if (list->debug_outline) dump_dirty_rects(list);
    for (uint32_t i = 0; i < list->count; i++) {
      const rect_t* r = &list->rects[i];
      uint64_t pass = time_now_us();
      widget_paint_with_clip(wm, r, c, widget_paint);
      if (list->debug_outline) outline(c, r);
      if (list->profile) {
        log_debug("paint %u rect(%d %d %d %d) cost=%u\n", i, r->x, r->y, r->w, r->h,
                  (uint32_t)(time_now_us() - pass));
      }
    }
    if (list->profile) {
      const rect_t* b = &list->bounds;
      log_debug("paint total rect(%d %d %d %d) cost=%u\n", b->x, b->y, b->w, b->h,
                (uint32_t)(time_now_us() - start));
    }
  }
  if (list->profile) log_debug("\n\n");
  fflush(stdout);
  return RET_OK;
}

ret_t normal_paint(widget_t* wm, canvas_t* c) {
  window_manager_default_t* d = wmd(wm);
  uint64_t now = time_now_ms();
  uint32_t max_fps = WINDOW_MANAGER(wm)->max_fps;
  // The clock starts near 0 with the process: before the first paint there is no previous one
  // to keep a period from, and the first frame would otherwise wait out the first period.
  if (max_fps != 0 && d->last_paint_time != 0) {
    uint32_t period = 1000 / max_fps;
    uint32_t since = (uint32_t)(now - d->last_paint_time) + d->last_paint_cost;
    if (since < period) {
      WINDOW_MANAGER(wm)->curr_expected_sleep_time = (int32_t)(period - since);
      return RET_OK;
    }
  }
  fps_counter_inc(&d->fps);
  if (WINDOW_MANAGER(wm)->show_fps) {
    // The counter area in the top-left corner is invalidated each frame so the figure is redrawn.
    rect_t r = rect_init(0, 0, 60, 30);
    widget_invalidate(wm, &r);
  }
  // A frame that cannot begin paints nothing, but the timestamps below are still updated.
  if (native_window_begin_frame(d->native_window, 0) == RET_OK) {
    if (child_count(wm) > 0) {
      dirty_rects_t* list = lcd_get_dirty_rects(c->lcd);
      // The LCD's own list is used when it has one; an LCD with no dirty-rectangle support falls
      // back on the native window's list.
      if (list == NULL && !lcd_supports_dirty_rect(c->lcd)) list = &d->native_window->dirty_rects;
      paint_dirty_rects(wm, c, list);
    } else {
      canvas_set_fill_color(c, color_init(0xFF, 0xFF, 0xFF, 0xFF));
      canvas_fill_rect(c, 0, 0, wm->w, wm->h);
      wm->dirty = 0;  // painted without widget_paint: later reports must get through
    }
    paint_cursor(wm, c);
    native_window_end_frame(d->native_window);
  }
  d->last_paint_time = time_now_ms();
  // This paint's duration, added to the wait in the next frame-limit check.
  d->last_paint_cost = (uint32_t)(d->last_paint_time - now);
  return RET_OK;
}

ret_t wm_paint(widget_t* wm) {
  ve_clear_cache_between_frames();  // the last frame is done with its images and glyphs
  window_manager_default_t* d = wmd(wm);
  canvas_t* c = d != NULL ? native_window_get_canvas(d->native_window) : NULL;
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  canvas_set_global_alpha(c, 0xFF);
  canvas_set_fps(c, WINDOW_MANAGER(wm)->show_fps, fps_counter_get(&d->fps));
  // Reset on each call, so only a skipped paint leaves an expected sleep time. A running animation
  // paints its frame instead of the windows, and while an open idle waits nothing is painted.
  WINDOW_MANAGER(wm)->curr_expected_sleep_time = -1;
  if (d->animator != NULL) return window_manager_default_paint_animation_frame(wm, c);
  if (d->ready_to_open) return RET_OK;
  return normal_paint(wm, c);
}

// The highlighter draws everything below its dialog from one snapshot; without a background
// it has nothing to stand in for the windows below.
dialog_highlighter_t* active_highlighter(widget_t* wm) {
  dialog_highlighter_t* h = wmd(wm)->dialog_highlighter;
  // It is also dropped when its dialog has left the stack.
  if (h == NULL || h->dialog == NULL || h->dialog->parent != wm || h->img.buffer == NULL) {
    return NULL;
  }
  return h;
}

// Paints from the topmost visible normal window upwards; windows under it are hidden.
ret_t wm_on_paint_children(widget_t* wm, canvas_t* c) {
  return_value_if_fail(wm != NULL && c != NULL, RET_BAD_PARAMS);
  int32_t n = child_count(wm);
  dialog_highlighter_t* h = active_highlighter(wm);
  int32_t start = 0;
  // With an active highlighter this search is skipped: painting starts at its dialog, everything
  // below it being shown by the highlighter's snapshot, and from there every visible child is
  // painted, normal windows included.
  for (int32_t i = n - 1; i >= 0 && h == NULL; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (w->visible && widget_is_normal_window(w)) {
      start = i;
      break;
    }
  }
  int32_t i = start;
  if (h != NULL) {
    i = widget_index_of(h->dialog);
    dialog_highlighter_draw(h, 1.0f);
  }
  // Without any normal window (a dialog opened first) the windows are painted from the bottom.
  widget_t* top_normal = h == NULL && i < n ? widget_get_child(wm, i) : NULL;
  // The top normal window is painted first and the system bars over it unless it is fullscreen;
  // the loop then skips bars and normal windows, painting only the other kinds of windows above
  // it.
  if (top_normal != NULL && top_normal->visible && widget_is_normal_window(top_normal)) {
    widget_paint(top_normal, c);
    if (!widget_get_prop_bool(top_normal, "fullscreen", false)) {
      window_manager_default_paint_system_bars(wm, c);
    }
    i++;
  }
  for (; i < n; i++) {
    widget_t* w = widget_get_child(wm, i);
    if (!w->visible || widget_is_system_bar(w)) continue;
    if (!widget_is_normal_window(w) || h != NULL) widget_paint(w, c);
  }
  return window_manager_default_paint_always_on_top(wm, c);
}

ret_t wm_invalidate(widget_t* wm, const rect_t* r) {
  // A window manager without a native window ignores invalidation.
  native_window_t* nw = wmd(wm)->native_window;
  return nw != NULL ? native_window_invalidate(nw, r) : RET_OK;
}

// Exact type names, so top and bottom bars are told apart by their widget type.
bool is_top_bar(widget_t* w) { return strcmp(w->vt->type, "system_bar") == 0; }
bool is_bottom_bar(widget_t* w) { return strcmp(w->vt->type, "system_bar_bottom") == 0; }

rect_t client_area(widget_t* wm) {
  // Each top bar moves the client area down and shrinks it by its height; each bottom bar only
  // shrinks it. On 480×272 with a 30-pixel top bar and a 40-pixel bottom bar the area is (0, 30,
  // 480, 202).
  rect_t r = rect_init(0, 0, wm->w, wm->h);
  for (int32_t i = 0; i < child_count(wm); i++) {
    widget_t* w = widget_get_child(wm, i);
    if (is_top_bar(w)) {
      r.y += w->h;
      r.h -= w->h;
    } else if (is_bottom_bar(w)) {
      r.h -= w->h;
    }
  }
  return r;
}

ret_t layout_system_bar(widget_t* wm, widget_t* bar) {
  // Bars span the full width; a bottom bar is pinned to the bottom edge and a top bar keeps its y.
  int32_t y = is_bottom_bar(bar) ? wm->h - bar->h : bar->y;
  widget_move_resize(bar, 0, y, wm->w, bar->h);
  return widget_layout(bar);
}

ret_t layout_in(widget_t* wm, widget_t* window, const rect_t* client) {
  // Normal windows fill the client area, or the whole screen when fullscreen. A dialog that sticks
  // out of the screen is shrunk to fit and centred: 200×100 at (400, 10) on 480×272 ends at (140,
  // 86). Other windows keep their geometry and are only laid out again.
  rect_t r = rect_init(window->x, window->y, window->w, window->h);
  if (widget_is_normal_window(window)) {
    r = widget_get_prop_bool(window, "fullscreen", false) ? rect_init(0, 0, wm->w, wm->h) : *client;
  } else if (widget_is_dialog(window)) {
    bool inside = r.x >= 0 && r.y >= 0 && r.x + r.w <= wm->w && r.y + r.h <= wm->h;
    if (!inside) {
      r.w = r.w < wm->w ? r.w : wm->w;
      r.h = r.h < wm->h ? r.h : wm->h;
      r.x = (wm->w - r.w) / 2;
      r.y = (wm->h - r.h) / 2;
    }
  }
  widget_move_resize(window, r.x, r.y, r.w, r.h);
  return widget_layout(window);
}

ret_t wm_on_layout_children(widget_t* wm) {
  // Bars are placed first because the client area is computed from their heights.
  int32_t n = child_count(wm);
  for (int32_t i = 0; i < n; i++) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_system_bar(w)) layout_system_bar(wm, w);
  }
  rect_t client = client_area(wm);
  for (int32_t i = 0; i < n; i++) {
    widget_t* w = widget_get_child(wm, i);
    if (!widget_is_system_bar(w)) layout_in(wm, w, &client);
  }
  return RET_OK;
}

ret_t wm_on_remove_child(widget_t* wm, widget_t* window) {
  // While the window manager itself goes, its stack is being taken apart: nothing to repaint.
  widget_t* top = wm->destroying ? NULL : window_manager_get_top_main_window(wm);
  if (top != NULL && top != window) {
    rect_t r = rect_init(value_truncate_i32((double)((int64_t)window->x - top->x)),
                         value_truncate_i32((double)((int64_t)window->y - top->y)), window->w,
                         window->h);
    widget_invalidate(top, &r);
  }
  // During the manager's own destroy, the window's handlers with wm as context, such as
  // on_window_destroy, are also removed.
  if (wm->destroying) widget_off_by_ctx(window, wm);
  return RET_FAIL;  // the generic removal goes on
}

ret_t wm_on_event(widget_t* wm, event_t* e) {
  // Keys still held are aborted when the top window changes. A theme change restyles every window
  // before the snapshots are renewed, so they show the new theme. Every event gives RET_OK.
  if (e->type == EVT_TOP_WINDOW_CHANGED) {
    input_device_status_abort_all_pressed_keys(&wmd(wm)->input_device_status);
  } else if (e->type == EVT_THEME_CHANGED) {
    window_manager_on_theme_changed(wm);
    window_manager_default_renew_snapshots(wm);
  } else if (e->type == EVT_ORIENTATION_WILL_CHANGE) {
    window_manager_default_on_orientation_will_change(wm, e);
  }
  return RET_OK;
}

ret_t wm_dispatch_native_window_event(widget_t* wm, event_t* e, void* handle) {
  (void)handle;
  // Only a resize of the native window is acted on; handle is not used.
  if (e->type == EVT_NATIVE_WINDOW_RESIZED) window_manager_default_on_native_window_resized(wm);
  return RET_OK;
}

ret_t on_locale_changed(void* ctx, event_t* e) {
  (void)e;
  // Registered by window_manager_create with wm as context, next to the generic locale handler; it
  // renews snapshots after a language change.
  window_manager_default_renew_snapshots(WIDGET(ctx));
  return RET_OK;
}

// Offline canvases draw with the fonts and assets of the screen's canvas.
ret_t offline_canvas_host(font_manager_t** fm, assets_manager_t** am) {
  widget_t* wm = window_manager();
  // Fails without a global window manager or without a canvas, leaving both outputs untouched.
  if (wm == NULL || !widget_is_window_manager(wm)) return RET_FAIL;
  canvas_t* c = native_window_get_canvas(wmd(wm)->native_window);
  if (c == NULL) return RET_FAIL;
  *fm = c->font_manager;
  *am = c->assets_manager;
  return RET_OK;
}

ret_t wm_get_prop(widget_t* wm, const char* name, value_t* v) {
  window_manager_default_t* d = wmd(wm);
  // Three properties are served; any other name gives NOT_FOUND.
  if (strcmp(name, "pointer_cursor") == 0) {
    value_set_str(v, d->cursor);
  } else if (strcmp(name, "canvas") == 0) {
    value_set_pointer(v, native_window_get_canvas(d->native_window));
  } else if (strcmp(name, "curr_win") == 0) {
    value_set_pointer(v, d->curr_win);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t wm_set_prop(widget_t* wm, const char* name, const value_t* v) {
  // pointer_cursor goes through window_manager_set_cursor, so a locked wait cursor refuses it.
  if (strcmp(name, "pointer_cursor") == 0) return window_manager_set_cursor(wm, value_str(v));
  if (strcmp(name, "curr_win") == 0) {
    wmd(wm)->curr_win = WIDGET(value_pointer(v));
    return RET_OK;
  }
  return RET_NOT_FOUND;
}

widget_t* wm_find_target(widget_t* wm, int32_t x, int32_t y) {
  // Without a native handle any window qualifies.
  return window_manager_find_target(wm, NULL, x, y);
}

ret_t wm_on_destroy(widget_t* wm) {
  window_manager_default_t* d = wmd(wm);
  if (d->animator != NULL) {
    // Its windows are gone with the window manager's children.
    d->animator->prev_win = NULL;
    d->animator->curr_win = NULL;
    window_animator_destroy(d->animator);
    d->animator = NULL;
  }
  destroy_highlighter(wm);
  // The queues are freed without closing the windows they held.
  darray_deinit(&d->pending_open_windows);
  darray_deinit(&d->pending_close_windows);
  if (d->screen_saver_timer_id != 0) timer_remove(d->screen_saver_timer_id);
  input_device_status_deinit(&d->input_device_status);
  if (d->native_window != NULL) ve_object_unref(VE_OBJECT(d->native_window));
  d->native_window = NULL;
  return RET_OK;
}

ret_t wm_resize(widget_t* wm, uint32_t w, uint32_t h) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  native_window_t* nw = wmd(wm)->native_window;
  // The native window is resized first; on failure the window manager keeps its size.
  ret_t ret = native_window_resize(nw, (int32_t)w, (int32_t)h, true);
  if (ret != RET_OK) return ret;
  int32_t rw = (int32_t)w;
  int32_t rh = (int32_t)h;
  // Without global system info the orientation counts as 0. At 90 or 270 degrees the sides swap:
  // 800×480 gives a 480×800 window manager.
  int32_t o = system_info_get_global() != NULL ? system_info_get_global()->lcd_orientation : 0;
  if (o == 90 || o == 270) {
    rw = (int32_t)h;
    rh = (int32_t)w;
  }
  // An unchanged size stops here; otherwise the whole area is invalidated and the children laid
  // out again.
  if (wm->w == rw && wm->h == rh) return RET_OK;
  widget_move_resize(wm, 0, 0, rw, rh);
  rect_t r = rect_init(0, 0, rw, rh);
  native_window_invalidate(nw, &r);
  native_window_update_last_dirty_rect(nw);
  return widget_layout_children(wm);
}

ret_t wm_post_init(widget_t* wm, uint32_t w, uint32_t h) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // lcd_w and lcd_h keep the requested size even when the native window reports another, which
  // then wins for the resize; a native window is created only when none was set.
  d->lcd_w = (int32_t)w;
  d->lcd_h = (int32_t)h;
  if (d->native_window == NULL) d->native_window = native_window_create(wm);
  native_window_info_t info;
  if (native_window_get_info(d->native_window, &info) == RET_OK) {
    w = (uint32_t)info.w;
    h = (uint32_t)info.h;
  }
  return wm_resize(wm, w, h);
}

// Slots left NULL fall back to the generic code: back, back_to and the two top-window getters work
// on the stack itself, and max_fps is only stored in the shared record.
const window_manager_vtable_t s_wm_ops = {
    .back = NULL,
    .back_to = NULL,
    .switch_to = wm_switch_to,
    .paint = wm_paint,
    .post_init = wm_post_init,
    .set_cursor = wm_set_cursor,
    .open_window = wm_open_window,
    .close_window = wm_close_window,
    .set_show_fps = wm_set_show_fps,
    .set_max_fps = NULL,
    .get_top_window = NULL,
    .get_prev_window = wm_get_prev_window,
    .close_window_force = wm_close_window_force,
    .get_top_main_window = NULL,
    .dispatch_input_event = wm_dispatch_input_event,
    .dispatch_native_window_event = wm_dispatch_native_window_event,
    .set_screen_saver_time = wm_set_screen_saver_time,
    .get_pointer = wm_get_pointer,
    .is_animating = wm_is_animating,
    .snap_curr_window = window_manager_default_snap_curr_window,
    .snap_prev_window = window_manager_default_snap_prev_window,
    .get_dialog_highlighter = wm_get_dialog_highlighter,
    .resize = wm_resize,
};

const widget_vtable_t s_wm_vtable = {
    .size = sizeof(window_manager_default_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
    .get_prop = wm_get_prop,
    .set_prop = wm_set_prop,
    .invalidate = wm_invalidate,
    .find_target = wm_find_target,
    .on_paint_children = wm_on_paint_children,
    .on_layout_children = wm_on_layout_children,
    .on_remove_child = wm_on_remove_child,
    .on_event = wm_on_event,
    .on_destroy = wm_on_destroy,
};


}  // namespace

ret_t fps_counter_inc(fps_counter_t* fps) {
  return_value_if_fail(fps != NULL, RET_BAD_PARAMS);
  fps->count++;
  return RET_OK;
}

uint32_t fps_counter_get(fps_counter_t* fps) {
  return_value_if_fail(fps != NULL, 0);
  // The rate is recomputed only after more than 200 ms and rounded: 15 frames in 250 ms give 15 ×
  // 1000 / 250 + 0.5 = 60.5, so 60. In between the last rate is returned.
  uint64_t now = time_now_ms();
  uint32_t elapsed = (uint32_t)(now - fps->last_time);
  if (elapsed > 200) {
    fps->fps = (uint32_t)((fps->count * 1000.0) / elapsed + 0.5);
    fps->count = 0;
    fps->last_time = now;
  }
  return fps->fps;
}

widget_t* window_manager_create(void) {
  window_manager_default_t* d = (window_manager_default_t*)widget_real_create(&s_wm_vtable);
  return_value_if_fail(d != NULL, NULL);
  d->ready_to_open = 0;
  darray_init(&d->pending_open_windows, 0, NULL, NULL);
  darray_init(&d->pending_close_windows, 0, NULL, NULL);
  widget_t* wm = window_manager_init(&d->window_manager, &s_wm_vtable, &s_wm_ops);
  // Frames are limited to 60 per second by default.
  WINDOW_MANAGER(wm)->max_fps = 60;
  input_device_status_init(&d->input_device_status);
  // Besides the generic locale handler added by window_manager_init, this one renews snapshots;
  // both use wm as context. Offline canvases take their fonts and assets from the global window
  // manager's canvas.
  if (locale_info() != NULL) locale_info_on(locale_info(), EVT_LOCALE_CHANGED, on_locale_changed, wm);
  canvas_offline_set_host(offline_canvas_host);
  return wm;
}

ret_t window_manager_default_set_native_window(widget_t* wm, native_window_t* nw) {
  return_value_if_fail(wm != NULL && nw != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // The new native window is referenced before the old one is released, so passing the current one
  // again keeps it alive; it is also stored as the native_window property.
  ve_object_ref(VE_OBJECT(nw));
  if (d->native_window != NULL) ve_object_unref(VE_OBJECT(d->native_window));
  d->native_window = nw;
  return widget_set_prop_pointer(wm, "native_window", nw);
}

ret_t window_manager_default_layout_window(widget_t* wm, widget_t* window) {
  return_value_if_fail(wm != NULL && window != NULL, RET_BAD_PARAMS);
  // Lays out one window by the rules of wm_on_layout_children, with the bars as they stand.
  if (widget_is_system_bar(window)) return layout_system_bar(wm, window);
  rect_t client = client_area(wm);
  return layout_in(wm, window, &client);
}

ret_t window_manager_default_prepare_highlighter(widget_t* wm, widget_t* window) {
  return_value_if_fail(wm != NULL && window != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  const char* args = highlight_of(window);
  // An existing highlighter is destroyed only when the new window asks for a highlight of its own;
  // a new one is made only for a dialog with a highlight when none is left. Returns RET_OK only
  // when this call created one.
  if (d->dialog_highlighter != NULL && d->dialog_highlighter->dialog != window && args != NULL) {
    destroy_highlighter(wm);
  }
  ret_t ret = RET_FAIL;
  if (d->dialog_highlighter == NULL && widget_is_dialog(window) && args != NULL) {
    dialog_highlighter_t* h =
        dialog_highlighter_factory_create_highlighter(dialog_highlighter_factory(), args, window);
    if (h != NULL) {
      d->dialog_highlighter = h;
      emitter_on(&h->emitter, EVT_DESTROY, on_highlighter_destroy, wm);
      ret = RET_OK;
    }
  }
  // Only a dialog keeps one; another dialog's highlighter still goes with that dialog.
  if (!widget_is_dialog(window)) d->dialog_highlighter = NULL;
  return ret;
}

ret_t window_manager_default_highlight_dialog(widget_t* wm, widget_t* dialog, widget_t* below) {
  return_value_if_fail(wm != NULL && dialog != NULL, RET_BAD_PARAMS);
  window_manager_default_prepare_highlighter(wm, dialog);
  window_manager_default_t* d = wmd(wm);
  if (d->dialog_highlighter == NULL || below == NULL) return RET_OK;
  widget_t* saved = d->curr_win;
  // curr_win is the dialog during the snapshot of the window below and gets its old value back
  // afterwards; nothing is snapped without a highlighter or a window below.
  d->curr_win = dialog;
  bitmap_t img = {};
  // The snapshot becomes the highlighter's background.
  ret_t ret = window_manager_default_snap_prev_window(wm, below, &img);
  if (saved != dialog) d->curr_win = saved;
  return ret;
}

ret_t window_manager_default_try_create_animation(widget_t* wm, widget_t* window, bool open) {
  return_value_if_fail(wm != NULL && window != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  // An animation needs a visible normal window below the top, other than window, no animation
  // already running, and no other normal window between the two. With an animator, window becomes
  // curr_win and the animating and input-dropping flags stay set until
  // window_manager_default_on_animator_done. RET_FAIL here means the change shows without
  // animation, not an error.
  widget_t* prev = normal_window_below_top(wm);
  if (prev == NULL || prev == window || d->animator != NULL) return RET_FAIL;
  if (normal_window_above(wm, prev, window)) return RET_FAIL;
  const char* hint = anim_hint_of(window, open);
  if (hint != NULL && hint[0] != '\0') {
    window_manager_default_prepare_highlighter(wm, window);
    d->curr_win = window;
    canvas_t* c = native_window_get_canvas(d->native_window);
    d->animator = open ? window_animator_create_for_open(hint, c, prev, window)
                       : window_animator_create_for_close(hint, c, prev, window);
    if (d->animator != NULL) {
      d->animating = 1;
      d->ignore_input_while_animating = 1;
      log_debug("ignore_user_input\n");
      return RET_OK;
    }
  }
  // No animation (none asked, or its animator could not be made): the change shows at once.
  widget_invalidate_force(prev, NULL);
  // Without animation a dialog that asks for a highlight gets it now, with the bars repainted and
  // prev as the window under it.
  if (highlight_of(window) != NULL) {
    d->curr_win = window;
    invalidate_system_bars(wm);
    window_manager_default_highlight_dialog(wm, window, prev);
  }
  return RET_FAIL;
}

namespace {

// The topmost dialog with a highlight among the children from index to the top.
widget_t* highlighted_dialog_above(widget_t* wm, int32_t index, widget_t* except) {
  for (int32_t i = child_count(wm) - 1; i > index; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (w != except && widget_is_dialog(w) && highlight_of(w) != NULL) return w;
  }
  return NULL;
}

widget_t* dialog_to_highlight_after_open(widget_t* wm, widget_t* curr, widget_t* below) {
  // After a normal window opens nothing is highlighted; otherwise the topmost dialog with a
  // highlight above below is chosen, keyboards skipped, and with no below the whole stack is
  // searched.
  if (widget_is_normal_window(curr)) return NULL;
  int32_t stop = below != NULL ? widget_index_of(below) : -1;
  for (int32_t i = child_count(wm) - 1; i > stop; i--) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_keyboard(w)) continue;
    if (widget_is_dialog(w) && highlight_of(w) != NULL) return w;
  }
  return NULL;
}

ret_t foreground_from(widget_t* wm, widget_t* prev) {
  int32_t n = child_count(wm);
  // From prev's index up, each normal window and the top child get the foreground event; without
  // prev the loop starts at the count and does nothing.
  for (int32_t i = prev != NULL ? widget_index_of(prev) : n; i >= 0 && i < n; i++) {
    widget_t* w = widget_get_child(wm, i);
    if (widget_is_normal_window(w) || i == n - 1) {
      window_manager_dispatch_window_event(w, EVT_WINDOW_TO_FOREGROUND);
    }
  }
  return RET_OK;
}

// Carries out, in order, what was asked while the animation ran. When opens wait too, the
// closes are forced so that no new animation holds the opens back.
ret_t take_pending(widget_t* wm) {
  window_manager_default_t* d = wmd(wm);
  // The queues are moved out and replaced by empty ones first, so whatever the replay queues again
  // lands in fresh queues; windows that have left the stack meanwhile are skipped.
  darray_t closes = d->pending_close_windows;
  darray_t opens = d->pending_open_windows;
  darray_init(&d->pending_close_windows, 0, NULL, NULL);
  darray_init(&d->pending_open_windows, 0, NULL, NULL);
  for (uint32_t i = 0; i < closes.size; i++) {
    widget_t* w = WIDGET(closes.elms[i]);
    if (w->parent != wm) continue;
    if (opens.size > 0) {
      window_manager_close_window_force(wm, w);
    } else {
      window_manager_close_window(wm, w);
    }
  }
  for (uint32_t i = 0; i < opens.size; i++) {
    widget_t* w = WIDGET(opens.elms[i]);
    if (w->parent == wm) add_open_idle(wm, w);
  }
  darray_deinit(&closes);
  darray_deinit(&opens);
  return RET_OK;
}

}  // namespace

ret_t window_manager_default_on_animator_done(widget_t* wm) {
  return_value_if_fail(wm != NULL, RET_BAD_PARAMS);
  window_manager_default_t* d = wmd(wm);
  window_animator_t* wa = d->animator;
  return_value_if_fail(wa != NULL, RET_FAIL);
  // curr, prev, the direction and whether curr is a keyboard are read before the animator is
  // destroyed, and the animator field is cleared before the destroy.
  widget_t* curr = wa->curr_win;
  widget_t* prev = wa->prev_win;
  bool open = wa->open;
  bool curr_is_keyboard = curr != NULL && widget_is_keyboard(curr);
  d->animator = NULL;
  // A closing animator destroys the closed window: curr is not to be touched after this.
  window_animator_destroy(wa);
  d->animating = 0;
  d->ignore_input_while_animating = 0;

  widget_t* to_highlight = NULL;
  // After an open, the window below goes to the background unless curr is a keyboard, and curr
  // gets FOREGROUND if it was already opened, as after a switch, else OPEN.
  if (open && curr != NULL) {
    widget_t* below = window_below(wm, curr);
    if (below != NULL && !curr_is_keyboard && below != curr) {
      window_manager_dispatch_window_event(below, EVT_WINDOW_TO_BACKGROUND);
    }
    to_highlight = dialog_to_highlight_after_open(wm, curr, below);
    window_manager_dispatch_window_event(curr, is_opened(curr) ? EVT_WINDOW_TO_FOREGROUND
                                                                : EVT_WINDOW_OPEN);
  } else if (!open) {
    if (!curr_is_keyboard) foreground_from(wm, prev != NULL && prev->parent == wm ? prev : NULL);
    int32_t from = prev != NULL && prev->parent == wm ? widget_index_of(prev) : -1;
    to_highlight = highlighted_dialog_above(wm, from, curr);
  }
  if (to_highlight != NULL) {
    // curr_win is kept across the highlight, which changes it for its snapshot.
    widget_t* saved = d->curr_win;
    window_manager_default_highlight_dialog(wm, to_highlight, normal_window_below_top(wm));
    d->curr_win = saved;
  }
  // Queued work is replayed before the whole screen is repainted.
  take_pending(wm);
  return widget_invalidate_force(wm, NULL);
}
