/*
 * Tests tab buttons inside a tab control. The fixture builds a window with a tab control, a tab
 * button group holding three tabs named a, b and c, and a fake pages widget that records the page
 * index it is asked to show. The tests cover clicking, with the order of the value events, and
 * vetoing through EVT_VALUE_WILL_CHANGE. They also cover activation that waits for a paint when no
 * pages widget exists, the default tab on window open, removal of the active tab, even and compact
 * layouts, and page descriptions loaded on demand.
 */
#include "widgets/tab_button.h"

#include <string>
#include <vector>

#include <cstdio>
#include <filesystem>

#include "core/system_info.h"
#include "fake_widgets.h"
#include "framework/events/events.h"
#include "framework/widget/widget_factory.h"
#include "io/resources/assets_manager.h"
#include "widgets/base_widgets.h"
#include "widgets/tab_button_group.h"
#include "widgets/tab_control.h"

namespace {

// A stand-in for the pages widget: remembers the page it was asked to show.
ret_t pages_set_prop(widget_t* widget, const char* name, const value_t* v) {
  // Only "value" is taken; it is stored as the int "shown", so a test can read back which page
  // index the tab control selected, and -1 means none.
  if (strcmp(name, "value") != 0) return RET_NOT_FOUND;
  widget_set_prop_int(widget, "shown", value_int(v));
  return RET_OK;
}

const widget_vtable_t* pages_vt() {
  // Built once on first call: the copy starts from the base widget's entries, and then only the
  // size, type and set_prop are replaced.
  static widget_vtable_t vt = [] {
    widget_vtable_t t;
    widget_vtable_init(&t, widget_base_vt());
    t.size = sizeof(widget_t);
    t.type = "pages";
    t.set_prop = pages_set_prop;
    return t;
  }();
  return &vt;
}

// One value event as record_change sees it; operator== lets EXPECT_EQ compare whole vectors of
// them.
struct change_t {
  std::string name;
  int32_t type;
  bool old_value;
  bool new_value;
  bool operator==(const change_t& o) const {
    return name == o.name && type == o.type && old_value == o.old_value &&
           new_value == o.new_value;
  }
};

// Casts to value_change_event_t, which holds only because watch subscribes it to value events
// alone.
ret_t record_change(void* ctx, event_t* e) {
  value_change_event_t* c = (value_change_event_t*)e;
  ((std::vector<change_t>*)ctx)
      ->push_back({WIDGET(e->target)->name, e->type, value_bool(&c->old_value),
                   value_bool(&c->new_value)});
  return RET_OK;
}

class TabTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 800, 480);
    control = tab_control_create(win, 0, 0, 300, 200);
    group = tab_button_group_create(control, 0, 0, 300, 30);
    pages = widget_create(control, pages_vt(), 0, 30, 300, 170);
    for (const char* name : {"a", "b", "c"}) {
      widget_t* tab = tab_button_create(group, 0, 0, 0, 0);
      widget_set_name(tab, name);
      tabs.push_back(tab);
    }
  }
  // Called after a test's setup changes, so only the changes under test are recorded.
  void watch() {
    for (widget_t* tab : tabs) {
      widget_on(tab, EVT_VALUE_WILL_CHANGE, record_change, &changes);
      widget_on(tab, EVT_VALUE_CHANGED, record_change, &changes);
    }
  }
  // Dispatches a pointer event straight to the target, bypassing the window manager's hit testing.
  ret_t pointer(widget_t* target, int32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, target, x, y);
    return widget_dispatch(target, &e.e);
  }
  // Reads the tab's value field directly, without going through a property lookup.
  bool value(int i) { return ((tab_button_t*)tabs[i])->value; }

  widget_t* win = NULL;
  widget_t* control = NULL;
  widget_t* group = NULL;
  widget_t* pages = NULL;
  std::vector<widget_t*> tabs;
  std::vector<change_t> changes;
};

