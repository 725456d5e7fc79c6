#include "chart/tooltip.h"

#include "tests/chart/support/chart_fixture.h"

namespace {

class TooltipTest : public ChartTest {
 protected:
  void SetUp() override {
    ChartTest::SetUp();
    tip_widget = tooltip_create(chart, 0, 0, W, H);
    tip = (tooltip_t*)tip_widget;
    style_t* s = style_of(tip_widget);
    test_style_put_color(s, "normal", "fg_color", 0xFF0000FF);  // red cross-hair
    test_style_put_color(s, "normal", "symbol_bg_color", 0xFF00FF00);  // green symbols
    test_style_put_color(s, "normal", "bg_color", 0xFFFF0000);  // blue tip box
    test_style_put_int(s, "normal", "font_size", 10);
    test_style_put_int(s, "normal", "margin", 3);
  }
  // Moves the tooltip to a screen point and finishes the glide at once.
  void move(point_t p) {
    tooltip_move_to(tip_widget, p.x, p.y);
    if (tip->move_animator != NULL) {
      widget_animator_update(tip->move_animator, 1.0f);
      widget_animator_destroy(tip->move_animator);
      tip->move_animator = NULL;
    }
  }
  int32_t count_color(uint8_t r, uint8_t g, uint8_t b) {
    int32_t n = 0;
    for (int32_t py = 0; py < H; py++) {
      for (int32_t px = 0; px < W; px++) {
        color_t c = pixel(px, py);
        n += (c.rgba.r == r && c.rgba.g == g && c.rgba.b == b) ? 1 : 0;
      }
    }
    return n;
  }
  // The blue box: its bounds on the display.
  rect_t box() {
    int32_t l = W, t = H, r = -1, b = -1;
    for (int32_t py = 0; py < H; py++) {
      for (int32_t px = 0; px < W; px++) {
        if (pixel(px, py).rgba.b == 255 && pixel(px, py).rgba.r == 0) {
          l = std::min(l, px), t = std::min(t, py), r = std::max(r, px), b = std::max(b, py);
        }
      }
    }
    return rect_init(l, t, r - l + 1, b - t + 1);
  }

  widget_t* tip_widget = NULL;
  tooltip_t* tip = NULL;
};

ret_t failing_text(void*, const void*, wstr_t*) { return RET_FAIL; }

TEST_F(TooltipTest, NothingIsDrawnBeforeTheFirstMove) {
  series({10, 20, 30, 40, 50});
  layout_and_paint();
  EXPECT_EQ(count_color(255, 0, 0), 0);
  EXPECT_EQ(count_color(0, 0, 255), 0);
}

TEST_F(TooltipTest, MovingGlidesUnlessAlreadyThere) {
  widget_t* s = series({10, 20, 30, 40, 50});
  layout_and_paint();
  point_t p = screen_point(s, 2);
  tooltip_move_to(tip_widget, p.x, p.y);
  ASSERT_NE(tip->move_animator, nullptr);
  EXPECT_TRUE(tip->shown);
  // While gliding only the cross-hair is drawn (at the start point, x 0).
  paint();
  EXPECT_EQ(pixel(0, 10).rgba.r, 255);
  EXPECT_EQ(count_color(0, 255, 0), 0);
  EXPECT_EQ(count_color(0, 0, 255), 0);
  widget_animator_update(tip->move_animator, 1.0f);
  widget_animator_destroy(tip->move_animator);
  tip->move_animator = NULL;
  tooltip_move_to(tip_widget, p.x, p.y);
  EXPECT_EQ(tip->move_animator, nullptr);  // already there: no glide
  EXPECT_EQ(tip->down_x, p.x);
}

TEST_F(TooltipTest, MarksThePointAndListsEverySeriesThere) {
  widget_t* a = series({10, 20, 30, 40, 50});
  widget_t* b = series({60, 70, 80, 90, 95});
  layout_and_paint();
  point_t pa = screen_point(a, 1), pb = screen_point(b, 1);
  move(pa);
  paint();
  // Vertical chart: the cross-hair is a full-height vertical line at the point's x.
  EXPECT_EQ(pixel(pa.x, 0).rgba.r, 255);
  EXPECT_EQ(pixel(pa.x, H - 1).rgba.r, 255);
  // A 7 x 7 symbol on each series' point.
  EXPECT_EQ(pixel(pa.x + 2, pa.y + 3).rgba.g, 255);
  EXPECT_EQ(pixel(pb.x - 3, pb.y - 2).rgba.g, 255);
  // Two lines of 10 pixels with a spacer of 2 and margins of 3: 3 + 20 + 2 + 3 high, placed
  // 10 pixels right of and below the points (below the higher one).
  rect_t r = box();
  EXPECT_EQ(r.h, 28);
  EXPECT_EQ(r.x, pa.x + 10);
  EXPECT_EQ(r.y, std::min(pa.y, pb.y) + 10);
}

TEST_F(TooltipTest, ASeriesWithoutTextStillTakesItsLine) {
  widget_t* a = series({10, 20, 30, 40, 50});
  widget_t* b = series({60, 70, 80, 90, 95});
  series_set_tooltip_formatter(b, failing_text, NULL);
  layout_and_paint();
  move(screen_point(a, 1));
  paint();
  EXPECT_EQ(box().h, 28);
}

// A title with line breaks spans several lines of the tip; each of them takes its series'
// colour, and the next series' line still takes the next colour.
TEST_F(TooltipTest, ATitleWithLineBreaksKeepsItsSeriesColour) {
  const int32_t LINE = 16;
  test_style_put_int(style_of(tip_widget), "normal", "font_size", LINE);
  test_style_put_int(style_of(tip_widget), "normal", "spacer", 0);
  struct {
    const char* title;
    int32_t lines;  // lines the first series takes in the tip
  } cases[] = {{"A\nB", 2}, {"A\n", 2}, {"A\nB\nC\nD\n\n\n", 7}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.title);
    widget_t* a = series({10, 20, 30, 40, 50});
    widget_t* b = series({60, 70, 80, 90, 95});
    // fg_color names the series in the tip and paints nothing of a line series.
    test_style_put_color(style_of(a), "normal", "fg_color", 0xFFFF00FF);  // magenta
    test_style_put_color(style_of(b), "normal", "fg_color", 0xFF00FFFF);  // yellow
    ASSERT_EQ(series_set_title(a, k.title), RET_OK);
    ASSERT_EQ(series_set_title(b, "B"), RET_OK);
    layout_and_paint();
    move(screen_point(a, 1));
    paint();
    rect_t r = box();
    // Pixels of one colour on line `line` of the tip, within the box and the display.
    auto count_on_line = [&](int32_t line, uint32_t rgb) {
      int32_t n = 0;
      int32_t top = r.y + 3 + line * LINE;
      for (int32_t py = top; py < top + LINE && py < H; py++) {
        for (int32_t px = r.x; px < r.x + r.w && px < W; px++) {
          color_t c = pixel(px, py);
          n += ((uint32_t)c.rgba.r << 16 | (uint32_t)c.rgba.g << 8 | c.rgba.b) == rgb ? 1 : 0;
        }
      }
      return n;
    };
    EXPECT_GT(count_on_line(0, 0xFF00FF), 0);
    EXPECT_EQ(count_on_line(0, 0xFFFF00), 0);
    // The line of the second series, where it fits on the display.
    if (r.y + 3 + (k.lines + 1) * LINE <= H) {
      EXPECT_GT(count_on_line(k.lines, 0xFFFF00), 0);
      EXPECT_EQ(count_on_line(k.lines, 0xFF00FF), 0);
    }
    widget_destroy(a);
    widget_destroy(b);
  }
}

