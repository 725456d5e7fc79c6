/*
 * Tests the overlay window on a real in-memory screen: hit testing with and without click-through,
 * its flags kept as window properties that a clone carries over, and the creation of container
 * widgets by type name through a widget factory. RealScreenTest supplies the window manager wm,
 * the screen size W x H and settle(), which runs pending idle and timer work.
 */
#include "widgets/overlay.h"

#include "framework/window/window.h"
#include "framework/widget/widget_factory.h"
#include "widgets/base_widgets.h"
#include "widgets/support/real_screen.h"
#include "widgets/view.h"

namespace {

class OverlayTest : public RealScreenTest {};

TEST_F(OverlayTest, ClickThroughLetsPointsOutsideItsChildrenReachTheWindowBelow) {
  widget_t* below = window_create(NULL, 0, 0, W, H);
  widget_t* overlay = overlay_create(NULL, 0, 0, W, H);
  ASSERT_NE(overlay, nullptr);
  widget_t* child = view_create(overlay, 10, 10, 20, 20);
  settle();
  // Before click-through, a point outside the overlay's only child still hits the overlay, because
  // it covers the whole screen above the window created before it.
  ASSERT_EQ(widget_find_target(wm, 100, 100), overlay);
  overlay_set_click_through(overlay, true);
  // With click-through on, (100, 100) lies outside the child's box at 10..29 and passes to the
  // window below, while (15, 15) lies inside the child, so the overlay keeps it.
  EXPECT_EQ(widget_find_target(wm, 100, 100), below);
  EXPECT_EQ(widget_find_target(wm, 15, 15), overlay);
  // The child's box ends at 10 + 20 = 30, so 29 is its last point inside and 30 is outside.
  EXPECT_TRUE(widget_is_point_in(overlay, 29, 29, true));
  EXPECT_FALSE(widget_is_point_in(overlay, 30, 30, true));
  (void)child;
}

TEST_F(OverlayTest, FlagsAreWindowPropertiesAndAreCloned) {
  widget_t* overlay = overlay_create(NULL, 0, 0, 100, 100);
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(widget_set_prop_bool(overlay, "always_on_top", true), RET_OK);
  EXPECT_TRUE(widget_get_prop_bool(overlay, "always_on_top", false));
  // The fallback is true here, so a false result comes from the overlay itself and not from the
  // default argument.
  EXPECT_FALSE(widget_get_prop_bool(overlay, "click_through", true));
  // Names the overlay does not know are the window's.
  ASSERT_EQ(widget_set_prop_str(overlay, "theme", "dark"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(overlay, "theme", NULL), "dark");
  // The clone must still be an overlay and keep always_on_top on and click_through off.
  widget_t* clone = widget_clone(overlay, NULL);
  ASSERT_NE(overlay_cast(clone), nullptr);
  EXPECT_TRUE(widget_get_prop_bool(clone, "always_on_top", false));
  EXPECT_FALSE(widget_get_prop_bool(clone, "click_through", true));
  // The setter refuses a widget that is not an overlay, here the window manager, with
  // RET_BAD_PARAMS.
  EXPECT_EQ(overlay_set_click_through(wm, true), RET_BAD_PARAMS);
}

TEST_F(OverlayTest, ContainersAreCreatedByTypeNameAndAPageIsAView) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  widget_t* win = window_create(NULL, 0, 0, W, H);
  const struct {
    const char* name;
    const char* type;
  } cases[] = {{"view", "view"},
               {"page", "view"},
               {"button_group", "button_group"},
               {"group_box", "group_box"},
               {"digit_clock", "digit_clock"},
               {"overlay", "overlay"}};
  for (const auto& c : cases) {
    // Only the overlay is created without a parent, as in the other tests; every other container
    // goes under a window.
    widget_t* parent = strcmp(c.name, "overlay") == 0 ? NULL : win;
    widget_t* w = widget_factory_create_widget(factory, c.name, parent, 0, 0, 10, 10);
    ASSERT_NE(w, nullptr) << c.name;
    // The "page" case expects the type "view", so a page is made as a plain view.
    EXPECT_STREQ(widget_get_type(w), c.type) << c.name;
  }
  widget_factory_destroy(factory);
}

}  // namespace
