// The toast manager: one toast window, the stack of messages waiting for it, and the nested
// main loop each caller waits in.
#include "widgets/dialog_toast.h"

#include "core/idle.h"
#include "core/log.h"
#include "core/main_loop.h"
#include "core/mem.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/timer_manager.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/dialog.h"
#include "framework/window_manager/window_manager.h"
#include "widgets/dialog_helper.h"
#include "widgets/label.h"

namespace {

// Starting capacity of the message stack.
const uint32_t MESSAGES_CAPACITY = 10;
const int32_t DEFAULT_MARGIN = 10;
// Appears only in the debug logs around the nested loop.
const char* const LOOP_NAME = "dialog_toast_model";

// The single manager; free_manager clears it only when it names the manager being freed.
dialog_toast_manager_t* s_manager = nullptr;

// Gives 0 when there is no timer manager or time source, so timestamps and remaining times then
// count from 0.
uint64_t clock_now() {
  timer_manager_t* tm = timer_manager();
  return tm != nullptr && tm->get_time != nullptr ? tm->get_time() : 0;
}

// The newest message is the last one pushed, and it is the one shown.
dialog_toast_message_t* newest(dialog_toast_manager_t* m) {
  return m->messages.size > 0 ? (dialog_toast_message_t*)darray_tail(&m->messages) : nullptr;
}

// Centres the window on its parent around its label.
ret_t fit_window(widget_t* dialog, widget_t* label) {
  // Each side falls back to "margin", which falls back to 10; a 200x40 label with margins of 10
  // makes a 220x60 window, placed at (290, 210) on an 800x480 parent.
  style_t* s = dialog->style_obj;
  int32_t margin = style_get_int(s, "margin", DEFAULT_MARGIN);
  int32_t top = style_get_int(s, "margin_top", margin);
  int32_t left = style_get_int(s, "margin_left", margin);
  int32_t right = style_get_int(s, "margin_right", margin);
  int32_t bottom = style_get_int(s, "margin_bottom", margin);
  int32_t w = label->w + left + right, h = label->h + top + bottom;
  widget_t* parent = dialog->parent;
  int32_t pw = parent != nullptr ? parent->w : 0, ph = parent != nullptr ? parent->h : 0;
  widget_move_resize(dialog, (pw - w) >> 1, (ph - h) >> 1, w, h);
  char layout[128];
  // The label is placed through its self layout so that a later layout of the window keeps it at
  // the margin.
  snprintf(layout, sizeof(layout), "default(x=%d, y=%d, w=%d, h=%d)", left, top, label->w,
           label->h);
  return widget_set_self_layout(label, layout);
}

// The style is brought up to date before the label is measured against the label limits.
ret_t size_label_and_fit(widget_t* dialog, widget_t* label) {
  label_set_line_wrap(label, true);
  widget_update_style(label);
  dialog_label_resize_to_content(label);
  return fit_window(dialog, label);
}

ret_t on_timer(const timer_info_t* timer);

// Any running timer is dropped first, so at most one timer is kept in timer_id; a new one starts
// only when with_timer is set.
ret_t show_message(dialog_toast_manager_t* m, dialog_toast_message_t* msg, uint32_t duration,
                   bool with_timer) {
  if (m->timer_id != 0) {
    timer_remove(m->timer_id);
    m->timer_id = 0;
  }
  if (with_timer) m->timer_id = timer_add(on_timer, m, duration);
  // The old label is destroyed and a new one is made for each message, so the window's only child
  // is the current label.
  widget_destroy_children(m->dialog);
  widget_t* label = label_create(m->dialog, 0, 0, 0, 0);
  return_value_if_fail(label != nullptr, RET_OOM);
  widget_set_tr_text(label, msg->text);
  // Before the window opens its label is sized when the window is about to open.
  if (m->opened) size_label_and_fit(m->dialog, label);
  return RET_OK;
}

// Each dialog_toast caller runs one nested loop, so each popped message gets exactly one
// main_loop_quit.
ret_t next_message(dialog_toast_manager_t* m) {
  if (m->messages.size == 0) return RET_FAIL;
  uint64_t now = clock_now();
  // The newest message is always ended, because it is the one on show. Older messages that have
  // also run out are popped too. The first one still running is shown for what remains: if it was
  // queued at 1000 with 3000 ms and the clock reads 2500, it gets a 1500 ms timer.
  for (bool first = true; m->messages.size > 0; first = false) {
    dialog_toast_message_t* msg = newest(m);
    int64_t remaining = (int64_t)msg->duration + (int64_t)msg->timestamp - (int64_t)now;
    if (first || remaining <= 0) {
      darray_remove_index(&m->messages, m->messages.size - 1);
      // Only the first removal needs the timer dropped; when reached from on_timer, timer_id is
      // already 0.
      if (first && m->timer_id != 0) {
        timer_remove(m->timer_id);
        m->timer_id = 0;
      }
      main_loop_quit(main_loop());
      // request_close reads queue_empty once the callers' loops have returned.
      m->queue_empty = m->messages.size == 0;
    } else {
      show_message(m, msg, (uint32_t)remaining, true);
      m->queue_empty = false;
      break;
    }
  }
  return RET_OK;
}

ret_t on_timer(const timer_info_t* timer) {
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)timer->ctx;
  // Returning RET_REMOVE ends this timer, so its id is cleared first and the calls below do not
  // try to remove it again.
  m->timer_id = 0;  // this timer ends here
  next_message(m);
  return RET_REMOVE;
}

