#pragma once
// An in-memory display whose pixel format is chosen at run time and whose presentation is left
// to its creator: flush, resize and destroy call the creator's hooks.
#include "pixels/lcd_mem.h"

typedef ret_t (*lcd_mem_special_on_flush_t)(lcd_t* lcd);
typedef ret_t (*lcd_mem_special_on_resize_t)(lcd_t* lcd, uint32_t w, uint32_t h,
                                              uint32_t line_length);
typedef ret_t (*lcd_mem_special_on_destroy_t)(lcd_t* lcd);

typedef struct _lcd_mem_special_t {
  lcd_mem_t lcd_mem;
  uint32_t format;  // kept for every rebuild
  void* ctx;        // the creator's; never read by the display
  lcd_mem_special_on_flush_t on_flush;
  lcd_mem_special_on_resize_t on_resize;
  lcd_mem_special_on_destroy_t on_destroy;
} lcd_mem_special_t;

// Formats RGBA8888, BGRA8888, RGB565, BGR565, RGB888 and BGR888; NULL for any other.
lcd_t* lcd_mem_special_create(uint32_t w, uint32_t h, bitmap_format_t format,
                              lcd_mem_special_on_flush_t on_flush,
                              lcd_mem_special_on_resize_t on_resize,
                              lcd_mem_special_on_destroy_t on_destroy, void* ctx);
lcd_t* lcd_mem_special_init(lcd_mem_special_t* special, uint32_t w, uint32_t h,
                            bitmap_format_t format);
