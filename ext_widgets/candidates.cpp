// The candidates bar. Its buttons are made on demand and kept: a list shows in the first
// buttons, the rest are hidden and emptied, and the row is laid out by the width of each text.
#include "ext_widgets/candidates.h"

#include <SDL_keycode.h>

#include <cstring>

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "core/utils.h"
#include "framework/input_method/input_method.h"
#include "framework/input_method/suggest_words.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "widgets/button.h"

namespace {

// Used when the first button's style gives no margin or font_size.
const int32_t DEFAULT_MARGIN = 2;
const int32_t DEFAULT_FONT_SIZE = 18;
// Space between buttons and between the buttons and the bar's top and bottom edges.
const int32_t GAP = 2;
// Room to drag past the last candidate.
const int32_t TAIL_ROOM = 30;
// A candidate reaches the edit or the engine with at most this many bytes.
const uint32_t TEXT_SIZE = 32;
// Applied to every new button before button_style, which is applied after it and so can override
// it.
const char* const BUTTON_STYLE = "candidates";

// NULL when the widget is not a candidates bar.
candidates_t* candidates_of(widget_t* widget) { return (candidates_t*)candidates_cast(widget); }

widget_t* button_at(widget_t* widget, uint32_t i) { return widget_get_child(widget, (int32_t)i); }

// Searches only the first candidates_nr buttons. It answers 0 when none is focused, so callers
// must check the button's focused flag themselves.
int32_t focused_index(candidates_t* bar) {
  for (uint32_t i = 0; i < bar->candidates_nr; i++) {
    if (button_at(&bar->widget, i)->focused) return (int32_t)i;
  }
  return 0;
}

float text_width(canvas_t* c, widget_t* button) {
  if (c == NULL) return 0;
  // Four bytes per allowed byte of the candidate text. Without a canvas the width is 0, so a
  // button is only 2 * margin wide.
  char text[TEXT_SIZE * 4];
  widget_get_text_utf8(button, text, sizeof(text));
  return canvas_measure_utf8(c, text);
}

ret_t layout_buttons(candidates_t* bar) {
  widget_t* widget = &bar->widget;
  widget_t* first = button_at(widget, 0);
  if (first == NULL) return RET_OK;
  // Margin and font size come from the first button's style and are used for every button.
  int32_t margin = style_get_int(first->style_obj, "margin", DEFAULT_MARGIN);
  int32_t font_size = style_get_int(first->style_obj, "font_size", DEFAULT_FONT_SIZE);
  canvas_t* c = widget_get_canvas(widget);
  if (c != NULL) canvas_set_font(c, system_info_fix_font_name(NULL), (uint16_t)font_size);
  // Buttons are placed left to right. With text widths 40 and 30 and margin 2, the first sits at x
  // 2 with width 44 and the second at x 48 with width 34. x ends at 84, so the virtual width is
  // 114.
  int32_t x = GAP;
  for (uint32_t i = 0; i < bar->candidates_nr; i++) {
    widget_t* button = button_at(widget, i);
    int32_t w = 0;
    if (button->text.size > 0) {
      w = (int32_t)text_width(c, button) + 2 * margin;
    } else {
      // An empty candidate gets width 0 and is hidden and disabled, but still takes a GAP.
      widget_set_enable(button, false);
      widget_set_visible(button, false);
    }
    widget_move_resize(button, x, GAP, w, widget->h - 2 * GAP);
    x += w + GAP;
  }
  hscrollable_set_virtual_w(bar->hscrollable, x + TAIL_ROOM);
  widget_t* focused = button_at(widget, (uint32_t)focused_index(bar));
  // The focused flag is checked because focused_index falls back to 0. The bar scrolls to the
  // focused button only when it lies past the middle, and otherwise back to the start.
  bool beyond_middle = focused != NULL && focused->focused && focused->x > widget->w / 2;
  return hscrollable_set_xoffset(bar->hscrollable, beyond_middle ? focused->x : 0);
}

// Registered only for pre bars. Focusing a pre-candidate searches the engine with its text, at
// most 31 bytes.
ret_t on_pre_focus(void* ctx, event_t* e) {
  input_method_t* im = input_method();
  widget_t* button = WIDGET(e->target);
  if (im == NULL || candidates_cast(WIDGET(ctx)) == NULL || button->text.size == 0) return RET_OK;
  char text[TEXT_SIZE];
  widget_get_text_utf8(button, text, sizeof(text));
  input_method_search(im, text);
  return RET_OK;
}

ret_t on_candidate_click(void* ctx, event_t* e);

// The handlers, styles and the enable_preview setting are fixed when a button is made. Changing
// pre, button_style or enable_preview later affects only buttons made after that.
widget_t* create_button(candidates_t* bar) {
  widget_t* button = button_create(&bar->widget, 0, 0, 0, 0);
  if (button == NULL) return NULL;
  widget_use_style(button, BUTTON_STYLE);
  if (bar->pre) widget_on(button, EVT_FOCUS, on_pre_focus, bar);
  widget_on(button, EVT_CLICK, on_candidate_click, bar);
  if (bar->button_style != NULL) widget_use_style(button, bar->button_style);
  widget_set_focusable(button, true);
  button_set_enable_preview(button, bar->enable_preview);
  return button;
}

// texts holds count strings back to back, each ending in 0; for example "ab\0cd\0" with count 2. A
// selected of -1 focuses none.
ret_t show_list(candidates_t* bar, const char* texts, uint32_t count, int32_t selected) {
  widget_t* widget = &bar->widget;
  // Keeps at least one button more than count. A failed button answers RET_OOM and keeps the
  // buttons already made.
  while ((uint32_t)widget_count_children(widget) < count + 1) {
    if (create_button(bar) == NULL) return RET_OOM;
  }
  const char* text = texts;
  for (uint32_t i = 0; i < (uint32_t)widget_count_children(widget); i++) {
    widget_t* button = button_at(widget, i);
    bool shown = i < count;
    widget_set_enable(button, shown);
    widget_set_visible(button, shown);
    // Buttons past count are emptied so they hold no text from an earlier list.
    widget_set_text_utf8(button, shown ? text : "");
    if (shown) {
      widget_set_focused(button, (int32_t)i == selected);
      // Steps past this string and its 0 to the next one; only shown buttons consume texts.
      text += strlen(text) + 1;
    }
  }
  bar->candidates_nr = count;
  // An empty list hides the bar only when auto_hide is set.
  widget_set_visible(widget, count > 0 || !bar->auto_hide);
  layout_buttons(bar);
  return widget_invalidate_force(widget, NULL);
}

ret_t on_candidates(void* ctx, event_t* e) {
  candidates_t* bar = (candidates_t*)ctx;
  // The flag is cleared on every event, before the type check, so any new list ends the suggestion
  // state.
  bar->is_suggestion = false;
  // Pre bars accept only pre-candidate events, and other bars only ordinary candidate events.
  if (e->type != (bar->pre ? EVT_IM_SHOW_PRE_CANDIDATES : EVT_IM_SHOW_CANDIDATES)) return RET_OK;
  const im_candidates_event_t* evt = (const im_candidates_event_t*)e;
  show_list(bar, evt->candidates, evt->candidates_nr, evt->selected);
  return RET_OK;
}

// After a commit the words that usually follow its last character take the candidates' place.
void offer_suggestions(candidates_t* bar, input_method_t* im, wchar16_t last) {
  suggest_words_t* sw = im->suggest_words;
  if (sw == NULL || suggest_words_find(sw, last) != RET_OK) return;
  // The suggestions go out as a candidates list with none selected. The flag is set after the
  // dispatch because on_candidates clears it whenever it runs.
  input_method_dispatch_candidates(im, sw->words, sw->words_nr, -1);
  log_debug("suggest_words->words:%s\n", sw->words);
  if (sw->words_nr > 0) {
    // The first suggestion is focused by hand because the list was sent with selected -1.
    widget_set_focused(button_at(&bar->widget, 0), true);
    bar->is_suggestion = true;
  }
}

ret_t on_candidate_click(void* ctx, event_t* e) {
  candidates_t* bar = (candidates_t*)ctx;
  widget_t* button = WIDGET(e->target);
  input_method_t* im = input_method();
  if (im == NULL) return RET_FAIL;
  char text[TEXT_SIZE];
  // The candidate is committed as at most 31 bytes. Its last UTF-16 unit picks the suggestions.
  widget_get_text_utf8(button, text, sizeof(text));
  wchar16_t last = button->text.size > 0 ? button->text.str[button->text.size - 1] : 0;
  // A failed commit ends quietly with RET_OK and offers no suggestions.
  if (input_method_commit_text(im, text) != RET_OK) return RET_OK;
  if (!bar->pre && last != 0) offer_suggestions(bar, im, last);
  widget_t* widget = &bar->widget;
  // If the bar got hidden, for example by auto_hide on an empty list, and it is still in a window,
  // it gives up focus.
  if (!widget->visible && widget_get_window(widget) != NULL) widget_set_focused(widget, false);
  return RET_OK;
}

ret_t candidates_on_keyup(widget_t* widget, key_event_t* e) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL && e != NULL, RET_BAD_PARAMS);
  uint32_t nr = bar->candidates_nr;
  // With one candidate or none, keys pass through.
  if (nr <= 1) return RET_OK;
  uint32_t key = e->key;
  if (key >= SDLK_1 && key <= SDLK_9) {
    if (!bar->select_by_num) return RET_OK;
    // Keys 1 to 9 pick buttons 0 to 8. The made-up click goes through the same path as a pointer
    // click, and RET_STOP consumes the key.
    uint32_t index = key - SDLK_1;
    widget_t* button = index < nr ? button_at(widget, index) : NULL;
    if (button == NULL || button->text.size == 0 || !button->visible) return RET_OK;
    pointer_event_t click;
    pointer_event_init(&click, EVT_CLICK, button, 0, 0);
    widget_dispatch(button, &click.e);
    return RET_STOP;
  }
  if (key == SDLK_LEFT || key == SDLK_RIGHT) {
    // Moving needs more than two candidates. RIGHT wraps through % nr (with 5 candidates, 4 goes
    // to 0), while LEFT stops at 0.
    if (nr <= 2) return RET_OK;
    int32_t i = focused_index(bar);
    if (key == SDLK_RIGHT) {
      i++;
    } else if (i > 0) {
      i--;
    }
    widget_set_focused(button_at(widget, (uint32_t)i % nr), true);
    return RET_STOP;
  }
  // While suggestions are shown, these keys clear them by sending an empty list, and the key is
  // consumed.
  if ((key == SDLK_BACKSPACE || key == SDLK_DELETE) && bar->is_suggestion) {
    input_method_dispatch_candidates(input_method(), "", 0, 0);
    return RET_STOP;
  }
  return RET_OK;
}

