/*
 * Tests the switch widget's value and the knob offset that follows it. It covers how style colours
 * and margins paint track and knob, and how taps, drags, flicks, aborts and vetoes drive the
 * slide. The fixture installs its own animator manager, so slides move only when a test advances
 * it. Every will-change and changed event is recorded with its old and new value.
 */
#include "ext_widgets/switch.h"

#include <vector>

#include "core/value.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

const uint32_t RED = 0xFF0000FF;
const uint32_t GREEN = 0xFF00FF00;
const uint32_t BLUE = 0xFFFF0000;

struct value_record_t {
  int32_t type;
  bool old_value;
  bool new_value;
};

// ctx is the fixture's events vector. Each entry keeps the type and both booleans.
ret_t record_value(void* ctx, event_t* e) {
  value_change_event_t* v = value_change_event_cast(e);
  ((std::vector<value_record_t>*)ctx)
      ->push_back({(int32_t)e->type, value_bool(&v->old_value), value_bool(&v->new_value)});
  return RET_OK;
}

// Returning RET_STOP from a will-change handler vetoes the change.
ret_t stop(void*, event_t*) { return RET_STOP; }

class SwitchTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    sw = switch_create(win, 0, 0, 60, 20);
    for (int32_t t : {EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED}) widget_on(sw, t, record_value, &events);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    PaintTest::TearDown();
  }
  // Events carry the given time, from which the switch judges release speed.
  ret_t pointer(int32_t type, int32_t x, uint64_t time) {
    pointer_event_t e;
    pointer_event_init(&e, type, sw, x, 10);
    e.e.time = time;
    return widget_dispatch(sw, &e.e);
  }
  switch_t* s() { return (switch_t*)sw; }
  // Packs channels as 0xAABBGGRR so results compare directly with RED, GREEN and BLUE.
  uint32_t rgba(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    return (uint32_t)c.rgba.a << 24 | (uint32_t)c.rgba.b << 16 | (uint32_t)c.rgba.g << 8 | c.rgba.r;
  }
  widget_animator_manager_t* manager = NULL;
  widget_t* sw = NULL;
  std::vector<value_record_t> events;
};

TEST_F(SwitchTest, StartsOnAndPropertiesSnapTheOffset) {
  EXPECT_TRUE(widget_get_prop_bool(sw, "value", false));
  EXPECT_EQ(widget_get_prop_int(sw, "xoffset", -1), 0);
  EXPECT_EQ(widget_get_prop_int(sw, "yoffset", -1), 0);
  // A third of the 60 px width gives an off offset of 20.
  EXPECT_FLOAT_EQ(widget_get_prop_float(sw, "max_xoffset_ratio", 0), 0.33333334f);
  EXPECT_EQ(widget_set_prop_int(sw, "yoffset", 7), RET_OK);
  EXPECT_EQ(widget_get_prop_int(sw, "yoffset", -1), 0);

  EXPECT_EQ(widget_set_prop_bool(sw, "value", false), RET_OK);
  EXPECT_EQ(s()->xoffset, 20) << "at the off end at once, trunc(60 / 3)";
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, EVT_VALUE_WILL_CHANGE);
  EXPECT_EQ(events[1].type, EVT_VALUE_CHANGED);
  EXPECT_TRUE(events[1].old_value);
  EXPECT_FALSE(events[1].new_value);

  s()->xoffset = 5;
  widget_set_prop_bool(sw, "value", false);  // same value: no events, but the knob re-snaps
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(s()->xoffset, 20);

  widget_set_prop_float(sw, "max_xoffset_ratio", 0.5f);
  // Half of 60 is 30, and after the resize half of 80 is 40. The off offset follows both the ratio
  // and the width.
  EXPECT_EQ(s()->xoffset, 30);
  widget_resize(sw, 80, 20);
  EXPECT_EQ(s()->xoffset, 40);
  value_t v;
  EXPECT_EQ(widget_get_prop(sw, "max", &v), RET_NOT_FOUND);
  EXPECT_EQ(switch_set_value(NULL, true), RET_BAD_PARAMS);
  EXPECT_EQ(switch_scroll_to(win, 0), RET_BAD_PARAMS);
}

TEST_F(SwitchTest, TheKnobCoversTheRightHalfWhenOnAndTheLeftHalfWhenOff) {
  style_t* st = style_of(sw);
  test_style_put_color(st, "normal", "bg_color", GREEN);
  test_style_put_color(st, "normal", "fg_color", RED);
  paint();
  // On, the knob in fg_color spans x 30 to 59 and the track shows at 29. Off, the knob spans 0 to
  // 29.
  EXPECT_EQ(rgba(29, 10), GREEN);
  EXPECT_EQ(rgba(30, 10), RED);
  EXPECT_EQ(rgba(59, 10), RED);
  switch_set_value(sw, false);
  paint();
  EXPECT_EQ(rgba(0, 10), RED);
  EXPECT_EQ(rgba(29, 10), RED);
  EXPECT_EQ(rgba(30, 10), GREEN);

  test_style_put_int(st, "normal", "margin", 2);
  test_style_put_int(st, "normal", "margin_left", 4);
  paint();
  // With margin 2 and margin_left 4 the knob runs from x 4 to 27 and starts at y 2.
  EXPECT_EQ(rgba(3, 10), GREEN);
  EXPECT_EQ(rgba(4, 10), RED);
  EXPECT_EQ(rgba(27, 10), RED);
  EXPECT_EQ(rgba(28, 10), GREEN) << "width 30 - 4 - 2";
  EXPECT_EQ(rgba(10, 1), GREEN);
  EXPECT_EQ(rgba(10, 2), RED);
}

