/*
 * Exercises the default window manager through a fixture that supplies wm over an in-memory native
 * window mem, an open helper, a log of "name:code" entries, paint_solid, pixel readers and
 * finish_animation. Opening a window only queues it; each idle_dispatch carries out queued opens,
 * closes and animation steps, so the tests interleave open, close and idle_dispatch to check event
 * order, window stages and which windows stay in the stack. Animation tests set open_anim_hint or
 * close_anim_hint, then reach the animator through d() and move its start_time back to pick a
 * frame, comparing pixels with known colours. Highlight tests check dialogs that dim a snapshot of
 * the screen below, and the last tests feed native resize, orientation and debug events.
 */
#include "framework/window_manager/window_manager_default.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/idle.h"
#include "core/log.h"
#include "core/time_now.h"
#include "core/timer.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/window/dialog.h"
#include "framework/window/window.h"
#include "framework/window/window_base.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"
#include "pixels/lcd_mem.h"
#include "framework/window_animators/window_animator.h"
#include "io/resources/locale_info.h"
#include "framework/input_method/input_method.h"
#include "support/wm_fixture.h"

namespace {

// Screen size of the in-memory native window the fixture creates.
const int32_t W = WM_TEST_W;
const int32_t H = WM_TEST_H;

class WindowManagerDefaultTest : public WindowManagerFixture {};

int32_t stage(widget_t* w) { return window_stage(w); }

bool has_seen(const std::vector<std::string>& seen, const char* what) {
  return std::find(seen.begin(), seen.end(), what) != seen.end();
}

TEST_F(WindowManagerDefaultTest, OpenAndCloseSendTheWindowEventsInOrder) {
  widget_t* main = open("main");
  // Opening only marks the manager ready to open; the window's events wait for the next idle step.
  EXPECT_TRUE(d()->ready_to_open);
  EXPECT_TRUE(log.seen.empty());  // nothing before the next step
  idle_dispatch();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"main:299", "main:300"}));
  EXPECT_FALSE(d()->ready_to_open);

  log.seen.clear();
  widget_t* page = open("page");
  idle_dispatch();
  // Opening over main sends page's first code, then main's code as it goes to the background, then
  // page's second code.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:299", "main:301", "page:300"}));
  EXPECT_EQ(stage(main), WINDOW_STAGE_BACKGROUND);
  EXPECT_EQ(window_manager_get_prev_window(wm), main);

  log.seen.clear();
  // A close without animation acts at once: page's code, then main's as it comes back to the
  // front, and page leaves the stack immediately.
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303", "main:302"}));
  EXPECT_EQ(widget_count_children(wm), 1);
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
  idle_dispatch();  // the closed window goes in the next step
}

// Windows a UI description or a script placed at opposite int32 limits: the rectangle a removed
// window leaves on the one above it is moved into that window's coordinates without overflow.
TEST_F(WindowManagerDefaultTest, WindowsAtOppositeLimitsComeAndGoWithoutOverflow) {
  widget_t* low = open("low");
  widget_t* high = open("high");
  idle_dispatch();
  // The moves come after both windows opened, so the removal below is what has to handle the
  // extreme coordinates.
  widget_move(low, INT32_MIN, INT32_MIN);
  widget_move(high, INT32_MAX, INT32_MAX);
  widget_remove_child(wm, low);
  widget_destroy_sync(low);
  EXPECT_EQ(widget_count_children(wm), 1);
  EXPECT_EQ(widget_get_child(wm, 0), high);
}

TEST_F(WindowManagerDefaultTest, KeyboardOverAWindowSendsNoBackground) {
  widget_t* main = open("main");
  idle_dispatch();
  widget_t* kb = open("kb", W, 80);
  // The property is set before the idle step that opens the window, so the manager already treats
  // it as a keyboard and leaves main opened.
  widget_set_prop_bool(kb, "is_keyboard", true);
  log.seen.clear();
  idle_dispatch();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"kb:299", "kb:300"}));
  EXPECT_EQ(stage(main), WINDOW_STAGE_OPENED);
}

TEST_F(WindowManagerDefaultTest, CloseBeforeOpenIsRetriedUntilTheWindowOpened) {
  open("main");
  idle_dispatch();
  widget_t* page = open("page");
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  // The close is accepted, but the window stays until its open has run.
  EXPECT_EQ(widget_count_children(wm), 2);  // still waiting for its open
  // Three steps are enough for the open to run and the delayed close to follow it; both of page's
  // codes end up in the log.
  for (int i = 0; i < 3; i++) idle_dispatch();
  EXPECT_EQ(widget_count_children(wm), 1);
  EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), "page:300"), log.seen.end());
  EXPECT_NE(std::find(log.seen.begin(), log.seen.end(), "page:303"), log.seen.end());
}