ret_t candidates_get_prop(widget_t* widget, const char* name, value_t* v) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // The table is built on each call, so it reads the current flags.
  const struct {
    const char* name;
    bool value;
  } flags[] = {{"pre", bar->pre},
               {"select_by_num", bar->select_by_num},
               {"auto_hide", bar->auto_hide},
               {"enable_preview", bar->enable_preview}};
  for (const auto& flag : flags) {
    if (strcmp(name, flag.name) != 0) continue;
    value_set_bool(v, flag.value);
    return RET_OK;
  }
  if (strcmp(name, "button_style") == 0) {
    value_set_str(v, bar->button_style);
    return RET_OK;
  }
  // Any other name, such as xoffset, goes to the scroll helper.
  return hscrollable_get_prop(bar->hscrollable, name, v);
}

ret_t candidates_set_prop(widget_t* widget, const char* name, const value_t* v) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "pre") == 0) return candidates_set_pre(widget, value_bool(v));
  if (strcmp(name, "select_by_num") == 0) return candidates_set_select_by_num(widget, value_bool(v));
  if (strcmp(name, "auto_hide") == 0) return candidates_set_auto_hide(widget, value_bool(v));
  if (strcmp(name, "button_style") == 0) return candidates_set_button_style(widget, value_str(v));
  if (strcmp(name, "enable_preview") == 0) {
    bar->enable_preview = value_bool(v);
    return RET_OK;
  }
  if (bar->hscrollable == NULL) return RET_NOT_FOUND;
  return hscrollable_set_prop(bar->hscrollable, name, v);
}

