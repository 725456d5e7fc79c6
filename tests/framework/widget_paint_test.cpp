/*
 * Checks that widget painting draws what the styles ask for, through the PaintTest fixture. Each
 * test hangs children off the fixture's window win, puts style values with the test_style_put_*
 * helpers and runs paint(). It then reads single pixels with pixel(), or counts calls from probe
 * vtables whose on_paint_self records what the canvas held. Style values are put before the paint
 * meant to show them, and tests that paint twice change one value in between. Other tests read the
 * fixture's canvas fields, its asked list of requested image names and its fonts; the last test
 * paints into its own BGR565 memory display and saves the frame as a PNG.
 */
#include <gtest/gtest.h>

#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "pixels/lcd_mem.h"
#include "support/paint_harness.h"

namespace {

const uint32_t RED = 0xff0000ffu;    // bytes r, g, b, a of opaque red
const uint32_t GREEN = 0xff00ff00u;  // opaque green

// Compares only r, g and b and ignores alpha, so a pixel matches whatever alpha blending or the
// display left in it.
bool is(color_t c, uint8_t r, uint8_t g, uint8_t b) {
  return c.rgba.r == r && c.rgba.g == g && c.rgba.b == b;
}

// The child puts no bg_color of its own, so the window's green shows inside its border; with width
// 2 the top and bottom bars land on screen rows 20–21 and 48–49 (child y 20 plus 0 and plus 28).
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
  // (109, 21) is the last column (10 + 100 − 1) and the last row of the top bar.
  EXPECT_TRUE(is(pixel(109, 21), 255, 0, 0));
  EXPECT_TRUE(is(pixel(10, 22), 0, 255, 0));    // no left side
  EXPECT_TRUE(is(pixel(50, 48), 255, 0, 0));    // bottom bar (0, 28, 100, 2)
  // Row 47 is just above the bottom bar, so it shows the window's green again.
  EXPECT_TRUE(is(pixel(50, 47), 0, 255, 0));
  EXPECT_TRUE(is(pixel(110, 20), 0, 255, 0));   // outside the child
  // A completed paint clears the dirty bit of both the window and the child.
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
  // No border key is put here; the expected pixels show all four sides drawn.
  paint();
  // Row 3 is the first row below the top bar (rows 0–2). The left bar covers columns 0–2 there, so
  // column 3 is still the unpainted black interior.
  EXPECT_TRUE(is(pixel(0, 3), 255, 0, 0));
  EXPECT_TRUE(is(pixel(3, 3), 0, 0, 0));
  // The right bar starts at column 17 (20 − 3), and row 6 is the last row above the bottom bar,
  // which fills rows 7–9.
  EXPECT_TRUE(is(pixel(17, 6), 255, 0, 0));
  EXPECT_TRUE(is(pixel(16, 6), 0, 0, 0));
  EXPECT_TRUE(is(pixel(10, 9), 255, 0, 0));
}

TEST_F(PaintTest, OpacityBelowNineSkipsAndAboveScalesTheGlobalAlpha) {
  // These are statics because the paint hook is a captureless lambda, the only kind that converts
  // to the vtable's function pointer.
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
  // Opacity 8 is below the cutoff: the widget is not painted, yet its dirty bit is still cleared.
  widget_set_opacity(w, 8);
  paint();
  EXPECT_EQ(paints, 0);
  EXPECT_FALSE(w->dirty);
  // Nine is the lowest opacity that paints.
  widget_set_opacity(w, 9);
  paint();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(seen_alpha, 9);  // 9 * 255 / 255
  widget_set_opacity(win, 128);
  paint();
  // The child's opacity scales the parent's alpha: 9 × 128 = 1152, and 1152 / 255 truncates to 4.
  EXPECT_EQ(seen_alpha, 9 * 128 / 255);
  widget_set_opacity(w, 250);
  paint();
  // The parent's 128 passes through unscaled, instead of 250 × 128 / 255 = 125.
  EXPECT_EQ(seen_alpha, 128);  // 250 counts as opaque
  // The canvas's global alpha is back at 255 once the paint ends.
  EXPECT_EQ(canvas.global_alpha, 255);
}

