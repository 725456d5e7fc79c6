/*
 * Declares the entries defined in blend_image_24_32.cpp, destination format first, with the same
 * argument, format and empty-rectangle checks as blend_image.h. Scaled sampling steps carry 8
 * fraction bits. A source 10 pixels wide drawn 20 wide steps by 128, so each source column is read
 * twice, and a sample past the last column or row reuses it.
 */
#pragma once
// Image blend into RGB888, BGRA8888 and RGBA8888, with the rules of the 16-bit blend; 32-bit
// destinations keep an alpha channel: a transparent pixel takes the source, a translucent one
// is composited. The _ex entries take a destination stored turned by the orientation.
#include "core/rect.h"
#include "pixels/bitmap.h"

// The weight threshold is 0 for a destination that is not 565, so weights of 1 to 8 still mix.
ret_t blend_image_rgb888_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb888_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb888_rgb888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                const rectf_t* src_r, uint8_t alpha);
// The weight is source alpha × global alpha >> 8. Global 20 and source alpha 100 give 7, which
// mixes here but would be dropped by a 565 destination.
ret_t blend_image_rgb888_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgb888_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgra8888_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_bgra8888_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
// A destination pixel with alpha 0 takes the source colour with the weight as its alpha: weight
// 100 writes alpha 100.
ret_t blend_image_bgra8888_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                    const rectf_t* src_r, uint8_t alpha);
// Over destination alpha 128, a weight of 128 gives alpha 128 + 128 − 64 = 192. Red 0 under red
// 255 becomes 255 × 128 / 192 = 170.
ret_t blend_image_bgra8888_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                    const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgba8888_bgr565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
ret_t blend_image_rgba8888_rgb565(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                  const rectf_t* src_r, uint8_t alpha);
// Destination alpha 245 to 255 skips compositing: the plain mix runs, and the pixel's alpha
// becomes 255.
ret_t blend_image_rgba8888_bgra8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                    const rectf_t* src_r, uint8_t alpha);
// A weight above 248 overwrites the pixel, alpha included, with the source's own colour and alpha.
ret_t blend_image_rgba8888_rgba8888(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                    const rectf_t* src_r, uint8_t alpha);

// At 90 the 1:1 path copies source row j into buffer column rx + j, writing the row's last pixel
// at the top and going down.
ret_t blend_image_rgb888_bgr565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                   const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgb888_rgb565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                   const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgb888_rgb888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                   const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgb888_bgra8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgb888_rgba8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_bgra8888_bgr565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_bgra8888_rgb565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_bgra8888_bgra8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_bgra8888_rgba8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgba8888_bgr565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
ret_t blend_image_rgba8888_rgb565_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                     const rectf_t* src_r, uint8_t alpha, int32_t orientation);
// Unlike the plain entry, alpha 249 to 254 is not raised to 255, so alpha 250 turns source alpha
// 200 into weight 195.
ret_t blend_image_rgba8888_bgra8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
// Alpha 8 or below returns RET_OK after the argument and format checks, before the orientation is
// looked at; other orientations then answer RET_NOT_IMPL.
ret_t blend_image_rgba8888_rgba8888_ex(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r,
                                       const rectf_t* src_r, uint8_t alpha, int32_t orientation);
