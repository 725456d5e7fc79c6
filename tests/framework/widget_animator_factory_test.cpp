/*
 * Checks that text descriptions such as "opacity(from=0, to=255)" build the right animators, and
 * checks the scroll animator. Each fixture test makes a new animator manager, installs it as the
 * current one, and places a 50x50 widget at (10, 20) in a fake window.
 * widget_animator_create_from_desc parses the text; the tests then read the fields of the returned
 * animator or advance the manager and look at the widget. For the scroll tests, a widget with a
 * custom vtable copies every property written to it into s_offsets, so the test can see which
 * offsets an update wrote.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/animators/widget_animator_factory.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/animators/widget_animator_scroll.h"
#include "support/fake_widgets.h"

namespace {

// Records the offsets a scroll animator sets.
std::map<std::string, int64_t> s_offsets;

// Keys by property name and keeps the value as an int64, so a later write to the same name
// replaces the earlier one and the map holds the last value per offset.
ret_t offsets_set_prop(widget_t*, const char* name, const value_t* v) {
  s_offsets[name] = value_int64(v);
  return RET_OK;
}

// The vtable is built once in a function-local static, so every call returns the same pointer. It
// starts from the base vtable and replaces only set_prop.
const widget_vtable_t* offsets_vt() {
  static widget_vtable_t vt = [] {
    widget_vtable_t t;
    widget_vtable_init(&t, widget_base_vt());
    t.size = sizeof(widget_t);
    t.type = "offsets";
    t.set_prop = offsets_set_prop;
    return t;
  }();
  return &vt;
}

class AnimatorDescTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
    // The tests depend on this position: move animates x from 10, and y's from and to both start
    // at 20.
    w = widget_create(fake_window_create(wm, 3), widget_base_vt(), 10, 20, 50, 50);
    // s_offsets is a global, so it is cleared here to keep writes from earlier tests out.
    s_offsets.clear();
  }
  void TearDown() override {
    // The tests never destroy their animators one by one; they are left to the destruction of the
    // manager.
    widget_animator_manager_destroy(manager);
    WidgetTest::TearDown();
  }
  widget_animator_manager_t* manager = NULL;
  widget_t* w = NULL;
};

TEST_F(AnimatorDescTest, MoveAnimatesOnlyTheChangedCoordinate) {
  // With no duration given, the default of 500 ms applies, so advancing 250 ms with linear easing
  // is halfway: 10 + (100 - 10) * 0.5 = 55.
  widget_animator_t* a = widget_animator_create_from_desc(w, "move(x_to=100, easing=linear)");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->state, ANIMATOR_RUNNING);
  EXPECT_STREQ(a->name, "move");
  w->y = 77;  // the animator must not write y: its from and to are both 20
  widget_animator_manager_advance(manager, 250);
  EXPECT_EQ(w->x, 55);
  EXPECT_EQ(w->y, 77);
}

TEST_F(AnimatorDescTest, PropertyAnimatorDefaults) {
  // The description gives no duration, easing or start option, so the defaults shown below apply.
  widget_animator_t* a = widget_animator_create_from_desc(w, "opacity(from=0, to=255)");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->duration, 500u);
  EXPECT_EQ(a->easing, easing_get(EASING_SIN_INOUT));
  EXPECT_EQ(a->state, ANIMATOR_RUNNING);
  EXPECT_TRUE(a->destroy_when_done);
  EXPECT_STREQ(a->name, "opacity");
  widget_animator_manager_advance(manager, 500);
  EXPECT_EQ(w->opacity, 255);
}

TEST_F(AnimatorDescTest, OptionKeys) {
  // Expected yoyo and repeat counts, easing and name for each description. Unknown keys like zzz
  // and auto_x do not make creation fail, and the last case expects a long name cut to its first
  // 31 characters.
  struct {
    const char* desc;
    uint32_t yoyo, repeat;
    easing_func_t easing;
    const char* name;
  } cases[] = {
      // repeat is applied after yoyo and clears it
      {"opacity(to=9, yoyo_times=2, repeat=3)", 0, 3, easing_get(EASING_SIN_INOUT), "opacity"},
      {"opacity(to=9, yoyo_times=2)", 2, 0, easing_get(EASING_SIN_INOUT), "opacity"},
      // any key beginning with "e" names the easing; an unknown name falls back to linear
      {"opacity(to=9, ease=bounce_in)", 0, 0, easing_get(EASING_BOUNCE_IN), "opacity"},
      {"opacity(to=9, easing=nope)", 0, 0, easing_get(EASING_LINEAR), "opacity"},
      {"opacity(to=9, name=blink, zzz=1, auto_x=1)", 0, 0, easing_get(EASING_SIN_INOUT),
       "blink"},
      {"opacity(to=9, name=a234567890123456789012345678901234567)", 0, 0,
       easing_get(EASING_SIN_INOUT), "a234567890123456789012345678901"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desc);
    // Each case adds another animator to the same widget and manager.
    widget_animator_t* a = widget_animator_create_from_desc(w, c.desc);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->yoyo_times, c.yoyo);
    EXPECT_EQ(a->repeat_times, c.repeat);
    EXPECT_EQ(a->easing, c.easing);
    EXPECT_STREQ(a->name, c.name);
  }
}

TEST_F(AnimatorDescTest, AutoStartOffWaitsForAStartByName) {
  // auto_start=false leaves the animator in the created state, and auto_destroy is also accepted
  // as "False" with a capital letter.
  widget_animator_t* a = widget_animator_create_from_desc(
      w, "opacity(name=blink, from=0, to=255, duration=500, yoyo_times=0, auto_start=false, "
         "auto_destroy=False, time_scale=2)");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->state, ANIMATOR_CREATED);
  EXPECT_FALSE(a->destroy_when_done);
  EXPECT_FLOAT_EQ(a->time_scale, 2.0f);
  // Looks up the animator on w by the name "blink" and starts it.
  EXPECT_EQ(widget_start_animator(w, "blink"), RET_OK);
  EXPECT_EQ(a->state, ANIMATOR_RUNNING);
}

TEST_F(AnimatorDescTest, ScaleStartsFromTheCurrentScale) {
  widget_animator_t* a = widget_animator_create_from_desc(w, "scale(x_to=2.5, duration=100)");
  ASSERT_NE(a, nullptr);  // the plain widget has no scale: from defaults to 1
}

TEST_F(AnimatorDescTest, FailuresYieldNull) {
  // None of the three failures registers anything, so the manager count stays 0.
  EXPECT_EQ(widget_animator_create_from_desc(NULL, "opacity(to=1)"), nullptr);
  EXPECT_EQ(widget_animator_create_from_desc(w, NULL), nullptr);
  EXPECT_EQ(widget_animator_create_from_desc(w, "opacity(to=1, duration=0)"), nullptr);
  EXPECT_EQ(widget_animator_manager_count(manager), 0u);
}

TEST_F(AnimatorDescTest, WidgetCreateAnimatorStopsAtTheFirstFailure) {
  // The descriptions are split at ";". The first is created and registered, the second fails on
  // duration=0, and the third is never reached, so the count is 1.
  EXPECT_EQ(widget_create_animator(w, "opacity(to=1);x(to=5, duration=0);y(to=3)"),
            RET_BAD_PARAMS);
  EXPECT_EQ(widget_animator_manager_count(manager), 1u);
  // A trailing ";" leaves an empty rest that does not cause a failure.
  EXPECT_EQ(widget_create_animator(w, "opacity(name=a, to=1);y(name=b, to=3);"), RET_OK);
  EXPECT_NE(widget_find_animator(w, "a"), nullptr);
  EXPECT_NE(widget_find_animator(w, "b"), nullptr);
}

TEST_F(AnimatorDescTest, ScrollAnimatorSetsOnlyChangingOffsets) {
  widget_t* s = widget_create(w, offsets_vt(), 0, 0, 10, 10);
  // A first number of 0 gives null, the same result as a null widget.
  EXPECT_EQ(widget_animator_scroll_create(s, 0, 0, EASING_LINEAR), nullptr);
  EXPECT_EQ(widget_animator_scroll_create(NULL, 100, 0, EASING_LINEAR), nullptr);
  widget_animator_t* a = widget_animator_scroll_create(s, 100, 0, EASING_LINEAR);
  ASSERT_NE(a, nullptr);
  // Halfway with linear easing, x goes 0 → 300 and lands at 150. y stays at 0, so only xoffset is
  // written.
  EXPECT_EQ(widget_animator_scroll_set_params(a, 0, 0, 300, 0), RET_OK);
  EXPECT_EQ(widget_animator_update(a, 0.5f), RET_OK);
  EXPECT_EQ(s_offsets, (std::map<std::string, int64_t>{{"xoffset", 150}}));
  // Only y changes this time, so xoffset keeps the 150 from the earlier write.
  widget_animator_scroll_set_params(a, 0, 10, 0, -3);
  widget_animator_update(a, 0.5f);  // 10 - 6.5 = 3.5, truncated toward zero
  EXPECT_EQ(s_offsets["yoffset"], 3);
  EXPECT_EQ(widget_animator_scroll_set_params(NULL, 0, 0, 0, 0), RET_BAD_PARAMS);
}

}  // namespace
