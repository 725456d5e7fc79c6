/*
 * Tests the edit widget on a paint harness that has a null input method installed. Each test
 * drives the widget by direct calls, key and wheel events and simple events, then reads back its
 * text, cursor, state and properties. SetUp installs the input method before it creates the single
 * edit, and TearDown detaches and destroys that input method after the harness teardown. The
 * helpers wrap key dispatch, per-character input and the validity check. Tables cover the per-type
 * character filters, value checks, steps and segment fixes.
 */
#include "widgets/edit.h"

#include <string>
#include <vector>

#include <SDL_keycode.h>

#include "core/system_info.h"
#include "core/utf8.h"
#include "core/value.h"
#include "framework/events/events.h"
#include "framework/input/widget_input.h"
#include "framework/input_method/input_method.h"
#include "mem_clip_board.h"
#include "paint_harness.h"
#include "widgets/button.h"
#include "widgets/combo_box.h"

namespace {

// Counts how often an event fires by incrementing the int32_t that ctx points at. The event itself
// is not read.
ret_t count_event(void* ctx, event_t* e) {
  (void)e;
  (*(int32_t*)ctx)++;
  return RET_OK;
}

class EditTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    im = input_method_null_create();
    input_method_set(im);
    edit = edit_create(win, 10, 10, 150, 30);
    put_int_all("font_size", 16);
  }
  // Style values for every state the edit passes through.
  void put_int_all(const char* name, int32_t n) {
    for (const char* state : {"normal", "empty", "empty_focus", "empty_over", "focused", "over",
                              "changed", "error"}) {
      test_style_put_int(style_of(edit), state, name, n);
    }
  }
  // The global input method is set back to NULL before this one is destroyed, so nothing is left
  // pointing at the freed object.
  void TearDown() override {
    PaintTest::TearDown();
    input_method_set(NULL);
    input_method_destroy(im);
  }
  std::string text() {
    // Text is read through a 256-byte buffer, which is enough for every text the tests set.
    char buf[256] = {0};
    widget_get_text_utf8(edit, buf, sizeof(buf));
    return buf;
  }
  void set_text(const char* t) { widget_set_text_utf8(edit, t); }
  // Dispatches only the EVT_KEY_DOWN with the ctrl flag, and no key-up follows, so the tests see
  // just the key-down handling.
  ret_t key(uint32_t code, bool ctrl = false) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, edit, code);
    e.ctrl = ctrl;
    return widget_dispatch(edit, &e.e);
  }
  // Feeds each byte through edit_input_char, one character at a time, without key events. Only the
  // last call's result is returned, so an earlier refusal does not show. Each byte becomes one
  // wchar16_t, so this works only for ASCII.
  ret_t type(const char* chars) {
    ret_t last = RET_OK;
    for (const char* p = chars; *p != '\0'; p++) last = edit_input_char(edit, (wchar16_t)*p);
    return last;
  }
  // The input type is set before the text and the cursor goes to the end, which is strlen for
  // ASCII. The returned code tells whether the type's filter accepted c in that place.
  ret_t typed(int32_t input_type, const char* start, char c) {
    edit_set_input_type(edit, input_type);
    set_text(start);
    edit_set_cursor(edit, (uint32_t)strlen(start));
    return edit_input_char(edit, (wchar16_t)c);
  }
  void cursor_at(uint32_t at) { edit_set_cursor(edit, at); }
  uint32_t cursor() { return edit_get_cursor(edit); }
  // Uses the edit's own is_valid_value hook when one is set, and the default check otherwise.
  bool valid() {
    edit_t* e = EDIT(edit);
    return e->is_valid_value != NULL ? e->is_valid_value(edit) : edit_is_valid_value_default(edit);
  }

  input_method_t* im = NULL;
  widget_t* edit = NULL;
};

