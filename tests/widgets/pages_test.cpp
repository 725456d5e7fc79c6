/*
 * Tests the pages container, which shows one child page at a time: its active index as the "value"
 * and "active" properties, the will-change and changed events with their veto, how removing pages
 * keeps one active, and how keyboard focus is saved per page and given back from an idle callback.
 * The fixture puts a widget factory with the base widgets behind a fake window. It logs every
 * value event of the pages widget into one change_log_t, whose answer decides whether a switch
 * goes ahead.
 */
#include "widgets/pages.h"

#include <string>

#include "core/value.h"
#include "fake_widgets.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"
#include "framework/ui_loader/ui_loader.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"
#include "widgets/check_button.h"
#include "widgets/view.h"

namespace {

// One logged value event: its type and the old and new page index, read as unsigned.
struct change_t {
  int32_t type;
  uint32_t old_value;
  uint32_t new_value;
};

struct change_log_t {
  std::vector<change_t> changes;
  // Returned to each will-change event; RET_STOP makes the handler veto the switch.
  ret_t answer = RET_OK;
};

// Both event types come through here, so the log shows them in the order they were sent. Only a
// will-change event gets the answer; a changed event always gets RET_OK.
ret_t record_change(void* ctx, event_t* e) {
  change_log_t* log = (change_log_t*)ctx;
  value_change_event_t* v = (value_change_event_t*)e;
  log->changes.push_back(
      {(int32_t)e->type, value_uint32(&v->old_value), value_uint32(&v->new_value)});
  return e->type == EVT_VALUE_WILL_CHANGE ? log->answer : RET_OK;
}

class PagesTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    factory = widget_factory_create();
    widget_factory_set(factory);
    base_widgets_register();
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 800, 480);
  }
  void TearDown() override {
    // The base fixture tears down its widgets before the factory it used is destroyed.
    WidgetTest::TearDown();
    widget_factory_destroy(factory);
  }
  // Pages of 300 x 200 at (10, 10) with n views, page i named "p<i>", each with a focusable
  // check button named "b<i>" at (5, 5).
  widget_t* make_pages(int32_t n) {
    widget_t* pages = pages_create(win, 10, 10, 300, 200);
    for (int32_t i = 0; i < n; i++) {
      widget_t* page = view_create(pages, 0, 0, 300, 200);
      widget_set_name(page, ("p" + std::to_string(i)).c_str());
      widget_t* b = check_button_create(page, 5, 5, 50, 20);
      widget_set_name(b, ("b" + std::to_string(i)).c_str());
      widget_set_focusable(b, true);
    }
    // The handlers are attached after every page exists, and both write into the same fixture log.
    widget_on(pages, EVT_VALUE_WILL_CHANGE, record_change, &log);
    widget_on(pages, EVT_VALUE_CHANGED, record_change, &log);
    return pages;
  }
  // One character per child, '1' when it is visible: "001" means only the third page shows.
  std::string visible(widget_t* pages) {
    std::string s;
    for (int32_t i = 0; i < widget_count_children(pages); i++) {
      s += widget_get_child(pages, i)->visible ? '1' : '0';
    }
    return s;
  }
  widget_factory_t* factory = NULL;
  widget_t* win = NULL;
  change_log_t log;
};

TEST_F(PagesTest, ABuiltDescriptionShowsItsFirstPage) {
  const char* xml =
      "<pages name=\"pages\" x=\"0\" y=\"0\" w=\"100\" h=\"100\">"
      "<view name=\"a\"/><page name=\"b\"/><view name=\"c\"/></pages>";
  // Built from a description; "page" makes a view, so child "b" reports the type view, and only
  // the first page is shown with value 0.
  widget_t* pages = ui_loader_load_with_data(win, (const uint8_t*)xml, strlen(xml));
  ASSERT_NE(pages_cast(pages), nullptr);
  EXPECT_EQ(visible(pages), "100");
  EXPECT_EQ(widget_get_prop_int(pages, "value", -1), 0);
  EXPECT_STREQ(widget_get_type(widget_lookup(pages, "b", false)), "view");
}

