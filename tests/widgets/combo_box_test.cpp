/*
 * Tests the combo box widget: options shown and selected by index, value and typed text, the
 * vetoable selection events, arrow keys, option removal, popup placement and opening, its own
 * button, copying and painting. ComboBoxTest uses a fake window and calls the widget directly.
 * ComboBoxPopupTest uses the screen fixture, whose window manager really opens the popup window
 * and needs run_idles to finish opening and closing it. ComboBoxPaintTest paints a combo box and
 * an edit set up alike and compares their pixels.
 */
#include "widgets/combo_box.h"

#include <SDL_keycode.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_widgets.h"
#include "paint_harness.h"
#include "framework/support/screen_fixture.h"
#include "framework/window/window.h"
#include "framework/window/window_base.h"
#include "widgets/button.h"
#include "framework/events/events.h"

namespace {

// The selection's own events, which carry indices; the edit's text events carry texts.
struct value_log_t {
  std::vector<std::string> seen;  // "type:old>new"
  ret_t answer = RET_OK;
};

// Only events whose new value is a UINT32 are logged. For a will-change event it returns
// log->answer, so a test can veto by setting RET_STOP; changed events always get RET_OK.
ret_t record_value(void* ctx, event_t* e) {
  value_log_t* log = (value_log_t*)ctx;
  value_change_event_t* v = (value_change_event_t*)e;
  if (v->new_value.type != VALUE_TYPE_UINT32) return RET_OK;
  log->seen.push_back(std::to_string(e->type) + ":" + std::to_string(value_int(&v->old_value)) +
                      ">" + std::to_string(value_int(&v->new_value)));
  return e->type == EVT_VALUE_WILL_CHANGE ? log->answer : RET_OK;
}

// The window is 800 by 480 and the combo box is 200 by 30 at (10, 10); localization is turned off
// so that option texts are compared exactly as given.
class ComboBoxTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    win = fake_window_create(wm, 3);
    widget_move_resize(win, 0, 0, 800, 480);
    cb = combo_box_create(win, 10, 10, 200, 30);
    ASSERT_NE(cb, nullptr);
    combo_box_set_localize_options(cb, false);
  }
  void watch() {
    widget_on(cb, EVT_VALUE_WILL_CHANGE, record_value, &log);
    widget_on(cb, EVT_VALUE_CHANGED, record_value, &log);
  }
  std::string text() { return combo_box_get_text(cb); }
  // Sends the key straight to the combo box and returns the dispatch result, so tests can see
  // whether the key was consumed (RET_STOP).
  ret_t key(uint32_t type, uint32_t code) {
    key_event_t e;
    key_event_init(&e, type, cb, code);
    return widget_dispatch(cb, &e.e);
  }

  widget_t* win = NULL;
  widget_t* cb = NULL;
  value_log_t log;
};

// Setting options selects the first one; options without values take their positions, and the
// options property returns the string as it was given.
TEST_F(ComboBoxTest, OptionsShowTheFirstOption) {
  ASSERT_EQ(combo_box_set_options(cb, "T型;K型"), RET_OK);
  EXPECT_EQ(combo_box_count_options(cb), 2);
  EXPECT_EQ(text(), "T型");
  EXPECT_EQ(combo_box_get_value(cb), 0);
  EXPECT_STREQ(widget_get_prop_str(cb, "options", NULL), "T型;K型");
  combo_box_set_selected_index(cb, 1);
  EXPECT_EQ(text(), "K型");
  EXPECT_EQ(combo_box_get_value(cb), 1);
  EXPECT_STREQ(combo_box_get_text_of_selected(cb), "K型");
}

TEST_F(ComboBoxTest, SelectingSendsVetoableEventsWithTheIndices) {
  combo_box_set_options(cb, "1:a;2:b;3:c");
  watch();
  // Value 3 belongs to the third option, so the index becomes 2.
  widget_set_prop_int(cb, "value", 3);
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 2);
  widget_set_prop_int(cb, "value", 99);  // no option has it: the first
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 0);
  EXPECT_EQ(combo_box_get_value(cb), 1);
  // Each selection change logs two entries with the same indices, not values: first 0>2, then 2>0.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"284:0>2", "285:0>2", "284:2>0", "285:2>0"}));

  log.seen.clear();
  log.answer = RET_STOP;
  // The will-change handler now answers RET_STOP, so the selection and text stay on a and no
  // changed entry follows.
  combo_box_set_selected_index(cb, 1);
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 0);
  EXPECT_EQ(text(), "a");
  EXPECT_EQ(log.seen, (std::vector<std::string>{"284:0>1"}));
}

