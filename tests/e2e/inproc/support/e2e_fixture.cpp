/*
 * Drives the application in process as a user would, with a simulated module's port offered to it
 * and input pushed as SDL events onto its window, then pumped through the main loop. The toolkit's
 * clock is replaced by skewed_now, which shares the file-level s_skew_ms and s_held_ms with
 * Advance and HoldClock, so timers and animations move without the test sleeping. Primitive
 * gestures (PushPointer, Key, Wheel) build up into clicks, drags, typing and combo choices, and
 * those into product, tab, port and streaming steps. Checks read widget text, the status strip,
 * frames the module received, and the newest CSV log, which CheckLog matches against chart points
 * and the module's wave via FirstSample. SetUp must run first: it installs the clock and marks the
 * main loop running.
 */
#include "e2e/inproc/support/e2e_fixture.h"

#include <dirent.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <math.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "chart/series.h"
#include "core/main_loop.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/native_window/native_window_sdl.h"
#include "framework/window_manager/window_manager.h"
#include "widgets/combo_box_item.h"

extern char** environ;

namespace {

// Granularity of Advance and of WaitForStrip's polling, in UI-clock milliseconds.
const uint32_t STEP_MS = 10;
const int CLICK_STEPS = 3;
const uint32_t FRAME_MS = 20;
// Compared with the first three bytes of a log file, and stripped from the text when they match.
const char* const BOM = "\xEF\xBB\xBF";

// Offset added to real time while the clock is not held; Advance grows it, and SetUp resets it so
// no test inherits another's skew.
uint64_t s_skew_ms = 0;
// While held (0 or more), the UI clock stands at this value and moves only with Advance.
int64_t s_held_ms = -1;

// Installed as the timer manager's get_time. For example, real time 1000 with skew 250 gives 1250;
// once HoldClock fixes it at 1250, it stays there until Advance adds to it.
uint64_t skewed_now(void) {
  return s_held_ms >= 0 ? (uint64_t)s_held_ms : time_now_ms() + s_skew_ms;
}

// Two upper-case hex digits per byte, separated by single spaces with none in front: {0xAA, 0x55,
// 0x00} gives "AA 55 00". An empty input gives "". The four-byte buffer fits " XX" plus the
// terminator.
std::string hex(const bytes_t& bytes) {
  std::string out;
  char b[4];
  for (uint8_t v : bytes) {
    snprintf(b, sizeof(b), out.empty() ? "%02X" : " %02X", v);
    out += b;
  }
  return out;
}

// Splits on every comma with no quoting: "a,,b" gives {"a", "", "b"}, and "a,b," gives {"a", "b"}.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // Every field is followed by ","; anything after the last one is a field of its own.
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// Only the separator positions are checked, not the digits.
bool is_row(const std::string& line) {
  // "YYYYMMDD HH:MM:SS," opens every row.
  return line.size() >= 18 && line[8] == ' ' && line[11] == ':' && line[14] == ':' &&
         line[17] == ',';
}

// Looks argv[0] up on PATH, runs it with this process's environment and blocks until it exits. Its
// exit status is discarded, and if the spawn fails it returns without waiting.
void run(const char* const argv[]) {
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], NULL, NULL, (char* const*)argv, environ) != 0) return;
  waitpid(pid, NULL, 0);
}

}  // namespace

// The simulator and its port variable come before the base fixture and application_init, so the
// port is already in the environment when they start.
void E2eTest::SetUp() {
  sim = std::make_unique<module_sim_t>();
  ASSERT_TRUE(sim->ok());
  module = std::make_unique<module_model_t>(sim.get());
  setenv("CORVANA_EXTRA_PORTS", sim->port().c_str(), 1);
  AppWindowTest::SetUp();
  if (HasFatalFailure()) return;
  s_skew_ms = 0;
  s_held_ms = -1;
  // From here on, every toolkit timer goes by skewed_now rather than real time.
  timer_manager()->get_time = skewed_now;
  ASSERT_EQ(application_init(), RET_OK);
  native_window_sdl_t* nw = (native_window_sdl_t*)native_window_sdl_get_shared();
  ASSERT_NE(nw, nullptr);
  // Kept for the window ID of each pushed event and for the screenshot crop.
  window_ = nw->window;
  // What running the loop would set: input is dropped by a loop that is not running.
  main_loop()->running = 1;
  Pump(5);
}