TEST_F(PagesTest, SwitchingSendsIndicesAndTheActivePageAgainSendsNothing) {
  widget_t* pages = make_pages(3);
  EXPECT_EQ(visible(pages), "100") << "the first page added outside building is shown";
  log.changes.clear();
  // Setting the index that is already active sends no event at all.
  widget_set_prop_int(pages, "value", 0);
  EXPECT_TRUE(log.changes.empty());
  ASSERT_EQ(pages_set_active_by_name(pages, "p2"), RET_OK);
  EXPECT_EQ(visible(pages), "001");
  // A switch from 0 to 2 logs two events; the second is the changed event, carrying 0 and 2.
  ASSERT_EQ(log.changes.size(), 2u);
  EXPECT_EQ(log.changes[1].type, EVT_VALUE_CHANGED);
  EXPECT_EQ(log.changes[1].old_value, 0u);
  EXPECT_EQ(log.changes[1].new_value, 2u);
  EXPECT_EQ(widget_get_prop_int(pages, "active", -1), 2);
  // An unknown name returns RET_NOT_FOUND and leaves the shown page as it was.
  EXPECT_EQ(pages_set_active_by_name(pages, "nothing"), RET_NOT_FOUND);
  EXPECT_EQ(visible(pages), "001");
  // The setter refuses a widget that is not a pages container with RET_BAD_PARAMS.
  EXPECT_EQ(pages_set_active(win, 0), RET_BAD_PARAMS);
}

TEST_F(PagesTest, RemovingPagesKeepsAPageActive) {
  widget_t* pages = make_pages(3);
  pages_set_active(pages, 2);
  widget_destroy(widget_get_child(pages, 2));  // the active page and the last one
  // With the last page gone, the active index moves to the new last index 1, and that page is
  // shown.
  EXPECT_EQ(widget_get_prop_int(pages, "value", -1), 1);
  EXPECT_EQ(visible(pages), "01");
  widget_t* shown = widget_get_child(pages, 1);
  // Removing a page before the active one moves the index from 1 to 0, but the same page stays
  // shown.
  widget_destroy(widget_get_child(pages, 0));  // before the active one
  EXPECT_EQ(widget_get_prop_int(pages, "value", -1), 0);
  EXPECT_EQ(widget_get_child(pages, 0), shown);
  EXPECT_TRUE(shown->visible);
}

TEST_F(PagesTest, AVetoKeepsThePageAndItsFocus) {
  widget_t* pages = make_pages(2);
  run_idles();
  widget_t* b0 = widget_lookup(pages, "b0", true);
  widget_set_focused(b0, true);
  // From here on, will-change handlers answer RET_STOP, so the switch to page 1 is refused.
  log.answer = RET_STOP;
  pages_set_active(pages, 1);
  EXPECT_EQ(visible(pages), "10");
  EXPECT_EQ(widget_get_prop_int(pages, "value", -1), 0);
  run_idles();
  // After the vetoed switch and the idle run, focus is still on b0.
  EXPECT_TRUE(b0->focused);
}

TEST_F(PagesTest, FocusComesBackToTheWidgetThatHadItOnThePage) {
  widget_t* pages = make_pages(2);
  run_idles();
  pages_set_active(pages, 1);
  run_idles();
  widget_t* b1 = widget_lookup(pages, "b1", true);
  widget_set_focused(b1, true);
  pages_set_active(pages, 0);
  run_idles();
  // Leaving page 1 takes the focus away from b1, while the page keeps a record of it.
  EXPECT_FALSE(b1->focused);
  pages_set_active(pages, 1);
  EXPECT_FALSE(b1->focused) << "the focus is given back from an idle callback";
  run_idles();
  EXPECT_TRUE(b1->focused);
  // After the restore, key input is routed to the active page.
  EXPECT_EQ(pages->key_target, widget_get_child(pages, 1));
}

