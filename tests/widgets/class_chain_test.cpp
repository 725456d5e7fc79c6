// Every kind that names a base kind is an instance of it: code that asks "is this a window?"
// or "is this an edit?" must find the base through the class chain.
#include <gtest/gtest.h>

#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/window/window_base.h"
#include "widgets/button.h"
#include "widgets/combo_box.h"
#include "widgets/edit.h"
#include "widgets/label.h"
#include "widgets/spin_box.h"

namespace {

TEST(ClassChain, KindsAreInstancesOfTheirBases) {
  const struct {
    const char* name;
    const widget_vtable_t* kind;
    const widget_vtable_t* base;
  } cases[] = {
      {"window", window_get_widget_vtable(), window_base_vt()},
      {"dialog", dialog_get_widget_vtable(), window_base_vt()},
      {"combo_box", combo_box_get_widget_vtable(), edit_get_widget_vtable()},
      {"spin_box", spin_box_get_widget_vtable(), edit_get_widget_vtable()},
      {"label", label_get_widget_vtable(), widget_base_vt()},
      {"button", button_get_widget_vtable(), widget_base_vt()},
  };
  for (const auto& c : cases) {
    widget_t w = {};
    w.vt = c.kind;
    EXPECT_TRUE(widget_is_instance_of(&w, c.base)) << c.name;
    EXPECT_FALSE(widget_is_instance_of(&w, button_get_widget_vtable()) && c.kind != button_get_widget_vtable())
        << c.name;
  }
}

}  // namespace
