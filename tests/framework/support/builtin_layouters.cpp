/*
 * Swaps the fake layouter factories from WidgetTest::SetUp for fresh ones that hold only the
 * built-in kinds. It then opens a window at stage 3 under the window manager, for tests to lay out
 * children in.
 */
#include "builtin_layouters.h"

void BuiltinLayouterTest::SetUp() {
  WidgetTest::SetUp();
  // The factory installed by WidgetTest::SetUp is destroyed before the new one is set, so the fake
  // kinds cannot answer.
  self_layouter_factory_destroy(self_layouter_factory());
  self_layouter_factory_set(self_layouter_factory_create());
  self_layouter_register_builtins();
  children_layouter_factory_destroy(children_layouter_factory());
  children_layouter_factory_set(children_layouter_factory_create());
  children_layouter_register_builtins();
  win = fake_window_create(wm, 3);
}

widget_t* BuiltinLayouterTest::child(widget_t* parent, int32_t w, int32_t h,
                                     const char* self_layout) {
  widget_t* widget = widget_create(parent, widget_base_vt(), 0, 0, w, h);
  if (self_layout != NULL) widget_set_self_layout(widget, self_layout);
  return widget;
}

std::vector<int32_t> geometry(widget_t* widget) {
  return {widget->x, widget->y, widget->w, widget->h};
}
