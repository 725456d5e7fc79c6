// The combo box widget: options, selection with vetoable value events, the drop-down popup and
// its placement, the drop-down button and the keys that step through the options.
#include "widgets/combo_box.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cstring>

#include "core/mem.h"
#include "core/utils.h"
#include "framework/input/widget_input.h"
#include "framework/style/style.h"
#include "framework/text_edit/text_edit.h"
#include "framework/window/window_open.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "framework/window/window_base.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/locale_info.h"
#include "widgets/button.h"
#include "widgets/combo_box_item.h"
#include "widgets/popup.h"

namespace {

// Row height of each option in the built-in popup, set only by combo_box_create; the popup is
// count * item_height + 2 * POPUP_MARGIN tall, so 4 options give 4 * 30 + 2 = 122.
const int32_t DEFAULT_ITEM_HEIGHT = 30;
// Starting capacity of text_utf8, the buffer that combo_box_get_text converts the shown text into
// and reuses on every call.
const uint32_t TEXT_UTF8_CAPACITY = 32;
// Space around the rows of the built-in popup; it is counted twice in both its height and its
// width.
const int32_t POPUP_MARGIN = 1;
const uint32_t LAYOUT_PARAMS_SIZE = 128;
// Filled with margin, row count and column count, so 3 options give "default(m=1, r=3 c=1)": one
// column with one row per option.
const char* const POPUP_LAYOUT_FORMAT = "default(m=%d, r=%d c=%d)";
const char* const POPUP_STYLE = "combobox_popup";
const char* const BUTTON_STYLE = "combobox_down";
const char* const VALUE_CHILD = "value";

// Gives NULL for a widget of another type. The public functions check for that, while the helpers
// in this namespace are only reached from checked paths and use the result directly.
combo_box_t* combo_of(widget_t* widget) { return (combo_box_t*)combo_box_cast(widget); }

// Where the option text goes: a descendant named "value" when the description placed one.
widget_t* value_child(widget_t* widget) { return widget_lookup(widget, VALUE_CHILD, true); }

bool is_focused(widget_t* widget) { return widget->focused != 0; }

// Picks the style state from the shown text and the focus. The text is read from the "value" child
// when there is one, because show_option then clears the combo box's own text. "changed" needs a
// cancelable edit that is not loading and whose text differs from last_value; otherwise the state
// is "focused" or "normal".
ret_t update_status(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  widget_t* shown = value_child(widget);
  wstr_t* text = shown != NULL ? &shown->text : &widget->text;
  const char* state = NULL;
  if (text->size > 0) {
    bool changed = cb->edit.cancelable && !widget->loading && !wstr_equal(text, &cb->edit.last_value);
    state = changed ? "changed" : (is_focused(widget) ? "focused" : "normal");
  } else {
    state = is_focused(widget) ? "empty_focus" : "empty";
  }
  return widget_set_state(widget, state);
}

// The quiet path writes the text directly: no text events while the description is built.
void show_text_quietly(combo_box_t* cb, widget_t* target, const char* text) {
  widget_t* widget = &cb->edit.widget;
  // The option text is translated only once the target sits in a window; before that the key
  // itself is stored.
  if (cb->localize_options && widget_get_window(target) != NULL) {
    text = locale_info_tr(widget_get_locale_info(widget), text);
  }
  wstr_set_utf8(&target->text, text);
}

// An index with no option, such as -1, returns RET_OK and leaves the value and text as they were.
// Otherwise value is taken from the option first. With a "value" child, the box's own text and
// translation key are cleared so that only the child shows the option. The quiet path must call
// update_status itself because no text events run; the other path uses the setters, which
// translate and emit.
ret_t show_option(widget_t* widget, int32_t index, bool quiet) {
  combo_box_t* cb = combo_of(widget);
  combo_box_option_t* option = combo_box_option_get(cb->option_list, index);
  if (option == NULL) return RET_OK;
  cb->value = option->value;
  widget_t* target = value_child(widget);
  if (target != NULL) {
    VE_FREE(widget->tr_text);
    wstr_clear(&widget->text);
  } else {
    target = widget;
  }
  if (quiet) {
    show_text_quietly(cb, target, option->text);
    return update_status(widget);
  }
  if (cb->localize_options) return widget_set_tr_text(target, option->text);
  return widget_set_text_utf8(target, option->text);
}

// Copies what the clicked row showed: its translation key when it has one, so the text keeps
// following the locale, or else its plain text.
void show_item(widget_t* widget, widget_t* item) {
  widget_t* target = value_child(widget);
  if (target == NULL) target = widget;
  if (item->tr_text != NULL) {
    widget_set_tr_text(target, item->tr_text);
  } else {
    widget_set_text(target, item->text.str);
  }
}

// After a selection the text is selected for typing only in an editable box with its popup up.
void settle_selection(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  if (cb->popup != NULL && !cb->edit.readonly && !cb->edit.select_none_when_focused) {
    text_edit_select_all(cb->edit.model);
  } else {
    text_edit_unselect(cb->edit.model);
  }
  // Forces a repaint so that the new selection or its removal is drawn.
  widget_invalidate_force(widget, NULL);
}

// Reselecting the current index only shows its option again, for example after typing, and fires
// no value events. A new index goes through EVT_VALUE_WILL_CHANGE first; a handler returning
// RET_STOP vetoes it, and then nothing changes and settle_selection is skipped. An index with no
// option still becomes selected_index and fires both events, but show_option leaves the text and
// value alone.
ret_t select_index(widget_t* widget, int32_t index, widget_t* item) {
  combo_box_t* cb = combo_of(widget);
  if (index == cb->selected_index) {
    show_option(widget, index, false);
  } else {
    value_change_event_t e;
    value_change_event_init(&e, EVT_VALUE_WILL_CHANGE, widget);
    value_set_uint32(&e.old_value, (uint32_t)cb->selected_index);
    value_set_uint32(&e.new_value, (uint32_t)index);
    if (widget_dispatch(widget, &e.e) == RET_STOP) return RET_OK;
    // The text change of this step is part of the selection, not a change of its own.
    if (widget->emitter != NULL) emitter_disable(widget->emitter);
    cb->selected_index = index;
    if (item != NULL) {
      // A clicked row carries its own value, which build_popup copied from its option.
      cb->value = widget_get_value_int(item);
      show_item(widget, item);
    } else {
      show_option(widget, index, false);
    }
    if (widget->emitter != NULL) emitter_enable(widget->emitter);
    // The same event object is sent again, so EVT_VALUE_CHANGED carries the old and new index that
    // the veto saw.
    e.e.type = EVT_VALUE_CHANGED;
    widget_dispatch(widget, &e.e);
    widget_invalidate(widget, NULL);
  }
  settle_selection(widget);
  return RET_OK;
}

// Selects by the row's child index, which matches the option index because build_popup creates one
// row per option in list order. The pointer and key targets are cleared before the popup closes,
// and then focus is handed back to the combo box.
ret_t on_item_click(void* ctx, event_t* e) {
  widget_t* widget = WIDGET(ctx);
  widget_t* item = WIDGET(e->target);
  select_index(widget, widget_index_of(item), item);
  widget->target = NULL;
  widget->key_target = NULL;
  window_close(item);
  widget_set_focused_internal(widget, true);
  return RET_OK;
}

// Wide enough for the longest option, so a long port path shows whole; at least as wide as the
// combo box and never wider than the screen.
int32_t popup_width(widget_t* widget, widget_t* win) {
  int32_t w = widget->w;
  for (int32_t i = 0; i < widget_count_children(win); i++) {
    widget_t* item = widget_get_child(win, i);
    // Children that are not items, and items without text, do not widen the list.
    if (combo_box_item_cast(item) == NULL || item->text.size == 0) continue;
    // The style is updated before it is read, so that the margins come from the row's current
    // theme.
    widget_update_style(item);
    style_t* s = item->style_obj;
    // The text keeps as much room on its right as the row's margin gives it on its left.
    int32_t left = style_get_int(s, "margin_left", style_get_int(s, "margin", 0));
    int32_t sides = left + style_get_int(s, "margin_right", left);
    // Example: text 150 wide, margin 5, box 100 wide: 151 + 10 + 2 = 163. A screen 160 wide then
    // cuts this to 160.
    int32_t text = (int32_t)widget_measure_text(item, item->text.str) + 1;
    w = std::max(w, text + sides + 2 * POPUP_MARGIN);
  }
  // The screen is the popup's parent, or the window manager when the popup has none yet. A missing
  // screen, or one of zero width, leaves the width unclamped.
  widget_t* screen = win->parent != NULL ? win->parent : window_manager();
  return screen != NULL && screen->w > 0 ? std::min(w, screen->w) : w;
}

// Builds the default list: a popup as wide as the box that closes on an outside click, laid out as
// one column, with one item per option carrying the option's value and text. It is widened and
// laid out here. Recording it in popup, wiring the close handler and positioning it are left to
// open_popup. Returns NULL when the popup cannot be created.
widget_t* build_popup(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  int32_t count = combo_box_option_count(cb->option_list);
  widget_t* win = popup_create(NULL, 0, 0, widget->w, count * cb->item_height + 2 * POPUP_MARGIN);
  if (win == NULL) return NULL;
  widget_set_prop_bool(win, "close_when_click_outside", true);
  widget_set_prop_str(win, "theme", POPUP_STYLE);
  char params[LAYOUT_PARAMS_SIZE];
  snprintf(params, sizeof(params), POPUP_LAYOUT_FORMAT, POPUP_MARGIN, count, 1);
  widget_set_children_layout(win, params);
  widget_use_style(win, POPUP_STYLE);
  for (combo_box_option_t* o = cb->option_list; o != NULL; o = o->next) {
    widget_t* item = combo_box_item_create(win, 0, 0, 0, 0);
    widget_set_value(item, (float)o->value);
    if (cb->localize_options) {
      widget_set_tr_text(item, o->text);
    } else {
      widget_set_text_utf8(item, o->text);
    }
  }
  widget_resize(win, popup_width(widget, win), win->h);
  widget_layout(win);
  return win;
}

// A window opened by name or by the hook is made exactly as wide as the combo box, keeps its own
// height and lays out its children again.
ret_t fit_popup(widget_t* widget, widget_t* win) {
  widget_resize(win, widget->w, win->h);
  return widget_layout_children(win);
}

// Visitor run over the popup's widgets. Every item gets a click handler that carries the combo box
// as its context. The item at the selected index is checked, restyled and focused, so Up and Down
// start from it. The flag is written directly, so here no value events fire and no siblings are
// unchecked.
ret_t mark_items(void* ctx, widget_t* iter) {
  widget_t* widget = WIDGET(ctx);
  if (combo_box_item_cast(iter) == NULL) return RET_OK;
  widget_on(iter, EVT_CLICK, on_item_click, widget);
  if (widget_index_of(iter) == combo_of(widget)->selected_index) {
    ((combo_box_item_t*)iter)->checked = 1;
    widget_set_need_update_style(iter);
    widget_set_focused(iter, true);
  }
  return RET_OK;
}

// Popup sources are tried in order: the named UI window, then the custom hook, then the built-in
// list. A named window that fails to open falls through to the next source. Every popup then gets
// the theme override, Up/Down focus keys, item wiring and a position from
// combo_box_calc_popup_pos. Returns RET_FAIL only when the chosen source yields no window.
ret_t open_popup(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  widget_t* win = NULL;
  if (cb->open_window != NULL) {
    win = window_open(cb->open_window);
    if (win != NULL) {
      cb->popup = win;
      widget_on(win, EVT_WINDOW_CLOSE, combo_box_on_popup_closed, widget);
      fit_popup(widget, win);
    }
  }
  if (win == NULL && cb->open_popup != NULL) {
    // The window from the hook is fitted, but it is not stored in popup and no close handler is
    // registered for it here.
    win = cb->open_popup(widget);
    if (win == NULL) return RET_FAIL;
    fit_popup(widget, win);
  }
  if (win == NULL) {
    win = build_popup(widget);
    if (win == NULL) return RET_FAIL;
    cb->popup = win;
    widget_on(win, EVT_WINDOW_CLOSE, combo_box_on_popup_closed, widget);
  }
  if (cb->theme_of_popup != NULL) widget_set_prop_str(win, "theme", cb->theme_of_popup);
  widget_set_prop_str(win, "move_focus_prev_key", "up");
  widget_set_prop_str(win, "move_focus_next_key", "down");
  widget_foreach(win, mark_items, widget);
  point_t p = {0, 0};
  combo_box_calc_popup_pos(widget, win->h, &p);
  return widget_move(win, p.x, p.y);
}

ret_t on_button_click(void* ctx, event_t*) { return open_popup(WIDGET(ctx)); }

// Steps through the options and wraps at both ends. The second modulo keeps the result
// non-negative: with 3 options, going up from index 0 gives ((0 - 1) % 3 + 3) % 3 = 2, and going
// down from -1 gives 0. An empty list does nothing.
ret_t step_option(widget_t* widget, int32_t delta) {
  combo_box_t* cb = combo_of(widget);
  int32_t count = combo_box_option_count(cb->option_list);
  if (count == 0) return RET_OK;
  int32_t index = ((cb->selected_index + delta) % count + count) % count;
  return select_index(widget, index, NULL);
}

// An editable box opens only on Return or keypad Enter, so Space can still be typed. A read-only
// box opens on any activate key.
bool opens_on_key_up(widget_t* widget, key_event_t* e) {
  if (!widget_is_activate_key(widget, e)) return false;
  return combo_of(widget)->edit.readonly || e->key == SDLK_RETURN || e->key == SDLK_KP_ENTER;
}

ret_t on_key(widget_t* widget, event_t* e) {
  key_event_t* key = (key_event_t*)e;
  // Both the down and the up of Up/Down are consumed so the edit never sees them. Only key-down
  // steps the selection.
  if (key->key == SDLK_UP || key->key == SDLK_DOWN) {
    if (e->type == EVT_KEY_DOWN) step_option(widget, key->key == SDLK_UP ? -1 : 1);
    return RET_STOP;
  }
  if (e->type == EVT_KEY_UP && opens_on_key_up(widget, key)) {
    open_popup(widget);
    return RET_STOP;
  }
  return edit_on_event(widget, e);
}

// Without a right margin of its own the text stops before the square drop-down button.
void fit_right_margin(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  // Precedence: the right_margin property, then the style's margin_right, then the style's margin.
  // Only when all three are 0 does the right margin become the widget's height, the width of the
  // square button that on_layout_children places.
  int32_t margin = style_get_int(widget->style_obj, "margin", 0);
  int32_t right = widget_get_prop_int(widget, "right_margin", 0);
  if (right == 0) right = style_get_int(widget->style_obj, "margin_right", margin);
  if (right == 0) cb->edit.right_margin = (uint8_t)widget->h;
}

// Runs once the description is loaded. It shows what the setters deferred while loading, because
// combo_box_set_options skips show_option then.
ret_t on_loaded(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  if (value_child(widget) != NULL) show_option(widget, cb->selected_index, false);
  if (widget->text.size == 0 && widget->tr_text == NULL) show_option(widget, 0, true);
  return RET_OK;
}

ret_t combo_box_on_event(widget_t* widget, event_t* e) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      // The press is remembered so that a release only opens the popup when the press also began
      // on this box.
      cb->pressed = 1;
      break;
    case EVT_POINTER_UP: {
      pointer_event_t* p = (pointer_event_t*)e;
      // The release must hit no child, so that a release on the button leaves opening to the
      // button's own click. Only a read-only box opens here; an editable one keeps the pointer for
      // caret placement.
      if (widget_find_target(widget, p->x, p->y) == NULL && cb->edit.readonly && cb->pressed) {
        cb->pressed = 0;
        open_popup(widget);
        return RET_STOP;
      }
      cb->pressed = 0;
      break;
    }
    case EVT_POINTER_DOWN_ABORT:
      cb->pressed = 0;
      break;
    case EVT_POINTER_ENTER:
      // The hover state is set directly, so a "changed" or focus state is not shown while the
      // pointer is over the box.
      return widget_set_state(widget, widget->text.size > 0 ? "over" : "empty_over");
    case EVT_POINTER_LEAVE:
      return update_status(widget);
    case EVT_FOCUS:
    case EVT_BLUR:
      update_status(widget);
      break;
    case EVT_KEY_DOWN:
    case EVT_KEY_UP:
      return on_key(widget, e);
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      fit_right_margin(widget);
      break;
    case EVT_WIDGET_LOAD:
      on_loaded(widget);
      break;
    default:
      break;
  }
  // Every event that was not consumed above also reaches the edit base.
  return edit_on_event(widget, e);
}

