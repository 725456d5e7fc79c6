#include <gtest/gtest.h>

#include <vector>

#include "core/system_info.h"
#include "pixels/lcd_mem.h"

namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

Rgba rgba_of(color_t c) { return {c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a}; }

bool operator==(const Rgba& x, const Rgba& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// The display's global instance of the system information is read for the orientation.
struct LcdMem : ::testing::Test {
  void SetUp() override { ASSERT_EQ(system_info_init(2, "test", nullptr), RET_OK); }
  void TearDown() override { system_info_deinit(); }
  static void set_orientation(int32_t o) {
    system_info_set_lcd_orientation(system_info_get_global(), o);
  }
};

lcd_t* single_fb(bitmap_format_t format, uint32_t w, uint32_t h, std::vector<uint8_t>& fb) {
  fb.assign(w * h * bitmap_format_bpp(format), 0);
  switch (format) {
    case BITMAP_FMT_RGBA8888: return lcd_mem_rgba8888_create_single_fb(w, h, fb.data());
    case BITMAP_FMT_BGRA8888: return lcd_mem_bgra8888_create_single_fb(w, h, fb.data());
    case BITMAP_FMT_RGB565: return lcd_mem_rgb565_create_single_fb(w, h, fb.data());
    case BITMAP_FMT_BGR565: return lcd_mem_bgr565_create_single_fb(w, h, fb.data());
    case BITMAP_FMT_RGB888: return lcd_mem_rgb888_create_single_fb(w, h, fb.data());
    case BITMAP_FMT_BGR888: return lcd_mem_bgr888_create_single_fb(w, h, fb.data());
    default: return nullptr;
  }
}

TEST_F(LcdMem, PixelLayoutReadBack) {
  struct Case {
    bitmap_format_t format;
    std::vector<uint8_t> bytes;
    Rgba expected;
  } cases[] = {
      {BITMAP_FMT_RGBA8888, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {BITMAP_FMT_BGRA8888, {10, 20, 30, 40}, {30, 20, 10, 40}},
      {BITMAP_FMT_RGB888, {10, 20, 30}, {10, 20, 30, 255}},
      {BITMAP_FMT_BGR888, {10, 20, 30}, {30, 20, 10, 255}},
      // 0xF81F: red field 0x1F, green 0, blue field 0x1F.
      {BITMAP_FMT_RGB565, {0x1F, 0xF8}, {0xF8, 0, 0xF8, 255}},
      {BITMAP_FMT_BGR565, {0xE0, 0x07}, {0, 0xFC, 0, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fb;
    lcd_t* lcd = single_fb(c.format, 2, 2, fb);
    ASSERT_NE(lcd, nullptr);
    memcpy(fb.data() + fb.size() - c.bytes.size(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(rgba_of(lcd_get_point_color(lcd, 1, 1)), c.expected) << c.format;
    EXPECT_EQ(lcd_get_desired_bitmap_format(lcd), c.format);
    lcd_destroy(lcd);
  }
}

TEST_F(LcdMem, OpaqueWriteAndBlendOfEachFormat) {
  struct Case {
    bitmap_format_t format;
    Rgba before;
    uint8_t alpha;
    Rgba after;
  } cases[] = {
      {BITMAP_FMT_RGBA8888, {0, 0, 0, 255}, 128, {127, 0, 0, 255}},
      {BITMAP_FMT_RGBA8888, {0, 0, 0, 0}, 128, {255, 0, 0, 128}},
      {BITMAP_FMT_BGRA8888, {0, 0, 0, 0}, 128, {255, 0, 0, 128}},
      {BITMAP_FMT_RGBA8888, {0, 0, 0, 0}, 255, {255, 0, 0, 255}},
      {BITMAP_FMT_BGR888, {0, 0, 0, 255}, 128, {127, 0, 0, 255}},
      {BITMAP_FMT_RGB888, {0, 0, 0, 255}, 250, {255, 0, 0, 255}},
      {BITMAP_FMT_BGR565, {0, 0, 0, 255}, 128, {120, 0, 0, 255}},
      {BITMAP_FMT_RGB565, {0, 0, 0, 255}, 1, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fb;
    lcd_t* lcd = single_fb(c.format, 1, 1, fb);
    ASSERT_NE(lcd, nullptr);
    // Seed the pixel through an opaque write (or leave it zero for a transparent start).
    if (c.before.a == 255) {
      lcd_set_stroke_color(lcd, color_init(c.before.r, c.before.g, c.before.b, 255));
      lcd_draw_vline(lcd, 0, 0, 1);
    }
    lcd_set_stroke_color(lcd, color_init(255, 0, 0, c.alpha));
    point_t p = {0, 0};
    ASSERT_EQ(lcd_draw_points(lcd, &p, 1), RET_OK);
    EXPECT_EQ(rgba_of(lcd_get_point_color(lcd, 0, 0)), c.after)
        << c.format << " alpha " << int(c.alpha);
    lcd_destroy(lcd);
  }
}

TEST_F(LcdMem, LineAlphaThresholdsAndGlobalAlpha) {
  struct Case {
    uint8_t stroke_alpha, global_alpha, expected;
  } cases[] = {
      {255, 250, 255},  // scaled alpha 250: stored
      {255, 249, 252},  // 249: (200 * 6 + 255 * 249) >> 8
      {1, 255, 200},    // 1: nothing written
      {255, 128, 226},  // 128: (200 * 127 + 255 * 128) >> 8
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fb;
    lcd_t* lcd = single_fb(BITMAP_FMT_BGR888, 1, 2, fb);
    ASSERT_NE(lcd, nullptr);
    fb.assign(fb.size(), 200);
    lcd_set_global_alpha(lcd, c.global_alpha);
    lcd_set_stroke_color(lcd, color_init(255, 255, 255, c.stroke_alpha));
    ASSERT_EQ(lcd_draw_vline(lcd, 0, 0, 2), RET_OK);
    EXPECT_EQ(fb[0], c.expected) << int(c.stroke_alpha) << "/" << int(c.global_alpha);
    EXPECT_EQ(fb[5], c.expected);
    lcd_destroy(lcd);
  }

  // The mix itself: channel 100 under colour 200 at alpha 128.
  std::vector<uint8_t> fb;
  lcd_t* lcd = single_fb(BITMAP_FMT_RGB888, 1, 1, fb);
  fb.assign(3, 100);
  lcd_set_stroke_color(lcd, color_init(200, 200, 200, 128));
  lcd_draw_vline(lcd, 0, 0, 1);
  EXPECT_EQ(fb[0], 149);
  // Over white, a line mixes to 254 where a rectangle fill gives 253 (its own formula).
  fb.assign(3, 255);
  lcd_set_stroke_color(lcd, color_init(255, 255, 255, 128));
  lcd_draw_vline(lcd, 0, 0, 1);
  EXPECT_EQ(fb[0], 254);
  lcd_destroy(lcd);
}

TEST_F(LcdMem, GlyphCoverage) {
  std::vector<uint8_t> fb;
  lcd_t* lcd = single_fb(BITMAP_FMT_RGB888, 2, 1, fb);
  ASSERT_NE(lcd, nullptr);
  lcd_set_text_color(lcd, color_init(255, 255, 255, 255));

  // 8-bit coverage 255 at full alpha: T = 254, A = 253, stored plainly.
  uint8_t alpha8[] = {255, 255};
  glyph_t glyph = {0, 0, 2, 1, 2, GLYPH_FMT_ALPHA, 0, alpha8};
  rect_t src = rect_init(0, 0, 2, 1);
  ASSERT_EQ(lcd_draw_glyph(lcd, &glyph, &src, 0, 0), RET_OK);
  EXPECT_EQ(fb[0], 255);
  // With global alpha 250, T = 249 and A = 248: mixed.
  fb.assign(fb.size(), 0);
  lcd_set_global_alpha(lcd, 250);
  lcd_draw_glyph(lcd, &glyph, &src, 0, 0);
  EXPECT_EQ(fb[0], (255 * 248) >> 8);
  lcd_set_global_alpha(lcd, 255);

  // 4-bit: column 0 is the low nibble, column 1 the high one; 0xF gives 240 and A = 238.
  uint8_t alpha4[] = {0xF0};
  glyph_t glyph4 = {0, 0, 2, 1, 2, GLYPH_FMT_ALPHA4, 1, alpha4};
  fb.assign(fb.size(), 0);
  rect_t from1 = rect_init(1, 0, 1, 1);
  lcd_draw_glyph(lcd, &glyph4, &from1, 0, 0);
  EXPECT_EQ(fb[0], (255 * 238) >> 8);
  fb.assign(fb.size(), 0);
  rect_t from0 = rect_init(0, 0, 1, 1);
  lcd_draw_glyph(lcd, &glyph4, &from0, 0, 0);
  EXPECT_EQ(fb[0], 0);

  glyph_t mono = {0, 0, 2, 1, 2, GLYPH_FMT_MONO, 2, alpha4};
  EXPECT_EQ(lcd_draw_glyph(lcd, &mono, &src, 0, 0), RET_FAIL);
  lcd_destroy(lcd);
}

// How each frame-buffer format stores a pixel, written out here so that the glyph reference
// below does not lean on the display's own pixel code.
struct FormatBytes {
  bitmap_format_t format;
  uint32_t bpp;
  int r, g, b, a;  // byte offsets for byte formats (a < 0: no alpha); unused for 565
  int red_shift, blue_shift;  // 565 formats only (red_shift < 0: a byte format)
};

const FormatBytes kFormats[] = {
    {BITMAP_FMT_RGBA8888, 4, 0, 1, 2, 3, -1, 0}, {BITMAP_FMT_BGRA8888, 4, 2, 1, 0, 3, -1, 0},
    {BITMAP_FMT_RGB888, 3, 0, 1, 2, -1, -1, 0},  {BITMAP_FMT_BGR888, 3, 2, 1, 0, -1, -1, 0},
    {BITMAP_FMT_RGB565, 2, 0, 0, 0, -1, 0, 11},  {BITMAP_FMT_BGR565, 2, 0, 0, 0, -1, 11, 0},
};

Rgba decode(const FormatBytes& f, const uint8_t* p) {
  if (f.red_shift >= 0) {
    uint32_t v = p[0] | (p[1] << 8);
    return {(uint8_t)(((v >> f.red_shift) & 31) << 3), (uint8_t)(((v >> 5) & 63) << 2),
            (uint8_t)(((v >> f.blue_shift) & 31) << 3), 255};
  }
  return {p[f.r], p[f.g], p[f.b], (uint8_t)(f.a >= 0 ? p[f.a] : 255)};
}

void encode(const FormatBytes& f, uint8_t* p, Rgba c) {
  if (f.red_shift >= 0) {
    uint32_t v = ((c.r >> 3) << f.red_shift) | ((c.g >> 2) << 5) | ((c.b >> 3) << f.blue_shift);
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    return;
  }
  p[f.r] = c.r;
  p[f.g] = c.g;
  p[f.b] = c.b;
  if (f.a >= 0) p[f.a] = c.a;
}

// One pixel of text as the display documents it: effective alpha A from the coverage, nothing
// below 2, the plain colour from 250, otherwise the mix (opaque destination) or the composite.
Rgba glyph_pixel(Rgba d, Rgba c, uint32_t coverage, uint32_t global_alpha) {
  uint32_t g = (c.a * global_alpha) >> 8;
  uint32_t a = (coverage * g) >> 8;
  if (a < 2) return d;
  if (a >= 250) return {c.r, c.g, c.b, 255};
  if (d.a > 244) {
    auto mix = [&](uint32_t dst, uint32_t src) {
      return (uint8_t)((dst * (255 - a) + src * a) >> 8);
    };
    return {mix(d.r, c.r), mix(d.g, c.g), mix(d.b, c.b), 255};
  }
  int32_t out_a = (int32_t)(a + d.a) - (int32_t)((a * d.a) >> 8);
  out_a = out_a < 0 ? 0 : (out_a > 255 ? 255 : out_a);
  if (out_a == 0) return {0, 0, 0, 0};
  uint32_t k = (d.a * (255 - a)) >> 8;
  auto comp = [&](uint32_t dst, uint32_t src) {
    return (uint8_t)((src * a + dst * k) / (uint32_t)out_a);
  };
  return {comp(d.r, c.r), comp(d.g, c.g), comp(d.b, c.b), (uint8_t)out_a};
}

// A few pixels worked by hand over colour (200, 100, 50) at full alpha.
TEST_F(LcdMem, GlyphPixelsWorkedByHand) {
  struct Case {
    bitmap_format_t format;
    std::vector<uint8_t> before;
    uint8_t coverage;
    std::vector<uint8_t> after;
  } cases[] = {
      // G = 254. Coverage 128: A = 127, channels (d × 128 + s × 127) >> 8.
      {BITMAP_FMT_RGB888, {10, 20, 30}, 128, {104, 59, 39}},
      // Coverage 1 and 2: A = 0 and 1, left alone; 3: A = 2, mixed.
      {BITMAP_FMT_RGB888, {10, 20, 30}, 1, {10, 20, 30}},
      {BITMAP_FMT_RGB888, {10, 20, 30}, 2, {10, 20, 30}},
      {BITMAP_FMT_RGB888, {10, 20, 30}, 3, {11, 20, 30}},
      // Coverage 251: A = 249, still mixed; 252: A = 250, the plain colour.
      {BITMAP_FMT_BGR888, {30, 20, 10}, 251, {49, 97, 194}},
      {BITMAP_FMT_BGR888, {30, 20, 10}, 252, {50, 100, 200}},
      {BITMAP_FMT_RGBA8888, {10, 20, 30, 0}, 255, {200, 100, 50, 255}},
      // Destination alpha 100: out_a = 127 + 100 - 49 = 178, k = 50, channels
      // (s × 127 + d × 50) / 178.
      {BITMAP_FMT_BGRA8888, {30, 20, 10, 100}, 128, {44, 76, 145, 178}},
      // Destination alpha 245 counts as opaque: mixed, alpha 255.
      {BITMAP_FMT_RGBA8888, {10, 20, 30, 245}, 128, {104, 59, 39, 255}},
      // 565 red field 10, green 20, blue 6 read as (80, 80, 48); mixed to (139, 89, 48),
      // stored as fields 17, 22, 6.
      {BITMAP_FMT_RGB565, {(uint8_t)(10 | (20 << 5)), (uint8_t)((20 >> 3) | (6 << 3))}, 128,
       {(uint8_t)(17 | (22 << 5)), (uint8_t)((22 >> 3) | (6 << 3))}},
      {BITMAP_FMT_BGR565, {(uint8_t)(6 | (20 << 5)), (uint8_t)((20 >> 3) | (10 << 3))}, 128,
       {(uint8_t)(6 | (22 << 5)), (uint8_t)((22 >> 3) | (17 << 3))}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> fb;
    lcd_t* lcd = single_fb(c.format, 1, 1, fb);
    ASSERT_NE(lcd, nullptr);
    fb = c.before;
    lcd_set_text_color(lcd, color_init(200, 100, 50, 255));
    uint8_t coverage[] = {c.coverage};
    glyph_t glyph = {0, 0, 1, 1, 1, GLYPH_FMT_ALPHA, 0, coverage};
    rect_t src = rect_init(0, 0, 1, 1);
    ASSERT_EQ(lcd_draw_glyph(lcd, &glyph, &src, 0, 0), RET_OK);
    EXPECT_EQ(fb, c.after) << "format " << c.format << " coverage " << int(c.coverage);
    lcd_destroy(lcd);
  }
}

// Every format, 8- and 4-bit coverage over every value, opaque and translucent colours, global
// alpha, a source rectangle that cuts the glyph and destination pixels of many alphas: the whole
// frame must match the reference pixel for pixel (and stay untouched outside the glyph).
TEST_F(LcdMem, GlyphBlendMatchesTheReferenceEverywhere) {
  const uint32_t gw = 37, gh = 9, fw = 40, fh = 12;
  std::vector<uint8_t> alpha8(gw * gh);
  for (uint32_t i = 0; i < alpha8.size(); i++) {
    alpha8[i] = (uint8_t)(i < 256 ? i : (i * 37 % 7 == 0 ? 0 : 255));
  }
  const uint32_t pitch4 = (gw + 1) / 2;
  std::vector<uint8_t> alpha4(pitch4 * gh);
  for (uint32_t i = 0; i < alpha4.size(); i++) alpha4[i] = (uint8_t)(i * 29 + 7);
  auto coverage_of = [&](bool nibbles, uint32_t col, uint32_t row) -> uint32_t {
    if (!nibbles) return alpha8[row * gw + col];
    uint8_t byte = alpha4[row * pitch4 + col / 2];
    return (uint32_t)((col % 2 == 0 ? byte & 0x0F : byte >> 4) << 4);
  };
  const Rgba colours[] = {{200, 100, 50, 255}, {30, 220, 140, 128}, {255, 255, 255, 3}};
  const uint8_t global_alphas[] = {255, 180};
  const rect_t sources[] = {rect_init(0, 0, gw, gh), rect_init(3, 2, 29, 6)};
  const uint8_t dst_alphas[] = {0, 1, 100, 244, 245, 255};

  for (const FormatBytes& f : kFormats) {
    for (bool nibbles : {false, true}) {
      for (Rgba colour : colours) {
        for (uint8_t global_alpha : global_alphas) {
          for (const rect_t& src : sources) {
            std::vector<uint8_t> fb;
            lcd_t* lcd = single_fb(f.format, fw, fh, fb);
            ASSERT_NE(lcd, nullptr);
            for (uint32_t i = 0; i < fw * fh; i++) {
              Rgba d = {(uint8_t)(i * 7), (uint8_t)(i * 13 + 5), (uint8_t)(i * 31 + 9),
                        dst_alphas[i % 6]};
              encode(f, fb.data() + i * f.bpp, d);
            }
            std::vector<uint8_t> expected = fb;
            const int32_t x = 2, y = 1;
            for (int32_t row = 0; row < src.h; row++) {
              for (int32_t col = 0; col < src.w; col++) {
                uint8_t* p = expected.data() + ((y + row) * fw + x + col) * f.bpp;
                uint32_t coverage = coverage_of(nibbles, src.x + col, src.y + row);
                encode(f, p, glyph_pixel(decode(f, p), colour, coverage, global_alpha));
              }
            }
            lcd_set_text_color(lcd, color_init(colour.r, colour.g, colour.b, colour.a));
            lcd_set_global_alpha(lcd, global_alpha);
            glyph_t glyph = {0, 0, (uint16_t)gw, (uint16_t)gh, (uint16_t)gw,
                             nibbles ? (uint8_t)GLYPH_FMT_ALPHA4 : (uint8_t)GLYPH_FMT_ALPHA,
                             (uint8_t)pitch4, nibbles ? alpha4.data() : alpha8.data()};
            ASSERT_EQ(lcd_draw_glyph(lcd, &glyph, &src, x, y), RET_OK);
            ASSERT_EQ(fb, expected) << "format " << f.format << (nibbles ? " 4-bit" : " 8-bit")
                                    << " colour " << colour << " global " << int(global_alpha)
                                    << " src " << src.x << "," << src.y;
            lcd_destroy(lcd);
          }
        }
      }
    }
  }
}

// Glyph rows are blended several pixels at a time with shortcuts for blank, fully covered and
// opaque groups. Rows of every width up to 27 at every start column mix coverage 0, partial and
// 255 inside one group over destinations of alpha 0, partial and 255 (alone and mixed), for
// colours of alpha 0, partial and 255: every pixel must be the reference pixel.
TEST_F(LcdMem, GlyphRowsMatchThePixelByPixelReference) {
  const uint32_t fw = 32, fh = 4;
  const uint8_t coverages[] = {0, 1, 3, 128, 200, 251, 252, 255};
  struct Pattern {
    const char* name;
    uint8_t (*coverage)(uint32_t col, const uint8_t* values);
  } patterns[] = {
      {"mixed", [](uint32_t col, const uint8_t* v) { return v[(col * 5 + 3) % 8]; }},
      {"full", [](uint32_t, const uint8_t*) { return (uint8_t)255; }},
      {"blank then full", [](uint32_t col, const uint8_t*) { return (uint8_t)(col < 8 ? 0 : 255); }},
      {"one partial", [](uint32_t col, const uint8_t*) { return (uint8_t)(col == 9 ? 128 : 255); }},
  };
  const Rgba colours[] = {{200, 100, 50, 255}, {30, 220, 140, 128}, {90, 40, 10, 0}};
  // Destination alphas by column: all opaque, all clear, all partial, or mixed.
  const uint8_t dst_alpha_sets[][3] = {{255, 255, 255}, {0, 0, 0}, {100, 100, 100}, {255, 0, 130}};

  for (const FormatBytes& f : kFormats) {
    for (const Pattern& pattern : patterns) {
      for (Rgba colour : colours) {
        for (const uint8_t* dst_alphas : dst_alpha_sets) {
          std::vector<uint8_t> fb;
          lcd_t* lcd = single_fb(f.format, fw, fh, fb);
          ASSERT_NE(lcd, nullptr);
          lcd_set_text_color(lcd, color_init(colour.r, colour.g, colour.b, colour.a));
          for (uint32_t w = 1; w <= 27; w++) {
            for (uint32_t x = 0; x + w <= fw; x += 1 + w / 4) {
              std::vector<uint8_t> coverage(w);
              for (uint32_t i = 0; i < w; i++) coverage[i] = pattern.coverage(i, coverages);
              for (uint32_t i = 0; i < fw * fh; i++) {
                Rgba d = {(uint8_t)(i * 7 + w), (uint8_t)(i * 13 + 5), (uint8_t)(i * 31 + x),
                          dst_alphas[i % 3]};
                encode(f, fb.data() + i * f.bpp, d);
              }
              std::vector<uint8_t> expected = fb;
              for (uint32_t i = 0; i < w; i++) {
                uint8_t* p = expected.data() + (fw + x + i) * f.bpp;
                encode(f, p, glyph_pixel(decode(f, p), colour, coverage[i], 255));
              }
              glyph_t glyph = {0, 0, (uint16_t)w, 1, (uint16_t)w, GLYPH_FMT_ALPHA, 0,
                               coverage.data()};
              rect_t src = rect_init(0, 0, (int32_t)w, 1);
              ASSERT_EQ(lcd_draw_glyph(lcd, &glyph, &src, (int32_t)x, 1), RET_OK);
              ASSERT_EQ(fb, expected) << "format " << f.format << " " << pattern.name
                                      << " colour " << colour << " dst alpha "
                                      << int(dst_alphas[2]) << " width " << w << " at " << x;
            }
          }
          lcd_destroy(lcd);
        }
      }
    }
  }
}

TEST_F(LcdMem, FrameCopiesDirtyAreaToTheShownBuffer) {
  const uint32_t w = 8, h = 4;
  std::vector<uint16_t> show(w * h, 0), draw(w * h, 0);
  lcd_t* lcd = lcd_mem_bgr565_create_double_fb(w, h, (uint8_t*)show.data(), (uint8_t*)draw.data());
  ASSERT_NE(lcd, nullptr);
  lcd_mem_t* mem = (lcd_mem_t*)lcd;

  lcd_begin_frame(lcd, nullptr, 0);
  lcd_set_fill_color(lcd, color_init(255, 0, 0, 255));
  ASSERT_EQ(lcd_fill_rect(lcd, 0, 0, w, h), RET_OK);
  ASSERT_EQ(lcd_end_frame(lcd), RET_OK);
  EXPECT_EQ(show, draw);
  EXPECT_EQ(show[0], 0xF800);
  EXPECT_EQ(lcd_get_dirty_rects(lcd)->count, 0u);
  // The shown buffer's list keeps what it was told, until its own turn.
  EXPECT_EQ(lcd_fb_dirty_rects_find(&mem->fb_dirty_rects, (uint8_t*)show.data())->count, 1u);

  // Only the dirty rectangle moves; a list used as one rectangle moves its bounds.
  dirty_rects_t list;
  dirty_rects_init(&list);
  rect_t a = rect_init(0, 0, 1, 1), b = rect_init(3, 3, 1, 1);
  dirty_rects_add(&list, &a);
  dirty_rects_add(&list, &b);
  lcd_begin_frame(lcd, &list, 0);
  lcd_set_fill_color(lcd, color_init(0, 0, 255, 255));
  lcd_fill_rect(lcd, 0, 0, w, h);
  lcd_end_frame(lcd);
  EXPECT_EQ(show[0], 0x001F);
  EXPECT_EQ(show[1], 0xF800);
  EXPECT_EQ(show[3 * w + 3], 0x001F);

  list.single_rect = 1;
  lcd_begin_frame(lcd, &list, 0);
  lcd_end_frame(lcd);
  EXPECT_EQ(show[1], 0x001F);
  EXPECT_EQ(show[3 * w + 4], 0xF800);

  // An off-screen frame is not copied, and its list is still emptied.
  lcd_begin_frame(lcd, nullptr, LCD_DRAW_OFFLINE);
  lcd_set_fill_color(lcd, color_init(0, 255, 0, 255));
  lcd_fill_rect(lcd, 0, 0, w, h);
  lcd_end_frame(lcd);
  EXPECT_EQ(show[w - 1], 0xF800);
  EXPECT_EQ(lcd_get_dirty_rects(lcd)->count, 0u);
  lcd_destroy(lcd);
}

TEST_F(LcdMem, FlushTurnsForTheScreenOrientation) {
  // A 4 × 3 panel turned to a 3 × 4 logical screen.
  const uint32_t w = 4, h = 3;
  std::vector<uint32_t> show(w * h, 0), draw(w * h, 0);
  lcd_t* lcd =
      lcd_mem_rgba8888_create_double_fb(w, h, (uint8_t*)show.data(), (uint8_t*)draw.data());
  ASSERT_NE(lcd, nullptr);
  ASSERT_EQ(lcd_set_orientation(lcd, 0, 90), RET_OK);
  set_orientation(90);
  const uint32_t lw = 3, lh = 4;
  for (uint32_t i = 0; i < lw * lh; i++) draw[i] = i + 1;
  lcd_begin_frame(lcd, nullptr, 0);
  lcd_end_frame(lcd);
  // Logical (x, y) goes to (y, W - 1 - x) of the panel.
  for (uint32_t y = 0; y < lh; y++) {
    for (uint32_t x = 0; x < lw; x++) {
      EXPECT_EQ(show[(lw - 1 - x) * w + y], draw[y * lw + x]) << x << "," << y;
    }
  }
  lcd_destroy(lcd);
}

TEST_F(LcdMem, SingleBufferNeverCopies) {
  std::vector<uint8_t> fb;
  lcd_t* lcd = single_fb(BITMAP_FMT_BGR565, 4, 4, fb);
  ASSERT_NE(lcd, nullptr);
  EXPECT_EQ(lcd->flush, nullptr);
  EXPECT_EQ(lcd_flush(lcd), RET_OK);
  lcd_begin_frame(lcd, nullptr, 0);
  ASSERT_EQ(lcd_get_dirty_rects(lcd)->count, 1u);
  lcd_end_frame(lcd);
  EXPECT_EQ(lcd_get_dirty_rects(lcd)->count, 0u);
  lcd_destroy(lcd);
}

TEST_F(LcdMem, CreationPublishesTheScreenAndDrawBufferIsOptional) {
  lcd_t* lcd = lcd_mem_bgr565_create(320, 240, false);
  ASSERT_NE(lcd, nullptr);
  system_info_t* info = system_info_get_global();
  EXPECT_EQ(info->lcd_w, 320u);
  EXPECT_EQ(info->lcd_h, 240u);
  EXPECT_EQ(((lcd_mem_t*)lcd)->draw_fb, nullptr);
  rect_t r;
  lcd_get_dirty_rect(lcd, &r);
  EXPECT_EQ(r.w, 320);
  EXPECT_EQ(r.h, 240);
  EXPECT_EQ(lcd_get_dirty_rects(lcd), nullptr);
  EXPECT_TRUE(lcd_supports_dirty_rect(lcd));
  EXPECT_EQ(lcd_get_type(lcd), 0u);
  lcd_destroy(lcd);

  lcd_mem_t zeroed;
  memset(&zeroed, 0, sizeof(zeroed));
  EXPECT_EQ(lcd_mem_deinit(&zeroed.base), RET_BAD_PARAMS);
}

TEST_F(LcdMem, OrientationChangeAndResize) {
  lcd_t* lcd = lcd_mem_bgr888_create(320, 240, true);
  ASSERT_NE(lcd, nullptr);
  lcd_mem_t* mem = (lcd_mem_t*)lcd;
  lcd_end_frame(lcd);
  ASSERT_EQ(lcd_set_orientation(lcd, 0, 180), RET_OK);
  EXPECT_EQ(lcd->w, 320);
  EXPECT_EQ(lcd_get_dirty_rects(lcd)->count, 0u);

  ASSERT_EQ(lcd_set_orientation(lcd, 0, 90), RET_OK);
  EXPECT_EQ(lcd->w, 240);
  EXPECT_EQ(lcd->h, 320);
  EXPECT_EQ(mem->draw_line_length, 720u);
  dirty_rects_t* list = lcd_get_dirty_rects(lcd);
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(list->rects[0].w, 240);
  EXPECT_EQ(list->rects[0].h, 320);

  // The buffers are not reallocated: a size that needs more memory is refused.
  EXPECT_EQ(lcd_resize(lcd, 640, 480, 0), RET_FAIL);
  EXPECT_EQ(lcd->w, 240);
  EXPECT_EQ(lcd_resize(lcd, 240, 320, 240 * 3 + 4), RET_FAIL);
  EXPECT_EQ(lcd_resize(lcd, 160, 240, 0), RET_OK);
  EXPECT_EQ(lcd->w, 160);
  lcd_destroy(lcd);
}

// Frames whose byte count passes 32 bits are refused instead of wrapping into a short buffer:
// 32768 × 32768 BGRA is 2^32 bytes, and a 2^30-pixel BGRA line is 2^32 bytes on its own.
TEST_F(LcdMem, FramesBeyondThirtyTwoBitsAreRefused) {
  EXPECT_EQ(lcd_mem_bgra8888_create(32768, 32768, true), nullptr);
  EXPECT_EQ(lcd_mem_bgra8888_create(32768, 32768, false), nullptr);
  EXPECT_EQ(lcd_mem_rgb888_create(1u << 30, 2, false), nullptr);
  EXPECT_EQ(lcd_mem_bgr565_create(0x80000000u, 1, false), nullptr);

  lcd_t* lcd = lcd_mem_bgra8888_create(4, 4, true);
  ASSERT_NE(lcd, nullptr);
  EXPECT_EQ(lcd_resize(lcd, 1 << 30, 1, 0), RET_FAIL);
  EXPECT_EQ(lcd_resize(lcd, 1, 1 << 30, 0), RET_FAIL);
  EXPECT_EQ(lcd->w, 4);
  EXPECT_EQ(((lcd_mem_t*)lcd)->draw_line_length, 16u);
  lcd_destroy(lcd);
}

TEST_F(LcdMem, ImageCopyOrBlend) {
  // An image marked opaque whose pixel is not: a copy moves the bytes as they are.
  std::vector<uint8_t> fb;
  lcd_t* lcd = single_fb(BITMAP_FMT_RGBA8888, 1, 1, fb);
  ASSERT_NE(lcd, nullptr);
  uint8_t pixel[4] = {255, 255, 255, 128};
  bitmap_t img;
  bitmap_init(&img, 1, 1, BITMAP_FMT_RGBA8888, pixel);
  img.flags |= BITMAP_FLAG_OPAQUE;
  rectf_t r = rectf_init(0, 0, 1, 1);

  ASSERT_EQ(lcd_draw_image(lcd, &img, &r, &r), RET_OK);
  EXPECT_EQ(rgba_of(lcd_get_point_color(lcd, 0, 0)), (Rgba{255, 255, 255, 128}));

  // Below full global alpha the image is blended instead.
  fb.assign(fb.size(), 0);
  lcd_set_global_alpha(lcd, 128);
  ASSERT_EQ(lcd_draw_image(lcd, &img, &r, &r), RET_OK);
  EXPECT_NE(rgba_of(lcd_get_point_color(lcd, 0, 0)), (Rgba{255, 255, 255, 128}));
  bitmap_destroy(&img);
  lcd_destroy(lcd);
}

// A vector canvas that records what the display asks of it.
struct FakeVg {
  int created = 0, reinits = 0, nesting = 0, begins = 0, ends = 0, destroyed = 0;
  std::vector<std::string> calls;
  bool fail_create = false;
};
FakeVg g_vg;

vgcanvas_t* vg_create(int32_t, int32_t, int32_t, bitmap_format_t, uint8_t*) {
  if (g_vg.fail_create) return nullptr;
  g_vg.created++;
  return (vgcanvas_t*)&g_vg;
}
ret_t vg_reinit(vgcanvas_t*, uint32_t, uint32_t, uint32_t, bitmap_format_t, uint8_t*) {
  g_vg.reinits++;
  return RET_OK;
}
ret_t vg_begin(vgcanvas_t*, dirty_rects_t*) { g_vg.begins++; return RET_OK; }
ret_t vg_end(vgcanvas_t*) { g_vg.ends++; return RET_OK; }
ret_t vg_clip(vgcanvas_t*, float, float, float, float) { g_vg.calls.push_back("clip"); return RET_OK; }
ret_t vg_save(vgcanvas_t*) { g_vg.calls.push_back("save"); return RET_OK; }
ret_t vg_restore(vgcanvas_t*) { g_vg.calls.push_back("restore"); return RET_OK; }
ret_t vg_transform(vgcanvas_t*, float, float, float, float, float, float) {
  g_vg.calls.push_back("transform");
  return RET_OK;
}
ret_t vg_set_transform(vgcanvas_t*, float, float, float, float, float, float) {
  g_vg.calls.push_back("set_transform");
  return RET_OK;
}
ret_t vg_draw_image(vgcanvas_t*, bitmap_t*, float, float, float, float, float, float, float,
                    float) {
  g_vg.calls.push_back("draw_image");
  return RET_OK;
}
ret_t vg_destroy(vgcanvas_t*) { g_vg.destroyed++; return RET_OK; }

TEST_F(LcdMem, VectorCanvasFollowsTheFrames) {
  lcd_t* lcd = lcd_mem_bgr565_create(16, 16, true);
  draw_image_info_t info;
  memset(&info, 0, sizeof(info));
  EXPECT_EQ(lcd_draw_image_matrix(lcd, &info), RET_NOT_IMPL);  // no vector canvas linked

  lcd_vgcanvas_backend_t partial = {};
  partial.create = vg_create;
  EXPECT_EQ(lcd_mem_set_vgcanvas_backend(&partial), RET_BAD_PARAMS);
  lcd_vgcanvas_backend_t backend = {vg_create,    vg_reinit,  vg_begin,     vg_end,
                                    vg_clip,      vg_save,    vg_restore,   vg_transform,
                                    vg_set_transform, vg_draw_image, vg_destroy};
  ASSERT_EQ(lcd_mem_set_vgcanvas_backend(&backend), RET_OK);
  g_vg = FakeVg();

  // A failed creation leaves the frame without vector drawing and is retried later.
  g_vg.fail_create = true;
  lcd_begin_frame(lcd, nullptr, 0);
  EXPECT_EQ(lcd_draw_image_matrix(lcd, &info), RET_NOT_IMPL);
  lcd_end_frame(lcd);
  EXPECT_EQ(g_vg.begins, 0);
  g_vg.fail_create = false;

  lcd_begin_frame(lcd, nullptr, 0);
  EXPECT_EQ(g_vg.created, 1);
  EXPECT_EQ(g_vg.begins, 1);
  g_vg.calls.clear();
  ASSERT_EQ(lcd_draw_image_matrix(lcd, &info), RET_OK);
  EXPECT_EQ(g_vg.calls, (std::vector<std::string>{"save", "clip", "set_transform", "draw_image",
                                                  "restore"}));
  lcd_end_frame(lcd);
  EXPECT_EQ(g_vg.ends, 1);
  EXPECT_GE(g_vg.reinits, 1);
  lcd_destroy(lcd);
  EXPECT_EQ(g_vg.destroyed, 1);
  lcd_mem_set_vgcanvas_backend(nullptr);
}

}  // namespace
