/*
 * Checks a vertical list view that adopts a scroll bar and a scroll view from its children and
 * keeps the two in step. The bar's value drives the view's offset, and moving the view updates the
 * bar without events. Wheel and page keys scroll, and adding or removing a scroll view changes
 * which view carries the list's hooks. build() adds the bar before the view and lays out 30-pixel
 * items, so 10 items make a 300-pixel plane in a 100-pixel view.
 */
#include "ext_widgets/list_view.h"

#include <SDL_keycode.h>

#include "core/system_info.h"
#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "fake_widgets.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"

namespace {

class ListViewTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    children_layouter_list_view_register();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    win = fake_window_create(wm, 3);
    list = list_view_create(win, 0, 0, 100, 100);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  // A bar first, then the view: adoption goes by type, not by order.
  void build(int items) {
    bar = scroll_bar_create_mobile(list, 92, 0, 8, 100);
    view = scroll_view_create(list, 0, 0, 100, 100);
    for (int i = 0; i < items; i++) widget_create(view, widget_base_vt(), 0, 0, 0, 30);
    widget_layout_children(view);
  }
  ret_t key(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, list, code);
    return widget_dispatch(list, &e.e);
  }
  list_view_t* lv() { return (list_view_t*)list; }
  scroll_view_t* sv() { return (scroll_view_t*)view; }
  widget_animator_manager_t* manager = NULL;
  widget_t* win = NULL;
  widget_t* list = NULL;
  widget_t* bar = NULL;
  widget_t* view = NULL;
};

TEST_F(ListViewTest, AdoptsBarAndViewAndKeepsThemInStep) {
  build(10);
  EXPECT_EQ(lv()->scroll_view, view);
  EXPECT_EQ(lv()->scroll_bar, bar);
  ASSERT_NE(view->children_layouter, nullptr);  // installed when the view had none
  EXPECT_STREQ(view->children_layouter->vt->type, "list_view");
  EXPECT_EQ(sv()->virtual_h, 300);
  EXPECT_TRUE(sv()->yslidable);  // a mobile bar lets the items be dragged

  // the bar in the middle of its range shows the middle of the scrollable plane
  scroll_bar_set_value_notify(bar, 150);
  // The bar's range is the whole 300 while the view can move only 300 - 100 = 200, so 150 / 300 of
  // 200 gives 100.
  EXPECT_EQ(sv()->yoffset, 100);

  // the view moved by other means moves the bar, quietly
  int heard = 0;
  widget_on(bar, EVT_VALUE_CHANGED, [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  }, &heard);
  // Offset 200 is the view's maximum, which maps to the bar's full 300.
  widget_set_prop_int(view, "yoffset", 200);
  EXPECT_EQ(((scroll_bar_t*)bar)->value, 300);
  // The counter stayed at 0, so the bar moved without emitting EVT_VALUE_CHANGED.
  EXPECT_EQ(heard, 0);
}

TEST_F(ListViewTest, WheelMovesTheBarAndIsConsumed) {
  build(10);
  scroll_bar_set_value_notify(bar, 200);
  wheel_event_t e;
  wheel_event_init(&e, EVT_WHEEL, list, 60);
  // A positive wheel delta moves the bar up, and the list stops the event so nothing behind it
  // scrolls too.
  EXPECT_EQ(widget_dispatch(list, &e.e), RET_STOP);
  EXPECT_EQ(((scroll_bar_t*)bar)->value, 200 - 90);  // trunc(-60 * 300 / 200)
  // The view follows the bar's new value of 110 with the same 300-to-200 scale, truncated to an
  // integer.
  EXPECT_EQ(sv()->yoffset, (int32_t)(110.0f / 300 * 200));
}

TEST_F(ListViewTest, SecondViewTakesTheHooksAndRemovalFallsBack) {
  build(0);
  // The newest scroll view takes the list's scroll hook, while the first keeps painting through
  // the list.
  widget_t* second = scroll_view_create(list, 0, 0, 100, 100);
  EXPECT_EQ(lv()->scroll_view, second);
  EXPECT_EQ(sv()->on_scroll, nullptr);
  EXPECT_NE(sv()->on_paint_children, nullptr);  // the first still paints through the list
  EXPECT_NE(((scroll_view_t*)second)->on_scroll, nullptr);

  widget_remove_child(list, second);
  // Removing the second view hands the scroll and layout hooks back to the first.
  EXPECT_EQ(lv()->scroll_view, view);
  EXPECT_NE(sv()->on_scroll, nullptr);
  EXPECT_NE(sv()->on_layout_children, nullptr);
  widget_destroy(second);
  // Removing the bar clears the list's bar pointer; the test destroys both removed widgets itself.
  widget_remove_child(list, bar);
  EXPECT_EQ(lv()->scroll_bar, nullptr);
  widget_destroy(bar);
}

TEST_F(ListViewTest, PagingAndArrowKeys) {
  build(10);
  EXPECT_EQ(key(SDLK_PAGEDOWN), RET_STOP);
  // Page down moves one view height, 100 pixels, once the animation has run.
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(sv()->yoffset, 100);
  // Keys the list does not handle pass on with RET_OK.
  EXPECT_EQ(key(SDLK_a), RET_OK);

  // System info is set up for this test alone and torn down at its end.
  system_info_init(2, "list test", NULL);
  system_info_set_keyboard_type(system_info_get_global(), 2);  // a keypad: arrows move the focus
  EXPECT_EQ(key(SDLK_DOWN), RET_OK);
  // With a keypad, page keys still scroll and are consumed.
  EXPECT_EQ(key(SDLK_PAGEUP), RET_STOP);
  system_info_set_keyboard_type(system_info_get_global(), 1);
  // Back on keyboard type 1 and with an item height set, the down arrow is consumed.
  list_view_set_item_height(list, 30);
  EXPECT_EQ(key(SDLK_DOWN), RET_STOP);
  system_info_deinit();
}

}  // namespace