// The text engine keeps the caret in view: parked at the end, a long text shows its end, and a
// text that fits stays where it was.
ret_t combo_box_on_paint_self(widget_t* widget, canvas_t* c) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  // Without show_text_end the edit paints as usual. With it, painting places the caret at
  // text.size, the end of the wide string.
  if (!cb->show_text_end) return edit_on_paint_self(widget, c);
  return edit_paint_with_caret_at(widget, c, widget->text.size);
}

ret_t combo_box_on_layout_children(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  // The base layout goes first. The auto-created button is then forced into an h x h square at the
  // right edge, while a button given by the description keeps its own layout.
  widget_layout_children_default(widget);
  widget_t* button = widget_lookup_by_type(widget, "button", true);
  if (button != NULL) {
    if (button->auto_created) {
      widget_move_resize(button, widget->w - widget->h, 0, widget->h, widget->h);
    } else {
      widget_layout_self(button);
    }
  }
  // A layout hook replaces the popup placement entirely.
  if (cb->on_layout_combo_box_popup != NULL) return cb->on_layout_combo_box_popup(widget);
  if (cb->popup == NULL) return RET_OK;
  // The height is recomputed the same way build_popup computes it, unless the popup is a named
  // window, which keeps its own height.
  int32_t h = cb->open_window != NULL
                  ? cb->popup->h
                  : combo_box_option_count(cb->option_list) * cb->item_height + 2 * POPUP_MARGIN;
  point_t p = {0, 0};
  combo_box_calc_popup_pos(widget, h, &p);
  int32_t w = cb->open_window != NULL ? widget->w : popup_width(widget, cb->popup);
  return widget_move_resize(cb->popup, p.x, p.y, w, h);
}