TEST_F(TabTest, ClickingATabShowsItsPageAndDeactivatesTheOthers) {
  tab_button_set_value(tabs[0], true);
  tab_button_set_value(tabs[1], true);
  // With a 300-wide group and three tabs, each tab gets 100 pixels, so "c" spans 200..300.
  widget_layout_children(group);
  // Only "b" is active by now: activating it turned "a" off, and the expected list shows no event
  // for "a".
  watch();
  // tab "c" sits at 200..300 in the group
  pointer(tabs[2], EVT_POINTER_DOWN, 250, 10);
  EXPECT_STREQ(tabs[2]->state, "pressed");
  // The press makes the group grab the tab, so the release reaches it; the release must undo the
  // grab.
  EXPECT_EQ(group->grab_widget, tabs[2]);
  pointer(tabs[2], EVT_POINTER_UP, 251, 11);
  EXPECT_EQ(group->grab_widget, nullptr);
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), 2);
  EXPECT_FALSE(value(0));
  EXPECT_FALSE(value(1));
  EXPECT_TRUE(value(2));
  // The old tab's will-change and changed events both come before any event of the new tab.
  std::vector<change_t> expected = {
      {"b", EVT_VALUE_WILL_CHANGE, true, false},
      {"b", EVT_VALUE_CHANGED, true, false},
      {"c", EVT_VALUE_WILL_CHANGE, false, true},
      {"c", EVT_VALUE_CHANGED, false, true},
  };
  EXPECT_EQ(changes, expected);

  // a release outside does not click
  pointer(tabs[0], EVT_POINTER_DOWN, 10, 10);
  // The release at y=100 falls outside the 30-high tab, so there is no click and "a" stays
  // inactive.
  pointer(tabs[0], EVT_POINTER_UP, 10, 100);
  EXPECT_FALSE(value(0));
}

TEST_F(TabTest, AVetoKeepsTheTabAndWithoutPagesTheActivationWaitsForAPaint) {
  // Returning RET_STOP from the will-change handler vetoes the change, so tab "b" stays inactive.
  widget_on(tabs[1], EVT_VALUE_WILL_CHANGE,
            [](void*, event_t*) { return RET_STOP; }, NULL);
  tab_button_set_value(tabs[1], true);
  EXPECT_FALSE(value(1));

  widget_destroy(pages);
  run_idles();
  tab_button_set_value(tabs[2], true);
  // With no pages widget the tab still becomes active; only showing its page waits.
  EXPECT_TRUE(value(2));
  pages = widget_create(control, pages_vt(), 0, 30, 300, 170);
  // The before-paint on the tab hands the waiting index, 2, to the pages widget created since.
  widget_dispatch_simple_event(tabs[2], EVT_BEFORE_PAINT);
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), 2);
  // Resetting "shown" to -1 makes a second delivery visible.
  widget_set_prop_int(pages, "shown", -1);
  widget_dispatch_simple_event(tabs[2], EVT_BEFORE_PAINT);  // done once: unsubscribed
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), -1);
}

// A tab activated before its pages widget existed, then replaced by another tab before the
// first paint: the paint must not bring the old tab's page back.
TEST_F(TabTest, AWaitingActivationIsDroppedWhenAnotherTabIsActivated) {
  widget_destroy(pages);
  run_idles();
  tab_button_set_value(tabs[0], true);
  pages = widget_create(control, pages_vt(), 0, 30, 300, 170);
  tab_button_set_value(tabs[1], true);
  // With pages present, activating "b" shows page 1 at once.
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), 1);
  // The stale wait of tab "a" must not show page 0 over page 1.
  widget_dispatch_simple_event(tabs[0], EVT_BEFORE_PAINT);
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), 1);
  EXPECT_TRUE(value(1));
}

TEST_F(TabTest, WindowOpenActivatesTheFirstTabWhenNoneIsActive) {
  // Window open sent to the group activates the first tab, because none is active.
  widget_dispatch_simple_event(group, EVT_WINDOW_WILL_OPEN);
  EXPECT_TRUE(value(0));
  EXPECT_EQ(((tab_button_group_t*)group)->active, 0);
  EXPECT_EQ(widget_get_prop_int(pages, "shown", -1), 0);
}

TEST_F(TabTest, RemovingTheActiveLastTabActivatesThePreviousOne) {
  tab_button_set_value(tabs[2], true);
  // Window open makes the group record tab 2 as the active one before the removal.
  widget_dispatch_simple_event(group, EVT_WINDOW_WILL_OPEN);
  widget_remove_child(group, tabs[2]);
  // The removal event is dispatched by hand; the group reacts by activating the tab before the
  // removed one.
  widget_dispatch_simple_event(group, EVT_CHILD_REMOVED);
  EXPECT_TRUE(value(1));
  // Once removed, the tab no longer belongs to the group, so the test must destroy it.
  widget_destroy(tabs[2]);
}