ret_t text_of_context(void* ctx, const void*, wstr_t* text) {
  return wstr_set_utf8(text, (const char*)ctx);
}

// The box is as high as the lines of its text and as wide as the widest line: a text with
// breaks is as wide as its widest line alone. Font 10, spacer 2, margins 3: 6 + 10 L + 2 (L - 1).
TEST_F(TooltipTest, TheBoxHoldsEveryLineOfItsText) {
  widget_t* a = series({10, 20, 30, 40, 50});
  const char* WIDEST = "WWWWWWWWWW";
  struct {
    const char* text;
    int32_t h;
  } cases[] = {{WIDEST, 16}, {"WWWWWWWWWW\nB", 28}, {"B\nWWWWWWWWWW", 28},
               {"WWWWWWWWWW\n\n", 40}, {"A\nB\nWWWWWWWWWW", 40}};
  layout_and_paint();
  move(screen_point(a, 1));
  int32_t one_line_w = 0;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    series_set_tooltip_formatter(a, text_of_context, (void*)k.text);
    paint();
    rect_t r = box();
    EXPECT_EQ(r.h, k.h);
    if (k.text == WIDEST) one_line_w = r.w;
    EXPECT_EQ(r.w, one_line_w);
  }
  EXPECT_GT(one_line_w, 6 + 10 * 5);  // ten wide letters of a 10-pixel font do take room
}

// The cross-hair runs over the plot only, not through the margins where the axes' labels are.
TEST_F(TooltipTest, TheLineStaysInsideThePlot) {
  style_t* cs = style_of(chart);
  test_style_put_int(cs, "normal", "margin_top", 10);
  test_style_put_int(cs, "normal", "margin_bottom", 20);
  widget_t* a = series({10, 20, 30, 40, 50});
  layout_and_paint();
  point_t p = screen_point(a, 1);
  move(p);
  paint();
  EXPECT_EQ(pixel(p.x, 10).rgba.r, 255);  // first row of the plot
  EXPECT_EQ(pixel(p.x, H - 21).rgba.r, 255);  // last row of the plot
  EXPECT_EQ(pixel(p.x, 9).rgba.r, 0);  // top margin
  EXPECT_EQ(pixel(p.x, H - 20).rgba.r, 0);  // bottom margin, the time labels' place
  EXPECT_EQ(pixel(p.x, H - 1).rgba.r, 0);
}

TEST_F(TooltipTest, ATipPastTheRightEdgeGoesLeftOfThePoints) {
  widget_t* a = series({10, 20, 30, 40, 50});
  layout_and_paint();
  point_t p = screen_point(a, 4);  // the last sample, at the right end
  move(p);
  paint();
  rect_t r = box();
  EXPECT_LE(r.x + r.w, (int32_t)W);
  // Beside the point on its left, or flush with the right edge when that is further left.
  int32_t beside = p.x - r.w - 10, flush = W - r.w - 1;
  EXPECT_EQ(r.x, std::max(0, std::min(beside, flush)));
}

TEST_F(TooltipTest, SymbolsBelowOnePixelAreNotDrawn) {
  widget_t* a = series({10, 20, 30, 40, 50});
  widget_set_prop_str(tip_widget, "symbol", "{size:0.5}");
  widget_set_prop_str(tip_widget, "tip", "{show:false}");
  EXPECT_FALSE(widget_get_prop_bool(tip_widget, "tip:show", true));
  layout_and_paint();
  move(screen_point(a, 2));
  paint();
  EXPECT_EQ(count_color(0, 255, 0), 0);
  EXPECT_GT(count_color(255, 0, 0), 0);
}

}  // namespace