// Keeps a single button: an added button destroys any other one, such as the auto-created button
// when the description brings its own. The new button's click opens the popup.
ret_t combo_box_on_add_child(widget_t* widget, widget_t* child) {
  return_value_if_fail(combo_of(widget) != NULL && child != NULL, RET_BAD_PARAMS);
  const char* type = widget_get_type(child);
  if (type != NULL && strcmp(type, "button") == 0) {
    widget_t* old = widget_lookup_by_type(widget, "button", true);
    if (old != NULL && old != child) widget_destroy(old);
    widget_on(child, EVT_CLICK, on_button_click, widget);
  }
  return RET_FAIL;  // the base adds the child
}

ret_t combo_box_get_prop(widget_t* widget, const char* name, value_t* v) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "open_window") == 0) {
    value_set_str(v, cb->open_window);
  } else if (strcmp(name, "theme_of_popup") == 0) {
    value_set_str(v, cb->theme_of_popup);
  } else if (strcmp(name, "selected_index") == 0) {
    value_set_int(v, cb->selected_index);
  } else if (strcmp(name, "value") == 0) {
    value_set_int(v, cb->value);
  } else if (strcmp(name, "localize_options") == 0) {
    value_set_bool(v, cb->localize_options != 0);
  } else if (strcmp(name, "options") == 0) {
    value_set_str(v, cb->options);
  } else if (strcmp(name, "item_height") == 0) {
    value_set_int(v, cb->item_height);
  } else if (strcmp(name, "focusable") == 0) {
    // A read-only combo box is a drop-down list picked with the keyboard: it stays focusable
    // by its kind, unlike a read-only edit.
    return RET_NOT_FOUND;
  } else {
    // Any property not named above is answered by the edit base.
    return edit_get_prop(widget, name, v);
  }
  return RET_OK;
}

