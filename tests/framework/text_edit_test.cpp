/*
 * Tests the text edit engine on a host widget inside the paint harness. It covers row and
 * wrapped-line layout, caret placement and scrolling, and painting of selection, masks and tips.
 * It also covers keys, clipboard, preedit, undo and the edit menu. Each test builds an engine with
 * make(), usually lays it out, then drives it through key, paste, click or the text_edit API. It
 * then checks the engine's state, the host's text or the painted pixels. SetUp swaps the timer
 * clock for s_now, so timed behaviour advances by hand, and installs a fake input method.
 */
#include "framework/text_edit/text_edit.h"

#include <string>

#include <SDL_keycode.h>

#include "core/mem.h"
#include "core/system_info.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "framework/input_method/input_method.h"
#include "framework/widget/widget_factory.h"
#include "framework/window_manager/window_manager.h"
#include "io/resources/assets_manager.h"
#include "support/mem_clip_board.h"
#include "support/paint_harness.h"
#include "support/text_edit_dump.h"

namespace {

// The font size SetUp puts on the host's style. Several expectations derive from it; for example,
// the mask offset FONT / 6 is 2 pixels.
const int32_t FONT = 16;
const int32_t LINE_HEIGHT = 20;  // a fifth more than the font size
// The time handed to the timer manager. Tests add to it and then call timer_dispatch.
uint64_t s_now = 0;
uint64_t fake_now(void) { return s_now; }

// An input method that only remembers whom it serves.
ret_t fake_request(input_method_t* im, widget_t* widget) {
  // The F9 test reads im.widget to tell whether the engine last asked for the input method for the
  // host or for nothing.
  im->widget = widget;
  return RET_OK;
}

class TextEditTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // A clock the tests move by hand.
    timer_manager_destroy(timer_manager());
    timer_manager_set(NULL);
    s_now = 1000;
    timer_prepare(fake_now);
    im.request = fake_request;
    input_method_set(&im);
    // The host sits at (10,10), which is why pixel and click coordinates below add 10.
    host = widget_create(win, fake_plain_vt(), 10, 10, 100, 30);
    test_style_put_int(style_of(host), "normal", "font_size", FONT);
    test_style_put_color(style_of(host), "normal", "text_color", 0xFF000000);
  }
  void TearDown() override {
    if (te != NULL) text_edit_destroy(te);
    input_method_set(NULL);
    if (made_system_info) system_info_deinit();
    PaintTest::TearDown();
  }
  // Resizes and sets the host's text before creating the engine. A test that calls make again must
  // destroy the old engine first, because TearDown destroys only the one in te.
  void make(bool single_line, const char* text, int32_t w = 100, int32_t h = 30) {
    widget_resize(host, w, h);
    widget_set_text_utf8(host, text);
    te = text_edit_create(host, single_line);
    ASSERT_NE(te, nullptr);
  }
  void set_cursor_at_end() {
    // Puts the cursor and both selection ends at the text's length, giving a caret at the end and
    // no selection.
    te->state.cursor = (int)host->text.size;
    te->state.select_start = te->state.select_end = te->state.cursor;
  }
  // The width the engine gives a character: the font's advance plus one pixel.
  int32_t cw(char16_t c) {
    // Applies the host's text style to the harness canvas first, so the measurement uses FONT.
    widget_prepare_text_style(host, &canvas);
    return (int32_t)(canvas_measure_text(&canvas, (const wchar16_t*)&c, 1) + 1);
  }
  text_edit_state_t state() {
    text_edit_state_t s;
    text_edit_get_state(te, &s);
    return s;
  }
  std::vector<std::pair<uint32_t, uint32_t>> lines_of_row(uint32_t r) {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    text_row_t* row = &te->rows->row[r];
    for (uint32_t j = 0; j < row->line_count; j++) {
      const text_line_t* line = (const text_line_t*)row->info.elms[j];
      out.emplace_back(line->offset, line->length);
    }
    return out;
  }
  // Paints the engine alone at the host's place, as the host's paint step would.
  void paint_engine() {
    // Clears the frame to transparent so that topmost_ink and the pixel checks see only what the
    // engine draws.
    std::fill(fb.begin(), fb.end(), 0);
    canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
    canvas_translate(&canvas, host->x, host->y);
    text_edit_paint(te, &canvas);
    canvas_untranslate(&canvas, host->x, host->y);
    canvas_end_frame(&canvas);
  }
  // Scans rows from the top and returns the first y holding any non-transparent pixel, or -1 on a
  // blank frame.
  int32_t topmost_ink() {
    for (int32_t y = 0; y < H; y++) {
      for (int32_t x = 0; x < W; x++) {
        if (pixel(x, y).rgba.a != 0) return y;
      }
    }
    return -1;
  }

  void set_app_type(int32_t type) {
    // Creates the global system info once and remembers doing so, so TearDown deinitialises only
    // what this test made. Later calls only change app_type.
    if (system_info_get_global() == NULL) {
      system_info_init(type, "text_edit_test", NULL);
      made_system_info = true;
    }
    system_info_get_global()->app_type = type;
  }
  ret_t key(uint32_t code, bool shift = false, bool ctrl = false) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, host, code);
    e.shift = shift;
    e.ctrl = ctrl;
    return text_edit_key_down(te, &e);
  }
  ret_t key_up(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, host, code);
    return text_edit_key_up(te, &e);
  }
  std::string text() {
    char buf[512] = {0};
    widget_get_text_utf8(host, buf, sizeof(buf));
    return buf;
  }
  ret_t paste(const char* utf8) {
    std::u16string s;
    // Widens each byte to one UTF-16 unit, so only ASCII input gives the intended characters.
    for (const char* p = utf8; *p != '\0'; p++) s.push_back((char16_t)*p);
    return text_edit_paste(te, (const wchar16_t*)s.data(), (uint32_t)s.size());
  }

  input_method_t im = {};
  bool made_system_info = false;
  widget_t* host = NULL;
  text_edit_t* te = NULL;
};

