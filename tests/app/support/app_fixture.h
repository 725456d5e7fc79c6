#pragma once
// The started toolkit (SDL's dummy video driver, this build's resource tree, every widget kind)
// under a clock the test moves by hand, in a fresh temporary working folder (the settings and
// CSV files land there), with a window to build UI descriptions in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widget/widget.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Moves the clock by ms in steps of 10 ms, running the due timers (and with them the
  // animators) and the idle callbacks after each step.
  void advance(uint32_t ms);
  // A UI description built inside the test window; its root.
  widget_t* load(const char* xml);
  widget_t* find(const char* name) { return widget_lookup(win, name, true); }
  // A click event sent straight to the widget; the dispatch result.
  ret_t click(widget_t* widget);
  static std::string utf8_text(widget_t* widget);
  static std::string read_file(const std::string& path);
  // Puts a stand-in for xdg-open first on PATH; it writes its argument count and arguments,
  // one per line, to the file opener_out (restored at the end of the test).
  void install_fake_opener();
  // The lines the stand-in wrote (empty after 5 s without); the file is removed, so the next
  // open can be waited for in turn.
  std::vector<std::string> wait_for_opener();

  widget_t* win = NULL;
  std::string dir;
  std::string opener_out;

 private:
  std::string old_cwd_;
  std::string old_path_;
  bool path_changed_ = false;
};
