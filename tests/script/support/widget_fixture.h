#pragma once
// Widgets for script handlers: a window manager and a plain widget under it, the engine set up
// as toolkit start-up does it, and the calling thread taken as the UI thread.
#include <gtest/gtest.h>

#include "framework/events/events.h"
#include "framework/widget/widget.h"
#include "script/widget/vscript_info.h"

class ScriptWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Dispatches a click at (x, y) to the widget; the emitter's answer.
  ret_t click(widget_t* target, int32_t x, int32_t y);
  ret_t key_down(widget_t* target, uint32_t key);
  // The handler installed for an event, or NULL.
  vscript_info_t* handler(const char* event);
  // A global variable of the scripts as int (def when absent).
  int32_t global_int(const char* name, int32_t def = -1);
  const char* global_str(const char* name);

  widget_t* wm = NULL;
  widget_t* label = NULL;
};

// Counts the events a subscriber receives.
struct event_counter_t {
  int32_t count = 0;
};
ret_t count_event(void* ctx, event_t* e);
