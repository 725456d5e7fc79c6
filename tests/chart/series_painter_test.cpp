#include "chart/series_painter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "chart/series_data_ops.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "test_style.h"
#include "tests/chart/support/pixel_canvas.h"

namespace {

// Coverage c gives the alpha (int)(c * 255) over black: 0.5 blends to about 127.
const int HALF = 127;

class AaLineTest : public PixelCanvasTest {
 protected:
  void SetUp() override {
    PixelCanvasTest::SetUp();
    canvas_set_stroke_color(&c, blue);
  }
  void expect_near(int x, int y, int expected) {
    EXPECT_NEAR(coverage(x, y), expected, 1) << "at " << x << "," << y;
  }
  const color_t blue = color_init(0, 0, 255, 255);
};

TEST_F(AaLineTest, HorizontalLineHasHalfEnds) {
  ASSERT_EQ(canvas_draw_aa_line(&c, 0, 0, 10, 0), RET_OK);
  expect_near(0, 0, HALF);
  for (int x = 1; x <= 9; x++) expect_near(x, 0, 255);
  expect_near(10, 0, HALF);
  expect_near(11, 0, 0);
  EXPECT_EQ(count_lit(), 11);
}

TEST_F(AaLineTest, ShallowSlopeSplitsCoverage) {
  // (0,0) to (4,2): gradient 0.5; worked pixel by pixel.
  canvas_draw_aa_line(&c, 0, 0, 4, 2);
  const struct {
    int x, y, cover;
  } expected[] = {
      {0, 0, HALF}, {1, 0, HALF}, {1, 1, HALF}, {2, 1, 255},
      {3, 1, HALF}, {3, 2, HALF}, {4, 2, HALF},
  };
  for (const auto& p : expected) expect_near(p.x, p.y, p.cover);
  EXPECT_EQ(count_lit(), 7);
  // Swapped ends draw the same pixels.
  clear();
  canvas_draw_aa_line(&c, 4, 2, 0, 0);
  for (const auto& p : expected) expect_near(p.x, p.y, p.cover);
}

TEST_F(AaLineTest, SteepLineRunsAlongY) {
  canvas_draw_aa_line(&c, 3, 0, 3, 5);
  expect_near(3, 0, HALF);
  for (int y = 1; y <= 4; y++) expect_near(3, y, 255);
  expect_near(3, 5, HALF);
  EXPECT_EQ(count_lit(), 6);
}

TEST_F(AaLineTest, ZeroLengthAndClipping) {
  canvas_draw_aa_line(&c, 5, 5, 5, 5);
  EXPECT_EQ(count_lit(), 0);
  // Ends far outside the display: only the pixels inside are touched.
  ASSERT_EQ(canvas_draw_aa_line(&c, -100, 3, 200, 3), RET_OK);
  for (int x = 0; x < W; x++) expect_near(x, 3, 255);
  EXPECT_EQ(count_lit(), W);
}

TEST_F(AaLineTest, LineJustAboveTheTopEdgeLightsOnlyTheTopRow) {
  // (0,1) to (20,-1): y = 1 - x / 10, above row 0 from x = 11 on. At x = 15 the line is at
  // y = -0.5: row 0 gets half the coverage and row 1 none.
  canvas_draw_aa_line(&c, 0, 1, 20, -1);
  expect_near(15, 0, HALF);
  expect_near(12, 0, 204);  // y = -0.2: 0.8 of a pixel
  for (int x = 11; x <= 20; x++) expect_near(x, 1, 0);
}

TEST_F(AaLineTest, StrokeColourIsRestored) {
  canvas_draw_aa_line(&c, 0, 0, 4, 2);
  EXPECT_EQ(lcd->stroke_color.color, blue.color);
  // The next line is drawn at full strength, not with the last pixel's coverage.
  canvas_draw_aa_line(&c, 0, 10, 10, 10);
  expect_near(5, 10, 255);
}

TEST_F(AaLineTest, ClipKeepsExactlyThePixelsInsideIt) {
  const struct {
    int x0, y0, x1, y1;
  } lines[] = {
      {-40, 5, 60, 9},    // shallow, through the clip
      {3, -30, 9, 50},    // steep, through it
      {10, 2, 10, 20},    // vertical
      {-5, 12, 40, 12},   // horizontal
      {0, 0, 31, 23},     // diagonal
      {-20, -20, -2, -5}, // wholly outside the display
      {12, -10, 14, 5},   // ends on the row above the clip
      {21, 3, 30, 20},    // right of the clip
      {19, 16, 25, 30},   // starts on the clip's corner
  };
  const rect_t clip = rect_init(8, 6, 12, 10);  // x 8..19, y 6..15
  for (const auto& l : lines) {
    clear();
    canvas_draw_aa_line(&c, l.x0, l.y0, l.x1, l.y1);
    std::vector<int> whole;
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < W; x++) whole.push_back(coverage(x, y));
    }
    clear();
    canvas_set_clip_rect(&c, &clip);
    canvas_draw_aa_line(&c, l.x0, l.y0, l.x1, l.y1);
    canvas_set_clip_rect(&c, NULL);
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < W; x++) {
        bool inside = x >= 8 && x <= 19 && y >= 6 && y <= 15;
        ASSERT_EQ(coverage(x, y), inside ? whole[(size_t)(y * W + x)] : 0)
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1 << " at " << x << "," << y;
      }
    }
  }
}