// A tap ends the shown message early; RET_REMOVE means this handler runs for one pointer-up only.
ret_t on_pointer_up(void* ctx, event_t*) {
  next_message((dialog_toast_manager_t*)ctx);
  return RET_REMOVE;
}

// will_open makes dialog_toast_push_message skip showing; the label was left unsized while the
// window was not open, so it is sized here.
ret_t on_will_open(void* ctx, event_t*) {
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)ctx;
  m->will_open = true;
  widget_t* label = widget_get_child(m->dialog, 0);
  if (label != nullptr) size_label_and_fit(m->dialog, label);
  return RET_REMOVE;
}

// The window is now open, so the newest message gets its timer here with its full duration.
ret_t on_open(void* ctx, event_t*) {
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)ctx;
  m->opened = true;
  m->will_open = false;
  dialog_toast_message_t* msg = newest(m);
  if (msg != nullptr) show_message(m, msg, msg->duration, true);
  return RET_REMOVE;
}

// Repeats on every idle until the window has opened, and only then asks the window manager to
// close it.
ret_t close_when_open(const idle_info_t* idle) {
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)idle->ctx;
  if (!m->opened) return RET_REPEAT;
  window_manager_close_window(window_manager(), m->dialog);
  return RET_REMOVE;
}

// Close only when no message is waiting; closing keeps a second idle from being scheduled and
// stops new pushes from replacing the label.
ret_t request_close(dialog_toast_manager_t* m) {
  if (!m->queue_empty || m->closing) return RET_OK;
  m->closing = true;
  return idle_add(close_when_open, m) != 0 ? RET_OK : RET_FAIL;
}

ret_t on_destroy(void* ctx, event_t* e);

// The handlers carry the manager as their context; the window is made with no parent and zero
// size, and fit_window sizes it later.
ret_t open_window(dialog_toast_manager_t* m) {
  widget_t* dialog = dialog_create(nullptr, 0, 0, 0, 0);
  return_value_if_fail(dialog != nullptr, RET_OOM);
  m->dialog = dialog;
  widget_set_prop_str(dialog, "theme", "dialog_toast");
  widget_set_prop_str(dialog, "anim_hint", "fade(duration=500)");
  widget_on(dialog, EVT_DESTROY, on_destroy, m);
  widget_on(dialog, EVT_WINDOW_OPEN, on_open, m);
  widget_on(dialog, EVT_POINTER_UP, on_pointer_up, m);
  widget_on(dialog, EVT_WINDOW_WILL_OPEN, on_will_open, m);
  return RET_OK;
}

// Frees the messages through free_message as the array is torn down.
void free_manager(dialog_toast_manager_t* m) {
  if (m->timer_id != 0) timer_remove(m->timer_id);
  darray_deinit(&m->messages);
  if (s_manager == m) s_manager = nullptr;
  ve_mem_free(m);
}

