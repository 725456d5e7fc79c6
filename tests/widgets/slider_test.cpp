/*
 * Tests the slider: set values snapped to the step and clamped to the range, the order of events
 * for sets and drags, vetoes, arrow keys by orientation and application type, empty ranges or
 * tracks, and painting of the bar, the fill and the dragger. The fixture makes a 115 x 20 slider
 * and records every will-change, changing and changed event with both values as doubles.
 */
#include "widgets/slider.h"

#include <SDL_keycode.h>

#include <vector>

#include "core/system_info.h"
#include "framework/events/events.h"
#include "paint_harness.h"

namespace {

struct change_t {
  int32_t type;
  double old_value;
  double new_value;
  // Compares exactly; the values that are checked are the snapped ones.
  bool operator==(const change_t& o) const {
    return type == o.type && old_value == o.old_value && new_value == o.new_value;
  }
};

ret_t record_change(void* ctx, event_t* e) {
  value_change_event_t* c = (value_change_event_t*)e;
  ((std::vector<change_t>*)ctx)
      ->push_back({e->type, value_double(&c->old_value), value_double(&c->new_value)});
  return RET_OK;
}

const uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLUE = 0xFFFF0000;

class SliderTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // 115 wide: the dragger is 15 (1.5 x half the height), so the track spans 100 pixels
    slider = slider_create(win, 0, 0, 115, 20);
    for (int32_t type : {EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED, EVT_VALUE_CHANGING}) {
      widget_on(slider, type, record_change, &changes);
    }
  }
  // The pointer counts as pressed for every event but the release, as when a button is held during
  // a drag.
  ret_t pointer(int32_t type, int32_t x, int32_t y = 10) {
    pointer_event_t e;
    pointer_event_init(&e, type, slider, x, y);
    e.pressed = type != EVT_POINTER_UP;
    return widget_dispatch(slider, &e.e);
  }
  ret_t key(int32_t type, uint32_t code) {
    key_event_t e;
    key_event_init(&e, type, slider, code);
    return widget_dispatch(slider, &e.e);
  }
  // Reads the value field itself, not the value property.
  double value() { return ((slider_t*)slider)->value; }
  widget_t* slider = NULL;
  std::vector<change_t> changes;
};

TEST_F(SliderTest, SettingTheValueSnapsAndAnnouncesTheSameValuesTwice) {
  EXPECT_EQ(widget_get_prop_int(slider, "dragger_size", -1), 0);
  EXPECT_EQ(widget_get_prop_float(slider, "max", 0), 100.0f);
  EXPECT_EQ(widget_set_prop_float(slider, "value", 33.4f), RET_OK);
  // 33.4 snaps to 33, and both events carry the old value 0 and the new value 33.
  EXPECT_EQ(value(), 33);
  std::vector<change_t> expected = {{EVT_VALUE_WILL_CHANGE, 0, 33}, {EVT_VALUE_CHANGED, 0, 33}};
  EXPECT_EQ(changes, expected);

  changes.clear();
  slider_set_value(slider, 33.2);  // snaps onto the current value: nothing to announce
  // 250 is clamped to the max 100.
  slider_set_value(slider, 250);
  expected = {{EVT_VALUE_WILL_CHANGE, 33, 100}, {EVT_VALUE_CHANGED, 33, 100}};
  EXPECT_EQ(changes, expected);
}

TEST_F(SliderTest, StepSnapsHalfAwayFromZero) {
  slider_set_max(slider, 1);
  slider_set_step(slider, 0.25);
  struct {
    double in, out;
  } cases[] = {{0.3, 0.25}, {0.375, 0.5}, {0.125, 0.25}, {-3, 0}, {0.9, 1}};
  for (const auto& c : cases) {
    slider_set_value(slider, c.in);
    EXPECT_EQ(value(), c.out) << c.in;
  }
  // A negative step is refused and the old step 0.25 stays.
  EXPECT_EQ(slider_set_step(slider, -1), RET_BAD_PARAMS);
  EXPECT_EQ(widget_get_prop_float(slider, "step", 0), 0.25f);
}

TEST_F(SliderTest, AVetoKeepsTheValue) {
  // The veto leaves the value at 0, and no changed event is sent.
  widget_on(slider, EVT_VALUE_WILL_CHANGE, [](void*, event_t*) { return RET_STOP; }, NULL);
  slider_set_value(slider, 20);
  EXPECT_EQ(value(), 0);
  for (const change_t& c : changes) EXPECT_NE(c.type, EVT_VALUE_CHANGED);
}

