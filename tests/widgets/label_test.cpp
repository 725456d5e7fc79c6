/*
 * Tests the label widget and the line parser it shares, on a harness canvas set to a 16-pixel
 * font. lines runs the parser over UTF-16 text, collects each line and checks that the count
 * matches total_lines. inked_rows and rightmost_ink scan the painted display for pixels that are
 * not transparent, which measures layout without knowing glyph shapes. The tests cover line
 * breaks, wrapping, zero width, the value and length properties, resize to content, auto size and
 * painting.
 */
#include "widgets/label.h"

#include "graphics/text/line_parser.h"

#include <string>

#include "core/value.h"
#include "core/wstr.h"
#include "framework/widget/widget_factory.h"
#include "framework/window/window.h"
#include "paint_harness.h"
#include "widgets/base_widgets.h"

namespace {

// Widens each byte to one char16_t, so it is correct only for ASCII.
std::u16string u(const char* s) { return std::u16string(s, s + strlen(s)); }

class LabelTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // width_of and the parser measure with this same 16-pixel font that styled gives the labels.
    canvas_set_font(&canvas, NULL, 16);
  }
  // The lines a parser finds, each without its break but with a consumed blank.
  std::vector<std::u16string> lines(const std::u16string& text, uint32_t width, bool wrap,
                                    bool word_wrap, uint32_t* paragraphs = NULL) {
    line_parser_t p;
    std::vector<std::u16string> out;
    EXPECT_EQ(line_parser_init(&p, &canvas, (const wchar16_t*)text.data(), text.size(), 16,
                               width, wrap, word_wrap),
              RET_OK);
    // The loop runs until next returns something other than RET_OK, such as RET_EOS.
    while (line_parser_next(&p) == RET_OK) {
      out.emplace_back((const char16_t*)p.line, p.line_size);
    }
    EXPECT_EQ(out.size(), p.total_lines);
    if (paragraphs != NULL) *paragraphs = (uint32_t)p.total_paragraphs;
    line_parser_deinit(&p);
    return out;
  }
  // Black 16-pixel text, so that line pitches and ink are known.
  void styled(widget_t* l) {
    style_t* s = style_of(l);
    test_style_put_int(s, "normal", "font_size", 16);
    test_style_put_color(s, "normal", "text_color", 0xFF000000);
  }
  uint32_t width_of(const char* text) {
    std::u16string s = u(text);
    return (uint32_t)canvas_measure_text(&canvas, (const wchar16_t*)s.data(), s.size());
  }
  widget_t* label_with(const char* text, int32_t w, int32_t h) {
    widget_t* l = label_create(win, 0, 0, w, h);
    widget_set_text_utf8(l, text);
    styled(l);
    return l;
  }
  // Rows of the display that hold any ink.
  std::vector<int32_t> inked_rows() {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < H; y++) {
      for (int32_t x = 0; x < W; x++) {
        if (pixel(x, y).rgba.a != 0) {
          rows.push_back(y);
          break;
        }
      }
    }
    return rows;
  }
  int32_t rightmost_ink() {
    int32_t right = -1;
    for (int32_t y = 0; y < H; y++) {
      for (int32_t x = 0; x < W; x++) {
        if (pixel(x, y).rgba.a != 0 && x > right) right = x;
      }
    }
    return right;
  }
};

// LF, CR LF and a lone CR each end a line and stay in it. A trailing "\n" adds no empty line, so
// "ab\r\ncd\rx\n" gives three lines and three paragraphs.
TEST_F(LabelTest, LinesEndAfterTheirBreaksWhetherWrappedOrNot) {
  uint32_t paragraphs = 0;
  EXPECT_EQ(lines(u("ab\ncd"), 1000, false, false, &paragraphs),
            (std::vector<std::u16string>{u("ab\n"), u("cd")}));
  EXPECT_EQ(paragraphs, 2u);
  EXPECT_EQ(lines(u("ab\r\ncd\rx\n"), 1000, true, false, &paragraphs),
            (std::vector<std::u16string>{u("ab\r\n"), u("cd\r"), u("x\n")}));
  EXPECT_EQ(paragraphs, 3u);
  EXPECT_EQ(lines(u("no break"), 1000, true, true).size(), 1u);
}