TEST_F(TextEditTest, EmptySingleLineHasNoRowsAndItsCaretFollowsTheAlignment) {
  const struct {
    int32_t align;
    int32_t caret_x;
  } cases[] = {{2, 0}, {1, 50}, {3, 100}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    make(true, "");
    test_style_put_int(style_of(host), "normal", "text_align_h", c.align);
    ASSERT_EQ(text_edit_layout(te), RET_OK);
    EXPECT_EQ(state().rows, 0u);
    EXPECT_EQ(state().caret.x, c.caret_x);
    EXPECT_EQ(state().caret.y, 0);
    // Each case releases its engine here and leaves te NULL, so TearDown has nothing to destroy.
    text_edit_destroy(te);
    te = NULL;
  }
}

TEST_F(TextEditTest, RightAlignedShortTextPutsTheCaretAtTheRightEdge) {
  make(true, "ab");
  test_style_put_int(style_of(host), "normal", "text_align_h", 3);
  set_cursor_at_end();
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(state().caret.x, 100);
  // The caret before the last character sits one character width further left.
  te->state.cursor = 1;
  text_edit_layout(te);
  // With the cursor before 'b', the caret sits exactly one 'b' width left of the end at 100.
  EXPECT_EQ(state().caret.x, 100 - cw('b'));
}

TEST_F(TextEditTest, CentredTextWiderThanTheAreaKeepsTheCaretInView) {
  make(true, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  test_style_put_int(style_of(host), "normal", "text_align_h", 1);
  set_cursor_at_end();
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  text_edit_state_t s = state();
  // caret.x - ox is the caret's place inside the view, which must lie in 0..100 even though thirty
  // W are wider.
  EXPECT_GE(s.caret.x - s.ox, 0);
  EXPECT_LE(s.caret.x - s.ox, 100);
}

TEST_F(TextEditTest, WrappedLinesBreakAtBlanksOrAtTheCharacterThatNoLongerFits) {
  // Two and a half W widths fit two W per line, so five W become lines of lengths 2, 2 and 1
  // starting at 0, 2 and 4.
  int32_t w = 2 * cw('W') + cw('W') / 2;
  make(false, "WWWWW", w, 200);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(lines_of_row(0), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2}, {2, 2}, {4, 1}}));
  EXPECT_EQ(text_edit_get_row_line_counts(te)[0], 3u);
  EXPECT_EQ(text_edit_get_line_y(te, 3), (uint32_t)LINE_HEIGHT);

  // A single character wider than the area still gets a line of its own.
  text_edit_destroy(te);
  // A width of cw('i') + 1 holds an i but not a W, and each character still gets a line of its
  // own.
  make(false, "iWi", cw('i') + 1, 200);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(lines_of_row(0), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 1}, {2, 1}}));

  // Blanks are break opportunities: "ab " stays together and "cd" goes below.
  text_edit_destroy(te);
  // This width holds "ab " but not the "c" after it, so the break falls after the blank: lines
  // (0,3) and (3,2).
  int32_t ab_c = cw('a') + cw('b') + cw(' ') + cw('c');
  make(false, "ab cd", ab_c, 200);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(lines_of_row(0), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 3}, {3, 2}}));
}