TEST_F(PaintTest, TransparentOneStopBackgroundClearsOnlyWithClearBg) {
  widget_t* child = widget_create(win, widget_base_vt(), 0, 0, 20, 20);
  test_style_put_color(style_of(win), "normal", "bg_color", GREEN);
  style_t* s = style_of(child);
  // An all-zero colour has zero alpha, so filling with it changes nothing and the window's green
  // stays.
  test_style_put_color(s, "normal", "bg_color", 0x00000000u);
  paint();
  EXPECT_TRUE(is(pixel(5, 5), 0, 255, 0));
  // With clear_bg the child's area is cleared to the transparent colour rather than blended, so
  // the pixel reads all zero, alpha included.
  test_style_put_int(s, "normal", "clear_bg", 1);
  paint();
  EXPECT_EQ(pixel(5, 5).color, 0u);
}

TEST_F(PaintTest, SmallCornerRadiiPaintSquareCorners) {
  widget_t* child = widget_create(win, widget_base_vt(), 10, 10, 30, 30);
  style_t* s = style_of(child);
  test_style_put_color(s, "normal", "bg_color", GREEN);
  test_style_put_color(s, "normal", "border_color", RED);
  // No border_width is put; since (11, 11) already shows green, the border is one pixel wide here.
  // At radius 3 the corner pixel (10, 10) is still border red.
  test_style_put_int(s, "normal", "round_radius", 3);
  paint();
  EXPECT_TRUE(is(pixel(10, 10), 255, 0, 0));
  EXPECT_TRUE(is(pixel(39, 39), 255, 0, 0));
  EXPECT_TRUE(is(pixel(11, 11), 0, 255, 0));
  // At radius 8 the corner pixel falls outside the curve.
  test_style_put_int(s, "normal", "round_radius", 8);
  paint();
  EXPECT_FALSE(is(pixel(10, 10), 255, 0, 0));  // the corner is rounded away
}

TEST_F(PaintTest, ImageSelectorsAndOverlongNames) {
  widget_t* child = widget_create(win, widget_base_vt(), 4, 4, 8, 8);
  style_t* s = style_of(child);
  // A lone '#': the source is the widget's own rectangle (4, 4, 8, 8) of the 16 x 16 image.
  test_style_put_str(s, "normal", "bg_image", "blue#");
  // With the scale draw type, the 8 × 8 source cut covers the 8 × 8 child from (4, 4) to (11, 11).
  test_style_put_int(s, "normal", "bg_image_draw_type", 3);  // scale
  paint();
  // Only the part before the '#' is asked for.
  EXPECT_EQ(asked.back(), "blue");
  EXPECT_TRUE(is(pixel(4, 4), 0, 0, 255));
  EXPECT_TRUE(is(pixel(11, 11), 0, 0, 255));
  // (12, 12) is just past the child, and nothing paints there.
  EXPECT_TRUE(is(pixel(12, 12), 0, 0, 0));

  // The part before the '#' does not fit the name buffer: refused, not cut or overflowed.
  std::string name(261, 'b');
  test_style_put_str(s, "normal", "bg_image", (name + "#").c_str());
  asked.clear();
  paint();
  // A refused name is never requested, and with no bg_color the child stays black.
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(is(pixel(4, 4), 0, 0, 0));
  // 260 characters is the longest part accepted, and it is requested whole.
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
  // At (150, 100) this child lies wholly outside the 50 × 50 clip set below.
  widget_t* outside = widget_create(win, &probe, 150, 100, 10, 10);
  widget_t* hidden = widget_create(win, &probe, 0, 0, 10, 10);
  // hidden overlaps the clip, so it is skipped for being invisible, not for the clip.
  widget_set_visible(hidden, false);
  paints = 0;
  rect_t clip = rect_init(0, 0, 50, 50);
  // The frame is opened by hand instead of through paint() so the clip can be narrowed before
  // widget_paint.
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  canvas_set_clip_rect(&canvas, &clip);
  widget_paint(win, &canvas);
  canvas_end_frame(&canvas);
  // Only inside is painted; outside and hidden are skipped yet still lose their dirty bits.
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(inside->dirty || outside->dirty || hidden->dirty);
}

