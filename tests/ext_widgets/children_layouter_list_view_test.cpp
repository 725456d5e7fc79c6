/*
 * Tests the list_view children layouter: how descriptors are parsed and printed back, how items
 * stack in rows and columns, how the scroll offset is clamped, how a desktop scroll bar sits
 * beside the items, and a paged grid for horizontal lists. Each fixture builds a fake window
 * holding a 100 x 90 list with a scroll view of the same size inside it. Plain widgets are added
 * to the scroll view as items. A layout step sets the descriptor on the scroll view, runs its
 * layouter and reads the view's virtual size back. The layouter is registered in SetUp before any
 * descriptor is set, so the name "list_view" can resolve.
 */
#include "ext_widgets/children_layouter_list_view.h"

#include <string>

#include "ext_widgets/list_view.h"
#include "ext_widgets/list_view_h.h"
#include "ext_widgets/scroll_bar.h"
#include "ext_widgets/scroll_view.h"
#include "fake_widgets.h"
#include "framework/layout/layouter_factory.h"

namespace {

class ListLayoutTest : public WidgetTest {
 protected:
  // The scroll view is created as a child of the list because the layouter rejects a scroll view
  // that has any other parent (see OnlyAScrollViewInAListIsLaidOut).
  void SetUp() override {
    WidgetTest::SetUp();
    children_layouter_list_view_register();
    win = fake_window_create(wm, 3);
    list = list_view_create(win, 0, 0, 100, 90);
    view = scroll_view_create(list, 0, 0, 100, 90);
  }
  // Parses the descriptor, prints it back and frees it. If parsing fails it returns an empty
  // string, so the test records a failed comparison instead of dereferencing null.
  std::string text_of(const char* desc) {
    children_layouter_t* l = children_layouter_create(desc);
    EXPECT_NE(l, nullptr);
    if (l == NULL) return "";
    std::string s = children_layouter_to_string(l);
    children_layouter_destroy(l);
    return s;
  }
  // Items start at (0, 0) with zero width, so every position and width seen afterwards comes from
  // the layouter. A height of 0 leaves the height to item_height or the list's default item
  // height.
  void items(int n, int32_t h = 0) {
    for (int i = 0; i < n; i++) widget_create(view, widget_base_vt(), 0, 0, 0, h);
  }
  // Returns virtual_h, the total content height that the layouter produced, so a test can compare
  // it with its arithmetic.
  int32_t layout(const char* desc) {
    widget_set_children_layout(view, desc);
    EXPECT_EQ(children_layouter_layout(view->children_layouter, view), RET_OK);
    return ((scroll_view_t*)view)->virtual_h;
  }
  widget_t* child(int i) { return widget_get_child(view, i); }
  widget_t* win = NULL;
  widget_t* list = NULL;
  widget_t* view = NULL;
};

// Printing normalises descriptors. margin expands into x_margin and y_margin. Default values such
// as cols=1 and default_item_height=0 are dropped. The short keys ki, hl, s and c come out as
// keep_invisible, hlayouter, spacing and cols. The output order is fixed no matter what order the
// input uses.
TEST_F(ListLayoutTest, Descriptors) {
  struct {
    const char* desc;
    const char* text;
  } cases[] = {
      {"list_view()", "list_view()"},
      {"list_view(margin=4)", "list_view(x_margin=4,y_margin=4)"},
      {"list_view(keep_disable=false,cols=1)", "list_view(keep_disable=false)"},
      {"list_view(item_height=30,default_item_height=0)", "list_view(item_height=30)"},
      {"list_view(x_margin=300)", "list_view(x_margin=44)"},
      {"list_view(ki=true,hl=true,animating_time=9,s=2,c=3)",
       "list_view(spacing=2,cols=3,keep_invisible=true,hlayouter=true,animating_time=9)"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.desc), c.text) << c.desc;

  // A parameter that was set through margin can be read back as y_margin. Unknown keys fail, and
  // so does "kx", even though "x_margin" exists. A clone prints the same text as the original.
  children_layouter_t* l = children_layouter_create("list_view(margin=4)");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(children_layouter_get_param_int(l, "y_margin", -1), 4);
  value_t v;
  EXPECT_EQ(children_layouter_get_param(l, "zzz", &v), RET_FAIL);
  EXPECT_EQ(children_layouter_get_param(l, "kx", &v), RET_FAIL);
  children_layouter_t* copy = children_layouter_clone(l);
  EXPECT_STREQ(children_layouter_to_string(copy), "list_view(x_margin=4,y_margin=4)");
  children_layouter_destroy(copy);
  children_layouter_destroy(l);
}

TEST_F(ListLayoutTest, ItemsStackWithTheDefaultHeight) {
  list_view_set_default_item_height(list, 30);
  items(4);
  // With no item height given, each of the 4 items takes the list's default of 30. Each item also
  // adds 2 of spacing after the top margin of 3: 3 + 4 * 32 = 131. The width is 100 - 2 * 5 = 90.
  EXPECT_EQ(layout("list_view(y_margin=3,spacing=2,x_margin=5)"), 3 + 4 * (30 + 2));
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(child(i)->h, 30);
    EXPECT_EQ(child(i)->y, 3 + i * 32);
    EXPECT_EQ(child(i)->x, 5);
    EXPECT_EQ(child(i)->w, 90);
  }
}

