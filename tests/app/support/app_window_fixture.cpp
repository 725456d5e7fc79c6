#include "app_window_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include "app/main_window.h"
#include "app/program_entry.h"
#include "core/main_loop.h"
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
  serial_communicator_close_port();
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
