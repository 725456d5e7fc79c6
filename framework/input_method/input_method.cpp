// The input method's generic operations: the global instance, requests, the emitter and every
// event it sends to the served widget.
#include "framework/input_method/input_method.h"

#include <cstring>

#include "core/system_info.h"
#include "core/utils.h"
#include "framework/input_method/input_engine.h"
#include "framework/widget/widget.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Application type for which input_method_create picks the SDL implementation. Any other value
// picks the default one, including the 0 that app_type returns when there is no system
// information.
const int32_t APP_TYPE_DESKTOP = 2;
// The typed letters committed by the action key, terminator included.
const uint32_t ACTION_KEYS_SIZE = 64;

// The process-wide instance returned by input_method(). It stays NULL until input_method_set,
// which replaces it without destroying the previous one.
input_method_t* s_input_method = nullptr;

int32_t app_type(void) {
  system_info_t* info = system_info_get_global();
  return info != nullptr ? info->app_type : 0;
}

// The event starts with the input method as target, and input_method_dispatch_to_widget rewrites
// it to the served widget. With nothing served it fails with RET_BAD_PARAMS.
ret_t dispatch_simple_to_widget(input_method_t* im, uint32_t type) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  event_t e = event_init(type, im);
  return input_method_dispatch_to_widget(im, &e);
}

// Candidate events go to the input method's own emitter, not to the widget. Candidate bars
// subscribed through input_method_on receive them with the input method as target.
ret_t dispatch_candidates_event(input_method_t* im, uint32_t type, const char* candidates,
                                uint32_t count, int32_t selected) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  im_candidates_event_t e;
  im_candidates_event_init(&e, type, candidates, count, selected);
  e.e.target = im;
  return input_method_dispatch(im, &e.e);
}

// Every commit ends what the engine was composing.
void reset_engine(input_method_t* im) {
  // Without an engine the candidates are not cleared either.
  if (im->engine == NULL) return;
  input_engine_reset_input(im->engine);
  // An empty list with count 0 tells candidate listeners to clear what they show.
  input_method_dispatch_candidates(im, "", 0, 0);
}

}  // namespace

// Zeroes the whole struct so fields event_init leaves alone are 0, and sets size to the full
// struct rather than the embedded event_t. It returns the embedded event, or NULL when e is NULL.
event_t* im_action_info_event_init(im_action_info_event_t* e, void* target, const char* text,
                                   bool enable) {
  return_value_if_fail(e != NULL, NULL);
  memset(e, 0, sizeof(*e));
  e->e = event_init(EVT_IM_ACTION_INFO, target);
  e->e.size = sizeof(*e);
  e->text = text;
  e->enable = enable;
  return &e->e;
}

input_method_t* input_method(void) { return s_input_method; }

ret_t input_method_set(input_method_t* im) {
  s_input_method = im;
  return RET_OK;
}

input_method_t* input_method_create(void) {
  return app_type() == APP_TYPE_DESKTOP ? input_method_sdl_create()
                                        : input_method_default_create();
}

// The global instance is not cleared here; input_method_set(NULL) does that.
ret_t input_method_destroy(input_method_t* im) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  if (im->destroy != NULL) im->destroy(im);
  return RET_OK;
}

// Refused with RET_FAIL while a keyboard window is opening, and a request for the widget already
// served returns RET_OK with no event. Otherwise the window manager gets EVT_IM_START for a widget
// or EVT_IM_STOP for NULL before the implementation's request runs.
ret_t input_method_request(input_method_t* im, widget_t* widget) {
  return_value_if_fail(im != NULL && im->request != NULL, RET_BAD_PARAMS);
  if (im->keyboard_opening) return RET_FAIL;
  if (im->widget == widget) return RET_OK;
  widget_dispatch_simple_event(window_manager(), widget != NULL ? EVT_IM_START : EVT_IM_STOP);
  return im->request(im, widget);
}

// Returns 0 when im or handler is NULL, else the emitter's id, which input_method_off takes.
uint32_t input_method_on(input_method_t* im, uint32_t type, event_handler_t handler, void* ctx) {
  return_value_if_fail(im != NULL && handler != NULL, 0);
  return emitter_on(&im->emitter, type, handler, ctx);
}

ret_t input_method_off(input_method_t* im, uint32_t id) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  return emitter_off(&im->emitter, id);
}

ret_t input_method_dispatch(input_method_t* im, event_t* e) {
  return_value_if_fail(im != NULL && e != NULL, RET_BAD_PARAMS);
  return emitter_dispatch(&im->emitter, e);
}

// The event's target is overwritten with the served widget. With no widget served nothing is
// dispatched.
ret_t input_method_dispatch_to_widget(input_method_t* im, event_t* e) {
  return_value_if_fail(im != NULL && im->widget != NULL && e != NULL, RET_BAD_PARAMS);
  e->target = im->widget;
  return widget_dispatch(im->widget, e);
}

