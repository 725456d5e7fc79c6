/*
 * Tests the text selector wheel, starting with how option texts and ranges parse into values and
 * labels and which range formats reach the formatter. It also covers row geometry, selection with
 * its events and vetoes, and the keys, wheel, drags, flings and taps that glide to a whole row,
 * with and without looping. The rest checks painting of rows, lines and masks, and the locale
 * subscription ending with the widget. The fixture owns the animator manager, settle runs glides
 * out, and pointer stamps each event from its own clock moved on by dt.
 */
#include "ext_widgets/text_selector.h"

#include <string>
#include <vector>

#include "core/value.h"
#include "framework/animators/widget_animator_manager.h"
#include "framework/events/events.h"
#include "io/resources/locale_info.h"
#include "paint_harness.h"

namespace {

const uint32_t RED = 0xFF0000FF;    // test_style colours are 0xAABBGGRR
const uint32_t GREEN = 0xFF00FF00;
const uint32_t BLUE = 0xFFFF0000;

class TextSelectorTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    animators = widget_animator_manager_create();
    widget_animator_manager_set(animators);
    // h 52 with five rows: rows of 10 px, content 50 px, drawn 1 px down.
    ts = text_selector_create(win, 0, 0, 100, 52);
  }
  void TearDown() override {
    widget_animator_manager_destroy(animators);
    PaintTest::TearDown();
  }
  text_selector_t* sel() { return (text_selector_t*)ts; }
  void options(const char* text) {
    text_selector_set_options(ts, text);
    widget_layout_children(ts);
  }
  // Pointer steps 200 ms apart unless said otherwise, so a slow release carries no fling.
  void pointer(int32_t type, int32_t y, uint32_t dt = 200) {
    pointer_event_t e;
    pointer_event_init(&e, type, ts, 50, y);
    // Every event but the release reports the pointer as pressed, as during a drag.
    e.pressed = type != EVT_POINTER_UP;
    e.e.time = (now += dt);
    widget_dispatch(ts, &e.e);
  }
  void key(uint32_t code) {
    key_event_t e;
    key_event_init(&e, EVT_KEY_DOWN, ts, code);
    widget_dispatch(ts, &e.e);
  }
  // 2000 ms outlasts every glide here, including those slowed to 1000 ms.
  void settle() { widget_animator_manager_advance(animators, 2000); }
  // Pairs each option's value with its display text converted from the wide string.
  std::vector<std::pair<int32_t, std::string>> all_options() {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int32_t i = 0; i < text_selector_count_options(ts); i++) {
      text_selector_option_t* o = text_selector_get_option(ts, (uint32_t)i);
      str_t s;
      str_init(&s, 0);
      str_from_wstr(&s, o->tr_text.str);
      out.push_back({o->value, s.str});
      str_reset(&s);
    }
    return out;
  }
  // -2 as the default stands apart from any index a test expects.
  int32_t index() { return widget_get_prop_int(ts, "selected_index", -2); }

  widget_animator_manager_t* animators = NULL;
  widget_t* ts = NULL;
  uint64_t now = 1000;
};

typedef std::vector<std::pair<int32_t, std::string>> options_t;

TEST_F(TextSelectorTest, ListTextsGiveTheirValuesOrTheirPositions) {
  struct {
    const char* text;
    options_t expected;
  } cases[] = {
      {"1:one;2:two;3:three", {{1, "one"}, {2, "two"}, {3, "three"}}},
      {"red;green;blue", {{0, "red"}, {1, "green"}, {2, "blue"}}},
      {"a;;b", {{0, "a"}, {1, "b"}}},
      {"0x10:sixteen;a-b:c", {{16, "sixteen"}, {0, "c"}}},  // a ':' makes a list, '-' or not
      {"a-b", {{0, "0"}}},  // a '-' without ':' is a range, here one that reads nothing
  };
  // Each text replaces the previous options. Empty entries are skipped, and list values parse as
  // numbers with hex accepted. A value that does not parse reads 0.
  for (const auto& c : cases) {
    EXPECT_EQ(text_selector_set_options(ts, c.text), RET_OK) << c.text;
    EXPECT_EQ(all_options(), c.expected) << c.text;
  }
  text_selector_set_options(ts, "x;y");
  EXPECT_STREQ(widget_get_prop_str(ts, "options", NULL), "x;y");
  text_selector_set_options(ts, "1-3");
  EXPECT_EQ(widget_get_prop_str(ts, "options", "none"), nullptr) << "no list text after a range";
}