// Positions and sizes near the int32 limits (a UI description or a script can write them):
// the overlap test and the origin are summed without overflow, and the origin comes back.
TEST_F(PaintTest, ChildrenNearTheInt32LimitsPaintWithoutOverflow) {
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
  // The always-paint flag makes this kind paint whatever the clip, so the nested widgets far off
  // at INT32_MAX still draw and their origin sums are exercised.
  static const widget_vtable_t always = {
      .size = sizeof(widget_t),
      .type = "always",
      .flags = WIDGET_FLAG_ALWAYS_PAINT,
      .on_paint_self = probe.on_paint_self,
  };
  // One child per case: its x, its width and how many times it should paint.
  struct Case {
    const char* what;
    int32_t x, w;
    int painted;
  } cases[] = {
      // tolerance 4: the widened left edge is x - 4, the right edge x + w + 4
      {"right of the clip, its far edge past the limit", INT32_MAX - 2, 10, 0},
      {"its widened left edge below the limit", INT32_MIN + 2, INT32_MAX, 1},  // reaches 5
      {"as wide as an int32 holds", 1, INT32_MAX, 1},
  };
  // In the first case the widened right edge INT32_MAX − 2 + 10 + 4 passes the top of the range,
  // yet the widget lies wholly right of the clip. In the third case 1 + INT32_MAX + 4 also passes
  // it, but the widget starts at 1, inside the clip.
  for (const Case& c : cases) {
    widget_t* child = widget_create(win, &probe, c.x, 0, c.w, 10);
    paints = 0;
    paint();
    EXPECT_EQ(paints, c.painted) << c.what;
    // Each child is removed and destroyed so the next case paints alone.
    widget_remove_child(win, child);
    widget_destroy_sync(child);
  }

  // Nested at the limit, one with a style offset past it.
  widget_t* outer = widget_create(win, &always, INT32_MAX, 0, 10, 10);
  // The x_offset of 10 pushes outer past INT32_MAX.
  test_style_put_int(style_of(outer), "normal", "x_offset", 10);
  // The inner child adds INT32_MAX and INT32_MIN to the outer's origin.
  widget_create(outer, &always, INT32_MAX, INT32_MIN, 10, 10);
  paints = 0;
  paint();
  // Each always-paint widget draws once.
  EXPECT_EQ(paints, 2);
  // The canvas origin is back at (0, 0), so each offset added on the way down was taken off
  // exactly.
  EXPECT_EQ(canvas.ox, 0);
  EXPECT_EQ(canvas.oy, 0);
}

TEST_F(PaintTest, PaintEventsComeInTheirOrder) {
  event_log_t log;
  // A handler on each of the four paint events logs its type into log.
  for (uint32_t t : {EVT_BEFORE_PAINT, EVT_PAINT, EVT_AFTER_PAINT, EVT_PAINT_DONE}) {
    widget_on(win, t, event_log_handler, &log);
  }
  paint();
  // The fake window has no paint-self slot: EVT_PAINT stands in for it.
  EXPECT_EQ(log.types, std::vector<int32_t>({EVT_BEFORE_PAINT, EVT_PAINT, EVT_AFTER_PAINT,
                                             EVT_PAINT_DONE}));
  // A null widget or a null canvas is refused before anything is painted.
  EXPECT_EQ(widget_paint(NULL, &canvas), RET_BAD_PARAMS);
  EXPECT_EQ(widget_paint(win, NULL), RET_BAD_PARAMS);
}

TEST_F(PaintTest, SnapshotPaintsTheWidgetAtItsOrigin) {
  widget_t* child = widget_create(win, widget_base_vt(), 30, 40, 20, 10);
  test_style_put_color(style_of(child), "normal", "bg_color", RED);
  // The snapshot paints just the child into a bitmap of the child's own size, 20 × 10.
  bitmap_t* shot = widget_take_snapshot(child);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 20u);
  EXPECT_EQ(shot->h, 10u);
  // The first pixel's first two bytes are 255 and 0, the start of the red fill, so the child was
  // drawn at the bitmap's origin and not at (30, 40).
  uint8_t* p = bitmap_lock_buffer_for_read(shot);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  // The buffer lock is released before the bitmap is destroyed.
  bitmap_unlock_buffer(shot);
  bitmap_destroy(shot);
  rect_t part = rect_init(5, 5, 4, 4);
  // The rect (5, 5, 4, 4) lies within the child, and the cut bitmap takes its 4-pixel width.
  bitmap_t* cut = widget_take_snapshot_rect(child, &part);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->w, 4u);
  bitmap_destroy(cut);
}