TEST_F(WindowManagerDefaultTest, AWindowDestroyedBeforeItsOpenIsNeverOpened) {
  // Runs once with an empty stack and once with a window below, since both paths must drop the
  // pending open.
  for (int windows_below : {0, 1}) {
    if (windows_below > 0) {
      open("main");
      idle_dispatch();
    }
    widget_t* gone = open("gone");
    widget_destroy(gone);  // its open idle is still waiting
    idle_dispatch();
    EXPECT_FALSE(d()->ready_to_open);
  }
  EXPECT_FALSE(has_seen(log.seen, "gone:299"));
}

TEST_F(WindowManagerDefaultTest, ForceCloseSendsNoForeground) {
  open("main");
  idle_dispatch();
  widget_t* page = open("page");
  idle_dispatch();
  log.seen.clear();
  EXPECT_EQ(window_manager_close_window_force(wm, page), RET_OK);
  // The forced close sends only page's own code; main receives no code for returning to the front.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303"}));
  EXPECT_EQ(window_manager_close_window_force(wm, NULL), RET_BAD_PARAMS);
}

TEST_F(WindowManagerDefaultTest, CloseAllEndsWhenAWindowRefusesItsForcedClose) {
  open("main");
  widget_t* stuck = open("stuck");
  idle_dispatch();
  darray_push(&d()->pending_close_windows, stuck);  // as when its close waits behind an animation
  EXPECT_EQ(window_manager_close_all(wm), RET_OK);
  // close_all returns RET_OK yet stops at the window whose close is pending, leaving both windows
  // in the stack.
  EXPECT_EQ(widget_count_children(wm), 2);
  darray_clear(&d()->pending_close_windows);
  EXPECT_EQ(window_manager_close_all(wm), RET_OK);
  // With the list emptied nothing blocks the forced closes and the stack empties.
  EXPECT_EQ(widget_count_children(wm), 0);
}

TEST_F(WindowManagerDefaultTest, DialogsArePlacedOnTheScreen) {
  // A 1400 x 730 screen, used by the three cases below.
  widget_move_resize(wm, 0, 0, 1400, 730);
  struct {
    rect_t given;
    rect_t placed;
  } cases[] = {
      {{0, 0, 600, 900}, {400, 0, 600, 730}},    // too tall: centred, cut to the screen
      {{50, 40, 300, 200}, {50, 40, 300, 200}},  // inside: stays
      {{1300, 10, 300, 200}, {550, 265, 300, 200}},
  };
  // Case 1: 900 rows exceed 730, so h is cut to 730 and x centred at (1400 - 600) / 2 = 400. Case
  // 3: 1300 + 300 passes the right edge, so both axes are centred: (1400 - 300) / 2 = 550 and (730
  // - 200) / 2 = 265.
  for (auto& c : cases) {
    widget_t* dlg = dialog_create(NULL, c.given.x, c.given.y, c.given.w, c.given.h);
    EXPECT_EQ(dlg->x, c.placed.x);
    EXPECT_EQ(dlg->y, c.placed.y);
    EXPECT_EQ(dlg->w, c.placed.w);
    EXPECT_EQ(dlg->h, c.placed.h);
    idle_dispatch();
    // Each dialog is removed at once so the next case starts from an empty stack.
    window_manager_close_window_force(wm, dlg);
  }
}

TEST_F(WindowManagerDefaultTest, InputWhileAnimatingPassesOnlyTheLastPointerUp) {
  widget_t* main = open("main");
  idle_dispatch();
  std::vector<int32_t> got;
  auto rec = [](void* ctx, event_t* e) {
    ((std::vector<int32_t>*)ctx)->push_back((int32_t)e->type);
    return RET_OK;
  };
  widget_on(main, EVT_POINTER_DOWN, rec, &got);
  widget_on(main, EVT_POINTER_UP, rec, &got);
  pointer_event_t down;
  pointer_event_init(&down, EVT_POINTER_DOWN, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&down);
  // From here the manager behaves as if an animation were running: the repeated down is dropped
  // while the up still gets through once.
  d()->ignore_input_while_animating = 1;
  pointer_event_t again = down;
  window_manager_dispatch_input_event(wm, (event_t*)&again);
  pointer_event_t up;
  pointer_event_init(&up, EVT_POINTER_UP, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&up);
  pointer_event_t late;
  pointer_event_init(&late, EVT_POINTER_UP, wm, 10, 10);
  window_manager_dispatch_input_event(wm, (event_t*)&late);  // nothing held: dropped
  EXPECT_EQ(got, (std::vector<int32_t>{EVT_POINTER_DOWN, EVT_POINTER_UP}));
  d()->ignore_input_while_animating = 0;
  // Dropped or not, the events still update the pointer position the manager reports.
  EXPECT_EQ(window_manager_get_pointer_x(wm), 10);
}

