/*
 * Fills and clears rectangles of a bitmap through templates instantiated for each pixel layout L.
 * The layout supplies the byte size, channel order, alpha and 565 flags, and the pixel read and
 * write. The exported functions check that the bitmap format matches the layout; fill_target_t
 * then locks the bitmap and clips the rectangle. Clear, and fill at alpha 249 or more, encode the
 * colour once and copy it with word fills. Other fills blend row by row, scaling the old pixel by
 * 255 - alpha and adding the colour premultiplied by alpha, with a separate path for black that
 * only scales.
 */
#include "pixels/fill_rect.h"

#include "core/utils.h"
#include "pixels/pixel_layout.h"

namespace {

// The colour values a translucent fill needs, computed once per call.
struct fill_color_t {
  uint32_t k;  // weight of the old pixel: 255 - alpha
  uint32_t alpha;
  uint32_t r;  // channels premultiplied by alpha
  uint32_t g;
  uint32_t b;
};

// Takes int64_t so blend_32 can pass intermediate sums and quotients without wrapping before the
// clamp to 0..255.
uint32_t clamp_channel(int64_t v) {
  return v > 255 ? 255 : (v < 0 ? 0 : (uint32_t)v);
}

// Fills n pixels with the encoded pixel px through the word fills.
template <class L>
void fill_run(uint8_t* p, const uint8_t* px, uint32_t n) {
  // px holds the pixel already encoded by L::write; the 32-bit value is copied out with memcpy
  // because px is a byte array.
  if constexpr (L::bpp == 2) {
    ve_memset16((uint16_t*)p, pixel_load16(px), n);
  } else if constexpr (L::bpp == 4) {
    uint32_t v;
    memcpy(&v, px, sizeof(v));
    ve_memset32((uint32_t*)p, v, n);
  } else {
    ve_memset24(p, px, n);
  }
}

// Locks the bitmap and clips r to it; not usable when the call must answer BAD_PARAMS.
template <class L>
struct fill_target_t {
  pixel_lock_t lock;
  pixel_geometry_t geo;
  rect_t area;
  bool ok;

