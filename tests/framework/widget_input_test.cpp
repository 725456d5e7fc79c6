/*
 * Exercises how input reaches widgets from the window manager wm that WidgetTest provides, through
 * a fake window win whose SetUp makes tab and shift+tab the focus keys. Probe children record into
 * the fixture's seen vector the pointer event types or key codes their own slots receive, and they
 * answer with a result the test picks. Event logs subscribed with widget_on count dispatched
 * events and can stop them. The tests cover focus on press, enter and leave chains, grabs, key
 * mapping, before-children handlers, wheel routing, key grabs, tab and direction navigation, space
 * activation and scrolling into view.
 */
#include <gtest/gtest.h>

#include "core/object_default.h"
#include "core/system_info.h"
#include "framework/base/enums.h"
#include "framework/input/widget_input.h"
#include "support/fake_widgets.h"

namespace {

const uint32_t KEY_TAB = 9;
const uint32_t KEY_RETURN = 13;
const uint32_t KEY_SPACE = 32;
const uint32_t KEY_RIGHT = 0x4000004F;

// A child kind whose own pointer and key slots answer what the test asks.
struct probe_t {
  // The vtables give sizeof(probe_t) as the size, and every handler casts the widget_t* back to
  // probe_t*, which needs this field first.
  widget_t widget;
  ret_t answer;
  // Points at the fixture's vector; when NULL the handlers record nothing.
  std::vector<int32_t>* seen;
};

// Records the event type rather than the coordinates, so tests compare sequences of EVT_* values;
// one function serves down, move and up.
ret_t probe_pointer(widget_t* w, pointer_event_t* e) {
  probe_t* p = (probe_t*)w;
  if (p->seen != NULL) p->seen->push_back(e->e.type);
  return p->answer;
}

// Records the key code for both down and up, so a test can see which key a mapping turned the
// event into.
ret_t probe_key(widget_t* w, key_event_t* e) {
  probe_t* p = (probe_t*)w;
  if (p->seen != NULL) p->seen->push_back((int32_t)e->key);
  return p->answer;
}

// Every pointer and key slot points at a probe handler, so answer decides whether the probe
// consumes each of these events.
const widget_vtable_t s_probe_vt = {
    .size = sizeof(probe_t),
    .type = "probe",
    .on_keyup = probe_key,
    .on_keydown = probe_key,
    .on_pointer_down = probe_pointer,
    .on_pointer_move = probe_pointer,
    .on_pointer_up = probe_pointer,
};

// Has no handlers, only the flag, which the space test expects to let a space press the button and
// then click it.
const widget_vtable_t s_button_vt = {
    .size = sizeof(probe_t),
    .type = "button",
    .flags = WIDGET_FLAG_SPACE_ACTIVATES,
};

class InputTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    // These properties make tab and shift+tab move the focus in the tab test; a direction key
    // needs its own property, as the grid test sets one for right.
    widget_set_prop_str(win, "move_focus_next_key", "tab");
    widget_set_prop_str(win, "move_focus_prev_key", "shift+tab");
  }
  // Creates a probe wired to this fixture's seen vector; its answer stays as widget_create left it
  // until a test sets it.
  widget_t* probe(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
    widget_t* widget = widget_create(parent, &s_probe_vt, x, y, w, h);
    ((probe_t*)widget)->seen = &seen;
    return widget;
  }
  pointer_event_t pointer(uint32_t type, int32_t x, int32_t y, bool pressed = false) {
    pointer_event_t e;
    // With a NULL target, dispatch picks the receivers; pressed marks a move made with the button
    // held, which the abort test relies on.
    pointer_event_init(&e, type, NULL, x, y);
    e.pressed = pressed;
    return e;
  }
  key_event_t key(uint32_t type, uint32_t code, bool shift = false) {
    key_event_t e;
    // shift is set separately so the tab test can send tab with and without it.
    key_event_init(&e, type, NULL, code);
    e.shift = shift;
    return e;
  }
  widget_t* win = NULL;
  std::vector<int32_t> seen;
};

