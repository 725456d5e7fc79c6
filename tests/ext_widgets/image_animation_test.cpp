/*
 * Tests the frame-by-frame image animation, whose frame names are built from the image prefix plus
 * a number from a range or one character from a sequence. A printf-style format can also shape the
 * name. The fixture logs the once and end events. play() starts the animation and records the name
 * shown after each 16 ms step, writing "-" once the frame is hidden. Other tests cover the end of
 * a run, looping, pause and resume through exec, auto play with a delay, and how painted frames
 * are drawn and cached.
 */
#include "ext_widgets/image_animation.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ext_widgets/support/clocked_paint_test.h"

namespace {

class ImageAnimationTest : public ClockedPaintTest {
 protected:
  void SetUp() override {
    ClockedPaintTest::SetUp();
    anim = image_animation_create(win, 0, 0, 40, 40);
    widget_on(anim, EVT_ANIM_ONCE, event_log_handler, &log);
    widget_on(anim, EVT_ANIM_END, event_log_handler, &log);
  }
  std::string name() {
    char buf[32];
    // Returns "?" when no name can be built, so a failure shows as a distinct entry instead of
    // reading an unfilled buffer.
    if (image_animation_get_image_name(anim, buf) != RET_OK) return "?";
    return buf;
  }
  // The frame names shown over n timer steps, from the one shown before the first.
  std::vector<std::string> play(int32_t n) {
    // The first entry is the frame before play, so n steps give n + 1 names.
    std::vector<std::string> shown{name()};
    image_animation_play(anim);
    for (int32_t i = 0; i < n; i++) {
      advance(16);
      // A negative index means no frame is shown, recorded as "-".
      shown.push_back(ia()->index < 0 ? "-" : name());
    }
    return shown;
  }
  image_animation_t* ia() { return (image_animation_t*)anim; }
  widget_t* anim = NULL;
  event_log_t log;
};

typedef std::vector<std::string> names_t;

TEST_F(ImageAnimationTest, RangesAndSequencesNameTheirFrames) {
  struct {
    const char* sequence;
    bool reverse;
    const char* format;
    names_t names;
  } cases[] = {
      {NULL, false, NULL, {"run1", "run2", "run3", "run4", "run5"}},
      {NULL, true, NULL, {"run5", "run4", "run3", "run2", "run1"}},
      {NULL, false, "%s_%02d", {"run_01", "run_02", "run_03", "run_04", "run_05"}},
      {NULL, false, "%.2s%-3.2d|", {"ru01 |", "ru02 |", "ru03 |", "ru04 |", "ru05 |"}},
      {NULL, false, "%%%s-%x", {"%run-1", "%run-2", "%run-3", "%run-4", "%run-5"}},
      {"abc", false, NULL, {"runa", "runb", "runc"}},
      {"abc", true, NULL, {"runc", "runb", "runa"}},
  };
  // Each case stops the animation and resets every setting the cases vary, so nothing carries over
  // from the previous case.
  for (const auto& c : cases) {
    image_animation_stop(anim);
    widget_set_prop_str(anim, "image", "run");
    widget_set_prop_bool(anim, "reverse", c.reverse);
    widget_set_prop_bool(anim, "loop", false);
    image_animation_set_format(anim, c.format != NULL ? c.format : "");
    image_animation_set_sequence(anim, c.sequence != NULL ? c.sequence : "");
    // Without a sequence the frames come from the range 1 to 5; the empty sequence set just above
    // leaves the range in charge.
    if (c.sequence == NULL) image_animation_set_range_sequence(anim, 1, 5);
    // One step fewer than the expected names, since play() also records the frame shown before the
    // first step.
    names_t shown = play((int32_t)c.names.size() - 1);
    EXPECT_EQ(shown, c.names) << (c.format ? c.format : c.sequence ? c.sequence : "range");
  }
}

TEST_F(ImageAnimationTest, FormatsOtherThanTextThenNumberFallBackToTheDefault) {
  widget_set_prop_str(anim, "image", "run");
  image_animation_set_range_sequence(anim, 7, 9);
  // None of these formats is a single text conversion followed by a single integer conversion
  // within limits. Each one falls back to prefix plus number, so "run" and 7 give "run7".
  for (const char* format : {"%d%s", "%s%s", "%s%d%d", "%s%n", "%s", "%s%f", "%s%*d", "%s%ld",
                             "%s%", "%d", "%s%999999999d", "%s%.100d", "%100s%d"}) {
    image_animation_set_format(anim, format);
    EXPECT_EQ(name(), "run7") << format;
    // The rejected format is still stored and read back as given.
    EXPECT_STREQ(widget_get_prop_str(anim, "format", NULL), format);
  }
  widget_set_prop_str(anim, "image", std::string(40, 'p').c_str());
  image_animation_set_format(anim, "");
  EXPECT_EQ(name(), std::string(30, 'p')) << "names stop at 30 characters";
  image_animation_set_sequence(anim, "xy");
  // The sequence character is appended after the 30-character cut, giving 31 characters.
  EXPECT_EQ(name(), std::string(30, 'p') + "x");

  image_animation_set_sequence(anim, "");
  widget_set_prop_str(anim, "image", "run");
  widget_set_prop_bool(anim, "reverse", true);
  // Reversed, the range counts down from its end, here INT32_MAX itself.
  image_animation_set_range_sequence(anim, INT32_MAX, INT32_MAX);
  EXPECT_EQ(name(), "run2147483647") << "the backward count does not overflow";
}

TEST_F(ImageAnimationTest, TheEndHidesOrKeepsTheLastFrameAndLoopsWrapWithoutAGap) {
  widget_set_prop_str(anim, "image", "run");
  image_animation_set_range_sequence(anim, 1, 3);
  widget_set_prop_bool(anim, "loop", false);
  // After run3 the next step hides the frame and ends the animation with a single end event.
  EXPECT_EQ(play(3), (names_t{"run1", "run2", "run3", "-"}));
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_ANIM_END}));
  EXPECT_FALSE(image_animation_is_playing(anim));

  // Setting the range again puts the animation back at run1 for the next play.
  image_animation_set_range_sequence(anim, 1, 3);
  widget_set_prop_bool(anim, "show_when_done", true);
  EXPECT_EQ(play(3), (names_t{"run1", "run2", "run3", "run3"}));

  log.types.clear();
  image_animation_set_range_sequence(anim, 1, 3);
  widget_set_prop_bool(anim, "loop", true);
  // A looping animation goes from run3 straight to run1. Its completed pass raises one once event
  // and no end event.
  EXPECT_EQ(play(4), (names_t{"run1", "run2", "run3", "run1", "run2"}));
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_ANIM_ONCE}));
  EXPECT_TRUE(image_animation_is_playing(anim));

  widget_set_prop_str(anim, "exec", "pause_animator");
  EXPECT_FALSE(image_animation_is_playing(anim));
  // 100 ms of pause would cover six steps, yet the frame stays at run2.
  advance(100);
  EXPECT_EQ(name(), "run2") << "paused where it was";
  widget_set_prop_str(anim, "exec", "start_animator");
  // Resuming continues from run2 to run3 instead of starting over.
  advance(16);
  EXPECT_EQ(name(), "run3");
  widget_set_prop_str(anim, "exec", "stop_animator");
  // Stopping clears the timer.
  EXPECT_EQ(ia()->timer_id, 0u);
}

