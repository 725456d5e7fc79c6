/*
 * Tests the offline canvas, which draws into a bitmap of its own. Each test sets the global screen
 * size to 800×480 and registers host, which hands the canvas a shared font manager and no assets
 * manager; TearDown unregisters it. Drawing happens between canvas_offline_begin_draw and
 * canvas_offline_end_draw, which may nest. The tests also check that the screen size is the same
 * after a canvas is created or destroyed.
 */
#include "graphics/canvas/canvas_offline.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/system_info.h"
#include "graphics/font/font_manager.h"

namespace {

font_manager_t s_fm;

ret_t host(font_manager_t** fm, assets_manager_t** am) {
  *fm = &s_fm;
  *am = nullptr;
  return RET_OK;
}

class CanvasOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global system info outlives a single test, so it is created only if no earlier test did.
    if (system_info_get_global() == nullptr) system_info_init(2, "test", nullptr);
    info = system_info_get_global();
    system_info_set_lcd_w(info, 800);
    system_info_set_lcd_h(info, 480);
    canvas_offline_set_host(host);
  }
  void TearDown() override { canvas_offline_set_host(nullptr); }
  rect_t clip(canvas_t* c) {
    rect_t r;
    canvas_get_clip_rect(c, &r);
    return r;
  }
  system_info_t* info;
};

TEST_F(CanvasOfflineTest, DrawsIntoItsOwnBitmapAndPutsTheScreenSizeBack) {
  canvas_t* c = canvas_offline_create(40, 30, BITMAP_FMT_BGRA8888);
  ASSERT_NE(c, nullptr);
  // A new offline canvas is already inside a frame, which is why the clip test ends that frame
  // before beginning another.
  EXPECT_TRUE(c->began_frame);
  bitmap_t* b = canvas_offline_get_bitmap(c);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->w, 40);
  EXPECT_EQ(b->format, BITMAP_FMT_BGRA8888);
  canvas_offline_begin_draw(c);
  canvas_set_fill_color(c, color_init(10, 20, 30, 255));
  canvas_fill_rect(c, 5, 5, 2, 2);
  canvas_offline_end_draw(c);
  color_t px;
  bitmap_get_pixel(b, 6, 6, &px);
  EXPECT_EQ(px.color, color_init(10, 20, 30, 255).color);
  // Clearing sets the pixels back to 0, alpha included.
  EXPECT_EQ(canvas_offline_clear(c), RET_OK);
  bitmap_get_pixel(b, 6, 6, &px);
  EXPECT_EQ(px.color, 0u);
  EXPECT_EQ(canvas_offline_destroy(c), RET_OK);
  EXPECT_EQ(info->lcd_w, 800u);
  EXPECT_EQ(info->lcd_h, 480u);
}

TEST_F(CanvasOfflineTest, OnlyTheOutermostBracketRestoresTheClip) {
  canvas_t* c = canvas_offline_create(40, 30, BITMAP_FMT_RGB565);
  ASSERT_NE(c, nullptr);
  rect_t small = {1, 2, 3, 4};
  canvas_set_clip_rect(c, &small);
  canvas_offline_begin_draw(c);
  // Beginning to draw widens the clip to the whole 40-pixel bitmap.
  EXPECT_EQ(clip(c).w, 40);
  canvas_offline_begin_draw(c);
  canvas_set_clip_rect(c, &small);
  canvas_offline_end_draw(c);
  EXPECT_EQ(clip(c).w, 3);  // the inner end restores nothing
  canvas_set_clip_rect(c, nullptr);
  // The outer end puts back the 1,2,3,4 clip set before the outer begin, not the null clip set
  // just before this call.
  canvas_offline_end_draw(c);
  EXPECT_EQ(clip(c).x, 1);
  EXPECT_EQ(clip(c).h, 4);
  // A frame goes through the same bracket, clipped to its dirty area.
  dirty_rects_t rects;
  dirty_rects_init(&rects);
  rect_t dirty = {10, 10, 5, 5};
  dirty_rects_add(&rects, &dirty);
  canvas_end_frame(c);
  EXPECT_EQ(canvas_begin_frame(c, &rects, 0), RET_OK);
  // The new frame's clip is the 10,10,5,5 dirty rectangle.
  EXPECT_EQ(clip(c).x, 10);
  EXPECT_EQ(clip(c).w, 5);
  EXPECT_EQ(canvas_offline_destroy(c), RET_OK);
}

TEST_F(CanvasOfflineTest, AMovedBitmapOutlivesTheCanvas) {
  canvas_t* c = canvas_offline_create(16, 8, BITMAP_FMT_RGBA8888);
  ASSERT_NE(c, nullptr);
  canvas_offline_begin_draw(c);
  canvas_set_fill_color(c, color_init(255, 0, 0, 255));
  canvas_fill_rect(c, 0, 0, 16, 8);
  canvas_offline_end_draw(c);
  bitmap_t out = {};
  out.owns_record = 0;
  ASSERT_EQ(canvas_offline_move_bitmap(c, &out), RET_OK);
  // After the move the canvas has no bitmap, so clearing fails and a second move is rejected.
  EXPECT_EQ(canvas_offline_get_bitmap(c), nullptr);
  EXPECT_EQ(canvas_offline_clear(c), RET_FAIL);
  EXPECT_EQ(canvas_offline_move_bitmap(c, &out), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_offline_destroy(c), RET_OK);
  EXPECT_EQ(out.w, 16);
  EXPECT_EQ(out.h, 8);
  EXPECT_EQ(out.format, BITMAP_FMT_RGBA8888);
  // The move keeps the caller's owns_record value of 0.
  EXPECT_EQ(out.owns_record, 0);
  EXPECT_TRUE(out.flags & 0x02);
  color_t px;
  bitmap_get_pixel(&out, 15, 7, &px);
  EXPECT_EQ(px.rgba.r, 255);
  bitmap_destroy(&out);
}

TEST_F(CanvasOfflineTest, UnsupportedFormatsAndAMissingWindowGiveNothing) {
  int32_t level = log_get_level();
  // The level is set to WARN so the warning reaches the captured stdout, and it is restored
  // afterwards.
  log_set_level(LOG_LEVEL_WARN);
  testing::internal::CaptureStdout();
  EXPECT_EQ(canvas_offline_create(10, 10, BITMAP_FMT_RGB888), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " bitmap format not supported yet \n");
  log_set_level(level);
  // A failed creation leaves the screen width as it was.
  EXPECT_EQ(info->lcd_w, 800u);
  canvas_offline_set_host(nullptr);
  // Without a host, creation returns null even for a format that works above.
  EXPECT_EQ(canvas_offline_create(10, 10, BITMAP_FMT_BGRA8888), nullptr);
  EXPECT_EQ(canvas_offline_destroy(nullptr), RET_BAD_PARAMS);
  EXPECT_EQ(canvas_offline_get_bitmap(nullptr), nullptr);
}

}  // namespace