TEST_F(SwitchTest, SelectedTrackColourFallsBackToThePlainOneOnlyWhenOn) {
  const struct {
    bool on;
    uint32_t selected;
    uint32_t plain;
    uint32_t expected;
  } cases[] = {
      {true, BLUE, GREEN, BLUE},
      {true, 0x00FF0000, GREEN, GREEN},  // transparent selected colour: the plain one
      {false, BLUE, GREEN, GREEN},
      {false, BLUE, 0x0000FF00, 0},      // off with a transparent track: nothing drawn
  };
  // Probes x 5 when on and x 45 when off, a track pixel outside the knob in either state.
  for (const auto& c : cases) {
    style_t* st = style_of(sw);
    test_style_put_color(st, "normal", "selected_bg_color", c.selected);
    test_style_put_color(st, "normal", "bg_color", c.plain);
    switch_set_value(sw, c.on);
    paint();
    EXPECT_EQ(rgba(c.on ? 5 : 45, 10), c.expected) << c.on << " " << std::hex << c.selected;
  }
}

TEST_F(SwitchTest, ATapSlidesToTheOtherEndAndAVetoSnapsBack) {
  // Press and release at one x 50 ms apart make a tap, which starts a slide toward the off end.
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 40, 1000), RET_OK);
  EXPECT_EQ(pointer(EVT_POINTER_UP, 40, 1050), RET_OK);
  EXPECT_TRUE(events.empty()) << "the value changes when the slide ends";
  // Halfway through, the knob sits between 0 and 20. At the end it rests at 20, the value has
  // changed and the animator is gone.
  widget_animator_manager_advance(manager, 150);
  EXPECT_GT(s()->xoffset, 0);
  EXPECT_LT(s()->xoffset, 20);
  widget_animator_manager_advance(manager, 150);
  EXPECT_EQ(s()->xoffset, 20);
  EXPECT_FALSE(s()->value);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(s()->wa, nullptr);

  events.clear();
  widget_on(sw, EVT_VALUE_WILL_CHANGE, stop, NULL);
  widget_on(sw, EVT_VALUE_WILL_CHANGE, record_value, &events);  // the newest handler runs first
  pointer(EVT_POINTER_DOWN, 40, 2000);
  pointer(EVT_POINTER_UP, 40, 2050);
  // The slide toward on is vetoed at its end, so the value stays off and the knob returns to 20.
  // The recorder runs before stop and logs only the will-change.
  widget_animator_manager_advance(manager, 300);
  EXPECT_FALSE(s()->value);
  EXPECT_EQ(s()->xoffset, 20) << "back at the end of the kept value";
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EVT_VALUE_WILL_CHANGE);
}

TEST_F(SwitchTest, DragsClampAndEndOnTheNearerSideOrTheFlickSide) {
  // Leftward drag far past the end stays at the off end.
  pointer(EVT_POINTER_DOWN, 50, 1000);
  // While pressed, moves are consumed. The offset is the press-time offset minus the pointer's
  // travel, clamped: 0 - (0 - 50) = 50 becomes 20.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 0, 1010), RET_STOP);
  EXPECT_EQ(s()->xoffset, 20);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 80, 1020), RET_STOP);
  EXPECT_EQ(s()->xoffset, 0) << "and right past the other end at the on end";

  // 70 % of the way toward off, then a long pause: ends off.
  pointer(EVT_POINTER_MOVE, 36, 1030);
  // 0 - (36 - 50) = 14.
  EXPECT_EQ(s()->xoffset, 14);
  // Released nearly 4 s after the last move, too slow for a flick, so the nearer end wins.
  pointer(EVT_POINTER_UP, 36, 5000);
  widget_animator_manager_advance(manager, 300);
  EXPECT_FALSE(s()->value);
  EXPECT_EQ(s()->xoffset, 20);

  // From off, 30 % of the way toward on but flicked fast to the right: ends on.
  pointer(EVT_POINTER_DOWN, 30, 6000);
  pointer(EVT_POINTER_MOVE, 36, 6005);
  // 20 - (36 - 30) = 14.
  EXPECT_EQ(s()->xoffset, 14);
  // 6 px in 5 ms to the right is a flick, which beats the nearer off end.
  pointer(EVT_POINTER_UP, 36, 6010);
  widget_animator_manager_advance(manager, 300);
  EXPECT_TRUE(s()->value);
  EXPECT_EQ(s()->xoffset, 0);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 10, 7000), RET_OK) << "not pressed";
}

TEST_F(SwitchTest, AnAbortPutsTheKnobBackAndTheReleaseDoesNothing) {
  pointer(EVT_POINTER_DOWN, 50, 1000);
  pointer(EVT_POINTER_MOVE, 35, 1010);
  EXPECT_EQ(s()->xoffset, 15);
  // An abort restores the press-time offset at once and ends the drag. The later move and release
  // neither move the knob nor change the value.
  EXPECT_EQ(pointer(EVT_POINTER_DOWN_ABORT, 35, 1020), RET_OK);
  EXPECT_EQ(s()->xoffset, 0);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 30, 1030), RET_OK);
  EXPECT_EQ(s()->xoffset, 0);
  EXPECT_EQ(pointer(EVT_POINTER_UP, 30, 1040), RET_OK);
  widget_animator_manager_advance(manager, 300);
  EXPECT_TRUE(s()->value);
  EXPECT_EQ(s()->xoffset, 0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
