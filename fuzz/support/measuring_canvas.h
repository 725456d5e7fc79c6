#pragma once
// A canvas for the text layout fuzz targets: its display draws nothing and measures text with
// the target's own function, and its font manager holds no font, so that layout runs on any
// input without a font file.
#include "core/mem.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"

struct measuring_canvas_t {
  lcd_t lcd = {};
  font_manager_t fm;
  canvas_t c;

  measuring_canvas_t(int32_t w, int32_t h,
                     float (*measure)(lcd_t*, const wchar16_t*, uint32_t)) {
    lcd.w = w;
    lcd.h = h;
    lcd.measure_text = measure;
    lcd.draw_text = [](lcd_t*, const wchar16_t*, uint32_t, int32_t, int32_t) { return RET_OK; };
    lcd.set_font_name = [](lcd_t*, const char*) { return RET_OK; };
    lcd.set_font_size = [](lcd_t*, uint32_t) { return RET_OK; };
    font_manager_init(&fm, nullptr);
    canvas_init(&c, &lcd, &fm);
  }

  ~measuring_canvas_t() {
    canvas_deinit(&c);
    font_manager_deinit(&fm);
    VE_FREE(lcd.font_name);  // the canvas's font choice, copied by the display
  }

  measuring_canvas_t(const measuring_canvas_t&) = delete;
  measuring_canvas_t& operator=(const measuring_canvas_t&) = delete;
};
