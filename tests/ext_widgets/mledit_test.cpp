/*
 * Exercises a multi-line edit through the paint harness. It covers states under focus and cancel,
 * the rolling-log insert that keeps only the newest max_lines lines, cutting to limits on load,
 * wheel and key handling, margins and caret properties, and how an attached scroll bar and
 * line-number gutter follow the edit. A null input method is installed for each test so commits
 * can be dispatched by hand. The append tests rely on append_and_compare(), which lays the same
 * text out from scratch in a second edit and compares dumps, so every row the incremental layout
 * kept must match a full layout.
 */
#include "ext_widgets/mledit.h"

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/utf8.h"
#include "core/value.h"
#include "ext_widgets/line_number.h"
#include "ext_widgets/scroll_bar.h"
#include "framework/events/events.h"
#include "framework/input_method/input_method.h"
#include "mem_clip_board.h"
#include "paint_harness.h"
#include "text_edit_dump.h"

namespace {

// One recorded value-change event, with both texts converted to UTF-8.
struct change_t {
  int32_t type;
  std::string old_text;
  std::string new_text;
};

// Converts the value's wide string into a 256-byte buffer; a value without a wide string gives an
// empty string.
std::string utf8_of(const value_t* v) {
  char buf[256] = {0};
  if (value_wstr(v) != NULL) ve_utf8_from_utf16(value_wstr(v), buf, sizeof(buf));
  return buf;
}

ret_t record_change(void* ctx, event_t* e) {
  value_change_event_t* v = (value_change_event_t*)e;
  ((std::vector<change_t>*)ctx)
      ->push_back({(int32_t)e->type, utf8_of(&v->old_value), utf8_of(&v->new_value)});
  return RET_OK;
}

// Records how far the bar was about to move: new value minus old.
ret_t record_bar_change(void* ctx, event_t* e) {
  value_change_event_t* v = (value_change_event_t*)e;
  ((std::vector<int32_t>*)ctx)->push_back(value_int(&v->new_value) - value_int(&v->old_value));
  return RET_OK;
}

class MleditTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    im = input_method_null_create();
    input_method_set(im);
    ml = mledit_create(win, 10, 10, 150, 100);
    // Font size 16 in every state keeps the line height at 20 (16 * 1.25) whatever state the edit
    // enters.
    put_int_all("font_size", 16);
  }
  void put_int_all(const char* name, int32_t n, widget_t* widget = NULL) {
    // The style is keyed by state, so a value must be put in each state the edit can enter to hold
    // throughout.
    for (const char* state : {"normal", "empty", "empty_focus", "empty_over", "focused", "over",
                              "changed"}) {
      test_style_put_int(style_of(widget != NULL ? widget : ml), state, name, n);
    }
  }
  void TearDown() override {
    PaintTest::TearDown();
    input_method_set(NULL);
    input_method_destroy(im);
  }
  mledit_t* m() { return (mledit_t*)ml; }
  std::string text() {
    char buf[512] = {0};
    widget_get_text_utf8(ml, buf, sizeof(buf));
    return buf;
  }
  const char* state() { return ml->state != NULL ? ml->state : ""; }
  ret_t key(uint32_t code, bool ctrl = false) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, ml, code);
    e.ctrl = ctrl;
    return widget_dispatch(ml, &e.e);
  }
  ret_t wheel(int32_t dy) {
    wheel_event_t e;
    wheel_event_init(&e, EVT_WHEEL, ml, dy);
    return widget_dispatch(ml, &e.e);
  }
  ret_t commit(const char* typed) {
    im_commit_event_t e;
    im_commit_event_init(&e, typed, false);
    e.e.target = ml;
    return widget_dispatch(ml, &e.e);
  }
  ret_t loaded() {
    event_t e = event_init(EVT_WIDGET_LOAD, ml);
    return widget_dispatch(ml, &e);
  }
  int32_t oy() {
    text_edit_state_t s;
    text_edit_get_state(m()->model, &s);
    return s.oy;
  }
  // n lines "0" .. "n-1" appended one at a time, each after a line break but the first.
  void append_lines(int32_t from, int32_t n) {
    for (int32_t i = from; i < from + n; i++) {
      // Only an empty text gets no leading break, so the text never starts with one.
      std::string line = (widget_get_text(ml)[0] != 0 ? "\n" : "") + std::to_string(i);
      // UINT32_MAX as the offset appends at the end.
      mledit_insert_text(ml, UINT32_MAX, line.c_str());
    }
  }

  // Appends at the end, then lays the same text out in full in a second edit of the same size
  // and style, starting from the scroll offsets this one had before: the two must agree.
  ret_t append_and_compare(const std::string& line) {
    text_edit_t* model = m()->model;
    // Offsets are read before the insert because the insert may move them; the reference layout
    // starts from where ml was.
    int32_t ox = model->metrics.ox;
    int32_t oy = model->metrics.oy;
    ret_t ret = mledit_insert_text(ml, UINT32_MAX, line.c_str());
    // The reference edit is made once and reused, with ml's geometry and font size.
    if (full == NULL) {
      full = mledit_create(win, ml->x, ml->y, ml->w, ml->h);
      put_int_all("font_size", 16, full);
    }
    text_edit_t* ref = ((mledit_t*)full)->model;
    // With size 0, an empty wide literal is copied instead of ml's buffer.
    wstr_set_with_len(&full->text, ml->text.size > 0 ? ml->text.str : u"", ml->text.size);
    // Cursor, lock and wrap settings are copied because they change where the full layout scrolls
    // and breaks rows.
    ref->state.cursor = model->state.cursor;
    ref->metrics.ox = ox;
    ref->metrics.oy = oy;
    ref->lock_offset = model->lock_offset;
    ref->wrap_word = model->wrap_word;
    EXPECT_EQ(text_edit_layout(ref), RET_OK);
    EXPECT_EQ(text_edit_dump(model), text_edit_dump(ref));
    return ret;
  }

  input_method_t* im = NULL;
  widget_t* ml = NULL;
  widget_t* full = NULL;  // lays out in full what ml laid out after an append
  std::vector<int32_t> deltas;
  std::vector<change_t> changes;  // outlives the widget: blur on destroy reports a change
};