TEST_F(LabelTest, WordWrapBreaksBetweenWordsAndConsumesTheBlank) {
  // Room for "hello w" but not "hello wo": the break moves back to the blank.
  uint32_t width = width_of("hello wo") - 1;
  EXPECT_EQ(lines(u("hello world"), width, true, true),
            (std::vector<std::u16string>{u("hello "), u("world")}));
  // Without word wrap the word is cut where the width ends.
  std::vector<std::u16string> cut = lines(u("hello world"), width, true, false);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], u("hello w"));
  EXPECT_EQ(cut[1], u("orld"));
}

TEST_F(LabelTest, AWordWiderThanTheLineIsCutInsideIt) {
  // The width leaves two spare pixels after "abcdef" but has no room for a seventh letter. Joining
  // the pieces must give back the whole word.
  std::vector<std::u16string> cut = lines(u("abcdefghijklmnop"), width_of("abcdef") + 2, true, true);
  ASSERT_GE(cut.size(), 2u);
  std::u16string joined;
  for (const std::u16string& l : cut) joined += l;
  EXPECT_EQ(joined, u("abcdefghijklmnop"));
  EXPECT_EQ(cut[0], u("abcdef"));
}

// The label shares the text layer's parser: at a width nothing fits in, every character stands
// on a line of its own and no text is lost.
TEST_F(LabelTest, ParserRefusesNoTextAndKeepsEveryCharacterAtZeroWidth) {
  // NULL text, zero size and zero font size are refused. A width of 0 puts 'a' and 'b' on lines of
  // one character each.
  line_parser_t p;
  const wchar16_t text[] = {'a', 'b', 0};
  EXPECT_EQ(line_parser_init(&p, &canvas, NULL, 2, 16, 100, true, true), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_init(&p, &canvas, text, 0, 16, 100, true, true), RET_BAD_PARAMS);
  EXPECT_EQ(line_parser_init(&p, &canvas, text, 2, 0, 100, true, true), RET_BAD_PARAMS);
  ASSERT_EQ(line_parser_init(&p, &canvas, text, 2, 16, 0, true, true), RET_OK);
  EXPECT_EQ(p.total_lines, 2u);
  ASSERT_EQ(line_parser_next(&p), RET_OK);
  EXPECT_EQ(p.line_size, 1u);
  ASSERT_EQ(line_parser_next(&p), RET_OK);
  EXPECT_EQ(p.line[0], 'b');
  EXPECT_EQ(line_parser_next(&p), RET_EOS);
  line_parser_deinit(&p);
}

// "12.5" reads back as 12.5. "abc", "12abc" and "" return RET_FAIL with the value at 0.
TEST_F(LabelTest, PropertiesRoundLengthAndReadTheTextAsAValue) {
  widget_t* l = label_with("12.5", 100, 30);
  value_t v;
  ASSERT_EQ(widget_get_prop(l, "value", &v), RET_OK);
  EXPECT_DOUBLE_EQ(value_double(&v), 12.5);
  for (const char* not_number : {"abc", "12abc", ""}) {
    widget_set_text_utf8(l, not_number);
    EXPECT_EQ(label_get_widget_vtable()->get_prop(l, "value", &v), RET_FAIL) << not_number;
    EXPECT_EQ(value_double(&v), 0);
  }

  const struct {
    double set;
    int32_t stored;
  } lengths[] = {{2.5, 3}, {-2.5, -3}, {2.4, 2}, {7, 7}};
  for (const auto& c : lengths) {
    ASSERT_EQ(widget_set_prop(l, "length", value_set_double(&v, c.set)), RET_OK);
    EXPECT_EQ(((label_t*)l)->length, c.stored) << c.set;
  }
  // Setting value 42 writes the text "42". Unknown properties and widgets that are not labels are
  // refused.
  widget_set_prop(l, "value", value_set_int(&v, 42));
  char text[16];
  widget_get_text_utf8(l, text, sizeof(text));
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(label_get_widget_vtable()->set_prop(l, "nothing", &v), RET_NOT_FOUND);
  EXPECT_EQ(label_set_line_wrap(win, true), RET_BAD_PARAMS);
  EXPECT_EQ(label_cast(win), nullptr);
}