// Reselecting the current index replaces the typed text with the option's text but sends no
// selection events.
TEST_F(ComboBoxTest, SameIndexShowsItsTextAgainWithoutEvents) {
  combo_box_set_options(cb, "a;b");
  watch();
  widget_set_text_utf8(cb, "typed");
  combo_box_set_selected_index(cb, 0);
  EXPECT_EQ(text(), "a");
  EXPECT_TRUE(log.seen.empty());
}

TEST_F(ComboBoxTest, UpAndDownWrapAround) {
  combo_box_set_options(cb, "a;b;c");
  // The move happens on key down: up from index 0 wraps to the last option. The key up is consumed
  // too but moves nothing, or else the text would be b.
  EXPECT_EQ(key(EVT_KEY_DOWN, SDLK_UP), RET_STOP);
  EXPECT_EQ(key(EVT_KEY_UP, SDLK_UP), RET_STOP);
  EXPECT_EQ(text(), "c");
  key(EVT_KEY_DOWN, SDLK_DOWN);
  EXPECT_EQ(text(), "a");
}

// The argument to combo_box_remove_option is an option's value, not its position: after a (value
// 0) goes, 3 still names d and 2 names c. The selected index moves down when an earlier option
// goes, and becomes -1 when the selected one goes.
TEST_F(ComboBoxTest, RemovingAnOptionKeepsTheSelectionOnItsOption) {
  combo_box_set_options(cb, "a;b;c;d");
  combo_box_set_selected_index(cb, 2);
  EXPECT_EQ(combo_box_remove_option(cb, 0), RET_OK);  // before the selection
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -9), 1);
  EXPECT_STREQ(combo_box_get_text_of_selected(cb), "c");
  EXPECT_EQ(combo_box_remove_option(cb, 3), RET_OK);  // after it
  EXPECT_STREQ(combo_box_get_text_of_selected(cb), "c");
  EXPECT_EQ(combo_box_remove_option(cb, 2), RET_OK);  // the selected one
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -9), -1);
  EXPECT_EQ(combo_box_get_text_of_selected(cb), nullptr);
  EXPECT_EQ(combo_box_remove_option(cb, 42), RET_NOT_FOUND);
}

// Text that reads like an option's text selects that option without logging any index events. Text
// that matches no option leaves the selection where it was.
TEST_F(ComboBoxTest, TypedTextSelectsTheOptionThatReadsTheSame) {
  combo_box_set_options(cb, "5:a;6:b");
  watch();
  widget_set_prop_str(cb, "text", "b");
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 1);
  EXPECT_EQ(combo_box_get_value(cb), 5);  // the value stays
  EXPECT_TRUE(log.seen.empty());
  widget_set_prop_str(cb, "text", "none of them");
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 1);
}

// While the widget is loading the options are stored but not shown; the load event later shows the
// first option without selection events.
TEST_F(ComboBoxTest, OptionsGivenWhileLoadingAreShownQuietlyWhenLoaded) {
  cb->loading = 1;
  combo_box_set_options(cb, "x;y");
  EXPECT_EQ(text(), "");
  cb->loading = 0;
  watch();
  widget_dispatch_simple_event(cb, EVT_WIDGET_LOAD);
  EXPECT_EQ(text(), "x");
  EXPECT_TRUE(log.seen.empty());
}

// With the window 480 high: at y 10 the list fits below, at 10 + 30 = 40. At y 400, below would
// end at 530, so it opens above at 400 - 100 = 300. At y 50 with a list of 450 it fits neither
// below (530) nor above (-400), so it is placed at 0.
TEST_F(ComboBoxTest, PopupGoesBelowAboveOrToTheTop) {
  const struct {
    int32_t y;
    int32_t popup_h;
    int32_t expected;
  } cases[] = {{10, 100, 40}, {400, 100, 300}, {50, 450, 0}};
  for (const auto& c : cases) {
    widget_move(cb, 10, c.y);
    point_t p = {-1, -1};
    ASSERT_EQ(combo_box_calc_popup_pos(cb, c.popup_h, &p), RET_OK);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, c.expected) << "combo box at " << c.y;
  }
}

