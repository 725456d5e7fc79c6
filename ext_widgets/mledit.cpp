// The multi-line edit: properties and states over the text edit engine, events, the load-time
// cut to its limits, the rolling insert, and keeping its scroll bar and line gutter in step.
#include "ext_widgets/mledit.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstddef>

#include "core/idle.h"
#include "core/idle_info.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/text_form.h"
#include "core/timer.h"
#include "core/timer_info.h"
#include "core/utils.h"
#include "core/value.h"
#include "ext_widgets/line_number.h"
#include "ext_widgets/scroll_bar.h"
#include "framework/input_method/input_method.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "io/resources/locale_info.h"

namespace {

// Interval of the caret blink timer. Each tick flips the caret's visibility, so one full on-off
// cycle takes 1200 ms.
const uint32_t CARET_BLINK_MS = 600;
// Font size used for the wheel step when the style gives no "font_size".
const int32_t DEFAULT_FONT_SIZE = 18;
const char* const SCROLL_BAR_TYPE = "scroll_bar_d";
const char* const LINE_NUMBER_TYPE = "line_number";
const wchar16_t CR = '\r';
const wchar16_t LF = '\n';

// Yields NULL for any widget that is not an mledit. Callbacks below rely on that to drop work for
// a widget of the wrong type.
mledit_t* mledit_of(widget_t* widget) { return (mledit_t*)mledit_cast(widget); }

// Frees the old copy before storing the new one. A NULL text leaves the field NULL, and any other
// text is duplicated, so the field owns its string.
void set_owned(char** field, const char* text) {
  ve_mem_free(*field);
  *field = text != NULL ? ve_strdup(text) : NULL;
}

// Rolling mode is an overwrite log bounded by lines and not by characters. mledit_insert_text then
// drops lines from the front, and the scroll bar handler locks or unlocks the view offset.
bool is_rolling(const mledit_t* m) { return m->overwrite && m->max_chars == 0 && m->max_lines != 0; }

widget_t* scroll_bar_of(widget_t* widget) {
  return widget_lookup_by_type(widget, SCROLL_BAR_TYPE, true);
}

// The size check comes first, and an empty pair counts as equal without reading str, so memcmp
// never sees the buffer of an empty text.
bool texts_equal(const wstr_t* a, const wstr_t* b) {
  if (a->size != b->size) return false;
  return a->size == 0 || memcmp(a->str, b->str, a->size * sizeof(wchar16_t)) == 0;
}

// States are chosen in this order: empty text wins, then an unsaved edit ("changed", only when
// cancelable), then focus. For example, a focused, cancelable widget whose text differs from
// last_text gets "changed", not "focused".
ret_t update_status(mledit_t* m) {
  widget_t* widget = &m->widget;
  if (widget->text.size == 0) {
    return widget_set_state(widget, widget->focused ? "empty_focus" : "empty");
  }
  if (m->cancelable && !texts_equal(&widget->text, &m->last_text)) {
    return widget_set_state(widget, "changed");
  }
  return widget_set_state(widget, widget->focused ? "focused" : "normal");
}

// Both values carry the current text, borrowed.
ret_t dispatch_value_event(mledit_t* m, uint32_t type) {
  widget_t* widget = &m->widget;
  // An unset text buffer is reported as an empty string, so listeners always get a valid pointer.
  const wchar16_t* text = widget->text.str != NULL ? widget->text.str : u"";
  value_change_event_t e;
  value_change_event_init(&e, type, widget);
  value_set_wstr(&e.old_value, text);
  value_set_wstr(&e.new_value, text);
  return widget_dispatch(widget, &e.e);
}

// Stores the rollback point that rollback_text restores and that update_status compares against.
// It is taken on focus and again on blur.
void save_text(mledit_t* m) {
  if (m->cancelable) wstr_set_with_len(&m->last_text, m->widget.text.str, m->widget.text.size);
}

void rollback_text(mledit_t* m) {
  // Restores the text saved at the last focus or blur when an input method cancels. A widget that
  // is not cancelable keeps its edits.
  if (m->cancelable) widget_set_text(&m->widget, m->last_text.str != NULL ? m->last_text.str : u"");
}

void commit_text(mledit_t* m) {
  if (!m->cancelable) return;
  save_text(m);
  update_status(m);
}

// Lays the text out again, scrolls back to the top, drops the selection, and sets the cursor to
// its own value so the engine places the caret against the new layout. Used after a resize or
// margin change and after new text is set.
ret_t reset_text_edit(mledit_t* m) {
  text_edit_t* model = m->model;
  text_edit_layout(model);
  text_edit_set_offset(model, 0, 0);
  text_edit_set_select(model, 0, 0);
  return text_edit_set_cursor(model, text_edit_get_cursor(model));
}

// The UTF-8 text goes through m->temp into the engine's paste, which inserts at the cursor. A
// listener is told with a changing event, not a changed one; the changed event follows on blur.
ret_t commit_str(mledit_t* m, const char* utf8) {
  if (wstr_set_utf8(&m->temp, utf8) != RET_OK) return RET_BAD_PARAMS;
  text_edit_paste(m->model, m->temp.str, m->temp.size);
  return dispatch_value_event(m, EVT_VALUE_CHANGING);
}

// Empties the text directly and puts the cursor at 0. The widget is then redrawn even if nothing
// else marks it dirty.
ret_t clear_text(mledit_t* m) {
  wstr_clear(&m->widget.text);
  text_edit_set_cursor(m->model, 0);
  return widget_invalidate_force(&m->widget, NULL);
}

/* input method */

ret_t request_input_method(mledit_t* m) {
  widget_t* widget = &m->widget;
  if (m->readonly) return RET_OK;
  // The input method is only asked for once the window is open; otherwise this is a no-op. Compare
  // request_or_wait_for_window.
  if (widget_is_window_opened(widget)) return input_method_request(input_method(), widget);
  return RET_OK;
}

ret_t on_window_open_request_im(void* ctx, event_t*) {
  mledit_t* m = mledit_of(WIDGET(ctx));
  if (m != NULL && !m->readonly) input_method_request(input_method(), &m->widget);
  // Returning RET_REMOVE makes this a one-shot handler for the first window open.
  return RET_REMOVE;
}

ret_t request_or_wait_for_window(mledit_t* m) {
  widget_t* widget = &m->widget;
  if (m->readonly) return RET_OK;
  // Before the window opens, the request is deferred to the window's open event. A widget with no
  // window gets no request at all.
  if (widget_is_window_opened(widget)) return request_input_method(m);
  widget_t* win = widget_get_window(widget);
  if (win != NULL) widget_on(win, EVT_WINDOW_OPEN, on_window_open_request_im, widget);
  return RET_OK;
}

// Runs once, from the idle queue after focus, so the request happens after the focus change has
// settled.
ret_t on_focus_idle(const idle_info_t* idle) {
  mledit_t* m = mledit_of(WIDGET(idle->ctx));
  if (m != NULL && m->open_im_when_focused) request_or_wait_for_window(m);
  return RET_REMOVE;
}

/* caret */

ret_t on_caret_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  mledit_t* m = mledit_of(widget);
  if (m == NULL) return RET_REMOVE;
  // Read-only widgets stop blinking and clear the id, so the next start_caret_timer adds a fresh
  // timer.
  if (m->readonly) {
    m->timer_id = 0;
    return RET_REMOVE;
  }
  widget_invalidate_force(widget, NULL);
  text_edit_invert_caret_visible(m->model);
  // Keeps blinking while focused. After focus is lost, the timer ends with the caret hidden and
  // the id cleared.
  if (widget->focused) return RET_REPEAT;
  m->timer_id = 0;
  text_edit_set_caret_visible(m->model, false);
  return RET_REMOVE;
}