// Seven items in three columns make rows of 3, 3 and 1. Each row is as tall as its tallest item
// plus the spacing of 1. The first row holds the 25-high item, so the rows are 26, 21 and 21,
// giving 68.
TEST_F(ListLayoutTest, ColumnsMakeRowsOfTheTallestItem) {
  items(7, 20);
  widget_resize(child(1), 0, 25);
  EXPECT_EQ(layout("list_view(cols=3,spacing=1)"), 26 + 21 + 21);
  EXPECT_EQ(child(2)->x, 2 * (32 + 1));  // (100 - 2) / 3 = 32 wide
  EXPECT_EQ(child(2)->w, 32);
  EXPECT_EQ(child(3)->y, 26);
  EXPECT_EQ(child(6)->y, 26 + 21);
  EXPECT_EQ(child(6)->x, 0);
}

// Ten items of 30 make 300 of content in a 90-high view, so the largest offset is 210 and 250 is
// pulled back to it. Two items (60) fit inside the view, so the offset drops to 0.
TEST_F(ListLayoutTest, OffsetStaysInsideThePlane) {
  items(10, 30);
  scroll_view_t* sv = (scroll_view_t*)view;
  sv->yoffset = 250;
  layout("list_view()");
  EXPECT_EQ(sv->yoffset, 210);  // 300 - 90
  widget_destroy_children(view);
  items(2, 30);
  layout("list_view()");
  EXPECT_EQ(sv->yoffset, 0);
  EXPECT_EQ(sv->xslidable, 0);
}

// The bar takes the list's right 10 pixels, so the view narrows to 90. The bar's max is the
// content height, 5 * 30 = 150.
TEST_F(ListLayoutTest, DesktopBarBesideTheItems) {
  widget_t* bar = scroll_bar_create_desktop(list, 90, 0, 10, 90);
  items(5, 30);
  layout("list_view()");
  EXPECT_EQ(view->w, 90);
  EXPECT_EQ(((scroll_bar_t*)bar)->max, 150);
  EXPECT_TRUE(bar->visible);
  EXPECT_TRUE(bar->sensitive);

  widget_destroy_children(view);
  items(2, 30);
  layout("list_view()");
  EXPECT_TRUE(bar->visible);  // fits: shown, but not usable
  EXPECT_FALSE(bar->sensitive);
  // With auto hide set, content that fits hides the bar entirely, and the view widens back to the
  // list's full 100.
  list_view_set_auto_hide_scroll_bar(list, true);
  layout("list_view()");
  EXPECT_FALSE(bar->visible);
  EXPECT_EQ(view->w, 100);
}

// The layouter lays out only a scroll view whose parent is a list. A plain widget, or a scroll
// view placed directly in the window, gives RET_BAD_PARAMS.
TEST_F(ListLayoutTest, OnlyAScrollViewInAListIsLaidOut) {
  widget_t* plain = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  children_layouter_t* l = children_layouter_create("list_view()");
  EXPECT_EQ(children_layouter_layout(l, plain), RET_BAD_PARAMS);
  widget_t* lonely = scroll_view_create(win, 0, 0, 10, 10);
  EXPECT_EQ(children_layouter_layout(l, lonely), RET_BAD_PARAMS);
  children_layouter_destroy(l);
}