// The typed text selects the option that reads the same, quietly: the value stays.
ret_t set_text(widget_t* widget, const value_t* v) {
  combo_box_t* cb = combo_of(widget);
  // The edit takes the text first; the selection is then matched against what the edit now holds.
  edit_set_prop(widget, "text", v);
  str_t text;
  // If the text cannot be converted, the selection stays and RET_OK is still returned.
  if (str_init(&text, 0) == NULL || str_from_wstr(&text, widget->text.str) != RET_OK) {
    str_reset(&text);
    return RET_OK;
  }
  combo_box_option_t* selected = combo_box_option_get(cb->option_list, cb->selected_index);
  // Nothing changes when the selected option already reads the same. A text that matches no option
  // also leaves selected_index as it was.
  if (selected == NULL || strcmp(selected->text, text.str) != 0) {
    int32_t index = combo_box_option_index_of_text(cb->option_list, text.str);
    if (index >= 0) cb->selected_index = index;
  }
  str_reset(&text);
  return RET_OK;
}

// Each property goes through its public setter, so selection events, option parsing and string
// copies happen the same way as for calls from code.
ret_t combo_box_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(combo_of(widget) != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "open_window") == 0) return combo_box_set_open_window(widget, value_str(v));
  if (strcmp(name, "theme_of_popup") == 0) {
    return combo_box_set_theme_of_popup(widget, value_str(v));
  }
  if (strcmp(name, "selected_index") == 0) {
    return combo_box_set_selected_index(widget, (uint32_t)value_int(v));
  }
  if (strcmp(name, "value") == 0) return combo_box_set_value(widget, value_int(v));
  if (strcmp(name, "localize_options") == 0) {
    return combo_box_set_localize_options(widget, value_bool(v));
  }
  if (strcmp(name, "options") == 0) return combo_box_set_options(widget, value_str(v));
  if (strcmp(name, "item_height") == 0) {
    return combo_box_set_item_height(widget, value_uint32(v));
  }
  if (strcmp(name, "text") == 0) return set_text(widget, v);
  return edit_set_prop(widget, name, v);
}

