#include <gtest/gtest.h>

#include "core/log.h"
#include "core/system_info.h"
#include "pixels/lcd_sdl.h"

namespace {

// A software renderer over a plain surface: what is presented can be read back directly.
struct LcdSdl : ::testing::Test {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  lcd_t* lcd = nullptr;

  void SetUp() override {
    system_info_init(2, "test", nullptr);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    testing::internal::CaptureStdout();
    lcd = lcd_sdl_create(renderer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WITH_FB_BGR565\n");
    ASSERT_NE(lcd, nullptr);
  }
  void TearDown() override {
    if (lcd != nullptr) {
      EXPECT_EQ(lcd_destroy(lcd), RET_OK);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    system_info_deinit();
  }

  uint16_t shown(int x, int y) {
    return ((const uint16_t*)((const uint8_t*)surface->pixels + y * surface->pitch))[x];
  }
  void fill(int32_t x, int32_t y, int32_t w, int32_t h, color_t c) {
    lcd_set_fill_color(lcd, c);
    lcd_fill_rect(lcd, x, y, w, h);
  }
  special_info_t* info() { return (special_info_t*)((lcd_mem_special_t*)lcd)->ctx; }
};

TEST_F(LcdSdl, PresentsTheDirtyAreas) {
  EXPECT_EQ(lcd->w, 64);
  EXPECT_EQ(lcd->h, 32);
  EXPECT_EQ(lcd_get_desired_bitmap_format(lcd), BITMAP_FMT_BGR565);
  ASSERT_NE(lcd_sdl_get_draw_fb(lcd), nullptr);

  lcd_begin_frame(lcd, nullptr, 0);
  fill(0, 0, 64, 32, color_init(0, 0, 0, 255));
  fill(10, 5, 20, 10, color_init(255, 0, 0, 255));
  ASSERT_EQ(lcd_end_frame(lcd), RET_OK);
  EXPECT_EQ(shown(15, 7), 0xF800);
  EXPECT_EQ(shown(0, 0), 0x0000);
  EXPECT_EQ(shown(63, 31), 0x0000);

  // Only the frame's dirty rectangle reaches the texture.
  dirty_rects_t list;
  dirty_rects_init(&list);
  rect_t r = rect_init(0, 0, 4, 4);
  dirty_rects_add(&list, &r);
  lcd_begin_frame(lcd, &list, 0);
  fill(0, 0, 64, 32, color_init(0, 0, 255, 255));
  lcd_end_frame(lcd);
  EXPECT_EQ(shown(1, 1), 0x001F);
  EXPECT_EQ(shown(15, 7), 0xF800);
  EXPECT_EQ(shown(4, 4), 0x0000);
}

TEST_F(LcdSdl, TurnedScreen) {
  ASSERT_EQ(lcd_set_orientation(lcd, 0, 90), RET_OK);
  system_info_set_lcd_orientation(system_info_get_global(), 90);
  EXPECT_EQ(lcd->w, 32);
  EXPECT_EQ(lcd->h, 64);
  lcd_begin_frame(lcd, nullptr, 0);
  fill(0, 0, 32, 64, color_init(0, 0, 0, 255));
  fill(0, 0, 1, 1, color_init(0, 255, 0, 255));
  lcd_end_frame(lcd);
  // Logical (x, y) is shown at (y, W - 1 - x).
  EXPECT_EQ(shown(0, 31), 0x07E0);
  EXPECT_EQ(shown(0, 0), 0x0000);
}

TEST_F(LcdSdl, ResizeRecreatesTheTexture) {
  testing::internal::CaptureStdout();
  ASSERT_EQ(lcd_resize(lcd, 100, 50, 0), RET_OK);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WITH_FB_BGR565\n");
  int w = 0, h = 0;
  ASSERT_EQ(SDL_QueryTexture(info()->texture, nullptr, nullptr, &w, &h), 0);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  // The new buffer is entirely dirty: the next frame fills the whole new texture.
  dirty_rects_t* list = lcd_get_dirty_rects(lcd);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rects[0].w, 100);
  lcd_set_fill_color(lcd, color_init(255, 255, 255, 255));
  lcd_fill_rect(lcd, 0, 0, 100, 50);
  lcd_flush(lcd);
  EXPECT_EQ(shown(63, 31), 0xFFFF);
}

TEST(LcdSdlCreate, NeedsARenderer) { EXPECT_EQ(lcd_sdl_create(nullptr), nullptr); }

}  // namespace
