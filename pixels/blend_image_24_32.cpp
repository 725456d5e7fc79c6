/*
 * Instantiates with VE_BLEND_INSTANCE the plain and the _ex entry of thirteen (destination,
 * source) pairs whose destination is RGB888, BGRA8888 or RGBA8888. Each pair differs only in the
 * mix_color layouts it names. Every mix here keeps the default flag, so an _ex call with alpha 249
 * to 254 scales each source alpha instead of taking it whole.
 */
#include "pixels/blend_image_24_32.h"

#include "pixels/blend_walk.h"

using blend_walk::mix_color;

// Layouts go destination first, so this mix reads BGR565 source pixels and writes RGB888 ones; the
// write and the weight threshold follow the destination layout.
VE_BLEND_INSTANCE(blend_image_rgb888_bgr565, blend_image_rgb888_bgr565_ex,
                  mix_color<layout_rgb888, layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_rgb888_rgb565, blend_image_rgb888_rgb565_ex,
                  mix_color<layout_rgb888, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_rgb888_rgb888, blend_image_rgb888_rgb888_ex,
                  mix_color<layout_rgb888, layout_rgb888>)
VE_BLEND_INSTANCE(blend_image_rgb888_bgra8888, blend_image_rgb888_bgra8888_ex,
                  mix_color<layout_rgb888, layout_bgra8888>)
VE_BLEND_INSTANCE(blend_image_rgb888_rgba8888, blend_image_rgb888_rgba8888_ex,
                  mix_color<layout_rgb888, layout_rgba8888>)
VE_BLEND_INSTANCE(blend_image_bgra8888_bgr565, blend_image_bgra8888_bgr565_ex,
                  mix_color<layout_bgra8888, layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_bgra8888_rgb565, blend_image_bgra8888_rgb565_ex,
                  mix_color<layout_bgra8888, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_bgra8888_bgra8888, blend_image_bgra8888_bgra8888_ex,
                  mix_color<layout_bgra8888, layout_bgra8888>)
VE_BLEND_INSTANCE(blend_image_bgra8888_rgba8888, blend_image_bgra8888_rgba8888_ex,
                  mix_color<layout_bgra8888, layout_rgba8888>)
VE_BLEND_INSTANCE(blend_image_rgba8888_bgr565, blend_image_rgba8888_bgr565_ex,
                  mix_color<layout_rgba8888, layout_bgr565>)
VE_BLEND_INSTANCE(blend_image_rgba8888_rgb565, blend_image_rgba8888_rgb565_ex,
                  mix_color<layout_rgba8888, layout_rgb565>)
VE_BLEND_INSTANCE(blend_image_rgba8888_bgra8888, blend_image_rgba8888_bgra8888_ex,
                  mix_color<layout_rgba8888, layout_bgra8888>)
VE_BLEND_INSTANCE(blend_image_rgba8888_rgba8888, blend_image_rgba8888_rgba8888_ex,
                  mix_color<layout_rgba8888, layout_rgba8888>)
