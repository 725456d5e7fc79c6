// Feeds arbitrary text where UI description files put descriptor strings of the scrolling and
// table widgets: a widget's animation list, a grid's columns definition and a list's children
// layout; then lays out, runs the animations to their end and paints nothing.
#include <string>

#include "core/idle.h"
#include "core/idle_manager.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/list_item.h"
#include "ext_widgets/list_view.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/layout/layouter_factory.h"
#include "widgets/grid.h"

namespace {

const int32_t ITEMS = 5;
const uint32_t ANIMATION_STEP = 100;
const int32_t ANIMATION_STEPS = 20;

void install_managers() {
  static bool done = false;
  if (done) return;
  done = true;
  idle_manager_set(idle_manager_create());
  timer_prepare(time_now_ms);
  widget_animator_manager_set(widget_animator_manager_create());
  children_layouter_factory_set(children_layouter_factory_create());
  children_layouter_register_builtins();
  children_layouter_list_view_register();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_managers();
  std::string text((const char*)data, size);
  const char* t = text.c_str();
  widget_t* root = widget_create(NULL, widget_base_vt(), 0, 0, 640, 480);

  widget_t* grid = grid_create(root, 0, 0, 300, 200);
  grid_set_columns_definition(grid, t);
  for (int32_t i = 0; i < ITEMS; i++) widget_create(grid, widget_base_vt(), 0, 0, 0, 0);
  widget_layout_children(grid);

  widget_t* list = list_view_create(root, 0, 0, 200, 100);
  widget_t* view = scroll_view_create(list, 0, 0, 192, 100);
  scroll_bar_create_mobile(list, 192, 0, 8, 100);
  widget_set_children_layout(view, t);
  for (int32_t i = 0; i < ITEMS; i++) list_item_create(view, 0, 0, 0, i * 7);
  widget_layout_children(view);

  widget_create_animator(view, t);
  for (int32_t i = 0; i < ANIMATION_STEPS; i++) {
    widget_animator_manager_advance(widget_animator_manager(), ANIMATION_STEP);
  }
  widget_destroy_sync(root);
  idle_dispatch();
  return 0;
}
