/*
 * Tests the special memory display. Creation is refused for the listed formats, with a message
 * printed only at debug level. Ending a frame calls the flush hook unless the frame is offline.
 * Resizing rebuilds the display, passes its arguments to the resize hook, keeps the fill colour
 * and resets global alpha. Turning and destroying are checked last.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/system_info.h"
#include "pixels/lcd_mem_special.h"

namespace {

struct Hooks {
  int flushes = 0, resizes = 0, destroys = 0;
  uint32_t w = 0, h = 0, line_length = 0;
};
// The hooks are plain functions, so they record into this global; SetUp resets it so every test
// starts from zero.
Hooks g_hooks;

ret_t on_flush(lcd_t*) { g_hooks.flushes++; return RET_OK; }
ret_t on_resize(lcd_t* lcd, uint32_t w, uint32_t h, uint32_t line_length) {
  // The context must already be stored when the resize hook runs.
  EXPECT_NE(((lcd_mem_special_t*)lcd)->ctx, nullptr);
  g_hooks.resizes++;
  g_hooks.w = w;
  g_hooks.h = h;
  g_hooks.line_length = line_length;
  // The display still reports RET_OK for the resize, as HooksAndRebuild checks.
  return RET_FAIL;  // ignored
}
ret_t on_destroy(lcd_t* lcd) {
  // By the time the destroy hook runs, the draw buffer pointer has been cleared.
  EXPECT_EQ(((lcd_mem_t*)lcd)->draw_fb, nullptr);
  g_hooks.destroys++;
  return RET_OK;
}

struct LcdMemSpecial : ::testing::Test {
  void SetUp() override {
    g_hooks = Hooks();
    // Display creation writes its size into the global system information, so that must exist
    // first.
    system_info_init(2, "test", nullptr);
  }
  void TearDown() override {
    system_info_deinit();
    // Restores the level that the refusal test changes.
    log_set_level(LOG_LEVEL_DEBUG);
  }
};

TEST_F(LcdMemSpecial, RefusesFormatsWithoutAnInstance) {
  for (int32_t level : {LOG_LEVEL_DEBUG, LOG_LEVEL_INFO}) {
    log_set_level(level);
    for (bitmap_format_t f : {BITMAP_FMT_NONE, BITMAP_FMT_ABGR8888, BITMAP_FMT_ARGB8888,
                              BITMAP_FMT_GRAY}) {
      testing::internal::CaptureStdout();
      EXPECT_EQ(lcd_mem_special_create(800, 480, f, nullptr, nullptr, nullptr, nullptr), nullptr);
      std::string out = testing::internal::GetCapturedStdout();
      std::string expected =
          level == LOG_LEVEL_DEBUG
              ? "not supported: w=800 h=480 fmt=" + std::to_string(f) + "\n"
              : "";
      EXPECT_EQ(out, expected);
    }
  }
}

TEST_F(LcdMemSpecial, HooksAndRebuild) {
  int ctx = 0;
  lcd_t* lcd = lcd_mem_special_create(800, 480, BITMAP_FMT_BGR565, on_flush, on_resize,
                                      on_destroy, &ctx);
  ASSERT_NE(lcd, nullptr);
  lcd_mem_special_t* special = (lcd_mem_special_t*)lcd;
  EXPECT_EQ(special->ctx, &ctx);
  EXPECT_EQ(lcd_get_desired_bitmap_format(lcd), BITMAP_FMT_BGR565);
  EXPECT_NE(special->lcd_mem.draw_fb, nullptr);

  lcd_begin_frame(lcd, nullptr, 0);
  lcd_end_frame(lcd);
  EXPECT_EQ(g_hooks.flushes, 1);
  // An offline frame skips the flush, so the count stays at 1.
  lcd_begin_frame(lcd, nullptr, LCD_DRAW_OFFLINE);
  lcd_end_frame(lcd);
  EXPECT_EQ(g_hooks.flushes, 1);

  lcd_set_global_alpha(lcd, 100);
  lcd_set_fill_color(lcd, color_init(1, 2, 3, 4));
  ASSERT_EQ(lcd_resize(lcd, 1024, 600, 4096), RET_OK);
  EXPECT_EQ(g_hooks.resizes, 1);
  EXPECT_EQ(g_hooks.w, 1024u);
  EXPECT_EQ(g_hooks.h, 600u);
  EXPECT_EQ(g_hooks.line_length, 4096u);
  // 1024 pixels × 2 bytes of BGR565 gives 2048, not the 4096 handed to the hook.
  EXPECT_EQ(special->lcd_mem.draw_line_length, 2048u);
  EXPECT_EQ(lcd->w, 1024);
  EXPECT_EQ(lcd->global_alpha, 255);
  EXPECT_EQ(lcd->fill_color.color, color_init(1, 2, 3, 4).color);
  EXPECT_EQ(lcd_get_dirty_rects(lcd)->rects[0].w, 1024);
  // The rebuilt display draws into its new buffer.
  lcd_set_fill_color(lcd, color_init(255, 255, 255, 255));
  EXPECT_EQ(lcd_fill_rect(lcd, 1000, 590, 24, 10), RET_OK);
  // BGR565 keeps 5, 6 and 5 bits, so white reads back as (248, 252, 248).
  EXPECT_EQ(lcd_get_point_color(lcd, 1023, 599).color, color_init(248, 252, 248, 255).color);

  // Turning swaps the size in place and tells no hook.
  ASSERT_EQ(lcd_set_orientation(lcd, 0, 90), RET_OK);
  EXPECT_EQ(lcd->w, 600);
  EXPECT_EQ(lcd->h, 1024);
  EXPECT_EQ(g_hooks.resizes, 1);

  EXPECT_EQ(lcd_destroy(lcd), RET_OK);
  EXPECT_EQ(g_hooks.destroys, 1);
}

TEST_F(LcdMemSpecial, WithoutHooks) {
  lcd_t* lcd =
      lcd_mem_special_create(64, 32, BITMAP_FMT_RGBA8888, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(lcd, nullptr);
  lcd_begin_frame(lcd, nullptr, 0);
  lcd_set_fill_color(lcd, color_init(10, 20, 30, 255));
  EXPECT_EQ(lcd_clear_rect(lcd, 0, 0, 64, 32), RET_OK);
  EXPECT_EQ(lcd_end_frame(lcd), RET_OK);
  EXPECT_EQ(lcd_get_point_color(lcd, 63, 31).color, color_init(10, 20, 30, 255).color);
  // With no hooks, a line length of 0 still resizes successfully.
  EXPECT_EQ(lcd_resize(lcd, 32, 32, 0), RET_OK);
  EXPECT_EQ(lcd_destroy(lcd), RET_OK);
}

}  // namespace