// With zero arguments, the text wraps at the current width of 200. The height is a whole number of
// 18-pixel lines plus 4.
TEST_F(LabelTest, ResizeToContentWrapsAtTheWidgetWidthWhenNoMaximumIsSet) {
  widget_t* l = label_with("one two three four five six seven eight nine ten", 200, 10);
  label_set_line_wrap(l, true);
  label_set_word_wrap(l, true);
  ASSERT_EQ(label_resize_to_content(l, 0, 0, 0, 0), RET_OK);
  EXPECT_EQ(l->w, 200);
  // At least two lines of 16 + 2 pixels, plus the margins of 2 above and below.
  EXPECT_GE(l->h, 2 * 18 + 4);
  EXPECT_EQ((l->h - 4) % 18, 0);

  // A single line is sized to its text width plus 4 by 18 plus 4. Passing 100 and 50 in the second
  // and fourth places gives exactly 100 by 50.
  widget_t* one = label_with("ab", 200, 10);
  ASSERT_EQ(label_resize_to_content(one, 0, 0, 0, 0), RET_OK);
  EXPECT_EQ(one->w, (int32_t)width_of("ab") + 4);
  EXPECT_EQ(one->h, 18 + 4);
  ASSERT_EQ(label_resize_to_content(one, 100, 0, 50, 0), RET_OK);
  EXPECT_EQ(one->w, 100);
  EXPECT_EQ(one->h, 50);
  EXPECT_EQ(label_resize_to_content(win, 0, 0, 0, 0), RET_BAD_PARAMS);
}

// A max_w of -20 under a 150-wide parent allows at most 130, so the long text wraps to more than
// one line.
TEST_F(LabelTest, AutoSizeKeepsANegativeMaximumRelativeToTheParent) {
  widget_t* parent = widget_create(win, widget_base_vt(), 0, 0, 150, 100);
  widget_t* l = label_create(parent, 0, 0, 10, 10);
  styled(l);
  widget_set_text_utf8(l, "a rather long text that is much wider than its parent");
  label_set_max_w(l, -20);
  widget_set_auto_adjust_size(l, true);
  ASSERT_EQ(label_get_widget_vtable()->auto_adjust_size(l), RET_OK);
  EXPECT_LE(l->w, 130);
  EXPECT_GT(l->h, 18);
}

// Painting "ab\ncd" gives two bands of ink, one per line. A length of 3 leaves that drawing
// unchanged, but on "abcdef" it moves the rightmost ink left by about the width of "def", within 2
// pixels.
TEST_F(LabelTest, ALineFeedPaintsTwoLinesAndLengthCutsOnlySingleLines) {
  widget_t* l = label_with("ab\ncd", W, H);
  paint();
  std::vector<int32_t> rows = inked_rows();
  ASSERT_FALSE(rows.empty());
  // Two bands of ink, one per line, separated by at least one blank row.
  int32_t gaps = 0;
  // Counts the places where the list of inked rows skips a row.
  for (size_t i = 1; i < rows.size(); i++) gaps += rows[i] != rows[i - 1] + 1;
  EXPECT_EQ(gaps, 1);

  label_set_length(l, 3);
  paint();
  EXPECT_EQ(inked_rows(), rows) << "length does not apply to several lines";

  widget_set_text_utf8(l, "abcdef");
  test_style_put_int(style_of(l), "normal", "text_align_h", 2);  // left: the cut shows at the right
  label_set_length(l, -1);
  paint();
  int32_t whole = rightmost_ink();
  label_set_length(l, 3);
  paint();
  int32_t three = rightmost_ink();
  EXPECT_GT(three, 0);
  EXPECT_NEAR(whole - three, (int32_t)width_of("def"), 2);
}

// A label from the factory starts with length -1. Once that factory is destroyed, registering
// again returns RET_BAD_PARAMS.
TEST_F(LabelTest, IsCreatedByTypeName) {
  widget_factory_t* factory = widget_factory_create();
  widget_factory_set(factory);
  ASSERT_EQ(base_widgets_register(), RET_OK);
  widget_t* l = widget_factory_create_widget(factory, "label", win, 0, 0, 10, 10);
  ASSERT_NE(label_cast(l), nullptr);
  EXPECT_EQ(((label_t*)l)->length, -1);
  widget_factory_destroy(factory);
  EXPECT_EQ(base_widgets_register(), RET_BAD_PARAMS);
}

}  // namespace