TEST_F(InputTest, PointerDownFocusesTheHitChildUnlessStronglyFocused) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_t* b = probe(win, 100, 0, 50, 50);
  pointer_event_t e = pointer(EVT_POINTER_DOWN, 10, 10);
  // (10,10) lies inside a (0..50) and outside b (100..150), so a gets the focus, and wm, win and a
  // form a chain of key_target links.
  EXPECT_EQ(widget_on_pointer_down(wm, &e), RET_OK);
  EXPECT_TRUE(a->focused);
  EXPECT_TRUE(win->focused && wm->focused);
  EXPECT_EQ(wm->key_target, win);
  EXPECT_EQ(win->key_target, a);
  EXPECT_EQ(win->target, a);

  // Empty space takes the focus away.
  e = pointer(EVT_POINTER_DOWN, 300, 300);
  widget_on_pointer_down(wm, &e);
  EXPECT_FALSE(a->focused);
  EXPECT_EQ(win->key_target, nullptr);

  // With strongly_focus set, only a focusable widget takes the focus on a press, and a press on
  // empty space no longer clears it.
  widget_set_prop_bool(win, "strongly_focus", true);
  e = pointer(EVT_POINTER_DOWN, 110, 10);
  widget_on_pointer_down(wm, &e);
  EXPECT_FALSE(b->focused);  // not focusable, and the window is strongly focused
  widget_set_focusable(b, true);
  widget_on_pointer_down(wm, &e);
  EXPECT_TRUE(b->focused);
  e = pointer(EVT_POINTER_DOWN, 300, 300);
  widget_on_pointer_down(wm, &e);
  EXPECT_TRUE(b->focused);
}

TEST_F(InputTest, MovesSendLeaveAlongTheOldChainAndEnterToTheNew) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_t* inner = probe(a, 0, 0, 20, 20);
  widget_t* b = probe(win, 100, 0, 50, 50);
  event_log_t log_a, log_inner, log_b;
  widget_on(a, EVT_POINTER_LEAVE, event_log_handler, &log_a);
  widget_on(inner, EVT_POINTER_LEAVE, event_log_handler, &log_inner);
  widget_on(b, EVT_POINTER_ENTER, event_log_handler, &log_b);
  pointer_event_t e = pointer(EVT_POINTER_MOVE, 5, 5);
  // (5,5) is over inner, which is nested in a, so a's target becomes inner and both sit on the
  // chain that the next move leaves.
  widget_on_pointer_move(wm, &e);
  EXPECT_EQ(a->target, inner);
  e = pointer(EVT_POINTER_MOVE, 110, 5);
  seen.clear();
  log_b.ret = RET_STOP;  // the enter handler keeps the move itself from b
  // (110,5) is over b: leave goes to inner and a, enter goes to b, and stopping the enter keeps
  // the move from b's own slot, so seen stays empty.
  widget_on_pointer_move(wm, &e);
  EXPECT_EQ(log_a.types.size(), 1u);
  EXPECT_EQ(log_inner.types.size(), 1u);
  EXPECT_EQ(log_b.types.size(), 1u);
  EXPECT_EQ(a->target, nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, AConsumedPressedMoveAbortsForTheParent) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  ((probe_t*)a)->answer = RET_STOP;
  event_log_t log;
  widget_on(win, EVT_POINTER_DOWN_ABORT, event_log_handler, &log);
  // Called on win directly. An unpressed move that the child consumes raises no abort; a pressed
  // one sends win one EVT_POINTER_DOWN_ABORT, and the pressed release sends a second.
  pointer_event_t e = pointer(EVT_POINTER_MOVE, 5, 5, false);
  EXPECT_EQ(widget_on_pointer_move(win, &e), RET_STOP);
  EXPECT_TRUE(log.types.empty());
  e = pointer(EVT_POINTER_MOVE, 5, 5, true);
  EXPECT_EQ(widget_on_pointer_move(win, &e), RET_STOP);
  EXPECT_EQ(log.types.size(), 1u);
  e = pointer(EVT_POINTER_UP, 5, 5, true);
  EXPECT_EQ(widget_on_pointer_up(win, &e), RET_STOP);
  EXPECT_EQ(log.types.size(), 2u);
}