ret_t start_caret_timer(mledit_t* m) {
  // An existing timer is restarted instead of doubled, so the caret stays visible for a full
  // interval after each key or click.
  if (m->timer_id != 0) {
    timer_reset(m->timer_id);
  } else {
    m->timer_id = timer_add(on_caret_timer, &m->widget, CARET_BLINK_MS);
  }
  return text_edit_set_caret_visible(m->model, true);
}

/* scroll bar and line gutter */

ret_t sync_scroll_bar(mledit_t* m, const text_edit_state_t* state) {
  widget_t* bar = scroll_bar_of(&m->widget);
  if (bar == NULL) return RET_OK;
  style_t* style = m->widget.style_obj;
  int32_t margin = style_get_int(style, "margin", 0);
  int32_t top = style_get_int(style, "margin_top", margin);
  int32_t bottom = style_get_int(style, "margin_bottom", margin);
  // Content height in 64 bits is the margins plus every line up to last_line. It is at least the
  // bar's height, so the range below is never negative.
  int64_t v = top + ((int64_t)state->last_line + 1) * state->line_height + bottom;
  int64_t h = bar->h;
  v = std::max(v, h);
  // Maps the view offset onto a bar value out of v. For example, margins 1 and 1, last_line 9 and
  // line_height 20 give v = 202. With h = 100 and oy = 51, value = 202*51/102 = 101.
  // on_scroll_bar_changed maps 101 back to 51.
  int32_t value = v > h ? (int32_t)(v * state->oy / (v - h)) : 0;
  scroll_bar_set_params(bar, (int32_t)v, state->line_height);
  scroll_bar_set_value(bar, value);
  return widget_invalidate_force(bar, NULL);
}

ret_t sync_line_number(mledit_t* m, const text_edit_state_t* state) {
  widget_t* gutter = widget_lookup_by_type(&m->widget, LINE_NUMBER_TYPE, true);
  if (gutter == NULL) return RET_OK;
  // Row line counts are only pushed when there are rows. Offset, line height and margins are
  // refreshed every time.
  if (state->rows > 0) {
    const uint32_t* counts = text_edit_get_row_line_counts(m->model);
    // Row line counts stay far below 2^31: the gutter reads them as signed numbers.
    if (counts != NULL) {
      line_number_set_lines_of_each_row(gutter, (const int32_t*)counts, m->model->rows->capacity);
    }
  }
  line_number_set_yoffset(gutter, state->oy);
  line_number_set_line_height(gutter, state->line_height);
  line_number_set_top_margin(gutter, m->top_margin);
  line_number_set_bottom_margin(gutter, m->bottom_margin);
  return widget_invalidate_force(gutter, NULL);
}

// Registered as the engine's state-changed callback, so every caret, scroll or layout change
// updates the gutter, then the bar, then the widget.
ret_t sync_children(void* ctx, text_edit_state_t* state) {
  mledit_t* m = mledit_of(WIDGET(ctx));
  if (m == NULL) return RET_BAD_PARAMS;
  sync_line_number(m, state);
  sync_scroll_bar(m, state);
  return widget_invalidate_force(&m->widget, NULL);
}

// Same update on demand, for moments when the engine has not reported a state change yet.
ret_t sync_children_now(mledit_t* m) {
  text_edit_state_t state;
  text_edit_get_state(m->model, &state);
  return sync_children(&m->widget, &state);
}

