#include "graphics/vg/vg_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/mem.h"

namespace {

// A small target of one pixel kind, with a path library context drawing into it.
struct Target {
  int w, h, bpp;
  std::vector<uint8_t> pixels;
  vgpath_t* ctx;
  Target(int kind, int w_, int h_, uint8_t fill = 0) : w(w_), h(h_) {
    bpp = kind >= VG_PIXEL_RGB565 ? 2 : (kind >= VG_PIXEL_RGB888 ? 3 : 4);
    pixels.assign((size_t)w * h * bpp, fill);
    ctx = vg_renderer_create(w, h, w * bpp, kind, pixels.data());
  }
  ~Target() { vgpath_destroy(ctx); }
  const uint8_t* at(int x, int y) const { return &pixels[((size_t)y * w + x) * bpp]; }
  uint16_t word(int x, int y) const {
    uint16_t v;
    memcpy(&v, at(x, y), 2);
    return v;
  }
  void frame(int orientation = 0) { vgpath_begin_frame(ctx, (float)w, (float)h, 1, orientation); }
  void fill_rect(float x, float y, float rw, float rh, vgpath_color_t c) {
    vgpath_begin_path(ctx);
    vgpath_rect(ctx, x, y, rw, rh);
    vgpath_fill_color(ctx, c);
    vgpath_fill(ctx);
  }
};

TEST(Renderer, RefusesLayoutsItCannotDraw) {
  uint8_t px[16];
  EXPECT_EQ(nullptr, vg_renderer_create(2, 2, 8, 0, px));
  EXPECT_EQ(nullptr, vg_renderer_create(2, 2, 8, 1, px));
  EXPECT_EQ(nullptr, vg_renderer_create(2, 2, 8, 128, px));
  Target t(VG_PIXEL_BGRA8888, 2, 2);
  EXPECT_EQ(RET_BAD_PARAMS, vg_renderer_reinit(t.ctx, 2, 2, 8, 3, px));
  EXPECT_EQ(t.pixels.data(), vg_renderer_of(t.ctx)->pixels);
}

TEST(Renderer, NothingIsDrawnWithoutAUsableScissor) {
  Target t(VG_PIXEL_RGB888, 4, 4);
  t.frame();
  t.fill_rect(0, 0, 4, 4, vgpath_rgba(255, 255, 255, 255));
  EXPECT_EQ(0, t.at(1, 1)[0]);
  // A scissor 0.4 wide is not usable, one 1 wide is.
  vgpath_scissor(t.ctx, 1, 1, 0.4f, 2);
  t.fill_rect(0, 0, 4, 4, vgpath_rgba(255, 255, 255, 255));
  EXPECT_EQ(0, t.at(1, 1)[0]);
  vgpath_scissor(t.ctx, 1, 1, 1, 2);
  t.fill_rect(0, 0, 4, 4, vgpath_rgba(255, 255, 255, 255));
  EXPECT_EQ(255, t.at(1, 1)[0]);
  EXPECT_EQ(0, t.at(2, 1)[0]);
  EXPECT_EQ(0, t.at(0, 1)[0]);
}

// Every layout stores the channels where its name says; a 32-bit one stores the effective alpha,
// (255 × 255) >> 8 = 254 for an opaque full pixel.
TEST(Renderer, WritesEachLayout) {
  struct Case {
    int kind;
    std::vector<uint8_t> bytes;  // in memory order
  } cases[] = {
      {VG_PIXEL_RGBA8888, {200, 100, 48, 254}},
      {VG_PIXEL_BGRA8888, {48, 100, 200, 254}},
      {VG_PIXEL_RGB888, {200, 100, 48}},
      {VG_PIXEL_BGR888, {48, 100, 200}},
      // 565: 200 → 25, 100 → 25, 48 → 6; RGB565 has red in the low bits.
      {VG_PIXEL_RGB565, {(uint8_t)(25 | (25 << 5)), (uint8_t)((25 >> 3) | (6 << 3))}},
      {VG_PIXEL_BGR565, {(uint8_t)(6 | (25 << 5)), (uint8_t)((25 >> 3) | (25 << 3))}},
  };
  for (const Case& c : cases) {
    Target t(c.kind, 3, 3);
    t.frame();
    vgpath_scissor(t.ctx, 0, 0, 3, 3);
    t.fill_rect(1, 1, 1, 1, vgpath_rgba(200, 100, 48, 255));
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(t.at(1, 1), t.at(1, 1) + t.bpp)) << c.kind;
    EXPECT_EQ(0, t.at(0, 1)[0]) << c.kind;
  }
}