TEST_F(InputTest, ReleaseGoesToTheWidgetUnderThePointerUnlessGrabbed) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_t* b = probe(win, 100, 0, 50, 50);
  pointer_event_t down = pointer(EVT_POINTER_DOWN, 5, 5);
  widget_on_pointer_down(wm, &down);
  seen.clear();
  pointer_event_t up = pointer(EVT_POINTER_UP, 110, 5);
  // The press landed on a, yet the release at (110,5) goes only to b, the widget under the
  // pointer.
  widget_on_pointer_up(wm, &up);
  EXPECT_EQ(seen, std::vector<int32_t>({EVT_POINTER_UP}));  // b's only
  // Once win grabs a, the same release over b goes to a instead.
  widget_grab(win, a);
  seen.clear();
  event_log_t log_a;
  widget_on(a, EVT_POINTER_UP, event_log_handler, &log_a);
  widget_on_pointer_up(wm, &up);
  EXPECT_EQ(log_a.types.size(), 1u);
  (void)b;
}

TEST_F(InputTest, BeforeChildrenSubscribersSeeKeysFirstAndCanStopThem) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_set_focused(a, true);
  event_log_t before;
  widget_on(win, EVT_KEY_DOWN_BEFORE_CHILDREN, event_log_handler, &before);
  key_event_t e = key(EVT_KEY_DOWN, 'a');
  // The before-children subscriber on win runs ahead of the focused child a; returning OK lets the
  // key go on to a.
  widget_on_keydown(wm, &e);
  EXPECT_EQ(before.types.size(), 1u);
  EXPECT_EQ(seen, std::vector<int32_t>({'a'}));
  before.ret = RET_STOP;
  seen.clear();
  // A stop there becomes the result of the whole dispatch, and a sees nothing.
  EXPECT_EQ(widget_on_keydown(wm, &e), RET_STOP);
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, MappedKeysReachTheChildrenButNotTheWindowsDefaultProcessing) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_t* b = probe(win, 100, 0, 50, 50);
  widget_set_focusable(a, true);
  widget_set_focusable(b, true);
  widget_set_focused(a, true);
  // Maps TAB to RIGHT for this window; the children receive the mapped code.
  widget_set_prop_str(win, "map_key:TAB", "RIGHT");
  key_event_t e = key(EVT_KEY_DOWN, KEY_TAB);
  seen.clear();
  widget_on_keydown(wm, &e);
  EXPECT_EQ(seen, std::vector<int32_t>({(int32_t)KEY_RIGHT}));
  // a's default processing saw RIGHT (no right key configured): the window saw TAB and,
  // as a window with a focused focusable widget, left the focus alone.
  EXPECT_TRUE(a->focused);
  // The mapping does not stay on the caller's event: after the dispatch the key reads TAB again.
  EXPECT_EQ(e.key, KEY_TAB);
  // Lower-case property names are found too.
  widget_set_prop_str(win, "map_key:return", "SPACE");
  key_event_t r = key(EVT_KEY_DOWN, KEY_RETURN);
  seen.clear();
  widget_on_keydown(wm, &r);
  EXPECT_EQ(seen, std::vector<int32_t>({(int32_t)KEY_SPACE}));
}

TEST_F(InputTest, WheelFollowsTheFocusNotThePointer) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_set_focused(a, true);
  event_log_t log;
  widget_on(a, EVT_WHEEL, event_log_handler, &log);
  log.ret = RET_STOP;
  wheel_event_t e;
  wheel_event_init(&e, EVT_WHEEL, NULL, 10);
  // No pointer move has been made, and the focused a still gets the wheel; its stop becomes the
  // result.
  EXPECT_EQ(widget_on_wheel(wm, &e), RET_STOP);
  EXPECT_EQ(log.types.size(), 1u);
}

