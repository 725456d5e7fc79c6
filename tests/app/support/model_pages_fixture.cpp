/*
 * Starts the toolkit with the script engine's hooks, the extended and chart widgets and the
 * default style inside a new temporary working folder, then creates an 800 x 600 window that Load
 * fills with a "root" view. Commands the pages queue are taken from the recorder's shared record
 * by TakeCmds, which clears the record, and Step runs main-loop passes by hand. The fixture also
 * holds a wave page record whose three lists SetUp initializes. TearDown frees those lists,
 * unbinds the strip and exits the toolkit, then returns to the old folder and deletes the
 * temporary one.
 */
#include "model_pages_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include "app/status_strip.h"
#include "chart/chart_view.h"
#include "core/utils.h"
#include "core/main_loop.h"
#include "ext_widgets/ext_widgets.h"
#include "framework/events/events.h"
#include "framework/startup/toolkit.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/window/window.h"
#include "io/resources/assets_manager.h"
#include "script/vscript.h"
#include "script/widget/vscript_widget.h"
#include "widgets/base_widgets.h"

namespace {

// Unlike the base widget hooks, these start and stop the script engine. script_ext_init is left
// out of the designated initializer, so it is NULL.
const ve_init_hooks_t s_hooks = {
    .script_init = vscript_global_init,
    .script_widget_register = vscript_widget_register,
    .script_deinit = vscript_global_deinit,
    .base_widgets_register = base_widgets_register,
};

const int32_t WIN_W = 800;
const int32_t WIN_H = 600;

}  // namespace

void ModelPagesTest::SetUp() {
  // mkdtemp rewrites the six X characters in place, so tmpl must be a writable array. The settings
  // files land in the new folder once the process has changed into it.
  char tmpl[] = "/tmp/app_model_pages_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  old_cwd_ = cwd;
  ASSERT_EQ(chdir(dir_.c_str()), 0);

  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ve_set_init_hooks(&s_hooks);
  // The 2 is the same app type that the other fixture names APP_TYPE_DESKTOP.
  ASSERT_EQ(ve_init(WIN_W, WIN_H, 2, "model pages test", VE_RES_ROOT), RET_OK);
  ext_widgets_register();
  chart_widgets_register();
  assets_manager_preload(assets_manager(), ASSET_TYPE_STYLE, "default");
  ve_init_assets();
  // The window has no parent and covers the whole display; Load puts its root view inside it.
  win = window_create(NULL, 0, 0, WIN_W, WIN_H);
  ASSERT_NE(win, nullptr);
  wave.start_next = 1;
  wave.live = 1;
  wave.y_margin = 15.0f;
  for (darray_t* list : {&wave.channel_images, &wave.series, &wave.real_data_list}) {
    darray_init(list, 10, NULL, NULL);
  }
}

void ModelPagesTest::TearDown() {
  for (darray_t* list : {&wave.channel_images, &wave.series, &wave.real_data_list}) {
    darray_deinit(list);
  }
  system_bar_bottom_init(NULL);
  // ve_exit is skipped when no main loop exists, for instance when ve_init failed in SetUp.
  if (main_loop() != NULL) ve_exit();
  ve_set_init_hooks(NULL);
  ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
  // mkdtemp fills the name with letters and digits only, so no quote can break this single-quoted
  // shell command.
  std::string cmd = "rm -rf '" + dir_ + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

widget_t* ModelPagesTest::Load(const std::string& xml) {
  // The description is wrapped in a full-size "root" view with the hidden strip template last, so
  // every strip cloned from it appears inside root.
  std::string all =
      "<view name=\"root\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\">" + xml +
      "<view name=\"system_bar_bottom\" x=\"0\" y=\"b\" w=\"100%\" h=\"30\" visible=\"false\">"
      "<label name=\"status_bar\" x=\"0\" y=\"0\" w=\"100%\" h=\"100%\"/></view></view>";
  widget_t* root = ui_loader_load_with_data(win, (const uint8_t*)all.data(), (uint32_t)all.size());
  EXPECT_NE(root, nullptr);
  system_bar_bottom_init(Find("system_bar_bottom"));
  return root;
}

std::string ModelPagesTest::StripText() {
  widget_t* root = Find("root");
  std::string text;
  // Each message is a clone of the template added after it: the last one is the newest.
  for (int32_t i = widget_count_children(root) - 1; i >= 0; i--) {
    widget_t* strip = widget_get_child(root, i);
    // The template itself and every child with another name are passed over. When root holds
    // nothing but the template, the loop ends and "" is returned.
    if (strip == Find("system_bar_bottom") || ve_strcmp(strip->name, "system_bar_bottom") != 0) {
      continue;
    }
    char buf[512] = {0};
    widget_get_text_utf8(widget_lookup(strip, "status_bar", true), buf, sizeof(buf));
    return buf;
  }
  return text;
}

std::vector<std::pair<int32_t, std::vector<uint8_t>>> ModelPagesTest::TakeCmds() {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> out;
  for (const RecordedCmd& r : CmdRecorder::cmds()) {
    // Frame: AA 55, length, 00, module type, code, parameters, two checksum bytes.
    std::vector<uint8_t> params(r.frame.begin() + 7, r.frame.end() - 2);
    out.push_back({r.cmd.id, params});
  }
  // Emptying the shared record means the next call returns only the commands queued after this
  // one.
  CmdRecorder::cmds().clear();
  return out;
}

void ModelPagesTest::Step(int n) {
  // Runs n single passes of the toolkit's main loop; an n of 0 or less runs none.
  for (int i = 0; i < n; i++) main_loop_step(main_loop());
}

void ModelPagesTest::Click(widget_t* widget) {
  // The assert ends the test before a null widget can be dispatched. Only a click event at (0, 0)
  // is sent, straight to the widget.
  ASSERT_NE(widget, nullptr);
  pointer_event_t click;
  pointer_event_init(&click, EVT_CLICK, widget, 0, 0);
  widget_dispatch(widget, &click.e);
}