void E2eTest::TearDown() {
  AppWindowTest::TearDown();
  // The port is closed by now: the module can go.
  module.reset();
  sim.reset();
  unsetenv("CORVANA_EXTRA_PORTS");
}

// For example, ms = 25 moves the clock in steps of 10, 10 and 5, pumping after each; ms = 0 does
// nothing. A held clock moves itself, otherwise the skew grows.
void E2eTest::Advance(uint32_t ms) {
  for (uint32_t done = 0; done < ms;) {
    uint32_t step = std::min(STEP_MS, ms - done);
    if (s_held_ms >= 0) {
      s_held_ms += step;
    } else {
      s_skew_ms += step;
    }
    done += step;
    Pump();
  }
}

// Freezes the clock at its current skewed value; s_held_ms stays set until the next SetUp resets
// it.
void E2eTest::HoldClock() { s_held_ms = (int64_t)skewed_now(); }

uint64_t E2eTest::Now() { return skewed_now(); }

// Returns NULL when the scope is not found; the true argument lets the lookup search below direct
// children.
widget_t* E2eTest::In(const char* scope, const char* name) {
  widget_t* parent = Find(scope);
  return parent != NULL ? widget_lookup(parent, name, true) : NULL;
}

// A motion event carries only the position; every other type is built as a left-button event,
// pressed only for SDL_MOUSEBUTTONDOWN. Events only queue here and take effect when Pump runs.
void E2eTest::PushPointer(uint32_t type, point_t p) {
  SDL_Event e = {};
  uint32_t id = SDL_GetWindowID(window_);
  if (type == SDL_MOUSEMOTION) {
    e.motion.type = type;
    e.motion.windowID = id;
    e.motion.x = p.x;
    e.motion.y = p.y;
  } else {
    e.button.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = p.x;
    e.button.y = p.y;
  }
  SDL_PushEvent(&e);
}

void E2eTest::ClickOn(widget_t* widget) {
  ASSERT_NE(widget, nullptr);
  // For example, an 80x30 widget is hit at local (40,15), which widget_to_global turns into window
  // coordinates.
  point_t p = point_init(widget->w / 2, widget->h / 2);
  widget_to_global(widget, &p);
  PushPointer(SDL_MOUSEMOTION, p);
  PushPointer(SDL_MOUSEBUTTONDOWN, p);
  PushPointer(SDL_MOUSEBUTTONUP, p);
  Pump(CLICK_STEPS);
}

// Fractions scale the widget's size: at width 200, x0 = 0.25 gives 50. The press is pumped before
// any motion. Going from x 50 to 150, the five moves land at 70, 90, 110, 130 and 150, each pumped
// on its own.
void E2eTest::Drag(widget_t* widget, float x0, float y0, float x1, float y1) {
  ASSERT_NE(widget, nullptr);
  point_t from = point_init((int32_t)(widget->w * x0), (int32_t)(widget->h * y0));
  point_t to = point_init((int32_t)(widget->w * x1), (int32_t)(widget->h * y1));
  widget_to_global(widget, &from);
  widget_to_global(widget, &to);
  PushPointer(SDL_MOUSEMOTION, from);
  PushPointer(SDL_MOUSEBUTTONDOWN, from);
  Pump();
  const int STEPS = 5;
  for (int i = 1; i <= STEPS; i++) {
    PushPointer(SDL_MOUSEMOTION, point_init((int32_t)(from.x + (to.x - from.x) * i / STEPS),
                                            (int32_t)(from.y + (to.y - from.y) * i / STEPS)));
    Pump();
  }
  PushPointer(SDL_MOUSEBUTTONUP, to);
  Pump(CLICK_STEPS);
}

// Two complete clicks pumped one after the other; each SDL event still carries clicks = 1.
void E2eTest::DoubleClickOn(widget_t* widget) {
  ClickOn(widget);
  ClickOn(widget);
}