ret_t on_scroll_bar_changed(void* ctx, event_t* e) {
  mledit_t* m = mledit_of(WIDGET(ctx));
  scroll_bar_t* bar = (scroll_bar_t*)scroll_bar_cast(WIDGET(e->target));
  if (m == NULL || bar == NULL) return RET_OK;
  int64_t max = bar->max;
  int64_t range = max - bar->widget.h;
  // Inverse of the mapping in sync_scroll_bar: value 101 of max 202 with h 100 gives y =
  // 102*101/202 = 51. A max of 0 means no range, and the view goes to the top.
  int32_t y = max != 0 ? (int32_t)(range * bar->value / max) : 0;
  if (is_rolling(m)) {
    // New lines keep the view at the bottom only while the bar is left at the bottom.
    m->lock_offset = y != range;
    text_edit_set_lock_offset(m->model, m->lock_offset);
  }
  return text_edit_set_offset(m->model, 0, y);
}

// A bar that moves or resizes changes h, so the bar's parameters are recomputed from the engine's
// current state.
ret_t on_scroll_bar_move_resize(void* ctx, event_t*) {
  mledit_t* m = mledit_of(WIDGET(ctx));
  if (m == NULL) return RET_OK;
  text_edit_state_t state;
  text_edit_get_state(m->model, &state);
  return sync_scroll_bar(m, &state);
}

// Runs once after creation. The cursor goes to the start and the gutter and bar are filled in
// before any state change has come from the engine.
ret_t on_first_idle(const idle_info_t* idle) {
  widget_t* widget = WIDGET(idle->ctx);
  mledit_t* m = mledit_of(widget);
  if (m == NULL) return RET_REMOVE;
  mledit_set_cursor(widget, 0);
  sync_children_now(m);
  return RET_REMOVE;
}

/* cutting text to its limits */

// The offset of the break that begins the (max_lines + 1)-th line: the text before it holds
// max_lines lines; the text's length when it holds no more.
uint32_t cut_before_break(const wchar16_t* s, uint32_t size, uint32_t max_lines,
                          uint32_t* break_length) {
  // A CR LF pair is skipped as one break by advancing i past the LF. For example, with "a\nb\r\nc"
  // and max_lines 2, the LF at 1 is the first break and the pair at 3 the second, so it returns 3
  // with break_length 2, keeping "a\nb".
  uint32_t breaks = 0;
  for (uint32_t i = 0; i < size; i++) {
    if (s[i] != CR && s[i] != LF) continue;
    uint32_t length = s[i] == CR && i + 1 < size && s[i + 1] == LF ? 2 : 1;
    if (++breaks == max_lines) {
      *break_length = length;
      return i;
    }
    i += length - 1;
  }
  *break_length = 0;
  return size;
}

// Only called from the load event. It applies the line limit and then the character limit, and
// rewrites the text only when something is cut.
ret_t cut_to_limits_on_load(mledit_t* m) {
  widget_t* widget = &m->widget;
  uint32_t size = widget->text.size;
  uint32_t keep = size;
  if (m->max_lines != 0) {
    uint32_t break_length = 0;
    keep = cut_before_break(widget->text.str, size, m->max_lines, &break_length);
  }
  // The tighter limit wins. For example, a line cut at 40 with max_chars 25 keeps 25 characters.
  if (m->max_chars != 0) keep = std::min(keep, m->max_chars);
  if (keep == size) return RET_OK;
  wstr_t cut;
  wstr_init(&cut, 0);
  wstr_set_with_len(&cut, widget->text.str, keep);
  str_t utf8;
  str_init(&utf8, 0);
  // The cut text is converted back to UTF-8 because it is stored through widget_set_text_utf8,
  // which goes through the widget's normal text setter.
  ret_t ret = str_from_wstr(&utf8, cut.str != NULL ? cut.str : u"");
  if (ret == RET_OK) ret = widget_set_text_utf8(widget, utf8.str);
  str_reset(&utf8);
  wstr_reset(&cut);
  return ret;
}

// Line breaks in a text: a CR LF pair counts once, a lone CR or LF once. Written without
// branches so that it runs over a whole log quickly.
uint32_t count_breaks(const wchar16_t* s, uint32_t size) {
  uint32_t n = 0;
  // Each position up to the second-to-last adds one for CR or LF and takes one back when a CR is
  // followed by an LF. The last character is counted alone after the loop. For example, "a\r\nb\r"
  // gives 0 + 0 + 1 + 0 + 1 = 2.
  for (uint32_t i = 0; i + 1 < size; i++) {
    n += (uint32_t)(s[i] == LF) + (uint32_t)(s[i] == CR) -
         (uint32_t)((s[i] == CR) & (s[i + 1] == LF));
  }
  if (size > 0) n += (uint32_t)(s[size - 1] == LF || s[size - 1] == CR);
  return n;
}

// The break after which max_lines lines remain; the number of characters up to and including
// it, or 0 when the text holds no more than max_lines lines. Counted first and then found from
// the front: the break is near the front of a log, which is long.
uint32_t surplus_lines_length(const wchar16_t* s, uint32_t size, uint32_t max_lines) {
  uint32_t breaks = count_breaks(s, size);
  if (breaks < max_lines) return 0;
  // For example, with "l1\nl2\nl3\n" and max_lines 2 there are 3 breaks, so wanted is 2. The
  // second LF is at index 5, so 6 characters go and "l3\n" is left.
  uint32_t wanted = breaks - max_lines + 1;  // counted from the front
  for (uint32_t i = 0; i < size; i++) {
    if (s[i] != CR && s[i] != LF) continue;
    if (s[i] == CR && i + 1 < size && s[i + 1] == LF) i++;
    if (--wanted == 0) return i + 1;
  }
  return 0;
}