TEST_F(TextSelectorTest, RangesKeepEndMinusStartPlusOneOptionsWhateverTheStep) {
  text_selector_set_options(ts, "1-12");
  options_t twelve = all_options();
  ASSERT_EQ(twelve.size(), 12u);
  EXPECT_EQ(twelve.front(), std::make_pair(1, std::string("1")));
  EXPECT_EQ(twelve.back(), std::make_pair(12, std::string("12")));

  // Range text reads start-end, then an optional format, then an optional step. Here it gives 60
  // options printed with %02d.
  text_selector_set_options(ts, "0-59-%02d");
  ASSERT_EQ(text_selector_count_options(ts), 60);
  EXPECT_EQ(all_options()[5].second, "05");

  // Step 10 over 0 to 100 still makes 101 options, valued 0, 10 up to 1000. The step scales the
  // values, not the count.
  text_selector_set_options(ts, "0-100-%d%%-10");
  options_t percent = all_options();
  ASSERT_EQ(percent.size(), 101u);
  EXPECT_EQ(percent[1], std::make_pair(10, std::string("10%")));
  EXPECT_EQ(percent.back(), std::make_pair(1000, std::string("1000%")));

  // 299 options is the most a range may make: 0-298 passes and 0-299 fails.
  EXPECT_EQ(text_selector_set_options(ts, "0-298"), RET_OK);
  EXPECT_EQ(text_selector_count_options(ts), 299);
  EXPECT_EQ(text_selector_set_options(ts, "0-299"), RET_BAD_PARAMS);
  EXPECT_EQ(text_selector_count_options(ts), 0) << "refused after the reset: left empty";
  EXPECT_EQ(text_selector_set_options(ts, "5-3"), RET_BAD_PARAMS) << "an end before the start";
  // end - start + 1 is 2^32 here, too large for the count, and is refused.
  EXPECT_EQ(text_selector_set_options(ts, "-2147483648-2147483647"), RET_BAD_PARAMS);
}

TEST_F(TextSelectorTest, ARangeFormatReachesTheFormatterOnlyWhenItFitsTheValue) {
  struct {
    const char* format;
    const char* first;  // the text of the value 10
  } cases[] = {
      {"%d", "10"},        {"%i", "10"},         {"%u", "10"},         {"%x", "a"},
      {"%X", "A"},         {"%o", "12"},         {"%+05d", "+0010"},   {"%.1f", "10.0"},
      {"%e", "1.000000e+01"}, {"%g", "10"},      {"%d%%", "10%"},      {"%s", "10"},
      {"%d%s", "10"},      {"%n", "10"},         {"%ld", "10"},        {"%*d", "10"},
      {"%d%d", "10"},      {"%c", "10"},         {"%123d", "10"},      {"plain", "10"},
  };
  for (const auto& c : cases) {
    // One option of value 10, so the last option's text shows what the format produced. Formats
    // outside the accepted single conversions, such as %s, %n, %*d, %c, %ld, two conversions or
    // width 123, print plain decimal.
    EXPECT_EQ(text_selector_set_range_options_ex(ts, 10, 1, 1, c.format), RET_OK) << c.format;
    EXPECT_EQ(all_options().back().second, c.first) << c.format;
  }
  EXPECT_EQ(text_selector_set_range_options_ex(ts, 0, 1, 1, NULL), RET_BAD_PARAMS);
  EXPECT_EQ(text_selector_set_range_options(ts, 0, 300, 1), RET_BAD_PARAMS);
  // The format text is decoded and at most 63 characters of each option are kept.
  text_selector_set_options(ts, "0-0-%d\\x41");
  EXPECT_EQ(all_options().back().second, "0A");
  text_selector_set_range_options_ex(ts, 7, 1, 1, "%070d");
  EXPECT_EQ(all_options().back().second, std::string(63, '0'));
}

