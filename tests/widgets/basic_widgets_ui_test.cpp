// The basic widget kinds built from a UI description, with their properties written as text.
#include <gtest/gtest.h>

#include "fake_widgets.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"
#include "widgets/color_tile.h"
#include "widgets/image.h"
#include "widgets/progress_bar.h"

namespace {

// Fixture that makes a new widget factory the current one and registers the basic kinds in it, so
// both the UI loader and factory lookups by name can build them under a fake window.
class BasicWidgetsUiTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The factory is set before `base_widgets_register`, which takes no factory argument; the
    // kinds it registers are the ones the tests below create from `factory`.
    factory = widget_factory_create();
    widget_factory_set(factory);
    base_widgets_register();
    win = fake_window_create(wm, 3);
  }
  void TearDown() override {
    // The base teardown runs before the factory is destroyed.
    WidgetTest::TearDown();
    widget_factory_destroy(factory);
  }
  widget_factory_t* factory = NULL;
  widget_t* win = NULL;
};

TEST_F(BasicWidgetsUiTest, PropertiesWrittenAsTextReachTheKinds) {
  const char* xml =
      "<view name=\"root\" x=\"0\" y=\"0\" w=\"200\" h=\"200\" default_focused_child=\"c\">"
      "<check_button name=\"c\" value=\"true\"/>"
      "<radio_button name=\"r\" value=\"true\"/>"
      "<progress_bar name=\"p\" max=\"200\" value=\"50\" vertical=\"true\" format=\"%d\"/>"
      "<image name=\"i\" image=\"blue\" draw_type=\"scale_w\" rotation=\"0.5\" clickable=\"true\"/>"
      "<icon name=\"ic\" image=\"blue\"/>"
      "<color_tile name=\"t\" bg_color=\"#00ff00\" border_color=\"red\"/>"
      "<dragger name=\"d\" x_max=\"40\" y_max=\"5\"/>"
      "<digit_clock name=\"k\" format=\"hh:mm\"/>"
      "</view>";
  // `win` is the parent; the returned root is the outer view, and its children are found by name
  // with a non-recursive lookup.
  widget_t* root = ui_loader_load_with_data(win, (const uint8_t*)xml, strlen(xml));
  ASSERT_NE(root, nullptr);
  // `default_focused_child` is kept as the child's name, not resolved to a widget.
  EXPECT_STREQ(widget_get_prop_str(root, "default_focused_child", NULL), "c");
  EXPECT_TRUE(widget_get_prop_bool(widget_lookup(root, "c", false), "value", false));
  EXPECT_TRUE(widget_get_prop_bool(widget_lookup(root, "r", false), "value", false));
  widget_t* p = widget_lookup(root, "p", false);
  EXPECT_FLOAT_EQ(widget_get_prop_float(p, "value", 0), 50);
  EXPECT_FLOAT_EQ(widget_get_prop_float(p, "max", 0), 200);
  EXPECT_TRUE(widget_get_prop_bool(p, "vertical", false));
  EXPECT_STREQ(widget_get_prop_str(p, "format", NULL), "%d");
  widget_t* i = widget_lookup(root, "i", false);
  // The text "scale_w" reaches the image as the `IMAGE_DRAW_SCALE_W` enum value.
  EXPECT_EQ(widget_get_prop_int(i, "draw_type", -1), IMAGE_DRAW_SCALE_W);
  EXPECT_FLOAT_EQ(widget_get_prop_float(i, "rotation", 0), 0.5f);
  EXPECT_TRUE(widget_get_prop_bool(i, "clickable", false));
  EXPECT_STREQ(widget_get_prop_str(widget_lookup(root, "ic", false), "image", NULL), "blue");
  widget_t* t = widget_lookup(root, "t", false);
  // Colours read back in upper-case "#RRGGBB" form: "#00ff00" becomes "#00FF00" and the name "red"
  // becomes "#FF0000".
  EXPECT_STREQ(color_tile_get_bg_color(t), "#00FF00");
  EXPECT_STREQ(color_tile_get_border_color(t), "#FF0000");
  // The text "40" is read back as the integer 40.
  EXPECT_EQ(widget_get_prop_int(widget_lookup(root, "d", false), "x_max", -1), 40);
  EXPECT_STREQ(widget_get_prop_str(widget_lookup(root, "k", false), "format", NULL), "hh:mm");
}

}  // namespace

namespace {

// The basic widget table's names of kinds that live inside a window (the window kinds need a
// real window manager and are created in their own tests), each creating its kind; two names
// create a kind of another type name.
TEST_F(BasicWidgetsUiTest, EveryBasicNameCreatesItsKind) {
  const char* names[] = {"dialog_title", "dialog_client", "icon", "image", "button", "label",
                         "progress_bar", "slider", "check_button", "radio_button", "pages",
                         "button_group", "color_tile", "clip_view", "group_box", "view", "page",
                         "edit", "tab_control", "tab_button", "tab_button_group", "spin_box",
                         "dragger", "combo_box", "combo_box_item", "grid", "grid_item", "row",
                         "column", "app_bar", "digit_clock"};
  for (const char* name : names) {
    // Each kind is created as a 100×40 child of `win` at the origin.
    widget_t* w = widget_factory_create_widget(factory, name, win, 0, 0, 100, 40);
    ASSERT_NE(w, nullptr) << name;
    // The two exceptions: "page" creates a "view" and "grid_item" creates a "row". Every other
    // name is its own type.
    const char* type = strcmp(name, "page") == 0 ? "view" : strcmp(name, "grid_item") == 0 ? "row" : name;
    EXPECT_STREQ(widget_get_type(w), type) << name;
  }
}

}  // namespace