// The selection survives where it lay outside both the insertion and the removed front.
void fix_state(mledit_t* m, uint32_t offset, uint32_t removed) {
  text_edit_t* model = m->model;
  text_edit_state_t state;
  text_edit_get_state(model, &state);
  // The selection change runs with layout paused. The layout then comes from the cursor move or
  // the explicit layout call below.
  model->layout_paused = true;
  uint32_t start = state.select_start;
  uint32_t end = state.select_end;
  // A selection that holds the insertion point, or that reaches into the removed front, is
  // cleared. Otherwise both ends move back by removed. For example, 20..25 with 6 removed becomes
  // 14..19.
  bool inside = start != end && offset >= start && offset <= end;
  if (inside || start < removed || end < removed) {
    text_edit_set_select(model, 0, 0);
  } else {
    text_edit_set_select(model, start - removed, end - removed);
  }
  model->layout_paused = false;
  // A log whose length came out unchanged leaves the caret where it was: the engine would not
  // lay the new text out on its own.
  if (text_edit_get_cursor(model) == m->widget.text.size) {
    text_edit_layout(model);
  } else {
    text_edit_set_cursor(model, m->widget.text.size);
  }
}

// Inserts first, then trims the front to max_chars if that is set, then trims whole lines beyond
// max_lines. removed sums both trims, and the cursor ends at the text's end.
ret_t insert_text_overwrite(mledit_t* m, uint32_t offset, const char* utf8) {
  wstr_t* text = &m->widget.text;
  if (wstr_set_utf8(&m->temp, utf8) != RET_OK) return RET_BAD_PARAMS;
  // Whether this is an append is decided before the offset is clamped, so any offset at or past
  // the end counts as an append.
  bool append = offset >= text->size;
  offset = std::min(offset, text->size);
  uint32_t n = m->temp.size;
  // An empty insertion skips wstr_insert but still trims and fixes state.
  if (n > 0 && wstr_insert(text, offset, m->temp.str, n) != RET_OK) return RET_OOM;
  uint32_t removed = 0;
  if (m->max_chars != 0 && text->size > m->max_chars) {
    removed = text->size - m->max_chars;
    wstr_remove(text, 0, removed);
  }
  uint32_t surplus = surplus_lines_length(text->str, text->size, m->max_lines);
  if (surplus > 0) {
    wstr_remove(text, 0, surplus);
    removed += surplus;
  }
  // A log only grows at its end and loses whole lines at its front: the engine keeps the rows
  // of the lines that stay.
  if (append) text_edit_expect_append(m->model, removed);
  fix_state(m, offset, removed);
  // RET_SKIP means the inserted text fell entirely inside the removed front. For example, size 10
  // with max_chars 10 and 4 appended at offset 10 gives removed 4 < 14, so the result is RET_OK.
  return removed < offset + n ? RET_OK : RET_SKIP;
}

ret_t insert_text_plain(mledit_t* m, uint32_t offset, const char* utf8) {
  // Tells the engine that the insertion is at the end, with nothing removed at the front.
  if (offset >= m->widget.text.size) text_edit_expect_append(m->model, 0);
  return text_edit_insert_text(m->model, offset, utf8);
}

/* events */

bool is_function_or_escape(uint32_t key) {
  // Escape and F1 to F12 are left to other handlers.
  return key == SDLK_ESCAPE || (key >= SDLK_F1 && key <= SDLK_F12);
}

