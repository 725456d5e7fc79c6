/*
 * Converts raw input events into widget calls and keeps the device state that lasts between
 * events. input_device_status_on_input_event is the entry point, and it records the target widget
 * first. Pointer events are rotated with pointer_event_rotate, stamped with the modifier bits and
 * passed on. A move to the last position is dropped, and a release soon after the previous one
 * adds a double click. Key events update the modifier bits, record the hold in a table of sixteen
 * entries and have their code mapped for shift and caps lock before they reach the key-grab widget
 * or the given widget. One repeating timer, started by a key going down and removed once no key is
 * held, sends at most one long press per hold.
 */
#include "framework/window_manager/input_device_status.h"

#include <SDL_keycode.h>

#include "core/log.h"
#include "core/system_info.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/input/widget_input.h"
#include "framework/window_manager/window_manager.h"

namespace {

// Measured between e->e.time of successive releases: releases at 1000 and 1250 give a gap of 250,
// which is a double click.
const uint64_t DOUBLE_CLICK_GAP_MS = 300;
// This is both the hold needed for a long press and the period of the timer that checks for one.
const uint32_t LONG_PRESS_MS = 1000;

struct shift_pair_t {
  uint8_t plain;
  uint8_t shifted;
};

// These pairs are used only while shift is down.
const shift_pair_t s_shift_pairs[] = {
    {'`', '~'}, {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'},  {'5', '%'}, {'6', '^'},
    {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'},  {'=', '+'}, {'[', '{'},
    {']', '}'}, {',', '<'}, {'.', '>'}, {'\\', '|'}, {'/', '?'}, {';', ':'}, {'\'', '"'},
};

struct modifier_t {
  uint32_t key;
  uint32_t bits;
};

// Each ctrl, shift and alt key sets a shared bit and a side bit, while both GUI keys and the menu
// key set one bit with no side.
const modifier_t s_modifiers[] = {
    {SDLK_LCTRL, INPUT_KEY_CTRL | INPUT_KEY_LCTRL},
    {SDLK_RCTRL, INPUT_KEY_CTRL | INPUT_KEY_RCTRL},
    {SDLK_LSHIFT, INPUT_KEY_SHIFT | INPUT_KEY_LSHIFT},
    {SDLK_RSHIFT, INPUT_KEY_SHIFT | INPUT_KEY_RSHIFT},
    {SDLK_LALT, INPUT_KEY_ALT | INPUT_KEY_LALT},
    {SDLK_RALT, INPUT_KEY_ALT | INPUT_KEY_RALT},
    {SDLK_LGUI, INPUT_KEY_CMD},
    {SDLK_RGUI, INPUT_KEY_CMD},
    {SDLK_MENU, INPUT_KEY_MENU},
};

bool has(const input_device_status_t* s, uint32_t bit) { return (s->keys & bit) != 0; }

void update_modifiers(input_device_status_t* s, uint32_t key, bool down) {
  if (key == SDLK_CAPSLOCK) {
    if (!down) s->keys ^= INPUT_KEY_CAPSLOCK;  // toggles on release
    return;
  }
  // A key down sets every bit of its entry and a key up clears them.
  for (const modifier_t& m : s_modifiers) {
    if (m.key != key) continue;
    if (down) {
      s->keys |= m.bits;
    } else {
      s->keys &= ~m.bits;
    }
  }
}

void write_key_modifiers(const input_device_status_t* s, key_event_t* e) {
  e->alt = has(s, INPUT_KEY_ALT);
  e->lalt = has(s, INPUT_KEY_LALT);
  e->ralt = has(s, INPUT_KEY_RALT);
  e->ctrl = has(s, INPUT_KEY_CTRL);
  e->lctrl = has(s, INPUT_KEY_LCTRL);
  e->rctrl = has(s, INPUT_KEY_RCTRL);
  e->shift = has(s, INPUT_KEY_SHIFT);
  e->lshift = has(s, INPUT_KEY_LSHIFT);
  e->rshift = has(s, INPUT_KEY_RSHIFT);
  e->cmd = has(s, INPUT_KEY_CMD);
  e->menu = has(s, INPUT_KEY_MENU);
  e->capslock = has(s, INPUT_KEY_CAPSLOCK);
}

// Pointer events carry only the shared bits, with no left or right variants.
void write_pointer_modifiers(const input_device_status_t* s, pointer_event_t* e) {
  e->alt = has(s, INPUT_KEY_ALT);
  e->ctrl = has(s, INPUT_KEY_CTRL);
  e->cmd = has(s, INPUT_KEY_CMD);
  e->menu = has(s, INPUT_KEY_MENU);
  e->shift = has(s, INPUT_KEY_SHIFT);
}

// Called with 0, it finds a free entry, because key 0 marks a slot as free.
key_pressed_info_t* find_pressed(input_device_status_t* s, uint32_t key) {
  for (key_pressed_info_t& info : s->pressed_keys) {
    if (info.key == key) return &info;
  }
  return nullptr;
}

bool any_pressed(const input_device_status_t* s) {
  for (const key_pressed_info_t& info : s->pressed_keys) {
    if (info.key != 0) return true;
  }
  return false;
}

widget_t* key_receiver(widget_t* widget) {
  widget_t* grab = widget_get_key_grab_widget(widget);
  return grab != nullptr ? grab : widget;
}

// The global emitter gets the event first. Only when it does not stop it does the window manager's
// keydown handler see EVT_KEY_LONG_PRESS with the raw key code. The entry is marked emitted in
// both cases, so a hold sends at most one long press.
void emit_long_press(input_device_status_t* s, key_pressed_info_t* info) {
  key_event_t e;
  key_event_init(&e, EVT_KEY_LONG_PRESS, s->widget, info->key);
  write_key_modifiers(s, &e);
  window_manager_t* wm = WINDOW_MANAGER(s->widget);
  bool stopped = wm->global_emitter != nullptr &&
                 emitter_dispatch(wm->global_emitter, &e.e) == RET_STOP;
  if (!stopped) {
    e.e.target = s->widget;
    widget_on_keydown(s->widget, &e);
  }
  log_debug("long press:%d\n", (int)info->key);
  info->emitted = true;
}

ret_t on_long_press_timer(const timer_info_t* timer) {
  input_device_status_t* s = (input_device_status_t*)timer->ctx;
  uint64_t now = time_now_ms();
  for (key_pressed_info_t& info : s->pressed_keys) {
    // Keys are checked only on timer ticks. A timer started at 0 finds a key pressed at 300 still
    // short at 1000 (700 ms) and emits it at 2000 (1700 ms), so a long press arrives between 1000
    // and about 2000 ms after the key went down.
    if (info.key != 0 && !info.emitted && !info.aborted && now - info.time >= LONG_PRESS_MS) {
      emit_long_press(s, &info);
    }
  }
  if (any_pressed(s)) return RET_REPEAT;
  // Clearing the id lets the next key down start a new timer.
  s->long_press_timer = 0;
  return RET_REMOVE;
}

void track_key_down(input_device_status_t* s, uint32_t key) {
  // A repeated down of a key already held keeps its entry and its first time, so the hold keeps
  // counting.
  if (find_pressed(s, key) == nullptr) {
    key_pressed_info_t* free_entry = find_pressed(s, 0);
    if (free_entry != nullptr) {
      // A seventeenth held key goes on untracked.
      *free_entry = key_pressed_info_t{key, false, time_now_ms(), false};
    }
  }
  // One timer serves all held keys.
  if (s->long_press_timer == 0) s->long_press_timer = timer_add(on_long_press_timer, s, LONG_PRESS_MS);
}

ret_t on_key_down(input_device_status_t* s, widget_t* widget, key_event_t* e) {
  // A hold is known by the code that went down, also when shift or caps lock change during
  // it, so that its release finds the same entry.
  uint32_t raw = e->key;
  key_pressed_info_t* held = find_pressed(s, raw);
  // The abort flag is read before tracking, but an aborted hold still updates the modifiers and
  // the table. Only its delivery is skipped.
  bool aborted = held != nullptr && held->aborted;
  update_modifiers(s, raw, true);
  track_key_down(s, raw);
  write_key_modifiers(s, e);
  // Mapping comes after update_modifiers, so the key's own modifier state is already applied.
  e->key = input_device_status_map_key(s, raw);
  if (aborted) return RET_OK;
  return widget_on_keydown(key_receiver(widget), e);
}

ret_t on_key_up(input_device_status_t* s, widget_t* widget, key_event_t* e) {
  uint32_t raw = e->key;
  key_pressed_info_t* held = find_pressed(s, raw);
  bool aborted = held != nullptr && held->aborted;
  // Modifiers are written before they are updated for the release, so releasing shift still
  // reports shift and releasing caps lock still reports the old caps state.
  write_key_modifiers(s, e);
  e->key = input_device_status_map_key(s, raw);
  ret_t ret = aborted ? RET_OK : widget_on_keyup(key_receiver(widget), e);
  update_modifiers(s, raw, false);
  // Zeroing frees the slot and ends any abort for that key, even when delivery was skipped.
  if (held != nullptr) *held = key_pressed_info_t{};
  return ret;
}

void rotate(pointer_event_t* e) { pointer_event_rotate(e, system_info_get_global()); }

ret_t on_pointer_up(input_device_status_t* s, widget_t* widget, pointer_event_t* e) {
  // The gap is unsigned and taken before rotation. With last_up_time still 0, the first release's
  // gap is its own timestamp.
  uint64_t gap = e->e.time - s->last_up_time;
  uint64_t last_time = e->e.time;
  rotate(e);
  write_pointer_modifiers(s, e);
  widget_on_pointer_up(widget, e);
  if (gap < DOUBLE_CLICK_GAP_MS) {
    pointer_event_t dbl;
    pointer_event_init(&dbl, EVT_DOUBLE_CLICK, widget, e->x, e->y);
    widget_dispatch_to_target(widget, &dbl.e);
    log_debug("double clicked\n");
    last_time = dbl.e.time;
  }
  fflush(stdout);
  s->last_x = e->x;
  s->last_y = e->y;
  s->pressed = false;
  s->last_up_time = last_time;
  return RET_OK;
}

}  // namespace

input_device_status_t* input_device_status_init(input_device_status_t* s) {
  return_value_if_fail(s != nullptr, nullptr);
  // After zeroing there are no modifiers, every slot is free and no timer is running.
  memset(s, 0, sizeof(*s));
  return s;
}

ret_t input_device_status_deinit(input_device_status_t* s) {
  return_value_if_fail(s != nullptr, RET_BAD_PARAMS);
  // A timer id of 0 means no timer is running.
  if (s->long_press_timer != 0) timer_remove(s->long_press_timer);
  s->long_press_timer = 0;
  return RET_OK;
}

uint32_t input_device_status_map_key(input_device_status_t* s, uint32_t key) {
  return_value_if_fail(s != nullptr, key);
  // Only printable ASCII is mapped, so control and wider codes pass through unchanged.
  if (key < 0x20 || key > 0x7E) return key;
  bool shift = has(s, INPUT_KEY_SHIFT);
  bool caps = has(s, INPUT_KEY_CAPSLOCK);
  // With shift, '1' gives '!'. With caps only, 'q' gives 'Q'. With shift and caps, 'q' still gives
  // 'Q' and 'Q' gives 'q'.
  if (shift) {
    for (const shift_pair_t& p : s_shift_pairs) {
      if (p.plain == key) return p.shifted;
    }
  }
  if (shift && caps && key >= 'A' && key <= 'Z') return key - 'A' + 'a';
  if ((shift || caps) && key >= 'a' && key <= 'z') return key - 'a' + 'A';
  return key;
}

// Aborted entries stay held. The timer skips them and their key events are swallowed until their
// key up clears them.
ret_t input_device_status_abort_all_pressed_keys(input_device_status_t* s) {
  return_value_if_fail(s != nullptr, RET_BAD_PARAMS);
  for (key_pressed_info_t& info : s->pressed_keys) {
    if (info.key != 0) info.aborted = true;
  }
  return RET_OK;
}

ret_t input_device_status_on_input_event(input_device_status_t* s, widget_t* widget, event_t* e) {
  return_value_if_fail(s != nullptr && e != nullptr, RET_BAD_PARAMS);
  // The long-press timer sends its events to this widget.
  s->widget = widget;
  switch (e->type) {
    case EVT_POINTER_DOWN: {
      pointer_event_t* p = (pointer_event_t*)e;
      rotate(p);
      // The position is recorded so that a following move to the same point is dropped.
      s->pressed = true;
      s->last_x = p->x;
      s->last_y = p->y;
      write_pointer_modifiers(s, p);
      widget_on_pointer_down(widget, p);
      break;
    }
    case EVT_POINTER_MOVE: {
      pointer_event_t* p = (pointer_event_t*)e;
      rotate(p);
      if (p->x == s->last_x && p->y == s->last_y) break;  // nothing moved
      s->last_x = p->x;
      s->last_y = p->y;
      write_pointer_modifiers(s, p);
      widget_on_pointer_move(widget, p);
      break;
    }
    case EVT_POINTER_UP: on_pointer_up(s, widget, (pointer_event_t*)e); break;
    // Wheel events get only the shared alt, ctrl and shift bits, and they are not rotated.
    case EVT_WHEEL: {
      wheel_event_t* w = (wheel_event_t*)e;
      w->alt = has(s, INPUT_KEY_ALT);
      w->ctrl = has(s, INPUT_KEY_CTRL);
      w->shift = has(s, INPUT_KEY_SHIFT);
      widget_on_wheel(widget, w);
      break;
    }
    case EVT_CONTEXT_MENU: {
      pointer_event_t* p = (pointer_event_t*)e;
      rotate(p);
      write_pointer_modifiers(s, p);
      widget_on_context_menu(widget, p);
      break;
    }
    case EVT_KEY_DOWN: on_key_down(s, widget, (key_event_t*)e); break;
    case EVT_KEY_UP: on_key_up(s, widget, (key_event_t*)e); break;
    // Multi-gesture events pass through with no rotation or modifiers.
    case EVT_MULTI_GESTURE: widget_on_multi_gesture(widget, (multi_gesture_event_t*)e); break;
    default: break;
  }
  // Returns RET_OK whatever the widget handlers returned.
  return RET_OK;
}
