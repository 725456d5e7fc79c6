// The soft keyboard window. Its buttons are hooked once its UI has loaded: a button's name says
// what a click does ("close", "page:digits", "key:BACKSPACE", "opt:", "action", or the text to
// type). A multi-character "opt:" key cycles through its text while clicked again within
// OPT_CONFIRM_MS, the edit showing the current character as pre-edit.
#include "ext_widgets/keyboard.h"

#include <SDL_keycode.h>

#include <cstring>

#include "core/timer.h"
#include "core/timer_info.h"
#include "core/utf8.h"
#include "framework/base/enums.h"
#include "framework/input_method/input_method.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/locale_info.h"
#include "widgets/pages.h"

namespace {

// Each click of an opt key restarts this timer, and the shown character is confirmed when the
// timer runs out.
const uint32_t OPT_CONFIRM_MS = 800;
// A keyboard property holding the index of the character being cycled; -1 means none is pending.
const char* const PREEDIT_INDEX = "preedit_index";
// Passed through locale_info_tr when the input method's action text is empty.
const char* const DEFAULT_ACTION_TEXT = "return";

keyboard_t* keyboard_of(widget_t* widget) { return (keyboard_t*)keyboard_cast(widget); }

// Sets the button's translated label, then its enabled state from the input method.
ret_t update_action_button(widget_t* button, const input_method_t* im) {
  const char* text = im->action_button_text[0] != '\0' ? im->action_button_text : DEFAULT_ACTION_TEXT;
  widget_set_text_utf8(button, locale_info_tr(locale_info(), text));
  return widget_set_enable(button, im->action_button_enable);
}

// Runs on EVT_IM_ACTION_INFO and refreshes every collected action button; does nothing without an
// input method.
ret_t on_action_info(void* ctx, event_t*) {
  keyboard_t* kb = (keyboard_t*)ctx;
  input_method_t* im = input_method();
  if (im == NULL) return RET_OK;
  for (uint32_t i = 0; i < kb->action_buttons.size; i++) {
    update_action_button(WIDGET(kb->action_buttons.elms[i]), im);
  }
  return RET_OK;
}

// Stores the first focusable widget through ctx and returns RET_STOP; every other widget returns
// RET_OK.
ret_t visit_first_focusable(void* ctx, widget_t* widget) {
  if (!widget_is_focusable(widget)) return RET_OK;
  *(widget_t**)ctx = widget;
  return RET_STOP;
}

// Depth first, in the active page when the keyboard has pages.
void focus_first(widget_t* root) {
  widget_t* first = NULL;
  widget_foreach(root, visit_first_focusable, &first);
  // When nothing is focusable, the focus is left as it was.
  if (first != NULL) widget_set_focused(first, true);
}

// NULL for a widget that is not a pages widget, or when no page is active.
widget_t* active_page(widget_t* pages) {
  pages_t* p = (pages_t*)pages_cast(pages);
  return p != NULL && p->active >= 0 ? widget_get_child(pages, p->active) : NULL;
}

// Resetting the index to -1 makes the next opt click start a new pre-edit. Clearing the id matters
// because the timer path removes the timer by returning RET_REMOVE.
ret_t confirm_opt(keyboard_t* kb) {
  input_method_dispatch_preedit_confirm(input_method());
  widget_set_prop_int(WIDGET(kb), PREEDIT_INDEX, -1);
  kb->opt_timer_id = 0;
  return RET_OK;
}

// Nothing is confirmed when ctx is not a keyboard, and the timer is removed either way.
ret_t on_opt_timer(const timer_info_t* timer) {
  keyboard_t* kb = keyboard_of(WIDGET(timer->ctx));
  if (kb != NULL) confirm_opt(kb);
  return RET_REMOVE;
}

// The timer is removed before confirming so it cannot fire and confirm a second time.
void confirm_pending_opt(keyboard_t* kb) {
  if (kb->opt_timer_id == 0) return;
  timer_remove(kb->opt_timer_id);
  confirm_opt(kb);
}

// The first click starts a pre-edit, and every click restarts the confirm timer. The index then
// advances modulo the text length, so a button with text "abc" gives a, b, c, a on successive
// clicks. Each character is committed to the edit.
ret_t click_opt(keyboard_t* kb, widget_t* button, input_method_t* im) {
  widget_t* widget = WIDGET(kb);
  // Without characters there is nothing to cycle through (and nothing to divide by).
  if (button->text.size == 0) return RET_FAIL;
  int32_t i = widget_get_prop_int(widget, PREEDIT_INDEX, -1);
  if (i < 0) {
    // Any negative stored index becomes -1, so the step below yields 0.
    i = -1;
    input_method_dispatch_preedit(im);
  }
  if (kb->opt_timer_id != 0) {
    timer_modify(kb->opt_timer_id, OPT_CONFIRM_MS);
  } else {
    kb->opt_timer_id = widget_add_timer(widget, on_opt_timer, OPT_CONFIRM_MS);
  }
  i = (i + 1) % (int32_t)button->text.size;
  // Zeroed so the converted character is terminated. Only one UTF-16 unit is converted, which
  // needs at most three bytes.
  char utf8[8] = {0};
  ve_utf8_from_utf16_ex(button->text.str + i, 1, utf8, sizeof(utf8));
  str_set(&kb->opt_char, utf8);
  widget_set_prop_int(widget, PREEDIT_INDEX, i);
  return input_method_commit_text(im, kb->opt_char.str);
}

// Fails when the button is not inside a pages widget. An unknown page name changes nothing and
// still returns RET_OK. A "lang" property on the new page sets the input language, and the focus
// moves into that page.
ret_t activate_page(widget_t* button, const char* name, input_method_t* im) {
  widget_t* pages = widget_find_parent_by_type(button, "pages");
  if (pages == NULL) return RET_FAIL;
  if (pages_set_active_by_name(pages, name) != RET_OK) return RET_OK;
  widget_t* page = active_page(pages);
  if (page == NULL) return RET_OK;
  const char* lang = widget_get_prop_str(page, "lang", NULL);
  if (lang != NULL) input_method_set_lang(im, lang);
  focus_first(page);
  return RET_OK;
}

// As if the key were pressed on a hardware keyboard.
ret_t send_hard_key(uint32_t code) {
  // Sent through the window manager as input events, down before up.
  widget_t* wm = window_manager();
  key_event_t e;
  key_event_init(&e, EVT_KEY_DOWN, wm, code);
  window_manager_dispatch_input_event(wm, &e.e);
  key_event_init(&e, EVT_KEY_UP, wm, code);
  window_manager_dispatch_input_event(wm, &e.e);
  return RET_OK;
}

// Sends a bare event of this type through the input method to its target widget.
ret_t send_to_edit(input_method_t* im, uint32_t type) {
  event_t e = event_init(type, im);
  return input_method_dispatch_to_widget(im, &e);
}

// The argument after a prefix found anywhere in the name, or NULL.
const char* argument_of(const char* name, const char* prefix) {
  // strstr matches the prefix anywhere, so "xpage:digits" also yields "digits". The argument may
  // be empty.
  const char* at = strstr(name, prefix);
  return at != NULL ? at + strlen(prefix) : NULL;
}

// Exact names are checked first, then the prefixes in the order page:, hard_key:, key:, opt:, so a
// name containing several prefixes takes the first one checked. Any other name is typed as text,
// so a button named "a" commits "a". "close" requests the input method with no widget.
ret_t run_button(keyboard_t* kb, widget_t* button, const char* name, input_method_t* im) {
  if (strcmp(name, "close") == 0) {
    input_method_request(im, NULL);
    return RET_OK;
  }
  if (strcmp(name, "clear") == 0) return send_to_edit(im, EVT_IM_CLEAR);
  if (strcmp(name, "cancel") == 0) return send_to_edit(im, EVT_IM_CANCEL);
  if (strcmp(name, "back") == 0) {
    window_manager_back(window_manager());
    return RET_OK;
  }
  if (strcmp(name, "back_to_home") == 0) {
    window_manager_back_to_home(window_manager());
    return RET_OK;
  }
  const char* arg = NULL;
  if ((arg = argument_of(name, "page:")) != NULL) return activate_page(button, arg, im);
  if ((arg = argument_of(name, "hard_key:")) != NULL) {
    // An unknown key name gives RET_BAD_PARAMS and sends nothing.
    const name_value_entry_t* key = key_code_find_by_name(arg);
    return key != NULL ? send_hard_key((uint32_t)key->value) : RET_BAD_PARAMS;
  }
  if ((arg = argument_of(name, "key:")) != NULL) {
    const name_value_entry_t* key = key_code_find_by_name(arg);
    return key != NULL ? input_method_dispatch_key(im, (uint32_t)key->value) : RET_BAD_PARAMS;
  }
  // The part after "opt:" is ignored; the characters cycled come from the button's text.
  if (argument_of(name, "opt:") != NULL) return click_opt(kb, button, im);
  if (strcmp(name, "confirm_preedit") == 0) {
    confirm_pending_opt(kb);
    return RET_OK;
  }
  if (strcmp(name, "action") == 0) return input_method_dispatch_action(im);
  if (strcmp(name, "space") == 0) return input_method_commit_text(im, " ");
  return input_method_commit_text(im, name);
}

// The keyboard is found through the button's window, not through ctx.
ret_t on_button_click(void*, event_t* e) {
  widget_t* button = WIDGET(e->target);
  keyboard_t* kb = button != NULL ? keyboard_of(widget_get_window(button)) : NULL;
  input_method_t* im = input_method();
  if (kb == NULL || im == NULL || button->name == NULL) return RET_BAD_PARAMS;
  // Another key ends the cycling of a multi-character key: its character stays.
  if (button != kb->last_key) confirm_pending_opt(kb);
  // Set after the check, so repeated clicks on the same opt key keep cycling.
  kb->last_key = button;
  return run_button(kb, button, button->name, im);
}

// Hooks only widgets of type "button" that have a name. Action buttons are also collected and
// given their label and enabled state at once.
ret_t hook_button(void* ctx, widget_t* widget) {
  keyboard_t* kb = (keyboard_t*)ctx;
  const char* type = widget_get_type(widget);
  if (type == NULL || strcmp(type, "button") != 0 || widget->name == NULL) return RET_OK;
  widget_on(widget, EVT_CLICK, on_button_click, kb);
  input_method_t* im = input_method();
  if (strcmp(widget->name, "action") == 0) {
    darray_push(&kb->action_buttons, widget);
    if (im != NULL) update_action_button(widget, im);
  }
  return RET_OK;
}

// Runs on EVT_WINDOW_LOAD and returns RET_REMOVE. It hooks every button and then focuses the first
// focusable widget of the active page, or of the whole keyboard when there is no page.
ret_t on_load(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  widget_t* pages = widget_lookup_by_type(widget, "pages", true);
  widget_foreach(widget, hook_button, widget);
  widget_t* page = pages != NULL ? active_page(pages) : NULL;
  focus_first(page != NULL ? page : widget);
  return RET_REMOVE;
}

bool is_arrow(uint32_t key) {
  return key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_DOWN || key == SDLK_UP;
}

// Non-key events go to the window base. Arrow keys return RET_OK without being counted. Other keys
// are counted on down and passed to the input method on up, but only when a down was counted here.
// That means a key pressed before the keyboard had focus is dropped on release. Counted keys end
// with RET_STOP.
ret_t keyboard_on_event(widget_t* widget, event_t* e) {
  keyboard_t* kb = keyboard_of(widget);
  return_value_if_fail(kb != NULL && e != NULL, RET_BAD_PARAMS);
  if (e->type != EVT_KEY_DOWN && e->type != EVT_KEY_UP) return window_base_on_event(widget, e);
  uint32_t key = ((key_event_t*)e)->key;
  // The arrows move the focus between the keyboard's own buttons.
  if (is_arrow(key)) return RET_OK;
  if (e->type == EVT_KEY_DOWN) {
    kb->keys_down++;
  } else if (kb->keys_down > 0) {
    input_method_dispatch_key(input_method(), key);
    kb->keys_down--;
  }
  return RET_STOP;
}

// Unregisters the action-info handler with the id kept by create. The action button array is only
// released; the buttons themselves are not freed.
ret_t keyboard_on_destroy(widget_t* widget) {
  keyboard_t* kb = keyboard_of(widget);
  return_value_if_fail(kb != NULL, RET_BAD_PARAMS);
  input_method_off(input_method(), kb->action_info_id);
  darray_deinit(&kb->action_buttons);
  str_reset(&kb->opt_char);
  return window_base_on_destroy(widget);
}

const char* const s_keyboard_props[] = {"anim_hint", "open_anim_hint", "close_anim_hint", "theme",
                                        NULL};

// Flagged both as a window and as a keyboard; everything but events and destroy is the window
// base's.
const widget_vtable_t s_keyboard_vtable = {
    .size = sizeof(keyboard_t),
    .type = "keyboard",
    .clone_props = s_keyboard_props,
    .persistent_props = s_keyboard_props,
    .flags = WIDGET_FLAG_WINDOW | WIDGET_FLAG_KEYBOARD,
    .get_parent_vt = window_base_vt,
    .create = keyboard_create,
    .get_prop = window_base_get_prop,
    .set_prop = window_base_set_prop,
    .on_paint_self = window_base_on_paint_self,
    .on_paint_begin = window_base_on_paint_begin,
    .on_paint_end = window_base_on_paint_end,
    .on_event = keyboard_on_event,
    .on_destroy = keyboard_on_destroy,
};

}  // namespace

// The string and the array are set up before the handlers that use them are registered. The
// action-info id is kept for removal in destroy.
widget_t* keyboard_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = window_base_create(parent, &s_keyboard_vtable, x, y, w, h);
  keyboard_t* kb = keyboard_of(widget);
  return_value_if_fail(kb != NULL, NULL);
  str_init(&kb->opt_char, 0);
  darray_init(&kb->action_buttons, 4, NULL, NULL);
  widget_on(widget, EVT_WINDOW_LOAD, on_load, widget);
  kb->action_info_id = input_method_on(input_method(), EVT_IM_ACTION_INFO, on_action_info, kb);
  return widget;
}

widget_t* keyboard_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_keyboard_vtable) ? widget : NULL;
}

// The keyboard's parent is used as the window manager that closes it.
ret_t keyboard_close(widget_t* widget) {
  return_value_if_fail(keyboard_cast(widget) != NULL, RET_BAD_PARAMS);
  return window_manager_close_window(widget->parent, widget);
}