// The painters over draw points, on a display that has a vector canvas.
class PainterTest : public PixelCanvasTest {
 protected:
  void SetUp() override {
    am = vgcanvas_asset_manager_create();
    vgcanvas_asset_manager_set(am);
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    PixelCanvasTest::SetUp();
    vg = canvas_get_vgcanvas(&c);
    ASSERT_NE(vg, nullptr);
    style = test_style_create(false, NULL);
  }
  void TearDown() override {
    drop_points();
    style_destroy(style);
    PixelCanvasTest::TearDown();
    vgcanvas_install_for_lcd_mem(nullptr);
    vgcanvas_asset_manager_set(nullptr);
    vgcanvas_asset_manager_destroy(am);
  }
  struct P {
    float x, y;
    color_t color;
  };
  // Draw points, oldest first.
  void plain(std::initializer_list<series_float_point_t> list) {
    drop_points();
    points = series_fifo_default_create((uint32_t)list.size(), sizeof(series_float_point_t));
    for (const series_float_point_t& q : list) {
      series_fifo_push(points, &q, 1);
    }
  }
  void colorful(std::initializer_list<P> list) {
    drop_points();
    points = series_fifo_default_create((uint32_t)list.size(), sizeof(series_colorful_point_t));
    for (const P& p : list) {
      series_colorful_point_t q = {p.x, p.y, p.color};
      series_fifo_push(points, &q, 1);
    }
  }
  void drop_points() {
    if (points != NULL) ve_object_unref(VE_OBJECT(points));
    points = NULL;
  }
  void put_color(const char* name, color_t color) {
    test_style_put_color(style, "normal", name, color.color);
  }
  void put_int(const char* name, int32_t n) { test_style_put_int(style, "normal", name, n); }
  color_t px(int x, int y) {
    bitmap_t view;
    lcd_mem_draw_bitmap(lcd, &view);
    color_t p;
    bitmap_get_pixel(&view, (uint32_t)x, (uint32_t)y, &p);
    return p;
  }
  uint32_t count() { return series_fifo_get_size(points); }

  const color_t blue = color_init(0, 0, 255, 255);
  const color_t red = color_init(255, 0, 0, 255);
  const color_t hidden = color_init(0, 0, 255, 0);
  vgcanvas_asset_manager_t* am = nullptr;
  vgcanvas_t* vg = nullptr;
  style_t* style = nullptr;
  series_fifo_t* points = nullptr;
};

TEST_F(PainterTest, LinesNeedAColourAndGoThroughTheCanvasOnlyWhenThin) {
  plain({{2, 5}, {12, 5}, {12, 15}});
  ASSERT_EQ(series_draw_lines(NULL, &c, vg, style, 0, 0, points, 0, count()), RET_OK);
  EXPECT_EQ(count_lit(), 0);  // transparent by default

  put_color("line_border_color", blue);
  ASSERT_EQ(series_draw_lines(NULL, &c, vg, style, 0, 0, points, 0, count()), RET_OK);
  EXPECT_EQ(coverage(7, 5), 255);
  EXPECT_EQ(coverage(12, 10), 255);
  EXPECT_EQ(coverage(7, 4), 0);  // one pixel thin
  // The oldest end would only be half covered by its line: it gets a pixel of its own.
  EXPECT_EQ(coverage(2, 5), 255);

  // Any other width takes the vector path, which centres the line on the placed pixel centre.
  clear();
  put_int("line_border_width", 2);
  ASSERT_EQ(series_draw_lines(NULL, &c, vg, style, 0, 0, points, 0, count()), RET_OK);
  EXPECT_EQ(coverage(7, 5), 255);
  EXPECT_GT(coverage(7, 4), 0);
  EXPECT_GT(coverage(7, 6), 0);
  EXPECT_EQ(series_draw_lines(NULL, &c, NULL, style, 0, 0, points, 0, count()), RET_BAD_PARAMS);
}