TEST_F(TextEditTest, TrailingNewlinePutsTheCaretOnTheEmptyLineBelow) {
  make(false, "ab\n", 100, 200);
  set_cursor_at_end();
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  text_edit_state_t s = state();
  EXPECT_EQ(s.caret.x, 0);
  EXPECT_EQ(s.caret.y, LINE_HEIGHT);
  // The caret's line and row are the empty ones after the newline, one line height down, while
  // rows still counts 1.
  EXPECT_EQ(s.last_line, 1);
  EXPECT_EQ(s.last_row, 1u);
  EXPECT_EQ(s.rows, 1u);
}

TEST_F(TextEditTest, LockedOffsetsStayWhenTheCaretLeavesTheView) {
  // Eight lines in a view two lines high. With the caret at the end, an unlocked layout must
  // scroll, but by no more than the six hidden lines.
  make(false, "1\n2\n3\n4\n5\n6\n7\n8", 100, 2 * LINE_HEIGHT);
  set_cursor_at_end();
  text_edit_set_lock_offset(te, true);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(state().oy, 0);
  text_edit_set_lock_offset(te, false);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_GT(state().oy, 0);
  EXPECT_LE(state().oy, 8 * LINE_HEIGHT - 2 * LINE_HEIGHT);
}

TEST_F(TextEditTest, TextNeedingMoreRowsThanTheTableHoldsIsNeverCut) {
  std::string text;
  // The text has 151 rows against a table of 100, yet layout keeps every row and leaves the text
  // whole.
  for (int i = 0; i < 150; i++) text += "x\n";
  text += "end";
  make(false, text.c_str(), 100, 200);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(host->text.size, text.size());
  EXPECT_EQ(state().rows, 151u);
  EXPECT_EQ(state().last_line, 150);
  EXPECT_EQ(state().max_rows, 100u);
}

TEST_F(TextEditTest, AreaNarrowerThanOneCharacterLaysOutNothing) {
  // Three pixels is narrower than any character here, so no rows are laid out and the text is left
  // as it was.
  make(false, "abc", 3, 200);
  ASSERT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(state().rows, 0u);
  EXPECT_EQ(host->text.size, 3u);
}

TEST_F(TextEditTest, LayoutRefusesWhileTheWidgetIsBeingLoaded) {
  make(true, "abc");
  // While loading is set, layout returns RET_BAD_PARAMS; clearing it lets the same engine lay out.
  host->loading = 1;
  EXPECT_EQ(text_edit_layout(te), RET_BAD_PARAMS);
  host->loading = 0;
  EXPECT_EQ(text_edit_layout(te), RET_OK);
  EXPECT_EQ(text_edit_layout(NULL), RET_BAD_PARAMS);
}

TEST_F(TextEditTest, SelectedCharactersPaintOverTheSelectionColour) {
  make(true, "WWW");
  test_style_put_color(style_of(host), "normal", "selected_bg_color", 0xFF0000FF);  // red
  // The selection covers only the first character.
  te->state.select_start = 0;
  te->state.select_end = 1;
  paint_engine();
  // The first character's cell is red where the glyph leaves it bare; the third is not.
  auto red_in = [&](int32_t from, int32_t to) {
    int n = 0;
    for (int32_t y = 10; y < 40; y++) {
      for (int32_t x = from; x < to; x++) {
        color_t p = pixel(x, y);
        if (p.rgba.r == 0xFF && p.rgba.g == 0 && p.rgba.b == 0) n++;
      }
    }
    return n;
  };
  // The first cell is checked up to one pixel short of its width, and the third cell across its
  // whole width.
  EXPECT_GT(red_in(10, 10 + cw('W') - 1), 0);
  EXPECT_EQ(red_in(10 + 2 * cw('W'), 10 + 3 * cw('W')), 0);
}

