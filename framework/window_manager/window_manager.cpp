/*
 * Keeps the one global window-manager pointer and gives every window-manager call a checked entry
 * point. Each call first makes sure the widget really is a window manager with an operation table,
 * then forwards to the matching slot of that table. For several slots an empty slot falls back to
 * generic code that works on the widget's children, which form the window stack with the topmost
 * window last. Going back to a window is deferred to an idle step or to a modal dialog's end and
 * carried out by close_above_anchor. Input passes a gate here before the implementation routes it,
 * and locale and theme changes are pushed to every window.
 */
#include "framework/window_manager/window_manager.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/idle.h"
#include "framework/native_window/native_window.h"
#include "framework/window/dialog.h"
#include "framework/window/window_base.h"
#include "graphics/font/font_manager.h"
#include "graphics/image/image_manager.h"
#include "io/resources/locale_info.h"

namespace {

// Set only by window_manager_set; window_manager_init does not store the new manager here, so
// window_manager() stays nullptr until a caller sets it.
widget_t* s_window_manager = nullptr;

window_manager_t* wm_of(widget_t* widget) { return WINDOW_MANAGER(widget); }

// Only a record that really is a window manager has the fields and the table to read.
bool has_table(widget_t* wm) {
  // The checks run in this order so that each may rely on the one before: the widget table's size
  // must cover a whole window_manager_t before its vt field is read.
  return wm != nullptr && wm->vt != nullptr && widget_is_window_manager(wm) &&
         wm->vt->size >= sizeof(window_manager_t) && wm_of(wm)->vt != nullptr;
}

const window_manager_vtable_t* vt_of(widget_t* wm) { return wm_of(wm)->vt; }

widget_t* child_at(widget_t* wm, int32_t i) { return widget_get_child(wm, i); }

bool is_modal_dialog(widget_t* window) {
  return widget_is_dialog(window) && dialog_is_modal(window);
}

// The topmost visible child that passes the filter.
widget_t* top_child(widget_t* wm, bool (*accept)(widget_t* window)) {
  // Walks from the last child, the top of the stack, down to index 0; an empty stack, or one whose
  // windows are all hidden or rejected, gives nullptr.
  for (int32_t i = widget_count_children(wm) - 1; i >= 0; i--) {
    widget_t* iter = child_at(wm, i);
    if (iter->visible && (accept == nullptr || accept(iter))) return iter;
  }
  return nullptr;
}

// Registered on the window manager's own destroy event by window_manager_init. The pointer is
// cleared so that window_manager_dispatch_input_event sees no global emitter afterwards, and
// RET_REMOVE drops the handler after its one run.
ret_t on_global_emitter_destroy(void* ctx, event_t* e) {
  (void)e;
  window_manager_t* wm = (window_manager_t*)ctx;
  if (wm->global_emitter != nullptr) emitter_destroy(wm->global_emitter);
  wm->global_emitter = nullptr;
  return RET_REMOVE;
}

// Font and image caches are emptied so later lookups load them again. Then each window
// re-translates its texts and receives the locale event itself, and the whole screen is repainted.
// Without a font or image manager nothing is done and BAD_PARAMS is returned.
ret_t on_locale_changed(void* ctx, event_t* e) {
  widget_t* wm = WIDGET(ctx);
  font_manager_t* fm = font_manager();
  image_manager_t* im = image_manager();
  return_value_if_fail(fm != nullptr && im != nullptr, RET_BAD_PARAMS);
  font_manager_unload_all(fm);
  image_manager_unload_all(im);
  for (int32_t i = 0; i < widget_count_children(wm); i++) {
    widget_t* window = child_at(wm, i);
    widget_re_translate(window);
    // Each window gets its own copy with itself as target, so the event the locale emitter passed
    // in is left unchanged.
    event_t copy = *e;
    copy.target = window;
    widget_dispatch(window, &copy);
  }
  widget_invalidate_force(wm, nullptr);
  return RET_OK;
}

// What back-to-home and back-to end: every window above the anchor but the system bars.
typedef struct _back_to_info_t {
  widget_t* wm;
  // The anchor window; nullptr picks the lowest normal window of the stack.
  widget_t* target;
} back_to_info_t;

// The anchor is the lowest normal window that is target, or the lowest normal window at all when
// target is nullptr. With no such window, or a stack of at most one child, nothing is closed and
// RET_OK is returned. The windows above the anchor are collected first because each close shifts
// the child indices. All but the topmost are ended at once, a modal dialog by quitting it. Only
// the topmost goes through the ordinary close, which may animate. Example: home, A, bar, modal D,
// B with target nullptr: anchor home; bar kept, A forced, D quit, B closed normally.
ret_t close_above_anchor(widget_t* wm, widget_t* target) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  int32_t n = widget_count_children(wm);
  if (n <= 1) return RET_OK;
  int32_t anchor = -1;
  for (int32_t i = 0; i < n && anchor < 0; i++) {
    widget_t* iter = child_at(wm, i);
    if (widget_is_normal_window(iter) && (target == nullptr || iter == target)) anchor = i;
  }
  darray_t collected;
  darray_init(&collected, 4, nullptr, nullptr);
  // The anchor >= 0 test in the loop condition leaves the collection empty when no anchor was
  // found.
  for (int32_t i = anchor + 1; anchor >= 0 && i < n; i++) {
    widget_t* iter = child_at(wm, i);
    if (!widget_is_system_bar(iter)) darray_push(&collected, iter);
  }
  ret_t ret = RET_OK;
  if (collected.size > 0) {
    widget_t* last = WIDGET(collected.elms[collected.size - 1]);
    for (uint32_t i = 0; i + 1 < collected.size; i++) {
      widget_t* iter = WIDGET(collected.elms[i]);
      if (is_modal_dialog(iter)) {
        dialog_quit(iter, 0);
      } else {
        window_manager_close_window_force(wm, iter);
      }
    }
    // The result of this last close is the function's result; the earlier forced closes are not
    // checked.
    ret = window_manager_close_window(wm, last);
  }
  darray_deinit(&collected);
  return ret;
}

