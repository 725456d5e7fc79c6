/*
 * Exercises the input device status tracker. It covers modifier state and shift and caps lock
 * mapping, double clicks made from pointer events, dropping of repeated moves, and long-press
 * detection on a timer. Events go in through input_device_status_on_input_event with the window
 * manager as the target. record catches what the tracker dispatches back, logging every type and
 * each key code. The timer manager is rebuilt on a clock that hold_for moves forward, so the
 * long-press timer fires only when a test asks for it.
 */
#include "framework/window_manager/input_device_status.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/time_now.h"
#include "core/timer.h"
#include "framework/support/screen_fixture.h"

namespace {

// The timers run on a clock the test moves forward.
uint64_t s_offset = 0;
uint64_t moved_now(void) { return time_now_ms() + s_offset; }

class InputDeviceStatusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    widget_resize(wm, 800, 480);
    // The fixture's timer manager is replaced with one on moved_now, so timer_dispatch sees the
    // offset clock; the offset is reset before the new manager reads it.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_offset = 0;
    timer_prepare(moved_now);
    input_device_status_init(&s);
    for (int32_t type : {EVT_KEY_DOWN, EVT_KEY_UP, EVT_KEY_LONG_PRESS, EVT_DOUBLE_CLICK,
                         EVT_POINTER_MOVE}) {
      widget_on(wm, type, record, this);
    }
  }
  void TearDown() override {
    input_device_status_deinit(&s);
    ScreenTest::TearDown();
  }
  static ret_t record(void* ctx, event_t* e) {
    InputDeviceStatusTest* t = (InputDeviceStatusTest*)ctx;
    t->seen.push_back(e->type);
    if (key_event_t* k = key_event_cast(e)) t->keys.push_back(k->key);
    return RET_OK;
  }
  void key(int32_t type, uint32_t code) {
    key_event_t e;
    key_event_init(&e, type, wm, code);
    input_device_status_on_input_event(&s, wm, &e.e);
  }
  void pointer(int32_t type, int32_t x, int32_t y, uint64_t time) {
    pointer_event_t e;
    pointer_event_init(&e, type, wm, x, y);
    e.e.time = time;
    input_device_status_on_input_event(&s, wm, &e.e);
  }
  int count(int32_t type) { return (int)std::count(seen.begin(), seen.end(), type); }
  // Runs the long-press timer as if the hold had lasted ms.
  void hold_for(uint32_t ms) {
    for (key_pressed_info_t& info : s.pressed_keys) {
      // Backdating each held key's press time by ms, and moving the clock on by the same ms, makes
      // the hold look ms long to the timer. Free slots, whose key is 0, are skipped.
      if (info.key != 0) info.time -= ms;
    }
    s_offset += ms;
    timer_dispatch();
  }

  input_device_status_t s;
  std::vector<int32_t> seen;
  std::vector<uint32_t> keys;
};

TEST_F(InputDeviceStatusTest, MapsShiftAndCapsLock) {
  struct {
    uint32_t keys;
    uint32_t in;
    uint32_t out;
  } cases[] = {
      {INPUT_KEY_CAPSLOCK, 'a', 'A'},
      {INPUT_KEY_CAPSLOCK | INPUT_KEY_SHIFT, 'a', 'A'},
      {INPUT_KEY_CAPSLOCK | INPUT_KEY_SHIFT, 'A', 'a'},
      {INPUT_KEY_SHIFT, '1', '!'},
      {INPUT_KEY_SHIFT, '/', '?'},
      {INPUT_KEY_SHIFT, '\'', '"'},
      {INPUT_KEY_SHIFT, SDLK_UP, SDLK_UP},
      {INPUT_KEY_SHIFT, SDLK_F1, SDLK_F1},
      {INPUT_KEY_SHIFT | INPUT_KEY_CAPSLOCK, SDLK_CAPSLOCK, SDLK_CAPSLOCK},
      {0, 'a', 'a'},
  };
  // Under caps lock with shift, a letter's case is swapped both ways ('a' to 'A', 'A' to 'a').
  // Shift alone turns digits and punctuation into their shifted symbols. Arrows, F1 and caps lock
  // itself pass through unchanged.
  for (const auto& c : cases) {
    s.keys = c.keys;
    EXPECT_EQ(input_device_status_map_key(&s, c.in), c.out) << c.in;
  }
}

