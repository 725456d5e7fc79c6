/*
 * Tests the vgpath-backed vector canvas end to end. Each test draws into the fixture's 120 × 80
 * BGRA8888 buffer through the vgcanvas API and reads the bytes back, or casts the canvas to
 * vgcanvas_vgpath_t to inspect its renderer's stroker, image count, text bits and font id. The
 * fixture installs a fresh global vgcanvas asset manager for each test and restores the previous
 * one afterwards, so cached fonts stay within one test. Drawing follows begin_frame, then a clip,
 * then paths and end_frame: a frame starts with no scissor and draws nothing until a clip is set.
 */
#include "graphics/vg/vgcanvas_vgpath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/vg/vg_renderer.h"
#include "graphics/vgcanvas_asset_manager.h"
#include "io/resources/assets_manager.h"

namespace {

// Alpha defaults to opaque, so tests give only the channels they care about.
color_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return color_init(r, g, b, a);
}

// A vector canvas over a BGRA8888 frame of its own, with the global vgcanvas asset manager.
struct VgTest : ::testing::Test {
  static const int W = 120, H = 80;
  // Starts all zero, so any nonzero byte read back was written by drawing; rows are W * 4 bytes
  // with no padding.
  std::vector<uint8_t> px = std::vector<uint8_t>((size_t)W * H * 4, 0);
  vgcanvas_t* vg = nullptr;
  // The manager that was current before SetUp; TearDown puts it back after destroying the one
  // SetUp made.
  vgcanvas_asset_manager_t* saved = nullptr;
  void SetUp() override {
    saved = vgcanvas_asset_manager();
    vgcanvas_asset_manager_set(vgcanvas_asset_manager_create());
    vg = vgcanvas_create(W, H, W * 4, BITMAP_FMT_BGRA8888, px.data());
    ASSERT_NE(nullptr, vg);
  }
  void TearDown() override {
    vgcanvas_destroy(vg);
    // The manager returned here is the one SetUp created, since no test installs another.
    vgcanvas_asset_manager_destroy(vgcanvas_asset_manager());
    vgcanvas_asset_manager_set(saved);
  }
  // Bytes run blue, green, red, alpha, so at(x, y)[0] is blue; for example at(5, 5) starts at byte
  // (5 * 120 + 5) * 4 = 2420.
  const uint8_t* at(int x, int y) const { return &px[((size_t)y * W + x) * 4]; }
  // Blue, green, red of a pixel.
  std::vector<int> bgr(int x, int y) const { return {at(x, y)[0], at(x, y)[1], at(x, y)[2]}; }
  // The whole-canvas clip is needed because a new frame has no scissor and would draw nothing.
  void begin() {
    vgcanvas_begin_frame(vg, nullptr);
    vgcanvas_clip_rect(vg, 0, 0, W, H);
  }
  void fill_rect(float x, float y, float w, float h, color_t c) {
    vgcanvas_set_fill_color(vg, c);
    vgcanvas_rect(vg, x, y, w, h);
    vgcanvas_fill(vg);
  }
};

// Five formats must be refused at creation, and each of the six accepted targets must map to its
// own bit, 2 to 64.
TEST(VgCanvasFormats, UnsupportedTargetsAreRefused) {
  uint8_t px[64] = {0};
  for (bitmap_format_t f : {BITMAP_FMT_ABGR8888, BITMAP_FMT_ARGB8888, BITMAP_FMT_GRAY,
                            BITMAP_FMT_MONO, BITMAP_FMT_NONE}) {
    EXPECT_EQ(nullptr, vgcanvas_create(2, 2, 8, f, px)) << f;
  }
  struct Case {
    bitmap_format_t format;
    int kind;
  } cases[] = {{BITMAP_FMT_RGBA8888, 2}, {BITMAP_FMT_BGRA8888, 4}, {BITMAP_FMT_RGB888, 8},
               {BITMAP_FMT_BGR888, 16},  {BITMAP_FMT_RGB565, 32},  {BITMAP_FMT_BGR565, 64}};
  for (const Case& c : cases) EXPECT_EQ(c.kind, vgcanvas_vgpath_format_kind(c.format));
}

