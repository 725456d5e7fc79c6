#pragma once
// Small stand-ins for the parts of the toolkit that the widget tree reaches but that are built
// elsewhere: a window manager, windows with a stage, layouters that record what they are
// asked, a style with fixed margins, and a fixture that installs the idle and timer managers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/layout/children_layouter.h"
#include "framework/layout/layouter_factory.h"
#include "framework/layout/self_layouter.h"
#include "framework/style/style.h"
#include "framework/widget/widget.h"

// A window record: a stage the tests set, and the relayout requests it received.
typedef struct _fake_window_t {
  widget_t widget;
  int32_t stage;
  int32_t relayout_requests;
} fake_window_t;

const widget_vtable_t* fake_window_manager_vt(void);
const widget_vtable_t* fake_window_vt(void);
const widget_vtable_t* fake_plain_vt(void);  // a kind with a create slot and clone props
widget_t* fake_window_create(widget_t* wm, int32_t stage);
fake_window_t* fake_window(widget_t* widget);

// Self layouter kind "fake": records its parameters; layout moves the widget to (x, y).
typedef struct _fake_self_layouter_t {
  self_layouter_t layouter;
  std::vector<std::pair<std::string, std::string>>* params;
  int32_t layouts;
} fake_self_layouter_t;

// Children layouter kind "fake": counts layouts and keeps its parameters as text.
typedef struct _fake_children_layouter_t {
  children_layouter_t layouter;
  std::vector<std::pair<std::string, std::string>>* params;
  int32_t layouts;
} fake_children_layouter_t;

std::string fake_param(std::vector<std::pair<std::string, std::string>>* params,
                       const char* name);

// A style that answers fixed integers by name, and the default otherwise.
style_t* fake_style_create(std::vector<std::pair<std::string, int32_t>> values);

// Idle and timer managers, layouter factories with the fake kinds, and a window manager.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Runs the idle callbacks once.
  void run_idles();

  widget_t* wm = NULL;
};

// Records events it receives as "type" numbers, answering ret.
struct event_log_t {
  std::vector<int32_t> types;
  std::vector<void*> targets;
  ret_t ret = RET_OK;
};
ret_t event_log_handler(void* ctx, event_t* e);