TEST_F(TextSelectorTest, GeometryAndVisibleRows) {
  options("a;b;c;d;e;f");
  // Five rows in 52 px give rows of trunc(52 / 5) = 10 and 50 px of content, with half the 2 px
  // left over on top.
  EXPECT_EQ(sel()->content_h, 50);
  EXPECT_EQ(sel()->draw_offset, 1);
  // yoffset is (index - 2) × 10 throughout, so index 0 gives -20 and sits in the middle of five
  // rows.
  EXPECT_EQ(sel()->yoffset, -20) << "the first layout puts option 0 in the middle row";
  struct {
    int32_t given;
    int32_t kept;
  } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 5}, {3, 3}, {4, 5}, {7, 5}};
  for (const auto& c : cases) {
    widget_set_prop_int(ts, "visible_nr", c.given);
    EXPECT_EQ(widget_get_prop_int(ts, "visible_nr", 0), c.kept) << c.given;
  }
}

TEST_F(TextSelectorTest, SelectionEventsVetoesAndLookups) {
  options("1:one;2:two;3:three");
  // Without the value animator a selection moves the wheel at once.
  text_selector_set_enable_value_animator(ts, false);
  event_log_t log;
  widget_on(ts, EVT_VALUE_WILL_CHANGE, event_log_handler, &log);
  widget_on(ts, EVT_VALUE_CHANGED, event_log_handler, &log);
  std::pair<int32_t, int32_t> indexes(-1, -1);
  // The lambda captures nothing, so it converts to the plain handler type. It records old and new
  // indexes from the changed event.
  widget_on(ts, EVT_VALUE_CHANGED, [](void* ctx, event_t* e) {
    value_change_event_t* v = (value_change_event_t*)e;
    *(std::pair<int32_t, int32_t>*)ctx = {value_int32(&v->old_value), value_int32(&v->new_value)};
    return RET_OK;
  }, &indexes);

  EXPECT_EQ(text_selector_set_selected_index(ts, 0), RET_OK);
  EXPECT_TRUE(log.types.empty()) << "selecting the current index again emits nothing";
  EXPECT_EQ(text_selector_set_selected_index(ts, 3), RET_BAD_PARAMS);
  // Value 3 is found at index 2, and (2 - 2) × 10 = 0.
  EXPECT_EQ(text_selector_set_value(ts, 3), RET_OK);
  EXPECT_EQ(log.types, (std::vector<int32_t>{EVT_VALUE_WILL_CHANGE, EVT_VALUE_CHANGED}));
  EXPECT_EQ(indexes, std::make_pair(0, 2));
  EXPECT_EQ(sel()->yoffset, 0) << "option 2 in the middle row, without a glide";
  EXPECT_STREQ(text_selector_get_text(ts), "three");
  EXPECT_EQ(widget_get_prop_int(ts, "value", 0), 3);

  EXPECT_EQ(text_selector_set_text(ts, "two"), RET_OK);
  EXPECT_EQ(index(), 1);
  EXPECT_EQ(text_selector_set_text(ts, "four"), RET_BAD_PARAMS);
  widget_set_prop_str(ts, "text", "four");
  widget_set_prop_int(ts, "value", 9);
  EXPECT_EQ(index(), 1) << "a failed match is ignored";

  // From here the logging handler returns RET_STOP, vetoing each change at its will-change event.
  log.ret = RET_STOP;
  log.types.clear();
  text_selector_set_selected_index(ts, 0);
  EXPECT_EQ(index(), 1) << "vetoed";
  EXPECT_EQ(log.types, std::vector<int32_t>{EVT_VALUE_WILL_CHANGE});
  EXPECT_EQ(sel()->yoffset, -10) << "the wheel stays on the selection it kept";

  text_selector_reset_options(ts);
  EXPECT_EQ(text_selector_get_text(ts), nullptr);
  EXPECT_EQ(text_selector_get_value(ts), -1);
  EXPECT_EQ(text_selector_set_options(NULL, "a"), RET_BAD_PARAMS);
  EXPECT_EQ(text_selector_count_options(win), 0);
}

TEST_F(TextSelectorTest, TheTranslationTextFollowsTheSelection) {
  options("a;b");
  // Each selection copies the selected option's text into the widget's tr_text.
  widget_set_tr_text(ts, "a");
  text_selector_set_selected_index(ts, 1);
  EXPECT_STREQ(ts->tr_text, "b");
}

