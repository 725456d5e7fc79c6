#pragma once
// The vector canvas over the path library and the rasterizer renderer: every path, transform,
// paint and clip call becomes a path library call, and the renderer paints into the target
// pixels. Bitmaps become path library images over their own pixels, remembered per vector
// canvas in the vgcanvas asset manager. Defines vgcanvas_create.
#include "graphics/vgcanvas.h"
#include "graphics/vg/vgpath.h"

typedef struct _vgcanvas_vgpath_t {
  vgcanvas_t base;
  int font_id;  // negative: none
  vgpath_t* ctx;
  int text_baseline_bits;  // 8 top, 16 middle, 32 bottom
  int text_align_bits;     // 1 left, 2 center, 4 right
} vgcanvas_vgpath_t;

// What the asset manager keeps per vector canvas and bitmap.
typedef struct _vg_image_record_t {
  int image;
  const uint8_t* pixels;
} vg_image_record_t;

// The renderer's pixel kind of a target format; 0 for the formats it cannot draw into (gray,
// mono and the 32-bit layouts other than RGBA8888 and BGRA8888).
int vgcanvas_vgpath_format_kind(bitmap_format_t format);
// The path library image of the bitmap (one per vector canvas and pixel buffer); negative when
// none can be made.
int vgcanvas_vgpath_ensure_image(vgcanvas_vgpath_t* vg, bitmap_t* img);