TEST_F(ImageAnimationTest, AutoPlayWaitsForTheFirstPaintAndItsDelay) {
  widget_set_prop_str(anim, "image", "run");
  image_animation_set_range_sequence(anim, 1, 9);
  widget_set_prop_bool(anim, "auto_play", true);
  widget_set_prop_int(anim, "delay", 500);
  // Auto play does not begin on its own: a full second of clock before any paint leaves the first
  // frame.
  advance(1000);
  EXPECT_EQ(name(), "run1") << "not started before the first paint";
  paint();
  // 496 ms after the paint the delay has not run out; by 528 ms the first step has come.
  advance(496);
  EXPECT_EQ(name(), "run1");
  advance(16 + 16);
  EXPECT_EQ(name(), "run2") << "stepping 500 ms after the paint";

  // A new interval takes effect at once.
  widget_set_prop_int(anim, "interval", 100);
  EXPECT_EQ(widget_get_prop_int(anim, "interval", 0), 100);
  // The step falls between 96 and 112 ms after the new interval is set.
  advance(96);
  EXPECT_EQ(name(), "run2");
  advance(16);
  EXPECT_EQ(name(), "run3");
  // start_index reads back the start of the range.
  EXPECT_EQ(widget_get_prop_int(anim, "start_index", -1), 1);
}

TEST_F(ImageAnimationTest, FramesAreDrawnScaledDownAndCanLeaveTheCache) {
  widget_set_prop_str(anim, "image", "blu");
  widget_set_prop_str(anim, "sequence", "e");  // the frame "blue", 16 × 16
  paint();
  // The 16 × 16 frame keeps its size in the 40 × 40 widget, with its left edge at (40 - 16) / 2 =
  // 12. So x 12 is blue and x 11 is not.
  EXPECT_EQ(pixel(12, 12).rgba.b, 255);
  EXPECT_EQ(pixel(11, 12).rgba.b, 0);
  paint();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "blue"), 1) << "the decoded frame stays cached";

  widget_set_prop_bool(anim, "unload_after_paint", true);
  // With unload_after_paint the frame is dropped in an idle after the paint. run_idles is needed
  // before the next paint asks for "blue" again.
  paint();
  run_idles();
  paint();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "blue"), 2) << "dropped from the cache after the paint";

  widget_set_prop_str(anim, "sequence", "x");  // "blux" is no image
  paint();
  // A frame that cannot be loaded draws nothing, leaving the pixel at 0.
  EXPECT_EQ(pixel(20, 20).color, 0u);
  EXPECT_EQ(image_animation_set_image(anim, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(image_animation_set_loop(win, true), RET_BAD_PARAMS);
  value_t v;
  // exec can be set but not read back.
  EXPECT_EQ(widget_get_prop(anim, "exec", &v), RET_NOT_FOUND);
}

}  // namespace