TEST_F(MleditTest, StatesFollowTextFocusAndCancel) {
  EXPECT_STREQ(state(), "empty");
  mledit_set_focus(ml, true);
  EXPECT_STREQ(state(), "empty_focus");
  // The first commit moves the edit from empty_focus to focused.
  commit("a");
  EXPECT_EQ(text(), "a");
  EXPECT_STREQ(state(), "focused");

  mledit_set_focus(ml, false);
  // Cancelable is turned on between focus changes, so the next focus remembers the text "a".
  mledit_set_cancelable(ml, true);
  mledit_set_focus(ml, true);
  commit("b");
  EXPECT_STREQ(state(), "changed") << "typed after focus";
  // The handler is attached only now, so it sees just the change reported by the blur.
  widget_on(ml, EVT_VALUE_CHANGED, record_change, &changes);
  mledit_set_focus(ml, false);
  EXPECT_STREQ(state(), "normal") << "blur makes the text the remembered one";
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].old_text, "ab");
  EXPECT_EQ(changes[0].new_text, "ab");

  mledit_set_focus(ml, true);
  commit("c");
  event_t cancel = event_init(EVT_IM_CANCEL, ml);
  widget_dispatch(ml, &cancel);
  EXPECT_EQ(text(), "ab") << "the input method's cancel rolls back to the focus-time text";
}

