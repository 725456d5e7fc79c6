/*
 * Tests widget_layout_icon_text, which splits a content rect into a text rect and an icon rect
 * from the icon position code, font size, text width, icon size and spacer. A second test paints
 * two widgets in the harness and checks where the blue pixels of its 16x16 icon land for the
 * automatic position. The table test checks each case's exact rects and, for left and right, that
 * the text width is never negative and that text and icon do not overlap.
 */
#include <gtest/gtest.h>

#include "framework/widget/widget_paint.h"
#include "support/paint_harness.h"

namespace {

// r is the content rect, fs the font size, tw the text width, at the position code, iw and ih the
// icon size; text and icon are the expected results.
struct split_case_t {
  const char* what;
  rect_t r;
  int32_t fs;
  float tw;
  int32_t at;
  uint32_t iw;
  uint32_t ih;
  int32_t spacer;
  rect_t text;
  rect_t icon;
};

bool same(const rect_t& a, const rect_t& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(IconTextLayout, SplitsByIconPosition) {
  // For example, "left square" makes a 40x40 icon square at x 0 and starts the text at 40 + 2 =
  // 42, width 100 - 42 = 58. In "above", the text takes the bottom 18 rows at y 10 + 70 - 18 = 62,
  // and the icon gets 70 - 18 - 2 = 50 rows from y 10.
  const split_case_t cases[] = {
      {"left square", {0, 0, 100, 40}, 18, 30, 1, 32, 32, 2, {42, 0, 58, 40}, {0, 0, 40, 40}},
      {"other as left", {0, 0, 100, 40}, 18, 30, 9, 32, 32, 2, {42, 0, 58, 40}, {0, 0, 40, 40}},
      {"right", {0, 0, 100, 40}, 18, 30, 2, 32, 32, 2, {0, 0, 58, 40}, {60, 0, 40, 40}},
      {"above", {0, 10, 100, 70}, 18, 30, 3, 32, 32, 2, {0, 62, 100, 18}, {0, 10, 100, 50}},
      {"below", {0, 0, 100, 80}, 18, 30, 4, 32, 32, 2, {0, 0, 100, 18}, {0, 20, 100, 60}},
      // free = 100 - 2 - 30 - 16 = 52: icon at 26, text at 16 + 2 + 26.
      {"centred pair", {0, 0, 100, 40}, 18, 30, 5, 16, 16, 2, {44, 0, 30, 40}, {26, 12, 16, 16}},
      // A wide icon on the right: the text ends before it instead of running under it.
      {"wide right", {0, 0, 100, 40}, 18, 30, 2, 70, 20, 2, {0, 0, 28, 40}, {30, 0, 70, 40}},
      // The icon square is wider than the content: the text gets width 0, never negative.
      {"narrow left", {0, 0, 30, 40}, 18, 30, 1, 32, 32, 2, {42, 0, 0, 40}, {0, 0, 40, 40}},
      {"narrow right", {0, 0, 30, 40}, 18, 30, 2, 32, 32, 2, {0, 0, 0, 40}, {0, 0, 30, 40}},
  };
  for (const split_case_t& c : cases) {
    rect_t text;
    rect_t icon;
    ASSERT_EQ(widget_layout_icon_text(&c.r, c.fs, c.tw, c.at, c.iw, c.ih, c.spacer, &text, &icon),
              RET_OK)
        << c.what;
    EXPECT_TRUE(same(text, c.text)) << c.what << ": text " << text.x << "," << text.y << ","
                                    << text.w << "," << text.h;
    EXPECT_TRUE(same(icon, c.icon)) << c.what << ": icon " << icon.x << "," << icon.y << ","
                                    << icon.w << "," << icon.h;
    if (c.at == 1 || c.at == 2) {
      EXPECT_GE(text.w, 0) << c.what;
      // Text and icon overlap only if neither lies wholly on one side of the other; empty text
      // counts as apart.
      bool apart = text.w == 0 || text.x + text.w <= icon.x || icon.x + icon.w <= text.x;
      EXPECT_TRUE(apart) << c.what;
    }
  }
}

TEST(IconTextLayout, OneOutputOrTooLargeASpacer) {
  rect_t r = {1, 2, 30, 20};
  rect_t out;
  // With only one output given, that output gets the whole rect, even with a spacer of 99.
  EXPECT_EQ(widget_layout_icon_text(&r, 18, 0, 1, 8, 8, 99, &out, NULL), RET_OK);
  EXPECT_TRUE(same(out, r));
  EXPECT_EQ(widget_layout_icon_text(&r, 18, 0, 1, 8, 8, 99, NULL, &out), RET_OK);
  EXPECT_TRUE(same(out, r));
  rect_t icon;
  // With both outputs given, a spacer of 20 in this 30x20 rect is rejected, and so is a call with
  // no output.
  EXPECT_EQ(widget_layout_icon_text(&r, 18, 0, 1, 8, 8, 20, &out, &icon), RET_BAD_PARAMS);
  EXPECT_EQ(widget_layout_icon_text(&r, 18, 0, 1, 8, 8, 2, NULL, NULL), RET_BAD_PARAMS);
}

class IconTextPaintTest : public PaintTest {};

// The 16 x 16 icon of the harness with the text "A": where the blue pixels land.
TEST_F(IconTextPaintTest, AutomaticPositionPutsTheIconAboveWhenHighEnough) {
  // The two widgets share the same icon and font size and differ only in shape, so the automatic
  // position picks differently for each.
  widget_t* tall = widget_create(win, widget_base_vt(), 0, 0, 60, 60);
  style_t* s = style_of(tall);
  test_style_put_str(s, "normal", "icon", "icon");
  test_style_put_int(s, "normal", "font_size", 18);
  widget_set_text_utf8(tall, "A");
  widget_t* flat = widget_create(win, widget_base_vt(), 0, 80, 100, 30);
  s = style_of(flat);
  test_style_put_str(s, "normal", "icon", "icon");
  test_style_put_int(s, "normal", "font_size", 18);
  widget_set_text_utf8(flat, "A");
  paint();
  // Tall: 60 > 16 + 18, the icon is centred in (0, 0, 60, 60 - 18 - 2).
  EXPECT_TRUE(pixel(30, 20).rgba.b == 255 && pixel(30, 20).rgba.r == 0);
  // The icon is centred in a 60x40 area, so it covers rows 12 to 27, and row 5 stays empty.
  EXPECT_EQ(pixel(30, 5).color, 0u);
  // Flat: 30 < 16 + 18, the icon sits in the 30 x 30 square on the left.
  EXPECT_EQ(pixel(15, 95).rgba.b, 255);
  // The icon centred in the 30x30 square covers x 7 to 22, so x 50 gets none of its blue.
  EXPECT_EQ(pixel(50, 95).rgba.b, 0);
}

}  // namespace