TEST(Renderer, MixesByEffectiveAlpha) {
  // Black at alpha 128 over opaque white: e = 255 × 128 >> 8 = 127, (255 × 128) >> 8 = 127.
  Target t(VG_PIXEL_BGRA8888, 2, 1, 255);
  t.frame();
  vgpath_scissor(t.ctx, 0, 0, 2, 1);
  t.fill_rect(0, 0, 1, 1, vgpath_rgba(0, 0, 0, 128));
  EXPECT_EQ((std::vector<uint8_t>{127, 127, 127, 255}), std::vector<uint8_t>(t.at(0, 0), t.at(0, 0) + 4));
  // Red at 128 onto transparent: A = 127, each channel (255 × 127) / 127.
  Target u(VG_PIXEL_RGBA8888, 2, 1, 0);
  u.frame();
  vgpath_scissor(u.ctx, 0, 0, 2, 1);
  u.fill_rect(0, 0, 1, 1, vgpath_rgba(255, 0, 0, 128));
  EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 127}), std::vector<uint8_t>(u.at(0, 0), u.at(0, 0) + 4));
  // Alpha 1 leaves the pixel; half coverage of opaque blue over black BGR565 halves blue.
  u.fill_rect(1, 0, 1, 1, vgpath_rgba(255, 0, 0, 1));
  EXPECT_EQ(0, u.at(1, 0)[3]);
  Target v(VG_PIXEL_BGR565, 2, 1, 0);
  v.frame();
  vgpath_scissor(v.ctx, 0, 0, 2, 1);
  v.fill_rect(0, 0, 0.5f, 1, vgpath_rgba(0, 0, 255, 255));
  // c = 128, e = 127: blue = (248 × 127) >> 8 = 123 → 15 in five bits.
  EXPECT_EQ(15, v.word(0, 0));
}

TEST(Renderer, LinearAndRadialGradients) {
  Target t(VG_PIXEL_RGBA8888, 100, 3);
  t.frame();
  vgpath_scissor(t.ctx, 0, 0, 100, 3);
  vgpath_fill_paint(t.ctx, vgpath_linear_gradient(t.ctx, 0, 0, 100, 0, vgpath_rgba(255, 0, 0, 255),
                                                  vgpath_rgba(0, 0, 255, 255)));
  vgpath_begin_path(t.ctx);
  vgpath_rect(t.ctx, 0, 0, 100, 3);
  vgpath_fill(t.ctx);
  // Pixel centres at x + 0.5: the share of blue is (x + 0.5) / 100.
  for (int x : {0, 25, 50, 99}) {
    double blue = 255 * (x + 0.5) / 100;
    EXPECT_NEAR(255 - blue, t.at(x, 1)[0], 2.5) << x;
    EXPECT_NEAR(blue, t.at(x, 1)[2], 2.5) << x;
  }
  Target r(VG_PIXEL_RGBA8888, 41, 41);
  r.frame();
  vgpath_scissor(r.ctx, 0, 0, 41, 41);
  vgpath_fill_paint(r.ctx, vgpath_radial_gradient(r.ctx, 20.5f, 20.5f, 5, 15,
                                                  vgpath_rgba(0, 0, 0, 255),
                                                  vgpath_rgba(255, 255, 255, 255)));
  vgpath_begin_path(r.ctx);
  vgpath_rect(r.ctx, 0, 0, 41, 41);
  vgpath_fill(r.ctx);
  EXPECT_EQ(0, r.at(20, 20)[0]);   // inside the inner circle
  EXPECT_NEAR(128, r.at(30, 20)[0], 3);  // distance 10: half way
  EXPECT_EQ(255, r.at(40, 20)[0]);  // beyond the outer circle
}