// A new edit reports min 0 and max 1024 as UINT32 text limits and has neither step nor margin.
// Setters refuse a widget that is not an edit.
TEST_F(EditTest, NewEditReadsItsLimitsAsTextLimits) {
  value_t v;
  ASSERT_EQ(widget_get_prop(edit, "min", &v), RET_OK);
  EXPECT_EQ(v.type, VALUE_TYPE_UINT32);
  EXPECT_EQ(value_uint32(&v), 0u);
  ASSERT_EQ(widget_get_prop(edit, "max", &v), RET_OK);
  EXPECT_EQ(v.type, VALUE_TYPE_UINT32);
  EXPECT_EQ(value_uint32(&v), 1024u);
  EXPECT_EQ(edit_get_prop(edit, "step", &v), RET_NOT_FOUND);
  EXPECT_EQ(edit_get_prop(edit, "margin", &v), RET_NOT_FOUND);
  EXPECT_STREQ(edit->state, "empty");
  EXPECT_EQ(edit_cast(edit), edit);
  EXPECT_EQ(edit_cast(win), nullptr);
  EXPECT_EQ(edit_set_readonly(win, true), RET_BAD_PARAMS);
}

// With the limit at 3, typing onto "abc" is refused. Replacing the selected "b" with "x" keeps the
// length at 3, so it is accepted.
TEST_F(EditTest, FullTextRefusesTypingButTakesAReplacedSelection) {
  edit_set_text_limit(edit, 0, 3);
  set_text("abc");
  cursor_at(3);
  EXPECT_EQ(edit_input_char(edit, 'd'), RET_BAD_PARAMS);
  EXPECT_EQ(text(), "abc");
  edit_set_select(edit, 1, 2);
  EXPECT_EQ(edit_input_char(edit, 'x'), RET_OK);
  EXPECT_EQ(text(), "axc");
}

// An INT commit keeps 64 of the 100 digits, and a TEXT commit keeps only max, here 10.
TEST_F(EditTest, CommittedValuesAreCutToTheirTypesLength) {
  std::string hundred(100, '7');
  value_t v;
  edit_set_input_type(edit, INPUT_INT);
  edit_set_text_value(edit, value_set_str(&v, hundred.c_str()));
  EXPECT_EQ(text().size(), 64u);
  edit_set_input_type(edit, INPUT_TEXT);
  widget_set_prop_int(edit, "max", 10);
  edit_set_text_value(edit, value_set_str(&v, hundred.c_str()));
  EXPECT_EQ(text(), std::string(10, '7'));
}

// "a\r\nb7" pastes as "a b7": the CR LF pair becomes a single blank. Under INPUT_UINT each pasted
// character is filtered, and only the '7' remains.
TEST_F(EditTest, PasteTurnsLineEndsIntoBlanksAndFiltersEachCharacter) {
  MemClipBoard board;
  board.text() = "a\r\nb7";
  cursor_at(0);
  key('v', true);
  EXPECT_EQ(text(), "a b7");
  edit_set_input_type(edit, INPUT_UINT);
  set_text("");
  key('v', true);
  EXPECT_EQ(text(), "7");
}

// A positive dy of 12 steps 5 down to 4. Two events at -12 take it up through 5 to 6. Only the
// focused edit returns RET_STOP.
TEST_F(EditTest, WheelDownDecreasesAndWheelUpIncreasesTheFocusedEdit) {
  edit_set_input_type(edit, INPUT_INT);
  set_text("5");
  wheel_event_t w;
  wheel_event_init(&w, EVT_WHEEL, edit, 12);
  // An edit the wheel only passes over leaves it to the view around it.
  widget_set_focused(edit, false);
  EXPECT_EQ(widget_dispatch(edit, &w.e), RET_OK);
  EXPECT_EQ(text(), "5");
  widget_set_focused(edit, true);
  EXPECT_EQ(widget_dispatch(edit, &w.e), RET_STOP);
  EXPECT_EQ(text(), "4");
  wheel_event_init(&w, EVT_WHEEL, edit, -12);
  widget_dispatch(edit, &w.e);
  widget_dispatch(edit, &w.e);
  EXPECT_EQ(text(), "6");
}

