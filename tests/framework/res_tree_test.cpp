// The resource tree assembled by the build: the default theme compiles, the Chinese string
// table translates, the test window description builds and the default font is in place.
#include <gtest/gtest.h>

#include "framework/style/theme.h"
#include "framework/style/theme_default.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "io/resources/assets_manager.h"
#include "io/resources/locale_info.h"
#include "support/fake_widgets.h"

namespace {

class ResTree : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // Resources are looked up under the build's resource tree, VE_RES_ROOT.
    system_info_init(2, "test", VE_RES_ROOT);
    system_info_set_device_pixel_ratio(system_info_get_global(), 1);
    am_ = assets_manager_create(10);
    assets_manager_set_res_root(am_, VE_RES_ROOT);
    // Installed as the global manager, so ui_loader_load_widget, which takes no manager, finds the
    // same tree.
    assets_manager_set(am_);
  }
  void TearDown() override {
    // Destroyed before the base teardown, the reverse of SetUp.
    assets_manager_destroy(am_);
    WidgetTest::TearDown();
  }
  assets_manager_t* am_ = NULL;
};

TEST_F(ResTree, DefaultThemeCompilesWithTheWidgetsItStyles) {
  asset_info_t* style = assets_manager_ref(am_, ASSET_TYPE_STYLE, "default");
  ASSERT_NE(style, nullptr);
  // The theme is compiled from the raw asset bytes; the asset stays referenced until the unref at
  // the end of the test.
  theme_t* t = theme_load_from_data(style->name, style->data, style->size);
  ASSERT_NE(t, nullptr);
  // Looked up by widget type, style name and state.
  const uint8_t* pressed = theme_find_style(t, "button", "primary", "pressed");
  // The fallback of 0 can't equal opaque white, so a missing key fails the check.
  EXPECT_EQ(style_data_get_color(pressed, "text_color", 0), color_init(0xff, 0xff, 0xff, 0xff).color);
  EXPECT_EQ(style_data_get_uint(pressed, "round_radius", 0), 4u);
  EXPECT_STREQ(style_data_get_str(theme_find_style(t, "label", "title", "normal"), "font_name", ""),
               "default");
  theme_destroy(t);
  assets_manager_unref(am_, style);
}

TEST_F(ResTree, ChineseTableTranslatesAndTheFontIsThere) {
  locale_info_t* locale = locale_info_create_internal("zh", "CN", am_);
  ASSERT_NE(locale, nullptr);
  EXPECT_STREQ(locale_info_tr(locale, "OK"), "确定");
  EXPECT_STREQ(locale_info_tr(locale, "Cancel"), "取消");
  // A key absent from the table comes back unchanged.
  EXPECT_STREQ(locale_info_tr(locale, "not in the table"), "not in the table");
  locale_info_destroy(locale);
  asset_info_t* font = assets_manager_ref(am_, ASSET_TYPE_FONT, "default");
  ASSERT_NE(font, nullptr);
  // The size bound tells a full font file from an empty or cut asset.
  EXPECT_GT(font->size, 1000000u);
  assets_manager_unref(am_, font);
}

TEST_F(ResTree, TestWindowDescriptionBuilds) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  // "view" is registered as a plain base widget, so the description's elements can be built
  // without the real widget classes.
  widget_factory_register(factory, "view", [](widget_t* p, int32_t x, int32_t y, int32_t w,
                                               int32_t h) {
    return widget_create(p, widget_base_vt(), x, y, w, h);
  });
  widget_t* win = ui_loader_load_widget("test_window");
  ASSERT_NE(win, nullptr);
  EXPECT_STREQ(win->name, "test_window");
  // Only a lower bound, so children added to the description still pass.
  EXPECT_GE(widget_count_children(win), 6);
  widget_destroy(win);
  widget_factory_destroy(factory);
}

}  // namespace