// What the focus path leaves goes to the widget under the pointer and then to the containers
// around it, innermost first: a scroll view under the pointer takes the wheel its rows leave.
TEST_F(InputTest, WheelTheFocusLeavesGoesUpThePointerPath) {
  widget_t* focused = probe(win, 0, 0, 50, 50);
  widget_t* view = probe(win, 100, 0, 100, 100);
  widget_t* row = probe(view, 10, 10, 50, 20);
  widget_set_focused(focused, true);
  event_log_t at_focused, at_view, at_row;
  widget_on(focused, EVT_WHEEL, event_log_handler, &at_focused);
  widget_on(view, EVT_WHEEL, event_log_handler, &at_view);
  widget_on(row, EVT_WHEEL, event_log_handler, &at_row);
  at_view.ret = RET_STOP;
  pointer_event_t over_row = pointer(EVT_POINTER_MOVE, 115, 15);
  // Puts the pointer over row, inside view, so the pointer path runs from row to view.
  widget_on_pointer_move(wm, &over_row);
  wheel_event_t e;
  wheel_event_init(&e, EVT_WHEEL, NULL, -12);
  // All three see the first wheel. The later rounds show the order, focused, then row, then view,
  // because each stop holds back the ones after it.
  EXPECT_EQ(widget_on_wheel(wm, &e), RET_STOP);
  EXPECT_EQ(at_focused.types.size(), 1u);
  EXPECT_EQ(at_row.types.size(), 1u);
  EXPECT_EQ(at_view.types.size(), 1u);
  // A row that takes the wheel keeps it from the view; a focused widget that takes it keeps it
  // from both.
  at_row.ret = RET_STOP;
  // row stops, so view stays at 1 while focused and row reach 2.
  EXPECT_EQ(widget_on_wheel(wm, &e), RET_STOP);
  EXPECT_EQ(at_view.types.size(), 1u);
  at_focused.ret = RET_STOP;
  EXPECT_EQ(widget_on_wheel(wm, &e), RET_STOP);
  // With focused stopping, row stays at the 2 from the previous round.
  EXPECT_EQ(at_row.types.size(), 2u);
  // Away from the view the wheel reaches it no more.
  at_focused.ret = RET_OK;
  pointer_event_t away = pointer(EVT_POINTER_MOVE, 300, 300);
  widget_on_pointer_move(wm, &away);
  // Over empty space the pointer path offers nothing, so only the focused widget sees this wheel,
  // its fourth, and the result is RET_OK.
  EXPECT_EQ(widget_on_wheel(wm, &e), RET_OK);
  EXPECT_EQ(at_view.types.size(), 1u);
  EXPECT_EQ(at_focused.types.size(), 4u);
}

TEST_F(InputTest, LongPressConsumedByTheChildKeepsTheReferenceCount) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  ((probe_t*)a)->answer = RET_STOP;
  widget_set_focused(a, true);
  // A snapshot, so the check can show that a long press consumed by the child leaves win's
  // ref_count unchanged.
  int32_t refs = win->ref_count;
  key_event_t e = key(EVT_KEY_LONG_PRESS, 'x');
  EXPECT_EQ(widget_on_keydown(win, &e), RET_STOP);
  EXPECT_EQ(win->ref_count, refs);
  // A NULL widget is refused with RET_BAD_PARAMS.
  EXPECT_EQ(widget_on_keydown(NULL, &e), RET_BAD_PARAMS);
}

TEST_F(InputTest, GrabKeysHandsOverWhenTheGrabbingWidgetGoes) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  widget_t* b = probe(win, 100, 0, 50, 50);
  widget_set_prop_bool(a, "grab_keys", true);
  widget_set_prop_bool(b, "grab_keys", true);
  // With two widgets asking to grab keys, the one set last, b, is the key grab widget.
  EXPECT_EQ(widget_get_key_grab_widget(wm), b);
  widget_destroy(b);
  // Runs pending idle work, after which a, the remaining widget asking to grab, takes over.
  run_idles();
  EXPECT_EQ(widget_get_key_grab_widget(wm), a);
  // Once a is hidden and c has grab_keys false, widget_find_grab_keys_widget has nothing to
  // return.
  widget_set_visible(a, false);
  widget_t* c = probe(win, 0, 0, 5, 5);
  widget_set_prop_bool(c, "grab_keys", false);
  EXPECT_EQ(widget_find_grab_keys_widget(wm), nullptr);
}

