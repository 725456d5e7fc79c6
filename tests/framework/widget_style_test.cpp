/*
 * Checks how a widget chooses and edits its style, and how themes are found and switched. Covered
 * are the state name used for style lookup, per-state values in a mutable style, and style updates
 * that wait for the window. Also covered are where the image and assets managers come from, theme
 * lookup and theme switching. Each test builds widgets under fake windows made by
 * fake_window_create on the fixture's window manager wm, and the fixture holds a TestStyleFactory
 * for its lifetime. The theme test installs a data loader, an assets manager and event handlers as
 * process-wide state, and removes each one before it ends.
 */
#include <gtest/gtest.h>

#include "framework/style/theme.h"
#include "io/resources/assets_manager.h"
#include "framework/widget/widget_resources.h"
#include "support/fake_widgets.h"
#include "support/test_style.h"

namespace {

class WidgetStyleTest : public WidgetTest {
 protected:
  TestStyleFactory factory;
};

// One row of the state table: the state set on the widget, its two focus fields, the active and
// checked flags passed in, and the expected style state.
struct state_case_t {
  const char* state;
  bool focusable;
  bool focused;
  bool active;
  bool checked;
  const char* expected;
};

TEST_F(WidgetStyleTest, StateForStyleFollowsTheStepsInOrder) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  const state_case_t cases[] = {
      {"normal", false, false, false, false, "normal"},
      {"normal", true, true, false, false, "focused"},
      {"focused", true, false, false, false, "normal"},
      // A focused widget in state normal reads as focused, which active turns into
      // focused_of_active: the algorithm holds over the shorter list of examples.
      {"normal", true, true, true, false, "focused_of_active"},
      {"pressed", true, true, true, false, "pressed_of_active"},
      {"over", false, false, false, true, "over_of_checked"},
      {"normal", true, true, false, true, "focused_of_checked"},
      {"custom", false, false, true, false, "custom"},
  };
  for (const state_case_t& c : cases) {
    widget_set_state(w, c.state);
    // The focus fields are written directly, so only the state computation is under test.
    w->focusable = c.focusable;
    w->focused = c.focused;
    EXPECT_STREQ(widget_get_state_for_style(w, c.active, c.checked), c.expected)
        << c.state << " focusable=" << c.focusable << " focused=" << c.focused;
  }
  w->focused = 0;
  // Disabling the window turns the child's style state into disable, and active or checked still
  // add their suffix.
  widget_set_enable(win, false);
  EXPECT_STREQ(widget_get_state_for_style(w, false, false), "disable");
  EXPECT_STREQ(widget_get_state_for_style(w, true, false), "disable_of_active");
  EXPECT_STREQ(widget_get_state_for_style(w, false, true), "disable_of_checked");
  // A null widget reads as "normal".
  EXPECT_STREQ(widget_get_state_for_style(NULL, true, true), "normal");
}

TEST_F(WidgetStyleTest, SetStyleSplitsStateAndNameIntoAMutableStyle) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  // A new widget starts with an immutable style.
  ASSERT_NE(w->style_obj, nullptr);
  EXPECT_FALSE(style_is_mutable(w->style_obj));
  // The first state-qualified write swaps in a mutable style that holds the value under pressed.
  EXPECT_EQ(widget_set_style_color(w, "pressed:bg_color", 0xff0000ffu), RET_OK);
  ASSERT_TRUE(style_is_mutable(w->style_obj));
  // With no prefix the value goes under the normal state, and a '.' separates state and name just
  // as ':' does.
  EXPECT_EQ(widget_set_style_int(w, "text_color", 7), RET_OK);
  EXPECT_EQ(widget_set_style_int(w, "over.margin", 3), RET_OK);

  // In the normal state only text_color is set, and pressed's bg_color is not seen.
  EXPECT_EQ(style_get_int(w->style_obj, "text_color", 0), 7);
  EXPECT_EQ(style_get_color(w->style_obj, "bg_color", color_init(0, 0, 0, 0)).color, 0u);
  widget_set_state(w, "pressed");
  widget_update_style(w);
  // After the switch to pressed and an update, the pressed red shows and the normal-only
  // text_color falls back to 0.
  EXPECT_EQ(style_get_color(w->style_obj, "bg_color", color_init(0, 0, 0, 0)).color, 0xff0000ffu);
  EXPECT_EQ(style_get_int(w->style_obj, "text_color", 0), 0);

  // Through the property names too.
  value_t v;
  // The style: prefix sends the rest through the same state and name split.
  EXPECT_EQ(widget_set_prop(w, "style:pressed:margin", value_set_int(&v, 5)), RET_OK);
  EXPECT_EQ(style_get_int(w->style_obj, "margin", 0), 5);

  std::string long_key(256, 'm');
  // A 256-character key is refused; 255 is the longest accepted.
  EXPECT_EQ(widget_set_style_int(w, long_key.c_str(), 1), RET_BAD_PARAMS);
  std::string fits(255, 'm');
  EXPECT_EQ(widget_set_style_int(w, fits.c_str(), 1), RET_OK);
}