  // ok stays false if the lock gives no data, r is empty, or the bitmap's bytes per pixel differ
  // from the layout's. area is r clipped to the bitmap.
  fill_target_t(bitmap_t* dst, const rect_t* r) : lock(dst, true), geo(), area(), ok(false) {
    if (lock.data == NULL || r->w <= 0 || r->h <= 0) return;
    geo = pixel_geometry_of(dst);
    area = pixel_rect_clip(*r, rect_t{0, 0, geo.w, geo.h});
    ok = geo.bpp == L::bpp;
  }
  bool usable() const { return ok; }
  // Address of the first clipped pixel in row i of area.
  uint8_t* row(int32_t i) const { return pixel_at(lock.data, geo, area.x, area.y + i); }
};

template <class L>
ret_t store_opaque(bitmap_t* dst, const rect_t* r, color_t c) {
  fill_target_t<L> t(dst, r);
  return_value_if_fail(t.usable(), RET_BAD_PARAMS);
  uint8_t px[4] = {0, 0, 0, 0};
  // The colour, alpha included, is encoded once into a 4-byte scratch pixel.
  L::write(px, c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a);
  const pixel_geometry_t& g = t.geo;
  // One run suffices when the clipped area is the whole bitmap and rows carry no padding. A
  // 320x240 RGB565 bitmap with 640-byte rows is a single run of 76800 pixels, while 648-byte rows
  // fall back to row-by-row fills.
  if (t.area.w == g.w && t.area.h == g.h && g.line_length == g.bpp * (uint32_t)g.w) {
    fill_run<L>(t.lock.data, px, (uint32_t)g.w * (uint32_t)g.h);
    return RET_OK;
  }
  for (int32_t i = 0; i < t.area.h; i++) {
    fill_run<L>(t.row(i), px, (uint32_t)t.area.w);
  }
  return RET_OK;
}

// 16-bit field steps. Widening a field by w bits, weighting it and narrowing by 8 + w bits
// equals weighting the field itself and narrowing by 8: ((f << 3) * k + X * 256) >> 11 is
// (f * k + X * 32) >> 8. Every term then fits 16 bits, which lets the loop run on 16-bit lanes.
template <class L, bool BLACK>
void fill_row_565(uint8_t* p, uint32_t n, const fill_color_t& c) {
  // Bounds for the 16-bit lanes: k is at most 255 and the premultiplied channel at most 247, so
  // green peaks at 63 * 255 + 247 * 64 = 31873. For alpha 128 over full red, k is 127 and c.r is
  // 127, and (31 * 127 + 127 * 32) >> 8 = 31.
  const uint16_t k = (uint16_t)c.k;
  const uint16_t xr = BLACK ? 0 : (uint16_t)(c.r << 5);
  const uint16_t xg = BLACK ? 0 : (uint16_t)(c.g << 6);
  const uint16_t xb = BLACK ? 0 : (uint16_t)(c.b << 5);
  for (uint8_t* end = p + 2 * (size_t)n; p < end; p += 2) {
    uint16_t v = pixel_load16(p);
    // red_shift and blue_shift tell rgb565 from bgr565; green always sits at bits 5 to 10.
    uint16_t r = (uint16_t)((uint16_t)(((v >> L::red_shift) & 31) * k + xr) >> 8);
    uint16_t g = (uint16_t)((uint16_t)(((v >> 5) & 63) * k + xg) >> 8);
    uint16_t b = (uint16_t)((uint16_t)(((v >> L::blue_shift) & 31) * k + xb) >> 8);
    pixel_store16(p, (uint16_t)((r << L::red_shift) | (g << 5) | (b << L::blue_shift)));
  }
}

// 32-bit pixels keep an opaque alpha opaque; a translucent one is composited with the colour.
template <class L>
void scale_32(uint8_t* p, uint32_t k) {
  pixel_rgba_t d = L::read(p);
  // Alpha 245 or above counts as opaque: only the channels are scaled, and alpha is written back
  // as 255.
  if (d.a >= 245) {
    L::write(p, (d.r * k) >> 8, (d.g * k) >> 8, (d.b * k) >> 8, 255);
    return;
  }
  // Otherwise alpha shrinks too. Alpha 100 with k 127 gives m = 12700 >> 8 = 49, and the channels
  // are scaled by the same 49/256.
  uint32_t m = (d.a * k) >> 8;
  L::write(p, (d.r * m) >> 8, (d.g * m) >> 8, (d.b * m) >> 8, m);
}

template <class L>
void blend_32(uint8_t* p, const fill_color_t& c) {
  pixel_rgba_t d = L::read(p);
  if (d.a >= 245) {
    // The sum stays within 255 because k + alpha is 255.
    L::write(p, ((d.r * c.k) >> 8) + c.r, ((d.g * c.k) >> 8) + c.g, ((d.b * c.k) >> 8) + c.b, 255);
    return;
  }
  // The new alpha joins both coverages: an old alpha of 100 with a fill of 128 gives 100 + 128 -
  // 50 = 178.
  uint32_t n = clamp_channel((int64_t)d.a + c.alpha - ((d.a * c.alpha) >> 8));
  // When both alphas are zero, n is 0; the colour is kept and the division below is skipped.
  if (n == 0) {
    L::write(p, d.r, d.g, d.b, 0);
    return;
  }
  // Channels are weighted by their alpha and divided by the new one. Red 200 at alpha 100 under
  // full red at 128 gives t = 49 and (200 * 49 + 127 * 256) / 178 = 237.
  uint32_t t = (d.a * c.k) >> 8;
  L::write(p, clamp_channel((d.r * t + c.r * 256) / n), clamp_channel((d.g * t + c.g * 256) / n),
           clamp_channel((d.b * t + c.b * 256) / n), n);
}

template <class L, bool BLACK>
void fill_row(uint8_t* p, uint32_t n, const fill_color_t& c) {
  // Chosen at compile time per layout. The 565 formats use the 16-bit path, 32-bit formats with
  // alpha composite per pixel, and the rest scale and add each channel with alpha fixed at 255.
  if constexpr (L::is_565) {
    fill_row_565<L, BLACK>(p, n, c);
  } else if constexpr (L::has_alpha) {
    for (uint32_t i = 0; i < n; i++, p += L::bpp) {
      if constexpr (BLACK) {
        scale_32<L>(p, c.k);
      } else {
        blend_32<L>(p, c);
      }
    }
  } else {
    for (uint32_t i = 0; i < n * L::bpp; i += L::bpp) {
      pixel_rgba_t d = L::read(p + i);
      // Sums stay within 255 since k + alpha = 255: at alpha 128 over white, (255 * 127 >> 8) +
      // (255 * 128 >> 8) = 126 + 127 = 253.
      if constexpr (BLACK) {
        L::write(p + i, (d.r * c.k) >> 8, (d.g * c.k) >> 8, (d.b * c.k) >> 8, 255);
      } else {
        L::write(p + i, ((d.r * c.k) >> 8) + c.r, ((d.g * c.k) >> 8) + c.g,
                 ((d.b * c.k) >> 8) + c.b, 255);
      }
    }
  }
}

template <class L>
ret_t fill_translucent(bitmap_t* dst, const rect_t* r, color_t color) {
  uint32_t alpha = color.rgba.a;
  // The colour is premultiplied once: red 200 at alpha 128 becomes (200 * 128) >> 8 = 100.
  fill_color_t c = {255 - alpha, alpha, (color.rgba.r * alpha) >> 8, (color.rgba.g * alpha) >> 8,
                    (color.rgba.b * alpha) >> 8};
  // For black the added terms are zero, so the BLACK instances only scale; on formats with alpha
  // they shrink the pixel's alpha instead of compositing.
  bool black = color.rgba.r == 0 && color.rgba.g == 0 && color.rgba.b == 0;
  fill_target_t<L> t(dst, r);
  return_value_if_fail(t.usable(), RET_BAD_PARAMS);
  for (int32_t i = 0; i < t.area.h; i++) {
    if (black) {
      fill_row<L, true>(t.row(i), (uint32_t)t.area.w, c);
    } else {
      fill_row<L, false>(t.row(i), (uint32_t)t.area.w, c);
    }
  }
  return RET_OK;
}

template <class L>
ret_t clear_rect_of(bitmap_t* dst, const rect_t* r, color_t c) {
  // The format check comes before any lock is taken.
  return_value_if_fail(dst != NULL && r != NULL && dst->format == L::format, RET_BAD_PARAMS);
  return store_opaque<L>(dst, r, c);
}

template <class L>
ret_t fill_rect_of(bitmap_t* dst, const rect_t* r, color_t c) {
  return_value_if_fail(dst != NULL && r != NULL && dst->format == L::format, RET_BAD_PARAMS);
  // The opaque store writes c.rgba.a as given, so on formats with alpha a fill at 250 leaves alpha
  // 250 rather than blending.
  if (c.rgba.a >= 249) return store_opaque<L>(dst, r, c);
  return fill_translucent<L>(dst, r, c);
}

}  // namespace

