#pragma once
// The software layer of the two-dimensional operations: picks the routine for the destination's
// pixel format (for blending also the source's) and answers RET_NOT_IMPL where none exists.
#include "core/color.h"
#include "core/rect.h"
#include "pixels/bitmap.h"

ret_t soft_fill_rect(bitmap_t* dst, const rect_t* dst_r, color_t c);
ret_t soft_clear_rect(bitmap_t* dst, const rect_t* dst_r, color_t c);
// Copies src_r of src to (x, y) of dst; both bitmaps must have one format. The rectangle is
// clipped to both bitmaps.
ret_t soft_copy_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t x, int32_t y);
ret_t soft_rotate_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t orientation);
// Same-format 16- and 24-bit blends at an alpha above 248 and equal sizes become a copy.
ret_t soft_blend_image(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                       uint8_t alpha);
