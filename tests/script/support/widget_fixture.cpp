/*
 * Builds a small widget tree without starting the toolkit: its own idle manager, the engine with
 * its widget functions, and a window-manager widget holding a label, both made from bare vtables.
 * Helpers dispatch clicks and key presses to a widget, read the script info kept on the label for
 * an event, and read the engine's global object. TearDown destroys the tree and dispatches pending
 * idle work before the engine and the idle manager go.
 */
#include "script/support/widget_fixture.h"

#include <SDL.h>

#include <string>

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/log.h"
#include "core/utils.h"
#include "framework/window_manager/window_manager.h"
#include "script/widget/vscript_widget.h"

namespace {

const widget_vtable_t s_wm_vtable = {
    .size = sizeof(widget_t),
    .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER,
};

const widget_vtable_t* label_parent_vt(void) { return widget_base_vt(); }

const widget_vtable_t s_label_vtable = {
    .size = sizeof(widget_t),
    .type = "label",
    .get_parent_vt = label_parent_vt,
};

}  // namespace

// Increments the event_counter_t passed as ctx, whatever the event.
ret_t count_event(void* ctx, event_t* e) {
  (void)e;
  ((event_counter_t*)ctx)->count++;
  return RET_OK;
}

void ScriptWidgetTest::SetUp() {
  log_set_level(LOG_LEVEL_ERROR);
  ve_set_ui_thread(SDL_ThreadID());
  idle_manager_set(idle_manager_create());
  ASSERT_EQ(vscript_global_init(), RET_OK);
  ASSERT_EQ(vscript_widget_register(), RET_OK);
  wm = widget_create(NULL, &s_wm_vtable, 0, 0, 800, 480);
  window_manager_set(wm);
  label = widget_create(wm, &s_label_vtable, 10, 10, 100, 30);
}

void ScriptWidgetTest::TearDown() {
  widget_destroy_sync(wm);
  window_manager_set(NULL);
  // Runs idle work queued by the destruction while the engine and the idle manager still exist.
  idle_dispatch();
  widget_set_on_handler_installer(NULL);
  vscript_global_deinit();
  idle_manager_destroy(idle_manager());
  idle_manager_set(NULL);
  ve_set_ui_thread(0);
}

ret_t ScriptWidgetTest::click(widget_t* target, int32_t x, int32_t y) {
  pointer_event_t e;
  pointer_event_init(&e, EVT_CLICK, target, x, y);
  return widget_dispatch(target, (event_t*)&e);
}

ret_t ScriptWidgetTest::key_down(widget_t* target, uint32_t key) {
  key_event_t e;
  key_event_init(&e, EVT_KEY_DOWN, target, key);
  return widget_dispatch(target, (event_t*)&e);
}

// The property name is the event plus "-vscript-info", cut to 30 characters; "click" gives
// "click-vscript-info", 18 characters, unchanged.
vscript_info_t* ScriptWidgetTest::handler(const char* event) {
  std::string name = std::string(event) + "-vscript-info";
  name.resize(30 < name.size() ? 30 : name.size());
  return (vscript_info_t*)widget_get_prop_pointer(label, name.c_str());
}

int32_t ScriptWidgetTest::global_int(const char* name, int32_t def) {
  return ve_object_get_prop_int(vscript_get_global_object(), name, def);
}

const char* ScriptWidgetTest::global_str(const char* name) {
  return ve_object_get_prop_str(vscript_get_global_object(), name);
}