// Fields are copied one by one. The options text is parsed again, so the copy gets its own list.
// selected_index is copied before the options are set. The result of copying open_window is the
// return value.
ret_t combo_box_on_copy(widget_t* widget, widget_t* other) {
  combo_box_t* cb = combo_of(widget);
  combo_box_t* from = combo_of(other);
  return_value_if_fail(cb != NULL && from != NULL, RET_BAD_PARAMS);
  edit_on_copy(widget, other);
  cb->item_height = from->item_height;
  cb->selected_index = from->selected_index;
  cb->localize_options = from->localize_options;
  cb->show_text_end = from->show_text_end;
  if (from->options != NULL) combo_box_set_options(widget, from->options);
  return combo_box_set_open_window(widget, from->open_window);
}

// The edit base is destroyed before an open popup is handled. popup is cleared first, and the
// handlers on the popup that carry this widget as context, such as the close handler, are removed
// before it is destroyed, so that none of them run against this widget.
ret_t combo_box_on_destroy(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  str_reset(&cb->text_utf8);
  combo_box_reset_options(widget);
  VE_FREE(cb->open_window);
  VE_FREE(cb->theme_of_popup);
  edit_on_destroy(widget);
  if (cb->popup != NULL) {
    widget_t* popup = cb->popup;
    cb->popup = NULL;
    widget_off_by_ctx(popup, widget);
    widget_destroy(popup);
  }
  return RET_OK;
}