// Messages that arrived while the window was closing get a window of their own.
ret_t reopen_for_waiting(const idle_info_t* idle) {
  // Resets the state as for a new window, while the queued messages are kept.
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)idle->ctx;
  m->opened = m->will_open = m->closing = false;
  m->queue_empty = m->messages.size == 0;
  if (open_window(m) != RET_OK) {
    free_manager(m);
    return RET_REMOVE;
  }
  dialog_toast_message_t* msg = newest(m);
  if (msg != nullptr) {
    // No timer yet: on_open starts it once this new window opens.
    show_message(m, msg, msg->duration, false);
  } else {
    request_close(m);
  }
  return RET_REMOVE;
}

// The window is gone, so the pointer is cleared before anything else can use it.
ret_t on_destroy(void* ctx, event_t*) {
  dialog_toast_manager_t* m = (dialog_toast_manager_t*)ctx;
  m->dialog = nullptr;
  if (m->timer_id != 0) {
    timer_remove(m->timer_id);
    m->timer_id = 0;
  }
  // Reopening is left to an idle rather than done while the window is being destroyed; if that
  // idle cannot be added, the manager is freed.
  if (m->messages.size > 0 && idle_add(reopen_for_waiting, m) != 0) return RET_REMOVE;
  free_manager(m);
  return RET_REMOVE;
}

// Message and text share one allocation, so one free releases both.
ret_t free_message(void* data) {
  ve_mem_free(data);
  return RET_OK;
}

}  // namespace

// Made on first use, with an empty stack and its window created at once.
dialog_toast_manager_t* dialog_toast_manager(void) {
  if (s_manager != nullptr) return s_manager;
  dialog_toast_manager_t* m = VE_ZALLOC(dialog_toast_manager_t);
  return_value_if_fail(m != nullptr, nullptr);
  if (darray_init(&m->messages, MESSAGES_CAPACITY, free_message, nullptr) == nullptr) {
    ve_mem_free(m);
    return nullptr;
  }
  m->queue_empty = true;
  if (open_window(m) != RET_OK) {
    darray_deinit(&m->messages);
    ve_mem_free(m);
    return nullptr;
  }
  s_manager = m;
  return m;
}

// Header and text sit in one block: the text "hi" takes sizeof(dialog_toast_message_t) plus 3
// bytes.
dialog_toast_message_t* dialog_toast_push_message(dialog_toast_manager_t* manager,
                                                  const char* text, uint32_t duration) {
  return_value_if_fail(manager != nullptr && text != nullptr && duration > 0, nullptr);
  size_t len = strlen(text);
  dialog_toast_message_t* msg =
      (dialog_toast_message_t*)VE_MEM_ALLOC(sizeof(dialog_toast_message_t) + len + 1);
  return_value_if_fail(msg != nullptr, nullptr);
  msg->duration = duration;
  msg->timestamp = clock_now();
  memcpy(msg->text, text, len + 1);
  if (darray_push(&manager->messages, msg) != RET_OK) {
    ve_mem_free(msg);
    return nullptr;
  }
  manager->queue_empty = false;
  // Before the window opens, opening shows the newest message with its timer; once it is
  // open, nothing else would end this message and release its caller: it gets its timer now.
  if (!manager->closing && !manager->will_open &&
      show_message(manager, msg, duration, manager->opened) != RET_OK) {
    // A message that could not be shown is popped again, so no caller waits on it.
    darray_remove_index(&manager->messages, manager->messages.size - 1);
    manager->queue_empty = manager->messages.size == 0;
    return nullptr;
  }
  return msg;
}

ret_t dialog_toast(const char* text, uint32_t duration) {
  return_value_if_fail(text != nullptr && *text != '\0' && duration > 0, RET_BAD_PARAMS);
  dialog_toast_manager_t* m = dialog_toast_manager();
  return_value_if_fail(m != nullptr, RET_OOM);
  // Without a queued message nothing would ever end the nested loop: answer at once.
  return_value_if_fail(dialog_toast_push_message(m, text, duration) != nullptr, RET_OOM);
  // The debug logs bracket the nested loop this caller waits in.
  log_debug("%s run\n", LOOP_NAME);
  // Blocks here until next_message pops this caller's message and quits the loop.
  main_loop_run(main_loop());
  log_debug("%s quit\n", LOOP_NAME);
  // The manager may have been freed while this caller waited; the global names it if not.
  if (s_manager != nullptr) request_close(s_manager);
  return RET_OK;
}
