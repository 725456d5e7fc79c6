#pragma once
// The program's own start-up of the toolkit over the build's resource tree, inside a fresh
// temporary folder (the settings and CSV files land there), shut down after each test.
#include <gtest/gtest.h>

#include <string>

#include "framework/widget/widget.h"
#include "module_link/support/temp_dir.h"

class AppWindowTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs main-loop steps (timers, idles, paints) and the module link's delivery pass.
  void Pump(int steps = 1);
  // Pumps until cond holds or about timeout_ms have passed; the last value of cond.
  template <typename F>
  bool PumpUntil(F cond, uint32_t timeout_ms = 3000);
  // The first widget of that name in the main window (depth first).
  widget_t* Find(const char* name);
  void Click(widget_t* widget);
  // The newest status strip's text and background ("" and 0 without one).
  std::string Status(uint32_t* background = NULL);

  bool started_ = false;
};

void app_window_test_sleep_ms(uint32_t ms);

template <typename F>
bool AppWindowTest::PumpUntil(F cond, uint32_t timeout_ms) {
  for (uint32_t waited = 0; waited < timeout_ms; waited += 5) {
    Pump();
    if (cond()) return true;
    app_window_test_sleep_ms(5);
  }
  return cond();
}