// The table's first block is dirtied on the heap beforehand: a slot it grows into must not hand
// out what the memory held as an id.
TEST(Renderer, TextureTable) {
  Target t(VG_PIXEL_BGRA8888, 2, 2);
  uint8_t a[16], b[16], c[16], d[16], e[16];
  void* dirty = ve_mem_alloc(4 * sizeof(vg_texture_t), "test", __LINE__);
  memset(dirty, 0x11, 4 * sizeof(vg_texture_t));
  ve_mem_free(dirty);
  int ia = vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, VGPATH_ALPHA_STRAIGHT, 0, a);
  EXPECT_EQ(1, ia);
  EXPECT_EQ(ia, vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, a));
  EXPECT_EQ(ia, vgpath_find_image(t.ctx, a));
  EXPECT_EQ(-1, vgpath_find_image(t.ctx, b));
  vgpath_delete_image(t.ctx, ia);
  EXPECT_EQ(-1, vgpath_find_image(t.ctx, a));
  // Ids are never reused.
  EXPECT_EQ(2, vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, a));
  vg_renderer_t* r = vg_renderer_of(t.ctx);
  EXPECT_EQ(4, r->capacity);
  vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, b);
  vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, c);
  vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, d);
  EXPECT_EQ(4, r->capacity);
  vgpath_create_image_raw(t.ctx, 2, 2, VG_PIXEL_BGRA8888, 8, 32, 0, e);
  EXPECT_EQ(7, r->capacity);
  int w = 0, h = 0;
  vgpath_image_size(t.ctx, 2, &w, &h);
  EXPECT_EQ(2, w);
  // The cache hook trims the table to its entries.
  vgpath_clear_cache(t.ctx);
  EXPECT_EQ(5, r->capacity);
}

TEST(Renderer, TurnedScissorBox) {
  Target t(VG_PIXEL_BGRA8888, 200, 200);
  t.frame(90);
  vgpath_scissor(t.ctx, 0, 0, 100, 50);
  t.fill_rect(0, 0, 200, 200, vgpath_rgba(255, 255, 255, 255));
  // Box x 25, y −25, w 50, h 100; cut to the target: x 25..75, y 0..75.
  const vgraster_t& rs = vg_renderer_of(t.ctx)->raster;
  EXPECT_FLOAT_EQ(25, rs.clip_x0);
  EXPECT_FLOAT_EQ(75, rs.clip_x1);
  EXPECT_FLOAT_EQ(0, rs.clip_y0);
  EXPECT_FLOAT_EQ(75, rs.clip_y1);
  EXPECT_EQ(255, t.at(25, 74)[0]);
  EXPECT_EQ(0, t.at(24, 10)[0]);
  EXPECT_EQ(0, t.at(30, 75)[0]);
}

TEST(Renderer, CapAndJoinSelectors) {
  Target t(VG_PIXEL_BGRA8888, 2, 2);
  vgstroke_t& s = vg_renderer_of(t.ctx)->stroker;
  EXPECT_EQ(VGSTROKE_CAP_BUTT, s.cap);
  EXPECT_EQ(VGSTROKE_JOIN_BEVEL, s.join);
  vgpath_line_cap(t.ctx, VGPATH_CAP_SQUARE);
  vgpath_line_join(t.ctx, VGPATH_JOIN_ROUND);
  EXPECT_EQ(VGSTROKE_CAP_SQUARE, s.cap);
  EXPECT_EQ(VGSTROKE_JOIN_ROUND, s.join);
  vgpath_line_cap(t.ctx, 7);
  vgpath_line_join(t.ctx, 2);
  EXPECT_EQ(VGSTROKE_CAP_SQUARE, s.cap);
  EXPECT_EQ(VGSTROKE_JOIN_ROUND, s.join);
  // A new frame does not reset them.
  t.frame();
  EXPECT_EQ(VGSTROKE_JOIN_ROUND, s.join);
}

}  // namespace
