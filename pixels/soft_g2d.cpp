/*
 * Software fill, clear, copy, rotate and blend that dispatch on the destination format through a
 * static table of per-format routines. rect_op, soft_rotate_image and soft_blend_image look the
 * destination up in s_format_ops and call the matching entry, answering RET_NOT_IMPL when the
 * format or the source pairing has none. soft_copy_image needs no table: it clips the source
 * rectangle and its target and copies rows of bytes. soft_blend_image hands a same-format,
 * unscaled, near-opaque 16- or 24-bit blend to that copy.
 */
#include "pixels/soft_g2d.h"

#include "core/utils.h"
#include "pixels/blend_image.h"
#include "pixels/blend_image_24_32.h"
#include "pixels/blend_walk.h"
#include "pixels/fill_rect.h"
#include "pixels/pixel_layout.h"
#include "pixels/rotate_image.h"

namespace {

typedef ret_t (*rect_op_t)(bitmap_t* dst, const rect_t* r, color_t c);
typedef ret_t (*rotate_op_t)(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
typedef ret_t (*blend_op_t)(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                            const rectf_t* src_r, uint8_t alpha);

// The per-format routines of one destination format; NULL where the format has none.
struct format_ops_t {
  int format;
  rect_op_t fill = NULL;
  rect_op_t clear = NULL;
  rotate_op_t rotate = NULL;
  blend_op_t from_rgba8888 = NULL;
  blend_op_t from_bgra8888 = NULL;
  blend_op_t from_rgb565 = NULL;
  blend_op_t from_bgr565 = NULL;
  blend_op_t from_rgb888 = NULL;
  blend_op_t from_bgr888 = NULL;
};

// ABGR8888 and ARGB8888 rows offer only fill and clear, and only the RGB888 and BGR888 rows accept
// a 24-bit source, each only its own format.
const format_ops_t s_format_ops[] = {
    {.format = BITMAP_FMT_RGBA8888,
     .fill = fill_rect_rgba8888,
     .clear = clear_rect_rgba8888,
     .rotate = rotate_image_rgba8888,
     .from_rgba8888 = blend_image_rgba8888_rgba8888,
     .from_bgra8888 = blend_image_rgba8888_bgra8888,
     .from_rgb565 = blend_image_rgba8888_rgb565,
     .from_bgr565 = blend_image_rgba8888_bgr565},
    {.format = BITMAP_FMT_ABGR8888, .fill = fill_rect_abgr8888, .clear = clear_rect_abgr8888},
    {.format = BITMAP_FMT_BGRA8888,
     .fill = fill_rect_bgra8888,
     .clear = clear_rect_bgra8888,
     .rotate = rotate_image_bgra8888,
     .from_rgba8888 = blend_image_bgra8888_rgba8888,
     .from_bgra8888 = blend_image_bgra8888_bgra8888,
     .from_rgb565 = blend_image_bgra8888_rgb565,
     .from_bgr565 = blend_image_bgra8888_bgr565},
    {.format = BITMAP_FMT_ARGB8888, .fill = fill_rect_argb8888, .clear = clear_rect_argb8888},
    {.format = BITMAP_FMT_RGB565,
     .fill = fill_rect_rgb565,
     .clear = clear_rect_rgb565,
     .rotate = rotate_image_rgb565,
     .from_rgba8888 = blend_image_rgb565_rgba8888,
     .from_bgra8888 = blend_image_rgb565_bgra8888,
     .from_rgb565 = blend_image_rgb565_rgb565,
     .from_bgr565 = blend_image_rgb565_bgr565},
    {.format = BITMAP_FMT_BGR565,
     .fill = fill_rect_bgr565,
     .clear = clear_rect_bgr565,
     .rotate = rotate_image_bgr565,
     .from_rgba8888 = blend_image_bgr565_rgba8888,
     .from_bgra8888 = blend_image_bgr565_bgra8888,
     .from_rgb565 = blend_image_bgr565_rgb565,
     .from_bgr565 = blend_image_bgr565_bgr565},
    {.format = BITMAP_FMT_RGB888,
     .fill = fill_rect_rgb888,
     .clear = clear_rect_rgb888,
     .rotate = rotate_image_rgb888,
     .from_rgba8888 = blend_image_rgb888_rgba8888,
     .from_bgra8888 = blend_image_rgb888_bgra8888,
     .from_rgb565 = blend_image_rgb888_rgb565,
     .from_bgr565 = blend_image_rgb888_bgr565,
     .from_rgb888 = blend_image_rgb888_rgb888},
    {.format = BITMAP_FMT_BGR888,
     .fill = fill_rect_bgr888,
     .clear = clear_rect_bgr888,
     .rotate = rotate_image_bgr888,
     .from_rgba8888 = blend_image_bgr888_rgba8888,
     .from_bgra8888 = blend_image_bgr888_bgra8888,
     .from_rgb565 = blend_image_bgr888_rgb565,
     .from_bgr565 = blend_image_bgr888_bgr565,
     .from_bgr888 = blend_image_bgr888_bgr888},
};

// Linear search over the eight rows; NULL for an unlisted format, which callers report as
// RET_NOT_IMPL.
const format_ops_t* ops_of(int format) {
  for (const format_ops_t& ops : s_format_ops) {
    if (ops.format == format) return &ops;
  }
  return NULL;
}

blend_op_t blend_op_of(const format_ops_t* ops, int src_format) {
  // An ABGR8888 or ARGB8888 source, or any unlisted one, has no blend.
  switch (src_format) {
    case BITMAP_FMT_RGBA8888: return ops->from_rgba8888;
    case BITMAP_FMT_BGRA8888: return ops->from_bgra8888;
    case BITMAP_FMT_RGB565: return ops->from_rgb565;
    case BITMAP_FMT_BGR565: return ops->from_bgr565;
    case BITMAP_FMT_RGB888: return ops->from_rgb888;
    case BITMAP_FMT_BGR888: return ops->from_bgr888;
    default: return NULL;
  }
}

ret_t rect_op(bitmap_t* dst, const rect_t* dst_r, color_t c, bool fill) {
  return_value_if_fail(dst != NULL && dst_r != NULL, RET_BAD_PARAMS);
  const format_ops_t* ops = ops_of(dst->format);
  return_value_if_fail(ops != NULL, RET_NOT_IMPL);
  // No NULL check on fill or clear is needed, since every row supplies both.
  return fill ? ops->fill(dst, dst_r, c) : ops->clear(dst, dst_r, c);
}

// Same-format 16- and 24-bit blends that amount to a copy: equal sizes and an alpha that counts
// as opaque.
bool blend_is_copy(const bitmap_t* dst, const bitmap_t* src, const rectf_t* dst_r,
                   const rectf_t* src_r, uint8_t alpha) {
  // bpp below 4 limits this to the 565 and 888 formats, which carry no alpha; 249 to 255 count as
  // opaque, and equal sizes mean no scaling.
  return dst->format == src->format && bitmap_get_bpp(dst) < 4 && dst_r->w == src_r->w &&
         dst_r->h == src_r->h && alpha > 248;
}

}  // namespace

ret_t soft_fill_rect(bitmap_t* dst, const rect_t* dst_r, color_t c) {
  return rect_op(dst, dst_r, c, true);
}

ret_t soft_clear_rect(bitmap_t* dst, const rect_t* dst_r, color_t c) {
  return rect_op(dst, dst_r, c, false);
}

ret_t soft_copy_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t x, int32_t y) {
  return_value_if_fail(dst != NULL && src != NULL && src_r != NULL, RET_BAD_PARAMS);
  // The copy moves bytes unchanged, so the two formats must match.
  return_value_if_fail(dst->format == src->format, RET_BAD_PARAMS);
  pixel_lock_t sl(src, false);
  pixel_lock_t dl(dst, true);
  return_value_if_fail(sl.data != NULL && dl.data != NULL, RET_BAD_PARAMS);
  pixel_geometry_t sg = pixel_geometry_of(src), dg = pixel_geometry_of(dst);
  uint32_t bpp = dg.bpp;

  // Clip to the source, move the target with it, then clip the target to the destination.
  rect_t r = pixel_rect_clip(*src_r, rect_t{0, 0, sg.w, sg.h});
  // The target shifts by what clipping cut from the left or top: a 100 × 100 source, src_r {-10,
  // 5, 30, 20} and x = 0 give r {0, 5, 20, 20} at tx = 10.
  int64_t tx = (int64_t)x + ((int64_t)r.x - src_r->x), ty = (int64_t)y + ((int64_t)r.y - src_r->y);
  int64_t tx0 = tx > 0 ? tx : 0, ty0 = ty > 0 ? ty : 0;
  int64_t tx1 = tx + r.w < dg.w ? tx + r.w : dg.w, ty1 = ty + r.h < dg.h ? ty + r.h : dg.h;
  // Nothing left on either side copies nothing and still answers RET_OK.
  if (r.w == 0 || r.h == 0 || tx1 <= tx0 || ty1 <= ty0) return RET_OK;
  // Clipping the target trims the source to match: with a destination 15 wide and at least 20
  // high, the example becomes r {0, 5, 5, 20} at (10, 0).
  r = {(int32_t)(r.x + (tx0 - tx)), (int32_t)(r.y + (ty0 - ty)), (int32_t)(tx1 - tx0),
       (int32_t)(ty1 - ty0)};

  const uint8_t* s = pixel_at(sl.data, sg, r.x, r.y);
  uint8_t* d = pixel_at(dl.data, dg, (int32_t)tx0, (int32_t)ty0);
  bool unpadded = sg.line_length == sg.w * bpp && dg.line_length == dg.w * bpp;
  // With both bitmaps unpadded and equal in size, a full-width run from column 0 is one contiguous
  // block in each, so a single call copies it.
  if (unpadded && sg.w == dg.w && sg.h == dg.h && r.w == sg.w && r.x == 0) {
    ve_memcpy_by_bpp(d, s, (uint32_t)r.w * (uint32_t)r.h, (uint8_t)bpp);
    return RET_OK;
  }
  // Otherwise row by row, each side stepping by its own line length.
  for (int32_t i = 0; i < r.h; i++, s += sg.line_length, d += dg.line_length) {
    ve_memcpy_by_bpp(d, s, (uint32_t)r.w, (uint8_t)bpp);
  }
  return RET_OK;
}