// Each wrapper binds one layout; a bitmap in any other format answers RET_BAD_PARAMS.
ret_t fill_rect_rgba8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_rgba8888>(dst, r, c);
}
ret_t fill_rect_abgr8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_abgr8888>(dst, r, c);
}
ret_t fill_rect_bgra8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_bgra8888>(dst, r, c);
}
ret_t fill_rect_argb8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_argb8888>(dst, r, c);
}
ret_t fill_rect_rgb565(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_rgb565>(dst, r, c);
}
ret_t fill_rect_bgr565(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_bgr565>(dst, r, c);
}
ret_t fill_rect_rgb888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_rgb888>(dst, r, c);
}
ret_t fill_rect_bgr888(bitmap_t* dst, const rect_t* r, color_t c) {
  return fill_rect_of<layout_bgr888>(dst, r, c);
}

// Clear never blends, whatever the colour's alpha.
ret_t clear_rect_rgba8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_rgba8888>(dst, r, c);
}
ret_t clear_rect_abgr8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_abgr8888>(dst, r, c);
}
ret_t clear_rect_bgra8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_bgra8888>(dst, r, c);
}
ret_t clear_rect_argb8888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_argb8888>(dst, r, c);
}
ret_t clear_rect_rgb565(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_rgb565>(dst, r, c);
}
ret_t clear_rect_bgr565(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_bgr565>(dst, r, c);
}
ret_t clear_rect_rgb888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_rgb888>(dst, r, c);
}
ret_t clear_rect_bgr888(bitmap_t* dst, const rect_t* r, color_t c) {
  return clear_rect_of<layout_bgr888>(dst, r, c);
}
