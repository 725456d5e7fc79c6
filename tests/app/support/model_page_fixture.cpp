/*
 * Starts the toolkit for each test over SDL's dummy video driver with the build's resource tree,
 * the base widget hooks and the extended and chart widgets, inside the temporary folder that
 * TempDirTest provides. Tests then get a main window, either built from a UI description or the
 * program's own, with the status strip module bound to the window's hidden template. The helpers
 * find widgets by name anywhere under the main window and read or set their text and "value"
 * property. TearDown works back through SetUp: it unbinds the strip, closes the port and
 * pseudo-terminal, and exits the toolkit before the folder goes.
 */
#include "model_page_fixture.h"

#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include "app/status_strip.h"
#include "chart/chart_view.h"
#include "core/log.h"
#include "core/utils.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/startup/toolkit.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/window/window_open.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "module_link/serial_communicator.h"
#include "base_widget_hooks.h"
#include "widgets/base_widgets.h"

namespace {

const int32_t APP_TYPE_DESKTOP = 2;

}  // namespace

void ModelPageTest::SetUp() {
  TempDirTest::SetUp();
  // The variable is set before ve_init so that start-up finds it; the final 1 overwrites any value
  // already in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  log_set_level(LOG_LEVEL_WARN);
  // The hooks are installed before ve_init so that start-up registers only the base widget kinds,
  // and TearDown resets them to NULL.
  ve_set_init_hooks(&BASE_WIDGET_HOOKS);
  // The 800 x 480 size matches the window Load builds. A failed start-up ends SetUp here, and
  // gtest still runs TearDown afterwards.
  ASSERT_EQ(ve_init(800, 480, APP_TYPE_DESKTOP, "model pages", VE_RES_ROOT), RET_OK);
  assets_manager_preload(assets_manager(), ASSET_TYPE_FONT, "default");
  assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default");
  ve_init_assets();
  ext_widgets_register();
  chart_widgets_register();
}

void ModelPageTest::TearDown() {
  system_bar_bottom_init(NULL);  // the strip module outlives the window
  serial_communicator_close_port();
  // The descriptors stay -1 unless OpenPort filled them, so only real ones are closed. The serial
  // port on the slave end is closed first.
  if (pty_master >= 0) close(pty_master);
  if (pty_slave >= 0) close(pty_slave);
  ve_exit();
  ve_set_init_hooks(NULL);
  TempDirTest::TearDown();
}

widget_t* ModelPageTest::Load(const std::string& children) {
  // The children go into an 800 x 480 window named "main", followed by a hidden
  // "system_bar_bottom" view holding a "status_bar" label, which is the template for status
  // strips.
  std::string xml = "<window name=\"main\" x=\"0\" y=\"0\" w=\"800\" h=\"480\">" + children +
                    "<view name=\"system_bar_bottom\" x=\"0\" y=\"b\" w=\"100%\" h=\"30\" "
                    "visible=\"false\"><label name=\"status_bar\" x=\"0\" y=\"0\" w=\"100%\" "
                    "h=\"100%\"/></view></window>";
  main_window = ui_loader_load_with_data(window_manager(), (const uint8_t*)xml.data(),
                                         (uint32_t)xml.size());
  EXPECT_NE(main_window, nullptr);
  // The lookup searches the whole tree. Binding the template here, before any page runs, lets
  // status messages appear as strips in this window.
  system_bar_bottom_init(widget_lookup(main_window, "system_bar_bottom", true));
  return main_window;
}

widget_t* ModelPageTest::LoadMain() {
  main_window = window_open("main/main");
  EXPECT_NE(main_window, nullptr);
  // As with Load, the program's own window must have its system_bar_bottom bound for strips to
  // show.
  system_bar_bottom_init(widget_lookup(main_window, "system_bar_bottom", true));
  return main_window;
}

void ModelPageTest::OpenPort() {
  char name[256];
  // openpty writes the slave's path into name, and the serial communicator opens that path at 9600
  // baud. Both ends are kept so that TearDown can close them.
  ASSERT_EQ(openpty(&pty_master, &pty_slave, name, NULL, NULL), 0);
  ASSERT_NE(serial_communicator_open_port(name, 9600), nullptr);
}

std::vector<std::string> ModelPageTest::StripTexts() {
  std::vector<std::string> texts;
  widget_t* strip_template = widget_lookup(main_window, "system_bar_bottom", true);
  widget_t* parent = strip_template->parent;
  for (int32_t i = 0; i < widget_count_children(parent); i++) {
    widget_t* child = widget_get_child(parent, i);
    // Any sibling of the template that carries the same name, other than the template itself,
    // counts as a shown strip. They are read in child order.
    if (child == strip_template || ve_strcmp(child->name, "system_bar_bottom") != 0) continue;
    char text[512] = {0};
    widget_get_text_utf8(widget_lookup(child, "status_bar", true), text, sizeof(text));
    texts.push_back(text);
  }
  return texts;
}

std::vector<int32_t> ModelPageTest::SentIds() {
  std::vector<int32_t> ids;
  // This reads the recorder's shared static record without clearing it, so the ids add up across
  // calls until recorder.Take.
  for (const RecordedCmd& c : CmdRecorder::cmds()) ids.push_back(c.cmd.id);
  return ids;
}

widget_t* ModelPageTest::Find(const char* name) { return widget_lookup(main_window, name, true); }

std::string ModelPageTest::Text(const char* name) {
  char text[512] = {0};
  widget_get_text_utf8(Find(name), text, sizeof(text));
  return text;
}

void ModelPageTest::SetText(const char* name, const char* text) {
  widget_set_text_utf8(Find(name), text);
}

bool ModelPageTest::Checked(const char* name) {
  // Radio buttons and checkboxes keep their state in "value". A widget without that property reads
  // as false.
  return widget_get_prop_bool(Find(name), "value", false);
}

void ModelPageTest::Check(const char* name, bool value) {
  widget_set_prop_bool(Find(name), "value", value);
}

void ModelPageTest::Click(const char* name) {
  widget_t* w = Find(name);
  ASSERT_NE(w, nullptr) << name;
  pointer_event_t e;
  // Only a click event at (0, 0) is dispatched, with no pointer down or up before it. Tests set a
  // radio button's state with Check before clicking it.
  pointer_event_init(&e, EVT_CLICK, w, 0, 0);
  widget_dispatch(w, (event_t*)&e);
}