TEST_F(TextSelectorTest, KeysWheelAndDragGlideToAWholeRow) {
  options("a;b;c;d;e;f");
  // Each key glides one row, and a wheel delta of 120 moves one row forward while consuming the
  // event.
  key(0x40000051);  // DOWN
  settle();
  EXPECT_EQ(index(), 1);
  wheel_event_t wheel;
  wheel_event_init(&wheel, EVT_WHEEL, ts, 120);
  EXPECT_EQ(widget_dispatch(ts, &wheel.e), RET_STOP);
  settle();
  EXPECT_EQ(index(), 2);
  key(0x40000052);  // UP
  settle();
  EXPECT_EQ(index(), 1);

  // A slow drag of 26 px up follows the pointer, then lands on the nearest row (3 rows on).
  pointer(EVT_POINTER_DOWN, 40);
  pointer(EVT_POINTER_MOVE, 14);
  // Dragging up 26 px raises yoffset from -10 to 16. The nearest row is then 20, which is index 4.
  EXPECT_EQ(sel()->yoffset, -10 + 26);
  // A 2000 ms pause before the last move and the release leaves no speed to fling with.
  pointer(EVT_POINTER_MOVE, 14, 2000);
  pointer(EVT_POINTER_UP, 14, 2000);
  settle();
  EXPECT_EQ(index(), 4);
  EXPECT_EQ(sel()->yoffset, 20);

  pointer(EVT_POINTER_DOWN, 40);
  pointer(EVT_POINTER_MOVE, 30);
  pointer(EVT_POINTER_DOWN_ABORT, 30);
  EXPECT_EQ(sel()->yoffset, 20) << "an aborted press puts the wheel back";
}

TEST_F(TextSelectorTest, FlingsStopAtTheEndsUnlessTheOptionsLoop) {
  options("a;b;c;d;e;f");
  // 40 px up in 20 ms is a fling that runs past the last row without looping and stops there.
  pointer(EVT_POINTER_DOWN, 50);
  pointer(EVT_POINTER_MOVE, 30, 10);
  pointer(EVT_POINTER_UP, 10, 10);
  settle();
  EXPECT_EQ(index(), 5) << "the last option in the middle";

  text_selector_set_loop_options(ts, true);
  text_selector_set_enable_value_animator(ts, false);
  text_selector_set_selected_index(ts, 4);
  pointer(EVT_POINTER_DOWN, 30);
  pointer(EVT_POINTER_MOVE, 28, 100);
  pointer(EVT_POINTER_UP, 26, 100);  // 20 px/s after a 2 px drag: a glide of two rows
  settle();
  EXPECT_EQ(index(), 0) << "past the last comes the first";
}

TEST_F(TextSelectorTest, TapsMoveTheTappedRowToTheMiddle) {
  options("a;b;c;d;e;f");
  text_selector_set_enable_value_animator(ts, false);
  text_selector_set_selected_index(ts, 2);
  // Rows start at y 1, 11, 21 and so on, so y 15 is row 1, one above the middle row. Selection
  // moves to 2 - 1 = 1.
  pointer(EVT_POINTER_DOWN, 15);
  pointer(EVT_POINTER_UP, 15);
  settle();
  EXPECT_EQ(index(), 1) << "the row just above the middle: one back";

  // With loop the rows above the first option show the last ones; tapping one selects it.
  text_selector_set_loop_options(ts, true);
  text_selector_set_selected_index(ts, 0);
  // y 5 is the top row, two above the middle. With looping over six options, 0 - 2 wraps to 4.
  pointer(EVT_POINTER_DOWN, 5);
  pointer(EVT_POINTER_UP, 5);
  settle();
  EXPECT_EQ(index(), 4) << "the top row shows option 4 (two above option 0)";
}

TEST_F(TextSelectorTest, WithoutOptionsAGlideEndKeepsTheSelection) {
  for (bool loop : {false, true}) {
    text_selector_reset_options(ts);
    widget_layout_children(ts);
    text_selector_set_loop_options(ts, loop);
    // The index is written straight into the struct so a selection exists while the option list is
    // empty.
    sel()->selected_index = 3;
    key(0x40000051);
    key(0x40000052);
    settle();
    EXPECT_EQ(index(), 3) << loop;
  }
}