// A NULL-terminated list that serves both as the properties copied by clone and as the ones saved.
const char* const s_combo_box_props[] = {
    "min", "max", "step", "input_type", "readonly", "cancelable", "auto_fix", "margin",
    "left_margin", "right_margin", "top_margin", "bottom_margin", "action_text", "tips",
    "tr_tips", "keyboard", "password_visible", "options", "item_height", "open_window",
    "selected_index", "localize_options", NULL};

// Declared ahead because the vtable below refers to it.
widget_t* combo_box_create_self(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);

// The edit is the parent vtable, so anything this file does not handle falls back to edit
// behaviour. The box is focusable and takes input, and both Space and Return activate it.
const widget_vtable_t s_combo_box_vtable = [] {
  widget_vtable_t vt;
  vt.size = sizeof(combo_box_t);
  vt.type = "combo_box";
  vt.clone_props = s_combo_box_props;
  vt.persistent_props = s_combo_box_props;
  vt.flags = WIDGET_FLAG_FOCUSABLE | WIDGET_FLAG_INPUTABLE | WIDGET_FLAG_SPACE_ACTIVATES |
             WIDGET_FLAG_RETURN_ACTIVATES;
  vt.get_parent_vt = edit_get_widget_vtable;
  vt.cursor = "cursor_text";
  vt.create = combo_box_create_self;
  vt.get_prop = combo_box_get_prop;
  vt.set_prop = combo_box_set_prop;
  vt.on_copy = combo_box_on_copy;
  vt.on_paint_self = combo_box_on_paint_self;
  vt.on_layout_children = combo_box_on_layout_children;
  vt.on_add_child = combo_box_on_add_child;
  vt.on_event = combo_box_on_event;
  vt.on_destroy = combo_box_on_destroy;
  return vt;
}();

