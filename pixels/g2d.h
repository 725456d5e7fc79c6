#pragma once
// The two-dimensional operations on whole bitmaps: fill (blend a colour in), clear (replace the
// pixels), copy, rotate-copy into a frame stored turned, and scaled image blend.
#include "core/color.h"
#include "core/rect.h"
#include "pixels/bitmap.h"

// These four do nothing and answer RET_OK when a pointer argument is NULL.
ret_t g2d_fill_rect(bitmap_t* dst, const rect_t* dst_r, color_t c);
ret_t g2d_clear_rect(bitmap_t* dst, const rect_t* dst_r, color_t c);
ret_t g2d_copy_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t x, int32_t y);
ret_t g2d_rotate_image(bitmap_t* dst, bitmap_t* src, const rect_t* src_r, int32_t orientation);
// RET_BAD_PARAMS when a pointer argument is NULL.
ret_t g2d_blend_image(bitmap_t* dst, bitmap_t* src, const rectf_t* dst_r, const rectf_t* src_r,
                      uint8_t alpha);
