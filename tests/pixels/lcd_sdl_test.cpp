#include <gtest/gtest.h>

#include <vector>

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

// An odd width gives texture rows a pitch wider than the picture. Each frame the whole frame
// buffer gets a new pattern but only the dirty rectangles are declared: what the renderer shows
// must be the picture kept by hand, whose rectangles alone took the new pattern.
struct LcdSdlFrames : ::testing::Test {
  static constexpr int W = 61;
  static constexpr int H = 23;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  lcd_t* lcd = nullptr;
  std::vector<uint16_t> expected = std::vector<uint16_t>(W * H, 0);

  void SetUp() override {
    system_info_init(2, "test", nullptr);
    surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    lcd = lcd_sdl_create(renderer);
    ASSERT_NE(lcd, nullptr);
    SDL_Texture* texture = ((special_info_t*)((lcd_mem_special_t*)lcd)->ctx)->texture;
    void* pixels = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0);
    SDL_UnlockTexture(texture);
    ASSERT_GT(pitch, W * 2);
  }
  void TearDown() override {
    if (lcd != nullptr) lcd_destroy(lcd);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    system_info_deinit();
  }

  static uint16_t pattern(int frame, int x, int y) {
    return (uint16_t)(frame * 7919 + y * W + x + 1);
  }
  // Paints the pattern over the whole frame buffer and flushes with the rectangles as dirty list;
  // with single set, the display's list is told to copy its bounding box alone.
  void frame(int n, std::vector<rect_t> rects, bool single = false) {
    dirty_rects_t list;
    dirty_rects_init(&list);
    for (const rect_t& r : rects) dirty_rects_add(&list, &r);
    ASSERT_EQ(lcd_begin_frame(lcd, &list, 0), RET_OK);
    uint16_t* fb = (uint16_t*)lcd_sdl_get_draw_fb(lcd);
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < W; x++) fb[y * W + x] = pattern(n, x, y);
    }
    lcd_mem_special_t* special = (lcd_mem_special_t*)lcd;
    dirty_rects_t* mine = lcd_fb_dirty_rects_find(&special->lcd_mem.fb_dirty_rects,
                                                  special->lcd_mem.draw_fb);
    ASSERT_NE(mine, nullptr);
    mine->single_rect = single ? 1 : 0;
    ASSERT_EQ(lcd_end_frame(lcd), RET_OK);
  }
  void take(int n, int x0, int y0, int w, int h) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, H); y++) {
      for (int x = std::max(x0, 0); x < std::min(x0 + w, W); x++) {
        expected[y * W + x] = pattern(n, x, y);
      }
    }
  }
  void expect_shown(const char* what) {
    std::vector<uint16_t> shown(W * H, 0);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB565, shown.data(), W * 2),
              0);
    int wrong = 0;
    for (int i = 0; i < W * H; i++) {
      if (shown[i] != expected[i] && wrong++ < 3) {
        ADD_FAILURE() << what << ": (" << i % W << ", " << i / W << ") shows " << shown[i]
                      << ", expected " << expected[i];
      }
    }
    EXPECT_EQ(wrong, 0) << what;
  }
};

TEST_F(LcdSdlFrames, ShowsTheDirtyRectanglesOfEachFrame) {
  frame(1, {rect_init(0, 0, W, H)});
  take(1, 0, 0, W, H);
  expect_shown("whole screen");

  // Two rectangles far apart: what lies between them keeps the earlier frame.
  frame(2, {rect_init(3, 2, 5, 4), rect_init(40, 15, 10, 7)});
  take(2, 3, 2, 5, 4);
  take(2, 40, 15, 10, 7);
  expect_shown("two rectangles");

  // The last column and row, and rectangles reaching past the screen's edges.
  frame(3, {rect_init(W - 1, 0, 1, H), rect_init(-4, -3, 9, 6), rect_init(20, H - 1, 8, 5)});
  take(3, W - 1, 0, 1, H);
  take(3, 0, 0, 5, 3);
  take(3, 20, H - 1, 8, 1);
  expect_shown("edges");

  // A single rectangle in the middle, away from the texture's origin.
  frame(4, {rect_init(17, 9, 1, 1)});
  take(4, 17, 9, 1, 1);
  expect_shown("one pixel");

  // With single_rect set, the whole bounding box is copied.
  frame(5, {rect_init(10, 3, 2, 2), rect_init(28, 11, 3, 2)}, true);
  take(5, 10, 3, 21, 10);
  expect_shown("bounding box");

  // Wholly off screen: nothing changes, and the frame still presents.
  frame(6, {rect_init(W + 2, 0, 5, 5)});
  expect_shown("off screen");
}

TEST(LcdSdlCreate, NeedsARenderer) { EXPECT_EQ(lcd_sdl_create(nullptr), nullptr); }

}  // namespace