widget_t* combo_box_create_self(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The base edit is created with this vtable.
  widget_t* widget = edit_create_ex(parent, &s_combo_box_vtable, x, y, w, h);
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, NULL);
  // With these margin properties at 0, fit_right_margin falls back to the style and then to the
  // button width.
  for (const char* name : {"margin", "left_margin", "right_margin"}) {
    widget_set_prop_int(widget, name, 0);
  }
  str_init(&cb->text_utf8, TEXT_UTF8_CAPACITY);
  // By default option texts are translation keys.
  cb->localize_options = 1;
  return widget;
}

}  // namespace

// Adds the auto-created drop-down button with the combobox_down style; on_layout_children later
// sizes it as a square. item_height gets its default only here, not in combo_box_create_self.
widget_t* combo_box_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = combo_box_create_self(parent, x, y, w, h);
  if (widget == NULL) return NULL;
  widget_t* button = button_create(widget, 0, 0, 0, 0);
  if (button != NULL) {
    button->auto_created = 1;
    widget_use_style(button, BUTTON_STYLE);
  }
  combo_of(widget)->item_height = DEFAULT_ITEM_HEIGHT;
  return widget;
}

widget_t* combo_box_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_combo_box_vtable) ? widget : NULL;
}

const widget_vtable_t* combo_box_get_widget_vtable(void) { return &s_combo_box_vtable; }

// Replaces the list and keeps the raw text for reads and copies. On a parse error that error is
// returned at once. While loading, showing an option is left to on_loaded. Otherwise option 0's
// text and value are shown with events, and selected_index is not touched.
ret_t combo_box_set_options(widget_t* widget, const char* options) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && options != NULL, RET_BAD_PARAMS);
  combo_box_reset_options(widget);
  cb->options = ve_strdup(options);
  ret_t ret = combo_box_option_parse(&cb->option_list, options);
  if (widget->loading || ret != RET_OK) return ret;
  return show_option(widget, 0, false);
}

// Adds an option to the list. The shown text and the selection stay as they are.
ret_t combo_box_append_option(widget_t* widget, int32_t value, const char* text) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && text != NULL, RET_BAD_PARAMS);
  return combo_box_option_append(&cb->option_list, value, text);
}

// Example: with index 3 selected, removing the option at index 1 selects 2. A value that is not
// found returns that error and leaves the selection unchanged.
ret_t combo_box_remove_option(widget_t* widget, int32_t value) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  int32_t index = -1;
  ret_t ret = combo_box_option_remove(&cb->option_list, value, &index);
  if (ret != RET_OK) return ret;
  // The selection follows its option: later ones move up, the removed one leaves none.
  if (index < cb->selected_index) {
    cb->selected_index--;
  } else if (index == cb->selected_index) {
    cb->selected_index = -1;
  }
  return RET_OK;
}

// Frees the list and the stored options text. selected_index, value and the shown text are kept.
ret_t combo_box_reset_options(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  combo_box_option_reset(&cb->option_list);
  VE_FREE(cb->options);
  return RET_OK;
}

int32_t combo_box_count_options(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return cb != NULL ? combo_box_option_count(cb->option_list) : 0;
}

combo_box_option_t* combo_box_get_option(widget_t* widget, uint32_t index) {
  combo_box_t* cb = combo_of(widget);
  // Indices above INT32_MAX are refused, so the cast below cannot turn negative.
  if (cb == NULL || index > INT32_MAX) return NULL;
  return combo_box_option_get(cb->option_list, (int32_t)index);
}

// The unsigned index is cast back, and select_index applies the veto, the events and the text.
ret_t combo_box_set_selected_index(widget_t* widget, uint32_t index) {
  return_value_if_fail(combo_of(widget) != NULL, RET_BAD_PARAMS);
  return select_index(widget, (int32_t)index, NULL);
}

// A value matching no option selects index 0. Example: values 10, 20, 30 with value 25 selects the
// option with value 10.
ret_t combo_box_set_value(widget_t* widget, int32_t value) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  int32_t index = combo_box_option_index_of_value(cb->option_list, value);
  return select_index(widget, index >= 0 ? index : 0, NULL);
}

// A text matching no option selects index 0, as in combo_box_set_value.
ret_t combo_box_set_selected_index_by_text(widget_t* widget, const char* text) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && text != NULL, RET_BAD_PARAMS);
  int32_t index = combo_box_option_index_of_text(cb->option_list, text);
  return select_index(widget, index >= 0 ? index : 0, NULL);
}

// Returns the value that the last shown option or clicked row gave; 0 for another widget type.
int32_t combo_box_get_value(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return cb != NULL ? cb->value : 0;
}

