#pragma once
// The started toolkit as the program starts it (SDL's dummy video driver, this build's resource
// tree, the engine with its extension and widget functions) under a clock the test moves, with
// a window "sw_main" open, and a script context whose "self" is one of its widgets. Script
// functions are called directly, so that their own return codes and results can be read.
#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <string>

#include "framework/widget/widget.h"
#include "script/support/script_values.h"
#include "script/vscript.h"

class ScriptToolkitTest : public ::testing::Test, protected ScriptValues {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls the registered function with the arguments; its return code. The result stays in
  // result_ until the next call.
  ret_t call(const char* name, std::vector<value_t> args);
  std::string error_message() const;
  // The widget the result wraps, or NULL.
  widget_t* result_widget() const;
  std::string result_str() const;
  // Moves the clock by ms in steps of 10 ms, running due timers and idle callbacks.
  void advance(uint32_t ms);
  // Runs the main loop (layout, paint, animations) for ms of the clock.
  void pump(uint32_t ms);
  // Runs fn at every step of the main loop (nested ones too) until it answers true.
  void at_each_step(std::function<bool()> fn);
  widget_t* find(const char* name) { return widget_lookup(win, name, true); }

  widget_t* win = NULL;
  widget_t* self = NULL;
  ve_object_t* ctx = NULL;
  vscript_t* vscript = NULL;
  value_t result_{};
};
