#pragma once
// The toolkit started over SDL's dummy driver with the real resource tree and every widget kind,
// a main window built from a small UI description, the status strip bound to it, and a fresh
// working folder for the settings files. Commands the pages send are recorded, not written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widget/widget.h"
#include "module_link/support/cmd_recorder.h"
#include "module_link/support/temp_dir.h"

class ModelPageTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds the main window from the children's description; it also holds the status strip.
  widget_t* Load(const std::string& children);
  // The program's own main window, "main/main".
  widget_t* LoadMain();
  // Opens a pseudo-terminal as the serial port, so that applies are reachable.
  void OpenPort();
  // The texts of the status strips shown so far, oldest first.
  std::vector<std::string> StripTexts();
  // The ids of the commands recorded so far, in order.
  std::vector<int32_t> SentIds();
  widget_t* Find(const char* name);
  std::string Text(const char* name);
  void SetText(const char* name, const char* text);
  bool Checked(const char* name);
  void Check(const char* name, bool value);
  void Click(const char* name);

  widget_t* main_window = NULL;
  CmdRecorder recorder;
  int pty_master = -1;
  int pty_slave = -1;
};