// A container that shows its content from a fixed scroll offset.
struct scroller_t {
  widget_t widget;
  int32_t xoffset;
  int32_t yoffset;
};

// The widget is cast to scroller_t because the widget_t is its first member.
ret_t scroller_get_offset(widget_t* widget, int32_t* x, int32_t* y) {
  *x = ((scroller_t*)widget)->xoffset;
  *y = ((scroller_t*)widget)->yoffset;
  return RET_OK;
}

// The size covers the two offsets that scroller() writes after the widget.
const widget_vtable_t s_scroller_vt = {
    .size = sizeof(scroller_t),
    .type = "scroller",
    .get_offset = scroller_get_offset,
};

widget_t* scroller(widget_t* parent, int32_t x, int32_t y, int32_t xoffset, int32_t yoffset) {
  widget_t* widget = widget_create(parent, &s_scroller_vt, x, y, 400, 400);
  ((scroller_t*)widget)->xoffset = xoffset;
  ((scroller_t*)widget)->yoffset = yoffset;
  return widget;
}

// The list opens at the combo box as shown: every scrolled ancestor's offset counts. By hand:
// x = 0 - 0 + 10 - 5 + 10 = 15; the combo's top y = 20 - 150 + 300 - 100 + 200 = 270, and the
// list of 100 goes below it at 270 + 30.
TEST_F(ComboBoxTest, PopupOpensWhereTheScrolledComboIsShown) {
  widget_t* outer = scroller(win, 0, 20, 0, 150);
  widget_t* inner = scroller(outer, 10, 300, 5, 100);
  widget_t* shown = combo_box_create(inner, 10, 200, 200, 30);
  point_t p = {-1, -1};
  ASSERT_EQ(combo_box_calc_popup_pos(shown, 100, &p), RET_OK);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 300);
}

TEST_F(ComboBoxTest, CreatedWithItsOwnButton) {
  // The button is laid out at the right edge: 200 - 30 = 170.
  widget_t* button = widget_lookup_by_type(cb, "button", true);
  ASSERT_NE(button, nullptr);
  widget_layout_children(cb);
  EXPECT_EQ(button->x, 170);
  EXPECT_EQ(button->w, 30);
  widget_t* described = widget_create(cb, widget_base_vt(), 0, 0, 10, 10);
  (void)described;
  // A widget that is not a combo box is refused by cast, set and count alike.
  EXPECT_EQ(combo_box_cast(win), nullptr);
  EXPECT_EQ(combo_box_set_options(win, "a"), RET_BAD_PARAMS);
  EXPECT_EQ(combo_box_count_options(win), 0);
}

}  // namespace

namespace {

// The popup needs a window manager that opens windows: the screen tests' one.
class ComboBoxPopupTest : public ScreenTest {
 protected:
  // The window manager is given the same size as the window, so popup placement uses the 800 by
  // 480 area; run_idles finishes opening the window.
  void SetUp() override {
    ScreenTest::SetUp();
    widget_resize(wm, 800, 480);
    win = window_create(NULL, 0, 0, 800, 480);
    cb = combo_box_create(win, 10, 10, 200, 30);
    combo_box_set_localize_options(cb, false);
    combo_box_set_options(cb, "a;b;c");
    run_idles();
  }
  ret_t key_up(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_UP, cb, code);
    return widget_dispatch(cb, &e.e);
  }
  ret_t pointer(widget_t* target, uint32_t type, int32_t x, int32_t y) {
    pointer_event_t e;
    pointer_event_init(&e, type, target, x, y);
    return widget_dispatch(target, &e.e);
  }
  widget_t* popup() { return combo_of_popup(); }
  // Reads the combo box's popup field, which is NULL whenever no popup is open.
  widget_t* combo_of_popup() { return ((combo_box_t*)cb)->popup; }
  // run_idles lets the close finish, so the next case starts with the popup field cleared.
  void close_popup() {
    if (popup() != NULL) window_close(popup());
    run_idles();
  }

  widget_t* win = NULL;
  widget_t* cb = NULL;
};

