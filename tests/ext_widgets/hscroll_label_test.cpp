/*
 * Drives the horizontally scrolling label on the clock of ClockedPaintTest and checks its xoffset
 * after each advance. The expected offsets are worked out as trunc(overflow × elapsed / duration).
 * Most tests start from overflowing_by_100, which sizes a label so its text overflows by exactly
 * 100 pixels and leaves it stopped, so each test chooses when a pass begins. Before changing loop,
 * yoyo, lull or speed, the tests stop the label and then start it again. The advance comments
 * count 16 ms per step, so elapsed times are multiples of 16.
 */
#include "ext_widgets/hscroll_label.h"

#include "ext_widgets/support/clocked_paint_test.h"
#include "framework/events/events.h"

namespace {

const char* const LONG_TEXT = "A ticker text that is much wider than its label";

class HscrollLabelTest : public ClockedPaintTest {
 protected:
  // A label whose text reaches exactly 100 pixels past the room between its 2-pixel margins,
  // idle at offset 0.
  widget_t* overflowing_by_100() {
    // The width of 100 is only a start: the first paint fills text_w, which must exceed 100 for
    // the resize below to shrink the label.
    widget_t* label = hscroll_label_create(win, 0, 0, 100, 30);
    widget_set_text_utf8(label, LONG_TEXT);
    paint();
    int32_t text_w = l(label)->text_w;
    EXPECT_GT(text_w, 100);
    // With 2-pixel margins on both sides the room is width - 4. A width of text_w + 4 - 100
    // therefore leaves text_w - 100 pixels of room and exactly 100 pixels of overflow.
    widget_resize(label, text_w + 4 - 100, 30);
    // Setting the text starts a pass, as AFittingTextNeverScrolls shows. It is stopped here so
    // each test's timing starts at its own hscroll_label_start.
    hscroll_label_stop(label);
    return label;
  }
  // Valid only for widgets made by hscroll_label_create.
  hscroll_label_t* l(widget_t* w) { return (hscroll_label_t*)w; }
};

TEST_F(HscrollLabelTest, OnePassMovesTheTextByTheOverflowOverTheDuration) {
  widget_t* label = overflowing_by_100();
  hscroll_label_start(label);
  // The refused second start leaves the first pass running on its own timing, which the offsets
  // below still follow.
  EXPECT_EQ(hscroll_label_start(label), RET_BAD_PARAMS) << "already running";
  advance(2496);  // 156 steps: trunc(100 × 2496 / 5000)
  EXPECT_EQ(widget_get_prop_int(label, "xoffset", -1), 49);
  advance(2496);
  EXPECT_EQ(l(label)->xoffset, 99);
  EXPECT_TRUE(hscroll_label_is_running(label));
  // At 5008 ms the elapsed time passes the 5000 ms default duration, so the offset clamps at the
  // full overflow and the pass ends.
  advance(16);
  EXPECT_EQ(l(label)->xoffset, 100);
  EXPECT_FALSE(hscroll_label_is_running(label)) << "no loop: one pass";
  advance(1000);
  EXPECT_EQ(l(label)->xoffset, 100);

  // With a speed the pass lasts as long as the overflow takes: 100 / 0.05 = 2000 ms.
  hscroll_label_stop(label);
  // 1008 ms of the resulting 2000 ms pass gives trunc(100 × 1008 / 2000) = trunc(50.4) = 50.
  widget_set_prop_float(label, "speed", 0.05f);
  widget_set_prop_bool(label, "stop_at_begin", true);
  hscroll_label_start(label);
  advance(1008);
  EXPECT_EQ(l(label)->xoffset, 50);
  advance(992);
  EXPECT_EQ(l(label)->xoffset, 100);
  // Between 480 and 512 ms after the pass ends, stop_at_begin puts the offset back to 0.
  advance(480);
  EXPECT_EQ(l(label)->xoffset, 100);
  advance(32);
  EXPECT_EQ(l(label)->xoffset, 0) << "back at the start half a second after the end";
  // A negative speed is refused.
  EXPECT_EQ(hscroll_label_set_speed(label, -1), RET_BAD_PARAMS);
}

TEST_F(HscrollLabelTest, LoopsWaitTheLullAndYoyoComesBack) {
  widget_t* label = overflowing_by_100();
  widget_set_prop_bool(label, "loop", true);
  // With a 1600 ms pass each 16 ms step adds one pixel, which the count of ten steps after the
  // lull relies on.
  widget_set_prop_int(label, "duration", 1600);
  hscroll_label_start(label);
  advance(1600);
  EXPECT_EQ(l(label)->xoffset, 100);
  // 1600 + 2992 = 4592 ms: the default 3000 ms lull after the end at 1600 has not yet run out.
  advance(2992);
  EXPECT_EQ(l(label)->xoffset, 100) << "held during the lull";
  EXPECT_TRUE(hscroll_label_is_running(label));
  advance(16 + 160);  // the lull ends, then ten steps of the next pass
  EXPECT_EQ(l(label)->xoffset, 10) << "the next pass starts again from 0";

  hscroll_label_stop(label);
  widget_set_prop_bool(label, "yoyo", true);
  // With no lull the return pass starts at once from the end at 1600 ms.
  widget_set_prop_int(label, "lull", 0);
  hscroll_label_start(label);
  advance(1600);
  EXPECT_EQ(l(label)->xoffset, 100);
  advance(400);
  EXPECT_EQ(l(label)->xoffset, 75) << "the yoyo pass runs back: trunc(100 × (1 - 400/1600))";
}

TEST_F(HscrollLabelTest, ThePointerHoldsAndTextChangesRestartThePass) {
  widget_t* label = overflowing_by_100();
  hscroll_label_start(label);
  // 800 ms of 5000 is 16 pixels. While the pointer is inside, the offset holds, and the held time
  // is not counted: another 800 ms after leaving only adds 16 more.
  advance(800);
  EXPECT_EQ(l(label)->xoffset, 16);
  widget_dispatch_simple_event(label, EVT_POINTER_ENTER);
  advance(800);
  EXPECT_EQ(l(label)->xoffset, 16);
  widget_dispatch_simple_event(label, EVT_POINTER_LEAVE);
  advance(800);
  EXPECT_EQ(l(label)->xoffset, 32);

  // New text restarts the pass from 0 instead of continuing from 32.
  widget_set_text_utf8(label, "Another text that is also wider than the label");
  advance(16);
  EXPECT_EQ(l(label)->xoffset, 0) << "trunc(100 × 16 / 5000)";
  // An aborted pointer press stops the scrolling outright.
  widget_dispatch_simple_event(label, EVT_POINTER_DOWN_ABORT);
  EXPECT_FALSE(hscroll_label_is_running(label));
}

TEST_F(HscrollLabelTest, AFittingTextNeverScrolls) {
  // At 150 pixels "short" fits, so after one step the label finds nothing to scroll and stops at
  // 0.
  widget_t* label = hscroll_label_create(win, 0, 0, 150, 30);
  widget_set_text_utf8(label, "short");
  paint();
  EXPECT_TRUE(hscroll_label_is_running(label)) << "started by the new text";
  advance(16);
  EXPECT_FALSE(hscroll_label_is_running(label));
  EXPECT_EQ(l(label)->xoffset, 0);
}

TEST_F(HscrollLabelTest, OnlyFocusScrollsWithTheFocus) {
  widget_t* label = overflowing_by_100();
  widget_set_prop_bool(label, "only_focus", true);
  paint();
  EXPECT_FALSE(hscroll_label_is_running(label));
  // The focused flag is set by hand along with the focus event, and the label scrolls while both
  // say it is focused.
  label->focused = 1;
  widget_dispatch_simple_event(label, EVT_FOCUS);
  advance(800);
  EXPECT_EQ(l(label)->xoffset, 16);
  label->focused = 0;
  // Blur stops the pass and puts the text back at offset 0.
  widget_dispatch_simple_event(label, EVT_BLUR);
  EXPECT_FALSE(hscroll_label_is_running(label));
  EXPECT_EQ(l(label)->xoffset, 0);
}

TEST_F(HscrollLabelTest, AnIdleOverflowingTextCanEndInAnEllipsis) {
  widget_t* label = hscroll_label_create(win, 0, 0, 150, 30);
  widget_set_text_utf8(label, LONG_TEXT);
  widget_set_prop_bool(label, "only_focus", true);  // never scrolls here
  paint();
  EXPECT_FALSE(hscroll_label_is_running(label));
  // fb is the frame buffer painted with the plain cut-off text; the next paints are compared with
  // it.
  std::vector<uint32_t> cut = fb;
  widget_set_prop_bool(label, "ellipses", true);
  paint();
  EXPECT_NE(fb, cut);
  widget_set_prop_bool(label, "yoyo", true);  // a yoyo text is never cut with an ellipsis
  paint();
  EXPECT_EQ(fb, cut);
}

TEST_F(HscrollLabelTest, ParentFocusDrivesTheLabelWhenAsked) {
  widget_t* label = overflowing_by_100();
  widget_set_prop_bool(label, "only_parent_focus", true);
  // Focus and blur go to the window, the label's parent, not to the label. The label follows both
  // with its run state and its state name.
  widget_dispatch_simple_event(win, EVT_FOCUS);
  EXPECT_TRUE(hscroll_label_is_running(label));
  EXPECT_STREQ(label->state, "focused");
  widget_dispatch_simple_event(win, EVT_BLUR);
  EXPECT_FALSE(hscroll_label_is_running(label));
  EXPECT_STREQ(label->state, "normal");

  widget_remove_child(win, label);  // unsubscribes from the old parent
  widget_dispatch_simple_event(win, EVT_FOCUS);
  // Once removed, the label ignores focus on the window. The test then destroys it itself, since
  // it is no longer a child of the window.
  EXPECT_FALSE(hscroll_label_is_running(label));
  widget_destroy_sync(label);
}

TEST_F(HscrollLabelTest, PropertiesReadBackAndOthersAreNotFound) {
  widget_t* label = hscroll_label_create(win, 0, 0, 100, 30);
  // These defaults are the 3000 ms lull and 5000 ms pass that the timings in the tests above are
  // traced with.
  EXPECT_EQ(widget_get_prop_int(label, "lull", 0), 3000);
  EXPECT_EQ(widget_get_prop_int(label, "duration", 0), 5000);
  // Each flag starts false and reads back true once set.
  for (const char* name : {"loop", "yoyo", "ellipses", "only_focus", "only_parent_focus",
                           "stop_at_begin"}) {
    EXPECT_FALSE(widget_get_prop_bool(label, name, true)) << name;
    widget_set_prop_bool(label, name, true);
    EXPECT_TRUE(widget_get_prop_bool(label, name, false)) << name;
  }
  widget_set_prop_int(label, "xoffset", 7);
  EXPECT_EQ(widget_get_prop_int(label, "xoffset", 0), 7);
  value_t v;
  // A property the label does not know is reported as not found.
  EXPECT_EQ(widget_get_prop(label, "value_x", &v), RET_NOT_FOUND);
  // The setter rejects a widget that is not a hscroll label.
  EXPECT_EQ(hscroll_label_set_loop(win, true), RET_BAD_PARAMS);
  // The clone carries the flags set in the loop above, yoyo among them.
  widget_t* copy = widget_clone(label, win);
  EXPECT_TRUE(widget_get_prop_bool(copy, "yoyo", false));
}

}  // namespace