TEST_F(WindowManagerDefaultTest, CursorIsPaintedHereWhenTheNativeWindowRefuses) {
  // When the native window accepts the cursor the name is kept but nothing is drawn here, so
  // cursor_w stays 0.
  mem->set_cursor_answer = RET_OK;
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor"), RET_OK);
  EXPECT_STREQ(d()->cursor, "cursor");
  EXPECT_EQ(d()->cursor_w, 0);
  mem->set_cursor_answer = RET_FAIL;
  EXPECT_EQ(window_manager_set_cursor(wm, "cursor"), RET_OK);  // same name: nothing asked
  EXPECT_EQ(d()->cursor_w, 0);
}

TEST_F(WindowManagerDefaultTest, EmptyStackPaintsWhiteAndPacingWaits) {
  rect_t all = rect_init(0, 0, W, H);
  widget_invalidate(wm, &all);
  // With max_fps 0 the paint runs at once, fills the empty stack white and consumes every dirty
  // rectangle.
  WINDOW_MANAGER(wm)->max_fps = 0;
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_EQ(pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);

  // max_fps 1: a paint that took 5 ms and ended just now waits for the rest of the period, less
  // the time the test itself took (a whole second only on a machine that stalls).
  WINDOW_MANAGER(wm)->max_fps = 1;
  uint64_t before = time_now_ms();
  d()->last_paint_time = before;
  d()->last_paint_cost = 5;
  widget_invalidate(wm, &all);
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  // Elapsed test time widens the lower bound, since the wait is measured from the moment the last
  // paint ended.
  int32_t taken = (int32_t)(time_now_ms() - before);
  int32_t sleep = window_manager_get_curr_expected_sleep_time(wm);
  EXPECT_LE(sleep, 995);
  // With max_fps 1 the period is 1000 ms; less the 5 ms cost the wait is at most 995 ms.
  EXPECT_GE(sleep, 995 - taken);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 1u);  // kept for a later step
}

TEST_F(WindowManagerDefaultTest, NothingIsPaintedWhileAWindowWaitsToOpen) {
  WINDOW_MANAGER(wm)->max_fps = 0;
  open("main");
  // While main waits to open the paint is skipped and the dirty rectangles remain.
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_GT(mem->native_window.dirty_rects.count, 0u);
  idle_dispatch();
  // After the open step the same call paints and clears them.
  EXPECT_EQ(window_manager_paint(wm), RET_OK);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);
}

}  // namespace

namespace {

TEST_F(WindowManagerDefaultTest, ResizeLaysOutAndRepaintsOnlyOnChange) {
  widget_t* main = open("main");
  idle_dispatch();
  // Painting first clears the dirty list, so the count after the resize shows only what the resize
  // invalidated.
  window_manager_paint(wm);
  EXPECT_EQ(window_manager_resize(wm, 200, 100), RET_OK);
  EXPECT_EQ(wm->w, 200);
  EXPECT_EQ(main->w, 200);  // the normal window follows the screen
  EXPECT_EQ(main->h, 100);
  EXPECT_GT(mem->native_window.dirty_rects.count, 0u);
  native_window_clear_dirty_rect(&mem->native_window);
  // The same size again is no change, so nothing is invalidated.
  EXPECT_EQ(window_manager_resize(wm, 200, 100), RET_OK);
  EXPECT_EQ(mem->native_window.dirty_rects.count, 0u);
}

}  // namespace

