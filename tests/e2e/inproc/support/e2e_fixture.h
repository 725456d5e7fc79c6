#pragma once
// The program as a user meets it, in process: the application started on a virtual X display
// (xvfb_display.cpp) with a simulated module behind a pseudo-terminal offered as a port; input
// arrives as SDL events at the centre of widgets found by name, and a screenshot of the display
// is kept after each step (build folder, e2e-shots/).
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/support/app_window_fixture.h"
#include "app/wave_page.h"
#include "sim/module_model.h"

// One CSV log as the user would open it: what precedes the column header, the header, the rows.
struct csv_log_t {
  bool bom = false;
  std::vector<std::string> settings;  // lines before the header, without their line ends
  std::vector<std::string> header;    // the fields of the header line
  std::vector<std::vector<std::string>> rows;
  bool ends_with_newline = false;
};

class E2eTest : public AppWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the UI clock ms forward in 10 ms steps (the last one shorter when ms asks for it),
  // pumping after each: timers, animations and the wait-all watchdog run without the test
  // sleeping. The reader thread and the module keep real time.
  void Advance(uint32_t ms);
  // Stops the UI clock where it is for the rest of the test: from now on only Advance moves it,
  // so a test can read a timer's bounds to the millisecond.
  void HoldClock();
  // The UI clock: what the toolkit's timers go by.
  static uint64_t Now();
  // The first widget of that name under the widget named scope.
  widget_t* In(const char* scope, const char* name);
  // A left click at the widget's centre, as SDL events, then a few main-loop steps. Places are
  // global ones: a widget inside a scrolled view is clicked where it is shown.
  void ClickOn(widget_t* widget);
  void ClickOn(const char* name) { ClickOn(Find(name)); }
  void DoubleClickOn(widget_t* widget);
  // A left-button drag across the widget between two points given as fractions of its size.
  void Drag(widget_t* widget, float x0, float y0, float x1, float y1);
  // Opens the combo's list and clicks the option of that text; false when it is not listed.
  bool Choose(widget_t* combo, const char* option);
  // Replaces an edit's text by typing: End, enough Backspaces, then the text.
  void Type(widget_t* edit, const char* text);
  void Key(SDL_Keycode key);
  // A wheel turn of y steps (negative: down) with the pointer over the widget's centre.
  void Wheel(widget_t* over, int32_t y);
  void ResizeWindow(int32_t w, int32_t h);
  void Shot(const char* step);
  // Moves the UI clock until the newest status strip shows text and has faded in completely
  // (a strip is named at once but painted transparent at first); false when it does not within
  // ui_ms of the clock.
  bool WaitForStrip(const std::string& text, uint32_t ui_ms = 3000);

  // The product's page, then one of its tabs ("config_tab_button", "test_tab_button", ...).
  void ShowProduct(const char* model);
  void ShowTab(const char* model, const char* tab);
  // Chooses the simulator's port and opens it with the panel's button.
  void OpenPort();
  // vor2323 streaming at `rate` samples a second from its test tab, with at least `rows` rows
  // recorded; its wave page, or null (with a failure) when the rows do not come.
  wave_page_t* StartVor2323Streaming(uint32_t rate, uint32_t rows);
  // Frames the module received since the last call, each as upper-case hex bytes.
  std::vector<std::string> NewFrames();
  static std::string Text(widget_t* widget);
  // Waits (real time) until every queued command was written and answered.
  void Settle(uint32_t ms = 300);

  // The curve of a channel (0-based) of a wave page, and its number of points.
  static widget_t* Series(wave_page_t* page, uint32_t channel);
  static uint32_t Points(wave_page_t* page, uint32_t channel);
  // The model's log against its curves and the module: one row per point of each enabled
  // curve, equal values, disabled channels empty, and consecutive samples of the module's wave.
  void CheckLog(const char* model, wave_page_t* page, const std::vector<uint32_t>& enabled,
                uint32_t values_per_sample);
  // The module's sample number of the first row (the one whose wave the first rows follow);
  // -1 when there is none.
  static int64_t FirstSample(const csv_log_t& log, uint32_t channel);

  // The newest log of the model in "log/", or an empty record without one.
  static csv_log_t ReadLog(const char* model);
  static std::vector<std::string> LogFiles(const char* model);

  std::unique_ptr<module_sim_t> sim;
  std::unique_ptr<module_model_t> module;

 private:
  void PushPointer(uint32_t type, point_t p);

  SDL_Window* window_ = NULL;
  size_t frames_seen_ = 0;
  int shots_ = 0;
};
