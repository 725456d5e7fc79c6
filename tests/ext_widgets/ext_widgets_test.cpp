/*
 * Checks that ext_widgets_register adds the extension widget kinds and the list_view children
 * layouter to the current widget factory. The fixture installs a fresh factory and a fake window
 * that parents every widget the test creates. On tear-down it destroys the factory and clears the
 * current one, so later tests start without it. Each case creates a widget by its registered name
 * and compares the type the widget reports, which lets alias names be checked against the kind
 * they build.
 */
#include "ext_widgets/ext_widgets.h"

#include "fake_widgets.h"
#include "framework/layout/layouter_factory.h"
#include "framework/widget/widget_factory.h"

namespace {

class ExtRegistrationTest : public WidgetTest {
 protected:
  // The factory is made current before any registration, because ext_widgets_register works on the
  // current factory, as its RET_BAD_PARAMS result with no factory shows at the end of the test.
  void SetUp() override {
    WidgetTest::SetUp();
    factory = widget_factory_create();
    widget_factory_set(factory);
    win = fake_window_create(wm, 3);
  }
  void TearDown() override {
    WidgetTest::TearDown();
    widget_factory_destroy(factory);
    widget_factory_set(NULL);
  }
  widget_factory_t* factory = NULL;
  widget_t* win = NULL;
};

TEST_F(ExtRegistrationTest, KindsAndTheListLayouterByName) {
  EXPECT_EQ(ext_widgets_register(), RET_OK);
  EXPECT_EQ(ext_widgets_register(), RET_OK);  // a second run replaces the entries with themselves
  // Some names are aliases: scroll_bar builds a scroll_bar_d, and guage and guage_pointer build
  // the gauge kinds.
  struct {
    const char* name;
    const char* type;
  } cases[] = {{"color_picker", "color_picker"}, {"color_component", "color_component"},
               {"scroll_view", "scroll_view"}, {"list_view", "list_view"},
               {"list_view_h", "list_view_h"},
               {"list_item", "list_item"},     {"scroll_bar", "scroll_bar_d"},
               {"scroll_bar_d", "scroll_bar_d"}, {"scroll_bar_m", "scroll_bar_m"},
               {"slide_view", "slide_view"},
               {"slide_indicator", "slide_indicator"},
               {"slide_indicator_arc", "slide_indicator_arc"}, {"switch", "switch"},
               {"gauge", "gauge"},             {"guage", "gauge"},
               {"gauge_pointer", "gauge_pointer"}, {"guage_pointer", "gauge_pointer"},
               {"time_clock", "time_clock"},   {"hscroll_label", "hscroll_label"},
               {"timer", "timer"},             {"image_animation", "image_animation"},
               {"svg", "svg"},                 {"gif", "gif"},
               {"mutable_image", "mutable_image"}, {"serial", "serial"},
               {"progress_circle", "progress_circle"}, {"canvas", "canvas"},
               {"image_value", "image_value"}, {"slide_menu", "slide_menu"},         {"mledit", "mledit"},
               {"text_selector", "text_selector"},
               {"line_number", "line_number"},         {"combo_box_ex", "combo_box_ex"},
               {"draggable", "draggable"},             {"rich_text", "rich_text"},
               {"rich_text_view", "rich_text_view"},
               {"vpage", "vpage"},  {"file_browser_view", "file_browser_view"},
               {"candidates", "candidates"}, {"lang_indicator", "lang_indicator"}};
  for (const auto& c : cases) {
    widget_t* w = widget_factory_create_widget(factory, c.name, win, 0, 0, 10, 100);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_STREQ(widget_get_type(w), c.type);
  }
  // A scroll_bar made by the factory comes with its up, down and dragger children already in
  // place.
  widget_t* bar = widget_factory_create_widget(factory, "scroll_bar", win, 0, 0, 10, 100);
  for (const char* child : {"up", "down", "dragger"}) {
    EXPECT_NE(widget_find_child(bar, child), nullptr) << child;
  }
  // The layouter is chosen by the name before the parentheses; the m=0,s=0 parameters leave its
  // type as list_view.
  children_layouter_t* l = children_layouter_create("list_view(m=0,s=0)");
  ASSERT_NE(l, nullptr);
  EXPECT_STREQ(l->vt->type, "list_view");
  children_layouter_destroy(l);

  // With no current factory, registration has nowhere to go and is refused; the factory is then
  // made current again.
  widget_factory_set(NULL);
  EXPECT_EQ(ext_widgets_register(), RET_BAD_PARAMS);
  widget_factory_set(factory);
}

}  // namespace