ret_t input_method_commit_text(input_method_t* im, const char* text) {
  return input_method_commit_text_ex(im, false, text);
}

// The commit goes to the widget of the global input method, the one that edits are served by.
ret_t input_method_commit_text_ex(input_method_t* im, bool replace, const char* text) {
  return_value_if_fail(im != NULL && text != NULL, RET_BAD_PARAMS);
  // The engine is reset and the candidate bar cleared before the text reaches the widget.
  reset_engine(im);
  im_commit_event_t e;
  im_commit_event_init(&e, text, replace);
  return input_method_dispatch_to_widget(input_method(), &e.e);
}

ret_t input_method_dispatch_key(input_method_t* im, uint32_t key) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  // The engine sees the key first. Only when there is no engine, or the engine does not return
  // RET_OK, does the key reach the widget as a raw key.
  if (im->engine != NULL && input_engine_input(im->engine, key) == RET_OK) return RET_OK;
  return input_method_dispatch_keys(im, key);
}

// A down and then an up event, both sent to the global instance's widget. Their results are
// ignored and RET_OK is always returned.
ret_t input_method_dispatch_keys(input_method_t* im, uint32_t key) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  input_method_t* global = input_method();
  key_event_t e;
  key_event_init(&e, EVT_KEY_DOWN, NULL, key);
  input_method_dispatch_to_widget(global, &e.e);
  key_event_init(&e, EVT_KEY_UP, NULL, key);
  input_method_dispatch_to_widget(global, &e.e);
  return RET_OK;
}

ret_t input_method_dispatch_action(input_method_t* im) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  event_t e = event_init(EVT_IM_ACTION, im);
  // Emitter listeners hear the action first. Pending letters are then committed, so the widget has
  // the text before it gets its own EVT_IM_ACTION.
  input_method_dispatch(im, &e);
  // The letters typed so far stay in the text when the action ends the composition.
  if (im->engine != NULL && im->engine->keys.size > 0) {
    char keys[ACTION_KEYS_SIZE];
    ve_strncpy_s(keys, sizeof(keys), im->engine->keys.str, im->engine->keys.size);
    input_method_commit_text(im, keys);
  }
  // Rebuilt rather than reused, so the widget gets a fresh event with the input method as initial
  // target.
  e = event_init(EVT_IM_ACTION, im);
  return input_method_dispatch_to_widget(im, &e);
}

ret_t input_method_update_action_button_info(input_method_t* im, const char* text, bool enable) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  // The text is copied into the input method's own buffer, an empty string for NULL. The event
  // then points at that copy, not at the caller's string.
  im->action_button_enable = enable;
  ve_strncpy_s(im->action_button_text, sizeof(im->action_button_text), text != NULL ? text : "",
               UINT32_MAX);
  im_action_info_event_t e;
  im_action_info_event_init(&e, im, im->action_button_text, enable);
  return input_method_dispatch(im, &e.e);
}

ret_t input_method_dispatch_candidates(input_method_t* im, const char* candidates, uint32_t count,
                                       int32_t selected) {
  return dispatch_candidates_event(im, EVT_IM_SHOW_CANDIDATES, candidates, count, selected);
}

ret_t input_method_dispatch_pre_candidates(input_method_t* im, const char* candidates,
                                           uint32_t count, int32_t selected) {
  return dispatch_candidates_event(im, EVT_IM_SHOW_PRE_CANDIDATES, candidates, count, selected);
}

ret_t input_method_dispatch_preedit(input_method_t* im) {
  return dispatch_simple_to_widget(im, EVT_IM_PREEDIT);
}

ret_t input_method_dispatch_preedit_confirm(input_method_t* im) {
  return dispatch_simple_to_widget(im, EVT_IM_PREEDIT_CONFIRM);
}

ret_t input_method_dispatch_preedit_abort(input_method_t* im) {
  return dispatch_simple_to_widget(im, EVT_IM_PREEDIT_ABORT);
}

ret_t input_method_set_lang(input_method_t* im, const char* lang) {
  return_value_if_fail(im != NULL, RET_BAD_PARAMS);
  // Returns RET_FAIL without an event when there is no engine or the engine refuses the language.
  // EVT_IM_LANG_CHANGED reaches the emitter only after a successful change.
  if (im->engine == NULL || input_engine_set_lang(im->engine, lang) != RET_OK) return RET_FAIL;
  event_t e = event_init(EVT_IM_LANG_CHANGED, im);
  input_method_dispatch(im, &e);
  return RET_OK;
}

const char* input_method_get_lang(input_method_t* im) {
  return im != NULL ? input_engine_get_lang(im->engine) : NULL;
}

ret_t input_method_search(input_method_t* im, const char* text) {
  return_value_if_fail(im != NULL && text != NULL, RET_BAD_PARAMS);
  // Without an engine a search is a successful no-op.
  return im->engine != NULL ? input_engine_search(im->engine, text) : RET_OK;
}

// NULL counts as not native.
bool input_method_is_native(input_method_t* im) { return im != NULL && im->native; }