TEST_F(PainterTest, ColourfulSegmentsTakeTheNewerColourAndHiddenPointsStartNone) {
  put_int("line_border_width", 2);
  colorful({{2, 5, red}, {12, 5, blue}, {22, 5, hidden}});
  ASSERT_EQ(series_draw_colorful_lines(NULL, &c, vg, style, 0, 0, points, 0, count()), RET_OK);
  EXPECT_EQ(px(7, 5).rgba.b, 255);
  EXPECT_EQ(px(7, 5).rgba.r, 0);
  EXPECT_EQ(px(17, 5).color, px(17, 15).color);  // the hidden newest point drew nothing

  // Plain area and colourful area close down to the baseline at the series origin.
  clear();
  colorful({{4, -10, blue}, {14, -10, blue}});
  ASSERT_EQ(series_draw_colorful_area(NULL, vg, style, 0, 20, points, 0, count(), true), RET_OK);
  EXPECT_EQ(coverage(9, 15), 255);
  EXPECT_EQ(coverage(9, 5), 0);
  EXPECT_EQ(coverage(20, 15), 0);
}

TEST_F(PainterTest, AreaFillsDownToTheBaseline) {
  plain({{4, -10}, {14, -10}});
  ASSERT_EQ(series_draw_area(NULL, vg, style, 0, 20, points, 0, count(), true), RET_OK);
  EXPECT_EQ(count_lit(), 0);
  put_color("area_color", blue);
  ASSERT_EQ(series_draw_area(NULL, vg, style, 0, 20, points, 0, count(), true), RET_OK);
  EXPECT_EQ(coverage(9, 15), 255);
  EXPECT_EQ(coverage(9, 5), 0);
  EXPECT_EQ(coverage(20, 15), 0);
  // A horizontal series closes to the baseline at the left.
  clear();
  plain({{10, 4}, {10, 14}});
  ASSERT_EQ(series_draw_area(NULL, vg, style, 2, 0, points, 0, count(), false), RET_OK);
  EXPECT_EQ(coverage(6, 9), 255);
  EXPECT_EQ(coverage(16, 9), 0);
}

TEST_F(PainterTest, SmoothLineThroughCollinearPointsIsStraight) {
  put_color("line_border_color", blue);
  put_int("line_border_width", 2);
  plain({{2, 2}, {8, 8}, {14, 14}, {20, 20}});
  ASSERT_EQ(series_draw_smooth_lines(NULL, vg, style, 0, 0, points, 0, count(), true), RET_OK);
  for (int x = 4; x <= 18; x++) {
    EXPECT_GT(coverage(x, x), 128) << x;
    EXPECT_EQ(coverage(x, x + 3), 0) << x;
    EXPECT_EQ(coverage(x + 3, x), 0) << x;
  }
}

TEST_F(PainterTest, SymbolOfSizeThreeCoversSevenBySeven) {
  plain({{10, 10}});
  put_color("symbol_bg_color", blue);
  ASSERT_EQ(series_draw_symbols(NULL, &c, style, 0, 0, points, 0, count(), 3), RET_OK);
  EXPECT_EQ(coverage(7, 7), 255);
  EXPECT_EQ(coverage(13, 13), 255);
  EXPECT_EQ(count_lit(), 49);
  clear();
  ASSERT_EQ(series_draw_symbols(NULL, &c, style, 0, 0, points, 0, count(), 0), RET_OK);
  EXPECT_EQ(count_lit(), 0);
}

TEST_F(PainterTest, BarsGrowFromTheBaselineAndRoundOnlyFromRadiusFour) {
  put_color("fg_color", blue);
  plain({{5, -20}});
  ASSERT_EQ(series_draw_bars(NULL, &c, vg, style, 0, 22, points, 0, count(), 4, true, false),
            RET_OK);
  // Height -21 from row 22: rows 2 to 22.
  for (int y = 2; y <= 22; y++) EXPECT_EQ(coverage(6, y), 255) << y;
  EXPECT_EQ(coverage(6, 1), 0);
  EXPECT_EQ(coverage(6, 23), 0);
  EXPECT_EQ(coverage(9, 10), 0);

  // Min/max bars run from min to max: a 10 x 10 block at (4, 4).
  clear();
  drop_points();
  points = series_fifo_default_create(1, sizeof(series_minmax_point_t));
  series_minmax_point_t mm = {4, 4, 4, 13};
  series_fifo_push(points, &mm, 1);
  put_int("round_radius", 3);
  ASSERT_EQ(series_draw_bars(NULL, &c, vg, style, 0, 0, points, 0, 1, 10, true, true), RET_OK);
  EXPECT_EQ(coverage(4, 4), 255);  // plain corner
  EXPECT_EQ(coverage(13, 13), 255);
  EXPECT_EQ(count_lit(), 100);

  clear();
  put_int("round_radius", 4);
  ASSERT_EQ(series_draw_bars(NULL, &c, vg, style, 0, 0, points, 0, 1, 10, true, true), RET_OK);
  EXPECT_LT(coverage(4, 4), 128);  // rounded corner
  EXPECT_EQ(coverage(9, 9), 255);
}

}  // namespace