// A read-only box with a translation key returns the key itself. Otherwise the wide text is
// converted into text_utf8, which the next call overwrites.
const char* combo_box_get_text(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, NULL);
  if (widget->tr_text != NULL && cb->edit.readonly) return widget->tr_text;
  str_from_wstr(&cb->text_utf8, widget->text.str);
  return cb->text_utf8.str;
}

// Returns the option's stored text, untranslated. NULL when nothing is selected or the index has
// no option.
const char* combo_box_get_text_of_selected(widget_t* widget) {
  combo_box_t* cb = combo_of(widget);
  if (cb == NULL) return NULL;
  combo_box_option_t* option = combo_box_option_get(cb->option_list, cb->selected_index);
  return option != NULL ? option->text : NULL;
}

bool combo_box_has_option_text(widget_t* widget, const char* text) {
  combo_box_t* cb = combo_of(widget);
  return cb != NULL && combo_box_option_index_of_text(cb->option_list, text) >= 0;
}

// Only later displays are affected; the text already shown is not translated again.
ret_t combo_box_set_localize_options(widget_t* widget, bool localize_options) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->localize_options = localize_options ? 1 : 0;
  return RET_OK;
}

// Used the next time the popup is built or laid out.
ret_t combo_box_set_item_height(widget_t* widget, uint32_t item_height) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->item_height = (int32_t)item_height;
  return RET_OK;
}

ret_t combo_box_set_show_text_end(widget_t* widget, bool show_text_end) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->show_text_end = show_text_end ? 1 : 0;
  return widget_invalidate(widget, NULL);
}

// Replaces the stored copy. The value is read when the next popup opens.
ret_t combo_box_set_open_window(widget_t* widget, const char* open_window) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->open_window = ve_str_copy(cb->open_window, open_window);
  return RET_OK;
}

ret_t combo_box_set_theme_of_popup(widget_t* widget, const char* theme_of_popup) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->theme_of_popup = ve_str_copy(cb->theme_of_popup, theme_of_popup);
  return RET_OK;
}

// open_popup is tried after a named window and before the built-in list; on_layout replaces the
// popup placement in on_layout_children.
ret_t combo_box_set_popup_hooks(widget_t* widget, combo_box_custom_open_popup_t open_popup,
                                combo_box_custom_on_layout_combo_box_popup_t on_layout) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL, RET_BAD_PARAMS);
  cb->open_popup = open_popup;
  cb->on_layout_combo_box_popup = on_layout;
  return RET_OK;
}

// Close handler: clearing popup makes layout and settle_selection treat the list as closed.
ret_t combo_box_on_popup_closed(void* ctx, event_t*) {
  combo_box_t* cb = combo_of(WIDGET(ctx));
  if (cb != NULL) cb->popup = NULL;
  return RET_OK;
}

ret_t combo_box_calc_popup_pos(widget_t* widget, int32_t popup_h, point_t* p) {
  combo_box_t* cb = combo_of(widget);
  return_value_if_fail(cb != NULL && p != NULL, RET_BAD_PARAMS);
  // Where the combo box is shown: the scroll offsets of its containers count.
  point_t at = {0, 0};
  widget_to_global(widget, &at);
  widget_t* popup = cb->popup;
  widget_t* screen = popup != NULL && popup->parent != NULL ? popup->parent : window_manager();
  int32_t screen_h = screen != NULL ? screen->h : 0;
  // The list starts at the box's left edge.
  p->x = at.x;
  // A list wider than the combo box keeps its right edge on the screen.
  if (popup != NULL && screen != NULL && at.x + popup->w > screen->w) {
    p->x = std::max(0, screen->w - popup->w);
  }
  // The popup goes below the box when it fits strictly. Otherwise it goes above when there is
  // room, or else at the top. Example: screen 480 tall, box at y 400 and 30 high, list 122 tall:
  // 400 + 30 + 122 = 552, which is not below 480, and 400 >= 122, so y = 400 - 122 = 278. With no
  // screen, screen_h is 0 and the list never goes below.
  if (at.y + widget->h + popup_h < screen_h) {
    p->y = at.y + widget->h;
  } else if (at.y >= popup_h) {
    // Above the box, the popup's real height is used when it exists.
    p->y = at.y - (popup != NULL ? popup->h : popup_h);
  } else {
    p->y = 0;
  }
  return RET_OK;
}