TEST_F(MleditTest, RollingInsertKeepsTheNewestLines) {
  const struct {
    uint32_t offset;
    const char* before;
    const char* insert;
    const char* after;
    ret_t ret;
  } cases[] = {
      {0, "", "a\nb\nc\nd", "b\nc\nd", RET_OK},
      {UINT32_MAX, "b\nc\nd", "\ne", "c\nd\ne", RET_OK},
      {0, "b\nc\nd", "x\n", "b\nc\nd", RET_SKIP},  // all of it pushed out again
      {UINT32_MAX, "1\r\n2\r\n3", "\r\n4", "2\r\n3\r\n4", RET_OK},
      {UINT32_MAX, "1\r2", "\r3\n4", "2\r3\n4", RET_OK},
      {UINT32_MAX, "1\r\r\n2", "\n\r3", "2\n\r3", RET_OK},  // lines 1, "", 2, "", 3
      {UINT32_MAX, "a\nb", "\nc\r", "b\nc\r", RET_OK},     // the last line is empty
      {UINT32_MAX, "a", "\r\n\r\n", "a\r\n\r\n", RET_OK},
  };
  // Overwrite with max_lines 3 makes the edit a rolling log: inserts drop the oldest lines until
  // three remain, and the caret ends at the end of the text each time.
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, 3);
  for (const auto& c : cases) {
    widget_set_text_utf8(ml, c.before);
    EXPECT_EQ(mledit_insert_text(ml, c.offset, c.insert), c.ret) << c.before << " + " << c.insert;
    EXPECT_EQ(text(), c.after) << c.before << " + " << c.insert;
    // strlen of the UTF-8 text equals its character count here because every case is ASCII.
    EXPECT_EQ(mledit_get_cursor(ml), (uint32_t)strlen(c.after));
  }
}

// Lines of other lengths rolling through a log of unchanged length are laid out anew, though
// the caret stays at the same offset.
TEST_F(MleditTest, RollingInsertLaysOutALogOfUnchangedLength) {
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, 3);
  widget_set_text_utf8(ml, "1\n22\n3");
  // Offset 6 is the end of "1\n22\n3".
  mledit_set_cursor(ml, 6);
  ASSERT_EQ(mledit_insert_text(ml, 6, "\n4"), RET_OK);
  EXPECT_EQ(text(), "22\n3\n4");
  EXPECT_EQ(m()->model->rows->row[0].length, 3u) << "the first row is now \"22\\n\"";
  EXPECT_EQ(m()->model->rows->row[1].length, 2u);
}

TEST_F(MleditTest, RollingInsertMovesTheSelectionWithTheText) {
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, 3);
  widget_set_text_utf8(ml, "aa\nbb\ncc");
  text_edit_t* model = m()->model;
  mledit_set_select(ml, 3, 5);  // "bb"
  // The cursor sits at 3, the start of the selection.
  model->state.cursor = 3;
  // Dropping "aa\n" removes 3 characters from the front, so the selection 3..5 becomes 0..2.
  ASSERT_EQ(mledit_insert_text(ml, 8, "\ndd"), RET_OK);
  EXPECT_EQ(text(), "bb\ncc\ndd");
  EXPECT_EQ(std::min(model->state.select_start, model->state.select_end), 0);
  EXPECT_EQ(std::max(model->state.select_start, model->state.select_end), 2) << "moved back by 3";
}

TEST_F(MleditTest, WithoutRollingModeInsertGoesToTheEngine) {
  // max_lines without overwrite does not roll, so an insert in mid-text acts as a plain edit and
  // reports one change.
  mledit_set_max_lines(ml, 3);
  widget_set_text_utf8(ml, "a\nb");
  widget_on(ml, EVT_VALUE_CHANGED, record_change, &changes);
  EXPECT_EQ(mledit_insert_text(ml, 1, "x"), RET_OK);
  EXPECT_EQ(text(), "ax\nb");
  EXPECT_EQ(changes.size(), 1u);
  // win is not an mledit, so the insert is refused.
  EXPECT_EQ(mledit_insert_text(win, 0, "x"), RET_BAD_PARAMS);
}

TEST_F(MleditTest, LoadingCutsTheTextToItsLimits) {
  const struct {
    uint32_t max_lines;
    uint32_t max_chars;
    const char* text;
    const char* kept;
  } cases[] = {
      {2, 0, "a\r\nb\r\nc", "a\r\nb"},  // the second CR LF goes with the third line
      {0, 0, "a\r\nb\r\nc", "a\r\nb\r\nc"},
      {2, 0, "a\rb\nc\n", "a\rb"},
      {3, 0, "a\nb", "a\nb"},
      {0, 4, "abcdef", "abcd"},
      {2, 2, "abc\ndef\ngh", "ab"},
  };
  for (const auto& c : cases) {
    // Limits are written straight into the fields, so only the load event applies them.
    m()->max_lines = c.max_lines;
    m()->max_chars = c.max_chars;
    widget_set_text_utf8(ml, c.text);
    // The load event trims the text; in the last case both limits apply and the tighter one, two
    // characters, leaves "ab".
    loaded();
    EXPECT_EQ(text(), c.kept) << c.text << " " << c.max_lines << "/" << c.max_chars;
  }
}