// Printable ASCII from 0x20 to 0x7e plus the editing keys. Only these trigger a changing event
// after a key press.
bool changes_text(uint32_t key) {
  return (key >= 0x20 && key < 0x7f) || key == SDLK_BACKSPACE || key == SDLK_DELETE ||
         key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

ret_t on_key_down(mledit_t* m, key_event_t* e) {
  widget_t* widget = &m->widget;
  if (is_function_or_escape(e->key)) return RET_OK;
  if (m->readonly) {
    // A read-only widget passes only Ctrl+C, in either letter case, on to the engine.
    if (!(e->ctrl && (e->key == SDLK_c || e->key == 'C'))) return RET_OK;
    log_debug("copy\n");
  }
  text_edit_key_down(m->model, e);
  if (changes_text(e->key)) dispatch_value_event(m, EVT_VALUE_CHANGING);
  update_status(m);
  // Records that typing happened, which the "inputing" property reports.
  m->key_inputing = 1;
  widget_invalidate(widget, NULL);
  start_caret_timer(m);
  return RET_STOP;
}

ret_t on_key_up(mledit_t* m, key_event_t* e) {
  if (is_function_or_escape(e->key)) return RET_OK;
  // Return and Enter are consumed on key up without reaching the engine; their effect happens on
  // key down.
  if (e->key == SDLK_RETURN || e->key == SDLK_KP_ENTER) return RET_STOP;
  ret_t ret = text_edit_key_up(m->model, e);
  m->key_inputing = 1;
  widget_invalidate(&m->widget, NULL);
  return ret;
}

ret_t on_pointer_down(mledit_t* m, pointer_event_t* e) {
  widget_t* widget = &m->widget;
  // Only a press on the text itself, with no child such as the scroll bar under the pointer, moves
  // the caret. It also grabs the pointer so later moves drag a selection.
  if (widget_find_target(widget, e->x, e->y) == NULL) {
    text_edit_click(m->model, e->x, e->y);
    if (widget->parent != NULL) widget_grab(widget->parent, widget);
  }
  if (widget->target == NULL) request_or_wait_for_window(m);
  update_status(m);
  widget_invalidate(widget, NULL);
  return start_caret_timer(m);
}

ret_t on_pointer_move(mledit_t* m, pointer_event_t* e) {
  widget_t* widget = &m->widget;
  ret_t ret = RET_OK;
  // Dragging only happens while this widget holds its parent's grab and no child is the target.
  // The grab is released on pointer up or abort.
  if (widget->parent != NULL && widget->parent->grab_widget == widget && widget->target == NULL) {
    // A drag selects and scrolls even in a rolling log held away from the bottom.
    text_edit_set_lock_offset(m->model, false);
    text_edit_drag(m->model, e->x, e->y);
    // The lock is restored to the value the scroll bar last chose.
    text_edit_set_lock_offset(m->model, m->lock_offset);
    ret = RET_STOP;
  }
  widget_invalidate(widget, NULL);
  return ret;
}

ret_t on_wheel(mledit_t* m, wheel_event_t* e) {
  widget_t* widget = &m->widget;
  widget_t* bar = scroll_bar_of(widget);
  if (bar != NULL) {
    // The step is font size times scroll_line. For example, 18 * 1 = 18 pixels; a positive dy
    // scrolls toward the top.
    int32_t step = style_get_int(widget->style_obj, "font_size", DEFAULT_FONT_SIZE) * m->scroll_line;
    if (e->dy > 0) {
      scroll_bar_add_delta(bar, -step);
    } else if (e->dy < 0) {
      scroll_bar_add_delta(bar, step);
    }
  } else if (e->dy != 0) {
    key_event_t key;
    // Without a scroll bar, a wheel notch is turned into an Up or Down key press handed to the
    // engine.
    key_event_init(&key, EVT_KEY_DOWN, widget, e->dy > 0 ? SDLK_UP : SDLK_DOWN);
    text_edit_key_down(m->model, &key);
  }
  widget_invalidate(widget, NULL);
  return RET_STOP;
}

ret_t on_context_menu(mledit_t* m, pointer_event_t* e) {
  point_t p = {e->x, e->y};
  // The point is made local and then global before it reaches the engine's edit menu.
  widget_to_local(&m->widget, &p);
  widget_to_global(&m->widget, &p);
  return text_edit_show_edit_menu(m->model, p.x, p.y);
}

// The order matters: the preedit is confirmed first, then the changed event is sent with the final
// text, and the result becomes the new rollback point.
ret_t on_blur(mledit_t* m) {
  if (m->close_im_when_blured) {
    m->key_inputing = 0;
    input_method_request(input_method(), NULL);
  }
  text_edit_preedit_confirm(m->model);
  update_status(m);
  dispatch_value_event(m, EVT_VALUE_CHANGED);
  commit_text(m);
  return RET_OK;
}

ret_t on_im_commit(mledit_t* m, im_commit_event_t* e) {
  if (m->readonly) return RET_OK;
  if (m->model->preedit) text_edit_preedit_clear(m->model);
  // A replacing commit empties the text before the committed string is pasted at the cursor.
  if (e->replace) clear_text(m);
  if (e->text != NULL) commit_str(m, e->text);
  update_status(m);
  return widget_invalidate(&m->widget, NULL);
}

ret_t on_focus(mledit_t* m) {
  widget_t* widget = &m->widget;
  start_caret_timer(m);
  // The input method is requested from the idle queue, and only when focus did not land on a
  // child.
  if (widget->target == NULL) widget_add_idle(widget, on_focus_idle);
  // The text at focus becomes the point that an input-method cancel rolls back to.
  save_text(m);
  return RET_OK;
}

ret_t mledit_on_event(widget_t* widget, event_t* e) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL && e != NULL, RET_BAD_PARAMS);
  // Hidden widgets ignore every event.
  if (!widget->visible) return RET_OK;
  switch (e->type) {
    case EVT_POINTER_DOWN:
      return on_pointer_down(m, (pointer_event_t*)e);
    case EVT_POINTER_MOVE:
      return on_pointer_move(m, (pointer_event_t*)e);
    case EVT_POINTER_UP:
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      return widget_invalidate(widget, NULL);
    case EVT_WHEEL:
      return on_wheel(m, (wheel_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      widget_set_state(widget, "normal");
      return widget_invalidate(widget, NULL);
    case EVT_CONTEXT_MENU:
      on_context_menu(m, (pointer_event_t*)e);
      return RET_OK;
    case EVT_POINTER_ENTER:
      return widget_set_state(widget, widget->text.size == 0 ? "empty_over" : "over");
    case EVT_POINTER_LEAVE:
      return update_status(m);
    case EVT_FOCUS:
      return on_focus(m);
    case EVT_BLUR:
      return on_blur(m);
    case EVT_KEY_DOWN:
      return on_key_down(m, (key_event_t*)e);
    case EVT_KEY_UP:
      return on_key_up(m, (key_event_t*)e);
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      reset_text_edit(m);
      return widget_invalidate(widget, NULL);
    case EVT_VALUE_CHANGING:
      update_status(m);
      return widget_invalidate(widget, NULL);
    // Limits are applied once the loaded text and properties are in place.
    case EVT_WIDGET_LOAD:
      cut_to_limits_on_load(m);
      return RET_OK;
    case EVT_IM_COMMIT:
      on_im_commit(m, (im_commit_event_t*)e);
      return RET_OK;
    case EVT_IM_CANCEL:
      rollback_text(m);
      return RET_OK;
    case EVT_IM_PREEDIT:
      text_edit_preedit(m->model);
      return RET_OK;
    case EVT_IM_PREEDIT_CONFIRM:
      text_edit_preedit_confirm(m->model);
      return RET_OK;
    case EVT_IM_PREEDIT_ABORT:
      text_edit_preedit_abort(m->model);
      return RET_OK;
    case EVT_IM_ACTION:
      commit_str(m, "\n");
      return widget_invalidate(widget, NULL);
    default:
      return RET_OK;
  }
}

/* properties */

// Flags read and written as booleans without further effect.
uint8_t* flag_field(mledit_t* m, const char* name) {
  // Byte offsets into mledit_t let one lookup serve both get_prop and set_prop for these five
  // flags.
  static const struct {
    const char* prop;
    size_t offset;
  } flags[] = {
      {"readonly", offsetof(mledit_t, readonly)},
      {"cancelable", offsetof(mledit_t, cancelable)},
      {"overwrite", offsetof(mledit_t, overwrite)},
      {"open_im_when_focused", offsetof(mledit_t, open_im_when_focused)},
      {"close_im_when_blured", offsetof(mledit_t, close_im_when_blured)},
  };
  for (const auto& flag : flags) {
    if (strcmp(name, flag.prop) == 0) return (uint8_t*)m + flag.offset;
  }
  return NULL;
}

uint8_t* side_margin_field(mledit_t* m, const char* name, const char** style_name) {
  // Maps each side property to its style key, which effective_margin reads first.
  static const struct {
    const char* prop;
    const char* style;
    size_t offset;
  } sides[] = {
      {"left_margin", "margin_left", offsetof(mledit_t, left_margin)},
      {"right_margin", "margin_right", offsetof(mledit_t, right_margin)},
      {"top_margin", "margin_top", offsetof(mledit_t, top_margin)},
      {"bottom_margin", "margin_bottom", offsetof(mledit_t, bottom_margin)},
  };
  for (const auto& side : sides) {
    if (strcmp(name, side.prop) == 0) {
      if (style_name != NULL) *style_name = side.style;
      return (uint8_t*)m + side.offset;
    }
  }
  return NULL;
}

// The style's side margin, else the style's margin, else the side field, else the margin field.
int32_t effective_margin(mledit_t* m, const char* style_name, uint8_t side) {
  style_t* style = m->widget.style_obj;
  int32_t margin = style_get_int(style, style_name, 0);
  if (margin == 0) margin = style_get_int(style, "margin", 0);
  if (margin == 0) margin = side != 0 ? side : m->margin;
  return margin;
}

bool is_inputing(mledit_t* m) {
  widget_t* widget = &m->widget;
  input_method_t* im = input_method();
  // Counts as inputting when the input method serves this widget or typing has occurred. Before
  // the window opens, focus alone is enough.
  if ((im != NULL && im->widget == widget) || m->key_inputing) return true;
  return !widget_is_window_opened(widget) && widget->focused;
}

ret_t get_caret_prop(mledit_t* m, const char* name, value_t* v) {
  text_edit_state_t state;
  text_edit_get_state(m->model, &state);
  if (strcmp(name, "line_height") == 0) {
    value_set_int(v, state.line_height);
  } else if (strcmp(name, "caret_x") == 0) {
    // Caret coordinates are reported relative to the visible area, with the scroll offset taken
    // out. Any name other than these two gives caret_y.
    value_set_int(v, state.caret.x - state.ox);
  } else {
    value_set_int(v, state.caret.y - state.oy);
  }
  return RET_OK;
}

ret_t mledit_get_prop(widget_t* widget, const char* name, value_t* v) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  const char* style_name = NULL;
  if (uint8_t* flag = flag_field(m, name)) {
    value_set_bool(v, *flag != 0);
  } else if (uint8_t* side = side_margin_field(m, name, &style_name)) {
    value_set_int(v, effective_margin(m, style_name, *side));
  } else if (strcmp(name, "value") == 0) {
    // The value borrows the widget's text; an unset buffer reads as an empty string.
    value_set_wstr(v, widget->text.str != NULL ? widget->text.str : u"");
  } else if (strcmp(name, "wrap_word") == 0) {
    value_set_bool(v, m->wrap_word);
  } else if (strcmp(name, "max_lines") == 0) {
    value_set_uint32(v, m->max_lines);
  } else if (strcmp(name, "max_chars") == 0) {
    value_set_uint32(v, m->max_chars);
  } else if (strcmp(name, "scroll_line") == 0) {
    value_set_int32(v, m->scroll_line);
  } else if (strcmp(name, "margin") == 0) {
    value_set_int(v, m->margin);
  } else if (strcmp(name, "tips") == 0) {
    value_set_str(v, m->tips);
  } else if (strcmp(name, "tr_tips") == 0) {
    value_set_str(v, m->tr_tips);
  } else if (strcmp(name, "keyboard") == 0) {
    value_set_str(v, m->keyboard);
  } else if (strcmp(name, "caret_x") == 0 || strcmp(name, "caret_y") == 0 ||
             strcmp(name, "line_height") == 0) {
    return get_caret_prop(m, name, v);
  } else if (strcmp(name, "inputing") == 0) {
    value_set_bool(v, is_inputing(m));
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t set_text(mledit_t* m, const value_t* v) {
  widget_t* widget = &m->widget;
  wstr_t text;
  wstr_init(&text, 0);
  if (wstr_from_value(&text, v) != RET_OK) {
    wstr_reset(&text);
    return RET_BAD_PARAMS;
  }
  // Equal text is skipped, so setting the same value sends no changed event and keeps the cursor
  // and scroll position.
  if (!texts_equal(&text, &widget->text)) {
    wstr_set_with_len(&widget->text, text.str != NULL ? text.str : u"", text.size);
    reset_text_edit(m);
    text_edit_layout(m->model);
    dispatch_value_event(m, EVT_VALUE_CHANGED);
    update_status(m);
  }
  wstr_reset(&text);
  return RET_OK;
}

ret_t mledit_set_prop(widget_t* widget, const char* name, const value_t* v) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (uint8_t* flag = flag_field(m, name)) {
    *flag = value_bool(v) ? 1 : 0;
    return RET_OK;
  }
  if (uint8_t* side = side_margin_field(m, name, NULL)) {
    *side = (uint8_t)value_int(v);
    return reset_text_edit(m);
  }
  if (strcmp(name, "margin") == 0) {
    m->margin = (uint8_t)value_int(v);
    return reset_text_edit(m);
  }
  // "text" and "value" are the same property and go through set_text.
  if (strcmp(name, "text") == 0 || strcmp(name, "value") == 0) return set_text(m, v);
  if (strcmp(name, "wrap_word") == 0) return mledit_set_wrap_word(widget, value_bool(v));
  if (strcmp(name, "max_lines") == 0) return mledit_set_max_lines(widget, value_uint32(v));
  if (strcmp(name, "max_chars") == 0) return mledit_set_max_chars(widget, value_uint32(v));
  if (strcmp(name, "scroll_line") == 0) return mledit_set_scroll_line(widget, value_int(v));
  if (strcmp(name, "tips") == 0) return mledit_set_tips(widget, value_str(v));
  if (strcmp(name, "tr_tips") == 0) return mledit_set_tr_tips(widget, value_str(v));
  if (strcmp(name, "keyboard") == 0) return mledit_set_keyboard(widget, value_str(v));
  if (strcmp(name, "focus") == 0 || strcmp(name, "focused") == 0) {
    return mledit_set_focus(widget, value_bool(v));
  }
  return RET_NOT_FOUND;
}

ret_t mledit_on_re_translate(widget_t* widget) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  if (m->tr_tips == NULL) return RET_OK;
  // Only widgets with a translation key get their tips refreshed when the language changes.
  return mledit_set_tips(widget, locale_info_tr(widget_get_locale_info(widget), m->tr_tips));
}

