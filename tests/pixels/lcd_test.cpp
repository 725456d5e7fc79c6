/*
 * Tests the generic display front end with a Probe whose lcd_t is its first member, so any slot
 * can cast the display pointer back to the Probe to count calls. Each test starts from make_probe,
 * an 800x480 display whose only slot is begin_frame, and plugs in small slot functions with fixed
 * results. The tests check how the front end validates arguments, clips points and dirty
 * rectangles, falls back when a slot is null, and turns slot results into its own return codes and
 * stored fields.
 */
#include <gtest/gtest.h>

#include "core/mem.h"
#include "core/system_info.h"
#include "pixels/lcd.h"

namespace {

// A display with only the slots a test fills.
struct Probe {
  // lcd must stay the first member: probe_of reinterprets the lcd_t pointer that the front end
  // passes to a slot as the whole Probe.
  lcd_t lcd;
  int calls = 0;
  uint32_t last_length = 0;
};

// Valid only for a display that is the lcd member of a Probe.
Probe* probe_of(lcd_t* lcd) { return (Probe*)lcd; }

ret_t begin_ok(lcd_t*, dirty_rects_t*) { return RET_OK; }
// Returns RET_IO, yet the test expects lcd_end_frame to report RET_FAIL, so the slot's own code is
// not passed through.
ret_t end_fails(lcd_t*) { return RET_IO; }
ret_t end_ok(lcd_t*) { return RET_OK; }
// Counts calls and keeps the length, so the limit test can tell whether the front end reached the
// slot and with what.
ret_t text_slot(lcd_t* lcd, const wchar16_t*, uint32_t length, int32_t, int32_t) {
  probe_of(lcd)->calls++;
  probe_of(lcd)->last_length = length;
  return RET_OK;
}
color_t point_slot(lcd_t* lcd, int32_t, int32_t) {
  probe_of(lcd)->calls++;
  return color_init(1, 2, 3, 4);
}
ret_t resize_fails(lcd_t*, int32_t, int32_t, uint32_t) { return RET_FAIL; }
ret_t resize_ok(lcd_t*, int32_t, int32_t, uint32_t) { return RET_OK; }

Probe make_probe() {
  Probe p;
  // Zeroing leaves every other slot null, so each test sees the front end's missing-slot behaviour
  // unless it sets a slot.
  memset(&p.lcd, 0, sizeof(p.lcd));
  p.lcd.w = 800;
  p.lcd.h = 480;
  p.lcd.begin_frame = begin_ok;
  return p;
}

TEST(Lcd, BeginFrameStoresClippedDirtyRect) {
  Probe p = make_probe();
  dirty_rects_t list;
  dirty_rects_init(&list);
  // Clipped to the 800x480 screen: 800 - 700 gives a width of 100 and 480 - 400 a height of 80.
  rect_t r = rect_init(700, 400, 200, 200);
  dirty_rects_add(&list, &r);
  ASSERT_EQ(lcd_begin_frame(&p.lcd, &list, 4), RET_OK);
  EXPECT_EQ(p.lcd.draw_mode, 4u);
  EXPECT_EQ(p.lcd.dirty_rects, &list);
  EXPECT_EQ(p.lcd.dirty_rect.w, 100);
  EXPECT_EQ(p.lcd.dirty_rect.h, 80);

  // With no dirty list the dirty rectangle becomes the whole screen.
  lcd_begin_frame(&p.lcd, nullptr, 0);
  EXPECT_EQ(p.lcd.dirty_rect.x, 0);
  EXPECT_EQ(p.lcd.dirty_rect.w, 800);
  EXPECT_EQ(p.lcd.dirty_rect.h, 480);

  p.lcd.begin_frame = nullptr;
  EXPECT_EQ(lcd_begin_frame(&p.lcd, nullptr, 0), RET_BAD_PARAMS);
}

TEST(Lcd, EndFrameReportsFailureAndStampsSuccess) {
  Probe p = make_probe();
  // With no end_frame slot the call is rejected and nothing is stamped.
  EXPECT_EQ(lcd_end_frame(&p.lcd), RET_BAD_PARAMS);
  p.lcd.end_frame = end_fails;
  EXPECT_EQ(lcd_end_frame(&p.lcd), RET_FAIL);
  EXPECT_EQ(p.lcd.last_update_time, 0u);
  p.lcd.end_frame = end_ok;
  EXPECT_EQ(lcd_end_frame(&p.lcd), RET_OK);
}

TEST(Lcd, TextLengthLimit) {
  Probe p = make_probe();
  wchar16_t text[1] = {u'a'};
  // Without a draw_text slot, a length under the limit still returns RET_OK.
  EXPECT_EQ(lcd_draw_text(&p.lcd, text, 10239, 0, 0), RET_OK);  // no slot
  p.lcd.draw_text = text_slot;
  // 10240 is refused before the slot runs, so calls stays 0; 10239 reaches the slot unchanged, and
  // measuring 10240 characters gives 0.
  EXPECT_EQ(lcd_draw_text(&p.lcd, text, 10240, 0, 0), RET_BAD_PARAMS);
  EXPECT_EQ(p.calls, 0);
  EXPECT_EQ(lcd_draw_text(&p.lcd, text, 10239, 0, 0), RET_OK);
  EXPECT_EQ(p.last_length, 10239u);
  EXPECT_FLOAT_EQ(lcd_measure_text(&p.lcd, text, 10240), 0.0f);
}

TEST(Lcd, DefaultsForMissingSlots) {
  Probe p = make_probe();
  lcd_t* lcd = &p.lcd;
  EXPECT_EQ(lcd_get_desired_bitmap_format(lcd), BITMAP_FMT_BGR565);
  EXPECT_EQ(lcd_get_desired_bitmap_format(nullptr), BITMAP_FMT_BGR565);
  EXPECT_EQ(lcd_fill_rect(lcd, 0, 0, 1, 1), RET_BAD_PARAMS);
  // The display pointer cast to draw_image_info_t only serves as a non-null argument.
  EXPECT_EQ(lcd_draw_image_matrix(lcd, (draw_image_info_t*)lcd), RET_NOT_IMPL);
  EXPECT_EQ(lcd_set_vgcanvas(lcd, nullptr), RET_FAIL);
  EXPECT_EQ(lcd_set_line_length(lcd, 0), RET_FAIL);
  EXPECT_EQ(lcd_set_orientation(lcd, 0, 90), RET_FAIL);
  EXPECT_EQ(lcd_flush(lcd), RET_OK);
  EXPECT_EQ(lcd_get_physical_width(lcd), 800);
  EXPECT_EQ(lcd_get_width(nullptr), 0);
  EXPECT_EQ(lcd_get_vgcanvas(lcd), nullptr);
  EXPECT_FALSE(lcd_is_swappable(lcd));

  // With no get_point_color slot, the color read back is the fill color just set.
  lcd_set_fill_color(lcd, color_init(9, 8, 7, 6));
  lcd_set_global_alpha(lcd, 128);
  EXPECT_EQ(lcd->global_alpha, 128);
  EXPECT_EQ(lcd_get_point_color(lcd, 1, 1).color, color_init(9, 8, 7, 6).color);
  lcd->dirty_rect_support = 1;
  EXPECT_TRUE(lcd_supports_dirty_rect(lcd));
}

TEST(Lcd, PointColorOutsideTheScreenSkipsTheSlot) {
  Probe p = make_probe();
  p.lcd.get_point_color = point_slot;
  // Each point lies one step outside the screen on a different side; all give color 0 without
  // calling the slot.
  for (auto [x, y] : {std::pair{-1, 0}, {800, 0}, {0, -1}, {0, 480}}) {
    EXPECT_EQ(lcd_get_point_color(&p.lcd, x, y).color, 0u);
  }
  EXPECT_EQ(p.calls, 0);
  EXPECT_EQ(lcd_get_point_color(&p.lcd, 799, 479).color, color_init(1, 2, 3, 4).color);
}

TEST(Lcd, ResizeKeepsSizeOnFailure) {
  Probe p = make_probe();
  // No slot gives RET_FAIL, and a failing slot leaves w at 800; only a successful slot makes the
  // front end store the new w and h.
  EXPECT_EQ(lcd_resize(&p.lcd, 10, 10, 0), RET_FAIL);
  p.lcd.resize = resize_fails;
  EXPECT_EQ(lcd_resize(&p.lcd, 10, 10, 0), RET_FAIL);
  EXPECT_EQ(p.lcd.w, 800);
  p.lcd.resize = resize_ok;
  EXPECT_EQ(lcd_resize(&p.lcd, 10, 20, 0), RET_OK);
  EXPECT_EQ(p.lcd.w, 10);
  EXPECT_EQ(p.lcd.h, 20);
}

TEST(Lcd, DestroyWithoutSlotFreesNothing) {
  Probe p = make_probe();
  // The test frees the stored name itself, because destroy without a slot returns RET_BAD_PARAMS
  // and leaves it in place.
  lcd_set_font_name(&p.lcd, "default");
  EXPECT_STREQ(p.lcd.font_name, "default");
  EXPECT_EQ(lcd_destroy(&p.lcd), RET_BAD_PARAMS);
  EXPECT_STREQ(p.lcd.font_name, "default");
  VE_FREE(p.lcd.font_name);
}

}  // namespace
