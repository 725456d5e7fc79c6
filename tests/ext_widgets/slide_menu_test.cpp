/*
 * Tests the slide menu's layout, dragging, taps, keys, wrapping of large values and property
 * limits. SetUp installs an animator manager so value changes animate, then creates a 400 x 100
 * menu with six plain children; tests advance the manager by 600 ms to finish an animation.
 * pointer() sends events at y 50 with times taken from the fixture clock now, stepping it 200 ms
 * each time. m() exposes the menu's internal fields (xoffset, dragged, animator) for checks.
 */
#include "ext_widgets/slide_menu.h"

#include "core/value.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

class SlideMenuTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    animators = widget_animator_manager_create();
    widget_animator_manager_set(animators);
    menu = slide_menu_create(win, 0, 0, 400, 100);
    for (int i = 0; i < 6; i++) items[i] = widget_create(menu, fake_plain_vt(), 0, 0, 10, 10);
  }
  void TearDown() override {
    widget_animator_manager_destroy(animators);
    PaintTest::TearDown();
  }
  // Slow pointer steps (200 ms apart), so that the release carries no fling.
  void pointer(int32_t type, int32_t x, bool pressed = true) {
    pointer_event_t e;
    pointer_event_init(&e, type, menu, x, 50);
    e.pressed = pressed;
    e.e.time = (now += 200);
    widget_dispatch(menu, &e.e);
  }
  slide_menu_t* m() { return (slide_menu_t*)menu; }
  widget_animator_manager_t* animators = NULL;
  widget_t* menu = NULL;
  widget_t* items[6] = {};
  uint64_t now = 1000;
};

TEST_F(SlideMenuTest, TheMiddleItemIsFullSizeAndItsNeighboursShrink) {
  widget_layout_children(menu);
  // w 400, h 100, min_scale 0.8: four positions shown, value 1 in the middle.
  EXPECT_EQ(items[1]->x, 150);
  EXPECT_EQ(items[1]->w, 100);
  // The left neighbour is 80 wide and ends where the middle item starts: 150 - 80 = 70.
  EXPECT_EQ(items[0]->x, 70);
  EXPECT_EQ(items[0]->w, 80);
  // Bottom alignment puts an 80-high item at 100 - 80 = 20.
  EXPECT_EQ(items[0]->y, 20) << "align_v bottom";
  EXPECT_EQ(items[2]->x, 250);
  EXPECT_TRUE(items[1]->visible);
  // Item 4 is three positions from the middle, outside the four shown.
  EXPECT_FALSE(items[4]->visible);

  widget_set_prop_int(menu, "xoffset", -60);  // shift -1: the next item is the middle one
  EXPECT_EQ(items[2]->w, 92) << "100 x (1 - 40 x 0.2 / 100)";
  EXPECT_TRUE(items[2]->x < 250);
}

TEST_F(SlideMenuTest, ADragOfMoreThanNinePixelsAbortsThePressAndGlides) {
  widget_layout_children(menu);
  event_log_t aborts;
  widget_on(items[1], EVT_POINTER_DOWN_ABORT, event_log_handler, &aborts);
  pointer(EVT_POINTER_DOWN, 200);
  menu->target = items[1];  // as the pointer routing leaves it under the press
  // 200 to 191 is 9 px, below the drag distance; 190 at 588 makes 10 px and starts the drag.
  pointer(EVT_POINTER_MOVE, 191);
  EXPECT_FALSE(m()->dragged) << "9 px is not a drag";
  pointer(EVT_POINTER_MOVE, 190);
  EXPECT_TRUE(m()->dragged);
  // Exactly one abort reaches the child under the press when the drag starts.
  EXPECT_EQ(aborts.types.size(), 1u);
  pointer(EVT_POINTER_MOVE, 120);
  // The offset is the whole displacement from the press, 120 - 200 = -80, not the distance past
  // the threshold.
  EXPECT_EQ(m()->xoffset, -80);
  // A second move to the same x leaves the last step without motion before the release.
  pointer(EVT_POINTER_MOVE, 120);
  pointer(EVT_POINTER_UP, 120);
  widget_animator_manager_advance(animators, 600);
  // The -80 offset settles on the next item, value 1 becomes 2, and the row returns to offset 0.
  EXPECT_EQ(widget_get_prop_int(menu, "value", -1), 2);
  EXPECT_EQ(m()->xoffset, 0);
}