ret_t mledit_on_paint_self(widget_t* widget, canvas_t* c) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL && c != NULL, RET_BAD_PARAMS);
  return text_edit_paint(m->model, c);
}

// Scroll bar children get value and move-resize listeners. Every child added re-registers the
// engine's state callback so the gutter and bar follow the engine.
ret_t mledit_on_add_child(widget_t* widget, widget_t* child) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL && child != NULL, RET_BAD_PARAMS);
  const char* type = widget_get_type(child);
  if (type != NULL && strcmp(type, SCROLL_BAR_TYPE) == 0) {
    widget_on(child, EVT_VALUE_CHANGED, on_scroll_bar_changed, widget);
    widget_on(child, EVT_MOVE_RESIZE, on_scroll_bar_move_resize, widget);
  }
  text_edit_set_on_state_changed(m->model, sync_children, widget);
  // RET_CONTINUE lets the base widget go on adding the child.
  return RET_CONTINUE;
}

ret_t mledit_on_destroy(widget_t* widget) {
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL, RET_BAD_PARAMS);
  // The blink timer is removed before the engine it invalidates is destroyed.
  if (m->timer_id != 0) timer_remove(m->timer_id);
  m->timer_id = 0;
  wstr_reset(&m->temp);
  wstr_reset(&m->last_text);
  VE_FREE(m->tips);
  VE_FREE(m->tr_tips);
  VE_FREE(m->keyboard);
  if (m->model != NULL) text_edit_destroy(m->model);
  m->model = NULL;
  return RET_OK;
}

