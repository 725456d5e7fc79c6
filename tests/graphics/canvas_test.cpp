/*
 * Checks a canvas layer against a display that writes each primitive it receives into a string
 * log. Every test calls canvas functions and compares that log, the canvas's inclusive clip edges,
 * its origin or the return codes with expected values. The CanvasTest fixture builds a 100x100
 * recording display and an empty font manager in SetUp, initialises the canvas over them and
 * deinitialises it in TearDown. Each test therefore starts with the whole display as clip and the
 * origin at (0,0), and logged coordinates are display coordinates with the origin added and the
 * clip applied.
 */
#include "graphics/canvas/canvas.h"

#include <gtest/gtest.h>

#include "graphics/font/font_manager.h"
#include "graphics/gradient.h"
#include "graphics/vgcanvas.h"
#include "tests/graphics/support/recording_lcd.h"
#include "tests/graphics/support/recording_vgcanvas.h"

namespace {

using Log = std::vector<std::string>;

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 100, 100, &log);
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
  }
  void TearDown() override { canvas_deinit(&c); }
  rect_t clip() {
    rect_t r;
    canvas_get_clip_rect(&c, &r);
    return r;
  }
  // Reads the four edges straight from the canvas; unlike clip(), these are inclusive pixel
  // positions, so a full 100-pixel display shows right edge 99.
  std::vector<int32_t> clip_edges() {
    return {c.clip_left, c.clip_top, c.clip_right, c.clip_bottom};
  }
  Log log;
  recording_lcd_t lcd;
  font_manager_t fm = {};
  canvas_t c;
};

TEST_F(CanvasTest, TheClipIsCutToTheDisplayAndMayBeEmpty) {
  rect_t r = {-5, -5, 20, 20};
  canvas_set_clip_rect(&c, &r);
  // The rectangle covers pixels -5..14, and cutting to the display leaves 0..14.
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{0, 0, 14, 14}));
  canvas_set_clip_rect(&c, nullptr);
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{0, 0, 99, 99}));
  r = {10, 10, 0, 5};
  canvas_set_clip_rect(&c, &r);
  // Width 0 gives right = 10 + 0 - 1 = 9, below left = 10, so the clip is empty and the two draws
  // below reach the display not at all.
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{10, 10, 9, 14}));
  canvas_fill_rect(&c, 0, 0, 100, 100);
  canvas_draw_hline(&c, 0, 12, 50);
  EXPECT_TRUE(log.empty());
  // A negative size keeps the given pixel as the last one covered.
  r = {20, 20, -5, -5};
  canvas_set_clip_rect(&c, &r);
  // Pixels 20-5+1 = 16 through 20 are covered.
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{16, 16, 20, 20}));
  canvas_translate(&c, 3, 4);
  r = {20, 20, 5, 5};
  // With the flag the rectangle is moved by the origin (3,4) first: 20+3 = 23..27 and 20+4 =
  // 24..28.
  canvas_set_clip_rect_ex(&c, &r, true);
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{23, 24, 27, 28}));
}

// The hook is a capture-less lambda converted to a display function pointer, so the rectangle it
// receives goes through a static variable.
TEST(CanvasInit, TheClipIsTheWholeDisplayAlsoWhenTheDisplayClipsItself) {
  static rect_t told;
  struct {
    int32_t w, h;
    bool own_clip;
  } cases[] = {{100, 100, false}, {100, 100, true}, {320, 240, true}, {1, 1, true}};
  for (const auto& t : cases) {
    Log log;
    recording_lcd_t lcd;
    recording_lcd_init(&lcd, t.w, t.h, &log);
    // Starting from -1 lets the check below notice a hook that was never called.
    told = {-1, -1, -1, -1};
    if (t.own_clip) {
      lcd.base.set_clip_rect = [](lcd_t*, const rect_t* r) {
        told = *r;
        return RET_OK;
      };
    }
    font_manager_t fm = {};
    canvas_t c;
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
    std::string what = std::to_string(t.w) + "x" + std::to_string(t.h);
    EXPECT_EQ((std::vector<int32_t>{c.clip_left, c.clip_top, c.clip_right, c.clip_bottom}),
              (std::vector<int32_t>{0, 0, t.w - 1, t.h - 1}))
        << what;
    if (t.own_clip) {
      // The display's own hook is told x, y, width and height, while the canvas keeps inclusive
      // edges one less than the size.
      EXPECT_EQ((std::vector<int32_t>{told.x, told.y, told.w, told.h}),
                (std::vector<int32_t>{0, 0, t.w, t.h}))
          << what;
    }
    // A fill of the whole display must reach the log uncut, so no row or column is lost to the
    // clip.
    canvas_fill_rect(&c, 0, 0, t.w, t.h);
    EXPECT_EQ(log, Log({"fill(0,0," + std::to_string(t.w) + "," + std::to_string(t.h) + ")"}))
        << what;
    canvas_deinit(&c);
  }
}