// Runs when the modal dialog that was on top is destroyed, after its nested loop has ended. It
// owns info and frees it, and RET_REMOVE unregisters it.
ret_t back_to_on_dialog_destroy(void* ctx, event_t* e) {
  (void)e;
  back_to_info_t* info = (back_to_info_t*)ctx;
  close_above_anchor(info->wm, info->target);
  VE_FREE(info);
  return RET_REMOVE;
}

// Idle form of the same step, used when the top window is not a modal dialog; it also frees info
// and runs only once.
ret_t back_to_on_idle(const idle_info_t* idle) {
  back_to_info_t* info = (back_to_info_t*)idle->ctx;
  close_above_anchor(info->wm, info->target);
  VE_FREE(info);
  return RET_REMOVE;
}

// A child is a pointer target only when it is a window that is shown, sensitive and enabled. With
// a non-null handle it must also belong to that handle's native window, found through its
// native_window property.
bool is_valid_target(widget_t* window, void* handle) {
  if (!widget_is_window(window)) return false;
  if (handle != nullptr) {
    native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(window, "native_window"));
    if (nw == nullptr || nw->handle != handle) return false;
  }
  return window->visible && window->sensitive && window->enable;
}

}  // namespace

// Returns whatever window_manager_set stored last, nullptr before any call.
widget_t* window_manager(void) { return s_window_manager; }

ret_t window_manager_set(widget_t* wm) {
  s_window_manager = wm;
  return RET_OK;
}

// Performs no check and no conversion: the widget is returned as given.
widget_t* window_manager_cast(widget_t* widget) { return widget; }

// Sets up the widget part with zero geometry and the given widget table, then the window-manager
// fields: the operation table, a new global emitter and no expected sleep time (-1). The locale
// handler and the emitter's destroy handler both take this widget as context, which
// window_manager_destroy relies on to unsubscribe by context. A null record or a failed
// widget_init returns nullptr before any handler is added.
widget_t* window_manager_init(window_manager_t* wm, const widget_vtable_t* wvt,
                              const window_manager_vtable_t* vt) {
  return_value_if_fail(wm != nullptr, nullptr);
  widget_t* widget = widget_init(&wm->widget, nullptr, wvt, 0, 0, 0, 0);
  return_value_if_fail(widget != nullptr, nullptr);
  if (locale_info() != nullptr) {
    locale_info_on(locale_info(), EVT_LOCALE_CHANGED, on_locale_changed, widget);
  }
  wm->vt = vt;
  wm->global_emitter = emitter_create();
  wm->curr_expected_sleep_time = -1;
  widget_on(widget, EVT_DESTROY, on_global_emitter_destroy, wm);
  return widget;
}