TEST_F(MleditTest, WheelMovesTheCaretOrHandsTheBarAStep) {
  widget_set_text_utf8(ml, "aaa\nbbb\nccc");
  mledit_set_cursor(ml, 4);
  // Without a scroll bar the wheel moves the caret one line: offset 4, the start of "bbb", goes to
  // 0 going up and 8 going down.
  EXPECT_EQ(wheel(1), RET_STOP);
  EXPECT_EQ(mledit_get_cursor(ml), 0u) << "one line up";
  mledit_set_cursor(ml, 4);
  wheel(-1);
  EXPECT_EQ(mledit_get_cursor(ml), 8u) << "one line down";

  // Once a bar is attached, the wheel asks the bar to move instead; run_idles lets pending idle
  // work run before the bar is used.
  widget_t* bar = scroll_bar_create_desktop(ml, 138, 0, 12, 100);
  run_idles();
  test_style_put_int(style_of(ml), "normal", "font_size", 18);
  // Two scroll lines at font size 18 give the 36 pixels used below.
  mledit_set_scroll_line(ml, 2);
  widget_on(bar, EVT_VALUE_WILL_CHANGE, record_bar_change, &deltas);
  // Params and value are reset before each wheel, so both steps start from 500.
  scroll_bar_set_params(bar, 1000, 20);
  scroll_bar_set_value(bar, 500);
  wheel(1);
  scroll_bar_set_params(bar, 1000, 20);
  scroll_bar_set_value(bar, 500);
  wheel(-1);
  // 36 pixels of view; the bar scales them by 1000 / (1000 - 100).
  EXPECT_EQ(deltas, (std::vector<int32_t>{-40, 40}));
}

TEST_F(MleditTest, ReadonlyPassesOnlyCopy) {
  MemClipBoard clip;
  widget_set_text_utf8(ml, "abc");
  mledit_set_readonly(ml, true);
  mledit_set_select(ml, 0, 3);
  // Typing and backspace are not consumed and leave the text unchanged, while ctrl+C is consumed
  // and copies the selection.
  EXPECT_EQ(key('x'), RET_OK);
  EXPECT_EQ(key(SDLK_BACKSPACE), RET_OK);
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(key(SDLK_c, true), RET_STOP);
  EXPECT_EQ(clip.text(), "abc");
  commit("zz");
  EXPECT_EQ(text(), "abc");
}

TEST_F(MleditTest, EffectiveMarginsAndCaretProperties) {
  const struct {
    int32_t style_left;
    int32_t field;
    int32_t expected;
  } cases[] = {{0, 0, 1}, {0, 5, 5}, {3, 5, 3}};
  // Style 0 with field 0 falls back to 1, a set field wins over style 0, and a non-zero style
  // margin wins over the field.
  for (const auto& c : cases) {
    put_int_all("margin_left", c.style_left);
    widget_set_prop_int(ml, "left_margin", c.field);
    EXPECT_EQ(widget_get_prop_int(ml, "left_margin", -1), c.expected) << c.style_left << c.field;
  }
  // Margins return to 0, so only the fallback margin of 1 enters the caret figures below.
  widget_set_prop_int(ml, "left_margin", 0);
  put_int_all("margin_left", 0);

  std::string many;
  for (int i = 0; i < 12; i++) many += std::to_string(i) + "\n";
  widget_set_text_utf8(ml, many.c_str());
  mledit_set_cursor(ml, 10);  // line 5
  int32_t line_height = widget_get_prop_int(ml, "line_height", 0);
  EXPECT_EQ(line_height, 20) << "16 * 1.25";
  // Line 5 starts at y 100; the view followed the caret down to 1 + 100 + 16 - 98 = 19.
  EXPECT_EQ(widget_get_prop_int(ml, "caret_y", -1), 100 - 19);
  // Setting the offset to 40 directly moves caret_y by the same amount.
  text_edit_set_offset(m()->model, 0, 40);
  EXPECT_EQ(widget_get_prop_int(ml, "caret_y", -1), 100 - 40);
}

