#pragma once
// The real toolkit start-up (SDL's dummy video driver, the build's resource tree) with the
// extended and chart widgets, a window built from a small UI description holding the status
// strip's template, the commands the pages queue recorded instead of sent, and a fresh working
// folder for the settings files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_link/support/cmd_recorder.h"
#include "app/wave_page.h"
#include "framework/widget/widget.h"

class ModelPagesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds xml (children of the window, beside the status strip's template) into the window.
  widget_t* Load(const std::string& xml);
  widget_t* Find(const char* name) { return widget_lookup(win, name, true); }
  // The text of the newest status strip, "" when none was shown.
  std::string StripText();
  // The commands queued since the last call, as (command id, frame parameters) pairs.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> TakeCmds();
  void Step(int n = 1);
  static void Click(widget_t* widget);

  widget_t* win = NULL;
  // A test tab's record with the defaults of a new page, for the model's handlers to fill.
  wave_page_t wave = {};
  CmdRecorder recorder;
  std::string dir_;
  std::string old_cwd_;
};