// Registered when tr_tips was set before a window existed; it translates once, at the first paint,
// and then removes itself.
ret_t on_paint_translate_tips(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  mledit_t* m = mledit_of(widget);
  if (m != NULL && m->tr_tips != NULL) {
    mledit_set_tips(widget, locale_info_tr(widget_get_locale_info(widget), m->tr_tips));
  }
  return RET_REMOVE;
}

// NULL-terminated list of the properties copied on clone and saved with the widget.
const char* const s_mledit_props[] = {
    "readonly",  "cancelable", "margin",    "left_margin",          "right_margin",
    "top_margin", "bottom_margin", "tips",  "tr_tips",              "keyboard",
    "open_im_when_focused", "close_im_when_blured", "max_lines", "max_chars", "wrap_word",
    "scroll_line", "overwrite", NULL};

const widget_vtable_t s_mledit_vtable = {
    .size = sizeof(mledit_t),
    .type = "mledit",
    .clone_props = s_mledit_props,
    .persistent_props = s_mledit_props,
    .flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_INPUTABLE,
    .parent = widget_base_vt(),
    .cursor = "cursor_text",
    .create = mledit_create,
    .get_prop = mledit_get_prop,
    .set_prop = mledit_set_prop,
    .on_re_translate = mledit_on_re_translate,
    .on_paint_self = mledit_on_paint_self,
    .on_add_child = mledit_on_add_child,
    .on_event = mledit_on_event,
    .on_destroy = mledit_on_destroy,
};

// Declares m in the caller's scope and returns RET_BAD_PARAMS when the widget is not an mledit.
#define MLEDIT_OR_BAD_PARAMS(widget) \
  mledit_t* m = mledit_of(widget);   \
  return_value_if_fail(m != NULL, RET_BAD_PARAMS)

}  // namespace

widget_t* mledit_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_mledit_vtable, x, y, w, h);
  mledit_t* m = mledit_of(widget);
  return_value_if_fail(m != NULL, NULL);
  // Without a text engine the widget is unusable, so it is destroyed and creation fails.
  m->model = text_edit_create(widget, false);
  if (m->model == NULL) {
    widget_destroy(widget);
    return NULL;
  }
  // Defaults are scroll one line per wheel notch, word wrap, input method on focus and off on
  // blur, and a margin of 1.
  m->scroll_line = 1;
  m->wrap_word = 1;
  m->open_im_when_focused = 1;
  m->close_im_when_blured = 1;
  m->margin = 1;
  wstr_set_utf8(&widget->text, "");
  wstr_init(&m->temp, 0);
  wstr_init(&m->last_text, 0);
  update_status(m);
  // The initial cursor and the gutter and bar sync wait until the widget's children have been
  // added.
  widget_add_idle(widget, on_first_idle);
  return widget;
}