// Three items of 30 plus 2 give a height of 92, placed at 10 + 30 = 40. The item for index 1 is
// checked; clicking the third item closes the popup and selects index 2.
TEST_F(ComboBoxPopupTest, PopupListsTheOptionsWithTheSelectedOneChecked) {
  combo_box_set_selected_index(cb, 1);
  ASSERT_EQ(key_up(SDLK_RETURN), RET_STOP);
  ASSERT_NE(popup(), nullptr);
  ASSERT_EQ(widget_count_children(popup()), 3);
  EXPECT_EQ(popup()->h, 3 * 30 + 2);
  EXPECT_EQ(popup()->y, 40);  // below the combo box
  for (int32_t i = 0; i < 3; i++) {
    widget_t* item = widget_get_child(popup(), i);
    EXPECT_EQ(widget_get_prop_bool(item, "checked", false), i == 1) << i;
  }
  widget_t* last = widget_get_child(popup(), 2);
  pointer(last, EVT_POINTER_DOWN, 1, 1);
  pointer(last, EVT_POINTER_UP, 1, 1);
  run_idles();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(widget_get_prop_int(cb, "selected_index", -1), 2);
  EXPECT_STREQ(combo_box_get_text(cb), "c");
}

// Read-only boxes open on space or return; editable ones open on return or keypad enter, but not
// on space. A letter opens neither. A click on the box itself opens only a read-only box, while
// the button opens it either way.
TEST_F(ComboBoxPopupTest, WhichKeysAndClicksOpenThePopup) {
  const struct {
    bool readonly;
    uint32_t key;
    bool opens;
  } keys[] = {{true, SDLK_SPACE, true},    {true, SDLK_RETURN, true},
              {false, SDLK_SPACE, false},  {false, SDLK_RETURN, true},
              {false, SDLK_KP_ENTER, true}, {true, SDLK_a, false}};
  for (const auto& c : keys) {
    edit_set_readonly(cb, c.readonly);
    key_up(c.key);
    EXPECT_EQ(popup() != NULL, c.opens) << c.readonly << " " << c.key;
    close_popup();
  }
  for (bool readonly : {true, false}) {
    edit_set_readonly(cb, readonly);
    pointer(cb, EVT_POINTER_DOWN, 50, 20);
    pointer(cb, EVT_POINTER_UP, 50, 20);
    EXPECT_EQ(popup() != NULL, readonly);
    close_popup();
  }
  widget_t* button = widget_lookup_by_type(cb, "button", true);
  ASSERT_NE(button, nullptr);
  widget_dispatch_simple_event(button, EVT_CLICK);
  EXPECT_NE(popup(), nullptr);
  close_popup();
}

TEST_F(ComboBoxPopupTest, ADescribedButtonReplacesTheOwnOne) {
  widget_t* own = widget_lookup_by_type(cb, "button", true);
  // A button the code adds as a child takes the place of the one the combo box made; after
  // run_idles exactly one button child is left, and it is the added one.
  widget_t* described = button_create(cb, 0, 0, 20, 20);
  run_idles();
  int32_t buttons = 0;
  for (int32_t i = 0; i < widget_count_children(cb); i++) {
    if (strcmp(widget_get_type(widget_get_child(cb, i)), "button") == 0) buttons++;
  }
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(widget_lookup_by_type(cb, "button", true), described);
  EXPECT_NE(own, described);
  widget_dispatch_simple_event(described, EVT_CLICK);
  EXPECT_NE(popup(), nullptr);
  close_popup();
}

TEST_F(ComboBoxPopupTest, NearTheBottomThePopupOpensAbove) {
  widget_move(cb, 10, 430);
  key_up(SDLK_RETURN);
  ASSERT_NE(popup(), nullptr);
  // Below would end at 430 + 30 + 92 = 552, past 480, so the popup's bottom meets the box's top:
  // 430 - 92 = 338.
  EXPECT_EQ(popup()->y, 430 - (3 * 30 + 2));
  close_popup();
}

}  // namespace

namespace {

class ComboBoxMoreTest : public ComboBoxTest {};

// widget_copy carries the options string, the item height and the popup window's name to the other
// combo box.
TEST_F(ComboBoxMoreTest, CopyTakesTheOptionsItemHeightAndPopupWindow) {
  combo_box_set_options(cb, "1:a;2:b");
  combo_box_set_selected_index(cb, 1);
  combo_box_set_item_height(cb, 44);
  combo_box_set_open_window(cb, "my_popup");
  widget_t* copy = combo_box_create(win, 0, 100, 200, 30);
  ASSERT_EQ(widget_copy(copy, cb), RET_OK);
  EXPECT_EQ(combo_box_count_options(copy), 2);
  EXPECT_EQ(widget_get_prop_int(copy, "item_height", 0), 44);
  EXPECT_STREQ(widget_get_prop_str(copy, "open_window", NULL), "my_popup");
  EXPECT_STREQ(widget_get_prop_str(copy, "options", NULL), "1:a;2:b");
}

// A child named value shows the selected option's text, and the combo box's own text stays empty.
TEST_F(ComboBoxMoreTest, AValueChildShowsTheOptionAndTheBoxStaysEmpty) {
  widget_t* shown = widget_create(cb, fake_plain_vt(), 0, 0, 100, 30);
  widget_set_name(shown, "value");
  combo_box_set_options(cb, "x;y");
  combo_box_set_selected_index(cb, 1);
  char text[16] = {0};
  widget_get_text_utf8(shown, text, sizeof(text));
  EXPECT_STREQ(text, "y");
  EXPECT_EQ(cb->text.size, 0u);
}

}  // namespace

