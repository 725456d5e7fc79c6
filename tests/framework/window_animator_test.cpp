#include "framework/window_animators/window_animator.h"

#include <gtest/gtest.h>

#include "core/idle.h"
#include "framework/dialog_highlighters/dialog_highlighter.h"
#include "framework/window/dialog.h"
#include "framework/window_manager/window_manager.h"
#include "framework/widget/widget_paint.h"
#include "graphics/canvas/canvas_offline.h"
#include "framework/window_animators/window_animator_factory.h"
#include "framework/window_animators/window_animator_kinds.h"
#include "support/wm_fixture.h"

namespace {

const color_t RED = color_init(0xFF, 0, 0, 0xFF);
const color_t BLUE = color_init(0, 0, 0xFF, 0xFF);

class WindowAnimatorTest : public WindowManagerFixture {
 protected:
  // A red window below a blue one, both opened, without animation.
  void SetUp() override {
    WindowManagerFixture::SetUp();
    prev = open("prev");
    paint_solid(prev, RED);
    idle_dispatch();
    curr = open("curr");
    paint_solid(curr, BLUE);
    idle_dispatch();
  }
  // Draws one frame of desc at the given time after its start (duration 1000 ms).
  window_animator_t* frame(const char* desc, uint32_t at_ms, bool open = true) {
    window_animator_t* wa = open ? window_animator_create_for_open(desc, canvas(), prev, curr)
                                 : window_animator_create_for_close(desc, canvas(), prev, curr);
    EXPECT_NE(wa, nullptr) << desc;
    if (wa == NULL) return NULL;
    window_animator_begin_frame(wa);
    window_animator_update(wa, 1000);
    if (at_ms > 0) window_animator_update(wa, 1000 + at_ms);
    window_animator_end_frame(wa);
    return wa;
  }
  canvas_t* canvas() { return native_window_get_canvas(&mem->native_window); }

  widget_t* prev = NULL;
  widget_t* curr = NULL;
};

TEST_F(WindowAnimatorTest, TheFactoryKnowsEveryBuiltInKindAndItsOlderNames) {
  struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"htranslate", "htranslate"},   {"vtranslate", "vtranslate"},
      {"fade", "fade"},               {"center_scale", "center_scale"},
      {"top_to_bottom", "popdown"},   {"bottom_to_top", "popup"},
      {"popdown", "popdown"},         {"popup", "popup"},
      {"slide_up", "slide_up"},       {"slide_down", "slide_down"},
      {"slide_left", "slide_left"},   {"slide_right", "slide_right"},
  };
  for (auto& c : cases) {
    window_animator_t* wa = window_animator_create_from_desc(c.name, true);
    ASSERT_NE(wa, nullptr) << c.name;
    EXPECT_STREQ(wa->klass->type, c.type);
    window_animator_destroy(wa);
  }
  for (const char* bad : {"", "nothing", "(duration=10)"}) {
    EXPECT_EQ(window_animator_create_from_desc(bad, true), nullptr) << bad;
  }
  EXPECT_EQ(window_animator_create_from_desc(NULL, true), nullptr);
  // The first registration of a name wins.
  window_animator_factory_register(window_animator_factory(), "fade",
                                   window_animator_popup_create);
  window_animator_t* wa = window_animator_create_from_desc("fade", true);
  EXPECT_STREQ(wa->klass->type, "fade");
  window_animator_destroy(wa);
}

TEST_F(WindowAnimatorTest, DescriptorsSetDurationAndEasing) {
  struct {
    const char* desc;
    uint32_t duration;  // after preparation
    easing_func_t easing;
  } cases[] = {
      {"fade(duration=0)", 500, easing_quadratic_in},
      {"fade", 500, easing_quadratic_in},
      {"fade(easing=linear,duration=300)", 300, easing_linear},
      {"fade(easing=no_such_curve)", 500, easing_quadratic_in},
      {"htranslate", 500, easing_cubic_out},
      {"popup(easing=bounce_out)", 500, easing_bounce_out},
  };
  for (auto& c : cases) {
    window_animator_t* wa = window_animator_create_for_open(c.desc, canvas(), prev, curr);
    ASSERT_NE(wa, nullptr) << c.desc;
    EXPECT_EQ(wa->duration, c.duration) << c.desc;
    EXPECT_EQ(wa->easing, c.easing) << c.desc;
    window_animator_destroy(wa);
  }
}

