#pragma once
// A canvas on a small BGRA memory display, cleared to black, whose blue channel reads back the
// coverage of what was drawn in opaque blue.
#include <gtest/gtest.h>

#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd_mem.h"

class PixelCanvasTest : public ::testing::Test {
 protected:
  static constexpr int W = 32, H = 24;

  void SetUp() override {
    lcd = lcd_mem_bgra8888_create(W, H, true);
    ASSERT_NE(lcd, nullptr);
    canvas_init(&c, lcd, &fm);
    canvas_begin_frame(&c, nullptr, LCD_DRAW_OFFLINE);
    clear();
  }
  void TearDown() override {
    canvas_end_frame(&c);
    canvas_deinit(&c);
    lcd_destroy(lcd);
  }
  void clear() {
    canvas_set_fill_color(&c, color_init(0, 0, 0, 255));
    canvas_clear_rect(&c, 0, 0, W, H);
  }
  int coverage(int x, int y) {
    bitmap_t view;
    lcd_mem_draw_bitmap(lcd, &view);
    color_t px;
    bitmap_get_pixel(&view, (uint32_t)x, (uint32_t)y, &px);
    return px.rgba.b;
  }
  int count_lit() {
    int n = 0;
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < W; x++) n += coverage(x, y) != 0;
    }
    return n;
  }

  lcd_t* lcd = nullptr;
  font_manager_t fm = {};
  canvas_t c = {};
};