TEST_F(MleditTest, ATextThatIsNotUtf8IsRefused) {
  widget_set_text_utf8(ml, "ok");
  value_t v;
  // The refused value leaves the earlier text in place.
  EXPECT_EQ(widget_set_prop(ml, "value", value_set_str(&v, "\xff\xfe")), RET_BAD_PARAMS);
  EXPECT_EQ(text(), "ok");
  EXPECT_EQ(mledit_set_tips(ml, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(mledit_set_max_lines(win, 1), RET_BAD_PARAMS);
  EXPECT_EQ(widget_get_prop(ml, "nothing", &v), RET_NOT_FOUND);
}

// A rolling log with a scroll bar: the view follows new lines only while the bar is at the
// bottom.
TEST_F(MleditTest, ScrollingUpInARollingLogHoldsTheView) {
  widget_t* bar = scroll_bar_create_desktop(ml, 138, 0, 12, 100);
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, 50);
  // run_idles runs pending idle work before any lines are added.
  run_idles();
  append_lines(0, 30);
  scroll_bar_t* b = (scroll_bar_t*)bar;
  EXPECT_EQ(b->max, 30 * 20) << "30 lines of 20; the style has no margins";
  // The last line's caret (y 580, 16 high) at the bottom of the 98 pixels inside the margins.
  EXPECT_EQ(oy(), 1 + 580 + 16 - 98);
  // With 600 pixels of content in a 100-pixel widget the view can scroll 500, so offset 499 maps
  // to 600 * 499 / 500 on the bar.
  EXPECT_EQ(b->value, 600 * 499 / 500);

  // Moving the bar to the top locks the offset, so later appends no longer pull the view down.
  scroll_bar_set_value_notify(bar, 0);
  EXPECT_TRUE(m()->lock_offset);
  EXPECT_EQ(oy(), 0);
  append_lines(30, 5);
  EXPECT_EQ(oy(), 0) << "held where the user scrolled";

  // Back at the bottom the lock is released.
  scroll_bar_set_value_notify(bar, b->max);
  EXPECT_FALSE(m()->lock_offset);
  append_lines(35, 1);
  EXPECT_EQ(oy(), 1 + 35 * 20 + 16 - 98) << "follows the newest line again";
}

TEST_F(MleditTest, TheLineGutterFollowsRowsAndScrolling) {
  // After idle work runs, the gutter child mirrors the edit's per-row line counts, line height,
  // top margin and y offset.
  widget_t* gutter = line_number_create(ml, 0, 0, 30, 100);
  widget_set_prop_int(ml, "top_margin", 4);
  run_idles();
  widget_set_text_utf8(ml, "a\nb\nc");
  line_number_t* g = (line_number_t*)gutter;
  // GE, because the gutter's array may hold more entries than the three rows.
  ASSERT_GE(g->lines_of_each_row_len, 3u);
  EXPECT_EQ(g->lines_of_each_row[0], 1);
  EXPECT_EQ(g->lines_of_each_row[2], 1);
  EXPECT_EQ(g->line_height, 20);
  EXPECT_EQ(g->top_margin, 4);
  text_edit_set_offset(m()->model, 0, 12);
  // Scrolling the model to 12 reaches the gutter's y offset directly.
  EXPECT_EQ(g->yoffset, 12);
}

// The log appends keep the rows of the lines that stay and lay out only the last ones; the
// result is what a full layout of the same text gives.
TEST_F(MleditTest, AppendsLayOutOnlyTheLastRowsAsAFullLayoutWould) {
  const std::string words = " lorem ipsum dolor sit amet consectetur adipiscing elit sed do";
  const struct {
    const char* name;
    uint32_t max_lines;  // 0: a plain edit, else a rolling log
    uint32_t max_chars;
    std::string before;
    std::string append;
    std::string after;
    uint32_t kept;  // rows kept as they were: all but the last of those that stay
    ret_t ret;
  } cases[] = {
      {"no line break", 0, 0, "aa\nbb", "cc", "aa\nbbcc", 1, RET_OK},
      {"several line breaks", 0, 0, "aa\nbb", "\ncc\n\ndd\n", "aa\nbb\ncc\n\ndd\n", 1, RET_OK},
      {"wrapping", 0, 0, "aa\nbb", words + words, "aa\nbb" + words + words, 1, RET_OK},
      {"onto a wrapped row", 0, 0, "aa\n" + words + words, words, "aa\n" + words + words + words,
       1, RET_OK},
      {"after the last line break", 0, 0, "aa\nbb\n", "cc", "aa\nbb\ncc", 1, RET_OK},
      {"trim at max_lines", 3, 0, "1\n2\n3", "\n4", "2\n3\n4", 1, RET_OK},
      {"trim of two lines", 4, 0, "1\n2\n3\n4", "\n5\n6", "3\n4\n5\n6", 1, RET_OK},
      {"trim of every old line", 2, 0, "1\n2", "\n3\n4\n5", "4\n5", 0, RET_OK},
      {"past max_chars", 0, 8, "aa\nbb", "ccddee", "aa\nbbccd", 1, RET_OK},
      {"empty into a log", 3, 0, "1\n2", "", "1\n2", 1, RET_OK},
      {"empty into an empty log", 3, 0, "", "", "", 0, RET_SKIP},
      {"into an empty log", 3, 0, "", "a\nb", "a\nb", 0, RET_OK},
      {"LF after a final CR", 0, 0, "a\r\nb\r", "\nc", "a\r\nb\r\nc", 1, RET_OK},
      {"CR LF trim", 3, 0, "1\r\n2\r\n3", "\r\n4", "2\r\n3\r\n4", 1, RET_OK},
  };
  // Each case picks a plain edit (overwrite off, max_lines 100) or a rolling log, sets the text,
  // and puts the cursor at the end.
  text_edit_t* model = m()->model;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mledit_set_overwrite(ml, c.max_lines != 0);
    mledit_set_max_lines(ml, c.max_lines != 0 ? c.max_lines : 100);
    mledit_set_max_chars(ml, c.max_chars);
    widget_set_text_utf8(ml, c.before.c_str());
    mledit_set_cursor(ml, UINT32_MAX);
    // The rows of the text before, remembered as a log's are.
    text_edit_expect_append(model, 0);
    // Laying out after text_edit_expect_append remembers the current rows, so the append below can
    // keep some of them.
    text_edit_layout(model);

    // laid.kept counts the reused rows: for "aa\nbb" + "cc" it is 1, since only "aa\n" is
    // untouched.
    EXPECT_EQ(append_and_compare(c.append), c.ret);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(model->laid.kept, c.kept);
    // The caret ends after the last character in every case, including trims.
    EXPECT_EQ(mledit_get_cursor(ml), ml->text.size);
  }
}