TEST_F(PaintTest, ContentAreaAndTextSetting) {
  widget_t* w = widget_create(win, widget_base_vt(), 0, 0, 50, 40);
  // With no margins put, the content area sits 2 pixels in from each edge: 50 − 2 × 2 = 46 wide
  // and 40 − 2 × 2 = 36 high.
  rect_t r = widget_get_content_area(w);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.w, 46);
  EXPECT_EQ(r.h, 36);
  // A left margin replaces only the left inset: x becomes 5 and the width 50 − 5 − 2 = 43.
  test_style_put_int(style_of(w), "normal", "margin_left", 5);
  r = widget_get_content_area(w);
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.w, 43);

  event_log_t log;
  widget_on(w, EVT_PROP_CHANGED, event_log_handler, &log);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "abc", true), RET_OK);
  // An unchanged ASCII text returns RET_NOT_MODIFIED and sends no EVT_PROP_CHANGED.
  EXPECT_EQ(widget_set_text_utf8_internal(w, "abc", true), RET_NOT_MODIFIED);
  EXPECT_EQ(log.types.size(), 1u);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "通道", true), RET_OK);
  EXPECT_EQ(widget_set_text_utf8_internal(w, "通道", true), RET_OK);  // not ASCII: set again
  // One event from "abc" plus one for each of the two non-ASCII sets gives three.
  EXPECT_EQ(log.types.size(), 3u);
  // The size counts characters, not UTF-8 bytes: these two characters take six bytes.
  EXPECT_EQ(w->text.size, 2u);
}

