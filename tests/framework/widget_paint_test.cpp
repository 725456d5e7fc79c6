#include <gtest/gtest.h>

#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "support/paint_harness.h"

namespace {

const uint32_t RED = 0xff0000ffu;    // bytes r, g, b, a of opaque red
const uint32_t GREEN = 0xff00ff00u;  // opaque green

bool is(color_t c, uint8_t r, uint8_t g, uint8_t b) {
  return c.rgba.r == r && c.rgba.g == g && c.rgba.b == b;
}

TEST_F(PaintTest, BackgroundChildrenAndBorderSidesPaintInOrder) {
  test_style_put_color(style_of(win), "normal", "bg_color", GREEN);
  widget_t* child = widget_create(win, widget_base_vt(), 10, 20, 100, 30);
  style_t* s = style_of(child);
  test_style_put_color(s, "normal", "border_color", RED);
  test_style_put_int(s, "normal", "border", 12);  // top and bottom
  test_style_put_int(s, "normal", "border_width", 2);
  paint();
  EXPECT_TRUE(is(pixel(0, 0), 0, 255, 0));
  EXPECT_TRUE(is(pixel(10, 20), 255, 0, 0));    // top bar (0, 0, 100, 2)
  EXPECT_TRUE(is(pixel(109, 21), 255, 0, 0));
  EXPECT_TRUE(is(pixel(10, 22), 0, 255, 0));    // no left side
  EXPECT_TRUE(is(pixel(50, 48), 255, 0, 0));    // bottom bar (0, 28, 100, 2)
  EXPECT_TRUE(is(pixel(50, 47), 0, 255, 0));
  EXPECT_TRUE(is(pixel(110, 20), 0, 255, 0));   // outside the child
  EXPECT_FALSE(win->dirty);
  EXPECT_FALSE(child->dirty);
}

TEST_F(PaintTest, BorderSideBarsStopAtDrawnTopAndBottom) {
  // Left and right between the top and bottom bars: all four sides with width 3 on 20 x 10.
  std::vector<rect_t> fills;
  widget_t* child = widget_create(win, widget_base_vt(), 0, 0, 20, 10);
  style_t* s = style_of(child);
  test_style_put_color(s, "normal", "border_color", RED);
  test_style_put_int(s, "normal", "border_width", 3);
  paint();
  EXPECT_TRUE(is(pixel(0, 3), 255, 0, 0));
  EXPECT_TRUE(is(pixel(3, 3), 0, 0, 0));
  EXPECT_TRUE(is(pixel(17, 6), 255, 0, 0));
  EXPECT_TRUE(is(pixel(16, 6), 0, 0, 0));
  EXPECT_TRUE(is(pixel(10, 9), 255, 0, 0));
}

TEST_F(PaintTest, OpacityBelowNineSkipsAndAboveScalesTheGlobalAlpha) {
  static uint8_t seen_alpha;
  static int paints;
  static const widget_vtable_t probe = {
      .size = sizeof(widget_t),
      .type = "probe",
      .on_paint_self =
          [](widget_t*, canvas_t* c) {
            seen_alpha = c->global_alpha;
            paints++;
            return RET_OK;
          },
  };
  widget_t* w = widget_create(win, &probe, 0, 0, 10, 10);
  paints = 0;
  widget_set_opacity(w, 8);
  paint();
  EXPECT_EQ(paints, 0);
  EXPECT_FALSE(w->dirty);
  widget_set_opacity(w, 9);
  paint();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(seen_alpha, 9);  // 9 * 255 / 255
  widget_set_opacity(win, 128);
  paint();
  EXPECT_EQ(seen_alpha, 9 * 128 / 255);
  widget_set_opacity(w, 250);
  paint();
  EXPECT_EQ(seen_alpha, 128);  // 250 counts as opaque
  EXPECT_EQ(canvas.global_alpha, 255);
}

TEST_F(PaintTest, TransparentOneStopBackgroundClearsOnlyWithClearBg) {
  widget_t* child = widget_create(win, widget_base_vt(), 0, 0, 20, 20);
  test_style_put_color(style_of(win), "normal", "bg_color", GREEN);
  style_t* s = style_of(child);
  test_style_put_color(s, "normal", "bg_color", 0x00000000u);
  paint();
  EXPECT_TRUE(is(pixel(5, 5), 0, 255, 0));
  test_style_put_int(s, "normal", "clear_bg", 1);
  paint();
  EXPECT_EQ(pixel(5, 5).color, 0u);
}

TEST_F(PaintTest, SmallCornerRadiiPaintSquareCorners) {
  widget_t* child = widget_create(win, widget_base_vt(), 10, 10, 30, 30);
  style_t* s = style_of(child);
  test_style_put_color(s, "normal", "bg_color", GREEN);
  test_style_put_color(s, "normal", "border_color", RED);
  test_style_put_int(s, "normal", "round_radius", 3);
  paint();
  EXPECT_TRUE(is(pixel(10, 10), 255, 0, 0));
  EXPECT_TRUE(is(pixel(39, 39), 255, 0, 0));
  EXPECT_TRUE(is(pixel(11, 11), 0, 255, 0));
  test_style_put_int(s, "normal", "round_radius", 8);
  paint();
  EXPECT_FALSE(is(pixel(10, 10), 255, 0, 0));  // the corner is rounded away
}

TEST_F(PaintTest, ImageSelectorsAndOverlongNames) {
  widget_t* child = widget_create(win, widget_base_vt(), 4, 4, 8, 8);
  style_t* s = style_of(child);
  // A lone '#': the source is the widget's own rectangle (4, 4, 8, 8) of the 16 x 16 image.
  test_style_put_str(s, "normal", "bg_image", "blue#");
  test_style_put_int(s, "normal", "bg_image_draw_type", 3);  // scale
  paint();
  EXPECT_EQ(asked.back(), "blue");
  EXPECT_TRUE(is(pixel(4, 4), 0, 0, 255));
  EXPECT_TRUE(is(pixel(11, 11), 0, 0, 255));
  EXPECT_TRUE(is(pixel(12, 12), 0, 0, 0));

  // The part before the '#' does not fit the name buffer: refused, not cut or overflowed.
  std::string name(261, 'b');
  test_style_put_str(s, "normal", "bg_image", (name + "#").c_str());
  asked.clear();
  paint();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(is(pixel(4, 4), 0, 0, 0));
  std::string fits(260, 'b');
  test_style_put_str(s, "normal", "bg_image", (fits + "#").c_str());
  paint();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], fits);

  // An image that does not load leaves the colour fill.
  test_style_put_str(s, "normal", "bg_image", "missing");
  test_style_put_color(s, "normal", "bg_color", RED);
  paint();
  EXPECT_TRUE(is(pixel(5, 5), 255, 0, 0));
}