widget_t* mledit_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_mledit_vtable) ? widget : NULL;
}

const widget_vtable_t* mledit_get_widget_vtable(void) { return &s_mledit_vtable; }

// Flag setters only store the flag. Unlike wrap_word or max_chars, none of them is passed on to
// the engine.
#define MLEDIT_FLAG_SETTER(name)                         \
  ret_t mledit_set_##name(widget_t* widget, bool value) { \
    MLEDIT_OR_BAD_PARAMS(widget);                         \
    m->name = value ? 1 : 0;                              \
    return RET_OK;                                        \
  }

MLEDIT_FLAG_SETTER(readonly)
MLEDIT_FLAG_SETTER(cancelable)
MLEDIT_FLAG_SETTER(overwrite)
MLEDIT_FLAG_SETTER(open_im_when_focused)
MLEDIT_FLAG_SETTER(close_im_when_blured)

#undef MLEDIT_FLAG_SETTER

ret_t mledit_set_scroll_line(widget_t* widget, int32_t scroll_line) {
  MLEDIT_OR_BAD_PARAMS(widget);
  m->scroll_line = scroll_line;
  return RET_OK;
}

ret_t mledit_set_wrap_word(widget_t* widget, bool wrap_word) {
  MLEDIT_OR_BAD_PARAMS(widget);
  m->wrap_word = wrap_word ? 1 : 0;
  text_edit_set_wrap_word(m->model, wrap_word);
  return RET_OK;
}

ret_t mledit_set_max_lines(widget_t* widget, uint32_t max_lines) {
  MLEDIT_OR_BAD_PARAMS(widget);
  m->max_lines = max_lines;
  // 0 leaves the engine's row table as it is.
  if (max_lines != 0) text_edit_set_max_rows(m->model, max_lines);
  text_edit_layout(m->model);
  return RET_OK;
}

ret_t mledit_set_max_chars(widget_t* widget, uint32_t max_chars) {
  MLEDIT_OR_BAD_PARAMS(widget);
  m->max_chars = max_chars;
  text_edit_set_max_chars(m->model, max_chars);
  text_edit_layout(m->model);
  return RET_OK;
}

ret_t mledit_set_focus(widget_t* widget, bool focus) {
  MLEDIT_OR_BAD_PARAMS(widget);
  widget_set_focused(widget, focus);
  return update_status(m);
}

ret_t mledit_set_keyboard(widget_t* widget, const char* keyboard) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return_value_if_fail(keyboard != NULL, RET_BAD_PARAMS);
  set_owned(&m->keyboard, keyboard);
  return RET_OK;
}

ret_t mledit_set_tips(widget_t* widget, const char* tips) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return_value_if_fail(tips != NULL, RET_BAD_PARAMS);
  set_owned(&m->tips, tips);
  text_edit_set_tips(m->model, tips, true);
  return RET_OK;
}

ret_t mledit_set_tr_tips(widget_t* widget, const char* tr_tips) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return_value_if_fail(tr_tips != NULL, RET_BAD_PARAMS);
  // An empty key clears the translation key and leaves the current tips text unchanged.
  if (*tr_tips == '\0') {
    VE_FREE(m->tr_tips);
    return RET_OK;
  }
  set_owned(&m->tr_tips, tr_tips);
  // With a window, the tips are translated now; without one, translation waits for the first
  // paint.
  if (widget_get_window(widget) != NULL) {
    return mledit_set_tips(widget, locale_info_tr(widget_get_locale_info(widget), tr_tips));
  }
  widget_on(widget, EVT_BEFORE_PAINT, on_paint_translate_tips, widget);
  return RET_OK;
}

ret_t mledit_set_cursor(widget_t* widget, uint32_t cursor) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return text_edit_set_cursor(m->model, cursor);
}

uint32_t mledit_get_cursor(widget_t* widget) {
  mledit_t* m = mledit_of(widget);
  return m != NULL ? text_edit_get_cursor(m->model) : 0;
}

ret_t mledit_set_select(widget_t* widget, uint32_t start, uint32_t end) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return text_edit_set_select(m->model, start, end);
}

char* mledit_get_selected_text(widget_t* widget) {
  mledit_t* m = mledit_of(widget);
  return m != NULL ? text_edit_get_selected_text(m->model) : NULL;
}

ret_t mledit_scroll_to_offset(widget_t* widget, uint32_t offset) {
  MLEDIT_OR_BAD_PARAMS(widget);
  int32_t y = (int32_t)text_edit_get_line_y(m->model, offset);
  widget_t* bar = scroll_bar_of(widget);
  // Clamps y to the bar's scroll range, never below 0. For example, max 202 and h 100 cap y at
  // 102.
  if (bar != NULL) y = std::min(y, std::max(((scroll_bar_t*)bar)->max - bar->h, 0));
  return text_edit_set_offset(m->model, 0, y);
}

ret_t mledit_insert_text(widget_t* widget, uint32_t offset, const char* text) {
  MLEDIT_OR_BAD_PARAMS(widget);
  return_value_if_fail(text != NULL, RET_BAD_PARAMS);
  // Rolling logs trim their front after the insert; other widgets insert through the engine.
  ret_t ret = is_rolling(m) ? insert_text_overwrite(m, offset, text)
                            : insert_text_plain(m, offset, text);
  // Only a successful insert sends the changed event. An insert lost entirely to trimming
  // (RET_SKIP) sends none.
  if (ret == RET_OK) {
    dispatch_value_event(m, EVT_VALUE_CHANGED);
    update_status(m);
  }
  return ret;
}
