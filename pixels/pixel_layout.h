#pragma once
// Pixel layouts as compile-time descriptions. The fill, copy, rotate and blend routines are
// each written once over a layout and instantiated per format, so no format is tested per pixel.
#include <cstring>

#include "core/rect.h"
#include "pixels/bitmap.h"

// A pixel decoded into 8-bit channels (held in 32-bit lanes for the mixing arithmetic).
struct pixel_rgba_t {
  uint32_t r;
  uint32_t g;
  uint32_t b;
  uint32_t a;
};

static inline uint16_t pixel_load16(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, sizeof(v));
  return v;
}

static inline void pixel_store16(uint8_t* p, uint16_t v) {
  memcpy(p, &v, sizeof(v));
}

// Formats stored as one byte per channel; AI < 0 means no alpha byte (read as 255).
template <int FMT, uint32_t BPP, int RI, int GI, int BI, int AI>
struct byte_layout {
  static constexpr int format = FMT;
  static constexpr uint32_t bpp = BPP;
  static constexpr bool has_alpha = AI >= 0;
  static constexpr bool is_565 = false;

  static pixel_rgba_t read(const uint8_t* p) {
    pixel_rgba_t c = {p[RI], p[GI], p[BI], 255};
    if constexpr (has_alpha) c.a = p[AI];
    return c;
  }

  // Formats without alpha drop a.
  static void write(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    p[RI] = (uint8_t)r;
    p[GI] = (uint8_t)g;
    p[BI] = (uint8_t)b;
    if constexpr (has_alpha) p[AI] = (uint8_t)a;
  }
};

// Little-endian 16-bit pixels: 5-bit red at bit RS, 6-bit green at bit 5, 5-bit blue at bit BS.
// Fields widen by a plain shift (31 reads as 248, 63 as 252) and narrow by truncation.
template <int FMT, int RS, int BS>
struct layout_565 {
  static constexpr int format = FMT;
  static constexpr uint32_t bpp = 2;
  static constexpr bool has_alpha = false;
  static constexpr bool is_565 = true;
  static constexpr int red_shift = RS;
  static constexpr int blue_shift = BS;

  static pixel_rgba_t read(const uint8_t* p) {
    uint32_t v = pixel_load16(p);
    return {((v >> RS) & 31) << 3, ((v >> 5) & 63) << 2, ((v >> BS) & 31) << 3, 255};
  }

  static uint16_t pack(uint32_t r, uint32_t g, uint32_t b) {
    return (uint16_t)(((r >> 3) << RS) | ((g >> 2) << 5) | ((b >> 3) << BS));
  }

  static void write(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t) {
    pixel_store16(p, pack(r, g, b));
  }
};

using layout_rgba8888 = byte_layout<BITMAP_FMT_RGBA8888, 4, 0, 1, 2, 3>;
using layout_abgr8888 = byte_layout<BITMAP_FMT_ABGR8888, 4, 3, 2, 1, 0>;
using layout_bgra8888 = byte_layout<BITMAP_FMT_BGRA8888, 4, 2, 1, 0, 3>;
using layout_argb8888 = byte_layout<BITMAP_FMT_ARGB8888, 4, 1, 2, 3, 0>;
using layout_rgb565 = layout_565<BITMAP_FMT_RGB565, 0, 11>;
using layout_bgr565 = layout_565<BITMAP_FMT_BGR565, 11, 0>;
using layout_rgb888 = byte_layout<BITMAP_FMT_RGB888, 3, 0, 1, 2, -1>;
using layout_bgr888 = byte_layout<BITMAP_FMT_BGR888, 3, 2, 1, 0, -1>;

// The pixel memory of a bitmap, locked for the lifetime of the record.
struct pixel_lock_t {
  bitmap_t* bitmap;
  uint8_t* data;

  pixel_lock_t(bitmap_t* b, bool write)
      : bitmap(b), data(write ? bitmap_lock_buffer_for_write(b) : bitmap_lock_buffer_for_read(b)) {}
  ~pixel_lock_t() {
    if (data != NULL) bitmap_unlock_buffer(bitmap);
  }
  pixel_lock_t(const pixel_lock_t&) = delete;
  pixel_lock_t& operator=(const pixel_lock_t&) = delete;
};

// The stored geometry of a bitmap: what the pixel routines address.
struct pixel_geometry_t {
  int32_t w;
  int32_t h;
  uint32_t line_length;
  uint32_t bpp;
};

static inline pixel_geometry_t pixel_geometry_of(const bitmap_t* b) {
  return {(int32_t)bitmap_get_physical_width(b), (int32_t)bitmap_get_physical_height(b),
          bitmap_get_physical_line_length(b), bitmap_get_bpp(b)};
}

static inline uint8_t* pixel_at(uint8_t* data, const pixel_geometry_t& g, int32_t x, int32_t y) {
  return data + (size_t)y * g.line_length + (size_t)x * g.bpp;
}

// a ∩ b; an empty result has w or h of 0. Sums are taken in 64 bits so that no extent overflows.
static inline rect_t pixel_rect_clip(const rect_t& a, const rect_t& b) {
  int64_t x0 = a.x > b.x ? a.x : b.x;
  int64_t y0 = a.y > b.y ? a.y : b.y;
  int64_t ax1 = (int64_t)a.x + a.w, bx1 = (int64_t)b.x + b.w;
  int64_t ay1 = (int64_t)a.y + a.h, by1 = (int64_t)b.y + b.h;
  int64_t x1 = ax1 < bx1 ? ax1 : bx1;
  int64_t y1 = ay1 < by1 ? ay1 : by1;
  rect_t r = {(int32_t)x0, (int32_t)y0, 0, 0};
  if (x1 > x0 && y1 > y0) {
    r.w = (int32_t)(x1 - x0);
    r.h = (int32_t)(y1 - y0);
  }
  return r;
}