TEST_F(InputTest, MultiGestureGoesOneLevelDown) {
  widget_t* a = probe(win, 0, 0, 50, 50);
  event_log_t log_win, log_a;
  widget_on(win, EVT_MULTI_GESTURE, event_log_handler, &log_win);
  widget_on(a, EVT_MULTI_GESTURE, event_log_handler, &log_a);
  multi_gesture_event_t e;
  multi_gesture_event_init(&e, NULL, 5, 5, 0.5f, 1.0f);
  // Dispatched at wm, the gesture reaches win, one level down, but not win's child a.
  widget_on_multi_gesture(wm, &e);
  EXPECT_EQ(log_win.types.size(), 1u);
  EXPECT_TRUE(log_a.types.empty());
}

TEST_F(InputTest, TabCyclesShiftTabGoesBackAndTabWithShiftDoesNotGoForward) {
  widget_t* a = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  widget_t* box = widget_create(win, widget_base_vt(), 0, 20, 100, 100);
  widget_t* b = widget_create(box, widget_base_vt(), 0, 0, 10, 10);
  widget_t* c = widget_create(win, widget_base_vt(), 0, 200, 10, 10);
  for (widget_t* w : {a, b, c}) widget_set_focusable(w, true);
  widget_set_focused(win, true);  // an opened window is on the focus path

  key_event_t tab = key(EVT_KEY_DOWN, KEY_TAB);
  // Starting from the focused window, tab focuses a and returns RET_STOP; b inside box comes next
  // in the order, then c.
  EXPECT_EQ(widget_on_keydown(wm, &tab), RET_STOP);
  EXPECT_TRUE(a->focused);
  widget_on_keydown(wm, &tab);
  EXPECT_TRUE(b->focused);
  EXPECT_FALSE(a->focused);
  // The third tab goes to c and the fourth wraps round to a.
  widget_on_keydown(wm, &tab);
  widget_on_keydown(wm, &tab);
  EXPECT_TRUE(a->focused);  // after the last comes the first
  // shift+tab from a goes back and wraps round to c.
  key_event_t back = key(EVT_KEY_DOWN, KEY_TAB, true);
  widget_on_keydown(wm, &back);
  EXPECT_TRUE(c->focused);

  // A disabled container hides its subtree.
  widget_set_enable(box, false);
  // From c, tab skips b inside the disabled box and wraps to a.
  widget_on_keydown(wm, &tab);
  EXPECT_TRUE(a->focused);
  // Shift alone misses ctrl+shift+x. Adding ctrl matches even though alt is also held, and holding
  // cmd breaks the match.
  key_event_t x = key(EVT_KEY_DOWN, 'x', true);
  EXPECT_FALSE(key_spec_match("ctrl+shift+x", &x));
  x.ctrl = 1;
  x.alt = 1;
  EXPECT_TRUE(key_spec_match("ctrl+shift+x", &x));
  x.cmd = 1;
  EXPECT_FALSE(key_spec_match("ctrl+shift+x", &x));
}