ret_t window_manager_destroy(widget_t* wm) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // A reference count above 1 is forced down to 1 with a warning, so that the synchronous destroy
  // below goes ahead for all holders.
  if (wm->ref_count > 1) {
    wm->ref_count = 1;
    log_warn("window manager will be forcibly destroyed!!!\n");
  }
  if (locale_info() != nullptr && locale_info()->emitter != nullptr) {
    // Removing by context drops every locale handler registered with this widget as context,
    // including one the implementation added.
    emitter_off_by_ctx(locale_info()->emitter, wm);
  }
  return widget_destroy_sync(wm);
}

ret_t window_manager_post_init(widget_t* wm, uint32_t w, uint32_t h) {
  // There is no generic fallback: without a post_init slot the call fails with BAD_PARAMS, as the
  // open and close calls below do.
  return_value_if_fail(has_table(wm) && vt_of(wm)->post_init != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->post_init(wm, w, h);
}

ret_t window_manager_open_window(widget_t* wm, widget_t* window) {
  return_value_if_fail(has_table(wm) && window != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(vt_of(wm)->open_window != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->open_window(wm, window);
}

ret_t window_manager_close_window(widget_t* wm, widget_t* window) {
  return_value_if_fail(has_table(wm) && window != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(vt_of(wm)->close_window != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->close_window(wm, window);
}

ret_t window_manager_close_window_force(widget_t* wm, widget_t* window) {
  return_value_if_fail(has_table(wm) && window != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(vt_of(wm)->close_window_force != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->close_window_force(wm, window);
}

ret_t window_manager_close_all(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  // A window whose close the implementation refuses would keep this loop going: stop when a
  // pass leaves the stack as it was. A pass that ended a window animation instead (the forced
  // close of an animated window) made progress all the same.
  int32_t n = widget_count_children(wm);
  while (n > 0) {
    bool was_animating = window_manager_is_animating(wm);
    // The current top child is closed each pass; n - 1 is always taken from the count left after
    // the previous pass.
    window_manager_close_window_force(wm, child_at(wm, n - 1));
    int32_t left = widget_count_children(wm);
    bool ended_animation = was_animating && !window_manager_is_animating(wm);
    if (left >= n && !ended_animation) break;
    n = left;
  }
  // RET_OK is returned even when the loop stopped with windows left.
  return RET_OK;
}

ret_t window_manager_paint(widget_t* wm) {
  return_value_if_fail(has_table(wm) && vt_of(wm)->paint != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->paint(wm);
}

// The generic choice is the topmost visible child of any kind, which may be a system bar or a
// keyboard. The default implementation leaves this slot empty and so uses it.
widget_t* window_manager_get_top_window(widget_t* wm) {
  return_value_if_fail(wm != nullptr, nullptr);
  if (has_table(wm) && vt_of(wm)->get_top_window != nullptr) return vt_of(wm)->get_top_window(wm);
  return top_child(wm, nullptr);
}

// The generic choice passes over everything that is not a normal window, so dialogs, popups and
// bars above the main window are skipped.
widget_t* window_manager_get_top_main_window(widget_t* wm) {
  return_value_if_fail(wm != nullptr, nullptr);
  if (has_table(wm) && vt_of(wm)->get_top_main_window != nullptr) {
    return vt_of(wm)->get_top_main_window(wm);
  }
  return top_child(wm, widget_is_normal_window);
}

// Unlike the two getters above there is no generic fallback: without the slot this is nullptr.
widget_t* window_manager_get_prev_window(widget_t* wm) {
  return_value_if_fail(has_table(wm) && vt_of(wm)->get_prev_window != nullptr, nullptr);
  return vt_of(wm)->get_prev_window(wm);
}

// Each of the three pointer getters asks the implementation for the whole pointer state and keeps
// one part; x and y read 0 when there is no get_pointer slot.
int32_t window_manager_get_pointer_x(widget_t* wm) {
  int32_t x = 0, y = 0;
  bool pressed = false;
  if (has_table(wm) && vt_of(wm)->get_pointer != nullptr) vt_of(wm)->get_pointer(wm, &x, &y, &pressed);
  return x;
}

int32_t window_manager_get_pointer_y(widget_t* wm) {
  int32_t x = 0, y = 0;
  bool pressed = false;
  if (has_table(wm) && vt_of(wm)->get_pointer != nullptr) vt_of(wm)->get_pointer(wm, &x, &y, &pressed);
  return y;
}

bool window_manager_get_pointer_pressed(widget_t* wm) {
  int32_t x = 0, y = 0;
  bool pressed = true;
  // Without a slot this reads false; otherwise the value is whatever the slot writes into pressed.
  return_value_if_fail(has_table(wm) && vt_of(wm)->get_pointer != nullptr, false);
  vt_of(wm)->get_pointer(wm, &x, &y, &pressed);
  return pressed;
}

bool window_manager_is_animating(widget_t* wm) {
  bool animating = true;
  // True only when the slot exists, returns RET_OK and reports true; a missing slot or a failure
  // reads as not animating, which window_manager_close_all depends on.
  return_value_if_fail(has_table(wm) && vt_of(wm)->is_animating != nullptr, false);
  return vt_of(wm)->is_animating(wm, &animating) == RET_OK && animating;
}

ret_t window_manager_set_show_fps(widget_t* wm, bool show) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // The flag is stored in the shared record first, so it is kept even without a slot; the slot
  // only adds what the implementation needs.
  wm_of(wm)->show_fps = show;
  if (vt_of(wm)->set_show_fps != nullptr) vt_of(wm)->set_show_fps(wm, show);
  return RET_OK;
}

ret_t window_manager_set_max_fps(widget_t* wm, uint32_t fps) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // Stored here for the implementation's paint to read. The default implementation has no
  // set_max_fps slot, so there only this field changes.
  wm_of(wm)->max_fps = fps;
  if (vt_of(wm)->set_max_fps != nullptr) vt_of(wm)->set_max_fps(wm, fps);
  return RET_OK;
}

ret_t window_manager_set_ignore_input(widget_t* wm, bool ignore) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // While set, window_manager_dispatch_input_event swallows every input event with RET_STOP before
  // any handler sees it.
  wm_of(wm)->ignore_user_input = ignore;
  return RET_OK;
}

ret_t window_manager_set_screen_saver_time(widget_t* wm, uint32_t ms) {
  return_value_if_fail(has_table(wm) && vt_of(wm)->set_screen_saver_time != nullptr,
                       RET_BAD_PARAMS);
  return vt_of(wm)->set_screen_saver_time(wm, ms);
}

ret_t window_manager_set_cursor(widget_t* wm, const char* cursor) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // The lock is tested before the slot, so a locked cursor gives RET_FAIL even when the
  // implementation has no cursor support.
  if (wm_of(wm)->cursor_locked) return RET_FAIL;
  return_value_if_fail(vt_of(wm)->set_cursor != nullptr, RET_BAD_PARAMS);
  return vt_of(wm)->set_cursor(wm, cursor);
}

ret_t window_manager_begin_wait_pointer_cursor(widget_t* wm, bool lock) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  // Without a set_cursor slot this returns NOT_IMPL and changes no state. Otherwise all input is
  // swallowed until window_manager_end_wait_pointer_cursor. With lock, every later
  // window_manager_set_cursor fails, so the wait cursor cannot be replaced meanwhile. The flags
  // are set before the slot is called, so they hold even if setting the cursor fails.
  if (vt_of(wm)->set_cursor == nullptr) return RET_NOT_IMPL;
  wm_of(wm)->ignore_user_input = 1;
  wm_of(wm)->cursor_locked = lock;
  return vt_of(wm)->set_cursor(wm, "cursor_wait");
}

ret_t window_manager_end_wait_pointer_cursor(widget_t* wm) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  if (vt_of(wm)->set_cursor == nullptr) return RET_NOT_IMPL;
  // Both flags are cleared whatever begin set, including an ignore_user_input set through
  // window_manager_set_ignore_input, and the cursor named cursor is restored.
  wm_of(wm)->ignore_user_input = 0;
  wm_of(wm)->cursor_locked = 0;
  return vt_of(wm)->set_cursor(wm, "cursor");
}

ret_t window_manager_resize(widget_t* wm, uint32_t w, uint32_t h) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  return vt_of(wm)->resize != nullptr ? vt_of(wm)->resize(wm, w, h) : RET_NOT_IMPL;
}

ret_t window_manager_snap_curr_window(widget_t* wm, widget_t* window, bitmap_t* img) {
  return_value_if_fail(has_table(wm) && window != nullptr && img != nullptr, RET_BAD_PARAMS);
  // Missing snapshot slots give NOT_IMPL rather than BAD_PARAMS, so callers can tell an
  // unsupported call from a bad argument.
  if (vt_of(wm)->snap_curr_window == nullptr) return RET_NOT_IMPL;
  return vt_of(wm)->snap_curr_window(wm, window, img);
}

ret_t window_manager_snap_prev_window(widget_t* wm, widget_t* window, bitmap_t* img) {
  return_value_if_fail(has_table(wm) && window != nullptr && img != nullptr, RET_BAD_PARAMS);
  if (vt_of(wm)->snap_prev_window == nullptr) return RET_NOT_IMPL;
  return vt_of(wm)->snap_prev_window(wm, window, img);
}

dialog_highlighter_t* window_manager_get_dialog_highlighter(widget_t* wm) {
  return_value_if_fail(has_table(wm) && vt_of(wm)->get_dialog_highlighter != nullptr, nullptr);
  return vt_of(wm)->get_dialog_highlighter(wm);
}

ret_t window_manager_dispatch_input_event(widget_t* wm, event_t* e) {
  return_value_if_fail(has_table(wm) && e != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(vt_of(wm)->dispatch_input_event != nullptr, RET_BAD_PARAMS);
  // The order matters: the ignore flag is tested first, then global emitter handlers may stop the
  // event before the implementation routes it.
  if (wm_of(wm)->ignore_user_input) return RET_STOP;
  void* target = e->target;
  if (wm_of(wm)->global_emitter != nullptr &&
      emitter_dispatch(wm_of(wm)->global_emitter, e) == RET_STOP) {
    return RET_STOP;
  }
  // The target saved before the global handlers ran is written back, so the implementation
  // receives the caller's target whatever those handlers set.
  e->target = target;
  return vt_of(wm)->dispatch_input_event(wm, e);
}

ret_t window_manager_dispatch_native_window_event(widget_t* wm, event_t* e, void* handle) {
  return_value_if_fail(has_table(wm) && e != nullptr && handle != nullptr, RET_BAD_PARAMS);
  // Returns RET_OK whether or not the slot exists, and the slot's own result is discarded.
  if (vt_of(wm)->dispatch_native_window_event != nullptr) {
    vt_of(wm)->dispatch_native_window_event(wm, e, handle);
  }
  return RET_OK;
}

ret_t window_manager_close_keyboard(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  widget_t* top = window_manager_get_top_window(wm);
  // Only a keyboard that is the top window by window_manager_get_top_window is closed, and at once
  // by force; a keyboard under another window stays.
  if (top != nullptr && widget_is_keyboard(top)) window_manager_close_window_force(wm, top);
  return RET_OK;
}

ret_t window_manager_back(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  // The keyboard goes first, even when the implementation's back slot then takes over. The generic
  // path asks a normal window to close through EVT_REQUEST_CLOSE_WINDOW and returns that dispatch
  // result, so the window's handlers decide. A modal dialog is quit with code 0, a system bar is
  // left open and any other window is closed. An empty stack gives NOT_FOUND.
  window_manager_close_keyboard(wm);
  if (has_table(wm) && vt_of(wm)->back != nullptr) return vt_of(wm)->back(wm);
  widget_t* top = window_manager_get_top_window(wm);
  if (top == nullptr) return RET_NOT_FOUND;
  if (widget_is_normal_window(top)) {
    event_t e = event_init(EVT_REQUEST_CLOSE_WINDOW, top);
    return widget_dispatch(top, &e);
  }
  if (is_modal_dialog(top)) {
    dialog_quit(top, 0);
    return RET_OK;
  }
  if (widget_is_system_bar(top)) return RET_OK;
  window_close(top);
  return RET_OK;
}

ret_t window_manager_back_to_home(widget_t* wm) { return window_manager_back_to(wm, nullptr); }

ret_t window_manager_back_to(widget_t* wm, const char* target) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  window_manager_close_keyboard(wm);
  if (has_table(wm) && vt_of(wm)->back_to != nullptr) return vt_of(wm)->back_to(wm, target);
  widget_t* anchor = nullptr;
  if (target != nullptr) {
    // A named target is looked up among the window manager's children with widget_find_child; an
    // unknown name gives BAD_PARAMS before any window above it is closed.
    anchor = widget_find_child(wm, target);
    return_value_if_fail(anchor != nullptr, RET_BAD_PARAMS);
  }
  return window_manager_default_impl_back_to(wm, anchor);
}

ret_t window_manager_default_impl_back_to(widget_t* wm, widget_t* target) {
  // Requires a top window. The closing is deferred and done by close_above_anchor, and info,
  // allocated here, is freed by whichever callback runs. With a modal dialog on top, the dialog is
  // quit and the closing waits for its destroy event; otherwise it waits for the next idle step.
  // RET_OK only means the step was scheduled.
  widget_t* top = window_manager_get_top_window(wm);
  return_value_if_fail(top != nullptr, RET_BAD_PARAMS);
  back_to_info_t* info = VE_ZALLOC(back_to_info_t);
  return_value_if_fail(info != nullptr, RET_OOM);
  info->wm = wm;
  info->target = target;
  if (is_modal_dialog(top)) {
    // The dialog's nested loop must unwind before the windows under it can go.
    dialog_quit(top, 0);
    widget_on(top, EVT_DESTROY, back_to_on_dialog_destroy, info);
  } else {
    idle_add(back_to_on_idle, info);
  }
  return RET_OK;
}

ret_t window_manager_switch_to(widget_t* wm, widget_t* curr, widget_t* target, bool close) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  // The keyboard is closed even when there is nothing to switch.
  window_manager_close_keyboard(wm);
  if (curr == target || target == nullptr) return RET_OK;
  if (has_table(wm) && vt_of(wm)->switch_to != nullptr) {
    return vt_of(wm)->switch_to(wm, curr, target, close);
  }
  // The generic path puts target on top, then either forces curr closed or sends it to the
  // background, and last brings target to the foreground, which also makes it the pointer and key
  // target.
  widget_restack(target, 0xFFFFFF);
  if (close) {
    window_manager_close_window_force(wm, curr);
  } else if (curr != nullptr) {
    window_manager_dispatch_window_event(curr, EVT_WINDOW_TO_BACKGROUND);
  }
  window_manager_dispatch_window_event(target, EVT_WINDOW_TO_FOREGROUND);
  return RET_OK;
}