// The test calls edit_update_status explicitly before it checks the "changed" state.
TEST_F(EditTest, CancelReturnsToTheTextOfTheMomentOfFocus) {
  edit_set_cancelable(edit, true);
  set_text("a");
  widget_dispatch_simple_event(edit, EVT_FOCUS);
  cursor_at(1);
  type("b");
  edit_update_status(edit);
  EXPECT_STREQ(edit->state, "changed");
  widget_dispatch_simple_event(edit, EVT_IM_CANCEL);
  EXPECT_EQ(text(), "a");
  // Blur makes the text the new cancel point.
  cursor_at(1);
  type("c");
  widget_dispatch_simple_event(edit, EVT_BLUR);
  type("d");
  widget_dispatch_simple_event(edit, EVT_IM_CANCEL);
  EXPECT_EQ(text(), "ac");
}

// A read-only edit drops typed and Backspace keys and reports focusable as false. After painting,
// the cursor placed at 0 reads 3.
TEST_F(EditTest, ReadOnlyEditIgnoresKeysAndIsNotFocusable) {
  set_text("abc");
  edit_set_readonly(edit, true);
  cursor_at(0);
  key('x');
  key(SDLK_BACKSPACE);
  EXPECT_EQ(text(), "abc");
  value_t v;
  ASSERT_EQ(edit_get_prop(edit, "focusable", &v), RET_OK);
  EXPECT_FALSE(value_bool(&v));
  paint();
  EXPECT_EQ(cursor(), 3u);
}

// The edit's own word on "focusable" holds over the generic focusability test, so Tab and
// Shift+Tab pass a read-only edit by; a read-only combo box stays a focusable drop-down list.
TEST_F(EditTest, TabPassesAReadOnlyEditBy) {
  // The read-only combo box is passed to edit_set_readonly and still stays focusable.
  widget_t* ro = edit_create(win, 10, 50, 150, 30);
  widget_t* last = edit_create(win, 10, 90, 150, 30);
  widget_t* combo = combo_box_create(win, 10, 130, 150, 30);
  edit_set_readonly(ro, true);
  edit_set_readonly(combo, true);
  struct {
    const char* what;
    widget_t* w;
    bool focusable;
  } cases[] = {
      {"edit", edit, true},
      {"read-only edit", ro, false},
      {"last edit", last, true},
      {"read-only combo box", combo, true},
  };
  for (const auto& c : cases) {
    // The default is the opposite of the expected answer, so a missing "focusable" property fails
    // the check instead of passing by chance.
    EXPECT_EQ(widget_get_prop_bool(c.w, "focusable", !c.focusable), c.focusable) << c.what;
    EXPECT_EQ(widget_is_focusable(c.w), c.focusable) << c.what;
  }
  // Forward from edit lands on last and skips ro; the next step reaches combo. Going back twice
  // from combo returns to edit, again past ro.
  widget_set_focused(edit, true);
  widget_focus_next(edit);
  EXPECT_TRUE(last->focused);
  EXPECT_FALSE(ro->focused);
  widget_focus_next(last);
  EXPECT_TRUE(combo->focused);
  widget_focus_prev(combo);
  widget_focus_prev(last);
  EXPECT_TRUE(edit->focused);
  EXPECT_FALSE(ro->focused);

  edit_set_readonly(ro, false);
  EXPECT_TRUE(widget_is_focusable(ro));
  widget_focus_next(edit);
  EXPECT_TRUE(ro->focused);
}

TEST_F(EditTest, KeysTypeFilterAndStep) {
  cursor_at(0);
  key('a');
  key('b');
  EXPECT_EQ(text(), "ab");
  key(SDLK_BACKSPACE);
  EXPECT_EQ(text(), "a");
  // ctrl+A selects everything; the next character replaces it.
  key('a', true);
  key('z');
  EXPECT_EQ(text(), "z");
  edit_set_input_type(edit, INPUT_INT);
  set_text("9");
  // Up steps an INT edit from 9 to 10.
  key(SDLK_UP);
  EXPECT_EQ(text(), "10");
}

