#pragma once
// The renderer behind the path library: it turns flattened fills and stroke centre lines into
// coverage with the scanline rasterizer and its stroker, and paints that coverage straight into
// the target pixels with a solid colour, a linear or radial gradient or an image. The fill,
// stroke and paint routines are written once and made per target pixel layout.
#include "core/types_def.h"
#include "graphics/vg/vgpath.h"
#include "graphics/vg/vgraster.h"
#include "graphics/vg/vgstroke.h"

// Pixel layouts, one bit each; the layouts are those of the bitmap formats of the same names.
typedef enum _vg_pixel_kind {
  VG_PIXEL_NONE = 0,
  VG_PIXEL_RGBA8888 = 2,
  VG_PIXEL_BGRA8888 = 4,
  VG_PIXEL_RGB888 = 8,
  VG_PIXEL_BGR888 = 16,
  VG_PIXEL_RGB565 = 32,
  VG_PIXEL_BGR565 = 64,
} vg_pixel_kind;

// One texture over borrowed pixels; id 0 marks a free entry.
typedef struct _vg_texture_t {
  int id;
  int width;
  int height;
  int kind;
  int alpha_mode;  // VGPATH_ALPHA_PREMULTIPLIED or VGPATH_ALPHA_STRAIGHT
  int stride;
  const uint8_t* pixels;
  int orientation;
} vg_texture_t;

typedef struct _vg_renderer_t {
  int count;
  int capacity;
  int last_id;
  vg_texture_t* textures;
  int orientation;
  uint8_t solid[4];  // r, g, b, a of the current paint's inner colour
  int width;
  int height;
  int stride;
  uint8_t* pixels;
  int kind;
  vgraster_t raster;
  vgstroke_t stroker;
} vg_renderer_t;

// A path library context drawing into the given pixels; NULL when memory runs out or the kind is
// not one of the six layouts.
vgpath_t* vg_renderer_create(int w, int h, int stride, int kind, uint8_t* pixels);
// Retargets the renderer behind the context; RET_BAD_PARAMS (target unchanged) for other kinds.
ret_t vg_renderer_reinit(vgpath_t* ctx, int w, int h, int stride, int kind, uint8_t* pixels);
ret_t vg_renderer_set_target(vg_renderer_t* r, vgpath_renderer_t* block, int w, int h,
                             int stride, int kind, uint8_t* pixels);
vg_renderer_t* vg_renderer_of(vgpath_t* ctx);
