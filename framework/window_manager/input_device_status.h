#pragma once
// What the window manager knows about the input devices between events: the pointer position
// and button, the modifier keys, the keys being held (for long presses) and the time of the
// last release (for double clicks). Every input event passes through it on its way in.
#include "framework/widget/widget.h"

#define MAX_PRESSED_KEYS_NR 16

typedef struct _key_pressed_info_t {
  uint32_t key;  // 0: a free entry
  bool emitted;  // the long press of this hold has been sent
  uint64_t time;
  bool aborted;  // the rest of this hold goes nowhere
} key_pressed_info_t;

// Bits of input_device_status_t.keys.
enum {
  INPUT_KEY_CTRL = 1 << 0,
  INPUT_KEY_ALT = 1 << 1,
  INPUT_KEY_SHIFT = 1 << 2,
  INPUT_KEY_LCTRL = 1 << 3,
  INPUT_KEY_LALT = 1 << 4,
  INPUT_KEY_LSHIFT = 1 << 5,
  INPUT_KEY_RCTRL = 1 << 6,
  INPUT_KEY_RALT = 1 << 7,
  INPUT_KEY_RSHIFT = 1 << 8,
  INPUT_KEY_CMD = 1 << 9,
  INPUT_KEY_MENU = 1 << 10,
  INPUT_KEY_CAPSLOCK = 1 << 11,
};

typedef struct _input_device_status_t {
  uint32_t keys;
  int32_t last_x;
  int32_t last_y;
  bool pressed;
  uint64_t last_up_time;
  widget_t* widget;  // where the events go: the window manager
  uint32_t long_press_timer;
  key_pressed_info_t pressed_keys[MAX_PRESSED_KEYS_NR];
} input_device_status_t;

input_device_status_t* input_device_status_init(input_device_status_t* s);
ret_t input_device_status_on_input_event(input_device_status_t* s, widget_t* widget, event_t* e);
ret_t input_device_status_abort_all_pressed_keys(input_device_status_t* s);
uint32_t input_device_status_map_key(input_device_status_t* s, uint32_t key);
// Stops the long-press timer; the record's owner calls it before the record goes.
ret_t input_device_status_deinit(input_device_status_t* s);
