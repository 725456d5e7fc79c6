// The vector canvas end to end: binary SVG icons and rounded rectangles through the real back
// end into a BGRA8888 display, checked at a few pixels whose coverage is plain from the geometry.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/svg/bsvg_draw.h"
#include "graphics/vgcanvas.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "pixels/lcd_mem.h"
#include "tests/graphics/support/bsvg_writer.h"
#include "tests/graphics/support/test_images.h"

namespace {

class VectorRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    am = vgcanvas_asset_manager_create();
    vgcanvas_asset_manager_set(am);
    vgcanvas_install_for_lcd_mem(vgcanvas_create);
    lcd = lcd_mem_bgra8888_create(W, H, true);
    ASSERT_NE(lcd, nullptr);
    canvas_init(&c, lcd, &fm);
    canvas_begin_frame(&c, nullptr, LCD_DRAW_OFFLINE);
    canvas_set_fill_color(&c, color_init(0, 0, 0, 255));
    canvas_clear_rect(&c, 0, 0, W, H);
  }
  void TearDown() override {
    canvas_deinit(&c);
    lcd_destroy(lcd);
    vgcanvas_install_for_lcd_mem(nullptr);
    vgcanvas_asset_manager_set(nullptr);
    vgcanvas_asset_manager_destroy(am);
  }
  color_t pixel(int x, int y) {
    bitmap_t view;
    lcd_mem_draw_bitmap(lcd, &view);
    color_t px = {};
    bitmap_get_pixel(&view, (uint32_t)x, (uint32_t)y, &px);
    return px;
  }
  // With VE_SAVE_PNG set, the frame goes to that file for a look.
  void save_png() {
    const char* path = getenv("VE_SAVE_PNG");
    if (path == nullptr) return;
    EXPECT_TRUE(write_png_file(path, W, H, [this](int x, int y) { return pixel(x, y); }));
  }
  static const int W = 200, H = 100;
  vgcanvas_asset_manager_t* am;
  lcd_t* lcd;
  font_manager_t fm = {};
  canvas_t c;
};

TEST_F(VectorRenderTest, AnIconAndRoundedRectanglesReachThePixels) {
  // Corners of radius 20 at top-left and bottom-right only: drawn on the vector canvas.
  const color_t blue = color_init(0, 0, 255, 255);
  rect_t r = {10, 10, 100, 60};
  ASSERT_EQ(canvas_fill_rounded_rect_ex(&c, &r, nullptr, &blue, 20, 0, 0, 20), RET_OK);
  const color_t green = color_init(0, 255, 0, 255);
  rect_t framed = {120, 60, 70, 30};
  ASSERT_EQ(canvas_stroke_rounded_rect(&c, &framed, nullptr, &green, 10, 3), RET_OK);

  // A 24 x 24 icon drawn at 48 x 48: a red disc of radius 8 and a white triangle.
  bsvg_writer_t w(48, 48, 24, 24);
  bsvg_shape_circle_t disc;
  bsvg_shape_circle_init(&disc, 12, 12, 8);
  disc.shape.fill = color_init(255, 0, 0, 255);
  disc.shape.no_stroke = 1;
  w.add(disc);
  bsvg_shape_polyline_t tri;
  bsvg_shape_polygon_init(&tri)->size = 6;
  tri.shape.fill = color_init(255, 255, 255, 255);
  tri.shape.no_stroke = 1;
  w.add(tri).floats({9, 15, 15, 15, 12, 20});
  bsvg_t bsvg;
  ASSERT_NE(bsvg_init(&bsvg, w.data.data(), (uint32_t)w.data.size()), nullptr);
  vgcanvas_t* vg = canvas_get_vgcanvas(&c);
  ASSERT_NE(vg, nullptr);
  vgcanvas_save(vg);
  vgcanvas_translate(vg, 130, 5);
  ASSERT_EQ(bsvg_draw(&bsvg, vg), RET_OK);
  vgcanvas_restore(vg);
  canvas_end_frame(&c);
  save_png();

  const struct {
    int x, y;
    uint8_t r, g, b;
  } expected[] = {
      {60, 40, 0, 0, 255},       // inside the rectangle
      {108, 11, 0, 0, 255},      // its square top-right corner
      {11, 68, 0, 0, 255},       // its square bottom-left corner
      {12, 12, 0, 0, 0},         // cut off by the top-left arc around (30, 30)
      {107, 67, 0, 0, 0},        // cut off by the bottom-right arc around (90, 50)
      {154, 20, 255, 0, 0},      // the disc: centre (154, 29), radius 16
      {154, 41, 255, 255, 255},  // the triangle over it (icon y 15 to 20: 35 to 45)
      {174, 29, 0, 0, 0},        // beside the disc
      {155, 60, 0, 255, 0},      // the frame's top side: 3 px centred on y 60
      {155, 75, 0, 0, 0},        // inside the frame
  };
  for (const auto& e : expected) {
    color_t p = pixel(e.x, e.y);
    EXPECT_NEAR(p.rgba.r, e.r, 8) << e.x << "," << e.y;
    EXPECT_NEAR(p.rgba.g, e.g, 8) << e.x << "," << e.y;
    EXPECT_NEAR(p.rgba.b, e.b, 8) << e.x << "," << e.y;
  }
}

}  // namespace