TEST_F(WindowAnimatorTest, ProgressIsEasedClampedAndEndsWithDone) {
  struct {
    const char* desc;
    bool open;
    uint32_t at_ms;
    float percent;
  } cases[] = {
      // The translate kinds start a fifth of the way in.
      {"htranslate(duration=1000,easing=linear)", true, 0, 0.2f},
      {"htranslate(duration=1000,easing=linear)", true, 500, 0.6f},
      {"htranslate(duration=1000,easing=linear)", false, 500, 0.4f},
      {"fade(duration=1000,easing=linear)", true, 250, 0.25f},
      {"fade(duration=1000,easing=linear)", false, 250, 0.75f},
      // Never complete within the animation: the next normal paint shows the end.
      {"fade(duration=1000,easing=linear)", true, 1000, 0.999f},
      {"fade(duration=1000,easing=linear)", true, 5000, 0.999f},
      // center_scale starts at nothing when the curve starts at 0, then at 90 %.
      {"center_scale(duration=1000,easing=linear)", true, 0, 0.0f},
      {"center_scale(duration=1000,easing=linear)", true, 500, 0.95f},
      {"center_scale(duration=1000,easing=linear)", false, 500, 0.95f},
  };
  for (auto& c : cases) {
    window_animator_t* wa = window_animator_create_for_open(c.desc, canvas(), prev, curr);
    ASSERT_NE(wa, nullptr);
    wa->open = c.open;
    EXPECT_EQ(window_animator_update(wa, 1000), RET_OK);
    ret_t ret = window_animator_update(wa, 1000 + c.at_ms);
    EXPECT_EQ(ret, c.at_ms >= 1000 ? RET_DONE : RET_OK) << c.desc << " " << c.at_ms;
    EXPECT_NEAR(wa->percent, c.percent, 1e-5) << c.desc << " " << c.at_ms;
    window_animator_destroy(wa);
  }
  EXPECT_EQ(window_animator_update(NULL, 0), RET_FAIL);
}

TEST_F(WindowAnimatorTest, EachKindDrawsItsGeometry) {
  // Solid windows: where the blue snapshot ends and the red one begins shows the geometry.
  // 320 x 240 screen, linear easing, duration 1000 ms.
  struct {
    const char* desc;
    uint32_t at_ms;
    point_t last_blue;
    point_t first_red;
  } cases[] = {
      // a = round(240 x 0.5) rows of the new window's bottom at the top.
      {"popdown", 500, {10, 119}, {10, 120}},
      {"top_to_bottom", 250, {10, 59}, {10, 60}},
      // The new window's top 120 rows from row 120 down; red above.
      {"popup", 500, {10, 120}, {10, 119}},
      // P = 0.6: the old window's right part shifted to x 0..127, the new one from x 128.
      {"htranslate", 500, {128, 10}, {127, 10}},
      // The new window rises round(240 x 0.6) = 144 rows from the bottom.
      {"vtranslate", 500, {10, 96}, {10, 95}},
      {"slide_left", 500, {160, 10}, {159, 10}},
      {"slide_right", 250, {79, 10}, {80, 10}},
      {"slide_down", 500, {10, 119}, {10, 120}},
      {"slide_up", 500, {10, 120}, {10, 119}},
  };
  for (auto& c : cases) {
    std::string desc = std::string(c.desc) + "(duration=1000,easing=linear)";
    window_animator_t* wa = frame(desc.c_str(), c.at_ms);
    ASSERT_NE(wa, nullptr);
    EXPECT_TRUE(same_colour(colour_at(c.last_blue.x, c.last_blue.y), BLUE)) << c.desc;
    EXPECT_TRUE(same_colour(colour_at(c.first_red.x, c.first_red.y), RED)) << c.desc;
    window_animator_destroy(wa);
  }
}

TEST_F(WindowAnimatorTest, FadeAndCenterScaleBlendTheNewWindowIn) {
  // fade at P = 0.5: alpha 127 of blue over red (the display's blend rounds within 3).
  window_animator_t* wa = frame("fade(duration=1000,easing=linear)", 500);
  EXPECT_TRUE(same_colour(colour_at(10, 10), color_init(128, 0, 127, 0xFF), 3)) << std::hex << pixel(10, 10);
  window_animator_destroy(wa);
  // center_scale in its first frame shows only the old window.
  wa = frame("center_scale(duration=1000,easing=linear)", 0);
  EXPECT_TRUE(same_colour(colour_at(160, 120), RED));
  window_animator_destroy(wa);
  // Half way: 95 % of the size, centred; alpha 127. The corner stays red.
  wa = frame("center_scale(duration=1000,easing=linear)", 500);
  EXPECT_TRUE(same_colour(colour_at(2, 2), RED));
  EXPECT_TRUE(same_colour(colour_at(160, 120), color_init(128, 0, 127, 0xFF), 3)) << std::hex << pixel(160, 120);
  window_animator_destroy(wa);
}