ret_t window_manager_check_and_layout(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  for (int32_t i = 0; i < widget_count_children(wm); i++) {
    widget_t* window = child_at(wm, i);
    // Children that are not window_base windows (the cast gives nullptr) are skipped; each flagged
    // window is laid out once and its flag cleared, so a second call does nothing until the flag
    // is set again.
    window_base_t* base = window_base_cast(window);
    if (base != nullptr && base->need_relayout) {
      widget_layout(window);
      base->need_relayout = 0;
    }
  }
  return RET_OK;
}

ret_t window_manager_dispatch_window_event(widget_t* window, uint32_t type) {
  // The window's parent is taken as its window manager, so a window not yet added fails with
  // BAD_PARAMS.
  return_value_if_fail(window != nullptr && window->parent != nullptr, RET_BAD_PARAMS);
  widget_t* wm = window->parent;
  event_t plain = event_init(type, window);
  // The plain event reaches the window and all its descendants before the window manager gets the
  // window event naming the window.
  widget_dispatch_recursive(window, &plain);
  window_event_t e;
  window_event_init(&e, type, wm, window);
  // An open first announces a new top window, ahead of the open event itself; coming to the
  // foreground makes the window the pointer and key target. The window manager's dispatch result
  // is returned.
  if (type == EVT_WINDOW_OPEN) {
    window_manager_dispatch_top_window_changed(wm);
  } else if (type == EVT_WINDOW_TO_FOREGROUND) {
    wm->target = window;
    wm->key_target = window;
  }
  return widget_dispatch(wm, &e.e);
}