namespace {

// A combo box above an edit of the same size, style and margins: what the combo box paints of
// its text is what an edit paints with its caret at the same place.
class ComboBoxPaintTest : public PaintTest {
 protected:
  static const int32_t FIELD_W = 120;
  static const int32_t FIELD_H = 30;
  static const int32_t EDIT_Y = 40;

  // The combo box's button is removed so that both fields cover the same area. Every state gets
  // the same font size and color, so whichever state each widget is in, they paint alike.
  void SetUp() override {
    PaintTest::SetUp();
    const color_t WHITE = color_init(255, 255, 255, 255);
    combo = combo_box_create(win, 0, 0, FIELD_W, FIELD_H);
    edit = edit_create(win, 0, EDIT_Y, FIELD_W, FIELD_H);
    widget_destroy(widget_lookup_by_type(combo, "button", true));
    for (widget_t* w : {combo, edit}) {
      for (const char* state : {"normal", "empty", "over", "focused", "disable"}) {
        test_style_put_int(style_of(w), state, "font_size", 16);
        test_style_put_color(style_of(w), state, "text_color", WHITE.color);
      }
      widget_set_prop_int(w, "left_margin", 2);
      widget_set_prop_int(w, "right_margin", 30);
    }
  }
  // The field's pixels, row by row, from its top at y.
  std::vector<uint32_t> field(int32_t y) const {
    std::vector<uint32_t> pixels;
    // Row-major: FIELD_H rows of FIELD_W pixels, 3600 values.
    for (int32_t row = y; row < y + FIELD_H; row++) {
      for (int32_t x = 0; x < FIELD_W; x++) pixels.push_back(pixel(x, row).color);
    }
    return pixels;
  }

  widget_t* combo = NULL;
  widget_t* edit = NULL;
};

TEST_F(ComboBoxPaintTest, TheTextIsPaintedAsAnEditWithItsCaretThereWouldPaintIt) {
  // Far wider than the field, and its start unlike its end.
  const char* const LONG_TEXT = "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0";
  struct paint_case_t {
    const char* what;
    bool readonly;
    bool show_text_end;
    int32_t input_type;
    bool edit_readonly;  // else the edit's caret is at 0, its text's start in view
  } cases[] = {
      {"read-only: its start", true, false, INPUT_TEXT, false},
      {"read-only, showing the end: its end", true, true, INPUT_TEXT, true},
      {"editable: where its caret is", false, true, INPUT_TEXT, false},
      {"read-only password, showing the end: its end masked", true, true, INPUT_PASSWORD, true},
  };
  // An editable combo box shows the text around its caret even with show_text_end set, so its
  // caret is put at 0 like the edit's.
  for (const paint_case_t& c : cases) {
    SCOPED_TRACE(c.what);
    for (widget_t* w : {combo, edit}) {
      edit_set_input_type(w, c.input_type);
      widget_set_text_utf8(w, LONG_TEXT);
    }
    edit_set_readonly(combo, c.readonly);
    combo_box_set_show_text_end(combo, c.show_text_end);
    if (!c.readonly) edit_set_cursor(combo, 0);
    edit_set_readonly(edit, c.edit_readonly);
    if (!c.edit_readonly) edit_set_cursor(edit, 0);
    paint();
    std::vector<uint32_t> shown = field(0);
    // Checked first so that two blank fields cannot pass the comparison as equal.
    EXPECT_NE(shown, std::vector<uint32_t>(shown.size(), 0u)) << "the text is painted";
    EXPECT_TRUE(shown == field(EDIT_Y));
  }
}

}  // namespace
