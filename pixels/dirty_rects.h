#pragma once
// The areas of a frame that changed: at most ten rectangles and their bounding box, and one
// such list per frame buffer, so that a display with several buffers knows, for each buffer,
// what it lacks since that buffer was last brought up to date.
#include "core/darray.h"
#include "core/rect.h"

#define DIRTY_RECTS_MAX 10

typedef struct _dirty_rects_t {
  uint32_t count;
  rect_t bounds;  // every rectangle added since the last reset
  rect_t rects[DIRTY_RECTS_MAX];
  uint8_t debug_outline;
  uint8_t profile;
  uint8_t single_rect;  // paint and copy bounds alone instead of the rectangles
} dirty_rects_t;

ret_t dirty_rects_init(dirty_rects_t* list);
ret_t dirty_rects_reset(dirty_rects_t* list);
ret_t dirty_rects_deinit(dirty_rects_t* list);
// An empty rectangle (width or height 0 or below) is ignored.
ret_t dirty_rects_add(dirty_rects_t* list, const rect_t* r);
ret_t dirty_rects_remove(dirty_rects_t* list, uint32_t index);
// Folds into the first rectangle every rectangle that overlaps it, until none does.
ret_t dirty_rects_merge_into_first(dirty_rects_t* list);

typedef struct _lcd_fb_info_t {
  uint8_t* fb;
  dirty_rects_t dirty_rects;
} lcd_fb_info_t;

typedef struct _lcd_fb_dirty_rects_t {
  uint32_t w;
  uint32_t h;
  darray_t fb_infos;  // of lcd_fb_info_t*, found by frame-buffer address
} lcd_fb_dirty_rects_t;

ret_t lcd_fb_dirty_rects_init(lcd_fb_dirty_rects_t* list, uint32_t w, uint32_t h);
ret_t lcd_fb_dirty_rects_deinit(lcd_fb_dirty_rects_t* list);
// A newly registered frame buffer is entirely dirty.
ret_t lcd_fb_dirty_rects_add_fb_info(lcd_fb_dirty_rects_t* list, uint8_t* fb);
dirty_rects_t* lcd_fb_dirty_rects_find(lcd_fb_dirty_rects_t* list, uint8_t* fb);
ret_t lcd_fb_dirty_rects_clear_fb(lcd_fb_dirty_rects_t* list, uint8_t* fb);
// Adds a frame's list (the whole screen for NULL) to every frame buffer's list.
ret_t lcd_fb_dirty_rects_add_list(lcd_fb_dirty_rects_t* list, const dirty_rects_t* dirty_rects);
ret_t lcd_fb_dirty_rects_add_rect(lcd_fb_dirty_rects_t* list, const rect_t* rect);
ret_t lcd_fb_dirty_rects_resize(lcd_fb_dirty_rects_t* list, uint32_t w, uint32_t h);