TEST_F(CanvasTest, PrimitivesAddTheOriginAndClip) {
  canvas_translate(&c, 10, 20);
  EXPECT_EQ(canvas_fill_rect(&c, 0, 0, 5, 5), RET_OK);
  EXPECT_EQ(canvas_clear_rect(&c, 85, 0, 10, 5), RET_OK);  // cut at the right edge
  // In display terms this is x 11 and rows 28..30, so the logged start is 28 with length 3.
  EXPECT_EQ(canvas_draw_vline(&c, 1, 10, -3), RET_OK);     // rows 8..10
  canvas_untranslate(&c, 10, 20);
  // The endpoints are ordered, so the vertical line from 9 up to 2 is logged from row 2 with 2..9
  // = 8 pixels.
  EXPECT_EQ(canvas_draw_line(&c, 5, 9, 5, 2), RET_OK);
  EXPECT_EQ(canvas_draw_line(&c, 7, 3, 2, 3), RET_OK);
  // Only horizontal and vertical lines are drawn; a diagonal returns RET_NOT_IMPL and logs
  // nothing.
  EXPECT_EQ(canvas_draw_line(&c, 0, 0, 3, 3), RET_NOT_IMPL);
  // Columns -10..9 cut to 0..9 leave a width of 10.
  EXPECT_EQ(canvas_draw_hline(&c, -10, 50, 20), RET_OK);
  EXPECT_EQ(canvas_fill_rect(&c, 200, 0, 5, 5), RET_OK);   // wholly outside: nothing
  EXPECT_EQ(log, Log({"fill(10,20,5,5)", "clear(95,20,5,5)", "vline(11,28,3)", "vline(5,2,8)",
                      "hline(2,3,6 #00000000)", "hline(0,50,10 #00000000)"}));
}

TEST_F(CanvasTest, ZeroSizedShapesReachingTheDisplayAreRefused) {
  // Zero width is refused with RET_BAD_PARAMS even though the position lies inside the clip.
  EXPECT_EQ(canvas_fill_rect(&c, 5, 5, 0, 5), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_stroke_rect(&c, 5, 5, 0, 5), RET_BAD_PARAMS);
}

// The clip keeps rows 0..11. The sides run over rows 3..22, cut to 3..11 = 9 rows, and the right
// side sits at 2+5-1 = 6. The bottom edge on row 22 lies outside and is not logged.
TEST_F(CanvasTest, StrokeRectDrawsFourClippedSidesInOrder) {
  rect_t r = {0, 0, 100, 12};
  canvas_set_clip_rect(&c, &r);
  EXPECT_EQ(canvas_stroke_rect(&c, 2, 3, 5, 20), RET_OK);
  EXPECT_EQ(log, Log({"hline(2,3,5 #00000000)", "vline(2,3,9)", "vline(6,3,9)"}));
}

// 45 points split into batches of 20, 20 and 5; the last batch loses the point at x 500 and logs
// 4.
TEST_F(CanvasTest, PointsGoInBatchesOfTwenty) {
  std::vector<point_t> points(45, point_t{1, 1});
  points[44] = {500, 1};  // outside the clip: dropped from its batch
  canvas_draw_points(&c, points.data(), 45);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "points(4 1:1 1:1 1:1 1:1)");
  log.clear();
  // With 40 points the log still shows a third entry holding an empty batch.
  canvas_draw_points(&c, points.data(), 40);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], "points(0)");
  EXPECT_EQ(canvas_draw_points(&c, nullptr, 1), RET_BAD_PARAMS);
}

// A 180-degree gradient from black to red 200 over rows 2..9, with only rows 0..3 clipped in.
TEST_F(CanvasTest, GradientFillSpreadsOverTheVisibleRows) {
  gradient_t g = {};
  g.type = GRADIENT_LINEAR;
  g.degree = 180;
  g.nr = 2;
  g.stops[0] = {color_init(0, 0, 0, 255), 0};
  g.stops[1] = {color_init(200, 0, 0, 255), 1};
  rect_t r = {0, 0, 100, 4};
  canvas_set_clip_rect(&c, &r);
  EXPECT_EQ(canvas_fill_rect_gradient(&c, 10, 2, 3, 8, &g), RET_OK);
  // Rows 2 and 3 are visible: offsets 0 and 0.5.
  EXPECT_EQ(log, Log({"hline(10,2,3 #ff000000)", "hline(10,3,3 #ff000064)"}));
  g.degree = 90;
  // A 90-degree gradient is refused here and adds nothing to the log.
  EXPECT_EQ(canvas_fill_rect_gradient(&c, 10, 2, 3, 8, &g), RET_BAD_PARAMS);
  EXPECT_EQ(log.size(), 2u);
}