TEST_F(TextEditTest, StarMaskIsDrawnASixthOfTheFontLower) {
  make(true, "*");
  paint_engine();
  int32_t plain_top = topmost_ink();
  text_edit_set_mask_char(te, '*');
  text_edit_set_mask(te, true);
  paint_engine();
  EXPECT_EQ(topmost_ink(), plain_top + FONT / 6);
}

TEST_F(TextEditTest, EmptyTextShowsItsTipsOneLineTipsAtTheTopWhenMultiLine) {
  // A host 60 high. The centred tip's first ink lies below 10 + FONT / 2 = 18, and the top-placed
  // tip's first ink lies between 10 and 18.
  make(false, "", 100, 60);
  test_style_put_color(style_of(host), "normal", "tips_text_color", 0xFF000000);
  text_edit_set_tips(te, "tip", false);
  paint_engine();
  int32_t middle_top = topmost_ink();
  EXPECT_GT(middle_top, 10 + FONT / 2);
  text_edit_set_tips(te, "tip", true);
  paint_engine();
  int32_t top = topmost_ink();
  EXPECT_GE(top, 10);
  EXPECT_LT(top, middle_top);
  EXPECT_LT(top, 10 + FONT / 2);
}

TEST_F(TextEditTest, HomeWithShiftSelectsNothingFromTheOldCaret) {
  make(true, "abcd");
  text_edit_layout(te);
  text_edit_set_cursor(te, 2);
  // Shift with Home or End moves the cursor but leaves the selection empty. Shift with Left
  // selects the one character crossed, from 3 to 4.
  key(SDLK_HOME, true);
  EXPECT_EQ(state().cursor, 0u);
  EXPECT_EQ(state().select_start, state().select_end);
  key(SDLK_END, true);
  EXPECT_EQ(state().cursor, 4u);
  EXPECT_EQ(state().select_start, state().select_end);
  key(SDLK_LEFT, true);
  EXPECT_EQ(state().select_start, 3u);
  EXPECT_EQ(state().select_end, 4u);
}

TEST_F(TextEditTest, ReturnBreaksTheLineOnlyInMultiLineMode) {
  make(true, "ab");
  text_edit_layout(te);
  text_edit_set_cursor(te, 1);
  // Return is ignored in single-line mode. In multi-line mode, keypad Enter inserts a newline at 1
  // and the cursor moves past it to 2.
  key(SDLK_RETURN);
  EXPECT_EQ(text(), "ab");
  text_edit_destroy(te);
  make(false, "ab", 100, 100);
  text_edit_layout(te);
  text_edit_set_cursor(te, 1);
  key(SDLK_KP_ENTER);
  EXPECT_EQ(text(), "a\nb");
  EXPECT_EQ(state().cursor, 2u);
}

TEST_F(TextEditTest, PageKeysMoveByAViewOrToTheEnds) {
  std::string lines;
  for (int i = 0; i < 20; i++) lines += "line\n";
  make(false, lines.c_str(), 100, 3 * LINE_HEIGHT);
  text_edit_layout(te);
  text_edit_set_cursor(te, 5 * 2);  // line 2, within the first page
  key(SDLK_PAGEUP);
  EXPECT_EQ(state().cursor, 0u);
  key(SDLK_PAGEDOWN);
  // Page Down from the top moves the caret one view, which is 3 line heights, down.
  EXPECT_EQ(state().caret.y, 3 * LINE_HEIGHT);
  text_edit_set_cursor(te, 5 * 18);
  key(SDLK_PAGEDOWN);
  EXPECT_EQ(state().cursor, host->text.size);
}

TEST_F(TextEditTest, CtrlShortcutsSelectAllAndSwallowOtherLetters) {
  make(true, "abc");
  text_edit_layout(te);
  text_edit_set_cursor(te, 1);
  // Ctrl+A selects the whole text without moving the cursor from 1.
  key('a', false, true);
  EXPECT_EQ(state().select_start, 0u);
  EXPECT_EQ(state().select_end, 3u);
  EXPECT_EQ(state().cursor, 1u);
  // With app type 1, a Ctrl letter with no action inserts nothing.
  set_app_type(1);
  text_edit_unselect(te);
  key('q', false, true);
  EXPECT_EQ(text(), "abc");
  key('z', false, true);  // nothing typed, nothing to undo
  EXPECT_EQ(text(), "abc");
}

