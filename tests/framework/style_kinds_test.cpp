/*
 * Tests how a constant style picks its theme entry and how a mutable style layers per-state values
 * over a base style. The fixture's load compiles an inline XML theme with theme_load_from_data.
 * The widget tests attach the theme to the window as "default_theme_obj", let
 * style_notify_widget_state_changed resolve the entry from the widget's type, style name and
 * state, and detach the theme before destroying it. The mutable test resolves a constant base for
 * one state, sets values per state on top of it and checks which one answers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/style/style_const.h"
#include "framework/style/style_mutable.h"
#include "framework/style/theme.h"
#include "framework/style/theme_default.h"
#include "graphics/gradient.h"
#include "support/fake_widgets.h"

namespace {

class StyleKindsTest : public WidgetTest {
 protected:
  theme_t* load(const std::string& xml) {
    return theme_load_from_data("t.xml", (const uint8_t*)xml.data(), (uint32_t)xml.size());
  }
};

// (type, P, normal) and (type, default, pressed): a pressed widget of style P takes the
// named style's "normal" before the "default" style's "pressed".
TEST_F(StyleKindsTest, StateFallBackComesBeforeStyleFallBack) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  // The XML root is the widget's own type name, so the theme matches whatever the base vtable
  // calls itself.
  std::string type = w->vt->type;
  // Style P has only "normal"; the unnamed entry is the "default" style with "pressed" and
  // "normal". The margins 1, 2 and 3 tell which entry answered.
  theme_t* t = load("<" + type + "><s name=\"P\"><normal margin=\"1\"/></s>" +
                    "<s><pressed margin=\"2\"/><normal margin=\"3\"/></s></" + type + ">");
  ASSERT_NE(t, nullptr);
  widget_set_prop_pointer(win, "default_theme_obj", t);
  style_t* s = style_const_create();
  widget_set_prop_str(w, "style", "P");
  widget_set_state(w, "pressed");
  ASSERT_EQ(style_notify_widget_state_changed(s, w), RET_OK);
  EXPECT_EQ(style_get_int(s, "margin", 0), 1);
  // The recorded state stays "pressed" although the values came from P's "normal".
  EXPECT_STREQ(style_get_style_state(s), "pressed");
  widget_set_prop_str(w, "style", "Q");  // unknown style: the "default" style's state
  style_notify_widget_state_changed(s, w);
  EXPECT_EQ(style_get_int(s, "margin", 0), 2);
  // "over" exists in neither style, so the "default" style's "normal" answers with margin 3.
  widget_set_state(w, "over");
  style_notify_widget_state_changed(s, w);
  EXPECT_EQ(style_get_int(s, "margin", 0), 3);
  // update_from_theme takes exactly the entry, and keeps what it had when there is none.
  EXPECT_EQ(style_update_from_theme(s, t, type.c_str(), "P", "pressed"), RET_NOT_FOUND);
  // After RET_NOT_FOUND both the recorded state and the values are those of the previous lookup.
  EXPECT_STREQ(style_get_style_state(s), "over");
  EXPECT_EQ(style_get_int(s, "margin", 0), 3);
  EXPECT_EQ(style_update_from_theme(s, t, type.c_str(), "P", "normal"), RET_OK);
  EXPECT_EQ(style_get_int(s, "margin", 0), 1);
  style_destroy(s);
  // Detached before theme_destroy so the window no longer refers to the freed theme.
  widget_set_prop_pointer(win, "default_theme_obj", NULL);
  theme_destroy(t);
}

TEST_F(StyleKindsTest, WidgetLevelValuesApplyWhenTheEntryChanges) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  std::string type = w->vt->type;
  theme_t* t = load("<" + type + "><s><normal focusable=\"true\"/></s></" + type + ">");
  widget_set_prop_pointer(win, "default_theme_obj", t);
  style_t* s = style_const_create();
  // The flag comes from the theme entry only once the state-change notification applies it to the
  // widget.
  EXPECT_FALSE(widget_get_focusable(w));
  style_notify_widget_state_changed(s, w);
  EXPECT_TRUE(widget_get_focusable(w));
  style_destroy(s);
  widget_set_prop_pointer(win, "default_theme_obj", NULL);
  theme_destroy(t);
}

TEST(StyleMutable, ValuesPerStateOverTheDefaultStyle) {
  const char* xml = "<w><s><normal bg_color=\"#00ff00\"/><pressed bg_color=\"#0000ff\"/></s></w>";
  theme_t* t = theme_load_from_data("t.xml", (const uint8_t*)xml, (uint32_t)strlen(xml));
  style_t* base = style_const_create();
  // The base holds the "default" style's "pressed" entry: blue.
  ASSERT_EQ(style_update_from_theme(base, t, "w", "default", "pressed"), RET_OK);
  style_t* m = style_mutable_create(base);
  ASSERT_EQ(style_mutable_set_str(m, "normal", "bg_color", "#ff0000"), RET_OK);
  color_t none = color_init(0, 0, 0, 0);
  // The widget is pressed: the red set for "normal" does not answer.
  EXPECT_EQ(style_get_color(m, "bg_color", none).color, color_init(0, 0, 0xff, 0xff).color);
  // Switching m to "normal" makes its own red answer over the base.
  style_update_from_theme(m, t, "w", "default", "normal");
  EXPECT_EQ(style_get_color(m, "bg_color", none).color, color_init(0xff, 0, 0, 0xff).color);
  gradient_t g;
  // A plain colour also reads as a gradient whose first stop is that colour.
  ASSERT_NE(style_get_gradient(m, "bg_color", &g), nullptr);
  EXPECT_EQ(g.stops[0].color.color, color_init(0xff, 0, 0, 0xff).color);
  // The same name twice: one item with the second value.
  style_mutable_set_int(m, NULL, "margin", 4);
  style_mutable_set_int(m, NULL, "margin", 6);
  int items = 0;
  style_mutable_foreach(
      m, [](void* ctx, const char*, const char*, const value_t*) { return ++*(int*)ctx, RET_OK; },
      &items);
  // Two items: bg_color and the single margin.
  EXPECT_EQ(items, 2);
  EXPECT_EQ(style_get_int(m, "margin", 0), 6);
  EXPECT_EQ(style_mutable_remove(m, "focused", NULL), RET_NOT_FOUND);
  EXPECT_EQ(style_mutable_remove(m, "normal", "margin"), RET_OK);
  EXPECT_EQ(style_mutable_remove(m, "normal", "margin"), RET_NOT_FOUND);
  value_t v;
  // A state with no items gives RET_FAIL here, where remove gave RET_NOT_FOUND.
  EXPECT_EQ(style_mutable_get_value(m, "focused", "bg_color", &v), RET_FAIL);
  EXPECT_EQ(style_mutable_get_value(m, "normal", "bg_color", &v), RET_OK);
  // Colours are held as their packed uint32.
  EXPECT_EQ(value_uint32(&v), color_init(0xff, 0, 0, 0xff).color);
  // A mutable style without a base, filled only by the copy.
  style_t* copy = style_mutable_create(NULL);
  EXPECT_EQ(style_mutable_copy(copy, m), RET_OK);
  EXPECT_EQ(style_get_color(copy, "bg_color", none).color, color_init(0xff, 0, 0, 0xff).color);
  // Copying from or renaming a constant style is refused.
  EXPECT_EQ(style_mutable_copy(copy, base), RET_BAD_PARAMS);
  EXPECT_EQ(style_mutable_set_name(base, "x"), RET_BAD_PARAMS);
  style_destroy(copy);
  style_destroy(m);
  theme_destroy(t);
}

}  // namespace
