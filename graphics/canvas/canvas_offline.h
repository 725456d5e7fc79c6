#pragma once
// A canvas that draws into a bitmap of its own, through an in-memory display over the
// bitmap's pixels: whatever widgets paint can be rendered off screen (window snapshots).
#include "graphics/canvas/canvas.h"

typedef struct _canvas_offline_t {
  canvas_t base;
  bitmap_t* bitmap;  // owned until moved out
  rect_t saved_clip;
  uint32_t draw_nesting;
  int32_t saved_lcd_w;
  int32_t saved_lcd_h;
} canvas_offline_t;

// What an offline canvas takes from the window manager, which lives in a layer above: RET_OK
// when a native window exists, with the font and assets managers of the window manager.
typedef ret_t (*canvas_offline_host_t)(font_manager_t** font_manager,
                                       assets_manager_t** assets_manager);
// Set by the window manager; without it no offline canvas can be made.
ret_t canvas_offline_set_host(canvas_offline_host_t host);

// Formats RGBA8888, BGRA8888, RGB565 and BGR565; the canvas comes back inside its frame.
canvas_t* canvas_offline_create(uint32_t w, uint32_t h, bitmap_format_t format);
// Brackets of drawing; they nest, and only the outermost pair saves and restores the clip.
ret_t canvas_offline_begin_draw(canvas_t* canvas);
ret_t canvas_offline_end_draw(canvas_t* canvas);
ret_t canvas_offline_clear(canvas_t* canvas);
bitmap_t* canvas_offline_get_bitmap(canvas_t* canvas);
ret_t canvas_offline_flush_bitmap(canvas_t* canvas);
// Hands the bitmap with its pixels to out; the canvas keeps drawing into the same pixels.
ret_t canvas_offline_move_bitmap(canvas_t* canvas, bitmap_t* out);
ret_t canvas_offline_destroy(canvas_t* canvas);
// The offline canvases that exist now (UI thread). Each is made for one off-screen paint and
// destroyed after it, so while any exists a paint may hold plain pointers to glyphs and images.
uint32_t canvas_offline_count(void);