// A painted test window saved as a PNG for looking at: backgrounds, a gradient, borders,
// rounded corners, icons beside and above texts, Chinese text, a focused and a disabled
// widget and a translucent one, painted into a BGR565 display like the screen's.
TEST_F(PaintTest, PaintedWindowSavesAsPng) {
  const int32_t w = 480;
  const int32_t h = 280;
  lcd_t* screen = lcd_mem_bgr565_create(w, h, true);
  ASSERT_NE(screen, nullptr);
  canvas_t c;
  // A null result from canvas_init stops the test before any painting.
  ASSERT_NE(canvas_init(&c, screen, fonts), nullptr);
  // The window is resized to the display so the whole 480 × 280 frame is painted.
  widget_move_resize(win, 0, 0, w, h);
  style_t* s = style_of(win);
  test_style_put_color(s, "normal", "bg_color", 0xfff4efe8u);

  widget_t* title = widget_create(win, widget_base_vt(), 0, 0, w, 40);
  value_t v;
  // The gradient text becomes a style value through style_normalize_value before it is put.
  style_normalize_value("bg_color", "linear-gradient(180deg, #3060C0 0%, #102050 100%)", &v);
  test_style_put(style_of(title), "normal", "bg_color", &v);
  value_reset(&v);
  test_style_put_color(style_of(title), "normal", "text_color", 0xffffffffu);
  test_style_put_int(style_of(title), "normal", "font_size", 20);
  widget_set_text_utf8(title, "温度模块 vor3535 — 配置");

  const char* names[] = {"通道 1", "通道 2", "电压 12.5 V", "电流 0.25 A"};
  for (int i = 0; i < 4; i++) {
    widget_t* label = widget_create(win, widget_base_vt(), 10 + i * 115, 52, 105, 36);
    style_t* ls = style_of(label);
    test_style_put_color(ls, "normal", "bg_color", 0xffffffffu);
    test_style_put_color(ls, "normal", "border_color", 0xff808080u);
    test_style_put_color(ls, "normal", "text_color", 0xff202020u);
    test_style_put_int(ls, "normal", "font_size", 16);
    widget_set_text_utf8(label, names[i]);
  }

  widget_t* button = widget_create(win, widget_base_vt(), 10, 100, 150, 44);
  style_t* bs = style_of(button);
  test_style_put_color(bs, "normal", "bg_color", 0xffd0e8ffu);
  test_style_put_color(bs, "normal", "border_color", 0xff2050a0u);
  test_style_put_int(bs, "normal", "round_radius", 8);
  test_style_put_str(bs, "normal", "icon", "icon");
  test_style_put_int(bs, "normal", "icon_at", 1);
  test_style_put_int(bs, "normal", "margin", 6);
  test_style_put_int(bs, "normal", "font_size", 18);
  test_style_put_color(bs, "normal", "text_color", 0xff000000u);
  // The button is focused below, and a focused widget reads its style from the "focused" state.
  // Each normal value is therefore repeated there, with a green fill and a 3-pixel border.
  test_style_put_color(bs, "focused", "bg_color", 0xffa0ffa0u);
  test_style_put_color(bs, "focused", "border_color", 0xff00a000u);
  test_style_put_int(bs, "focused", "border_width", 3);
  test_style_put_str(bs, "focused", "icon", "icon");
  test_style_put_int(bs, "focused", "icon_at", 1);
  test_style_put_int(bs, "focused", "margin", 6);
  test_style_put_int(bs, "focused", "font_size", 18);
  test_style_put_color(bs, "focused", "text_color", 0xff000000u);
  widget_set_text_utf8(button, "打开串口");
  widget_set_focusable(button, true);
  widget_set_focused(button, true);

  widget_t* tile = widget_create(win, widget_base_vt(), 175, 100, 90, 90);
  style_t* ts = style_of(tile);
  test_style_put_color(ts, "normal", "bg_color", 0xffffe0b0u);
  test_style_put_color(ts, "normal", "border_color", 0xffc06000u);
  test_style_put_int(ts, "normal", "round_radius", 12);
  test_style_put_str(ts, "normal", "icon", "icon");
  test_style_put_int(ts, "normal", "font_size", 16);
  test_style_put_color(ts, "normal", "text_color", 0xff603000u);
  widget_set_text_utf8(tile, "波形");

  widget_t* disabled = widget_create(win, widget_base_vt(), 280, 100, 190, 44);
  style_t* ds = style_of(disabled);
  // Only "disable" values are put, since the widget is disabled before the paint.
  test_style_put_color(ds, "disable", "bg_color", 0xffd8d8d8u);
  test_style_put_color(ds, "disable", "text_color", 0xff909090u);
  test_style_put_color(ds, "disable", "border_color", 0xffb0b0b0u);
  test_style_put_int(ds, "disable", "font_size", 18);
  widget_set_text_utf8(disabled, "开始采集 (disabled)");
  widget_set_enable(disabled, false);

  widget_t* ghost = widget_create(win, widget_base_vt(), 280, 150, 190, 40);
  // Opacity 110 is above the cutoff of 9, so this widget paints translucent over the window's
  // background.
  widget_set_opacity(ghost, 110);
  test_style_put_color(style_of(ghost), "normal", "bg_color", 0xff0000c0u);
  test_style_put_color(style_of(ghost), "normal", "text_color", 0xffffffffu);
  widget_set_text_utf8(ghost, "opacity 110");

  // The status bar fills the bottom 30 rows, from y = 250.
  widget_t* status = widget_create(win, widget_base_vt(), 0, h - 30, w, 30);
  style_t* ss = style_of(status);
  test_style_put_color(ss, "normal", "bg_color", 0xff303030u);
  test_style_put_color(ss, "normal", "border_color", 0xff00c0ffu);
  test_style_put_int(ss, "normal", "border", 4);
  test_style_put_int(ss, "normal", "border_width", 2);
  test_style_put_color(ss, "normal", "text_color", 0xff00ff00u);
  test_style_put_int(ss, "normal", "text_align_h", 2);
  test_style_put_int(ss, "normal", "margin_left", 8);
  test_style_put_int(ss, "normal", "font_size", 14);
  widget_set_text_utf8(status, "串口 /dev/ttyUSB0 已打开, 9600 bps");

  // One offline frame paints the whole tree into the memory display.
  canvas_begin_frame(&c, NULL, LCD_DRAW_OFFLINE);
  widget_paint(win, &c);
  canvas_end_frame(&c);

  bitmap_t frame;
  // The bitmap wraps the display's draw framebuffer, so the PNG holds the painted BGR565 pixels.
  bitmap_init(&frame, w, h, BITMAP_FMT_BGR565, ((lcd_mem_t*)screen)->draw_fb);
  EXPECT_TRUE(bitmap_save_png(&frame, "painted_window.png"));
  // The frame bitmap goes first, before the canvas and the display whose buffer it points into.
  bitmap_destroy(&frame);
  canvas_deinit(&c);
  lcd_destroy(screen);
}

}  // namespace
