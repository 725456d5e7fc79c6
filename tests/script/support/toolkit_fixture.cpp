/*
 * Starts the whole toolkit through VE_SCRIPT_TOOLKIT_HOOKS and replaces the timer clock with
 * s_now, which only the test moves. Two layouts are registered as in-memory assets, sw_main is
 * opened, and 1000 ms are advanced before its widget "a" becomes self in a fresh context with a
 * script over it. advance runs timers and idle callbacks per 10 ms step, pump runs whole main-loop
 * steps, and at_each_step installs run_step as an idle callback so the step also runs inside
 * nested loops.
 */
#include "script/support/toolkit_fixture.h"

#include <stdlib.h>

#include "core/idle.h"
#include "core/log.h"
#include "core/mem.h"
#include "core/object_default.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "core/utils.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/startup/toolkit.h"
#include "framework/widget/object_widget.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "script/support/toolkit_hooks.h"

namespace {

const int32_t APP_TYPE_DESKTOP = 2;
const uint32_t STEP_MS = 10;

const char* const MAIN_UI = R"UI(
<window name="sw_main" x="0" y="0" w="320" h="240">
  <view name="a" x="0" y="0" w="200" h="100">
    <label name="b" x="0" y="0" w="100" h="30" text="deep text"/>
    <view name="c" x="0" y="40" w="100" h="50">
      <label name="deep" x="0" y="0" w="100" h="30" text="deepest"/>
    </view>
  </view>
  <label name="code" x="0" y="120" w="100" h="30" text="1 + 2"/>
  <progress_bar name="bar" x="0" y="160" w="100" h="20" value="10"/>
</window>)UI";

const char* const OTHER_UI = R"UI(
<window name="sw_other" x="0" y="0" w="320" h="240">
  <label name="hello" x="0" y="0" w="100" h="30" text="other"/>
</window>)UI";

// The clock that test_now reports; every step adds STEP_MS to it.
uint64_t s_now = 0;
uint64_t test_now(void) { return s_now; }

std::function<bool()> s_step;

// Returns RET_REMOVE when no step is set or when the step answers true, which also clears it;
// otherwise RET_REPEAT keeps it installed.
ret_t run_step(const idle_info_t* idle) {
  (void)idle;
  if (!s_step) return RET_REMOVE;
  s_now += STEP_MS;  // nested loops (toasts, closing windows) wait for the clock
  if (s_step()) {
    s_step = nullptr;
    return RET_REMOVE;
  }
  return RET_REPEAT;
}

void add_ui(const char* name, const char* xml) {
  assets_manager_add_data(assets_manager(), name, ASSET_TYPE_UI, 0, (const uint8_t*)xml,
                          (uint32_t)strlen(xml));
}

}  // namespace

void ScriptToolkitTest::SetUp() {
  // The offscreen driver would load the system's GL driver; nothing here needs one.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  log_set_level(LOG_LEVEL_ERROR);
  ve_set_init_hooks(&VE_SCRIPT_TOOLKIT_HOOKS);
  ASSERT_EQ(ve_init(320, 240, APP_TYPE_DESKTOP, "script test", VE_RES_ROOT), RET_OK);
  ext_widgets_register();
  s_now = time_now_ms();
  // The clock is seeded from real time first, so timers created during ve_init keep their sense of
  // the current time.
  timer_manager()->get_time = test_now;
  add_ui("sw_main", MAIN_UI);
  add_ui("sw_other", OTHER_UI);
  win = window_open("sw_main");
  ASSERT_NE(win, nullptr);
  // Lets the window's opening work run on the test clock before its widgets are looked up.
  advance(1000);
  self = find("a");
  ctx = object_default_create();
  ve_object_set_prop_pointer(ctx, "self", self);
  vscript = vscript_create(ctx, "1");
  ASSERT_NE(vscript, nullptr);
}

void ScriptToolkitTest::TearDown() {
  value_reset(&result_);
  if (vscript != NULL) vscript_destroy(vscript);
  if (ctx != NULL) ve_object_unref(ctx);
  s_step = nullptr;
  // ve_exit is skipped when SetUp failed before the main loop existed.
  if (main_loop() != NULL) ve_exit();
  ve_set_init_hooks(NULL);
}

// Clears the previous error record first, so error_message reports only this call. The arguments
// go into a fixed array, with size and capacity both set to their count, and each is reset after
// the call.
ret_t ScriptToolkitTest::call(const char* name, std::vector<value_t> args) {
  value_reset(&result_);
  value_set_int32(&result_, 0);
  vscript_func_t func = vscript_find_func(vscript, name, (uint32_t)strlen(name));
  EXPECT_NE(func, nullptr) << name;
  if (func == NULL) return RET_NOT_FOUND;
  value_t list[VSCRIPT_MAX_ARGS];
  uint16_t n = 0;
  for (const value_t& v : args) list[n++] = v;
  vscript_args_t a = {n, n, list};
  VE_FREE(vscript->error_message);
  vscript->error_code = 0;
  ret_t ret = func(vscript, &a, &result_);
  for (uint16_t i = 0; i < n; i++) value_reset(list + i);
  return ret;
}

std::string ScriptToolkitTest::error_message() const {
  return vscript->error_message != NULL ? vscript->error_message : "";
}

widget_t* ScriptToolkitTest::result_widget() const {
  object_widget_t* o = object_widget_cast(value_object(&result_));
  return o != NULL ? o->widget : NULL;
}

std::string ScriptToolkitTest::result_str() const {
  const char* s = value_str(&result_);
  return s != NULL ? s : "<not a string>";
}

void ScriptToolkitTest::advance(uint32_t ms) {
  // ms is rounded up to whole steps: advance(15) runs two steps and moves the clock 20 ms.
  for (uint32_t done = 0; done < ms; done += STEP_MS) {
    s_now += STEP_MS;
    timer_dispatch();
    idle_dispatch();
  }
}

void ScriptToolkitTest::pump(uint32_t ms) {
  for (uint32_t done = 0; done < ms; done += STEP_MS) {
    s_now += STEP_MS;
    main_loop_step(main_loop());
  }
}

void ScriptToolkitTest::at_each_step(std::function<bool()> fn) {
  s_step = std::move(fn);
  idle_add(run_step, NULL);
}