TEST_F(TextSelectorTest, AReleaseDuringAGlideStopsItFirst) {
  options("a;b;c;d;e;f");
  text_selector_set_enable_value_animator(ts, false);
  text_selector_set_selected_index(ts, 2);
  // Slowed to 1000 ms, the key's glide has barely started when the tap lands 1 ms in.
  text_selector_set_animating_time(ts, 1000);
  event_log_t changes;
  widget_on(ts, EVT_VALUE_CHANGED, event_log_handler, &changes);
  key(0x40000051);  // towards option 3
  widget_animator_manager_advance(animators, 1);
  pointer(EVT_POINTER_DOWN, 3);
  pointer(EVT_POINTER_UP, 3);  // a tap on the top row: option 0
  settle();
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(changes.types.size(), 1u) << "the first glide never ended in a selection of its own";
}

TEST_F(TextSelectorTest, PaintsRowsLinesAndMasks) {
  options("1;2;3;4;5");
  text_selector_set_enable_value_animator(ts, false);
  text_selector_set_selected_index(ts, 2);
  style_t* s = style_of(ts);
  test_style_put_color(s, "normal", "text_color", BLUE);
  test_style_put_color(s, "normal", "highlight_text_color", RED);
  test_style_put_color(s, "normal", "fg_color", GREEN);
  test_style_put_int(s, "normal", "font_size", 9);
  paint();
  // Glyph edges blend, so a row counts as drawn in a colour where that channel dominates.
  auto row_has = [&](int32_t top, bool red) {
    // Scans 9 lines from top across the full width, matching font size 9.
    for (int32_t y = top; y < top + 9; y++) {
      for (int32_t x = 0; x < 100; x++) {
        color_t p = pixel(x, y);
        uint8_t mine = red ? p.rgba.r : p.rgba.b, other = red ? p.rgba.b : p.rgba.r;
        if (mine > 100 && other < 50) return true;
      }
    }
    return false;
  };
  // Rows start 1 px down (draw_offset); lines at 11, 21, 31, 41.
  EXPECT_TRUE(row_has(22, true)) << "the middle row in the highlight colour";
  EXPECT_FALSE(row_has(22, false));
  // The top row shows option "1", two above the selection, in the plain text colour.
  EXPECT_TRUE(row_has(2, false));
  EXPECT_FALSE(row_has(2, true));
  for (int32_t y : {11, 21, 31, 41}) EXPECT_EQ(pixel(50, y).color, GREEN) << y;
  // Mid-row y 16 has no line.
  EXPECT_NE(pixel(50, 16).color, GREEN);

  // The text and line colours are cleared, so the alpha read below comes from the white mask
  // alone.
  test_style_put_color(s, "normal", "mask_color", 0xFFFFFFFF);
  test_style_put_color(s, "normal", "text_color", 0);
  test_style_put_color(s, "normal", "highlight_text_color", 0);
  test_style_put_color(s, "normal", "fg_color", 0);
  paint();
  // M = 26, cubic-in easing: line alpha trunc((i / 26)^3 x 255), opaque towards the edges and
  // clear in the middle. Screen row y is mask row y - 1 (draw_offset 1).
  struct {
    int32_t y;
    uint8_t alpha;
  } rows[] = {{1, 226}, {10, 59}, {27, 0}, {51, 200}, {52, 0}};  // top i = 25, 16; bottom i = 24
  // At y 1, mask row 0 is i = 25, and trunc((25 / 26)^3 × 255) = trunc(226.7) = 226.
  for (const auto& r : rows) EXPECT_EQ(pixel(50, r.y).rgba.a, r.alpha) << r.y;
}

TEST_F(TextSelectorTest, ALocaleSubscriptionEndsWithTheWidget) {
  locale_info_t* locale = locale_info_create("en", "US");
  locale_info_set(locale);
  options("a;b");
  text_selector_set_localize_options(ts, true);
  text_selector_set_localize_options(ts, true);  // one subscription, not two
  EXPECT_EQ(locale_info_change(locale, "zh", "CN"), RET_OK);
  EXPECT_EQ(all_options()[1].second, "b") << "no table: the text itself";
  widget_destroy(ts);
  // Runs idles so any deferred part of the destroy completes before the locale changes again.
  run_idles();
  EXPECT_EQ(locale_info_change(locale, "en", "US"), RET_OK);  // no handler of a freed selector
  locale_info_set(NULL);
  locale_info_destroy(locale);
}

}  // namespace
