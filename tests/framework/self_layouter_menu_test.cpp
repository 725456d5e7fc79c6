/*
 * Tests the menu self layouter, which places a window at the pointer or beside the widget that
 * holds the keyboard focus. The fixture swaps in a 640 by 480 window manager whose only vtable
 * entry reports the fixed point s_pointer, and TearDown restores the fixture's wm. Each case sets
 * s_pointer first, builds a focus path to a trigger widget through key_target, then lays out a
 * menu window inside a parent whose size is the layout area and compares the geometry. A menu
 * layouter records where it was opened on its first layout and keeps that point in clones.
 */
#include <gtest/gtest.h>

#include "framework/layout/self_layouter_menu.h"
#include "framework/window_manager/window_manager.h"
#include "support/builtin_layouters.h"

namespace {

// Read by fixed_pointer on every layout; each test sets it before laying out a menu.
point_t s_pointer;

ret_t fixed_pointer(widget_t*, int32_t* x, int32_t* y, bool* pressed) {
  *x = s_pointer.x;
  *y = s_pointer.y;
  // Callers may pass NULL for pressed; the pointer is always reported as released.
  if (pressed != NULL) *pressed = false;
  return RET_OK;
}

window_manager_vtable_t pointer_only_vtable() {
  // Zero-initialised, so every entry other than get_pointer is null.
  window_manager_vtable_t vt = {};
  vt.get_pointer = fixed_pointer;
  return vt;
}

const window_manager_vtable_t s_pointer_wm_vtable = pointer_only_vtable();
// Sized as a whole window_manager_t so widget_real_create allocates room for the manager record,
// and flagged as a window manager.
const widget_vtable_t s_pointer_wm_widget_vtable = {
    .size = sizeof(window_manager_t), .type = "window_manager",
    .flags = WIDGET_FLAG_WINDOW_MANAGER};

// A window manager that knows the pointer, 640 by 480, in place of the fixture's.
class SelfLayouterMenu : public BuiltinLayouterTest {
 protected:
  void SetUp() override {
    BuiltinLayouterTest::SetUp();
    window_manager_t* record = (window_manager_t*)widget_real_create(&s_pointer_wm_widget_vtable);
    // The record gets both vtables: the widget one for its kind and size, the manager one for the
    // pointer query.
    screen = window_manager_init(record, &s_pointer_wm_widget_vtable, &s_pointer_wm_vtable);
    widget_resize(screen, 640, 480);
    // Made current so the menu layouter's pointer query reaches fixed_pointer.
    window_manager_set(screen);
  }
  void TearDown() override {
    // The swapped-in screen is destroyed first, then the fixture's own manager is made current
    // again before the base teardown runs.
    widget_destroy_sync(screen);
    window_manager_set(wm);
    BuiltinLayouterTest::TearDown();
  }
  // A menu window of w by h inside parent, laid out by layout.
  widget_t* menu(widget_t* parent, int32_t w, int32_t h, const char* layout) {
    // A fake window, because the menu layouter refuses widgets that are not windows.
    widget_t* m = widget_create(parent, fake_window_vt(), 0, 0, w, h);
    widget_set_self_layout(m, layout);
    return m;
  }
  // Gives the keyboard focus path to a widget at (x, y) of w by h on the screen.
  widget_t* focus_trigger(int32_t x, int32_t y, int32_t w, int32_t h) {
    // A full-screen host window: screen's key_target points to host and host's to t, giving the
    // focus path the layouter follows to the trigger.
    widget_t* host = widget_create(screen, fake_window_vt(), 0, 0, 640, 480);
    widget_t* t = widget_create(host, widget_base_vt(), x, y, w, h);
    screen->key_target = host;
    host->key_target = t;
    return t;
  }
  widget_t* screen = NULL;
};

struct menu_case_t {
  const char* layout;
  point_t pointer;
  // Left empty for cases placed at the pointer.
  rect_t trigger;
  int32_t area_w, area_h;
  int32_t menu_w, menu_h;
  std::vector<int32_t> expected;
};

}  // namespace

