#pragma once
// The image blend written once: entry rules, the rectangle walkers (unrotated with
// nearest-neighbour scaling, and into frames stored turned by 90, 180 or 270 degrees) and the
// per-pixel mixes, instantiated per (destination, source) format pair.
#include "core/rect.h"
#include "core/system_info.h"
#include "pixels/pixel_layout.h"

namespace blend_walk {

// Float to integer by truncation towards zero, saturating instead of overflowing (NaN gives 0).
static inline int32_t trunc_i32(float v) {
  if (v != v) return 0;
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return (int32_t)v;
}

static inline uint32_t trunc_u32(float v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967296.0f) return UINT32_MAX;
  return (uint32_t)v;
}

static inline uint32_t clamp_channel(uint32_t v) {
  return v > 255 ? 255 : v;
}

// Mixes a colour into the destination through 8-bit channels. ALPHA_ABOVE_248_OPAQUE takes the
// source's own alpha for any global alpha above 248 (the frame-buffer format's single-expression
// mix does so), where the others scale it.
template <class D, class S, bool ALPHA_ABOVE_248_OPAQUE = false>
struct mix_color {
  using dst_layout = D;
  using src_layout = S;
  // 16-bit destinations cannot show a weight of 8 or less; wider ones skip only 0.
  static constexpr uint32_t skip = D::is_565 ? 8 : 0;
  uint32_t alpha;
  bool premultiplied;

  void operator()(uint8_t* d, const uint8_t* s) const {
    pixel_rgba_t sc = S::read(s);
    bool own_alpha = alpha == 255 || (ALPHA_ABOVE_248_OPAQUE && alpha > 248);
    uint32_t a = own_alpha ? sc.a : (sc.a * alpha) >> 8;
    if (a > 248) {
      D::write(d, sc.r, sc.g, sc.b, sc.a);
      return;
    }
    if (a <= skip) return;
    pixel_rgba_t dc = D::read(d);
    if constexpr (D::has_alpha) {
      if (dc.a == 0) {
        D::write(d, sc.r, sc.g, sc.b, a);
        return;
      }
    }
    if (premultiplied && alpha <= 248) {
      sc.r = (sc.r * alpha) >> 8;
      sc.g = (sc.g * alpha) >> 8;
      sc.b = (sc.b * alpha) >> 8;
    }
    if (D::has_alpha && dc.a <= 244) {
      composite(d, dc, sc, a);
      return;
    }
    uint32_t k = 255 - a;
    if (premultiplied) {
      D::write(d, clamp_channel(((dc.r * k) >> 8) + sc.r), clamp_channel(((dc.g * k) >> 8) + sc.g),
               clamp_channel(((dc.b * k) >> 8) + sc.b), 255);
    } else {
      D::write(d, (dc.r * k + sc.r * a) >> 8, (dc.g * k + sc.g * a) >> 8,
               (dc.b * k + sc.b * a) >> 8, 255);
    }
  }

  // Over a translucent destination pixel the two alphas combine and the result is straight
  // colour. A premultiplied source already carries its weight, hence × 256 in place of × a.
  void composite(uint8_t* d, const pixel_rgba_t& dc, const pixel_rgba_t& sc, uint32_t a) const {
    uint32_t oa = clamp_channel(a + dc.a - ((a * dc.a) >> 8));
    uint32_t t = (dc.a * (255 - a)) >> 8;
    uint32_t w = premultiplied ? 256 : a;
    D::write(d, clamp_channel((dc.r * t + sc.r * w) / oa), clamp_channel((dc.g * t + sc.g * w) / oa),
             clamp_channel((dc.b * t + sc.b * w) / oa), oa);
  }
};

// Same-format 16-bit mix straight on the bit fields with the global alpha; a premultiplied
// flag plays no part since the source has no alpha.
template <class L>
struct mix_565_fields {
  using dst_layout = L;
  using src_layout = L;
  uint32_t alpha;
  bool premultiplied;