TEST_F(WidgetStyleTest, EnsureStyleKeepsMutableValuesOverANewDefault) {
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  // The int write makes the style mutable, holding margin 9.
  widget_set_style_int(w, "margin", 9);
  style_t* mutable_style = w->style_obj;
  // The widget's style kind differs from the theme's ("style_const" without a theme): the
  // mutable style stays and gets a fresh default beneath it.
  EXPECT_EQ(widget_ensure_style(w), RET_OK);
  EXPECT_EQ(w->style_obj, mutable_style);
  EXPECT_EQ(style_get_int(w->style_obj, "margin", 0), 9);
}

TEST_F(WidgetStyleTest, UseStyleUpdatesAtOnceOnlyInAnOpenWindow) {
  widget_t* loading = fake_window_create(wm, 1);
  widget_t* a = widget_create(loading, widget_base_vt(), 0, 0, 10, 10);
  widget_set_state(a, "pressed");
  // The style was last updated in pressed, and the state then changes to over without an update.
  widget_update_style(a);
  widget_set_state(a, "over");
  EXPECT_EQ(widget_use_style(a, "big"), RET_OK);
  EXPECT_STREQ(a->style, "big");
  // In the window created with 1 the update is only marked for later, so the style still answers
  // pressed.
  EXPECT_TRUE(a->need_update_style);
  EXPECT_STREQ(style_get_style_state(a->style_obj), "pressed");

  widget_t* open = fake_window_create(wm, 3);
  widget_t* b = widget_create(open, widget_base_vt(), 0, 0, 10, 10);
  widget_set_state(b, "over");
  EXPECT_EQ(widget_use_style(b, "big"), RET_OK);
  // In the window created with 3 the style updates at once to the current over.
  EXPECT_FALSE(b->need_update_style);
  EXPECT_STREQ(style_get_style_state(b->style_obj), "over");
}

TEST_F(WidgetStyleTest, ManagersComeFromTheWindowAndTheAssetsManagerIsCached) {
  widget_t* w = widget_create(NULL, widget_base_vt(), 0, 0, 10, 10);
  int own_images = 0;
  int own_assets = 0;
  EXPECT_EQ((void*)widget_get_assets_manager(w), nullptr);  // the global one: none here
  widget_t* win = fake_window_create(wm, 3);
  widget_set_prop_pointer(win, "image_manager", &own_images);
  widget_set_prop_pointer(win, "assets_manager", &own_assets);
  // w asked for its assets manager before joining the window, so the window's assets manager is
  // checked on a widget created inside it.
  widget_add_child(win, w);
  // Once w is in the window, its image manager is the pointer put on the window.
  EXPECT_EQ((void*)widget_get_image_manager(w), (void*)&own_images);
  widget_t* fresh = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  EXPECT_EQ((void*)widget_get_assets_manager(fresh), (void*)&own_assets);
  EXPECT_EQ((void*)widget_get_image_manager(wm), nullptr);  // the window manager: global
}

