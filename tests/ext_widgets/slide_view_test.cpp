/*
 * Tests the slide view: vetoable value events, animated page changes, keys, how a drag release
 * decides the page, auto play, painting two pages at an offset and restoring focus per page. SetUp
 * drops the existing timer manager and passes fake_ms to timer_prepare, so a test moves time by
 * setting s_ms and calling timer_dispatch; it also installs an animator manager that
 * finish_animation advances by 600 ms. make(n) builds a 200 x 100 view of n coloured pages, each
 * holding a focusable check button named b0, b1 and so on, and records value and page events into
 * log. Tests that loop over cases destroy the view and run idles before building the next one.
 */
#include "ext_widgets/slide_view.h"

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/timer.h"
#include "core/value.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "paint_harness.h"
#include "widgets/check_button.h"
#include "widgets/view.h"

namespace {

const uint32_t RED = 0xFF0000FF;  // as the harness reads pixels: a, b, g, r from the top byte
const uint32_t GREEN = 0xFF00FF00;
const uint32_t BLUE = 0xFFFF0000;
const uint32_t COLOURS[] = {RED, GREEN, BLUE};

// Clock read by the timers; tests set it directly before timer_dispatch.
uint64_t s_ms = 0;
uint64_t fake_ms(void) { return s_ms; }

struct log_t {
  std::vector<std::string> seen;  // "type:old>new", "338"
  // Returned by record for will-change events only, so setting RET_STOP vetoes the next change.
  ret_t answer = RET_OK;
};

ret_t record(void* ctx, event_t* e) {
  log_t* log = (log_t*)ctx;
  if (e->type == EVT_PAGE_CHANGED) {
    log->seen.push_back("338");
    return RET_OK;
  }
  value_change_event_t* v = (value_change_event_t*)e;
  log->seen.push_back(std::to_string(e->type) + ":" + std::to_string(value_uint32(&v->old_value)) +
                      ">" + std::to_string(value_uint32(&v->new_value)));
  return e->type == EVT_VALUE_WILL_CHANGE ? log->answer : RET_OK;
}

ret_t count_aborts(void* ctx, event_t*) {
  (*(int*)ctx)++;
  return RET_OK;
}

// A view 200 x 100 of n pages painted red, green and blue, each with a focusable check button.
class SlideViewTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_ms = 0;
    timer_prepare(fake_ms);
    manager = widget_animator_manager_create();
    widget_animator_manager_set(manager);
  }
  void TearDown() override {
    widget_animator_manager_destroy(manager);
    PaintTest::TearDown();
  }
  widget_t* make(int32_t n) {
    sv = slide_view_create(win, 0, 0, 200, 100);
    for (int32_t i = 0; i < n; i++) {
      widget_t* page = view_create(sv, 0, 0, 200, 100);
      // Colours cycle by page: page 0 red, 1 green, 2 blue, page 3 red again.
      test_style_put_color(style_of(page), "normal", "bg_color", COLOURS[i % 3]);
      widget_t* b = check_button_create(page, 5, 5, 50, 20);
      widget_set_name(b, ("b" + std::to_string(i)).c_str());
      widget_set_focusable(b, true);
    }
    for (int32_t t : {EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED, EVT_PAGE_CHANGED}) {
      widget_on(sv, t, record, &log);
    }
    return sv;
  }
  slide_view_t* v() { return (slide_view_t*)sv; }
  ret_t pointer(int32_t type, int32_t x, int32_t y, uint64_t time) {
    pointer_event_t e;
    pointer_event_init(&e, type, sv, x, y);
    // Every event but the release is sent with the button held.
    e.pressed = type != EVT_POINTER_UP;
    e.e.time = time;
    return widget_dispatch(sv, &e.e);
  }
  ret_t key_up(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, sv, code);
    return widget_dispatch(sv, &e.e);
  }
  uint32_t rgba(int32_t x, int32_t y) {
    color_t c = pixel(x, y);
    // Packs the pixel with a in the top byte down to r in the low byte, matching the colour
    // constants.
    return (uint32_t)c.rgba.a << 24 | (uint32_t)c.rgba.b << 16 | (uint32_t)c.rgba.g << 8 | c.rgba.r;
  }
  void finish_animation() { widget_animator_manager_advance(manager, 600); }

  widget_animator_manager_t* manager = NULL;
  widget_t* sv = NULL;
  log_t log;
};