// The list is expected as the top window after 300 ms of UI clock. If several items match, the
// last one wins. The close wait is bounded at 40 × 50 = 2000 ms, and the result is judged by the
// combo's own text afterwards.
bool E2eTest::Choose(widget_t* combo, const char* option) {
  ClickOn(combo);
  Advance(300);  // the list opens
  widget_t* list = window_manager_get_top_window(window_manager());
  widget_t* item = NULL;
  for (int32_t i = 0; list != NULL && i < widget_count_children(list); i++) {
    widget_t* child = widget_get_child(list, i);
    if (combo_box_item_cast(child) != NULL && Text(child) == option) item = child;
  }
  if (item == NULL) return false;
  ClickOn(item);
  // The list closes (animated) before anything below it can be clicked.
  for (int i = 0; i < 40 && window_manager_get_top_window(window_manager()) == list; i++) {
    Advance(50);
  }
  return Text(combo) == option;
}

void E2eTest::Key(SDL_Keycode key) {
  // Down and up are queued together and handled in a single pump.
  for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e = {};
    e.key.type = type;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  Pump();
}

// The motion goes first, so the wheel event reaches the widget under the pointer.
void E2eTest::Wheel(widget_t* over, int32_t y) {
  ASSERT_NE(over, nullptr);
  point_t p = point_init(over->w / 2, over->h / 2);
  widget_to_global(over, &p);
  PushPointer(SDL_MOUSEMOTION, p);
  SDL_Event e = {};
  e.wheel.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(window_);
  e.wheel.y = y;
  SDL_PushEvent(&e);
  Pump(CLICK_STEPS);
}

void E2eTest::Type(widget_t* edit, const char* text) {
  ClickOn(edit);
  Key(SDLK_END);
  // The count is the UTF-8 byte length of the text, so there are at least as many Backspaces as
  // characters.
  for (size_t i = Text(edit).size(); i > 0; i--) Key(SDLK_BACKSPACE);
  // Empty text sends no text event, leaving just the cleared edit. Longer text is cut to SDL's
  // text buffer by snprintf.
  if (text[0] != '\0') {
    SDL_Event e = {};
    e.text.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window_);
    snprintf(e.text.text, sizeof(e.text.text), "%s", text);
    SDL_PushEvent(&e);
  }
  Pump(2);
}

void E2eTest::ResizeWindow(int32_t w, int32_t h) {
  SDL_SetWindowSize(window_, w, h);
  Advance(200);  // the toolkit relayouts once the size has settled
}

// With suite "UserInputTest", test "X" and the third shot "small", the file is
// <dir>/UserInputTest.X_03_small.png; shots_ is incremented first, so numbering starts at 01. The
// window's position and size become a WxH+X+Y crop of the root window for the external import
// command, and mkdir's result is ignored.
void E2eTest::Shot(const char* step) {
  // Frames are paced: give the toolkit time for one more.
  for (int i = 0; i < 3; i++) {
    app_window_test_sleep_ms(FRAME_MS);
    Pump();
  }
  std::string folder = VE_E2E_SHOTS_DIR;
  mkdir(folder.c_str(), 0755);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char name[512];
  snprintf(name, sizeof(name), "%s/%s.%s_%02d_%s.png", folder.c_str(), info->test_suite_name(),
           info->name(), ++shots_, step);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  char crop[64];
  snprintf(crop, sizeof(crop), "%dx%d+%d+%d", w, h, x, y);
  const char* argv[] = {"import", "-silent", "-window", "root", "-crop", crop, name, NULL};
  run(argv);
}

// The loop keeps overwriting strip, so the last visible child of that name is used. It polls every
// STEP_MS of UI clock and checks once more after the loop; with ui_ms = 0 there is only that final
// check.
bool E2eTest::WaitForStrip(const std::string& text, uint32_t ui_ms) {
  auto shown = [&] {
    widget_t* win = main_window_get();
    widget_t* strip = NULL;
    for (int32_t i = 0; i < widget_count_children(win); i++) {
      widget_t* child = widget_get_child(win, i);
      if (child->visible && strcmp(child->name, "system_bar_bottom") == 0) strip = child;
    }
    return strip != NULL && strip->opacity == 0xFF && Status() == text;
  };
  for (uint32_t waited = 0; waited < ui_ms && !shown(); waited += STEP_MS) Advance(STEP_MS);
  return shown();
}