TEST_F(InputDeviceStatusTest, ModifierKeys) {
  key(EVT_KEY_DOWN, SDLK_LSHIFT);
  key(EVT_KEY_DOWN, SDLK_RSHIFT);
  key(EVT_KEY_UP, SDLK_RSHIFT);
  EXPECT_FALSE(s.keys & INPUT_KEY_SHIFT);  // one release clears shift
  EXPECT_TRUE(s.keys & INPUT_KEY_LSHIFT);
  // Caps lock toggles on each press and release, so two rounds leave it off.
  for (int i = 0; i < 2; i++) {
    key(EVT_KEY_DOWN, SDLK_CAPSLOCK);
    key(EVT_KEY_UP, SDLK_CAPSLOCK);
  }
  EXPECT_FALSE(s.keys & INPUT_KEY_CAPSLOCK);
}

TEST_F(InputDeviceStatusTest, DoubleClickWithinThreeHundredMilliseconds) {
  // The double click goes down the target chain of the window manager.
  widget_t* target = widget_create(wm, widget_base_vt(), 0, 0, 800, 480);
  wm->target = target;
  widget_on(target, EVT_DOUBLE_CLICK, record, this);
  // Two press and release pairs 250 ms apart make one double click, even though the second lands
  // far from the first.
  pointer(EVT_POINTER_DOWN, 10, 10, 1000);
  pointer(EVT_POINTER_UP, 10, 10, 1000);
  pointer(EVT_POINTER_DOWN, 400, 300, 1250);
  pointer(EVT_POINTER_UP, 400, 300, 1250);
  EXPECT_EQ(count(EVT_DOUBLE_CLICK), 1);
  seen.clear();
  // Bare releases 300 ms apart, with no presses, make no double click.
  pointer(EVT_POINTER_UP, 10, 10, 5000);
  pointer(EVT_POINTER_UP, 10, 10, 5300);
  EXPECT_EQ(count(EVT_DOUBLE_CLICK), 0);
}

TEST_F(InputDeviceStatusTest, MoveToTheSamePlaceIsDropped) {
  pointer(EVT_POINTER_MOVE, 5, 5, 1);
  pointer(EVT_POINTER_MOVE, 5, 5, 2);
  // The second move repeats the last position and is not passed on.
  EXPECT_EQ(count(EVT_POINTER_MOVE), 1);
}

TEST_F(InputDeviceStatusTest, OneLongPressPerHold) {
  key(EVT_KEY_DOWN, 'a');
  // After 1200 ms, a second key down for 'a' (auto-repeat) continues the same hold, and 1300 ms
  // more fire exactly one long press for the whole hold.
  hold_for(1200);
  key(EVT_KEY_DOWN, 'a');  // auto-repeat keeps the hold
  hold_for(1300);
  EXPECT_EQ(count(EVT_KEY_LONG_PRESS), 1);
  // The release frees the key's slot, so no entry with a nonzero key remains.
  key(EVT_KEY_UP, 'a');
  EXPECT_EQ(std::find_if(s.pressed_keys, s.pressed_keys + MAX_PRESSED_KEYS_NR,
                    [](const key_pressed_info_t& i) { return i.key != 0; }),
            s.pressed_keys + MAX_PRESSED_KEYS_NR);
}

TEST_F(InputDeviceStatusTest, AbortedHoldGoesNowhere) {
  key(EVT_KEY_DOWN, 'a');
  seen.clear();
  // After the abort, neither the new key down, the 2500 ms hold nor the release of 'a' reaches the
  // window manager.
  input_device_status_abort_all_pressed_keys(&s);
  key(EVT_KEY_DOWN, 'a');
  hold_for(2500);
  key(EVT_KEY_UP, 'a');
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputDeviceStatusTest, ReleaseFindsItsPressWhenShiftChangesDuringTheHold) {
  key(EVT_KEY_DOWN, 'a');
  key(EVT_KEY_DOWN, SDLK_LSHIFT);
  key(EVT_KEY_UP, 'a');  // would map to 'A' now
  key(EVT_KEY_UP, SDLK_LSHIFT);
  seen.clear();
  // The release cleared the 'a' entry despite the shift, so the hold finds nothing to fire. A
  // long_press_timer of 0 shows no timer is left.
  hold_for(2500);
  EXPECT_EQ(count(EVT_KEY_LONG_PRESS), 0);  // no entry outlived its key
  EXPECT_EQ(s.long_press_timer, 0u);
}

}  // namespace