TEST_F(InputTest, FocusingSendsOneFocusOrBlurPerWidgetOnThePath) {
  widget_t* win2 = fake_window_create(wm, 3);
  widget_t* a = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  widget_t* b = widget_create(win2, widget_base_vt(), 0, 0, 10, 10);
  widget_set_focused(a, true);
  event_log_t log;
  for (widget_t* w : {win, a, win2, b, wm}) {
    widget_on(w, EVT_FOCUS, event_log_handler, &log);
    widget_on(w, EVT_BLUR, event_log_handler, &log);
  }
  // Moving the focus from a in win to b in win2: win2 gains the focus first, then win and a blur,
  // then b is focused; wm, also subscribed, gets neither event.
  widget_set_focused(b, true);
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_FOCUS, EVT_BLUR, EVT_BLUR, EVT_FOCUS}));
  EXPECT_EQ(log.targets, std::vector<void*>({win2, win, a, b}));
  EXPECT_EQ(wm->key_target, win2);
  // With the fake window's stage set to 5, unfocusing b through widget_set_focused_internal fails
  // and b stays focused.
  fake_window(win2)->stage = 5;
  EXPECT_EQ(widget_set_focused_internal(b, false), RET_FAIL);
  EXPECT_TRUE(b->focused);
  // Removes the handlers that point at this test's local log before the log goes out of scope.
  for (widget_t* w : {win, a, win2, b, wm}) widget_off_by_ctx(w, &log);
}

TEST_F(InputTest, DirectionsPickTheNeighbourInTheGrid) {
  // Only right is given a key, so it is the one direction tested through keydown; the other
  // directions use direct calls.
  widget_set_prop_str(win, "move_focus_right_key", "right");
  widget_t* A = widget_create(win, widget_base_vt(), 0, 0, 40, 40);
  widget_t* B = widget_create(win, widget_base_vt(), 50, 0, 40, 40);
  widget_t* C = widget_create(win, widget_base_vt(), 0, 50, 40, 40);
  widget_t* D = widget_create(win, widget_base_vt(), 50, 50, 40, 40);
  for (widget_t* w : {A, B, C, D}) widget_set_focusable(w, true);
  widget_set_focused(A, true);
  key_event_t right = key(EVT_KEY_DOWN, KEY_RIGHT);
  // A at (0,0) and B at (50,0) share a row, so right moves the focus to B.
  EXPECT_EQ(widget_on_keydown(wm, &right), RET_STOP);
  EXPECT_TRUE(B->focused);
  EXPECT_EQ(widget_focus_down(A), RET_FAIL);  // A no longer holds the focus
  widget_set_focused(A, true);
  // C at (0,50) lies straight below A.
  EXPECT_EQ(widget_focus_down(A), RET_OK);
  EXPECT_TRUE(C->focused);
  widget_set_focused(D, true);
  // From D at (50,50), left reaches C, and up, below, reaches B.
  EXPECT_EQ(widget_focus_left(D), RET_OK);
  EXPECT_TRUE(C->focused);
  widget_set_focused(D, true);
  EXPECT_EQ(widget_focus_up(D), RET_OK);
  EXPECT_TRUE(B->focused);
  EXPECT_EQ(widget_focus_right(B), RET_OK);  // nothing right of B: down to D
  EXPECT_TRUE(D->focused);
}

TEST_F(InputTest, SpaceActivatesAButtonAndClicksAfterKeyUp) {
  widget_t* button = widget_create(win, &s_button_vt, 0, 0, 40, 20);
  widget_set_focusable(button, true);
  widget_set_focused(button, true);
  event_log_t clicks;
  widget_on(button, EVT_CLICK, event_log_handler, &clicks);
  key_event_t down = key(EVT_KEY_DOWN, KEY_SPACE);
  // Because of the flag, the space keydown is consumed and puts the button in the pressed state.
  EXPECT_EQ(widget_on_keydown(wm, &down), RET_STOP);
  EXPECT_STREQ(button->state, "pressed");
  key_event_t up = key(EVT_KEY_UP, KEY_SPACE);
  EXPECT_EQ(widget_on_keyup(wm, &up), RET_STOP);
  // Key up brings the state back to focused, but no click is sent yet; it arrives only once idle
  // work runs.
  EXPECT_STREQ(button->state, "focused");
  EXPECT_TRUE(clicks.types.empty());
  run_idles();
  EXPECT_EQ(clicks.types, std::vector<int32_t>({EVT_CLICK}));
}