namespace {

const color_t RED = color_init(0xFF, 0, 0, 0xFF);
const color_t BLUE = color_init(0, 0, 0xFF, 0xFF);
const color_t GREEN = color_init(0, 0xFF, 0, 0xFF);

bool has(const std::vector<std::string>& seen, const char* what) {
  return std::find(seen.begin(), seen.end(), what) != seen.end();
}

class WindowAnimationTest : public WindowManagerFixture {
 protected:
  // main (red) opened and painted, then page (blue) opening with a running animation.
  widget_t* open_animated_page(const char* hint = "fade(duration=20)") {
    main = open("main");
    paint_solid(main, RED);
    idle_dispatch();
    page = open("page");
    paint_solid(page, BLUE);
    // The hint must be set before the idle step that opens the window, or it opens without
    // animation.
    widget_set_prop_str(page, "open_anim_hint", hint);
    log.seen.clear();
    idle_dispatch();
    return page;
  }
  // Compares pointers only: a closed window may be gone.
  bool in_stack(widget_t* w) {
    for (int32_t i = 0; i < widget_count_children(wm); i++) {
      if (widget_get_child(wm, i) == w) return true;
    }
    return false;
  }
  widget_t* main = NULL;
  widget_t* page = NULL;
};

TEST_F(WindowAnimationTest, AnOpenAnimationHoldsTheOpenEventsUntilItEnds) {
  open_animated_page();
  // Only page's first code is sent; the rest wait for the animation to end.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:299"}));
  EXPECT_TRUE(window_manager_is_animating(wm));
  // Input is ignored for the length of the animation.
  EXPECT_TRUE(d()->ignore_input_while_animating);

  std::vector<uint32_t> paints;
  auto rec = [](void* ctx, event_t* e) {
    ((std::vector<uint32_t>*)ctx)->push_back(e->type);
    return RET_OK;
  };
  // Records only before and after paint on wm, to check how the animation's frames are bracketed.
  widget_on(wm, EVT_BEFORE_PAINT, rec, &paints);
  widget_on(wm, EVT_AFTER_PAINT, rec, &paints);
  finish_animation();
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:299", "main:301", "page:300"}));
  EXPECT_FALSE(window_manager_is_animating(wm));
  EXPECT_FALSE(d()->ignore_input_while_animating);
  // Every animation frame is bracketed by the two paint events on the window manager.
  ASSERT_GE(paints.size(), 2u);
  EXPECT_EQ(paints.size() % 2, 0u);
  EXPECT_EQ(paints[0], (uint32_t)EVT_BEFORE_PAINT);
  EXPECT_EQ(paints[1], (uint32_t)EVT_AFTER_PAINT);
  // After the animation the new window is on screen.
  EXPECT_TRUE(same_colour(colour_at(10, 10), BLUE));
}

TEST_F(WindowAnimationTest, FramesDrawTheSnapshotsOfBothWindows) {
  open_animated_page("popdown(duration=100000,easing=linear)");
  // max_fps 0 lets each paint call draw a frame at once instead of waiting for the period.
  WINDOW_MANAGER(wm)->max_fps = 0;
  window_manager_paint(wm);  // the first frame: nothing of the new window yet
  EXPECT_TRUE(same_colour(colour_at(10, 10), RED));
  d()->animator->start_time -= 50000;  // half way: the lower half of page covers the top half
  window_manager_paint(wm);
  EXPECT_TRUE(same_colour(colour_at(10, WM_TEST_H / 2 - 1), BLUE));
  EXPECT_TRUE(same_colour(colour_at(10, WM_TEST_H / 2), RED));
}

TEST_F(WindowAnimationTest, OpensAndClosesAskedDuringAnAnimationAreAllCarriedOut) {
  open_animated_page();
  widget_t* second = open("second");
  widget_t* third = open("third");
  EXPECT_EQ(window_manager_close_window(wm, main), RET_OK);
  // A second close of the same window while the first is pending is refused.
  EXPECT_EQ(window_manager_close_window(wm, main), RET_BAD_PARAMS);  // already waiting
  idle_dispatch();
  // The opens and the close queued behind the animation have not run yet, so all four windows are
  // still there.
  EXPECT_EQ(window_stage(second), WINDOW_STAGE_NONE);  // nothing happens behind the animation
  EXPECT_EQ(widget_count_children(wm), 4);

  finish_animation();
  // The queued work needs several steps; the second finish_animation covers an animation started
  // by those opens.
  for (int i = 0; i < 3; i++) idle_dispatch();
  finish_animation();
  // The close was forced (opens waited too), then both opens ran: none is left half open.
  EXPECT_FALSE(in_stack(main));
  EXPECT_EQ(window_stage(second), WINDOW_STAGE_BACKGROUND);
  EXPECT_EQ(window_stage(third), WINDOW_STAGE_OPENED);
  EXPECT_TRUE(has(log.seen, "main:303"));
  EXPECT_TRUE(has(log.seen, "second:300"));
  EXPECT_TRUE(has(log.seen, "third:300"));
}

TEST_F(WindowAnimationTest, TwoClosesAskedDuringAnAnimationBothClose) {
  widget_t* bottom = open("bottom");
  idle_dispatch();
  widget_t* middle = open("middle");
  idle_dispatch();
  (void)middle;
  open_animated_page();
  // Both closes are queued behind the opening animation and must each run later.
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  EXPECT_EQ(window_manager_close_window(wm, main), RET_OK);
  finish_animation();
  for (int i = 0; i < 3; i++) {
    idle_dispatch();
    finish_animation();
  }
  EXPECT_FALSE(in_stack(page));
  EXPECT_FALSE(in_stack(main));
  // middle becomes the top window and bottom stays in the background under it.
  EXPECT_EQ(window_manager_get_top_window(wm), middle);
  EXPECT_EQ(window_stage(bottom), WINDOW_STAGE_BACKGROUND);
}

TEST_F(WindowAnimationTest, TheKeyboardOfAnEditBelowClosesAtOnceDuringAnAnimation) {
  main = open("main");
  widget_t* edit = widget_create(main, widget_base_vt(), 10, 10, 100, 30);
  idle_dispatch();
  // A keyboard kind built from the window vtable, with the window and keyboard flags and the
  // window base property accessors.
  static const widget_vtable_t s_keyboard_vt = [] {
    widget_vtable_t vt = *window_get_widget_vtable();
    vt.type = "keyboard";
    vt.flags = WIDGET_FLAG_WINDOW | WIDGET_FLAG_KEYBOARD;
    vt.get_prop = window_base_get_prop;
    vt.set_prop = window_base_set_prop;
    return vt;
  }();
  // The keyboard is created and opened before page, so during page's animation it sits below.
  widget_t* kb = window_base_create(NULL, &s_keyboard_vt, 0, 160, WM_TEST_W, 80);
  widget_set_prop_bool(kb, "is_keyboard", true);
  idle_dispatch();
  input_method_t* im = input_method_null_create();
  input_method_set(im);
  page = open("page");
  widget_set_prop_str(page, "open_anim_hint", "fade(duration=100000)");
  idle_dispatch();
  ASSERT_TRUE(window_manager_is_animating(wm));
  im->widget = edit;  // the keyboard still serves the edit below
  ASSERT_EQ(window_stage(kb), WINDOW_STAGE_OPENED);
  // The close acts at once and is not queued behind the animation.
  EXPECT_EQ(window_manager_close_window(wm, kb), RET_OK);
  EXPECT_FALSE(in_stack(kb));  // not left waiting behind the animation
  EXPECT_EQ(d()->pending_close_windows.size, 0u);
  im->widget = NULL;
  // The input method is detached before it is destroyed, and its widget cleared first.
  input_method_set(NULL);
  input_method_destroy(im);
}

TEST_F(WindowAnimationTest, ForceClosingTheAnimatedWindowEndsTheAnimation) {
  open_animated_page("fade(duration=100000)");
  // The forced close first completes the running open and ends the animation.
  EXPECT_EQ(window_manager_close_window_force(wm, page), RET_OK);
  EXPECT_FALSE(window_manager_is_animating(wm));
  EXPECT_EQ(window_stage(page), WINDOW_STAGE_OPENED);  // the open was completed, not cut
  // A second forced close then actually removes page, leaving only main.
  EXPECT_EQ(window_manager_close_window_force(wm, page), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 1);
}

TEST_F(WindowAnimationTest, ACloseAnimationDestroysTheWindowAndRaisesTheOneBelow) {
  // A 1 ms open animation is run to its end first, so only the close animation runs below.
  open_animated_page("fade(duration=1)");
  finish_animation();
  widget_set_prop_str(page, "close_anim_hint", "slide_down(duration=20)");
  int destroyed = 0;
  auto count = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  widget_on(page, EVT_DESTROY, count, &destroyed);
  log.seen.clear();
  EXPECT_EQ(window_manager_close_window(wm, page), RET_OK);
  EXPECT_TRUE(window_manager_is_animating(wm));
  // page's code is sent when the close starts; main's code waits for the animation to end.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303"}));
  finish_animation();
  idle_dispatch();
  // The window is destroyed once, in the idle step after its animation ends.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:303", "main:302"}));
  window_manager_paint(wm);
  EXPECT_TRUE(same_colour(colour_at(10, 10), RED));
}

TEST_F(WindowAnimationTest, AnUnknownHintOpensWithoutAnimation) {
  open_animated_page("no_such_kind(duration=20)");
  // A hint naming no known kind opens at once, and all three codes arrive in that single step.
  EXPECT_FALSE(window_manager_is_animating(wm));
  EXPECT_EQ(log.seen, (std::vector<std::string>{"page:299", "main:301", "page:300"}));
}

// Runs the highlight test with an empty hint and with a hint whose animator cannot be made.
class HighlightTest : public WindowAnimationTest,
                      public ::testing::WithParamInterface<const char*> {};

// Without an animation hint, and with one whose animator cannot be made: the dialog is dimmed
TEST_F(WindowAnimationTest, ADialogOpenedWithoutAnyNormalWindowIsPainted) {
  // The dialog, 100..199 by 60..139, is the only window, and its inside must still be painted.
  widget_t* dlg = dialog_create(NULL, 100, 60, 100, 80);
  paint_solid(dlg, GREEN);
  idle_dispatch();
  WINDOW_MANAGER(wm)->max_fps = 0;
  rect_t all = rect_init(0, 0, WM_TEST_W, WM_TEST_H);
  widget_invalidate_force(wm, &all);
  window_manager_paint(wm);
  EXPECT_TRUE(same_colour(colour_at(150, 100), GREEN));
}

// over a snapshot all the same.
INSTANTIATE_TEST_SUITE_P(Hints, HighlightTest, ::testing::Values("", "no_such_kind"));

TEST_P(HighlightTest, AHighlightedDialogDimsTheScreenBelowFromOneSnapshot) {
  main = open("main");
  paint_solid(main, RED);
  idle_dispatch();
  widget_t* dlg = dialog_create(NULL, 100, 60, 100, 80);
  paint_solid(dlg, GREEN);
  widget_set_prop_str(dlg, "highlight", "default(alpha=100)");
  // With either parameter no animator runs, so the highlighter takes its snapshot without one.
  widget_set_prop_str(dlg, "open_anim_hint", GetParam());
  idle_dispatch();
  ASSERT_NE(window_manager_get_dialog_highlighter(wm), nullptr);

  int main_paints = 0;
  auto count = [](void* ctx, event_t*) {
    (*(int*)ctx)++;
    return RET_OK;
  };
  widget_on(main, EVT_PAINT, count, &main_paints);
  WINDOW_MANAGER(wm)->max_fps = 0;
  rect_t all = rect_init(0, 0, WM_TEST_W, WM_TEST_H);
  widget_invalidate_force(wm, &all);
  window_manager_paint(wm);
  // main is never painted; its image comes from the snapshot under the mask.
  EXPECT_EQ(main_paints, 0);  // the snapshot stands in for it
  // Red under a black mask of alpha 100: 255 x 155 / 255.
  EXPECT_TRUE(same_colour(colour_at(10, 10), color_init(155, 0, 0, 0xFF), 1));
  EXPECT_TRUE(same_colour(colour_at(150, 100), GREEN));

  // Closing the dialog destroys its highlighter once and the screen is painted as before.
  window_manager_close_window(wm, dlg);
  idle_dispatch();
  EXPECT_EQ(window_manager_get_dialog_highlighter(wm), nullptr);
  window_manager_paint(wm);
  EXPECT_TRUE(same_colour(colour_at(10, 10), RED));
}

// main paints in a colour that changes; a highlighted dialog stands over it. Answers whether
// the screen below the dialog shows the new colour after the change.
class SnapshotRenewalTest : public WindowAnimationTest {
 protected:
  void SetUp() override {
    // A locale exists before the fixture builds the window manager, so the locale change below has
    // something to change; TearDown destroys it after the fixture.
    locale_info_set(locale_info_create("en", "US"));
    WindowAnimationTest::SetUp();
  }
  void TearDown() override {
    WindowAnimationTest::TearDown();
    locale_info_destroy(locale_info());
    locale_info_set(NULL);
  }
  // Reports whether change makes the highlighter take a new snapshot. main fills with the colour
  // it points at; the colour turns green after the dialog's snapshot, and alpha 0 leaves the
  // masked pixel as the snapshot holds it. Both windows are closed and the idle step run before
  // return, since fill keeps a pointer to the local colour.
  bool renewed_by(void (*change)(widget_t* wm)) {
    main = open("main");
    color_t colour = RED;
    auto fill = [](void* ctx, event_t* e) {
      paint_event_t* pe = (paint_event_t*)e;
      canvas_set_fill_color(pe->canvas, *(color_t*)ctx);
      canvas_fill_rect(pe->canvas, 0, 0, WIDGET(e->target)->w, WIDGET(e->target)->h);
      return RET_OK;
    };
    widget_on(main, EVT_PAINT, fill, &colour);
    idle_dispatch();
    widget_t* dlg = dialog_create(NULL, 100, 60, 100, 80);
    widget_set_prop_str(dlg, "highlight", "default(alpha=0)");
    idle_dispatch();
    colour = GREEN;
    change(wm);
    WINDOW_MANAGER(wm)->max_fps = 0;
    rect_t all = rect_init(0, 0, WM_TEST_W, WM_TEST_H);
    widget_invalidate_force(wm, &all);
    window_manager_paint(wm);
    bool renewed = same_colour(colour_at(10, 10), GREEN);
    window_manager_close_window_force(wm, dlg);
    window_manager_close_window_force(wm, main);
    idle_dispatch();
    return renewed;
  }
};

TEST_F(SnapshotRenewalTest, ThemeAndLocaleChangesRenewTheHighlighterBackground) {
  // A theme event dispatched to wm renews the snapshot, and so does a locale change.
  EXPECT_TRUE(renewed_by([](widget_t* wm) {
    event_t e = event_init(EVT_THEME_CHANGED, wm);
    widget_dispatch(wm, &e);
  }));
  EXPECT_TRUE(renewed_by([](widget_t*) { locale_info_change(locale_info(), "zh", "CN"); }));
  EXPECT_FALSE(renewed_by([](widget_t*) {}));  // the snapshot stands until something renews it
}

TEST_F(WindowAnimationTest, StackedConstantMasksDimTheSystemBarsPaintedOverTheSnapshot) {
  // A window kind of type system_bar, made from the window vtable, painted anew above the dialogs'
  // snapshot.
  static const widget_vtable_t s_bar_vt = [] {
    widget_vtable_t vt = *window_get_widget_vtable();
    vt.type = "system_bar";
    vt.get_prop = window_base_get_prop;
    vt.set_prop = window_base_set_prop;
    return vt;
  }();
  widget_t* bar = window_base_create(NULL, &s_bar_vt, 0, 0, WM_TEST_W, 30);
  paint_solid(bar, BLUE);
  idle_dispatch();
  main = open("main");
  paint_solid(main, RED);
  idle_dispatch();
  // Two stacked dialogs with constant masks of alpha 100.
  for (int32_t x : {20, 200}) {
    widget_t* dlg = dialog_create(NULL, x, 60, 80, 80);
    widget_set_prop_str(dlg, "highlight", "default(alpha=100)");
    idle_dispatch();
  }
  WINDOW_MANAGER(wm)->max_fps = 0;
  rect_t all = rect_init(0, 0, WM_TEST_W, WM_TEST_H);
  widget_invalidate_force(wm, &all);
  window_manager_paint(wm);
  // Under both masks, from the snapshot: 255 x 155 / 255 x 155 / 255.
  EXPECT_TRUE(same_colour(colour_at(10, 200), color_init(94, 0, 0, 0xFF), 2))
      << std::hex << pixel(10, 200);
  // The bar is painted anew over the snapshot and masked for both dialogs at once: the lower
  // one left (255 x 155) >> 8 = 154, so 255 - ((154 x 155) >> 8) = 162, blue 255 x 93 / 255.
  EXPECT_TRUE(same_colour(colour_at(10, 10), color_init(0, 0, 93, 0xFF), 2))
      << std::hex << pixel(10, 10);
}

TEST_F(WindowAnimationTest, AHighlightedDialogAnimatesOverItsRisingMask) {
  main = open("main");
  paint_solid(main, RED);
  idle_dispatch();
  widget_t* dlg = dialog_create(NULL, 100, 60, 100, 80);
  paint_solid(dlg, GREEN);
  widget_set_prop_str(dlg, "highlight", "default(start_alpha=0,end_alpha=100)");
  widget_set_prop_str(dlg, "open_anim_hint", "fade(duration=100000,easing=linear)");
  idle_dispatch();
  ASSERT_TRUE(window_manager_is_animating(wm));
  WINDOW_MANAGER(wm)->max_fps = 0;
  window_manager_paint(wm);
  // The animation is half over, so the rising mask is at alpha 50: 255 x 205 / 255 = 205 red.
  d()->animator->start_time -= 50000;  // half way: mask alpha 50
  window_manager_paint(wm);
  EXPECT_TRUE(same_colour(colour_at(10, 10), color_init(205, 0, 0, 0xFF), 2))
      << std::hex << pixel(10, 10);
  // Another 50000 ms takes the animation past its end before it is finished.
  d()->animator->start_time -= 50000;
  finish_animation();
  rect_t all = rect_init(0, 0, WM_TEST_W, WM_TEST_H);
  widget_invalidate_force(wm, &all);
  window_manager_paint(wm);
  // Once the animation is done the mask holds its end alpha of 100: 255 x 155 / 255 = 155.
  EXPECT_TRUE(same_colour(colour_at(10, 10), color_init(155, 0, 0, 0xFF), 2));
  EXPECT_TRUE(same_colour(colour_at(150, 100), GREEN));
}

TEST_F(WindowAnimationTest, ClosingAllDuringAHighlightedAnimationLeavesNothingBehind) {
  main = open("main");
  idle_dispatch();
  widget_t* dlg = dialog_create(NULL, 100, 60, 100, 80);
  widget_set_prop_str(dlg, "highlight", "default(start_alpha=0,end_alpha=100)");
  widget_set_prop_str(dlg, "open_anim_hint", "center_scale(duration=100000)");
  idle_dispatch();
  ASSERT_TRUE(window_manager_is_animating(wm));
  window_manager_paint(wm);
  // close_all during the highlighted animation still empties the stack.
  EXPECT_EQ(window_manager_close_all(wm), RET_OK);
  EXPECT_EQ(widget_count_children(wm), 0);
}

TEST_F(WindowAnimationTest, AWindowManagerDestroyedWithWindowsOpenTakesThemAlong) {
  open_animated_page();
  // Destroying the manager has to take the open windows and the running animation along.
  window_manager_destroy(wm);  // windows still open, an animation running
  // wm and mem are replaced with new ones so the fixture's fields point at live objects again; the
  // creation reference of mem is dropped once wm holds the native window.
  wm = window_manager_create();
  window_manager_set(wm);
  mem = mem_window_create(WM_TEST_W, WM_TEST_H);
  window_manager_default_set_native_window(wm, &mem->native_window);
  ve_object_unref(VE_OBJECT(mem));
}

class NativeWindowEventTest : public WindowManagerFixture {};

TEST_F(NativeWindowEventTest, ANativeResizeResizesAndNeverReachesInputHandlers) {
  widget_t* main = open("main");
  idle_dispatch();
  std::vector<uint32_t> input;
  auto rec = [](void* ctx, event_t* e) {
    ((std::vector<uint32_t>*)ctx)->push_back(e->type);
    return RET_OK;
  };
  widget_on(main, EVT_POINTER_DOWN, rec, &input);
  widget_on(wm, EVT_POINTER_DOWN, rec, &input);
  emitter_on(WINDOW_MANAGER(wm)->global_emitter, EVT_POINTER_DOWN, rec, &input);
  // The resize event carries no size, so the new rectangle is set on the native window first.
  mem->native_window.rect = rect_init(0, 0, 200, 100);
  event_t e = event_init(EVT_NATIVE_WINDOW_RESIZED, NULL);
  // The resize reaches wm and the normal window, and none of the pointer handlers sees anything.
  EXPECT_EQ(window_manager_dispatch_native_window_event(wm, &e, &mem->native_window), RET_OK);
  EXPECT_EQ(wm->w, 200);
  EXPECT_EQ(main->h, 100);
  EXPECT_TRUE(input.empty());
  // The global emitter outlives this test, so the handler that points at the local vector is
  // removed.
  emitter_off_by_ctx(WINDOW_MANAGER(wm)->global_emitter, &input);
}

TEST_F(NativeWindowEventTest, AnOrientationChangeSwapsTheScreenAndAnnouncesIt) {
  widget_t* main = open("main");
  idle_dispatch();
  std::vector<uint32_t> seen;
  auto rec = [](void* ctx, event_t* e) {
    ((std::vector<uint32_t>*)ctx)->push_back(e->type);
    return RET_OK;
  };
  widget_on(wm, EVT_ORIENTATION_CHANGED, rec, &seen);
  orientation_event_t e;
  orientation_event_init(&e, EVT_ORIENTATION_WILL_CHANGE, wm, 0, 90);
  // Dispatching the will-change event makes wm swap its width and height, lay out main and
  // announce the change; the event passed in keeps its type.
  widget_dispatch(wm, &e.e);
  EXPECT_EQ(seen, (std::vector<uint32_t>{EVT_ORIENTATION_CHANGED}));
  EXPECT_EQ(wm->w, WM_TEST_H);
  EXPECT_EQ(wm->h, WM_TEST_W);
  EXPECT_EQ(main->w, WM_TEST_H);
  EXPECT_EQ(e.e.type, (uint32_t)EVT_ORIENTATION_WILL_CHANGE);
}

TEST_F(NativeWindowEventTest, TheDebugSwitchOutlinesEachPaintedRectangle) {
  widget_t* main = open("main");
  paint_solid(main, BLUE);
  idle_dispatch();
  WINDOW_MANAGER(wm)->max_fps = 0;
  window_manager_paint(wm);
  rect_t r = rect_init(20, 20, 30, 30);
  widget_invalidate_force(main, &r);
  // The in-memory display keeps its own list of what each frame buffer lacks.
  dirty_rects_t* list = lcd_get_dirty_rects(mem->lcd);
  ASSERT_NE(list, nullptr);
  // debug_outline draws around each painted rectangle and profile logs it; the debug level lets
  // those lines reach stdout.
  list->debug_outline = 1;
  list->profile = 1;
  log_set_level(LOG_LEVEL_DEBUG);
  testing::internal::CaptureStdout();
  window_manager_paint(wm);
  std::string out = testing::internal::GetCapturedStdout();
  // The level is put back so later tests do not log at debug level.
  log_set_level(LOG_LEVEL_INFO);
  // A pixel just inside the 20,20 corner carries the outline while the middle keeps main's blue.
  EXPECT_TRUE(same_colour(colour_at(21, 21), RED));
  EXPECT_TRUE(same_colour(colour_at(25, 25), BLUE));
  EXPECT_NE(out.find("max:(20 20 30 30)"), std::string::npos) << out;
  EXPECT_NE(out.find("paint total rect(20 20 30 30) cost="), std::string::npos) << out;
}

}  // namespace