  void operator()(uint8_t* d, const uint8_t* s) const {
    if (alpha > 248) {
      memcpy(d, s, 2);
      return;
    }
    if (alpha <= 8) return;
    uint32_t sv = pixel_load16(s), dv = pixel_load16(d), k = 255 - alpha;
    uint32_t r = ((((sv >> L::red_shift) & 31) << 3) * alpha +
                  (((dv >> L::red_shift) & 31) << 3) * k) >> 11;
    uint32_t g = ((((sv >> 5) & 63) << 2) * alpha + (((dv >> 5) & 63) << 2) * k) >> 10;
    uint32_t b = ((((sv >> L::blue_shift) & 31) << 3) * alpha +
                  (((dv >> L::blue_shift) & 31) << 3) * k) >> 11;
    pixel_store16(d, (uint16_t)((r << L::red_shift) | (g << 5) | (b << L::blue_shift)));
  }
};

// Truncated rectangles and the geometry both walkers start from.
struct walk_frame_t {
  int32_t sx, sy, sw, sh;
  pixel_geometry_t sg;
  pixel_geometry_t dg;
};

static inline walk_frame_t walk_frame(bitmap_t* dst, bitmap_t* src, const rectf_t* src_r) {
  return {trunc_i32(src_r->x), trunc_i32(src_r->y), trunc_i32(src_r->w), trunc_i32(src_r->h),
          pixel_geometry_of(src), pixel_geometry_of(dst)};
}

static inline bool has_area(const rectf_t* dst_r, const rectf_t* src_r) {
  return src_r->h > 0 && src_r->w > 0 && dst_r->h > 0 && dst_r->w > 0;
}

static inline bool inside(int32_t x, int32_t y, int32_t w, int32_t h, int32_t bw, int32_t bh) {
  return x >= 0 && y >= 0 && (int64_t)x + w <= bw && (int64_t)y + h <= bh;
}

// Fixed-point sampling (8 fraction bits) of the source rectangle over the destination's cells.
struct sampling_t {
  uint32_t x0, xstep;
  uint32_t y0, ystep;
};

static inline uint32_t origin_fraction(float v, int32_t t) {
  return v != 0 ? trunc_u32((v - (float)t) * 256.0f) : 0;
}

static inline sampling_t sampling_of(const rectf_t* dst_r, const rectf_t* src_r,
                                     const walk_frame_t& f) {
  return {origin_fraction(src_r->x, f.sx), trunc_u32(src_r->w * 256.0f / dst_r->w),
          origin_fraction(src_r->y, f.sy), trunc_u32(src_r->h * 256.0f / dst_r->h)};
}

// rows × cols pixels at 1:1; destination pixel (k, j) at d0 + j × dj + k × dk, source at
// s0 + j × sj + k × sk.
template <class Op>
void walk_same_size(uint8_t* d0, ptrdiff_t dj, ptrdiff_t dk, const uint8_t* s0, ptrdiff_t sj,
                    ptrdiff_t sk, int32_t rows, int32_t cols, const Op& op) {
  for (int32_t j = 0; j < rows; j++) {
    uint8_t* d = d0 + j * dj;
    const uint8_t* s = s0 + j * sj;
    for (int32_t k = 0; k < cols; k++, d += dk, s += sk) op(d, s);
  }
}

// rows × cols samples; samples that would fall past the source's last column or row (possible
// with fractional rectangles) take that last column or row.
template <class Op>
void walk_scaled(uint8_t* d0, ptrdiff_t di, ptrdiff_t dk, const uint8_t* src,
                 const walk_frame_t& f, const sampling_t& sp, int32_t rows, int32_t cols,
                 const Op& op) {
  uint32_t sbpp = Op::src_layout::bpp;
  int64_t last_col = f.sg.w - 1, last_row = f.sg.h - 1;
  uint32_t fy = sp.y0;
  for (int32_t i = 0; i < rows; i++, fy += sp.ystep) {
    int64_t row = f.sy + (int64_t)(fy >> 8);
    const uint8_t* s = src + (row < last_row ? row : last_row) * f.sg.line_length;
    uint8_t* d = d0 + i * di;
    uint32_t fx = sp.x0;
    for (int32_t k = 0; k < cols; k++, fx += sp.xstep, d += dk) {
      int64_t col = f.sx + (int64_t)(fx >> 8);
      op(d, s + (col < last_col ? col : last_col) * sbpp);
    }
  }
}