TEST_F(VgTest, RetargetingToAnUnsupportedFormatIsRefused) {
  std::vector<uint8_t> other(64);
  // A refused reinit must leave the old buffer and format in place.
  EXPECT_EQ(RET_BAD_PARAMS, vgcanvas_reinit(vg, 4, 4, 16, BITMAP_FMT_GRAY, other.data()));
  EXPECT_EQ(px.data(), vg->buffer);
  EXPECT_EQ((uint32_t)BITMAP_FMT_BGRA8888, vg->format);
  // RGB565 draws red into the low five bits.
  EXPECT_EQ(RET_OK, vgcanvas_reinit(vg, 4, 4, 8, BITMAP_FMT_RGB565, other.data()));
  vgcanvas_begin_frame(vg, nullptr);
  vgcanvas_clip_rect(vg, 0, 0, 4, 4);
  fill_rect(0, 0, 4, 4, rgba(255, 0, 0));
  vgcanvas_end_frame(vg);
  // Full red 255 keeps five bits, 31 or 0x1f, which lands in the pixel's first byte; the second
  // byte stays zero.
  EXPECT_EQ(0x1f, other[0]);
  EXPECT_EQ(0, other[1]);
}

// Before any clip the full-canvas fill leaves blue at (5, 5) zero; the 10 × 10 clip then covers x
// 0 to 9, so x = 10 stays empty.
TEST_F(VgTest, NoClipDrawsNothingAndAClipMakesItDraw) {
  vgcanvas_begin_frame(vg, nullptr);
  fill_rect(0, 0, W, H, rgba(255, 255, 255));
  EXPECT_EQ(0, at(5, 5)[0]);
  vgcanvas_clip_rect(vg, 0, 0, 10, 10);
  fill_rect(0, 0, W, H, rgba(255, 255, 255));
  EXPECT_EQ(255, at(5, 5)[0]);
  EXPECT_EQ(0, at(10, 5)[0]);
  vgcanvas_end_frame(vg);
}

// A right angle stroked 6 wide: the outer corner's far pixel lies beyond a bevel but inside a
// miter. Strokes use bevel joins until a join is set, although a new frame resets the path
// library's own state to miter.
TEST_F(VgTest, BevelJoinsUntilAJoinIsSet) {
  auto corner = [&]() {
    std::fill(px.begin(), px.end(), 0);
    begin();
    vgcanvas_set_line_width(vg, 6);
    vgcanvas_set_stroke_color(vg, rgba(255, 255, 255));
    vgcanvas_begin_path(vg);
    vgcanvas_move_to(vg, 10, 20);
    vgcanvas_line_to(vg, 40, 20);
    vgcanvas_line_to(vg, 40, 50);
    vgcanvas_stroke(vg);
    vgcanvas_end_frame(vg);
    return at(42, 17)[0];  // the pixel 42..43 × 17..18, past the bevel from (40, 17) to (43, 20)
  };
  // Nothing has set a join yet, so the corner is bevelled and the far pixel stays dark.
  EXPECT_EQ(0, corner());
  vgcanvas_set_line_join(vg, "miter");
  EXPECT_EQ(255, corner());
  vgcanvas_set_line_join(vg, "bevel");
  EXPECT_EQ(0, corner());
  // Setting a join by name writes straight into the renderer's stroker, so it applies to the next
  // stroke.
  EXPECT_EQ(VGSTROKE_JOIN_BEVEL, vg_renderer_of(((vgcanvas_vgpath_t*)vg)->ctx)->stroker.join);
  vgcanvas_set_line_join(vg, "round");
  EXPECT_EQ(VGSTROKE_JOIN_ROUND, vg_renderer_of(((vgcanvas_vgpath_t*)vg)->ctx)->stroker.join);
  // An empty join name is expected to select miter.
  vgcanvas_set_line_join(vg, "");
  EXPECT_EQ(VGSTROKE_JOIN_MITER, vg_renderer_of(((vgcanvas_vgpath_t*)vg)->ctx)->stroker.join);
  vgcanvas_set_line_cap(vg, "square");
  EXPECT_EQ(VGSTROKE_CAP_SQUARE, vg_renderer_of(((vgcanvas_vgpath_t*)vg)->ctx)->stroker.cap);
  vgcanvas_set_line_cap(vg, "butt");
  EXPECT_EQ(VGSTROKE_CAP_BUTT, vg_renderer_of(((vgcanvas_vgpath_t*)vg)->ctx)->stroker.cap);
}

