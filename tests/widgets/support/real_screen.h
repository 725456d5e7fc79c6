#pragma once
// The real default window manager over an in-memory display, a clock the tests move, and a
// main loop whose every step moves that clock on, runs the timers and idle callbacks, and
// then a scripted action: nested loops (modal dialogs, toasts) run to their end in a test.
#include <gtest/gtest.h>

#include <functional>

#include "core/main_loop.h"
#include "framework/widget/widget.h"

class RealScreenTest : public ::testing::Test {
 public:
  static const int32_t W = 320;
  static const int32_t H = 240;
  static const uint32_t STEP_MS = 10;
  // Steps a nested loop may take before the test gives up on it.
  static const uint32_t MAX_STEPS = 100000;

  static uint64_t now;
  // Called after each step of the loop with the number of that step (1 for the first).
  std::function<void(uint32_t)> on_step;
  uint32_t steps = 0;

 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs idle callbacks and timers without moving the clock.
  void settle();
  // Moves the clock on in steps of STEP_MS, running what falls due.
  void advance(uint32_t ms);
  ret_t send_pointer(widget_t* target, uint32_t type, int32_t x, int32_t y);

  widget_t* wm = NULL;
  main_loop_t loop{};
};
