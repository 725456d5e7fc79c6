#pragma once
// A small window manager behind the window-manager interface for the screen tests: it stacks
// windows and sends their window events at once, records the input that reaches it, paints
// each dirty frame in one colour, and a fixture that installs it with the idle and timer
// managers (and, on request, SDL with the dummy video driver).
#include <gtest/gtest.h>

#include <vector>

#include "core/color.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/window_manager/window_manager.h"

struct input_record_t {
  int32_t type;
  int32_t x;
  int32_t y;
  int32_t button;
  int32_t pressed;
  uint32_t key;
  int32_t dy;
};

typedef struct _screen_wm_t {
  window_manager_t wm;
  std::vector<input_record_t>* inputs;
  int32_t paints;
  color_t colour;  // filled over every dirty frame
} screen_wm_t;

widget_t* screen_wm_create(void);
screen_wm_t* screen_wm(widget_t* wm);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts SDL on the dummy video driver (no GL libraries to load) and builds the main loop over it.
  void start_loop(uint32_t w = 320, uint32_t h = 240);
  void run_idles();
  const std::vector<input_record_t>& inputs() { return *screen_wm(wm)->inputs; }

  widget_t* wm = NULL;
  main_loop_t* loop = NULL;
};