// Blends src_r of src, scaled to dst_r, into dst. Rectangles outside their bitmaps are refused.
template <class Op>
ret_t walk(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
           const Op& op) {
  walk_frame_t f = walk_frame(dst, src, src_r);
  int32_t dx = trunc_i32(dst_r->x), dy = trunc_i32(dst_r->y);
  int32_t dw = trunc_i32(dst_r->w), dh = trunc_i32(dst_r->h);
  if (!has_area(dst_r, src_r)) return RET_OK;
  return_value_if_fail(inside(f.sx, f.sy, f.sw, f.sh, f.sg.w, f.sg.h), RET_BAD_PARAMS);
  return_value_if_fail(inside(dx, dy, dw, dh, f.dg.w, f.dg.h), RET_BAD_PARAMS);
  bool same_size = f.sw == dw && f.sh == dh;
  int32_t cols = dw > 1 ? dw : 1, rows = dh > 1 ? dh : 1;
  // A sub-pixel destination still gets one column or row, which must lie in the bitmap.
  return_value_if_fail(same_size || inside(dx, dy, cols, rows, f.dg.w, f.dg.h), RET_BAD_PARAMS);

  pixel_lock_t sl(src, false);
  pixel_lock_t dl(dst, true);
  return_value_if_fail(sl.data != NULL && dl.data != NULL, RET_BAD_PARAMS);
  const ptrdiff_t dbpp = Op::dst_layout::bpp, sbpp = Op::src_layout::bpp;
  uint8_t* d0 = pixel_at(dl.data, f.dg, dx, dy);
  if (same_size) {
    walk_same_size(d0, f.dg.line_length, dbpp, pixel_at(sl.data, f.sg, f.sx, f.sy),
                   f.sg.line_length, sbpp, dh, dw, op);
  } else {
    walk_scaled(d0, f.dg.line_length, dbpp, sl.data, f, sampling_of(dst_r, src_r, f), rows, cols,
                op);
  }
  return RET_OK;
}

// The same into a destination that holds a frame stored turned by o (90, 180 or 270); dst_r is
// in the coordinates of the logical (unturned) frame.
template <class Op>
ret_t walk_turned(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                  int32_t o, const Op& op) {
  walk_frame_t f = walk_frame(dst, src, src_r);
  int32_t lw = o == 180 ? f.dg.w : f.dg.h, lh = o == 180 ? f.dg.h : f.dg.w;
  rectf_t rf = lcd_orientation_rect_rotate(dst_r, o, lw, lh);
  int32_t rx = trunc_i32(rf.x), ry = trunc_i32(rf.y), rw = trunc_i32(rf.w), rh = trunc_i32(rf.h);
  if (!has_area(dst_r, src_r)) return RET_OK;
  return_value_if_fail(inside(f.sx, f.sy, f.sw, f.sh, f.sg.w, f.sg.h), RET_BAD_PARAMS);
  return_value_if_fail(inside(rx, ry, rw, rh, f.dg.w, f.dg.h), RET_BAD_PARAMS);
  bool same_size = f.sw == trunc_i32(dst_r->w) && f.sh == trunc_i32(dst_r->h);
  // Outer and inner counts of the scaled walk, and the box it covers in the destination.
  int32_t outer = (o == 180 ? rh : rw) > 1 ? (o == 180 ? rh : rw) : 1;
  int32_t inner = (o == 180 ? rw : rh) > 1 ? (o == 180 ? rw : rh) : 1;
  int32_t bw = o == 180 ? inner : outer, bh = o == 180 ? outer : inner;
  int32_t bx = o == 90 ? rx : rx + rw - bw, by = o == 270 ? ry : ry + rh - bh;
  return_value_if_fail(same_size || inside(bx, by, bw, bh, f.dg.w, f.dg.h), RET_BAD_PARAMS);

  pixel_lock_t sl(src, false);
  pixel_lock_t dl(dst, true);
  return_value_if_fail(sl.data != NULL && dl.data != NULL, RET_BAD_PARAMS);
  const ptrdiff_t dbpp = Op::dst_layout::bpp, sbpp = Op::src_layout::bpp;
  const ptrdiff_t dll = f.dg.line_length, sll = f.sg.line_length;
  if (same_size) {
    // Source row j, pixel k; 90 reads each row from its end.
    int32_t rows = f.sh < (o == 180 ? rh : rw) ? f.sh : (o == 180 ? rh : rw);
    int32_t cols = f.sw < (o == 180 ? rw : rh) ? f.sw : (o == 180 ? rw : rh);
    if (rows <= 0 || cols <= 0) return RET_OK;
    if (o == 90) {
      walk_same_size(pixel_at(dl.data, f.dg, rx, ry), dbpp, dll,
                     pixel_at(sl.data, f.sg, f.sx + f.sw - 1, f.sy), sll, -sbpp, rows, cols, op);
    } else if (o == 180) {
      walk_same_size(pixel_at(dl.data, f.dg, rx + rw - 1, ry + rh - 1), -dll, -dbpp,
                     pixel_at(sl.data, f.sg, f.sx, f.sy), sll, sbpp, rows, cols, op);
    } else {
      walk_same_size(pixel_at(dl.data, f.dg, rx + rw - 1, ry), -dbpp, dll,
                     pixel_at(sl.data, f.sg, f.sx, f.sy), sll, sbpp, rows, cols, op);
    }
    return RET_OK;
  }
  sampling_t sp = sampling_of(dst_r, src_r, f);
  if (o == 90) {
    walk_scaled(pixel_at(dl.data, f.dg, rx, ry + rh - 1), dbpp, -dll, sl.data, f, sp, outer, inner,
                op);
  } else if (o == 180) {
    walk_scaled(pixel_at(dl.data, f.dg, rx + rw - 1, ry + rh - 1), -dll, -dbpp, sl.data, f, sp,
                outer, inner, op);
  } else {
    walk_scaled(pixel_at(dl.data, f.dg, rx + rw - 1, ry), -dbpp, dll, sl.data, f, sp, outer, inner,
                op);
  }
  return RET_OK;
}