// A log of mixed line ends, short, empty, wrapped and many-line appends, followed at the bottom
// and then held where the user scrolled: after every append it matches a full layout.
TEST_F(MleditTest, ARollingLogMatchesAFullLayoutAfterEveryAppend) {
  // Because i % 6 fixes i % 3, each content always comes with the same line break across the 90
  // appends.
  const char* const contents[] = {"ok", "", "channel 3 reads 12.5 V at 20.1 C, within limits",
                                  "a\nb\nc", "x", "0123456789012345678901234567890123456789"};
  const char* const breaks[] = {"\n", "\r\n", "\r"};
  mledit_set_overwrite(ml, true);
  mledit_set_max_lines(ml, 12);
  uint32_t appends_that_kept_rows = 0;
  for (uint32_t i = 0; i < 90; i++) {
    SCOPED_TRACE(i);
    // From the 60th append the view is set to 20 and locked, so the last 30 appends must leave it
    // there.
    if (i == 60) {
      text_edit_set_offset(m()->model, 0, 20);
      text_edit_set_lock_offset(m()->model, true);
    }
    // The first append has no break, so the log does not start with an empty line.
    std::string line = i == 0 ? "" : breaks[i % 3];
    line += contents[i % 6];
    append_and_compare(line);
    // Counts the appends whose layout reused at least one row.
    if (m()->model->laid.kept > 0) appends_that_kept_rows++;
  }
  EXPECT_EQ(oy(), 20) << "held where the user scrolled";
  // The first append only starts remembering the rows; later ones keep all but a few.
  EXPECT_GE(appends_that_kept_rows, 85u);
}

}  // namespace