TEST_F(TabTest, EvenAndCompactLayouts) {
  // 100 pixels over 3 tabs is 33 with 1 left over, and the first tab takes the extra pixel: widths
  // 34, 33, 33 at x 0, 34, 67, each filling the 30-pixel height.
  widget_resize(group, 100, 30);
  widget_layout_children(group);
  EXPECT_EQ(tabs[0]->w, 34);
  EXPECT_EQ(tabs[1]->x, 34);
  EXPECT_EQ(tabs[1]->w, 33);
  EXPECT_EQ(tabs[2]->x, 67);
  EXPECT_EQ(tabs[2]->w, 33);
  EXPECT_EQ(tabs[2]->h, 30);

  widget_t* compact = tab_button_group_create(win, 0, 100, 100, 30);
  widget_t* first = widget_create(compact, widget_base_vt(), 0, 0, 5, 5);
  widget_t* second = widget_create(compact, widget_base_vt(), 0, 0, 5, 5);
  widget_set_prop_int(first, "min_w", 60);
  widget_set_prop_int(second, "min_w", 70);
  EXPECT_EQ(widget_set_prop_bool(compact, "compact", true), RET_OK);
  // Setting compact does not change virtual_w by itself; it stays at the group's 100 until a
  // layout.
  EXPECT_EQ(widget_get_prop_int(compact, "virtual_w", 0), 100);  // not handed to the scroller
  // In compact mode each child takes its min_w (60, then 70) side by side, and the group's height
  // of 30.
  widget_layout_children(compact);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(first->w, 60);
  EXPECT_EQ(second->x, 60);
  EXPECT_EQ(second->w, 70);
  EXPECT_EQ(second->h, 30);
  // After layout, virtual_w grows from 100 to 129 because the 130 pixels of children overflow the
  // group.
  EXPECT_EQ(widget_get_prop_int(compact, "virtual_w", 0), 129);
}

// A resource tree with one page description, loaded on demand by a tab.
TEST_F(TabTest, ATabLoadsItsPageWhenActiveAndDropsItWhenNot) {
  // Builds root/assets/default/raw/ui/lazy_page.xml, which holds a single view named "lazy".
  std::filesystem::path root = std::filesystem::temp_directory_path() / "tab_load_ui_res";
  std::filesystem::path ui = root / "assets" / "default" / "raw" / "ui";
  std::filesystem::create_directories(ui);
  FILE* f = fopen((ui / "lazy_page.xml").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("<view name=\"lazy\" x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>", f);
  fclose(f);
  // The asset manager rooted at the temporary tree, and a global factory with the base kinds, let
  // the loader find the file and build its "view".
  assets_manager_t* am = assets_manager_create(4);
  assets_manager_set_res_root(am, root.c_str());
  assets_manager_set(am);
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  base_widgets_register();

  system_info_init(2, "tab test", root.c_str());
  // Setting load_ui loads nothing yet; the page is built only when the tab becomes active.
  tab_button_set_load_ui(tabs[1], "lazy_page");
  EXPECT_EQ(widget_lookup(pages, "lazy", true), nullptr);
  tab_button_set_value(tabs[1], true);
  EXPECT_NE(widget_lookup(pages, "lazy", true), nullptr);
  tab_button_set_value(tabs[0], true);
  // The page is dropped only after idle callbacks run, not inside the value change itself.
  run_idles();
  EXPECT_EQ(widget_lookup(pages, "lazy", true), nullptr);

  // The globals are cleared before their objects are destroyed, so neither global is left pointing
  // at freed memory.
  widget_factory_set(NULL);
  widget_factory_destroy(factory);
  assets_manager_set(NULL);
  assets_manager_destroy(am);
  system_info_deinit();
  std::filesystem::remove_all(root);
}

TEST_F(TabTest, PropertiesAndStyleState) {
  tab_button_set_value(tabs[0], true);
  // The active tab reports "normal_of_active" for styling; an inactive one reports plain "normal".
  EXPECT_STREQ(widget_get_prop_str(tabs[0], "state_for_style", ""), "normal_of_active");
  EXPECT_STREQ(widget_get_prop_str(tabs[1], "state_for_style", ""), "normal");
  widget_set_prop_str(tabs[0], "icon", "i");
  widget_set_prop_str(tabs[0], "active_icon", "ai");
  widget_set_prop_str(tabs[0], "load_ui", "ui");
  EXPECT_STREQ(widget_get_prop_str(tabs[0], "active_icon", ""), "ai");
  EXPECT_STREQ(widget_get_prop_str(tabs[0], "load_ui", ""), "ui");
  // Both setters check the widget's kind: the tab setter rejects the group, and the group setter
  // rejects a tab.
  EXPECT_EQ(tab_button_set_value(group, true), RET_BAD_PARAMS);
  EXPECT_EQ(tab_button_group_set_compact(tabs[0], true), RET_BAD_PARAMS);
  EXPECT_EQ(widget_set_prop_bool(group, "scrollable", true), RET_OK);
  EXPECT_TRUE(widget_get_prop_bool(group, "scrollable", false));
}

}  // namespace
