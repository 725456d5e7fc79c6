#include "app_window_fixture.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "app/main_window.h"
#include "app/program_entry.h"
#include "app/status_strip.h"
#include "core/color.h"
#include "core/main_loop.h"
#include "framework/style/style.h"
#include "framework/events/events.h"
#include "framework/startup/toolkit.h"
#include "module_link/serial_communicator.h"
#include "module_link/serial_ui_queue.h"

void AppWindowTest::SetUp() {
  TempDirTest::SetUp();
  // ctest picks the offscreen driver; a test binary run by hand gets the dummy one.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(program_start(PROGRAM_DEFAULT_W, PROGRAM_DEFAULT_H, VE_RES_ROOT), RET_OK);
  started_ = true;
}

void AppWindowTest::TearDown() {
  // What quitting the program does, so no page, record or template outlives its window.
  on_request_quit(NULL, NULL);
  system_bar_bottom_init(NULL);
  if (started_) ve_exit();
  started_ = false;
  TempDirTest::TearDown();
}

void AppWindowTest::Pump(int steps) {
  for (int i = 0; i < steps; i++) {
    main_loop_step(main_loop());
    // The queue's delivery timer belongs to the first toolkit run of the process only.
    serial_communicator_on_ui_timer(NULL);
  }
}

widget_t* AppWindowTest::Find(const char* name) {
  return widget_lookup(main_window_get(), name, true);
}

void AppWindowTest::Click(widget_t* widget) {
  event_t e = event_init(EVT_CLICK, widget);
  widget_dispatch(widget, &e);
}

void app_window_test_sleep_ms(uint32_t ms) { usleep(ms * 1000); }

std::string AppWindowTest::Status(uint32_t* background) {
  widget_t* win = main_window_get();
  widget_t* strip = NULL;
  for (int32_t i = 0; i < widget_count_children(win); i++) {
    widget_t* child = widget_get_child(win, i);
    if (child->visible && strcmp(child->name, "system_bar_bottom") == 0) strip = child;
  }
  if (background != NULL) {
    *background = strip != NULL
                      ? style_get_color(strip->style_obj, "bg_color", color_init(0, 0, 0, 0)).color
                      : 0;
  }
  char text[256] = {0};
  if (strip != NULL) widget_get_text_utf8(widget_lookup(strip, "status_bar", true), text, sizeof(text));
  return text;
}
