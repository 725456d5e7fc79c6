/*
 * Checks a horizontal list view that owns a scroll view child: how items are laid out in a row,
 * how wide the scrollable plane becomes, how page keys scroll it, and which properties the list
 * exposes. Each test registers the list_view children layouter and installs its own animator
 * manager. Animated scrolling is therefore finished by advancing that manager by hand, and
 * TearDown destroys the manager before the window harness goes.
 */
#include "ext_widgets/list_view_h.h"

#include <SDL_keycode.h>

#include "ext_widgets/children_layouter_list_view.h"
#include "ext_widgets/scroll_view.h"
#include "fake_widgets.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"

namespace {

// A list 200 x 60 with a scroll view of the same size.
class ListViewHTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    children_layouter_list_view_register();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    win = fake_window_create(wm, 3);
    list = list_view_h_create(win, 0, 0, 200, 60);
    view = scroll_view_create(list, 0, 0, 200, 60);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  void items(int n) {
    // Items are created 5 x 5 at (5, 5), so any later position or size comes from the layout.
    for (int i = 0; i < n; i++) widget_create(view, widget_base_vt(), 5, 5, 5, 5);
  }
  ret_t key(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, list, code);
    return widget_dispatch(list, &e.e);
  }
  scroll_view_t* sv() { return (scroll_view_t*)view; }
  widget_animator_manager_t* manager = NULL;
  widget_t* win = NULL;
  widget_t* list = NULL;
  widget_t* view = NULL;
};

TEST_F(ListViewHTest, WithoutALayouterItemsStandInOneRow) {
  EXPECT_EQ(((list_view_h_t*)list)->scroll_view, view);
  widget_set_prop_int(list, "item_width", 100);
  widget_set_prop_int(list, "spacing", 10);
  items(3);
  // With item_width 100 and spacing 10 the items land at 0, 110 and 220, stretched to the view's
  // height of 60, and the plane is 220 + 100 = 320 wide.
  widget_layout_children(view);
  int32_t xs[] = {0, 110, 220};
  for (int i = 0; i < 3; i++) {
    widget_t* child = widget_get_child(view, i);
    EXPECT_EQ(child->x, xs[i]);
    EXPECT_EQ(child->y, 0);
    EXPECT_EQ(child->w, 100);
    EXPECT_EQ(child->h, 60);
  }
  EXPECT_EQ(sv()->virtual_w, 320);
  EXPECT_TRUE(sv()->xslidable);
  EXPECT_FALSE(sv()->yslidable);

  // One 100-pixel item would need only 100, but the plane is held at the view's 200.
  widget_destroy_children(view);
  items(1);
  widget_layout_children(view);
  EXPECT_EQ(sv()->virtual_w, 200);  // never narrower than the view
}

TEST_F(ListViewHTest, LayouterPlacesTheItems) {
  items(3);
  // Another layouter (this one leaves the items where they are): the plane reaches the right
  // edge of the items plus the layouter's margin.
  for (int i = 0; i < 3; i++) widget_move_resize(widget_get_child(view, i), 100 * i, 0, 90, 60);
  // The fake layouter leaves the items in place, so the plane is the last item's right edge, 200 +
  // 90 = 290, plus x_margin 6; spacing plays no part.
  widget_set_children_layout(view, "fake(spacing=4,x_margin=6)");
  widget_layout_children(view);
  EXPECT_EQ(widget_get_child(view, 2)->x, 200);  // not moved by the list
  EXPECT_EQ(sv()->virtual_w, 290 + 6);
  widget_set_children_layout(view, "fake(x_margin=6)");
  widget_move_resize(widget_get_child(view, 2), 100, 0, 1, 60);  // right edge 190
  widget_layout_children(view);
  EXPECT_EQ(sv()->virtual_w, 200);  // never narrower than the view

  // The list layouter's pages: their own plane width stands.
  widget_set_children_layout(view, "list_view(hlayouter=true,cols=1,item_height=60)");
  // yslidable is set first so the layout has to turn it off; pages of one 200-wide column put the
  // third item at 400 and make the plane three pages, 600.
  sv()->yslidable = true;
  widget_layout_children(view);
  EXPECT_EQ(widget_get_child(view, 2)->x, 400);
  EXPECT_EQ(sv()->virtual_w, 600);
  EXPECT_TRUE(sv()->xslidable);
  EXPECT_FALSE(sv()->yslidable);
}

TEST_F(ListViewHTest, PageKeysScrollByTheListWidth) {
  widget_set_prop_int(list, "item_width", 100);
  items(6);
  widget_layout_children(view);
  // Page down scrolls by the list's 200-pixel width; the scroll animates, so the offset is read
  // only after advancing the manager 500 ms.
  EXPECT_EQ(key(SDLK_PAGEDOWN), RET_STOP);
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(sv()->xoffset, 200);
  EXPECT_EQ(key(SDLK_PAGEUP), RET_STOP);
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(sv()->xoffset, 0);
  // The down arrow is not handled here and passes on with RET_OK.
  EXPECT_EQ(key(SDLK_DOWN), RET_OK);

  // A scroll view that has left the list is not scrolled any more.
  widget_remove_child(list, view);
  EXPECT_EQ(((list_view_h_t*)list)->scroll_view, nullptr);
  // Page down is still consumed even with no scroll view to move.
  EXPECT_EQ(key(SDLK_PAGEDOWN), RET_STOP);
  // Once removed from the list, the view is destroyed here by the test.
  widget_destroy(view);
}

TEST_F(ListViewHTest, Properties) {
  value_t v;
  EXPECT_EQ(widget_set_prop_int(list, "spacing", 7), RET_OK);
  EXPECT_EQ(widget_get_prop_int(list, "spacing", 0), 7);
  EXPECT_EQ(list_view_h_set_item_width(list, 33), RET_OK);
  EXPECT_EQ(widget_get_prop_int(list, "item_width", 0), 33);
  // Unknown names go straight through the vtable so the list's own handlers are the ones returning
  // RET_NOT_FOUND.
  EXPECT_EQ(list->vt->get_prop(list, "nothing", &v), RET_NOT_FOUND);
  EXPECT_EQ(list->vt->set_prop(list, "nothing", &v), RET_NOT_FOUND);
  // view is a scroll view, not a horizontal list, so the setters and the cast reject it as they
  // reject NULL.
  EXPECT_EQ(list_view_h_set_spacing(view, 1), RET_BAD_PARAMS);
  EXPECT_EQ(list_view_h_set_item_width(NULL, 1), RET_BAD_PARAMS);
  EXPECT_EQ(list_view_h_cast(view), nullptr);
}

}  // namespace
