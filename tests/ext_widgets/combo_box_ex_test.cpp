/*
 * Tests combo_box_ex, a combo box whose popup window shows its options as rows of a list_view. The
 * fixture installs fresh self and children layouter factories and registers the list_view layouter
 * before creating the box, because the popup is laid out through them. Tests open the popup with a
 * Return key release and read its geometry and rows. The popup sits under the box, 2 pixels taller
 * than its rows, and shows at most five rows. TearDown closes any popup before the screen is torn
 * down, then destroys the factories.
 */
#include "ext_widgets/combo_box_ex.h"

#include <SDL_keycode.h>

#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/list_view.h"
#include "ext_widgets/scroll_view.h"
#include "framework/layout/layouter_factory.h"
#include "framework/support/screen_fixture.h"
#include "framework/window/window.h"
#include "widgets/combo_box.h"

namespace {

class ComboBoxExTest : public ScreenTest {
 protected:
  // The factories and built-ins must be in place before the box and its popup are built.
  // Localisation is turned off so option texts stay as given.
  void SetUp() override {
    ScreenTest::SetUp();
    self_layouter_factory_set(self_layouter_factory_create());
    self_layouter_register_builtins();
    children_layouter_factory_set(children_layouter_factory_create());
    children_layouter_register_builtins();
    children_layouter_list_view_register();
    widget_resize(wm, 800, 480);
    win = window_create(NULL, 0, 0, 800, 480);
    cb = combo_box_ex_create(win, 10, 10, 200, 30);
    ASSERT_NE(cb, nullptr);
    combo_box_set_localize_options(cb, false);
    run_idles();
  }
  // The popup is closed while the screen still exists. The factories are destroyed and reset to
  // NULL so the next test installs its own.
  void TearDown() override {
    close_popup();
    ScreenTest::TearDown();
    self_layouter_factory_destroy(self_layouter_factory());
    self_layouter_factory_set(NULL);
    children_layouter_factory_destroy(children_layouter_factory());
    children_layouter_factory_set(NULL);
  }
  // Dispatching a Return key release opens the popup. The tests expect RET_STOP back.
  ret_t open() {
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, cb, SDLK_RETURN);
    return widget_dispatch(cb, &e.e);
  }
  widget_t* popup() { return ((combo_box_t*)cb)->popup; }
  // Searches the popup's whole tree for its list_view.
  widget_t* list() { return widget_lookup_by_type(popup(), "list_view", true); }
  // Idle tasks run after the close, so the next open starts with no popup pending.
  void close_popup() {
    if (popup() != NULL) window_close(popup());
    run_idles();
  }

  widget_t* win = NULL;
  widget_t* cb = NULL;
};

// The type name is "combo_box_ex", yet combo_box_cast still accepts the widget. A plain window as
// the argument yields no popup, and NULL gives RET_BAD_PARAMS.
TEST_F(ComboBoxExTest, TypeNameIsItsOwnWhileTheRecordIsTheComboBoxs) {
  EXPECT_STREQ(widget_get_type(cb), "combo_box_ex");
  EXPECT_NE(combo_box_cast(cb), nullptr);
  EXPECT_EQ(combo_box_ex_create_popup(win), nullptr);
  EXPECT_EQ(combo_box_ex_layout_popup(NULL), RET_BAD_PARAMS);
}

// Three rows give 3 * 30 + 2 = 92. Eight rows are capped at five, giving 152, while the content
// stays 8 * 30 = 240 high, so the auto-hidden bar appears. The bar is 12 wide at the right of the
// 198-wide inside, and the view narrows to 186.
TEST_F(ComboBoxExTest, PopupIsAtMostFiveRowsHighAndScrollsBeyond) {
  const struct {
    const char* options;
    int32_t height;
    int32_t items;
    bool bar_visible;
  } cases[] = {
      {"a;b;c", 3 * 30 + 2, 3, false},
      {"a;b;c;d;e;f;g;h", 5 * 30 + 2, 8, true},
  };
  for (const auto& c : cases) {
    combo_box_set_options(cb, c.options);
    ASSERT_EQ(open(), RET_STOP) << c.options;
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->h, c.height) << c.options;
    EXPECT_EQ(popup()->w, 200);
    EXPECT_EQ(popup()->y, 40);  // below the box
    list_view_t* lv = (list_view_t*)list_view_cast(list());
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->item_height, 30);
    EXPECT_TRUE(lv->auto_hide_scroll_bar);
    ASSERT_NE(lv->scroll_view, nullptr);
    ASSERT_NE(lv->scroll_bar, nullptr);
    EXPECT_EQ(widget_count_children(lv->scroll_view), c.items);
    EXPECT_EQ(((scroll_view_t*)lv->scroll_view)->virtual_h, c.items * 30);
    EXPECT_EQ(lv->scroll_bar->visible != 0, c.bar_visible) << c.options;
    if (c.bar_visible) {
      EXPECT_EQ(lv->scroll_bar->w, 12);
      EXPECT_EQ(lv->scroll_bar->x, 198 - 12);
      EXPECT_EQ(lv->scroll_view->w, 198 - 12);
    }
    close_popup();
  }
}

// Options of the form "value:text" give each row its value. When localisation is on, the row keeps
// its text as tr_text. When it is off, tr_text is NULL.
TEST_F(ComboBoxExTest, RowsCarryValuesAndTranslatableTexts) {
  combo_box_set_options(cb, "4:red;7:green");
  combo_box_set_localize_options(cb, true);
  ASSERT_EQ(open(), RET_STOP);
  widget_t* view = ((list_view_t*)list())->scroll_view;
  widget_t* second = widget_get_child(view, 1);
  EXPECT_EQ(widget_get_value(second), 7);
  EXPECT_STREQ(second->tr_text, "green");
  close_popup();

  combo_box_set_localize_options(cb, false);
  ASSERT_EQ(open(), RET_STOP);
  second = widget_get_child(((list_view_t*)list())->scroll_view, 1);
  EXPECT_EQ(second->tr_text, nullptr);
  EXPECT_EQ(widget_get_value(second), 7);
}

// layout_popup puts a moved and resized popup back under the box at the box's width. Once an open
// window name is set, the popup keeps whatever size it has.
TEST_F(ComboBoxExTest, LayoutFollowsTheBoxUnlessAWindowIsNamed) {
  combo_box_set_options(cb, "a;b;c");
  ASSERT_EQ(open(), RET_STOP);
  widget_move_resize(popup(), 0, 0, 50, 50);
  EXPECT_EQ(combo_box_ex_layout_popup(cb), RET_OK);
  EXPECT_EQ(popup()->y, 40);
  EXPECT_EQ(popup()->w, 200);
  EXPECT_EQ(popup()->h, 92);

  combo_box_set_open_window(cb, "my_popup");
  widget_move_resize(popup(), 0, 0, 50, 50);
  EXPECT_EQ(combo_box_ex_layout_popup(cb), RET_OK);
  EXPECT_EQ(popup()->w, 50) << "a named window is left alone";
}

}  // namespace