TEST_F(WindowAnimatorTest, SlideDimmingRisesOrIsBakedIntoTheSnapshot) {
  // Rising: alpha 160 x 0.5 = 80 over red half way: 255 x 175 / 255.
  window_animator_t* wa =
      frame("slide_left(start_alpha=0,end_alpha=160,duration=1000,easing=linear)", 500);
  EXPECT_TRUE(same_colour(colour_at(0, 10), color_init(175, 0, 0, 0xFF), 1));
  window_animator_destroy(wa);
  // Constant: 128 is in the snapshot below from the first frame on, and never grows.
  for (uint32_t at : {0u, 900u}) {
    wa = frame("slide_left(alpha=128,duration=1000,easing=linear)", at);
    EXPECT_TRUE(same_colour(colour_at(0, 10), color_init(127, 0, 0, 0xFF), 1)) << at;
    window_animator_destroy(wa);
  }
  // Alpha 1 is not drawn.
  wa = frame("slide_left(alpha=1,duration=1000,easing=linear)", 500);
  EXPECT_TRUE(same_colour(colour_at(0, 10), RED));
  window_animator_destroy(wa);
}

TEST_F(WindowAnimatorTest, AnAnimatorWhoseSnapshotsFailedLeavesNoHandlerBehind) {
  // Without offline canvases the constant dimming's one-shot handler never runs; it must go
  // with the animator, or the next paint of the window below would call into freed memory.
  canvas_offline_set_host(NULL);  // the next window manager made installs it again
  window_animator_t* wa = window_animator_create_for_open("slide_up(alpha=100)", canvas(), prev, curr);
  ASSERT_NE(wa, nullptr);
  EXPECT_EQ(wa->prev_img.buffer, nullptr);
  window_animator_destroy(wa);
  canvas_t* c = canvas();
  canvas_begin_frame(c, NULL, 1);
  widget_paint(prev, c);
  canvas_end_frame(c);
}

TEST_F(WindowAnimatorTest, AClosingAnimatorDestroysTheClosedWindow) {
  int destroyed = 0;
  auto count = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  widget_on(curr, EVT_DESTROY, count, &destroyed);
  window_animator_t* wa = frame("popup(duration=1000)", 1000, false);
  EXPECT_EQ(widget_count_children(wm), 2);
  window_animator_destroy(wa);
  EXPECT_EQ(widget_count_children(wm), 1);
  idle_dispatch();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(WindowAnimatorTest, AClosingDialogsAnimatorOutlivesItsHighlighter) {
  // A dialog closes with an animation; before it ends, the highlighter it draws with goes (the
  // next dialog takes the window manager's one). The frames after must not reach it.
  widget_t* dlg = dialog_create(NULL, 10, 10, 100, 80);
  widget_set_prop_str(dlg, "highlight", "default(alpha=80)");
  idle_dispatch();
  dialog_highlighter_t* h = window_manager_get_dialog_highlighter(wm);
  ASSERT_NE(h, nullptr);
  // The new highlighter may take the freed one's address: its going is told by its event.
  int gone = 0;
  emitter_on(&h->emitter, EVT_DESTROY, [](void* ctx, event_t*) { return ++*(int*)ctx, RET_OK; },
             &gone);
  window_animator_t* wa = window_animator_create_for_close("popup(duration=1000)", canvas(), curr, dlg);
  ASSERT_NE(wa, nullptr);
  ASSERT_EQ(wa->dialog_highlighter, h);
  widget_t* next = dialog_create(NULL, 20, 20, 100, 80);
  widget_set_prop_str(next, "highlight", "default(alpha=40)");
  idle_dispatch();
  ASSERT_EQ(gone, 1);
  dialog_highlighter_t* now = window_manager_get_dialog_highlighter(wm);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->dialog, next);
  EXPECT_EQ(wa->dialog_highlighter, nullptr);
  window_animator_begin_frame(wa);
  EXPECT_EQ(window_animator_update(wa, 1000), RET_OK);
  EXPECT_EQ(window_animator_update(wa, 2000), RET_DONE);
  window_animator_end_frame(wa);
  window_animator_destroy(wa);
  idle_dispatch();
}

}  // namespace