TEST_F(SlideViewTest, ActivationSendsVetoableEventsAndThePageChange) {
  make(3);
  EXPECT_EQ(slide_view_set_active(sv, 0), RET_OK);
  // Activating the page already shown raises no events.
  EXPECT_TRUE(log.seen.empty()) << "the active page again: nothing";
  EXPECT_EQ(slide_view_set_active_ex(sv, 2, false), RET_OK);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"284:0>2", "285:0>2", "338"}));
  EXPECT_EQ(widget_get_prop_int(sv, "curr_page", -1), 2);

  log.seen.clear();
  log.answer = RET_STOP;
  slide_view_set_active(sv, 1);
  // The veto stops the change after the will-change event, so active stays 2.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"284:2>1"}));
  EXPECT_EQ(v()->active, 2);

  EXPECT_EQ(widget_get_prop_int(sv, "page_max_number", 0), 3);
  EXPECT_EQ(widget_set_prop_str(sv, "anim_hint", "overlap"), RET_OK);
  EXPECT_STREQ(widget_get_prop_str(sv, "anim_hint", NULL), "overlap");
  EXPECT_EQ(widget_get_prop_int(sv, "drag_threshold", 0), 10);
  EXPECT_EQ(widget_get_prop_int(sv, "animating_time", 0), 500);
  value_t val;
  EXPECT_EQ(widget_get_prop(sv, "max", &val), RET_NOT_FOUND);
  // win is not a slide view, so the call is rejected.
  EXPECT_EQ(slide_view_set_active(win, 0), RET_BAD_PARAMS);
  EXPECT_EQ(slide_view_set_loop(NULL, true), RET_BAD_PARAMS);
}

TEST_F(SlideViewTest, ValueInAWindowAnimatesAndIsBusyMeanwhile) {
  make(3);
  EXPECT_EQ(widget_set_prop_int(sv, "value", 2), RET_OK);
  EXPECT_EQ(v()->active, 0) << "the page changes when the animation ends";
  EXPECT_TRUE(v()->animating);
  // A second change while the first animates is refused with RET_BUSY.
  EXPECT_EQ(widget_set_prop_int(sv, "value", 1), RET_BUSY);
  EXPECT_EQ(key_up(SDLK_LEFT), RET_OK) << "keys are ignored during an animation";
  // Halfway through, the offset lies strictly between 0 and the 200 px width.
  widget_animator_manager_advance(manager, 250);
  EXPECT_GT(v()->xoffset, 0);
  EXPECT_LT(v()->xoffset, 200);
  finish_animation();
  EXPECT_EQ(v()->active, 2);
  EXPECT_EQ(v()->xoffset, 0);
  EXPECT_FALSE(v()->animating);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"284:0>2", "285:0>2", "338"}));
}

TEST_F(SlideViewTest, KeysWrapOnlyWithLoop) {
  const struct {
    bool vertical;
    bool loop;
    int32_t start;
    uint32_t key;
    ret_t answer;
    int32_t sign;  // of the offset while the animation runs
    int32_t end;
  } cases[] = {
      {false, true, 2, SDLK_RIGHT, RET_STOP, 1, 0},   // the first page comes in from the right
      {false, true, 0, SDLK_LEFT, RET_STOP, -1, 2},   // the last page comes in from the left
      {false, false, 2, SDLK_RIGHT, RET_STOP, 0, 2},  // no next page: nothing moves
      {false, false, 0, SDLK_RIGHT, RET_STOP, 1, 1},
      {false, false, 1, SDLK_DOWN, RET_OK, 0, 1},     // not a key of a horizontal view
      {true, false, 1, SDLK_PAGEUP, RET_STOP, -1, 0},
      {true, false, 0, SDLK_DOWN, RET_STOP, 1, 1},
  };
  for (const auto& c : cases) {
    make(3);
    slide_view_set_vertical(sv, c.vertical);
    slide_view_set_loop(sv, c.loop);
    slide_view_set_active(sv, c.start);
    EXPECT_EQ(key_up(c.key), c.answer) << c.start << " " << c.key;
    widget_animator_manager_advance(manager, 250);
    int32_t offset = c.vertical ? v()->yoffset : v()->xoffset;
    // Reduces the offset to its sign, -1, 0 or 1, for comparison with the case.
    EXPECT_EQ((offset > 0) - (offset < 0), c.sign) << c.start << " " << c.key;
    finish_animation();
    EXPECT_EQ(v()->active, c.end) << c.start << " " << c.key;
    widget_destroy(sv);
    run_idles();
  }
}