// These reads go through candidates_get_prop and so reach the scroll helper's offsets.
ret_t candidates_get_offset(widget_t* widget, int32_t* xoffset, int32_t* yoffset) {
  *xoffset = widget_get_prop_int(widget, "xoffset", 0);
  *yoffset = widget_get_prop_int(widget, "yoffset", 0);
  return RET_OK;
}

ret_t candidates_on_paint_self(widget_t* widget, canvas_t* c) {
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

ret_t candidates_on_paint_children(widget_t* widget, canvas_t* c) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  // Children are painted through the scroll helper so the scroll offset applies.
  return hscrollable_on_paint_children(bar->hscrollable, c);
}

ret_t candidates_on_event(widget_t* widget, event_t* e) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL && e != NULL, RET_BAD_PARAMS);
  if (e->type == EVT_WINDOW_OPEN) {
    // The event kind is chosen from pre when the window opens. The id is kept so on_destroy can
    // unsubscribe.
    uint32_t type = bar->pre ? EVT_IM_SHOW_PRE_CANDIDATES : EVT_IM_SHOW_CANDIDATES;
    bar->event_id = input_method_on(input_method(), type, on_candidates, bar);
  }
  return hscrollable_on_event(bar->hscrollable, e);
}

ret_t candidates_on_destroy(widget_t* widget) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  VE_FREE(bar->button_style);
  hscrollable_destroy(bar->hscrollable);
  bar->hscrollable = NULL;
  input_method_off(input_method(), bar->event_id);
  return RET_OK;
}