void E2eTest::ShowProduct(const char* model) {
  ClickOn((std::string(model) + "_product_type_radio_button").c_str());
}

void E2eTest::ShowTab(const char* model, const char* tab) {
  ClickOn(In((std::string(model) + "_tab_button_group").c_str(), tab));
  Pump(2);
}

// An ASSERT here ends only this helper. A caller that must stop after a failure checks
// HasFatalFailure itself.
void E2eTest::OpenPort() {
  ASSERT_TRUE(Choose(Find("serial_port_combo"), sim->port().c_str()));
  ClickOn("open_serial_port_btn");
  ASSERT_TRUE(main_window_port_is_open()) << Status();
}

wave_page_t* E2eTest::StartVor2323Streaming(uint32_t rate, uint32_t rows) {
  // The rate is set on the module before the port is opened.
  module->set_stream_rate(rate);
  OpenPort();
  ShowProduct("vor2323");
  ShowTab("vor2323", "test_tab_button");
  wave_page_t* page = wave_pages_find("vor2323");
  if (page == NULL) {
    ADD_FAILURE() << "no vor2323 page";
    return NULL;
  }
  ClickOn(page->start_btn);
  if (!PumpUntil([&] { return page->rows >= rows; }, 10000)) {
    ADD_FAILURE() << page->rows << " rows, expected " << rows;
    return NULL;
  }
  return page;
}

// frames_seen_ is a cursor into the simulator's command list. The first call returns every frame
// so far, so a test calls it once to discard earlier traffic.
std::vector<std::string> E2eTest::NewFrames() {
  std::vector<sim_command_t> all = sim->commands();
  std::vector<std::string> out;
  for (; frames_seen_ < all.size(); frames_seen_++) out.push_back(hex(all[frames_seen_].frame));
  return out;
}

// A NULL widget yields ""; text is cut to the 512-byte buffer.
std::string E2eTest::Text(widget_t* widget) {
  char buf[512] = {0};
  if (widget != NULL) widget_get_text_utf8(widget, buf, sizeof(buf));
  return buf;
}

// Real time only: 300 ms means 60 rounds of a pump and a 5 ms sleep, while the skew stays
// unchanged.
void E2eTest::Settle(uint32_t ms) {
  for (uint32_t waited = 0; waited < ms; waited += 5) {
    Pump();
    app_window_test_sleep_ms(5);
  }
}

widget_t* E2eTest::Series(wave_page_t* page, uint32_t channel) {
  // Curves are direct children named "s0", "s1", ...; the lookup is not recursive.
  return widget_lookup(page->chart, ("s" + std::to_string(channel)).c_str(), false);
}

uint32_t E2eTest::Points(wave_page_t* page, uint32_t channel) {
  widget_t* s = Series(page, channel);
  return s != NULL ? series_count(s) : 0;
}

