#pragma once
// The one input method of the process: it serves the focused text-entry widget with committed
// text, pre-edit notices and keys, and tells keyboards, candidate bars and language indicators
// what happens through its own emitter. The implementations fill request and destroy.
#include "core/emitter.h"
#include "framework/events/events.h"

typedef struct _widget_t widget_t;
typedef struct _asset_info_t asset_info_t;
typedef struct _input_engine_t input_engine_t;
typedef struct _suggest_words_t suggest_words_t;
typedef struct _input_method_t input_method_t;

// Room for 31 bytes and the terminator.
#define IM_NAME_SIZE 32

typedef ret_t (*input_method_request_t)(input_method_t* im, widget_t* widget);
typedef ret_t (*input_method_destroy_t)(input_method_t* im);

struct _input_method_t {
  bool native;  // the platform types the characters itself: edits leave printable keys to it
  widget_t* widget;  // served widget, NULL when closed
  widget_t* keyboard;
  widget_t* moved_window;  // lifted so the edit stays visible above the keyboard
  uint32_t win_delta_y;
  int32_t win_old_y;
  uint32_t edit_old_h;  // height of a shrunk multi-line edit, 0 when not shrunk
  bool action_button_enable;
  char action_button_text[IM_NAME_SIZE];
  emitter_t emitter;
  char keyboard_name[IM_NAME_SIZE];
  input_engine_t* engine;
  suggest_words_t* suggest_words;
  input_method_request_t request;
  input_method_destroy_t destroy;
  bool keyboard_opening;  // a keyboard window is opening: further requests are refused
  asset_info_t* suggest_words_asset;
  uint32_t close_timer_id;
};

// The action button's new text and state, for the keyboards (318).
typedef struct _im_action_info_event_t {
  event_t e;
  const char* text;
  bool enable;
} im_action_info_event_t;

event_t* im_action_info_event_init(im_action_info_event_t* e, void* target, const char* text,
                                   bool enable);

input_method_t* input_method(void);
ret_t input_method_set(input_method_t* im);
// The implementation for the application type of the system information.
input_method_t* input_method_create(void);
ret_t input_method_destroy(input_method_t* im);

ret_t input_method_request(input_method_t* im, widget_t* widget);
uint32_t input_method_on(input_method_t* im, uint32_t type, event_handler_t handler, void* ctx);
ret_t input_method_off(input_method_t* im, uint32_t id);
ret_t input_method_dispatch(input_method_t* im, event_t* e);
ret_t input_method_dispatch_to_widget(input_method_t* im, event_t* e);

ret_t input_method_commit_text(input_method_t* im, const char* text);
ret_t input_method_commit_text_ex(input_method_t* im, bool replace, const char* text);
ret_t input_method_dispatch_key(input_method_t* im, uint32_t key);
ret_t input_method_dispatch_keys(input_method_t* im, uint32_t key);
ret_t input_method_dispatch_action(input_method_t* im);
ret_t input_method_update_action_button_info(input_method_t* im, const char* text, bool enable);
ret_t input_method_dispatch_candidates(input_method_t* im, const char* candidates, uint32_t count,
                                       int32_t selected);
ret_t input_method_dispatch_pre_candidates(input_method_t* im, const char* candidates,
                                           uint32_t count, int32_t selected);
ret_t input_method_dispatch_preedit(input_method_t* im);
ret_t input_method_dispatch_preedit_confirm(input_method_t* im);
ret_t input_method_dispatch_preedit_abort(input_method_t* im);

ret_t input_method_set_lang(input_method_t* im, const char* lang);
const char* input_method_get_lang(input_method_t* im);
ret_t input_method_search(input_method_t* im, const char* text);
bool input_method_is_native(input_method_t* im);

// The implementations. The null one is chosen by nothing; tests and tools install it.
input_method_t* input_method_null_create(void);
input_method_t* input_method_sdl_create(void);
input_method_t* input_method_default_create(void);
// The widget's "keyboard" property, else the keyboard window for its input type; NULL for the
// custom input types, which bring their own keyboard.
const char* input_method_default_get_keyboard_name(widget_t* widget);