TEST_F(SelfLayouterMenu, PlacesAtThePointerOrBesideTheTrigger) {
  // Worked cases: pointer at 590 with width 100 would end at 690 past 640, so x = 590 - 100 = 490,
  // and likewise y = 460 - 50 = 410; in an 80-wide area, 50 - 100 = -50 is also out, so the menu
  // sits against the far edge at 80 - 100 = -20; p=u,y=3 gives 100 - 50 + 3 = 53; p=l,x=5 gives
  // 200 - 100 - 5 = 95; p=r,y=b gives 240 + 5 and 120 - 50 = 70.
  const menu_case_t cases[] = {
      // At the pointer while it fits, else before it, else against the far edge.
      {"menu()", {20, 30}, {}, 640, 480, 100, 50, {20, 30, 100, 50}},
      {"menu()", {590, 460}, {}, 640, 480, 100, 50, {490, 410, 100, 50}},
      {"menu()", {50, 10}, {}, 80, 480, 100, 50, {-20, 10, 100, 50}},
      {"menu(w=50%,h=-80)", {0, 0}, {}, 640, 480, 1, 1, {0, 0, 320, 400}},
      // Below, centred on the trigger, kept on the screen: 600 - 30 = 570, then 540.
      {"menu(p=d,x=c)", {0, 0}, {600, 100, 40, 20}, 640, 480, 100, 50, {540, 120, 100, 50}},
      {"menu(p=d,x=c)", {0, 0}, {200, 100, 40, 20}, 640, 480, 100, 50, {170, 120, 100, 50}},
      {"menu(p=d,x=r,y=4)", {0, 0}, {200, 100, 40, 20}, 640, 480, 100, 50, {140, 116, 100, 50}},
      {"menu(p=u,y=3)", {0, 0}, {200, 100, 40, 20}, 640, 480, 100, 50, {200, 53, 100, 50}},
      // Beside it: left and right with an offset, aligned by y.
      {"menu(p=l,x=5)", {0, 0}, {200, 100, 40, 20}, 640, 480, 100, 50, {95, 100, 100, 50}},
      {"menu(p=r,x=5,y=b)", {0, 0}, {200, 100, 40, 20}, 640, 480, 100, 50, {245, 70, 100, 50}},
      {"menu(p=r,y=m)", {0, 0}, {200, 5, 40, 20}, 640, 480, 100, 50, {240, 0, 100, 50}},
      {"menu(p=r,y=m)", {0, 0}, {200, 460, 40, 20}, 640, 480, 100, 50, {240, 430, 100, 50}},
  };
  for (const auto& c : cases) {
    s_pointer = c.pointer;
    // Each case adds a new host and trigger and repoints screen's key_target at the newest host.
    focus_trigger(c.trigger.x, c.trigger.y, c.trigger.w, c.trigger.h);
    widget_t* parent = widget_create(screen, widget_base_vt(), 0, 0, c.area_w, c.area_h);
    widget_t* m = menu(parent, c.menu_w, c.menu_h, c.layout);
    ASSERT_TRUE(self_layouter_is_menu(m->self_layouter)) << c.layout;
    EXPECT_EQ(widget_layout_self(m), RET_OK) << c.layout;
    EXPECT_EQ(geometry(m), c.expected) << c.layout;
  }
}

TEST_F(SelfLayouterMenu, RecordsWhereItWasOpenedOnce) {
  s_pointer = point_init(20, 30);
  widget_t* m = menu(screen, 100, 50, "menu()");
  // The first layout records the pointer; moving it afterwards leaves the menu where it opened.
  widget_layout_self(m);
  s_pointer = point_init(300, 300);
  widget_layout_self(m);
  EXPECT_EQ(geometry(m), (std::vector<int32_t>{20, 30, 100, 50}));
  // The clone carries the recorded point, so the other menu opens at 20, 30 although the pointer
  // is now at 300, 300.
  self_layouter_t* copy = self_layouter_clone(m->self_layouter);
  widget_t* other = menu(screen, 100, 50, "menu()");
  // The other window's own layouter is destroyed before being replaced by the clone.
  self_layouter_destroy(other->self_layouter);
  other->self_layouter = copy;
  widget_layout_self(other);
  EXPECT_EQ(geometry(other), (std::vector<int32_t>{20, 30, 100, 50}));
}

TEST_F(SelfLayouterMenu, SizesSetByCodeAreKept) {
  s_pointer = point_init(10, 10);
  widget_t* m = menu(screen, 100, 50, "menu(w=200,h=60)");
  widget_layout_self(m);
  EXPECT_EQ(geometry(m), (std::vector<int32_t>{10, 10, 200, 60}));
  widget_resize(m, 120, 40);  // writes "n" to the size parameters
  widget_layout_self(m);
  // With the size parameters now undefined, the second layout keeps the 120 by 40 set by code.
  EXPECT_EQ(geometry(m), (std::vector<int32_t>{10, 10, 120, 40}));
}

TEST_F(SelfLayouterMenu, ParametersAndRefusals) {
  // Unknown parameters, here q, are ignored, as the read of q shows.
  self_layouter_t* l = self_layouter_create("menu(p=z,x=17,y=m,w=30%,h=5,q=1)");
  ASSERT_NE(l, nullptr);
  // The menu layouter has no text form and answers NULL.
  EXPECT_EQ(self_layouter_to_string(l), nullptr);
  EXPECT_EQ(self_layouter_get_param_int(l, "p", 0), 'p');
  EXPECT_EQ(self_layouter_get_param_int(l, "x", -1), 17);
  EXPECT_EQ(self_layouter_get_param_int(l, "y", -1), 2);
  EXPECT_EQ(self_layouter_get_param_int(l, "w", -1), 30);
  EXPECT_EQ(self_layouter_get_param_int(l, "w_attr", -1), 1);
  EXPECT_EQ(self_layouter_get_param_int(l, "h_attr", -1), 0);
  EXPECT_EQ(self_layouter_get_param_int(l, "q", -1), -1);
  self_layouter_set_param_str(l, "x", "300");  // kept in 8 bits
  // 300 - 256 = 44.
  EXPECT_EQ(self_layouter_get_param_int(l, "x", -1), 44);

  // Not a window: nothing moves.
  widget_t* plain = widget_create(screen, widget_base_vt(), 3, 4, 5, 6);
  rect_t area = rect_init(0, 0, 640, 480);
  // The plain widget is refused and keeps its geometry.
  EXPECT_EQ(self_layouter_layout(l, plain, &area), RET_BAD_PARAMS);
  EXPECT_EQ(geometry(plain), (std::vector<int32_t>{3, 4, 5, 6}));
  // Without a layouter, setting the trigger is refused.
  EXPECT_EQ(self_layouter_menu_set_trigger(NULL, point_init(0, 0), &area), RET_BAD_PARAMS);
  self_layouter_destroy(l);
}
