/*
 * Paints the widget offline into a zeroed RGBA8888 buffer of its own size. The canvas is shifted
 * back by the widget's position so that its top-left corner lands on pixel (0, 0), and the buffer
 * is then copied into colors.
 */
#include "paint_alone.h"

#include <cstdint>

#include "framework/widget/widget_paint.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "pixels/lcd_mem.h"

std::vector<color_t> paint_alone(widget_t* widget) {
  uint32_t w = (uint32_t)widget->w, h = (uint32_t)widget->h;
  std::vector<uint32_t> fb((size_t)w * h, 0);
  lcd_t* lcd = lcd_mem_rgba8888_create_single_fb(w, h, (uint8_t*)fb.data());
  canvas_t canvas;
  canvas_init(&canvas, lcd, font_manager());
  canvas_begin_frame(&canvas, NULL, LCD_DRAW_OFFLINE);
  canvas_translate(&canvas, -widget->x, -widget->y);
  widget_paint(widget, &canvas);
  canvas_end_frame(&canvas);
  canvas_deinit(&canvas);
  lcd_destroy(lcd);
  std::vector<color_t> pixels(fb.size());
  for (size_t i = 0; i < fb.size(); i++) pixels[i].color = fb[i];
  return pixels;
}