// The dirty area 10,10,20,20 covers pixels 10..29; for this display the frame clip widens it by
// one pixel each side to 9..30.
TEST_F(CanvasTest, FramesDoNotNestAndSetTheClipFromTheDirtyArea) {
  dirty_rects_t rects;
  dirty_rects_init(&rects);
  rect_t dirty = {10, 10, 20, 20};
  dirty_rects_add(&rects, &dirty);
  lcd.base.dirty_rect_support = 1;
  lcd.base.type = 2;
  EXPECT_EQ(canvas_begin_frame(&c, &rects, 0), RET_OK);
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{9, 9, 30, 30}));
  // Starting a frame resets the global alpha to 255.
  EXPECT_EQ(c.global_alpha, 255);
  canvas_translate(&c, 3, 4);
  // A second begin while a frame is open changes nothing: the origin set in between survives, and
  // only one begin and one end reach the log.
  EXPECT_EQ(canvas_begin_frame(&c, &rects, 0), RET_OK);
  EXPECT_EQ(c.ox, 3);
  EXPECT_EQ(canvas_end_frame(&c), RET_OK);
  EXPECT_EQ(canvas_end_frame(&c), RET_OK);
  EXPECT_EQ(log, Log({"begin_frame", "end_frame"}));
  EXPECT_EQ(canvas_begin_frame(&c, &rects, LCD_DRAW_OFFLINE), RET_OK);
  // An offline frame takes the dirty area exactly, 10..29.
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{10, 10, 29, 29}));
  canvas_end_frame(&c);
  // A display that repaints everything gets no list and the whole clip.
  lcd.base.dirty_rect_support = 0;
  canvas_begin_frame(&c, &rects, 0);
  EXPECT_EQ(lcd.base.dirty_rects, nullptr);
  EXPECT_EQ(clip_edges(), (std::vector<int32_t>{0, 0, 99, 99}));
  canvas_end_frame(&c);
}

TEST_F(CanvasTest, TheFpsBoxIsRecordedOnlyWhenShownOnScreen) {
  canvas_set_fps(&c, true, 60);
  canvas_begin_frame(&c, nullptr, 0);
  canvas_end_frame(&c);
  EXPECT_EQ(lcd.base.fps_rect.w, 60);
  EXPECT_EQ(lcd.base.fps_rect.h, 30);
  // Entry 0 is the begin_frame entry, so the 60x30 fps box fill comes next, at the display's top
  // left.
  EXPECT_EQ(log[1], "fill(0,0,60,30)");
  canvas_begin_frame(&c, nullptr, LCD_DRAW_OFFLINE);
  canvas_end_frame(&c);
  // An offline frame leaves the recorded box at zero width.
  EXPECT_EQ(lcd.base.fps_rect.w, 0);
}

TEST_F(CanvasTest, TheVectorCanvasIsHandedOutClippedWithANewPath) {
  // Static so the capture-less lambda can return it.
  static Log vg_log;
  static vgcanvas_t* vg;
  vg_log.clear();
  vg = recording_vgcanvas_create(&vg_log);
  lcd.base.get_vgcanvas = [](lcd_t*) { return vg; };
  rect_t r = {5, 6, 7, 8};
  canvas_set_clip_rect(&c, &r);
  canvas_set_global_alpha(&c, 51);
  EXPECT_EQ(canvas_get_vgcanvas(&c), vg);
  // The clip goes out as x, y, width and height in canvas terms, then a new path, left/top text
  // alignment and the alpha 51/255 = 0.2.
  EXPECT_EQ(vg_log, Log({"clip_rect(5,6,7,8)", "begin_path", "set_text_align(left)",
                         "set_text_baseline(top)", "set_global_alpha(0.2)"}));
  vgcanvas_destroy(vg);
  lcd.base.get_vgcanvas = nullptr;
  // Without a display hook there is no vector canvas to hand out.
  EXPECT_EQ(canvas_get_vgcanvas(&c), nullptr);
}

TEST_F(CanvasTest, NullArgumentsAreRefused) {
  canvas_t other;
  EXPECT_EQ(canvas_init(&other, nullptr, &fm), nullptr);
  EXPECT_EQ(canvas_init(&other, &lcd.base, nullptr), nullptr);
  EXPECT_EQ(canvas_fill_rect(nullptr, 0, 0, 1, 1), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_get_clip_rect(&c, nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_set_fill_color_str(&c, nullptr), RET_BAD_PARAMS);
  // A null canvas gives width 0 instead of failing.
  EXPECT_EQ(canvas_get_width(nullptr), 0);
  EXPECT_EQ(canvas_get_width(&c), 100);
}

}  // namespace