TEST_F(SlideViewTest, ReleaseSpringsBackOrMovesOnByDistanceSpeedAndNeighbour) {
  const struct {
    int32_t start;
    int32_t to_x;       // dragged from x 150
    uint32_t move_ms;   // time from the press to the move
    int32_t end;
  } cases[] = {
      {0, 90, 2000, 0},   // 60 < 100, slow: back
      {0, 90, 20, 1},     // 60, fast: next
      {0, 40, 2000, 1},   // 110 >= half the width: next even when slow
      {1, 210, 20, 0},    // fast to the right: previous
      {2, 90, 20, 2},     // no next page: back whatever the speed
      {0, 210, 20, 0},    // no previous page
  };
  for (const auto& c : cases) {
    make(3);
    slide_view_set_active(sv, c.start);
    int aborts = 0;
    widget_t* page = widget_get_child(sv, c.start);
    widget_on(widget_get_child(page, 0), EVT_POINTER_DOWN_ABORT, count_aborts, &aborts);
    pointer(EVT_POINTER_DOWN, 150, 50, 1000);
    // Sets the targets as pointer routing would, so the abort reaches the check button under the
    // press.
    sv->target = page;
    page->target = widget_get_child(page, 0);
    pointer(EVT_POINTER_MOVE, c.to_x, 50, 1000 + c.move_ms);
    EXPECT_EQ(aborts, 1) << "the child under the pointer gives way to the drag";
    // The offset is the drag distance: from x 150 to 90 gives 60.
    EXPECT_EQ(v()->xoffset, 150 - c.to_x);
    // Slow cases release another 1000 ms later: a move of 2000 ms releases at 4001, a move of 20
    // ms at 1021.
    EXPECT_EQ(pointer(EVT_POINTER_UP, c.to_x, 50, 1000 + c.move_ms + 1000 * (c.move_ms > 100) + 1),
              RET_OK);
    finish_animation();
    EXPECT_EQ(v()->active, c.end) << c.start << " to " << c.to_x << " in " << c.move_ms;
    EXPECT_EQ(v()->xoffset, 0);
    widget_destroy(sv);
    run_idles();
  }
}

TEST_F(SlideViewTest, APressBecomesADragOnlyPastTheThreshold) {
  make(2);
  pointer(EVT_POINTER_DOWN, 100, 50, 1000);
  // A 10 px move, equal to drag_threshold, is not yet a drag and is not consumed.
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 90, 50, 1010), RET_OK);
  EXPECT_EQ(v()->xoffset, 0);
  EXPECT_FALSE(v()->dragged);
  EXPECT_EQ(pointer(EVT_POINTER_MOVE, 89, 50, 1020), RET_STOP);
  EXPECT_TRUE(v()->dragged);
  EXPECT_EQ(v()->xoffset, 11);
  // While the view is moved, no child is returned as the pointer target.
  EXPECT_EQ(widget_find_target(sv, 10, 10), nullptr) << "the view keeps the pointer while moved";
  // Aborting the press drops the offset and the pressed state, so children are found again.
  pointer(EVT_POINTER_DOWN_ABORT, 89, 50, 1030);
  EXPECT_EQ(v()->xoffset, 0);
  EXPECT_FALSE(v()->pressed);
  EXPECT_EQ(widget_find_target(sv, 10, 10), widget_get_child(sv, 0));
}

TEST_F(SlideViewTest, AutoPlayWrapsEveryIntervalPlusAnimation) {
  make(2);
  ASSERT_EQ(slide_view_set_auto_play(sv, 2000), RET_OK);
  // Turning on auto play also turns on looping.
  EXPECT_TRUE(slide_view_is_loop(sv));
  s_ms = 2499;
  timer_dispatch();
  EXPECT_FALSE(v()->animating);
  // The first change fires at 2500: the 2000 ms interval plus the 500 ms animating_time; the next
  // comes at 5000.
  s_ms = 2500;
  timer_dispatch();
  EXPECT_TRUE(v()->animating);
  finish_animation();
  EXPECT_EQ(v()->active, 1);
  s_ms = 5000;
  timer_dispatch();
  finish_animation();
  EXPECT_EQ(v()->active, 0) << "wraps around without loop";

  widget_destroy(sv);
  run_idles();
  make(1);
  slide_view_set_auto_play(sv, 2000);
  s_ms = 7500;
  timer_dispatch();
  EXPECT_FALSE(v()->animating) << "a single page does not move";
  slide_view_set_auto_play(sv, 0);
  EXPECT_EQ(v()->timer_id, 0u);
}