struct ImageCase {
  bitmap_format_t format;
  // Bytes are in the format's storage order.
  std::vector<uint8_t> pixel;  // one pixel of pure blue (0, 0, 248) in the format
};

// Every image format the renderer reads is drawn, RGB565 and BGR888 among them.
TEST_F(VgTest, ImagesOfEachFormatAreDrawn) {
  // For RGB565, red sits in the low five bits, so blue 248 >> 3 = 31 fills the top five bits,
  // 0xf800, stored low byte first as {0, 0xf8}; BGR565 puts blue low, giving 0x001f, that is
  // {0x1f, 0}.
  const ImageCase cases[] = {
      {BITMAP_FMT_RGBA8888, {0, 0, 248, 255}}, {BITMAP_FMT_BGRA8888, {248, 0, 0, 255}},
      {BITMAP_FMT_RGB888, {0, 0, 248}},        {BITMAP_FMT_BGR888, {248, 0, 0}},
      {BITMAP_FMT_RGB565, {0, 0xf8}},          {BITMAP_FMT_BGR565, {0x1f, 0}},
  };
  for (const ImageCase& c : cases) {
    bitmap_t* img = bitmap_create_ex(4, 4, 0, c.format);
    uint8_t* data = bitmap_lock_buffer_for_write(img);
    uint32_t ll = bitmap_get_line_length(img);
    for (int y = 0; y < 4; y++) {
      // Rows start at multiples of the bitmap's line length, not at 4 × the pixel size.
      for (int x = 0; x < 4; x++) memcpy(data + y * ll + x * c.pixel.size(), c.pixel.data(), c.pixel.size());
    }
    bitmap_unlock_buffer(img);
    std::fill(px.begin(), px.end(), 0);
    begin();
    EXPECT_EQ(RET_OK, vgcanvas_draw_image(vg, img, 0, 0, 4, 4, 10, 10, 4, 4));
    vgcanvas_end_frame(vg);
    // The image lands at 10..13 in both axes, so (11, 11) is inside and (14, 11) is just past it;
    // blue 248 reads first in BGRA.
    EXPECT_EQ((std::vector<int>{248, 0, 0}), bgr(11, 11)) << c.format;
    EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(14, 11)) << c.format;
    vgcanvas_clear_cache(vg);
    bitmap_destroy(img);
  }
}

// A bitmap stored turned by 90: logical (0, 0) red lies in physical row 1, logical (1, 0) green
// in physical row 0.
TEST_F(VgTest, TurnedBitmapsDrawInTheirLogicalOrder) {
  // Physically 1 wide and 2 tall: green goes in row 0 and red in row 1, at the physical line
  // length.
  bitmap_t* img = bitmap_create_ex(1, 2, 0, BITMAP_FMT_RGBA8888);
  uint8_t* data = bitmap_lock_buffer_for_write(img);
  const uint8_t green[4] = {0, 255, 0, 255}, red[4] = {255, 0, 0, 255};
  memcpy(data, green, 4);
  memcpy(data + bitmap_get_physical_line_length(img), red, 4);
  bitmap_unlock_buffer(img);
  // The same bytes are relabelled as a logical 2 × 1 bitmap stored turned by 90.
  img->w = 2, img->h = 1, img->line_length = 8, img->orientation = 90;
  img->flags |= BITMAP_FLAG_ROTATED;
  begin();
  EXPECT_EQ(RET_OK, vgcanvas_draw_image(vg, img, 0, 0, 2, 1, 10, 10, 2, 1));
  vgcanvas_end_frame(vg);
  // Red reads {0, 0, 255} in BGR order, which puts physical row 1 at logical x = 0.
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(10, 10));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(11, 10));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(12, 10));
  bitmap_destroy(img);
}

