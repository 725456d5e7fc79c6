#pragma once
// The soft keyboard: a window whose buttons type text, send keys, switch pages or steer the
// edit through the input method, each by its name. Physical keys pressed while it has the
// focus go to the input method too.
#include "core/darray.h"
#include "core/str.h"
#include "framework/window/window_base.h"

typedef struct _keyboard_t {
  window_base_t window;
  widget_t* last_key;       // the button clicked last
  darray_t action_buttons;  // the buttons named "action", not owned
  uint32_t action_info_id;
  uint32_t opt_timer_id;  // a multi-character key waiting for its next click, 0 = none
  str_t opt_char;
  int32_t keys_down;  // physical keys pressed here and not yet released
} keyboard_t;

widget_t* keyboard_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* keyboard_cast(widget_t* widget);
ret_t keyboard_close(widget_t* widget);
