/*
 * Runs the toolkit for each test in a fresh temporary working folder, under a clock that moves
 * only when the test calls advance. SetUp creates and enters the folder, starts the toolkit, and
 * then points the timer manager at s_now. advance moves s_now and runs the due timers and idle
 * callbacks. install_fake_opener and wait_for_opener communicate only through the opener_out file.
 * TearDown restores PATH and the old working folder, then deletes the folder.
 */
#include "app/support/app_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "chart/chart_view.h"
#include "core/idle.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/events/events.h"
#include "framework/startup/toolkit.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/window/window.h"
#include "framework/window_manager/window_manager.h"
#include "base_widget_hooks.h"
#include "widgets/base_widgets.h"

namespace {

const int32_t APP_TYPE_DESKTOP = 2;
// advance rounds up to whole steps: advance(15) runs at done=0 and done=10 and stops at 20, so the
// clock moves 20 ms.
const uint32_t STEP_MS = 10;

uint64_t s_now = 0;

uint64_t test_now(void) {
  return s_now;
}

}  // namespace

void AppTest::SetUp() {
  char tmpl[] = "/tmp/app_test_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  old_cwd_ = cwd;
  ASSERT_EQ(chdir(dir.c_str()), 0);

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  log_set_level(LOG_LEVEL_WARN);
  ve_set_init_hooks(&BASE_WIDGET_HOOKS);
  ASSERT_EQ(ve_init(800, 480, APP_TYPE_DESKTOP, "app test", VE_RES_ROOT), RET_OK);
  ext_widgets_register();
  chart_widgets_register();
  // The timers made so far started on the real clock: the test clock goes on from there.
  s_now = time_now_ms();
  // From here on, timers read s_now, so no time passes except inside advance.
  timer_manager()->get_time = test_now;
  win = window_create(window_manager(), 0, 0, 800, 480);
  ASSERT_NE(win, nullptr);
}

void AppTest::TearDown() {
  if (path_changed_) setenv("PATH", old_path_.c_str(), 1);
  // ve_exit runs only while a main loop still exists.
  if (main_loop() != NULL) ve_exit();
  ve_set_init_hooks(NULL);
  ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  std::string cmd = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

void AppTest::advance(uint32_t ms) {
  // Timers are dispatched before idle callbacks, so idles queued by a timer run in the same step.
  for (uint32_t done = 0; done < ms; done += STEP_MS) {
    s_now += STEP_MS;
    timer_dispatch();
    idle_dispatch();
  }
}

widget_t* AppTest::load(const char* xml) {
  widget_t* root = ui_loader_load_with_data(win, (const uint8_t*)xml, (uint32_t)strlen(xml));
  if (root != NULL) widget_layout(win);
  return root;
}

ret_t AppTest::click(widget_t* widget) {
  event_t e = event_init(EVT_CLICK, widget);
  return widget_dispatch(widget, &e);
}

std::string AppTest::utf8_text(widget_t* widget) {
  // The buffer starts empty, so a widget with no text yields "".
  char buf[1024] = "";
  widget_get_text_utf8(widget, buf, sizeof(buf));
  return buf;
}

std::string AppTest::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The "<missing>" marker lets a test compare contents without checking separately that the file
  // exists.
  if (!in) return "<missing>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void AppTest::install_fake_opener() {
  opener_out = dir + "/opened";
  std::string script = dir + "/xdg-open";
  std::ofstream out(script);
  // The script writes to a .tmp file and renames it, so wait_for_opener, which polls only for the
  // file's existence, never reads it half-written.
  out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << opener_out << ".tmp'\nmv '" << opener_out
      << ".tmp' '" << opener_out << "'\n";
  out.close();
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const char* path = getenv("PATH");
  // PATH is saved only on the first call, so a second call does not save the already-prefixed PATH
  // as the one to restore.
  if (!path_changed_) old_path_ = path != NULL ? path : "";
  path_changed_ = true;
  setenv("PATH", (dir + ":" + old_path_).c_str(), 1);
}

std::vector<std::string> AppTest::wait_for_opener() {
  // 500 polls of 10 ms give the 5 s limit.
  for (int i = 0; i < 500 && access(opener_out.c_str(), F_OK) != 0; i++) usleep(10000);
  std::vector<std::string> lines;
  std::ifstream in(opener_out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  unlink(opener_out.c_str());
  return lines;
}
