#pragma once
// A display for canvas tests: the drawing slots append one line each with their arguments, so a
// test sees the exact calls the canvas makes after origin and clip.
#include <string>
#include <vector>

#include "pixels/lcd.h"

typedef struct _recording_lcd_t {
  lcd_t base;
  std::vector<std::string>* log;
  int32_t char_width;     // of the display's own text operations
  int32_t measure_calls;  // of its measure operation
} recording_lcd_t;

// A w × h display of type 0 without dirty-rectangle support and without its own clip.
void recording_lcd_init(recording_lcd_t* lcd, int32_t w, int32_t h,
                        std::vector<std::string>* log);

// Gives the display text operations of its own: every character (a surrogate pair is one)
// measures char_width pixels and a full stop 3; drawing logs "text(<UTF-8> at x,y)" and font
// changes log "font(name,size)".
void recording_lcd_enable_text(recording_lcd_t* lcd, int32_t char_width);
