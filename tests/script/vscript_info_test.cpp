// Script handlers on widgets: the variables an event leaves, stopping and removing, scripts
// that fail to compile, replacing a handler, global events and the start-up hooks.
#include <SDL.h>

#include <string>

#include "core/log.h"
#include "core/object_default.h"
#include "core/utils.h"
#include "script/support/widget_fixture.h"
#include "script/widget/vscript_widget.h"

namespace {

// SDL's code of the Return key, and one no key table holds.
const uint32_t KEY_RETURN_CODE = 13;
const uint32_t KEY_NOT_IN_TABLE = 0x7ffffff0;

}  // namespace

// The emitter calls the latest subscription first: the handler runs before the counter that
// was subscribed earlier, and stops the event before it gets there.
TEST_F(ScriptWidgetTest, ClickHandlerSeesTheEventAndStopsIt) {
  event_counter_t later;
  widget_on(label, EVT_CLICK, count_event, &later);
  ASSERT_EQ(widget_set_prop_str(label, "on:click", "global.at = x + ',' + y; RET_STOP = true"),
            RET_OK);
  EXPECT_EQ(click(label, 12, 34), RET_STOP);
  EXPECT_STREQ(global_str("at"), "12,34");
  EXPECT_EQ(later.count, 0);
}

// The variables live on the context object: a RET_STOP set by one run stays in effect for the
// next ones until the script sets it back.
TEST_F(ScriptWidgetTest, RetStopStaysOnTheContextObject) {
  event_counter_t later;
  widget_on(label, EVT_CLICK, count_event, &later);
  widget_set_prop_str(label, "on:click",
                      "if (x > 50) { RET_STOP = true } if (x < 0) { RET_STOP = false }");
  EXPECT_EQ(click(label, 1, 0), RET_OK);
  EXPECT_EQ(later.count, 1);
  EXPECT_EQ(click(label, 60, 0), RET_STOP);
  EXPECT_EQ(click(label, 1, 0), RET_STOP);
  EXPECT_EQ(later.count, 1);
  EXPECT_EQ(click(label, -1, 0), RET_OK);
  EXPECT_EQ(later.count, 2);
}

TEST_F(ScriptWidgetTest, HandlerThatRemovesItselfRunsOnce) {
  ve_object_set_prop_int(vscript_get_global_object(), "runs", 0);
  widget_set_prop_str(label, "on:click", "global.runs = global.runs + 1; RET_REMOVE = true");
  click(label, 0, 0);
  click(label, 0, 0);
  EXPECT_EQ(global_int("runs"), 1);
  EXPECT_NE(handler("click"), nullptr);  // the record stays until the property goes
}

TEST_F(ScriptWidgetTest, LastIntegerValueIsTheAnswer) {
  widget_set_prop_str(label, "on:click", "RET_STOP");
  EXPECT_EQ(click(label, 0, 0), RET_STOP);
  widget_set_prop_str(label, "on:click", "print(1)");  // true is no integer
  EXPECT_EQ(click(label, 0, 0), RET_OK);
}

// Compilation happens at the first event; a script that fails stays disabled for good.
TEST_F(ScriptWidgetTest, HandlerThatFailedToCompileNeverRunsAgain) {
  event_counter_t later;
  widget_on(label, EVT_CLICK, count_event, &later);
  ASSERT_EQ(widget_set_prop_str(label, "on:click", "a ? b : c ? d : e"), RET_OK);
  log_set_level(LOG_LEVEL_WARN);
  testing::internal::CaptureStdout();
  EXPECT_EQ(click(label, 0, 0), RET_OK);
  EXPECT_EQ(click(label, 0, 0), RET_OK);
  std::string out = testing::internal::GetCapturedStdout();
  log_set_level(LOG_LEVEL_ERROR);
  size_t first = out.find("parser error:");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("parser error:", first + 1), std::string::npos);  // compiled once only
  vscript_info_t* info = handler("click");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->vscript, nullptr);
  EXPECT_EQ(info->busy, 1);
  EXPECT_EQ(later.count, 2);  // the event goes on
}

TEST_F(ScriptWidgetTest, SettingAHandlerAgainReplacesIt) {
  widget_set_prop_str(label, "on:click", "global.which = 1");
  widget_set_prop_str(label, "on:click", "global.which = 2");
  click(label, 0, 0);
  EXPECT_EQ(global_int("which"), 2);
  EXPECT_EQ(emitter_size(label->emitter), 1u);
}

