// The notice window: its module state, its dots timer and its delayed close.
#include "app/notify_dialog.h"

#include <initializer_list>

#include "core/color.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/wstr.h"
#include "framework/events/events.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/window_base.h"
#include "framework/window/window_open.h"

namespace {

// Title-bar background of a normal notice, parsed by color_parse in set_title_colour.
const char* const TITLE_NORMAL = "#1E4E79FF";
// Title-bar background used when the notice reports an error or a time-out.
const char* const TITLE_ERROR = "#63170DFF";
// Starting capacity given to wstr_init for each of the four texts.
const uint32_t TEXT_CAPACITY = 16;
// Number of characters the dots part of a waiting notice takes; it is filled with dots and blanks
// so the text keeps the same length on every step.
const uint32_t DOTS_WIDTH = 6;

// State of the single current notice. dialog is NULL while no notice is current. waiting stays
// true from notify_dialog_show_waiting until notify_dialog_finish. texts_ready marks that the four
// wstr_t members have been initialised.
struct notify_state_t {
  widget_t* dialog;
  widget_t* title_view;
  widget_t* title_label;
  widget_t* content_label;
  bool waiting;
  uint32_t timeout;
  uint64_t start;
  uint8_t dots;
  wstr_t content;
  wstr_t timeout_text;
  wstr_t final_text;
  wstr_t display;
  bool texts_ready;
};

// Zero-initialised, so the module starts with no notice and with uninitialised texts.
notify_state_t s_notify = {};

void set_title_colour(bool error) {
  color_t c = color_parse(error ? TITLE_ERROR : TITLE_NORMAL);
  widget_set_style_color(s_notify.title_view, "normal:bg_color", c.color);
}

// Opens the window and stores it and its three child widgets in the module state, replacing any
// earlier notice's handles.
widget_t* open_notice(void) {
  widget_t* dialog = window_open(NOTIFY_DIALOG_UI);
  s_notify.dialog = dialog;
  s_notify.title_view = widget_lookup(dialog, "title_view", true);
  s_notify.title_label = widget_lookup(dialog, "title_label", true);
  s_notify.content_label = widget_lookup(dialog, "content_label", true);
  return dialog;
}

// Clears the handles, so timer ticks and notify_dialog_finish calls for the old window find no
// current notice.
void forget_notice(void) {
  s_notify.dialog = NULL;
  s_notify.title_view = NULL;
  s_notify.title_label = NULL;
  s_notify.content_label = NULL;
}

// One-shot handler of the window-open event: the close delay counts from the moment the window
// opens, not from the show call.
ret_t close_on_open(void* ctx, event_t*) {
  notify_dialog_close_later(WIDGET(ctx), NOTIFY_DIALOG_CLOSE_DELAY_MS);
  return RET_REMOVE;
}

// Closes the notice window once the delay has passed; RET_REMOVE makes this timer fire only once.
ret_t close_on_timer(const timer_info_t* timer) {
  window_close(WIDGET(timer->ctx));
  return RET_REMOVE;
}

// The content, dots times ".", then blanks up to six characters.
void dots_step(void) {
  wstr_set(&s_notify.display, s_notify.content.str);
  for (uint32_t i = 0; i < DOTS_WIDTH; i++) wstr_push(&s_notify.display, i < s_notify.dots ? u'.' : u' ');
  s_notify.dots = s_notify.dots >= DOTS_WIDTH - 1 ? 0 : s_notify.dots + 1;
}

ret_t notify_dialog_on_timer(const timer_info_t* timer) {
  widget_t* dialog = WIDGET(timer->ctx);
  // A notice that is no longer the module's (replaced by a newer one) is left alone.
  if (dialog != s_notify.dialog) return RET_REMOVE;
  // Used when notify_dialog_finish has cleared waiting; it is replaced by the time-out text only
  // when the wait runs out.
  const wstr_t* text = &s_notify.final_text;
  if (s_notify.waiting) {
    dots_step();
    widget_set_text(s_notify.content_label, s_notify.display.str);
    // Example with a 3000 ms time-out: the ticks at about 500 to 3000 ms keep animating, and the
    // tick at about 3500 ms falls through to the time-out text.
    if (timer_now_ms() - s_notify.start <= s_notify.timeout) return RET_REPEAT;
    set_title_colour(true);
    text = &s_notify.timeout_text;
  }
  widget_set_text(s_notify.content_label, text->str);
  // Also forgets the notice, so a late notify_dialog_finish no longer changes it.
  notify_dialog_close_later(dialog, NOTIFY_DIALOG_CLOSE_DELAY_MS);
  return RET_REMOVE;
}

// Runs once. It is called from both entry points that write the texts, so neither depends on the
// other having run first.
void texts_prepare(void) {
  if (s_notify.texts_ready) return;
  for (wstr_t* ws : {&s_notify.content, &s_notify.timeout_text, &s_notify.final_text,
                     &s_notify.display}) {
    wstr_init(ws, TEXT_CAPACITY);
  }
  s_notify.texts_ready = true;
}

}  // namespace

