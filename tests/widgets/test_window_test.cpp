// The test window of the resource tree, built with the real widget kinds by type name.
#include <gtest/gtest.h>

#include "core/system_info.h"
#include "screen_fixture.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "io/resources/assets_manager.h"
#include "widgets/base_widgets.h"
#include "widgets/button.h"
#include "widgets/label.h"

namespace {

// Sets up system info, an asset manager rooted at VE_RES_ROOT and a global widget factory with the
// base kinds, so that ui_loader can build a description by type names.
class TestWindow : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    system_info_init(2, "test", VE_RES_ROOT);
    am_ = assets_manager_create(10);
    assets_manager_set_res_root(am_, VE_RES_ROOT);
    assets_manager_set(am_);
    factory_ = widget_factory_create();
    widget_factory_set(factory_);
    base_widgets_register();
  }
  // Destroys the factory and the asset manager before the screen fixture tears down.
  void TearDown() override {
    widget_factory_destroy(factory_);
    assets_manager_destroy(am_);
    ScreenTest::TearDown();
  }
  assets_manager_t* am_ = NULL;
  widget_factory_t* factory_ = NULL;
};

// Loads the "test_window" description. The casts prove that each named child was built as a real
// label or button, not as a generic widget.
TEST_F(TestWindow, ButtonsAndLabelsAreRealWidgets) {
  widget_t* win = ui_loader_load_widget("test_window");
  ASSERT_NE(win, nullptr);
  for (const char* name : {"title", "plain", "centered", "disabled_label", "chinese"}) {
    EXPECT_NE(label_cast(widget_lookup(win, name, true)), nullptr) << name;
  }
  for (const char* name : {"ok", "cancel", "primary", "disabled_button"}) {
    EXPECT_NE(button_cast(widget_lookup(win, name, true)), nullptr) << name;
  }
  EXPECT_STREQ(widget_get_type(win), "window");
  widget_t* disabled = widget_lookup(win, "disabled_button", true);
  ASSERT_NE(disabled, nullptr);
  // The disabled button's enable flag comes from the description and must be false.
  EXPECT_FALSE(disabled->enable);
}

}  // namespace
