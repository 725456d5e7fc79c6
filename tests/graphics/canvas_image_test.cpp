/*
 * Tests canvas image drawing against a recording display that logs each image call as a source
 * rectangle, then an arrow, then a destination rectangle, so placement, scaling and tiling can be
 * read off as text. The fixture builds a 400×300 display and a canvas with an empty font manager.
 * image() only sets the size of a zeroed bitmap, which is enough because the tests check only the
 * logged rectangles. Each draw() clears the log first, so its result holds only that one call.
 */
#include <gtest/gtest.h>

#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "tests/graphics/support/recording_lcd.h"

namespace {

using Log = std::vector<std::string>;

class CanvasImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_lcd_init(&lcd, 400, 300, &log);
    ASSERT_NE(canvas_init(&c, &lcd.base, &fm), nullptr);
  }
  void TearDown() override { canvas_deinit(&c); }
  // Reuses the single img member, so each call overwrites the bitmap returned by the previous one.
  bitmap_t* image(int32_t w, int32_t h) {
    img = bitmap_t{};
    img.w = w;
    img.h = h;
    return &img;
  }
  Log draw(int32_t w, int32_t h, image_draw_type_t type, rect_t dst) {
    log.clear();
    EXPECT_EQ(canvas_draw_image_ex(&c, image(w, h), type, &dst), RET_OK);
    return log;
  }
  Log log;
  recording_lcd_t lcd;
  font_manager_t fm = {};
  canvas_t c;
  bitmap_t img;
};

TEST_F(CanvasImageTest, PlacedAndScaledDrawTypes) {
  // Placement centres by halving the spare room: SCALE_AUTO fits 100×50 into 60×60 at scale 0.6,
  // giving 60×30 at y 10 + (60 - 30) / 2 = 25; SCALE_DOWN leaves the 20×10 image unscaled and
  // centres it at 30,35; SCALE_W scales by 50/100, so the 60-pixel height takes 120 source rows.
  // The unknown type 25 is drawn like an icon.
  struct Case {
    int32_t w, h;
    image_draw_type_t type;
    rect_t dst;
    const char* expected;
  } cases[] = {
      {100, 50, IMAGE_DRAW_DEFAULT, {10, 10, 40, 80}, "image(0,0,40,50 -> 10,10,40,50)"},
      {13, 10, IMAGE_DRAW_CENTER, {10, 10, 10, 20}, "image(2,0,9,10 -> 10,15,9,10)"},
      {100, 50, IMAGE_DRAW_SCALE_AUTO, {10, 10, 60, 60}, "image(0,0,100,50 -> 10,25,60,30)"},
      {20, 10, IMAGE_DRAW_SCALE_DOWN, {10, 10, 60, 60}, "image(0,0,20,10 -> 30,35,20,10)"},
      {100, 200, IMAGE_DRAW_SCALE_W, {0, 0, 50, 60}, "image(0,0,100,120 -> 0,0,50,60)"},
      {200, 100, IMAGE_DRAW_SCALE_H, {0, 0, 60, 50}, "image(0,0,120,100 -> 0,0,60,50)"},
      {20, 20, IMAGE_DRAW_ICON, {0, 0, 40, 40}, "image(0,0,20,20 -> 10,10,20,20)"},
      {20, 20, (image_draw_type_t)25, {0, 0, 40, 40}, "image(0,0,20,20 -> 10,10,20,20)"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(draw(k.w, k.h, k.type, k.dst), Log({k.expected})) << "type " << k.type;
  }
}

TEST_F(CanvasImageTest, NinePatchStretchesEdgesAndCentre) {
  // The 30×30 image splits into 10-pixel thirds: the four corners are drawn first at their own
  // size, then the top and bottom edges stretched to 80 wide, the left and right edges stretched
  // to 20 high, and the centre stretched to 80×20.
  EXPECT_EQ(draw(30, 30, IMAGE_DRAW_PATCH9, {5, 5, 100, 40}),
            Log({"image(0,0,10,10 -> 5,5,10,10)", "image(20,0,10,10 -> 95,5,10,10)",
                 "image(0,20,10,10 -> 5,35,10,10)", "image(20,20,10,10 -> 95,35,10,10)",
                 "image(10,0,10,10 -> 15,5,80,10)", "image(10,20,10,10 -> 15,35,80,10)",
                 "image(0,10,10,10 -> 5,15,10,20)", "image(20,10,10,10 -> 95,15,10,20)",
                 "image(10,10,10,10 -> 15,15,80,20)"}));
  // Drawing leaves the canvas x offset at 0.
  EXPECT_EQ(c.ox, 0);
}

TEST_F(CanvasImageTest, TiledNinePatchRepeatsTheTwoMiddlePixels) {
  Log out = draw(30, 30, IMAGE_DRAW_REPEAT9, {0, 0, 100, 100});
  ASSERT_GE(out.size(), 6u);
  // For tiling, each corner is half the image, 15 pixels, so the bottom-right corner lands at
  // 85,85.
  EXPECT_EQ(out[0], "image(0,0,15,15 -> 0,0,15,15)");
  EXPECT_EQ(out[3], "image(15,15,15,15 -> 85,85,15,15)");
  // The top strip: columns 14 and 15, 2 pixels per tile, over 70 pixels.
  EXPECT_EQ(out[4], "image(14,0,2,15 -> 15,0,2,15)");
  // The 70 pixels hold 35 two-pixel tiles starting at 15, so the last one starts at 15 + 34 × 2 =
  // 83, and exactly once.
  EXPECT_EQ(std::count(out.begin(), out.end(), "image(14,0,2,15 -> 83,0,2,15)"), 1);
}

TEST_F(CanvasImageTest, RepeatYInverseStartsFromTheBottom) {
  // The 25 pixels take full 10-pixel tiles at y 15 and y 5, then the remaining 5 rows at the top
  // take the lower half of the image, from source y 5.
  EXPECT_EQ(draw(8, 10, IMAGE_DRAW_REPEAT_Y_INVERSE, {0, 0, 8, 25}),
            Log({"image(0,0,8,10 -> 0,15,8,10)", "image(0,0,8,10 -> 0,5,8,10)",
                 "image(0,5,8,5 -> 0,0,8,5)"}));
}

TEST_F(CanvasImageTest, RepeatTilesRowByRowWithCutEdges) {
  Log out = draw(30, 30, IMAGE_DRAW_REPEAT, {0, 0, 100, 40});
  // Tiles of 30 over 100×40 give columns at 0, 30, 60 and 90 and rows at 0 and 30, so 4 × 2 = 8
  // calls; the last column and the last row are cut to 10 pixels.
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[3], "image(0,0,10,30 -> 90,0,10,30)");
  EXPECT_EQ(out[7], "image(0,0,10,10 -> 90,30,10,10)");
}