// A 100 × 50 source into 50 × 25 at (10, 10) halves it: red covers x 10..34, green 35..59 and y
// 10..34, so (30, 35) is below the image.
TEST_F(VgTest, DrawImageScalesTheSourceIntoTheDestination) {
  // 100 × 50: left half red, right half green.
  bitmap_t* img = bitmap_create_ex(100, 50, 0, BITMAP_FMT_RGBA8888);
  uint8_t* data = bitmap_lock_buffer_for_write(img);
  for (int y = 0; y < 50; y++) {
    for (int x = 0; x < 100; x++) {
      uint8_t* p = data + y * bitmap_get_line_length(img) + x * 4;
      // In RGBA, byte 0 is red, which the canvas reads back as {0, 0, 255}.
      p[0] = x < 50 ? 255 : 0, p[1] = x < 50 ? 0 : 255, p[2] = 0, p[3] = 255;
    }
  }
  bitmap_unlock_buffer(img);
  begin();
  EXPECT_EQ(RET_OK, vgcanvas_draw_image(vg, img, 0, 0, 100, 50, 10, 10, 50, 25));
  vgcanvas_end_frame(vg);
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(9, 10));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(10, 10));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(34, 34));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(35, 20));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(59, 34));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(60, 20));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(30, 35));
  // One image per bitmap, however often it is drawn.
  vgcanvas_vgpath_t* v = (vgcanvas_vgpath_t*)vg;
  // draw_image has already made an image for this bitmap, so ensure_image returns the same handle
  // and the renderer still counts one.
  int first = vgcanvas_vgpath_ensure_image(v, img);
  EXPECT_EQ(first, vgcanvas_vgpath_ensure_image(v, img));
  EXPECT_EQ(1, vg_renderer_of(v->ctx)->count);
  bitmap_destroy(img);
}

// paint fills the current path with the bitmap at its own size from the origin; arcs map the
// ccw flag to the direction.
TEST_F(VgTest, PaintFillsThePathWithTheImage) {
  bitmap_t* img = bitmap_create_ex(8, 8, 0, BITMAP_FMT_BGRA8888);
  uint8_t* data = bitmap_lock_buffer_for_write(img);
  for (int i = 0; i < 64; i++) {
    const uint8_t red[4] = {0, 0, 255, 255};
    memcpy(data + i * 4, red, 4);
  }
  bitmap_unlock_buffer(img);
  begin();
  vgcanvas_begin_path(vg);
  vgcanvas_move_to(vg, 2, 2);
  vgcanvas_line_to(vg, 20, 2);
  vgcanvas_line_to(vg, 20, 5);
  vgcanvas_line_to(vg, 2, 5);
  // The path spans x 2..20 and rows 2..4, while the 8 × 8 image placed at the origin covers only x
  // 0..7; the pixels checked below fall on either side of both limits.
  EXPECT_EQ(RET_OK, vgcanvas_paint(vg, false, img));
  vgcanvas_end_frame(vg);
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(2, 2));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(7, 4));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(8, 3));  // beyond the image
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(2, 5));  // beyond the path
  bitmap_destroy(img);

  // A half disc below the centre: clockwise from 0 to π; counter-clockwise the one above.
  std::fill(px.begin(), px.end(), 0);
  begin();
  vgcanvas_set_fill_color(vg, rgba(255, 255, 255));
  vgcanvas_begin_path(vg);
  // With y pointing down, a clockwise sweep from 0 passes through π/2, at (60, 60), so the disc
  // lies below the centre.
  vgcanvas_arc(vg, 60, 40, 20, 0, 3.14159265f, false);
  vgcanvas_close_path(vg);
  vgcanvas_fill(vg);
  vgcanvas_begin_path(vg);
  // Counter-clockwise from 0 passes through −π/2, at (20, 30), so this half lies above.
  vgcanvas_arc(vg, 20, 40, 10, 0, 3.14159265f, true);
  vgcanvas_close_path(vg);
  vgcanvas_fill(vg);
  vgcanvas_end_frame(vg);
  EXPECT_EQ(255, at(60, 50)[0]);
  EXPECT_EQ(0, at(60, 30)[0]);
  EXPECT_EQ(255, at(20, 35)[0]);
  EXPECT_EQ(0, at(20, 45)[0]);
}