TEST_F(WidgetStyleTest, HasStyleAsksTheWindowTheme) {
  static const uint8_t data[1] = {0};
  // The theme answers only for type widget, name default and state normal.
  static const theme_vtable_t vt = {
      .find_style = [](theme_t*, const char* type, const char* name,
                       const char* state) -> const uint8_t* {
        bool hit = strcmp(type, "widget") == 0 && strcmp(name, "default") == 0 &&
                   strcmp(state, "normal") == 0;
        return hit ? data : NULL;
      },
  };
  theme_t t = {&vt, NULL};
  widget_t* win = fake_window_create(wm, 3);
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  // Without a theme object on the window, no style is found.
  EXPECT_FALSE(widget_has_style(w, NULL, NULL));
  widget_set_prop_pointer(win, "theme_obj", &t);
  // An empty name is looked up as default, and a null state as normal.
  EXPECT_TRUE(widget_has_style(w, "", NULL));
  EXPECT_FALSE(widget_has_style(w, "big", "normal"));
  // With no theme to give a style type, the type is style_const.
  EXPECT_STREQ(widget_get_style_type(w), "style_const");
}

TEST_F(WidgetStyleTest, SetThemeSendsBothEventsAndInstallsTheLoadedTheme) {
  static int loads;
  // The loader counts its calls and returns the static theme only for "default".
  static theme_vtable_t vt = {.get_style_type = [](theme_t*) { return "test_style"; }};
  static theme_t loaded = {&vt, NULL};
  theme_set_data_loader([](const char* name, const uint8_t*, uint32_t) -> theme_t* {
    loads++;
    return strcmp(name, "default") == 0 ? &loaded : NULL;
  });
  assets_manager_t* am = assets_manager_create(30);
  assets_manager_set(am);
  event_log_t log;
  widget_on(wm, EVT_THEME_WILL_CHANGE, event_log_handler, &log);
  widget_on(wm, EVT_THEME_CHANGED, event_log_handler, &log);
  widget_t* w = widget_create(fake_window_create(wm, 3), widget_base_vt(), 0, 0, 10, 10);

  // Without the style asset the caches are dropped and both events still go out.
  loads = 0;
  // No style asset named dark exists, so the loader is not called and no theme is installed. The
  // name is still recorded and both events go out.
  EXPECT_EQ(widget_set_theme(w, "dark"), RET_OK);
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_THEME_WILL_CHANGE, EVT_THEME_CHANGED}));
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(theme(), nullptr);
  EXPECT_STREQ(widget_get_theme_name(w), "dark");

  // A theme "default" whose style asset exists: served by the load hook.
  assets_manager_set_load_hook(
      am,
      [](void*, uint16_t type, uint16_t subtype, const char* name) -> asset_info_t* {
        // Only a style asset named default is served, holding "<theme/>" and its terminator;
        // anything else gets null.
        if (type != ASSET_TYPE_STYLE || strcmp(name, "default") != 0) return NULL;
        static const char text[] = "<theme/>";
        asset_info_t* info = asset_info_create(type, (uint8_t)subtype, name, sizeof(text));
        if (info != NULL) memcpy(info->data, text, sizeof(text));
        return info;
      },
      NULL);
  // The asset is found and handed to the loader once, its theme is installed, and the style type
  // now comes from that theme.
  EXPECT_EQ(widget_set_theme(w, "default"), RET_OK);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(theme(), &loaded);
  EXPECT_STREQ(widget_get_style_type(w), "test_style");
  // A null theme name is refused.
  EXPECT_EQ(widget_set_theme(w, NULL), RET_BAD_PARAMS);

  // The globals are undone in reverse order, and log's handlers are removed before log goes out of
  // scope.
  theme_set(NULL);
  theme_set_data_loader(NULL);
  widget_off_by_ctx(wm, &log);
  assets_manager_set(NULL);
  assets_manager_destroy(am);
}

}  // namespace