TEST_F(CanvasImageTest, TheDisplayMayTakeTheWholeTilingJob) {
  // This hook receives the whole REPEAT_X job in one call, so the log shows no single tiles.
  lcd.base.draw_image_repeat = [](lcd_t* l, bitmap_t*, const rect_t* s, const rect_t* d,
                                  int32_t tw, int32_t th) {
    char buf[96];
    snprintf(buf, sizeof(buf), "repeat(%d,%d,%d,%d -> %d,%d,%d,%d %dx%d)", s->x, s->y, s->w,
             s->h, d->x, d->y, d->w, d->h, tw, th);
    ((recording_lcd_t*)l)->log->push_back(buf);
    return RET_OK;
  };
  canvas_translate(&c, 5, 6);
  // The translation 5,6 moves the destination 1,2 to 6,8, and the 10-pixel-high destination cuts
  // the source to 10 rows.
  EXPECT_EQ(draw(30, 20, IMAGE_DRAW_REPEAT_X, {1, 2, 100, 10}),
            Log({"repeat(0,0,30,10 -> 6,8,100,10 30x10)"}));
}

TEST_F(CanvasImageTest, EmptyImagesAndTilesDrawNothingAndReturn) {
  image_draw_type_t tiled[] = {IMAGE_DRAW_REPEAT, IMAGE_DRAW_REPEAT_X, IMAGE_DRAW_REPEAT_Y,
                               IMAGE_DRAW_REPEAT_Y_INVERSE, IMAGE_DRAW_REPEAT9,
                               IMAGE_DRAW_REPEAT3_X, IMAGE_DRAW_REPEAT3_Y};
  for (image_draw_type_t type : tiled) {
    EXPECT_TRUE(draw(0, 0, type, {0, 0, 50, 50}).empty()) << type;
    EXPECT_TRUE(draw(10, 0, type, {0, 0, 50, 50}).empty()) << type;
    // Only that this call returns matters here; its log is not checked.
    draw(10, 10, type, {0, 0, 50, 0});  // a flat rectangle: tiles of no height
  }
}