// Used for both cloning and persistence; the list ends with NULL.
const char* const s_candidates_props[] = {"pre", "select_by_num", "button_style", "auto_hide",
                                          "enable_preview", NULL};

const widget_vtable_t s_candidates_vtable = {
    .size = sizeof(candidates_t),
    .type = "candidates",
    .clone_props = s_candidates_props,
    .persistent_props = s_candidates_props,
    .flags = WIDGET_FLAG_SCROLLABLE,
    .parent = widget_base_vt(),
    .create = candidates_create,
    .get_prop = candidates_get_prop,
    .set_prop = candidates_set_prop,
    .get_offset = candidates_get_offset,
    .on_keyup = candidates_on_keyup,
    .on_paint_self = candidates_on_paint_self,
    .on_paint_children = candidates_on_paint_children,
    .on_event = candidates_on_event,
    .on_destroy = candidates_on_destroy,
};

}  // namespace

widget_t* candidates_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_candidates_vtable, x, y, w, h);
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, NULL);
  // Picking by number is on unless set_prop turns it off.
  bar->select_by_num = true;
  bar->hscrollable = hscrollable_create(widget);
  if (bar->hscrollable == NULL) {
    // Without the scroll helper the bar is destroyed and creation answers NULL.
    widget_destroy(widget);
    return NULL;
  }
  // Lets the row be dragged past its ends.
  hscrollable_set_drag_unclamped(bar->hscrollable, true);
  return widget;
}

widget_t* candidates_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_candidates_vtable) ? widget : NULL;
}

ret_t candidates_set_pre(widget_t* widget, bool pre) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  // Takes effect for buttons made later and for the subscription made at the next window open.
  bar->pre = pre;
  return RET_OK;
}

ret_t candidates_set_select_by_num(widget_t* widget, bool select_by_num) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  bar->select_by_num = select_by_num;
  return RET_OK;
}

ret_t candidates_set_auto_hide(widget_t* widget, bool auto_hide) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  bar->auto_hide = auto_hide;
  return RET_OK;
}

ret_t candidates_set_button_style(widget_t* widget, const char* button_style) {
  candidates_t* bar = candidates_of(widget);
  return_value_if_fail(bar != NULL, RET_BAD_PARAMS);
  // Only buttons made after this call use the new style.
  bar->button_style = ve_str_copy(bar->button_style, button_style);
  return RET_OK;
}
