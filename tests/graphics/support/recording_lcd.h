#pragma once
// A display for canvas tests: the drawing slots append one line each with their arguments, so a
// test sees the exact calls the canvas makes after origin and clip.
#include <string>
#include <vector>

#include "pixels/lcd.h"

typedef struct _recording_lcd_t {
  lcd_t base;
  std::vector<std::string>* log;
} recording_lcd_t;

// A w × h display of type 0 without dirty-rectangle support and without its own clip.
void recording_lcd_init(recording_lcd_t* lcd, int32_t w, int32_t h,
                        std::vector<std::string>* log);