TEST_F(SliderTest, ADragReportsStepsThenOneChangeForTheWhole) {
  slider_set_value(slider, 10);
  changes.clear();
  // On the 100-pixel track, value 10 puts the dragger at x 10..25, so a press at 17 grabs it and
  // is consumed.
  EXPECT_EQ(pointer(EVT_POINTER_DOWN, 17), RET_STOP);  // on the dragger at 10..25
  // While dragging, setting the value from outside returns RET_BUSY.
  EXPECT_EQ(widget_set_prop_float(slider, "value", 70), RET_BUSY);
  EXPECT_TRUE(widget_get_prop_bool(slider, "inputing", false));
  // Each 20-pixel move gives one changing event with a 20-point step: 17 to 27 is worked out by
  // the code as 20, and 27 to 47 as 40.
  pointer(EVT_POINTER_MOVE, 27);
  pointer(EVT_POINTER_MOVE, 47);
  // The release sends one will-change and one changed event for the whole drag, from 10 to 40, and
  // lets go of the grab.
  EXPECT_EQ(pointer(EVT_POINTER_UP, 47), RET_STOP);
  std::vector<change_t> expected = {{EVT_VALUE_CHANGING, 10, 20},
                                    {EVT_VALUE_CHANGING, 20, 40},
                                    {EVT_VALUE_WILL_CHANGE, 10, 40},
                                    {EVT_VALUE_CHANGED, 10, 40}};
  EXPECT_EQ(changes, expected);
  EXPECT_EQ(value(), 40);
  EXPECT_EQ(win->grab_widget, nullptr);

  changes.clear();
  pointer(EVT_POINTER_DOWN, 47);
  pointer(EVT_POINTER_MOVE, 90);
  pointer(EVT_POINTER_UP, 47);  // back where it began
  // Moving from 47 to 90 gives 40 + 43 = 83. Releasing back at the start value sends only changing
  // events, since the value the drag began with is unchanged.
  expected = {{EVT_VALUE_CHANGING, 40, 83}, {EVT_VALUE_CHANGING, 83, 40}};
  EXPECT_EQ(changes, expected);
}

TEST_F(SliderTest, ArrowKeysByOrientationAndApplicationType) {
  system_info_init(2, "slider test", NULL);
  system_info_t* info = system_info_get_global();
  // With the application type left as it starts, both up and right raise the value by one and down
  // lowers it by one.
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_UP), RET_STOP);
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_RIGHT), RET_STOP);
  EXPECT_EQ(value(), 2);
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_DOWN), RET_STOP);
  EXPECT_EQ(value(), 1);
  // With app_type 1, up is no longer handled for this horizontal slider (RET_OK) while left still
  // is; key-up events follow the same split.
  info->app_type = 1;
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_UP), RET_OK);
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_LEFT), RET_STOP);
  EXPECT_EQ(value(), 0);
  EXPECT_EQ(key(EVT_KEY_UP, SDLK_LEFT), RET_STOP);
  EXPECT_EQ(key(EVT_KEY_UP, SDLK_UP), RET_OK);
  system_info_deinit();
}

TEST_F(SliderTest, AnEmptyRangeOrTrackGivesTheStart) {
  // both would divide by zero when the pointer or the value is placed on the bar
  test_style_put_color(style_of(slider), "normal", "border_color", BLUE);  // a dragger is shown
  slider_set_min(slider, 50);
  slider_set_max(slider, 50);
  // With min and max both 50, a press anywhere gives 50.
  pointer(EVT_POINTER_DOWN, 60);
  pointer(EVT_POINTER_UP, 60);
  EXPECT_EQ(value(), 50);
  paint();

  slider_set_min(slider, 0);
  slider_set_max(slider, 100);
  widget_resize(slider, 10, 20);  // narrower than its 15-pixel dragger
  // The track would be 10 - 15 pixels long, and a press on it gives the start 0.
  pointer(EVT_POINTER_DOWN, 9);
  pointer(EVT_POINTER_UP, 9);
  EXPECT_EQ(value(), 0);
}

TEST_F(SliderTest, PaintsBarFilledPartAndDragger) {
  widget_move_resize(slider, 0, 0, 100, 20);
  style_t* s = style_of(slider);
  test_style_put_color(s, "normal", "bg_color", RED);
  test_style_put_color(s, "normal", "fg_color", GREEN);
  slider_set_value(slider, 50);

  // a transparent border and no icon: no dragger, the value maps onto the full width
  paint();
  // Without a dragger, 50 of 100 on a 100-pixel bar fills x 0..49 in the foreground green and
  // leaves x 50 on in the background red.
  EXPECT_EQ(pixel(10, 10).color, GREEN);
  EXPECT_EQ(pixel(49, 10).color, GREEN);
  EXPECT_EQ(pixel(50, 10).color, RED);
  EXPECT_EQ(pixel(60, 2).rgba.a, 0);  // the bar is half the height, centred
  EXPECT_EQ(pixel(60, 5).color, RED);
  // A press at 25 of the 100 pixels gives 25.
  pointer(EVT_POINTER_DOWN, 25);
  pointer(EVT_POINTER_UP, 25);
  EXPECT_EQ(value(), 25);

  slider_set_value(slider, 50);
  // A visible border color makes a dragger show, which narrows the track and places the dragger
  // around the middle for value 50.
  test_style_put_color(s, "normal", "border_color", BLUE);
  paint();
  EXPECT_EQ(pixel(50, 2).color, BLUE);  // the dragger at 42..57, full height
  EXPECT_EQ(pixel(41, 10).color, GREEN);
  EXPECT_EQ(pixel(58, 10).color, RED);
}

}  // namespace
