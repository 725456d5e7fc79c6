#pragma once
// The software display: draws into a frame buffer in memory, keeps one dirty list per
// registered frame buffer, and at the end of a frame copies the changed areas from the buffer
// it draws into to the buffer that is shown, turned for the screen orientation. One template
// compiled per pixel format; the instances carry the format in their names.
#include "pixels/graphic_buffer.h"
#include "pixels/lcd.h"

typedef ret_t (*lcd_mem_flush_hook_t)(void* ctx);

typedef struct _lcd_mem_t {
  lcd_t base;
  uint8_t* draw_fb;   // all drawing goes here, in the screen's logical layout
  uint8_t* show_fb;   // the panel's layout; NULL for a single-buffer display
  uint8_t* spare_fb;  // third buffer: only stored and registered
  vgcanvas_t* vgcanvas;
  uint32_t show_line_length;
  uint32_t draw_line_length;
  uint32_t format;
  uint8_t owns_draw_fb;
  graphic_buffer_t* show_gb;
  graphic_buffer_t* draw_gb;
  lcd_fb_dirty_rects_t fb_dirty_rects;
  lcd_mem_flush_hook_t flush_hook;
  void* flush_hook_ctx;
  // Bytes a frame buffer holds (w × h × bytes per pixel at initialisation): a resize that
  // would address more is refused.
  uint32_t fb_size;
} lcd_mem_t;

// Pixels of a frame buffer go through bitmap views that borrow the display's buffer wrappers.
uint8_t* lcd_mem_draw_bitmap(lcd_t* lcd, bitmap_t* bitmap);
uint8_t* lcd_mem_show_bitmap(lcd_t* lcd, bitmap_t* bitmap, int32_t orientation);

// Copies the listed rectangles (only the bounds of a list used as one rectangle) from the
// frame view to the shown view, turning them when the screen orientation is not 0.
ret_t lcd_mem_copy_dirty_rects(bitmap_t* show, bitmap_t* frame, const dirty_rects_t* list,
                               int32_t orientation);

ret_t lcd_mem_set_draw_fb(lcd_t* lcd, uint8_t* fb);
ret_t lcd_mem_set_show_fb(lcd_t* lcd, uint8_t* fb);
ret_t lcd_mem_set_spare_fb(lcd_t* lcd, uint8_t* fb);
// Releases the dirty lists, the vector canvas, an owned draw buffer and the buffer wrappers.
ret_t lcd_mem_deinit(lcd_t* lcd);

#define LCD_MEM_DECLARE_INSTANCE(fmt)                                                         \
  lcd_t* lcd_mem_##fmt##_init(lcd_mem_t* lcd, uint32_t w, uint32_t h, bool alloc);           \
  lcd_t* lcd_mem_##fmt##_create(uint32_t w, uint32_t h, bool alloc);                         \
  lcd_t* lcd_mem_##fmt##_create_single_fb(uint32_t w, uint32_t h, uint8_t* fb);              \
  lcd_t* lcd_mem_##fmt##_create_double_fb(uint32_t w, uint32_t h, uint8_t* show_fb,          \
                                          uint8_t* draw_fb);                                 \
  lcd_t* lcd_mem_##fmt##_create_three_fb(uint32_t w, uint32_t h, uint8_t* show_fb,           \
                                         uint8_t* draw_fb, uint8_t* spare_fb);

LCD_MEM_DECLARE_INSTANCE(rgba8888)
LCD_MEM_DECLARE_INSTANCE(bgra8888)
LCD_MEM_DECLARE_INSTANCE(rgb565)
LCD_MEM_DECLARE_INSTANCE(bgr565)
LCD_MEM_DECLARE_INSTANCE(rgb888)
LCD_MEM_DECLARE_INSTANCE(bgr888)

// The vector canvas lives in the graphics library, which builds on this one; it hands its
// entry points over here at start-up. Without them the displays draw without a vector canvas.
typedef struct _lcd_vgcanvas_backend_t {
  vgcanvas_t* (*create)(int32_t w, int32_t h, int32_t stride, bitmap_format_t format,
                        uint8_t* data);
  ret_t (*reinit)(vgcanvas_t* vg, uint32_t w, uint32_t h, uint32_t stride,
                  bitmap_format_t format, uint8_t* data);
  ret_t (*begin_frame)(vgcanvas_t* vg, dirty_rects_t* dirty_rects);
  ret_t (*end_frame)(vgcanvas_t* vg);
  ret_t (*clip_rect)(vgcanvas_t* vg, float x, float y, float w, float h);
  ret_t (*save)(vgcanvas_t* vg);
  ret_t (*restore)(vgcanvas_t* vg);
  ret_t (*transform)(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f);
  ret_t (*set_transform)(vgcanvas_t* vg, float a, float b, float c, float d, float e, float f);
  ret_t (*draw_image)(vgcanvas_t* vg, bitmap_t* img, float sx, float sy, float sw, float sh,
                      float dx, float dy, float dw, float dh);
  ret_t (*destroy)(vgcanvas_t* vg);
} lcd_vgcanvas_backend_t;

ret_t lcd_mem_set_vgcanvas_backend(const lcd_vgcanvas_backend_t* backend);