TEST_F(SlideViewTest, PaintsTwoPagesSideBySideOrOverlapping) {
  const struct {
    const char* hint;
    bool vertical;
    int32_t offset;
    int32_t probe;           // along the axis
    uint32_t before, after;  // colours at probe - 1 and probe
  } cases[] = {
      {"", false, 50, 150, RED, GREEN},      // active left, next coming in from the right
      {"", false, -50, 50, BLUE, RED},       // looped previous page on the left
      {"", true, 30, 70, RED, GREEN},
      {"overlap", false, 50, 150, RED, GREEN},
      {"overlap", true, -30, 30, BLUE, RED},  // the previous page slides down over the active
  };
  for (const auto& c : cases) {
    make(3);
    slide_view_set_loop(sv, true);
    slide_view_set_anim_hint(sv, c.hint);
    slide_view_set_vertical(sv, c.vertical);
    // The neighbour pages are set by hand from the getters before the offset is applied and the
    // view is painted.
    v()->prev = slide_view_get_prev(sv);
    v()->next = slide_view_get_next(sv);
    widget_set_prop_int(sv, c.vertical ? "yoffset" : "xoffset", c.offset);
    paint();
    // Horizontal cases probe along y 80 and vertical ones along x 100; before is read one pixel
    // earlier on the axis. With offset 50, red spans 0 to 149 and green starts at 150.
    int32_t x = c.vertical ? 100 : c.probe;
    int32_t y = c.vertical ? c.probe : 80;
    EXPECT_EQ(rgba(c.vertical ? x : x - 1, c.vertical ? y - 1 : y), c.before) << c.hint << c.offset;
    EXPECT_EQ(rgba(x, y), c.after) << c.hint << c.offset;
    // y 110 lies below the 100-high view.
    EXPECT_EQ(rgba(100, 110), 0u) << "nothing outside the view";
    widget_destroy(sv);
    run_idles();
  }
}

TEST_F(SlideViewTest, OverlapWithAlphaFadesTheStillPage) {
  make(2);
  slide_view_set_anim_hint(sv, "overlap_with_alpha");
  v()->next = widget_get_child(sv, 1);
  widget_set_prop_int(sv, "xoffset", 100);  // b = 100: alpha 255 - 100 * 255 / 200 = 128
  paint();
  color_t c = pixel(50, 80);
  EXPECT_NEAR(c.rgba.a, 128, 2) << "red at half strength over the cleared display";
  EXPECT_GT(c.rgba.r, 250);
  EXPECT_EQ(rgba(150, 80), GREEN);
  // Painting leaves the canvas alpha back at full strength.
  EXPECT_EQ(canvas.global_alpha, 0xff);
}

TEST_F(SlideViewTest, FocusComesBackToTheWidgetThatHadItOnThePage) {
  make(2);
  run_idles();
  widget_t* b0 = widget_lookup(sv, "b0", true);
  widget_set_focused(b0, true);
  slide_view_set_active(sv, 1);
  const char* saved = widget_get_prop_str(widget_get_child(sv, 0), "save_target", NULL);
  ASSERT_NE(saved, nullptr);
  char address[24];
  // save_target must not contain the button's address followed by a slash.
  snprintf(address, sizeof(address), "%u/", (uint32_t)(uintptr_t)b0);
  EXPECT_EQ(strstr(saved, address), nullptr) << "numbers of their own, not addresses: " << saved;
  run_idles();
  EXPECT_FALSE(b0->focused);
  slide_view_set_active(sv, 0);
  // Focus is given back from an idle callback, so it returns only after run_idles.
  EXPECT_FALSE(b0->focused) << "given back from an idle callback";
  run_idles();
  EXPECT_TRUE(b0->focused);

  // A vetoed change still restores the focus in the page that stays.
  widget_set_focused(b0, false);
  ASSERT_FALSE(b0->focused);
  // The vetoed change to page 1 still restores the focus on page 0.
  log.answer = RET_STOP;
  slide_view_set_active(sv, 1);
  run_idles();
  EXPECT_TRUE(b0->focused);
}

TEST_F(SlideViewTest, ADefaultFocusedChildIsFocusedWhenItsPageIsShown) {
  make(2);
  widget_t* page1 = widget_get_child(sv, 1);
  widget_t* extra = check_button_create(page1, 5, 50, 50, 20);
  widget_set_name(extra, "extra");
  // Naming extra as the page's default focused child makes it the one focused once page 1 is shown
  // and idles run.
  widget_set_prop_str(page1, "default_focused_child", "extra");
  run_idles();
  slide_view_set_active(sv, 1);
  run_idles();
  EXPECT_TRUE(extra->focused);
}

}  // namespace
