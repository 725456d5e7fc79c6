/*
 * Fills the recording display's slots. Each slot casts the lcd_t back to recording_lcd_t (base is
 * its first member) to reach the shared log and appends one formatted line. The exception is
 * measure_text, which logs nothing and instead counts its calls and sums per-character widths.
 * recording_lcd_init zeroes the whole record and installs only the drawing slots, so
 * recording_lcd_enable_text must come after it or its text slots are wiped.
 */
#include "tests/graphics/support/recording_lcd.h"

#include <cstdio>

#include "core/mem.h"
#include "core/utf8.h"
#include "graphics/text/utf16_char.h"

namespace {

std::vector<std::string>* log_of(lcd_t* lcd) { return ((recording_lcd_t*)lcd)->log; }

ret_t note(lcd_t* lcd, const char* format, ...) __attribute__((format(printf, 2, 3)));
ret_t note(lcd_t* lcd, const char* format, ...) {
  // vsnprintf truncates any line longer than 255 characters rather than overflowing buf.
  char buf[256];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  log_of(lcd)->push_back(buf);
  return RET_OK;
}

ret_t begin_frame(lcd_t* lcd, dirty_rects_t*) { return note(lcd, "begin_frame"); }
ret_t end_frame(lcd_t* lcd) { return note(lcd, "end_frame"); }
ret_t draw_vline(lcd_t* lcd, int32_t x, int32_t y, int32_t h) {
  return note(lcd, "vline(%d,%d,%d)", x, y, h);
}
ret_t draw_hline(lcd_t* lcd, int32_t x, int32_t y, int32_t w) {
  // The current stroke colour is logged too, as eight hex digits, so a test sees which colour each
  // horizontal line was drawn in.
  return note(lcd, "hline(%d,%d,%d #%08x)", x, y, w, lcd->stroke_color.color);
}
ret_t fill_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return note(lcd, "fill(%d,%d,%d,%d)", x, y, w, h);
}
ret_t clear_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return note(lcd, "clear(%d,%d,%d,%d)", x, y, w, h);
}
ret_t draw_points(lcd_t* lcd, const point_t* points, uint32_t count) {
  // Built by hand because the point list has variable length: two points (1,2) and (3,4) log
  // "points(2 1:2 3:4)".
  std::string s = "points(" + std::to_string(count);
  for (uint32_t i = 0; i < count; i++) {
    s += " " + std::to_string(points[i].x) + ":" + std::to_string(points[i].y);
  }
  log_of(lcd)->push_back(s + ")");
  return RET_OK;
}
ret_t draw_image(lcd_t* lcd, bitmap_t*, const rectf_t* s, const rectf_t* d) {
  return note(lcd, "image(%g,%g,%g,%g -> %g,%g,%g,%g)", s->x, s->y, s->w, s->h, d->x, d->y, d->w,
              d->h);
}
ret_t draw_glyph(lcd_t* lcd, const glyph_t*, const rect_t* s, int32_t x, int32_t y) {
  return note(lcd, "glyph(%d,%d,%d,%d at %d,%d)", s->x, s->y, s->w, s->h, x, y);
}
ret_t destroy(lcd_t*) { return RET_OK; }

const int32_t FULL_STOP_WIDTH = 3;

float measure_text(lcd_t* lcd, const wchar16_t* text, uint32_t length) {
  recording_lcd_t* r = (recording_lcd_t*)lcd;
  r->measure_calls++;
  int32_t width = 0;
  // Stepping by utf16_char_units makes a surrogate pair one character. For "a.b" with char_width 8
  // the width is 8 + 3 + 8 = 19.
  for (uint32_t i = 0; i < length; i += utf16_char_units(text, length, i)) {
    width += text[i] == '.' ? FULL_STOP_WIDTH : r->char_width;
  }
  return (float)width;
}
ret_t draw_text(lcd_t* lcd, const wchar16_t* text, uint32_t length, int32_t x, int32_t y) {
  // If the UTF-16 conversion yields NULL the line shows "?" instead; the copy is freed only after
  // it has been logged.
  char* utf8 = ve_utf8_dup_utf16(text, (int32_t)length);
  note(lcd, "text(%s at %d,%d)", utf8 != NULL ? utf8 : "?", x, y);
  ve_mem_free(utf8);
  return RET_OK;
}
ret_t set_font_name(lcd_t* lcd, const char* name) {
  return note(lcd, "font(%s)", name != NULL ? name : "null");
}
ret_t set_font_size(lcd_t* lcd, uint32_t size) { return note(lcd, "font_size(%u)", size); }

}  // namespace

void recording_lcd_init(recording_lcd_t* lcd, int32_t w, int32_t h,
                        std::vector<std::string>* log) {
  *lcd = recording_lcd_t{};
  lcd->log = log;
  lcd_t* base = &lcd->base;
  base->begin_frame = begin_frame;
  base->end_frame = end_frame;
  base->draw_vline = draw_vline;
  base->draw_hline = draw_hline;
  base->fill_rect = fill_rect;
  base->clear_rect = clear_rect;
  base->draw_points = draw_points;
  base->draw_image = draw_image;
  base->draw_glyph = draw_glyph;
  base->destroy = destroy;
  base->w = w;
  base->h = h;
  // A ratio of 1 keeps logged coordinates equal to the ones the canvas passes.
  base->ratio = 1.0f;
}

void recording_lcd_enable_text(recording_lcd_t* lcd, int32_t char_width) {
  lcd->char_width = char_width;
  lcd->base.measure_text = measure_text;
  lcd->base.draw_text = draw_text;
  lcd->base.set_font_name = set_font_name;
  lcd->base.set_font_size = set_font_size;
}