// A plain notice: it sets no timer of its own and leaves the waiting texts untouched; it closes
// through close_on_open.
ret_t notify_dialog_show(const wchar16_t* title, const wchar16_t* text, bool error) {
  widget_t* dialog = open_notice();
  return_value_if_fail(dialog != NULL, RET_FAIL);
  set_title_colour(error);
  widget_set_text(s_notify.title_label, title);
  widget_set_text(s_notify.content_label, text);
  widget_on(dialog, EVT_WINDOW_OPEN, close_on_open, dialog);
  return RET_OK;
}

uint32_t notify_dialog_show_waiting(const wchar16_t* title, const wchar16_t* content,
                                    uint32_t timeout_ms, const wchar16_t* timeout_text,
                                    event_handler_t on_open) {
  // The texts are set before the window opens, so the first timer tick already sees this notice's
  // content and time-out text.
  texts_prepare();
  s_notify.waiting = true;
  s_notify.timeout = timeout_ms;
  s_notify.start = timer_now_ms();
  s_notify.dots = 0;
  wstr_set(&s_notify.content, content);
  wstr_set(&s_notify.timeout_text, timeout_text);
  wstr_clear(&s_notify.final_text);
  wstr_clear(&s_notify.display);

  widget_t* dialog = open_notice();
  return_value_if_fail(dialog != NULL, 0);
  set_title_colour(false);
  widget_set_text(s_notify.title_label, title);
  // dots_step leaves dots at 1; resetting it to 0 makes the first tick start the cycle from the
  // empty frame again.
  dots_step();  // dots 0: the content and six blanks
  s_notify.dots = 0;
  widget_set_text(s_notify.content_label, s_notify.display.str);
  if (on_open != NULL) widget_on(dialog, EVT_WINDOW_OPEN, on_open, dialog);
  // The timer is attached to the dialog and gets it as context, which is what lets
  // notify_dialog_on_timer tell a replaced notice apart.
  return widget_add_timer(dialog, notify_dialog_on_timer, NOTIFY_DIALOG_DOTS_PERIOD_MS);
}

// Only records the outcome. The title colour changes now, but the text appears at the next dots
// tick, at most one period later.
ret_t notify_dialog_finish(const wchar16_t* text, bool error) {
  if (s_notify.dialog == NULL) return RET_OK;
  // Needed when no waiting notice has prepared the texts, for example after a plain notice.
  texts_prepare();
  set_title_colour(error);
  wstr_set(&s_notify.final_text, text);
  s_notify.waiting = false;
  return RET_OK;
}

// RET_FAIL when the timer could not be added (id 0); the notice is forgotten even then.
ret_t notify_dialog_close_later(widget_t* dialog, uint32_t delay_ms) {
  return_value_if_fail(dialog != NULL, RET_BAD_PARAMS);
  if (dialog == s_notify.dialog) forget_notice();
  return widget_add_timer(dialog, close_on_timer, delay_ms) != 0 ? RET_OK : RET_FAIL;
}