TEST_F(VgTest, ClipReadBack) {
  begin();
  vgcanvas_translate(vg, 5, 0);
  vgcanvas_clip_rect(vg, 10, 10, 20, 20);
  // The same pointer is read after later calls, so it refers to storage that the canvas updates in
  // place.
  const rectf_t* c = vgcanvas_get_clip_rect(vg);
  EXPECT_FLOAT_EQ(10, c->x);
  EXPECT_FLOAT_EQ(10, c->y);
  EXPECT_FLOAT_EQ(20, c->w);
  EXPECT_FLOAT_EQ(20, c->h);
  // The clip is read back in the translated space: 10..30 meeting 0..15 leaves 10..15, a 5 × 5
  // box.
  vgcanvas_intersect_clip_rect(vg, 0, 0, 15, 15);
  EXPECT_FLOAT_EQ(10, c->x);
  EXPECT_FLOAT_EQ(10, c->y);
  EXPECT_FLOAT_EQ(5, c->w);
  EXPECT_FLOAT_EQ(5, c->h);
  // Drawing lands 5 further right.
  fill_rect(0, 0, 100, 100, rgba(255, 255, 255));
  // The 5 × 5 box is translated to device x 15..19, so 14 and 20 lie outside.
  EXPECT_EQ(255, at(15, 10)[0]);
  EXPECT_EQ(0, at(14, 10)[0]);
  EXPECT_EQ(0, at(20, 10)[0]);
  vgcanvas_end_frame(vg);
  // A new frame has no scissor: the box reads back empty.
  vgcanvas_begin_frame(vg, nullptr);
  // With no scissor in a new frame, the intersection returns the requested box unchanged.
  vgcanvas_intersect_clip_rect(vg, 1, 2, 3, 4);
  EXPECT_FLOAT_EQ(1, c->x);
  EXPECT_FLOAT_EQ(3, c->w);
  vgcanvas_end_frame(vg);

  // Written directly so the test does not depend on clip calls; the checks treat a box starting at
  // x = 10 as outside, as well as one lying wholly above y = 0.
  vg->clip_rect = {0, 0, 10, 10};
  EXPECT_TRUE(vgcanvas_is_rectf_in_clip_rect(vg, 9, 9, 20, 20));
  EXPECT_FALSE(vgcanvas_is_rectf_in_clip_rect(vg, 10, 0, 20, 5));
  EXPECT_FALSE(vgcanvas_is_rectf_in_clip_rect(vg, 0, -5, 5, -1));
}

TEST_F(VgTest, ClearRectKeepsTheFillColour) {
  begin();
  vgcanvas_set_fill_color(vg, rgba(0, 255, 0));
  // clear_rect paints red over pixels 2..4 and then must restore the green fill colour, which the
  // next fill uses.
  vgcanvas_clear_rect(vg, 2, 2, 3, 3, rgba(255, 0, 0));
  EXPECT_EQ((std::vector<int>{0, 0, 255}), bgr(2, 2));
  EXPECT_EQ((std::vector<int>{0, 0, 0}), bgr(5, 2));
  EXPECT_EQ(rgba(0, 255, 0).color, vg->fill_color.color);
  vgcanvas_rect(vg, 10, 10, 1, 1);
  vgcanvas_fill(vg);
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(10, 10));
  vgcanvas_end_frame(vg);
}

TEST_F(VgTest, TextSettings) {
  vgcanvas_vgpath_t* v = (vgcanvas_vgpath_t*)vg;
  struct Case {
    const char* text;
    int align;
  } aligns[] = {{"right", 4}, {"Right", 1}, {"center", 2}, {"left", 1}};
  for (const Case& c : aligns) {
    vgcanvas_set_text_align(vg, c.text);
    EXPECT_EQ(c.align, v->text_align_bits) << c.text;
  }
  vgcanvas_set_text_baseline(vg, "middle");
  EXPECT_EQ(16, v->text_baseline_bits);
  vgcanvas_set_text_baseline(vg, "bottom");
  EXPECT_EQ(32, v->text_baseline_bits);
  vgcanvas_set_text_baseline(vg, "top");
  EXPECT_EQ(8, v->text_baseline_bits);
  // No font is set, so measuring gives 0, and fill_text returns OK without touching a pixel.
  EXPECT_EQ(0.0f, vgcanvas_measure_text(vg, "text"));
  begin();
  EXPECT_EQ(RET_OK, vgcanvas_fill_text(vg, "text", 10, 10, 100));
  vgcanvas_end_frame(vg);
  // ASSERT stops at the first nonzero byte rather than reporting every byte.
  for (uint8_t b : px) ASSERT_EQ(0, b);
  vgcanvas_offscreen_t target = {};
  EXPECT_EQ(RET_NOT_IMPL, vgcanvas_create_offscreen(vg, 4, 4, 0, &target));
}