void E2eTest::CheckLog(const char* model, wave_page_t* page,
                       const std::vector<uint32_t>& enabled, uint32_t values_per_sample) {
  csv_log_t log = ReadLog(model);
  EXPECT_TRUE(log.bom);
  EXPECT_TRUE(log.ends_with_newline);
  ASSERT_FALSE(log.rows.empty());
  // Replies already on their way when drawing stops (on a loaded machine several streamed
  // batches wait in the event queue) are still drawn, but no longer logged: the curves may end
  // in such points; everything before them is in the log.
  for (uint32_t ch : enabled) {
    ASSERT_GE(Points(page, ch), log.rows.size()) << "curve s" << ch << " lacks rows of the log";
    EXPECT_LE(Points(page, ch), module->samples_sent()) << "curve s" << ch;
  }
  // Indexed by channel, so each enabled channel must be below values_per_sample.
  std::vector<bool> on(values_per_sample, false);
  for (uint32_t ch : enabled) on[ch] = true;
  // The first enabled channel fixes the offset: if row 0 equals the module's sample 37, then row r
  // must equal sample 37 + r on every enabled channel.
  int64_t k0 = FirstSample(log, enabled.front());
  ASSERT_GE(k0, 0) << "the first rows are no samples of the module";
  for (size_t r = 0; r < log.rows.size(); r++) {
    const std::vector<std::string>& row = log.rows[r];
    ASSERT_GE(row.size(), values_per_sample + 1) << "row " << r;
    for (uint32_t ch = 0; ch < values_per_sample; ch++) {
      // Field 0 is the timestamp, so channel ch sits at ch + 1.
      const std::string& field = row[ch + 1];
      if (!on[ch]) {
        EXPECT_EQ(field, "") << "row " << r << " channel " << ch;
        continue;
      }
      double v = atof(field.c_str());
      float point = *(const float*)series_get(Series(page, ch), (uint32_t)r);
      ASSERT_NEAR(v, point, 1e-5) << "row " << r << " channel " << ch;
      ASSERT_NEAR(v, module_model_t::sample_value(ch, (uint64_t)k0 + r), 1e-5)
          << "row " << r << " is not the sample after row " << r - 1;
    }
  }
  // The points past the log go on with the module's next samples.
  for (uint32_t ch : enabled) {
    for (uint32_t i = (uint32_t)log.rows.size(); i < Points(page, ch); i++) {
      float point = *(const float*)series_get(Series(page, ch), i);
      ASSERT_NEAR(point, module_model_t::sample_value(ch, (uint64_t)k0 + i), 1e-5)
          << "point " << i << " of curve s" << ch << " after the log";
    }
  }
}

// Tries offsets 0 to 199 against at most the first four rows, returning -1 at once if a row is too
// short. With no rows, k = 0 passes trivially.
int64_t E2eTest::FirstSample(const csv_log_t& log, uint32_t channel) {
  for (int64_t k = 0; k < 200; k++) {
    bool follows = true;
    for (size_t r = 0; r < log.rows.size() && r < 4 && follows; r++) {
      if (log.rows[r].size() <= channel + 1) return -1;
      follows = fabs(atof(log.rows[r][channel + 1].c_str()) -
                     module_model_t::sample_value(channel, (uint64_t)(k + r))) < 1e-5;
    }
    if (follows) return k;
  }
  return -1;
}

// Reads the relative "log" folder in the current directory and keeps names starting with
// "<model>_". ReadLog takes the last one in this sorted order.
std::vector<std::string> E2eTest::LogFiles(const char* model) {
  std::vector<std::string> files;
  DIR* dir = opendir("log");
  if (dir == NULL) return files;
  std::string prefix = std::string(model) + "_";
  for (struct dirent* d = readdir(dir); d != NULL; d = readdir(dir)) {
    if (std::string(d->d_name).rfind(prefix, 0) == 0) files.push_back(std::string("log/") + d->d_name);
  }
  closedir(dir);
  std::sort(files.begin(), files.end());
  return files;
}

csv_log_t E2eTest::ReadLog(const char* model) {
  csv_log_t log;
  std::vector<std::string> files = LogFiles(model);
  if (files.empty()) return log;
  std::string text = ReadFile(files.back());
  log.bom = text.compare(0, 3, BOM) == 0;
  if (log.bom) text.erase(0, 3);
  log.ends_with_newline = !text.empty() && text.back() == '\n';
  // A file still being written may end inside a row: only whole lines count.
  if (!log.ends_with_newline) text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  std::istringstream in(text);
  bool in_rows = false;
  for (std::string line; std::getline(in, line);) {
    // Lines before the header go to settings. After it, lines failing is_row are kept as {"<not a
    // row>", line}, so CheckLog's size check fails with the line shown.
    if (!in_rows && line.rfind("时间（s）,", 0) == 0) {
      log.header = split_fields(line);
      in_rows = true;
    } else if (!in_rows) {
      log.settings.push_back(line);
    } else if (is_row(line)) {
      log.rows.push_back(split_fields(line));
    } else {
      log.rows.push_back({"<not a row>", line});
    }
  }
  return log;
}