// With open_im_when_focused off, focus and idle processing neither start the edit's timer nor
// attach the input method. Any key, End here, starts the timer.
TEST_F(EditTest, FocusWithoutOpeningTheInputMethodWaitsForAPressOrAKey) {
  edit_set_open_im_when_focused(edit, false);
  widget_dispatch_simple_event(edit, EVT_FOCUS);
  run_idles();
  EXPECT_EQ(EDIT(edit)->timer_id, 0u);
  EXPECT_EQ(im->widget, nullptr);
  key(SDLK_END);
  EXPECT_NE(EDIT(edit)->timer_id, 0u);

  // Return while the caret runs moves the focus on where no platform input method is.
  bool made = system_info_get_global() == NULL;
  if (made) system_info_init(1, "edit_test", NULL);
  system_info_get_global()->app_type = 1;
  // focused is set directly so that the Return key-up finds a focused edit.
  edit->focused = 1;
  key_event_t up;
  key_event_init(&up, EVT_KEY_UP, edit, SDLK_RETURN);
  EXPECT_EQ(widget_dispatch(edit, &up.e), RET_STOP);
  EXPECT_FALSE(edit->focused);
  if (made) system_info_deinit();
}

// The clear button is found as a child named "clear".
TEST_F(EditTest, ClearButtonEmptiesTextSilentlyAndBringsBackTheDateTemplate) {
  widget_t* clear = button_create(edit, 0, 0, 10, 10);
  widget_set_name(clear, "clear");
  run_idles();
  int32_t changed = 0;
  widget_on(edit, EVT_VALUE_CHANGED, count_event, &changed);
  set_text("abc");
  // The count is reset after set_text so that only events fired by the click are counted.
  changed = 0;
  widget_dispatch_simple_event(clear, EVT_CLICK);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(changed, 0);

  // For a date, clearing puts back "2020/01/01" with the cursor at 0 and fires one change. Plain
  // text empties with no change event.
  edit_set_input_type(edit, INPUT_DATE);
  set_text("2021/05/06");
  changed = 0;
  widget_dispatch_simple_event(clear, EVT_CLICK);
  EXPECT_EQ(text(), "2020/01/01");
  EXPECT_EQ(cursor(), 0u);
  EXPECT_EQ(changed, 1);
}

// The margin property reads back 4, and right_margin falls to the edit's own 2. Once the style has
// margin_left 7, the style value wins over the property.
TEST_F(EditTest, SideMarginReadsTheStyleFirst) {
  widget_set_prop_int(edit, "left_margin", 4);
  EXPECT_EQ(widget_get_prop_int(edit, "left_margin", -1), 4);
  EXPECT_EQ(widget_get_prop_int(edit, "right_margin", -1), 2);  // the edit's own margin
  put_int_all("margin_left", 7);
  EXPECT_EQ(widget_get_prop_int(edit, "left_margin", -1), 7);
}

// Each case puts the type's filter to one character. For example, '-' is accepted only first in
// INT, 'x' only after a lone "0" in HEX, and '@' only once and not first in EMAIL.
TEST_F(EditTest, DefaultFiltersOfTheNumberAndTextTypes) {
  const struct {
    int32_t type;
    const char* text;
    char c;
    bool accepted;
  } cases[] = {
      {INPUT_UINT, "", '-', false},     {INPUT_UINT, "", '+', true},
      {INPUT_INT, "", '-', true},       {INPUT_INT, "1", '-', false},
      {INPUT_FLOAT, "1.5", '.', false}, {INPUT_FLOAT, "", 'e', false},
      {INPUT_FLOAT, "1", 'e', true},    {INPUT_UFLOAT, "", '-', false},
      {INPUT_HEX, "0", 'x', true},      {INPUT_HEX, "1", 'x', false},
      {INPUT_HEX, "0x", 'G', false},    {INPUT_EMAIL, "", '@', false},
      {INPUT_EMAIL, "a@b", '@', false}, {INPUT_EMAIL, "a", '@', true},
      {INPUT_EMAIL, "a", '!', false},   {INPUT_PHONE, "12-3", '-', false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " + " + c.c);
    EXPECT_EQ(typed(c.type, c.text, c.c) == RET_OK, c.accepted);
  }
  // An INT edit holding 31 digits refuses one more.
  std::string thirty_one(31, '1');
  EXPECT_NE(typed(INPUT_INT, thirty_one.c_str(), '1'), RET_OK);
}