TEST_F(TextEditTest, PrintableKeysInsertOnlyWhereNoInputMethodTypesThem) {
  const struct {
    int32_t app_type;
    const char* result;
  } cases[] = {{0, ""}, {2, ""}, {1, "x"}, {3, "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app_type);
    set_app_type(c.app_type);
    make(true, "");
    text_edit_layout(te);
    key('x');
    EXPECT_EQ(text(), c.result);
    text_edit_destroy(te);
    te = NULL;
  }
}

TEST_F(TextEditTest, KeysThatAreNotCharactersNeverInsertText) {
  set_app_type(1);
  make(true, "");
  text_edit_layout(te);
  const uint32_t keys[] = {SDLK_PRINTSCREEN, SDLK_PAUSE, SDLK_SCROLLLOCK, SDLK_LGUI, SDLK_RGUI,
                           SDLK_KP_EQUALS,   SDLK_APPLICATION, SDLK_F13, SDLK_F5, SDLK_CAPSLOCK,
                           SDLK_KP_5,        SDLK_LSHIFT, 200};
  for (uint32_t k : keys) {
    SCOPED_TRACE(k);
    // Each key, with and without Shift, is accepted but inserts nothing.
    EXPECT_EQ(key(k), RET_OK);
    EXPECT_EQ(key(k, true), RET_OK);
    EXPECT_EQ(text(), "");
  }
}

TEST_F(TextEditTest, PasteStopsAtTheRowLimitAndAtTheMaximumLength) {
  make(true, "");
  text_edit_layout(te);
  // A single-line engine stops the paste at the newline, keeping "ab".
  paste("ab\ncd");
  EXPECT_EQ(text(), "ab");

  // A cut insertion leaves the caret after what went in, and undo takes back only that.
  text_edit_destroy(te);
  make(true, "abcd");
  text_edit_layout(te);
  // A limit of 5 on 4 characters leaves room for one, so only the x of "xyz" goes in and the
  // cursor stands after it at 3.
  text_edit_set_max_chars(te, 5);
  text_edit_set_cursor(te, 2);
  paste("xyz");
  EXPECT_EQ(text(), "abxcd");
  EXPECT_EQ(state().cursor, 3u);
  set_app_type(1);
  // Ctrl+Z takes back only the cut insertion, restoring "abcd".
  key('z', false, true);
  EXPECT_EQ(text(), "abcd");

  // With one place left, inserting at 0 takes only "u" and moves the cursor to 1. Once the text is
  // full, inserting returns RET_SKIP.
  EXPECT_EQ(text_edit_insert_text(te, 0, "uvw"), RET_OK);
  EXPECT_EQ(text(), "uabcd");
  EXPECT_EQ(state().cursor, 1u);
  EXPECT_EQ(text_edit_insert_text(te, 0, "q"), RET_SKIP);
}

TEST_F(TextEditTest, NewlinesStopOnceTheRowsAreUsedUp) {
  make(false, "a\nb", 100, 200);
  // Two rows are allowed and both are used, so the pasted "c" goes in but the newline and "d" do
  // not.
  text_edit_set_max_rows(te, 2);
  text_edit_layout(te);
  text_edit_set_cursor(te, 3);
  paste("c\nd");
  EXPECT_EQ(text(), "a\nbc");
  EXPECT_EQ(text_edit_insert_text(te, 5, "\n"), RET_SKIP);

  // A text that already fills its rows takes no newline at all.
  text_edit_destroy(te);
  make(false, "a\nb\n", 100, 200);
  text_edit_set_max_rows(te, 2);
  text_edit_layout(te);
  // "a\nb\n" already holds two newlines, so "x\ny" adds only "x", yet the insertion still reports
  // RET_OK.
  EXPECT_EQ(text_edit_insert_text(te, 4, "x\ny"), RET_OK);
  EXPECT_EQ(text(), "a\nb\nx");
}

TEST_F(TextEditTest, CtrlKeysCopyCutAndPasteThroughTheClipboard) {
  // The clipboard that copy, cut and paste go through in this test. Its contents are read and
  // assigned via board.text().
  MemClipBoard board;
  set_app_type(1);
  make(true, "hello");
  text_edit_layout(te);
  text_edit_set_select(te, 1, 3);
  key('c', false, true);
  // The selection from 1 to 3 of "hello" is "el", and Ctrl+X then removes it, leaving "hlo".
  EXPECT_EQ(board.text(), "el");
  key('x', false, true);
  EXPECT_EQ(text(), "hlo");
  text_edit_set_cursor(te, 3);
  key('v', false, true);
  EXPECT_EQ(text(), "hloel");
  // An empty clipboard still replaces the selection.
  board.text() = "";
  text_edit_set_select(te, 0, 2);
  key('v', false, true);
  EXPECT_EQ(text(), "oel");
  // Line ends become LF; a single-line engine stops before the first.
  board.text() = "1\r\n2";
  key('v', false, true);
  // The previous paste replaced 0..2 with nothing and left the cursor at 0, so the "1" before the
  // line end lands in front.
  EXPECT_EQ(text(), "1oel");
}

TEST_F(TextEditTest, F9TogglesTheInputMethodForTheEdit) {
  make(true, "");
  // Key up of F9 asks for the input method for the host, and a second press releases it. F8 and F7
  // toggle it the same way, and other keys return RET_OK.
  EXPECT_EQ(key_up(SDLK_F9), RET_STOP);
  EXPECT_EQ(im.widget, host);
  EXPECT_EQ(key_up(SDLK_F9), RET_STOP);
  EXPECT_EQ(im.widget, nullptr);
  EXPECT_EQ(key_up(SDLK_F8), RET_STOP);
  EXPECT_EQ(im.widget, host);
  EXPECT_EQ(key_up(SDLK_F7), RET_STOP);
  EXPECT_EQ(im.widget, nullptr);
  EXPECT_EQ(key_up('a'), RET_OK);
  input_method_set(NULL);
  // With no input method, F9 returns RET_FAIL and a key down returns RET_BAD_PARAMS.
  EXPECT_EQ(key_up(SDLK_F9), RET_FAIL);
  EXPECT_EQ(key(SDLK_LEFT), RET_BAD_PARAMS);
}

TEST_F(TextEditTest, PreeditTextIsRemovedOnAbortAndKeptOnConfirm) {
  make(true, "ab");
  text_edit_layout(te);
  text_edit_set_cursor(te, 1);
  // Text pasted after preedit starts is provisional. Abort removes "ni" and puts the cursor back
  // at 1, while confirm keeps "x".
  text_edit_preedit(te);
  paste("ni");
  EXPECT_EQ(text(), "anib");
  text_edit_preedit_abort(te);
  EXPECT_EQ(text(), "ab");
  EXPECT_EQ(state().cursor, 1u);
  text_edit_preedit(te);
  paste("x");
  text_edit_preedit_confirm(te);
  text_edit_preedit_clear(te);
  EXPECT_EQ(text(), "axb");
}

TEST_F(TextEditTest, LastTypedCharacterShowsUnmaskedFor800Ms) {
  make(true, "");
  text_edit_set_mask_char(te, '*');
  text_edit_set_mask(te, true);
  paste("k");
  // With the mask on, the newest character stays visible until 800 ms of the hand-moved clock
  // pass: at 799 it still shows, and at 800 the timer hides it.
  EXPECT_TRUE(te->last_char_visible);
  s_now += 799;
  timer_dispatch();
  EXPECT_TRUE(te->last_char_visible);
  s_now += 1;
  timer_dispatch();
  EXPECT_FALSE(te->last_char_visible);
}

TEST_F(TextEditTest, ClickPlacesTheCaretAndDragSelects) {
  make(true, "abcd");
  text_edit_layout(te);
  // Points include the host's x of 10, so 11 lands in 'a' and puts the cursor at 0. Dragging to
  // 109 then selects all four characters.
  text_edit_click(te, 10 + 1, 20);
  EXPECT_EQ(state().cursor, 0u);
  text_edit_drag(te, 10 + 99, 20);
  EXPECT_EQ(state().select_start, 0u);
  EXPECT_EQ(state().select_end, 4u);
  char* selected = text_edit_get_selected_text(te);
  EXPECT_STREQ(selected, "abcd");
  // The caller frees the returned text. With no selection the call returns NULL.
  ve_mem_free(selected);
  // A click one pixel short of the end of 'b' puts the cursor after it, at 2, and clears the
  // selection.
  text_edit_click(te, 10 + cw('a') + cw('b') - 1, 20);
  EXPECT_EQ(state().cursor, 2u);
  EXPECT_EQ(text_edit_get_selected_text(te), nullptr);
}

// After an announced append the rows before the last are kept only where the text they were
// laid out from is still there, under the same font, width, wrapping and mask, and the caret
// lies past them; whatever is kept, the layout is the one a fresh engine makes of the text.
TEST_F(TextEditTest, AnAnnouncedAppendKeepsOnlyRowsThatStillHold) {
  enum change_t { NONE, WIDTH, FONT_SIZE, NO_WRAP, MASK, CARET_AT_1 };
  // At width 100 the first row wraps into several lines, which each of the width, font, wrap and
  // mask changes would alter.
  const char* const WRAPPED = "aa aa aa aa aa aa aa aa aa aa\nbb\ncc";
  const char* const WRAPPED_MORE = "aa aa aa aa aa aa aa aa aa aa\nbb\nccdd";
  const struct {
    const char* name;
    const char* before;
    const char* after;
    uint32_t cut;
    change_t change;
    uint32_t kept;
  } cases[] = {
      {"append", "aa\nbb\ncc", "aa\nbb\nccdd", 0, NONE, 2},
      {"append after a cut row", "aa\nbb\ncc", "bb\nccdd", 3, NONE, 1},
      {"last row edited", "aa\nbb\ncc", "aa\nbb\nc", 0, NONE, 2},
      {"cut inside a row", "aa\nbb\ncc", "\nbb\nccdd", 2, NONE, 0},
      {"cut not announced", "aa\nbb\ncc", "bb\nccdd", 0, NONE, 0},
      {"kept text changed", "aa\nbb\ncc", "ax\nbb\nccdd", 0, NONE, 0},
      {"LF now after a CR", "aa\rbb", "aa\r\nbb", 0, NONE, 0},
      {"text ends where the last row began", "aa\nbb\ncc", "aa\nbb\n", 0, NONE, 0},
      // A first row wrapped at the width of 100 (more than twice as wide).
      {"width", WRAPPED, WRAPPED_MORE, 0, WIDTH, 0},
      {"font size", WRAPPED, WRAPPED_MORE, 0, FONT_SIZE, 0},
      {"wrapping", WRAPPED, WRAPPED_MORE, 0, NO_WRAP, 0},
      {"mask", WRAPPED, WRAPPED_MORE, 0, MASK, 0},
      {"caret in a kept row", "aa\nbb\ncc", "aa\nbb\nccdd", 0, CARET_AT_1, 0},
  };
  // A second host of the same size, whose fresh engine supplies the reference layout.
  widget_t* other = widget_create(win, fake_plain_vt(), 10, 10, 100, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back the font size that a FONT_SIZE case raised.
    test_style_put_int(style_of(host), "normal", "font_size", FONT);
    make(false, c.before, 100, 200);
    set_cursor_at_end();
    text_edit_expect_append(te, 0);
    ASSERT_EQ(text_edit_layout(te), RET_OK);

    widget_set_text_utf8(host, c.after);
    set_cursor_at_end();
    if (c.change == WIDTH) widget_resize(host, 160, 200);
    if (c.change == FONT_SIZE) test_style_put_int(style_of(host), "normal", "font_size", FONT + 2);
    if (c.change == NO_WRAP) te->wrap_word = false;
    if (c.change == MASK) te->mask = true;
    if (c.change == CARET_AT_1) te->state.cursor = 1;
    // cut is the number of leading characters announced as removed. For example, cutting the 3
    // characters of "aa\n" leaves "bb\nccdd", and one row is kept.
    text_edit_expect_append(te, c.cut);
    ASSERT_EQ(text_edit_layout(te), RET_OK);
    // laid.kept counts the rows reused from the previous layout.
    EXPECT_EQ(te->laid.kept, c.kept);

    widget_resize(other, host->w, host->h);
    test_style_put_int(style_of(other), "normal", "font_size",
                       c.change == FONT_SIZE ? FONT + 2 : FONT);
    widget_set_text_utf8(other, c.after);
    text_edit_t* fresh = text_edit_create(other, false);
    // The fresh engine copies the cursor, wrap and mask settings so that its dump can be compared
    // line for line with te's.
    fresh->state.cursor = te->state.cursor;
    fresh->wrap_word = te->wrap_word;
    fresh->mask = te->mask;
    ASSERT_EQ(text_edit_layout(fresh), RET_OK);
    EXPECT_EQ(text_edit_dump(te), text_edit_dump(fresh));
    text_edit_destroy(fresh);
    text_edit_destroy(te);
    te = NULL;
  }
}

widget_t* create_view(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  return widget_create(parent, widget_base_vt(), x, y, w, h);
}

widget_t* create_menu_window(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Menu windows are made as fake windows and added to the window manager, so lookups from wm find
  // them.
  widget_t* menu = widget_create(parent, fake_window_vt(), x, y, w, h);
  widget_add_child(window_manager(), menu);
  return menu;
}

TEST_F(TextEditTest, EditMenuStaysOnScreenAndOffersOnlyWhatApplies) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  widget_factory_register(factory, "window", create_menu_window);
  widget_factory_register(factory, "view", create_view);
  assets_manager_t* am = assets_manager_create(4);
  assets_manager_set(am);
  std::string ui =
      "<window name=\"edit_menu\" x=\"0\" y=\"0\" w=\"100\" h=\"80\">"
      "<view name=\"copy\"/><view name=\"cut\"/><view name=\"paste\"/>"
      "<view name=\"select_all\"/></window>";
  assets_manager_add_data(am, "edit_menu", ASSET_TYPE_UI, 0, (const uint8_t*)ui.data(),
                          (uint32_t)ui.size());

  make(true, "abc");
  text_edit_layout(te);
  // Asked for near the bottom-right corner, the 100x80 menu is moved so that it ends at the
  // screen's edges: x = w - 100, y = h - 80.
  EXPECT_EQ(text_edit_show_edit_menu(te, wm->w - 10, wm->h - 10), RET_OK);
  widget_t* menu = widget_lookup(wm, "edit_menu", false);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->x, wm->w - 100);
  EXPECT_EQ(menu->y, wm->h - 80);
  // With no selection, copy and cut are disabled and select all is enabled.
  EXPECT_FALSE(widget_lookup(menu, "copy", true)->enable);
  EXPECT_FALSE(widget_lookup(menu, "cut", true)->enable);
  EXPECT_TRUE(widget_lookup(menu, "select_all", true)->enable);
  widget_dispatch_simple_event(widget_lookup(menu, "select_all", true), EVT_CLICK);
  EXPECT_EQ(state().select_end, 3u);
  widget_destroy(menu);
  // Runs the queued idle work so that the menu's destruction finishes before the next part.
  run_idles();

  // The edit goes while its menu is open: the menu closes, and its items reach nothing (under
  // AddressSanitizer a click would read the freed edit).
  EXPECT_EQ(text_edit_show_edit_menu(te, 0, 0), RET_OK);
  menu = widget_lookup(wm, "edit_menu", false);
  ASSERT_NE(menu, nullptr);
  widget_t* select_all = widget_lookup(menu, "select_all", true);
  int destroyed = 0;
  // Counts destructions of the menu. The lambda uses the comma operator to increment the counter
  // and then return RET_OK.
  widget_on(menu, EVT_DESTROY, [](void* ctx, event_t*) { return ++*(int*)ctx, RET_OK; },
            &destroyed);
  text_edit_destroy(te);
  te = NULL;
  EXPECT_EQ(widget_lookup(wm, "edit_menu", false), nullptr);
  // The click is sent only if the menu has not yet been destroyed, and destroyed must reach
  // exactly one once idles run.
  if (destroyed == 0) widget_dispatch_simple_event(select_all, EVT_CLICK);
  run_idles();
  EXPECT_EQ(destroyed, 1);

  // A menu closed first leaves the edit nothing to close.
  make(true, "abc");
  EXPECT_EQ(text_edit_show_edit_menu(te, 0, 0), RET_OK);
  menu = widget_lookup(wm, "edit_menu", false);
  ASSERT_NE(menu, nullptr);
  widget_destroy(menu);
  run_idles();
  // Destroying the menu first clears te->menu, so the engine no longer refers to it.
  EXPECT_EQ(te->menu, nullptr);

  // Clears and frees the assets manager and widget factory this test installed.
  assets_manager_set(NULL);
  assets_manager_destroy(am);
  widget_factory_set(NULL);
  widget_factory_destroy(factory);
}

}  // namespace