TEST_F(InputTest, FocusingScrollsTheWidgetIntoView) {
  // Static so that the captureless lambdas in the vtable can read and write it; the view's offset
  // is stored only here.
  static int32_t yoffset;
  static const widget_vtable_t view_vt = {
      .size = sizeof(widget_t),
      .type = "view",
      .flags = WIDGET_FLAG_SCROLLABLE,
      .get_prop =
          [](widget_t*, const char* name, value_t* v) {
            if (strcmp(name, "yoffset") != 0) return RET_NOT_FOUND;
            value_set_int(v, yoffset);
            return RET_OK;
          },
      .set_prop =
          [](widget_t*, const char* name, const value_t* v) {
            if (strcmp(name, "yoffset") != 0) return RET_NOT_FOUND;
            yoffset = value_int(v);
            return RET_OK;
          },
  };
  // The view is 100 high; below spans 150..170, and tall spans 300..450, which is taller than the
  // view.
  widget_t* view = widget_create(win, &view_vt, 0, 0, 100, 100);
  widget_t* below = widget_create(view, widget_base_vt(), 0, 150, 10, 20);
  widget_t* tall = widget_create(view, widget_base_vt(), 0, 300, 10, 150);
  yoffset = 0;
  // From offset 0, below's bottom at 170 lies past the visible 0..100, so the offset becomes 170 -
  // 100 = 70.
  EXPECT_EQ(scroll_view_ensure_child_visible(view, below), RET_OK);
  EXPECT_EQ(yoffset, 70);  // bottom edge at the view's bottom
  // From 200, below's top at 150 lies above the visible 200..300, so the offset becomes 150.
  yoffset = 200;
  scroll_view_ensure_child_visible(view, below);
  EXPECT_EQ(yoffset, 150);  // above: the top edge at the view's top
  yoffset = 0;
  // tall cannot fit; it starts below the view, so it is scrolled until its bottom meets the view's
  // bottom: 450 - 100 = 350.
  scroll_view_ensure_child_visible(view, tall);
  EXPECT_EQ(yoffset, 350);
}

TEST_F(InputTest, FewKeyNavigationMovesAfterReturnSwitchesTheMode) {
  system_info_init(2, "test", NULL);
  system_info_set_keyboard_type(system_info_get_global(), 2);
  widget_t* a = widget_create(win, widget_base_vt(), 0, 0, 10, 10);
  widget_t* b = widget_create(win, widget_base_vt(), 20, 0, 10, 10);
  widget_set_focusable(a, true);
  widget_set_focusable(b, true);
  widget_set_focused(a, true);
  // Subscribes the window's move-focus key handler as a before-children handler with win as its
  // context; the arrow and RETURN keys below run through it.
  widget_on(win, EVT_KEY_DOWN_BEFORE_CHILDREN, window_base_on_move_focus_key, win);
  key_event_t right = key(EVT_KEY_DOWN, KEY_RIGHT);
  EXPECT_EQ(widget_on_keydown(wm, &right), RET_OK);  // the mode is off
  EXPECT_TRUE(a->focused);
  key_event_t ret = key(EVT_KEY_DOWN, KEY_RETURN);
  // RETURN switches the mode on, so right then moves the focus to b and is consumed.
  widget_on_keydown(wm, &ret);
  EXPECT_EQ(widget_on_keydown(wm, &right), RET_STOP);
  EXPECT_TRUE(b->focused);
  key_event_t up = key(EVT_KEY_DOWN, 0x40000052);
  EXPECT_EQ(widget_on_keydown(wm, &up), RET_STOP);  // up goes backwards with this kind
  EXPECT_TRUE(a->focused);
  // Restores the global system info so that later tests do not see this keyboard type.
  system_info_deinit();
}

TEST_F(InputTest, OffsetOfAWidgetWithoutScrollingIsZero) {
  int32_t x = 7;
  int32_t y = 7;
  // win has no scrolling ancestor here, so both outputs are overwritten with 0; a NULL output
  // pointer is refused.
  EXPECT_EQ(widget_get_offset(win, &x, &y), RET_OK);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(widget_get_offset(win, NULL, &y), RET_BAD_PARAMS);
}

}  // namespace