TEST_F(PaintTest, ChildrenOutsideTheClipAreSkippedButLoseTheirDirtyBit) {
  static int paints;
  static const widget_vtable_t probe = {
      .size = sizeof(widget_t),
      .type = "probe",
      .on_paint_self =
          [](widget_t*, canvas_t*) {
            paints++;
            return RET_OK;
          },
  };
  widget_t* inside = widget_create(win, &probe, 0, 0, 10, 10);
  widget_t* outside = widget_create(win, &probe, 150, 100, 10, 10);
  widget_t* hidden = widget_create(win, &probe, 0, 0, 10, 10);
  widget_set_visible(hidden, false);
  paints = 0;
  rect_t clip = rect_init(0, 0, 50, 50);
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  canvas_set_clip_rect(&canvas, &clip);
  widget_paint(win, &canvas);
  canvas_end_frame(&canvas);
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(inside->dirty || outside->dirty || hidden->dirty);
}

TEST_F(PaintTest, PaintEventsComeInTheirOrder) {
  event_log_t log;
  for (uint32_t t : {EVT_BEFORE_PAINT, EVT_PAINT, EVT_AFTER_PAINT, EVT_PAINT_DONE}) {
    widget_on(win, t, event_log_handler, &log);
  }
  paint();
  // The fake window has no paint-self slot: EVT_PAINT stands in for it.
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_BEFORE_PAINT, EVT_PAINT, EVT_AFTER_PAINT,
                                             EVT_PAINT_DONE}));
  EXPECT_EQ(widget_paint(NULL, &canvas), RET_BAD_PARAMS);
  EXPECT_EQ(widget_paint(win, NULL), RET_BAD_PARAMS);
}

TEST_F(PaintTest, SnapshotPaintsTheWidgetAtItsOrigin) {
  widget_t* child = widget_create(win, widget_base_vt(), 30, 40, 20, 10);
  test_style_put_color(style_of(child), "normal", "bg_color", RED);
  bitmap_t* shot = widget_take_snapshot(child);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 20u);
  EXPECT_EQ(shot->h, 10u);
  uint8_t* p = bitmap_lock_buffer_for_read(shot);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  bitmap_unlock_buffer(shot);
  bitmap_destroy(shot);
  rect_t part = rect_init(5, 5, 4, 4);
  bitmap_t* cut = widget_take_snapshot_rect(child, &part);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->w, 4u);
  bitmap_destroy(cut);
}

TEST_F(PaintTest, ContentAreaAndTextSetting) {
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 50, 40);
  rect_t r = widget_get_content_area(w);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.w, 46);
  EXPECT_EQ(r.h, 36);
  test_style_put_int(style_of(w), "normal", "margin_left", 5);
  r = widget_get_content_area(w);
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.w, 43);

  event_log_t log;
  widget_on(w, EVT_PROP_CHANGED, event_log_handler, &log);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "abc", true), RET_OK);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "abc", true), RET_NOT_MODIFIED);
  EXPECT_EQ(log.types.size(), 1u);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "通道", true), RET_OK);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "通道", true), RET_OK);  // not ASCII: set again
  EXPECT_EQ(log.types.size(), 3u);
  EXPECT_EQ(w->text.size, 2u);
}

}  // namespace