ret_t window_manager_dispatch_top_window_changed(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  window_event_t e;
  // The event carries the top main window, nullptr when no visible normal window is left; the
  // dispatch result is not passed on.
  window_event_init(&e, EVT_TOP_WINDOW_CHANGED, wm, window_manager_get_top_main_window(wm));
  widget_dispatch(wm, &e.e);
  return RET_OK;
}

widget_t* window_manager_find_target(widget_t* wm, void* handle, int32_t x, int32_t y) {
  return_value_if_fail(wm != nullptr, nullptr);
  // A grab widget takes every position. Otherwise the point is made local to the window manager
  // and searched in two passes from the top down: first always-on-top windows that contain it,
  // then any valid window that contains it, or any opened popup or dialog. So an always-on-top
  // window wins even below a dialog. Each test uses the point relative to the window: local (100,
  // 50) with a window at (20, 10) tests (80, 40). No match gives nullptr.
  if (wm->grab_widget != nullptr) return wm->grab_widget;
  point_t p = {x, y};
  widget_to_local(wm, &p);
  int32_t n = widget_count_children(wm);
  for (int32_t i = n - 1; i >= 0; i--) {
    widget_t* iter = child_at(wm, i);
    if (is_valid_target(iter, handle) && widget_get_prop_bool(iter, "always_on_top", false) &&
        widget_is_point_in(iter, p.x - iter->x, p.y - iter->y, true)) {
      return iter;
    }
  }
  for (int32_t i = n - 1; i >= 0; i--) {
    widget_t* iter = child_at(wm, i);
    if (!is_valid_target(iter, handle)) continue;
    // An opened dialog or popup takes every press, also outside its area.
    if (widget_is_point_in(iter, p.x - iter->x, p.y - iter->y, true) || widget_is_opened_popup(iter) ||
        widget_is_opened_dialog(iter)) {
      return iter;
    }
  }
  return nullptr;
}