// Fonts come from the canvas's assets manager and are cached per canvas until the manager
// clears its fonts; an unknown font is no error and leaves no font.
TEST_F(VgTest, FontsAreLoadedOnceAndDroppedWithTheAssets) {
  vgcanvas_vgpath_t* v = (vgcanvas_vgpath_t*)vg;
  assets_manager_t* am = assets_manager_create(4);
  ASSERT_NE(nullptr, am);
  const uint8_t ttf[8] = {0, 1, 0, 0, 0, 4, 0, 0};
  ASSERT_EQ(RET_OK, assets_manager_add_data(am, "demo", ASSET_TYPE_FONT, ASSET_TYPE_FONT_TTF, ttf,
                                            sizeof(ttf)));
  EXPECT_EQ(RET_OK, vgcanvas_set_assets_manager(vg, am));
  EXPECT_EQ(RET_OK, vgcanvas_set_font(vg, "demo"));
  int first = v->font_id;
  EXPECT_GE(first, 0);
  ret_t found = RET_FAIL;
  // The asset manager hands the font id back cast to a pointer; it must equal the id set_font
  // stored.
  EXPECT_EQ(first, (int)(intptr_t)vgcanvas_asset_manager_get_font(vgcanvas_asset_manager(), vg,
                                                                     "demo", &found));
  EXPECT_EQ(RET_OK, found);
  EXPECT_EQ(RET_OK, vgcanvas_set_font(vg, "demo"));
  EXPECT_EQ(first, v->font_id);
  // An unknown name still returns OK but leaves a negative font id.
  EXPECT_EQ(RET_OK, vgcanvas_set_font(vg, "missing"));
  EXPECT_LT(v->font_id, 0);
  // Clearing fonts in the assets manager must drop the cached entry and also delete the font from
  // the path context.
  assets_manager_clear_type(am, ASSET_TYPE_FONT);
  vgcanvas_asset_manager_get_font(vgcanvas_asset_manager(), vg, "demo", &found);
  EXPECT_EQ(RET_FAIL, found);
  EXPECT_EQ(-1, vgpath_find_font(v->ctx, "demo"));
  // The manager is detached from the canvas before it is destroyed.
  EXPECT_EQ(RET_OK, vgcanvas_set_assets_manager(vg, nullptr));
  assets_manager_destroy(am);
}

TEST_F(VgTest, GradientsThroughTheCanvas) {
  begin();
  vgcanvas_set_fill_linear_gradient(vg, 0, 0, 100, 0, rgba(255, 0, 0), rgba(0, 0, 255));
  vgcanvas_rect(vg, 0, 0, 100, 4);
  vgcanvas_fill(vg);
  vgcanvas_end_frame(vg);
  // Pixel 50 is sampled at its centre, 50.5 of 100: red fades to about 126 and blue rises to about
  // 129, within 2.5.
  EXPECT_NEAR(255 - 255 * 50.5 / 100, at(50, 1)[2], 2.5);
  EXPECT_NEAR(255 * 50.5 / 100, at(50, 1)[0], 2.5);
  // Equal colours give a solid fill.
  begin();
  vgcanvas_set_fill_linear_gradient(vg, 0, 0, 100, 0, rgba(0, 255, 0), rgba(0, 255, 0));
  vgcanvas_rect(vg, 0, 10, 100, 4);
  vgcanvas_fill(vg);
  vgcanvas_end_frame(vg);
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(0, 11));
  EXPECT_EQ((std::vector<int>{0, 255, 0}), bgr(99, 11));
}

}  // namespace
