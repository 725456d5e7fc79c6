#pragma once
// Rectangle fill and clear, one routine per pixel format. Fill lays the colour over the pixels
// with its alpha (an alpha above 248 replaces them); clear stores the colour unchanged, alpha
// included where the format has one. The rectangle is clipped to the bitmap.
#include "core/color.h"
#include "core/rect.h"
#include "pixels/bitmap.h"

ret_t fill_rect_rgba8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_abgr8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_bgra8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_argb8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_rgb565(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_bgr565(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_rgb888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t fill_rect_bgr888(bitmap_t* dst, const rect_t* r, color_t c);

ret_t clear_rect_rgba8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_abgr8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_bgra8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_argb8888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_rgb565(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_bgr565(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_rgb888(bitmap_t* dst, const rect_t* r, color_t c);
ret_t clear_rect_bgr888(bitmap_t* dst, const rect_t* r, color_t c);
