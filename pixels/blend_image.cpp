/*
 * Defines with VE_BLEND_INSTANCE the plain and the rotated entry of thirteen (destination, source)
 * format pairs, the destination named first. Each entry checks its arguments and formats, locks
 * both bitmaps, walks the rectangles and calls the mix given as the last macro argument on every
 * destination pixel; only that mix differs between pairs.
 */
#include "pixels/blend_image.h"

#include "pixels/blend_walk.h"

using blend_walk::mix_565_fields;
using blend_walk::mix_color;

// The same-format pair mixes bit fields with the global alpha alone. The true flag, used only by
// the two BGR565 pairs with 32-bit sources, makes a rotated-entry alpha of 249 to 254 act like
// 255: source alpha 200 then weighs 200, not 195.
VE_BLEND_INSTANCE(blend_image_bgr565_bgr565, blend_image_rotate_bgr565_bgr565,
                  mix_565_fields<layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_bgr565_rgb565, blend_image_rotate_bgr565_rgb565,
                  mix_color<layout_bgr565, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_bgr565_bgra8888, blend_image_rotate_bgr565_bgra8888,
                  mix_color<layout_bgr565, layout_bgra8888, true>)
VE_BLEND_INSTANCE(blend_image_bgr565_rgba8888, blend_image_rotate_bgr565_rgba8888,
                  mix_color<layout_bgr565, layout_rgba8888, true>)
VE_BLEND_INSTANCE(blend_image_rgb565_bgr565, blend_image_rotate_rgb565_bgr565,
                  mix_color<layout_rgb565, layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_rgb565_rgb565, blend_image_rotate_rgb565_rgb565,
                  mix_color<layout_rgb565, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_rgb565_bgra8888, blend_image_rotate_rgb565_bgra8888,
                  mix_color<layout_rgb565, layout_bgra8888>)
VE_BLEND_INSTANCE(blend_image_rgb565_rgba8888, blend_image_rotate_rgb565_rgba8888,
                  mix_color<layout_rgb565, layout_rgba8888>)
VE_BLEND_INSTANCE(blend_image_bgr888_bgr565, blend_image_rotate_bgr888_bgr565,
                  mix_color<layout_bgr888, layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_bgr888_rgb565, blend_image_rotate_bgr888_rgb565,
                  mix_color<layout_bgr888, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_bgr888_bgr888, blend_image_rotate_bgr888_bgr888,
                  mix_color<layout_bgr888, layout_bgr888>)
VE_BLEND_INSTANCE(blend_image_bgr888_bgra8888, blend_image_rotate_bgr888_bgra8888,
                  mix_color<layout_bgr888, layout_bgra8888>)
VE_BLEND_INSTANCE(blend_image_bgr888_rgba8888, blend_image_rotate_bgr888_rgba8888,
                  mix_color<layout_bgr888, layout_rgba8888>)