TEST_F(SlideMenuTest, TapsKeysAndWrapping) {
  widget_layout_children(menu);
  pointer(EVT_POINTER_DOWN, 200);
  pointer(EVT_POINTER_UP, 200);
  EXPECT_EQ(m()->animator, nullptr) << "a tap on the middle item does not move the row";
  pointer(EVT_POINTER_DOWN, 300);
  pointer(EVT_POINTER_UP, 300);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(widget_get_prop_int(menu, "value", -1), 2) << "a tap right of it: the next item";

  // From value 0, LEFT wraps to the last of six items, 5.
  slide_menu_set_value(menu, 0);
  key_event_t key;
  key_event_init(&key, EVT_KEY_UP, menu, 0x40000050);  // LEFT
  EXPECT_EQ(widget_dispatch(menu, &key.e), RET_STOP);
  widget_animator_manager_advance(animators, 600);
  EXPECT_EQ(widget_get_prop_int(menu, "value", -1), 5) << "the items wrap around";
}

TEST_F(SlideMenuTest, AHugelyNegativeValueWrapsToItsItemAtOnce) {
  // Six items; a row offset by one whole step (S = 100) brings the neighbour to the middle.
  // INT32_MIN is 6 x -357913942 + 4, and INT32_MAX is 6 x 357913941 + 1.
  struct Case {
    int32_t value;
    int32_t xoffset;
    int middle;
  } cases[] = {
      {INT32_MIN, 0, 4},
      {INT32_MIN, 100, 3},   // INT32_MIN - 1
      {INT32_MAX, 0, 1},
      {INT32_MAX, -100, 2},  // INT32_MAX + 1
      {-7, 0, 5},
  };
  // For each case, the expected item sits in the middle at full width: -7 = 6 x -2 + 5 gives item
  // 5.
  for (const Case& c : cases) {
    slide_menu_set_value(menu, c.value);
    widget_set_prop_int(menu, "xoffset", c.xoffset);
    widget_layout_children(menu);
    EXPECT_EQ(items[c.middle]->w, 100) << c.value << " offset " << c.xoffset;
    EXPECT_EQ(items[c.middle]->x, 150) << c.value << " offset " << c.xoffset;
  }

  // A row offset to the int32 limit with S = 128 rounds up to 2^31 / 128 = 16777216 steps,
  // one pixel short of them.
  slide_menu_set_spacer(menu, 28);
  slide_menu_set_value(menu, 1);
  widget_set_prop_int(menu, "xoffset", INT32_MAX);
  EXPECT_EQ(items[3]->w, 100) << "1 - 16777216 = 6 x -2796203 + 3";
  // INT32_MAX is 2^31 - 1, one pixel short of 16777216 steps of 128, so the middle item sits at
  // 149 instead of 150.
  EXPECT_EQ(items[3]->x, 149);
}

TEST_F(SlideMenuTest, PropertiesAndLimits) {
  // min_scale is clamped to the range 0.5 to 1: 0.3 reads back as 0.5 and 2.0 as 1.0.
  slide_menu_set_min_scale(menu, 0.3f);
  EXPECT_FLOAT_EQ(widget_get_prop_float(menu, "min_scale", 0), 0.5f);
  slide_menu_set_min_scale(menu, 2.0f);
  EXPECT_FLOAT_EQ(widget_get_prop_float(menu, "min_scale", 0), 1.0f);
  widget_set_prop_str(menu, "align_v", "top");
  EXPECT_EQ(widget_get_prop_int(menu, "align_v", 0), 2);
  // An unknown alignment name leaves the previous value, 2, in place.
  widget_set_prop_str(menu, "align_v", "sideways");
  EXPECT_EQ(widget_get_prop_int(menu, "align_v", 0), 2);
  event_log_t log;
  // The handler answers RET_STOP to the will-change event, so the value stays 1.
  log.ret = RET_STOP;
  widget_on(menu, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  slide_menu_set_value(menu, 3);
  EXPECT_EQ(widget_get_prop_int(menu, "value", -1), 1) << "vetoed";
  // 150 is less than twice the height of 100, so layout refuses.
  widget_resize(menu, 150, 100);
  EXPECT_EQ(widget_layout_children(menu), RET_BAD_PARAMS) << "narrower than twice its height";
}

}  // namespace
