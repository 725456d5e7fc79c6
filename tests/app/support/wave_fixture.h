#pragma once
// A model's test tab built from a small UI description (drawing buttons, chart view with "x0",
// "y0" and series, channel images, chart tool buttons), bound to a wave page whose CSV logger
// writes into a fresh temporary folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wave_page.h"
#include "module_link/csv_logger.h"
#include "module_link/model_config.h"
#include "framework/widget/widget_factory.h"
#include "paint_harness.h"

class WavePageTest : public PaintTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds the tab of model with series s0 .. s<series - 1> of that capacity and binds a page
  // with values_per_sample channels, all enabled.
  void build(const char* model, uint32_t values_per_sample, uint32_t series = 2,
             uint32_t capacity = 1000);
  void click(widget_t* w);
  widget_t* find(const char* name) { return widget_lookup(main, name, true); }
  widget_t* chart() { return page->chart; }
  widget_t* x0() { return widget_lookup(page->chart, "x0", false); }
  widget_t* y0() { return widget_lookup(page->chart, "y0", false); }
  std::vector<float> points(const char* series);
  static std::string text_of(widget_t* w);
  // The text of every part file of the running recording, by part index.
  std::string part(int32_t index);
  bool log_has_files();
  // From here on the samples' times and the CSV rows' times are read from a wall clock the test
  // moves on with pass; it starts at 10:00:00.437 local time on a day of 2027.
  void drive_wall_clock();
  static void pass(int64_t ms);
  static int64_t wall_ms();
  // A two-channel reply (20, 21) ms after the one before on that clock; its time goes to times.
  void reply_after(std::vector<int64_t>& times, int64_t ms);
  // Moves the toolkit's clock (the one of the timers and the strips) on by ms, without running
  // the timers; from the first call on, it moves only so.
  static void pass_ui(uint32_t ms);

  widget_factory_t* widgets = NULL;
  widget_t* main = NULL;
  wave_page_t* page = NULL;
  csv_logger_t logger = {};
  model_config_t settings = {};
  std::string dir;
  std::string old_cwd;
};
