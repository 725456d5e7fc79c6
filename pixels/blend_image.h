/*
 * Declares the entry points defined in blend_image.cpp; the first format in a name is the
 * destination's and the second the source's. Each call refuses NULL arguments, or bitmaps of other
 * formats, with RET_BAD_PARAMS. A rectangle of zero or negative width or height returns RET_OK
 * without touching pixels. The rotated entries hand orientation 0 to the unrotated walk and answer
 * RET_NOT_IMPL for anything but 0, 90, 180 and 270.
 */
#pragma once
// Image blend into the 16-bit formats and BGR888: src_r of src, scaled to dst_r by
// nearest-neighbour sampling, is mixed into dst under a global alpha (above 248 counts as
// opaque, 8 or below draws nothing), the source pixels' own alpha and the source's
// premultiplied flag. Rectangles reaching outside their bitmaps answer RET_BAD_PARAMS.
// The _rotate_ entries take a destination that holds a frame stored turned by the orientation
// (dst_r in the unturned frame) and use the alpha as given.
#include "core/rect.h"
#include "pixels/bitmap.h"

// Alpha above 248 copies the two source bytes. Otherwise fields mix by the global alpha: alpha
// 128, source red field 31 over 0 gives ((31 << 3) × 128) >> 11 = 15.
ret_t blend_image_bgr565_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr565_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
// A pixel's weight is its own alpha scaled by the global one: alpha 128 and source alpha 200 give
// 100. A weight above 248 writes the source colour, and one of 8 or less leaves the pixel.
ret_t blend_image_bgr565_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
// With BITMAP_FLAG_PREMULTIPLIED and alpha 248 or less, source channels are scaled by the global
// alpha and added to the destination scaled by 255 minus the weight, capped at 255.
ret_t blend_image_bgr565_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb565_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb565_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb565_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb565_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr888_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr888_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr888_bgr888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr888_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgr888_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);

// Alpha 249 to 254 is not raised to 255 here, but the field mix copies above 248 anyway, so at
// orientation 0 this gives the plain entry's pixels.
ret_t blend_image_rotate_bgr565_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr565_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
// The true flag makes alpha 249 to 254 take each source alpha whole, as 255 does.
ret_t blend_image_rotate_bgr565_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr565_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_rgb565_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_rgb565_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
// Without that flag, alpha 250 scales source alpha 200 to 195, where the plain entry would first
// raise the alpha to 255.
ret_t blend_image_rotate_rgb565_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_rgb565_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr888_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr888_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
// dst_r is in the logical frame, whose width is the buffer's height at 90 and 270; it is rotated
// into buffer coordinates before the bounds check.
ret_t blend_image_rotate_bgr888_bgr888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr888_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rotate_bgr888_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                         const rectf_t* src_r, uint8_t alpha, int32_t orientation);