TEST_F(ScriptWidgetTest, KeyHandlerReadsTheKeyName) {
  widget_set_prop_str(label, "on:key_down", "global.k = key");
  key_down(label, KEY_RETURN_CODE);
  EXPECT_STREQ(global_str("k"), "RETURN");
  key_down(label, KEY_NOT_IN_TABLE);
  EXPECT_STREQ(global_str("k"), "unkown");
}

TEST_F(ScriptWidgetTest, UnknownEventLeavesNothing) {
  EXPECT_EQ(widget_set_prop_str(label, "on:clicked", "1"), RET_NOT_FOUND);
  EXPECT_EQ(handler("clicked"), nullptr);
  value_t v;
  value_set_int32(&v, 1);  // no script text
  EXPECT_EQ(widget_set_prop(label, "on:click", &v), RET_NOT_FOUND);
  EXPECT_EQ(handler("click"), nullptr);
}

TEST_F(ScriptWidgetTest, GlobalKeyHandlerHearsTheWindowManager) {
  widget_set_prop_str(label, "on:global_key_down", "global.k = key");
  key_down(wm, KEY_RETURN_CODE);
  EXPECT_STREQ(global_str("k"), "RETURN");
  // Destroying the widget takes the handler off the window manager.
  widget_remove_child(wm, label);
  widget_destroy_sync(label);
  label = NULL;
  EXPECT_EQ(emitter_size(wm->emitter), 0u);
  key_down(wm, KEY_RETURN_CODE);
}

TEST_F(ScriptWidgetTest, GlobalVariableChangesRunTheHandler) {
  widget_set_prop_str(label, "on:global_vars_changed", "global.seen = 1");
  ve_object_set_prop_int(vscript_get_global_object(), "other", 5);
  EXPECT_EQ(global_int("seen"), 1);
}

TEST_F(ScriptWidgetTest, ScriptSeesItsWidgetAndModel) {
  ve_object_t* model = object_default_create();
  ve_object_set_prop_int(model, "v", 41);
  value_t v;
  widget_set_prop(label, "__model__", value_set_object(&v, model));
  widget_set_prop_str(label, "on:click", "global.r = __model__.v + 1");
  click(label, 0, 0);
  EXPECT_EQ(global_int("r"), 42);
  vscript_info_t* info = handler("click");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(ve_object_get_prop_pointer(info->obj, "self"), (void*)label);
  ve_object_unref(model);
}

TEST_F(ScriptWidgetTest, ModelChangeLeavesItsVariables) {
  ve_object_t* model = object_default_create();
  widget_set_prop_str(label, "on:model_change", "global.m = name + ':' + change_type");
  widget_dispatch_model_event(label, "temperature", "update", model);
  EXPECT_STREQ(global_str("m"), "temperature:update");
  ve_object_unref(model);
}

TEST_F(ScriptWidgetTest, OtherThreadsDoNotRunHandlers) {
  ve_object_set_prop_int(vscript_get_global_object(), "runs", 0);
  widget_set_prop_str(label, "on:click", "global.runs = 1");
  ve_set_ui_thread(0);
  click(label, 0, 0);
  EXPECT_EQ(global_int("runs"), 0);
  ve_set_ui_thread(SDL_ThreadID());
  click(label, 0, 0);
  EXPECT_EQ(global_int("runs"), 1);
}

// A handler that recurses without end records the error and the event goes on.
TEST_F(ScriptWidgetTest, RunawayHandlerEnds) {
  widget_set_prop_str(label, "on:click", "function f() { while (true) { f() } } f()");
  EXPECT_EQ(click(label, 0, 0), RET_OK);
  vscript_info_t* info = handler("click");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->busy, 0);
}

// What toolkit start-up installs, and what shut-down takes back.
TEST_F(ScriptWidgetTest, StartUpInstallsTheHooks) {
  ve_object_t* obj = object_default_create();
  value_t v;
  ASSERT_EQ(ve_object_eval(obj, "6 * 7", &v), RET_OK);
  EXPECT_EQ(value_int(&v), 42);
  vscript_global_deinit();
  EXPECT_EQ(ve_object_eval(obj, "6 * 7", &v), RET_NOT_IMPL);
  ASSERT_EQ(vscript_global_init(), RET_OK);
  ve_object_unref(obj);
}