template <class Op>
bool formats_match(const bitmap_t* dst, const bitmap_t* src) {
  return dst->format == Op::dst_layout::format && src->format == Op::src_layout::format;
}

template <class Op>
Op make_op(const bitmap_t* src, uint32_t alpha) {
  return Op{alpha, (src->flags & BITMAP_FLAG_PREMULTIPLIED) != 0};
}

// A global alpha above 248 counts as opaque, one of 8 or below draws nothing.
template <class Op>
ret_t blend(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
            uint8_t alpha) {
  return_value_if_fail(dst != NULL && src != NULL && dst_r != NULL && src_r != NULL,
                       RET_BAD_PARAMS);
  return_value_if_fail(formats_match<Op>(dst, src), RET_BAD_PARAMS);
  if (alpha > 248) return walk(dst, src, dst_r, src_r, make_op<Op>(src, 255));
  if (alpha <= 8) return RET_OK;
  return walk(dst, src, dst_r, src_r, make_op<Op>(src, alpha));
}

// The same into a destination stored turned by the orientation; the alpha is used as given.
template <class Op>
ret_t blend_turned(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                   uint8_t alpha, int32_t orientation) {
  return_value_if_fail(dst != NULL && src != NULL && dst_r != NULL && src_r != NULL,
                       RET_BAD_PARAMS);
  return_value_if_fail(formats_match<Op>(dst, src), RET_BAD_PARAMS);
  if (alpha <= 8) return RET_OK;
  Op op = make_op<Op>(src, alpha);
  if (orientation == 0) return walk(dst, src, dst_r, src_r, op);
  if (orientation == 90 || orientation == 180 || orientation == 270) {
    return walk_turned(dst, src, dst_r, src_r, orientation, op);
  }
  return RET_NOT_IMPL;
}

}  // namespace blend_walk

// Defines the plain and the oriented entry point of one format pair; the rest is the mix.
#define VE_BLEND_INSTANCE(plain, turned, ...)                                                   \
  ret_t plain(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,         \
              uint8_t alpha) {                                                                  \
    return blend_walk::blend<__VA_ARGS__>(dst, src, dst_r, src_r, alpha);                                \
  }                                                                                             \
  ret_t turned(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,        \
               uint8_t alpha, int32_t orientation) {                                            \
    return blend_walk::blend_turned<__VA_ARGS__>(dst, src, dst_r, src_r, alpha, orientation);            \
  }