ret_t soft_rotate_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t orientation) {
  return_value_if_fail(dst != NULL && src != NULL && src_r != NULL, RET_BAD_PARAMS);
  return_value_if_fail(dst->format == src->format, RET_BAD_PARAMS);
  const format_ops_t* ops = ops_of(dst->format);
  // ABGR8888 and ARGB8888 have no rotate routine.
  return_value_if_fail(ops != NULL && ops->rotate != NULL, RET_NOT_IMPL);
  return ops->rotate(dst, src, src_r, orientation);
}

ret_t soft_blend_image(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                       uint8_t alpha) {
  return_value_if_fail(dst != NULL && src != NULL && dst_r != NULL && src_r != NULL,
                       RET_BAD_PARAMS);
  const format_ops_t* ops = ops_of(dst->format);
  // An unknown destination format and an unsupported pairing both end as RET_NOT_IMPL.
  blend_op_t blend = ops != NULL ? blend_op_of(ops, src->format) : NULL;
  return_value_if_fail(blend != NULL, RET_NOT_IMPL);
  // The shortcut is tried only after the table lookup, so it never serves a pairing the table
  // lacks.
  if (blend_is_copy(dst, src, dst_r, src_r, alpha)) {
    rect_t r = rect_from_rectf(src_r);
    // The copy works in whole pixels, so the float rectangle and position are converted first.
    return soft_copy_image(dst, src, &r, blend_walk::trunc_i32(dst_r->x), blend_walk::trunc_i32(dst_r->y));
  }
  return blend(dst, src, dst_r, src_r, alpha);
}
