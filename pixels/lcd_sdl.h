#pragma once
// Shows the in-memory BGR565 frame buffer in an SDL window: each flush copies the dirty
// rectangles into a streaming texture (whose RGB565 layout is the frame buffer's) and
// presents it.
#include <SDL.h>

#include "pixels/lcd_mem_special.h"

typedef struct _special_info_t {
  SDL_Renderer* renderer;  // borrowed
  SDL_Texture* texture;    // owned
  uint32_t format;
} special_info_t;

lcd_t* lcd_sdl_create(SDL_Renderer* renderer);
special_info_t* special_info_create(SDL_Renderer* renderer);
ret_t special_info_create_texture(special_info_t* info, int32_t w, int32_t h);
ret_t special_info_destroy(special_info_t* info);
uint8_t* lcd_sdl_get_draw_fb(lcd_t* lcd);

ret_t lcd_sdl_on_flush(lcd_t* lcd);
ret_t lcd_sdl_on_resize(lcd_t* lcd, uint32_t w, uint32_t h, uint32_t line_length);
ret_t lcd_sdl_on_destroy(lcd_t* lcd);