// Pages of a grid in a horizontal list: 100 x 90 view, so the page is 94 wide and 86 high.
class PagedLayoutTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    children_layouter_list_view_register();
    win = fake_window_create(wm, 3);
    list = list_view_h_create(win, 0, 0, 100, 90);
    view = scroll_view_create(list, 0, 0, 100, 90);
  }
  // Items start at (1, 1) with size 1 x 1, so a test can tell whether the paged layout moved or
  // resized them.
  void items(int n) {
    for (int i = 0; i < n; i++) widget_create(view, widget_base_vt(), 1, 1, 1, 1);
  }
  ret_t layout(const char* desc) {
    widget_set_children_layout(view, desc);
    return children_layouter_layout(view->children_layouter, view);
  }
  widget_t* win = NULL;
  widget_t* list = NULL;
  widget_t* view = NULL;
};

// Item 1 sits in column two at 3 + 44 + 5 = 52. Item 2 starts row two at 2 + 25 = 27, and item 5
// lands in row three at 52. Item 6 does not fit on the first page, so it opens the second page at
// x 3 + 94 = 97, back at y 2.
TEST_F(PagedLayoutTest, ThreeRowsOfTwoFillAPageThenTheNextPageStarts) {
  items(7);
  // rows of 20 + 5 from y 2: 2 + 3 * 25 = 77 <= 86 < 102, so three rows a page;
  // items are (94 - 5) / 2 = 44 wide.
  ASSERT_EQ(layout("list_view(hlayouter=true,cols=2,item_height=20,spacing=5,x_margin=3,"
                   "y_margin=2)"),
            RET_OK);
  struct {
    int i;
    int32_t x, y;
  } cases[] = {{0, 3, 2}, {1, 52, 2}, {2, 3, 27}, {5, 52, 52}, {6, 97, 2}};
  for (const auto& c : cases) {
    widget_t* child = widget_get_child(view, c.i);
    EXPECT_EQ(child->x, c.x) << c.i;
    EXPECT_EQ(child->y, c.y) << c.i;
    EXPECT_EQ(child->w, 44) << c.i;
    EXPECT_EQ(child->h, 20) << c.i;
  }
  // two pages and the margins at both ends: the last page scrolls to where the first stood
  EXPECT_EQ(((scroll_view_t*)view)->virtual_w, 2 * 94 + 2 * 3);
}

// Without cols the paged layout returns RET_OK but leaves the items at their 1 x 1 placement. A
// vertical list_view with hlayouter set is rejected.
TEST_F(PagedLayoutTest, NoColumnsMovesNothingAndOnlyAHorizontalListQualifies) {
  items(2);
  EXPECT_EQ(layout("list_view(hlayouter=true,item_height=20)"), RET_OK);
  EXPECT_EQ(widget_get_child(view, 1)->x, 1);
  EXPECT_EQ(widget_get_child(view, 1)->w, 1);

  widget_t* vlist = list_view_create(win, 0, 0, 100, 90);
  widget_t* vview = scroll_view_create(vlist, 0, 0, 100, 90);
  widget_set_children_layout(vview, "list_view(hlayouter=true,cols=1)");
  EXPECT_EQ(children_layouter_layout(vview->children_layouter, vview), RET_BAD_PARAMS);
}

// In a view 0 wide, the width left after the 4-pixel gap is negative, so each of the two columns
// would be less than zero. The items get width 0 instead.
TEST_F(PagedLayoutTest, AViewNarrowerThanItsGapsGivesItemsNoWidth) {
  widget_resize(view, 0, 90);
  items(2);
  EXPECT_EQ(layout("list_view(hlayouter=true,cols=2,spacing=4,item_height=20)"), RET_OK);
  EXPECT_EQ(widget_get_child(view, 0)->w, 0);
  EXPECT_EQ(widget_get_child(view, 1)->w, 0);
}

}  // namespace