TEST_F(CanvasImageTest, TheClippedCopyQuantisesTheSourceStep) {
  // The clip hides the first 3 destination columns of a copy scaled to three times its width.
  rect_t clip = {3, 0, 400, 300};
  canvas_set_clip_rect(&c, &clip);
  rect_t src = {0, 0, 100, 10};
  rect_t dst = {0, 0, 300, 10};
  canvas_draw_image(&c, image(100, 10), &src, &dst);
  // 25600 / 300 = 85 steps of 1/256: the visible part starts 3 × 85/256 pixels in.
  EXPECT_EQ(log, Log({"image(0.996094,0,99,10 -> 3,0,297,10)"}));
}

TEST_F(CanvasImageTest, SourcesBeyondTheImageAreCutOrSkipped) {
  rect_t src = {90, 0, 20, 10};
  rect_t dst = {0, 0, 20, 10};
  // Only 10 of the requested 20 source columns exist from x 90, so the source is cut to 10 while
  // the destination keeps its 20 pixels.
  canvas_draw_image(&c, image(100, 10), &src, &dst);
  src.x = 100;
  // A source starting at the image's right edge has nothing to draw and produces no call.
  canvas_draw_image(&c, image(100, 10), &src, &dst);
  EXPECT_EQ(log, Log({"image(90,0,10,10 -> 0,0,20,10)"}));
}

TEST_F(CanvasImageTest, PartsMustLieInsideTheImage) {
  rect_t inside = {10, 0, 10, 10};
  rect_t outside = {95, 0, 10, 10};
  rect_t dst = {50, 50, 40, 40};
  EXPECT_EQ(canvas_draw_image_part(&c, image(100, 10), IMAGE_DRAW_DEFAULT, &inside, &dst),
            RET_OK);
  EXPECT_EQ(canvas_draw_image_part(&c, &img, IMAGE_DRAW_DEFAULT, &outside, &dst),
            RET_BAD_PARAMS);
  // A nine-patch cannot be drawn from a part and reports RET_FAIL; the icon mode centres the 10×10
  // part in the 40×40 destination at 65,65.
  EXPECT_EQ(canvas_draw_image_part(&c, &img, IMAGE_DRAW_PATCH9, &inside, &dst), RET_FAIL);
  EXPECT_EQ(canvas_draw_image_part(&c, &img, IMAGE_DRAW_ICON, &inside, &dst), RET_OK);
  EXPECT_EQ(log, Log({"image(10,0,10,10 -> 50,50,10,10)", "image(10,0,10,10 -> 65,65,10,10)"}));
}

TEST_F(CanvasImageTest, IconsShrinkOnDisplaysWithAHighPixelRatio) {
  // With a pixel ratio of 2, the 30×20 image is drawn at 15×10: centred on 100,100 for the icon,
  // and placed by its corner for draw_image_at.
  lcd.base.ratio = 2.0f;
  canvas_draw_icon(&c, image(30, 20), 100, 100);
  canvas_draw_image_at(&c, &img, 7, 8);
  EXPECT_EQ(log, Log({"image(0,0,30,20 -> 92,95,15,10)", "image(0,0,30,20 -> 7,8,15,10)"}));
}

TEST_F(CanvasImageTest, MatrixDrawingNeedsTheDisplay) {
  matrix_t m = {1, 0, 0, 1, 0, 0};
  // With this display the matrix call reports RET_NOT_IMPL.
  EXPECT_EQ(canvas_draw_image_matrix(&c, image(4, 4), &m), RET_NOT_IMPL);
  EXPECT_EQ(canvas_draw_image_matrix(&c, &img, nullptr), RET_BAD_PARAMS);
}

}  // namespace