TEST_F(PagesTest, ADefaultFocusedChildIsFocusedTheFirstTimeItsPageIsShown) {
  widget_t* pages = make_pages(2);
  widget_t* page1 = widget_get_child(pages, 1);
  widget_t* extra = check_button_create(page1, 5, 50, 50, 20);
  widget_set_name(extra, "extra");
  // The page names "extra" as its default focus, so the first showing focuses it and not b1, which
  // comes first on the page.
  ASSERT_EQ(widget_set_prop_str(page1, "default_focused_child", "extra"), RET_OK);
  run_idles();
  pages_set_active(pages, 1);
  run_idles();
  EXPECT_TRUE(extra->focused);
  EXPECT_FALSE(widget_lookup(pages, "b1", true)->focused);
}

TEST_F(PagesTest, ASavedFocusNamesWidgetsByNumbersOfTheirOwnNotByAddress) {
  widget_t* pages = make_pages(2);
  run_idles();
  widget_t* b0 = widget_lookup(pages, "b0", true);
  widget_set_focused(b0, true);
  pages_set_active(pages, 1);
  const char* saved = widget_get_prop_str(widget_get_child(pages, 0), "save_target", NULL);
  ASSERT_NE(saved, nullptr);
  char address[16];
  // Builds the focused widget's address as "<number>/" and checks that the saved text does not
  // contain it.
  snprintf(address, sizeof(address), "%d/", (int32_t)(intptr_t)b0);
  EXPECT_EQ(strstr(saved, address), nullptr) << saved;
  // The focused widget goes away: its number names nothing, and the page itself is focused.
  widget_destroy(b0);
  run_idles();
  // A new button at b0's old place does not inherit the saved focus: the restore finds nothing and
  // focuses the page itself.
  widget_t* other = check_button_create(widget_get_child(pages, 0), 5, 5, 50, 20);
  pages_set_active(pages, 0);
  run_idles();
  EXPECT_FALSE(other->focused);
  EXPECT_TRUE(widget_get_child(pages, 0)->focused);
}

TEST_F(PagesTest, RestoringGoesOnInsidePagesOnAPage) {
  widget_t* outer = make_pages(2);
  widget_t* page1 = widget_get_child(outer, 1);
  widget_t* inner = pages_create(page1, 0, 0, 100, 100);
  for (int32_t i = 0; i < 2; i++) {
    widget_t* page = view_create(inner, 0, 0, 100, 100);
    widget_t* b = check_button_create(page, 0, 0, 10, 10);
    widget_set_focusable(b, true);
  }
  // Page 1's default focus names the inner pages widget, and the inner active page names its check
  // button, so showing outer page 1 carries the restore down to that button.
  widget_set_prop_str(page1, "default_focused_child", "pages");
  pages_set_active(inner, 1);
  widget_t* target = widget_get_child(widget_get_child(inner, 1), 0);
  widget_set_prop_str(widget_get_child(inner, 1), "default_focused_child", "check_button");
  run_idles();
  pages_set_active(outer, 1);
  run_idles();
  EXPECT_TRUE(target->focused);
}

TEST_F(PagesTest, PointerInputAndKeyFocusReachOnlyTheActivePage) {
  widget_t* pages = make_pages(3);
  widget_t* page1 = widget_get_child(pages, 1);
  widget_resize(page1, 20, 20);
  pages_set_active(pages, 1);
  // Page 1 is now only 20 x 20, yet a point far outside it but inside the pages box still resolves
  // to page 1, the active page, and not to a hidden one.
  EXPECT_EQ(widget_find_target(pages, 250, 150), page1);
  darray_t all;
  darray_init(&all, 4, NULL, NULL);
  // Focusable widgets collected from b1 come only from page 1 or the pages widget itself; the
  // hidden pages' buttons are left out.
  widget_collect_focusable_widgets(widget_lookup(pages, "b1", true), &all);
  for (uint32_t i = 0; i < all.size; i++) {
    EXPECT_TRUE(widget_is_ancestor_of(page1, WIDGET(all.elms[i])) || all.elms[i] == pages);
  }
  EXPECT_NE(darray_find_index(&all, widget_lookup(pages, "b1", true)), -1);
  darray_deinit(&all);
}

}  // namespace
