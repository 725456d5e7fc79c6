#pragma once
// Rotate-copy: a rectangle of one bitmap copied into another bitmap of the same format turned by
// 90, 180 or 270 degrees, pixel for pixel. Both rectangles are clipped to their bitmaps.
#include "core/rect.h"
#include "pixels/bitmap.h"

// Copies r of src to where turning the whole of src by the orientation puts it: source pixel
// (x, y) of a W × H source lands at (y, W - 1 - x) for 90, (W - 1 - x, H - 1 - y) for 180 and
// (H - 1 - y, x) for 270. Any other orientation copies nothing and answers RET_OK.
ret_t rotate_image_rgba8888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
ret_t rotate_image_bgra8888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
ret_t rotate_image_rgb565(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
ret_t rotate_image_bgr565(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
ret_t rotate_image_rgb888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);
ret_t rotate_image_bgr888(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t orientation);

// Copies r of src turned by the orientation so that the turned rectangle's top-left corner is
// at (x, y) of dst.
ret_t rotate_image_rgba8888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                               int32_t orientation);
ret_t rotate_image_bgra8888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                               int32_t orientation);
ret_t rotate_image_rgb565_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation);
ret_t rotate_image_bgr565_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation);
ret_t rotate_image_rgb888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation);
ret_t rotate_image_bgr888_ex(bitmap_t* dst, bitmap_t* src, const rect_t* r, int32_t x, int32_t y,
                             int32_t orientation);