widget_t* window_manager_find_window_by_native_handle(widget_t* wm, void* handle) {
  return_value_if_fail(wm != nullptr, nullptr);
  // Searches from the top down, so with two windows on one native window the upper one wins;
  // windows without a native_window property never match.
  for (int32_t i = widget_count_children(wm) - 1; i >= 0; i--) {
    widget_t* iter = child_at(wm, i);
    native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(iter, "native_window"));
    if (nw != nullptr && nw->handle == handle) return iter;
  }
  return nullptr;
}

int32_t window_manager_get_curr_expected_sleep_time(widget_t* wm) {
  // Gives -1, the same value as no expected sleep time, when wm is not a window manager.
  return_value_if_fail(has_table(wm), -1);
  return wm_of(wm)->curr_expected_sleep_time;
}

ret_t window_manager_set_curr_expected_sleep_time(widget_t* wm, int32_t ms) {
  return_value_if_fail(has_table(wm), RET_BAD_PARAMS);
  wm_of(wm)->curr_expected_sleep_time = ms;
  return RET_OK;
}

namespace {

ret_t update_style_visit(void* ctx, widget_t* widget) {
  (void)ctx;
  // Callback for widget_foreach; it marks each visited widget and returns RET_OK so the walk goes
  // on.
  widget_set_need_update_style(widget);
  return RET_OK;
}

}  // namespace

ret_t window_manager_on_theme_changed(widget_t* wm) {
  return_value_if_fail(wm != nullptr, RET_BAD_PARAMS);
  // For each window the theme event is sent first, then every widget in its tree is marked for a
  // style update, and only then are styles recomputed, so the marks are in place before
  // widget_ensure_style_recursive runs.
  for (int32_t i = 0; i < widget_count_children(wm); i++) {
    widget_t* window = child_at(wm, i);
    event_t e = event_init(EVT_THEME_CHANGED, window);
    widget_dispatch(window, &e);
    widget_foreach(window, update_style_visit, nullptr);
    widget_ensure_style_recursive(window);
  }
  return RET_OK;
}