// Integer limits are inclusive, and values past the int32 range fail. Equal limits such as 0 and 0
// accept any value, while empty text is invalid. TEXT limits bound the length, so with limits 2
// and 4, "a" fails.
TEST_F(EditTest, DefaultValueChecks) {
  const struct {
    int32_t type;
    double min, max;
    const char* text;
    bool valid;
  } cases[] = {
      {INPUT_INT, 0, 100, "100", true},
      {INPUT_INT, 0, 100, "101", false},
      {INPUT_INT, -5, 2147483647, "99999999999", false},  // past the int32 range
      {INPUT_INT, -5, 2147483647, "2147483647", true},
      {INPUT_INT, 0, 0, "99999999999", true},  // equal limits take everything
      {INPUT_INT, 0, 100, "", false},
      {INPUT_FLOAT, 0, 1, "0.5", true},
      {INPUT_FLOAT, 0, 1, "1.5", false},
      {INPUT_EMAIL, 0, 1024, "a@b.c", true},
      {INPUT_EMAIL, 0, 1024, "ab.c", false},
      {INPUT_TEXT, 2, 4, "a", false},
      {INPUT_TEXT, 2, 4, "abc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit_set_input_type(edit, c.type);
    // Limits and text are written straight into the struct rather than through the setters.
    EDIT(edit)->min = c.min;
    EDIT(edit)->max = c.max;
    wstr_set_utf8(&edit->text, c.text);
    EXPECT_EQ(valid(), c.valid);
  }
}

// Blurring an invalid email shows "error". With auto_fix on and limits 0 to 100, committing "150"
// stores "100" and fires two change events.
TEST_F(EditTest, InvalidEmailShowsErrorAfterBlurUnlessFixed) {
  edit_set_input_type(edit, INPUT_EMAIL);
  set_text("nobody");
  widget_dispatch_simple_event(edit, EVT_BLUR);
  EXPECT_STREQ(edit->state, "error");

  edit_set_input_type(edit, INPUT_INT);
  edit_set_int_limit(edit, 0, 100, 1);
  edit_set_auto_fix(edit, true);
  int32_t changed = 0;
  widget_on(edit, EVT_VALUE_CHANGED, count_event, &changed);
  set_text("150");
  EXPECT_EQ(text(), "100");
  EXPECT_EQ(changed, 2);  // the commit, then the fix
}

// Stepping can leave the limits unless auto_fix is on, so 100 goes up to 101. From empty text, up
// gives min plus step (5 + 2 = 7) and down gives max minus step (10 - 2 = 8). Step 0 with equal
// limits takes 1 down to 0.9.
TEST_F(EditTest, DefaultSteps) {
  const struct {
    int32_t type;
    double min, max, step;
    bool auto_fix;
    const char* start;
    bool up;
    const char* result;
  } cases[] = {
      {INPUT_INT, 0, 100, 1, false, "100", true, "101"},
      {INPUT_INT, 0, 100, 1, true, "100", true, "100"},
      {INPUT_FLOAT, 0, 1, 1, false, "1", true, "1"},
      {INPUT_INT, 5, 100, 2, false, "", true, "7"},
      {INPUT_INT, 0, 10, 2, false, "", false, "8"},
      {INPUT_FLOAT, 0, 10, 0.5, false, "1.25", true, "1.75"},
      {INPUT_FLOAT, 0, 0, 0, false, "1", false, "0.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + (c.up ? " up" : " down"));
    edit_t* e = EDIT(edit);
    // step is written again after edit_set_input_type, so the case's value holds whatever the type
    // setter does to it.
    e->step = c.step;
    edit_set_input_type(edit, c.type);
    e->min = c.min;
    e->max = c.max;
    e->step = c.step;
    e->auto_fix = c.auto_fix;
    wstr_set_utf8(&edit->text, c.start);
    c.up ? edit_inc(edit) : edit_dec(edit);
    EXPECT_EQ(text(), c.result);
  }
}

// Typing '.' just before a dot moves the cursor over it, from 3 to 4, without inserting anything.
TEST_F(EditTest, Ipv4TypingMovesOverSeparatorsAndOverwritesTheNextPart) {
  edit_set_input_type(edit, INPUT_IPV4);
  set_text("192.168.1.1");
  cursor_at(3);
  type(".");
  EXPECT_EQ(text(), "192.168.1.1");
  EXPECT_EQ(cursor(), 4u);

  set_text("1..2.3");
  cursor_at(2);
  type("4567");
  EXPECT_EQ(text(), "1.456.7.3");
}

TEST_F(EditTest, SegmentFixes) {
  const struct {
    int32_t type;
    const char* text;
    const char* fixed;
  } cases[] = {
      {INPUT_IPV4, "300.1.2.3", "30.1.2.3"},
      {INPUT_IPV4, "1.2.3", "0.0.0.0"},
      {INPUT_IPV4, "1..2.3", "1.0.2.3"},
      {INPUT_DATE, "/13/", "2020/01/01"},
      {INPUT_DATE, "2021/02/30", "2021/02/01"},  // no 30 February
      {INPUT_DATE, "2024/02/29", "2024/02/29"},
      {INPUT_TIME, "24:60", "00:00"},
      {INPUT_TIME_FULL, "23:59:61", "23:59:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    edit_set_input_type(edit, c.type);
    wstr_set_utf8(&edit->text, c.text);
    // fix_value is called through the edit's hook directly.
    EDIT(edit)->fix_value(edit);
    EXPECT_EQ(text(), c.fixed);
  }
  edit_set_input_type(edit, INPUT_IPV4);
  wstr_set_utf8(&edit->text, "1.2.3");
  EDIT(edit)->fix_value(edit);
  // Fixing the three-part address also puts the cursor at 0.
  EXPECT_EQ(cursor(), 0u);
}

// Leap days pass in 2020 and 2000 but not in 1900 or 2021. The year 9000, a one-digit month and
// month 00 are refused.
TEST_F(EditTest, DatesMustExistInTheirMonth) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"2020/02/29", true},  {"2021/02/29", false}, {"2020/02/31", false}, {"2020/04/31", false},
      {"2020/12/31", true},  {"9000/01/01", false}, {"2020/1/01", false},  {"2020/00/10", false},
      {"1900/02/29", false}, {"2000/02/29", true},
  };
  edit_set_input_type(edit, INPUT_DATE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    wstr_set_utf8(&edit->text, c.text);
    EXPECT_EQ(valid(), c.valid);
  }
}

// Whether the cursor is at 4 or at 5, the step lands on the last digit. Up wraps 9 to 0 without
// carrying into the 5, and down brings 0 back to 9.
TEST_F(EditTest, SegmentStepsWrapADigitWithoutCarry) {
  edit_set_input_type(edit, INPUT_TIME);
  set_text("23:59");
  cursor_at(4);
  edit_inc(edit);
  EXPECT_EQ(text(), "23:50");
  cursor_at(5);
  edit_dec(edit);
  EXPECT_EQ(text(), "23:59");
}

TEST_F(EditTest, BackspaceOnASelectionKeepsTheSeparators) {
  edit_set_input_type(edit, INPUT_IPV4);
  set_text("10.1.2.3");
  edit_set_select(edit, 3, 6);
  key(SDLK_BACKSPACE);
  EXPECT_EQ(text(), "10...3");
}

}  // namespace
