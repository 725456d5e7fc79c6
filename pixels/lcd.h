/*
 * Declares the display record and the lcd_* calls over it. Each slot is a function pointer that a
 * display fills in or leaves null. The fields after the slots carry what the front ends answer
 * when a slot is missing, plus the per-frame state that lcd_begin_frame and lcd_end_frame update.
 * The memory display embeds this record as its base and casts between the two.
 */
#pragma once
// The display the canvas draws through: a record with its own table of operations, followed by
// the state every display shares. Callers use the lcd_* front ends, which check arguments,
// call the slot when the display has it and otherwise fall back to a default.
#include "core/color.h"
#include "core/matrix.h"
#include "core/rect.h"
#include "pixels/bitmap.h"
#include "pixels/dirty_rects.h"
#include "pixels/glyph.h"

// Declared by name only, so the record can point at these types without including their headers.
typedef struct _lcd_t lcd_t;
typedef struct _vgcanvas_t vgcanvas_t;
typedef struct _canvas_t canvas_t;

// The frame is drawn into an off-screen bitmap and not presented.
#define LCD_DRAW_OFFLINE 4
// Longest text the text front ends accept, in characters (exclusive).
#define LCD_MAX_TEXT_LENGTH 10240

// One image drawn under a transform. The memory display sets clip before applying matrix, then
// draws the src part of img into dst under that matrix.
typedef struct _draw_image_info_t {
  bitmap_t* img;
  rect_t src;
  rect_t dst;
  rect_t clip;
  matrix_t matrix;
} draw_image_info_t;

// A null slot means the display lacks that operation. The matching lcd_* front end decides whether
// that is an error, a no-op or a fallback to one of the fields below.
struct _lcd_t {
  ret_t (*begin_frame)(lcd_t* lcd, dirty_rects_t* dirty_rects);
  ret_t (*set_clip_rect)(lcd_t* lcd, const rect_t* rect);
  ret_t (*get_clip_rect)(lcd_t* lcd, rect_t* rect);
  bool (*is_rect_in_clip_rect)(lcd_t* lcd, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
  ret_t (*set_global_alpha)(lcd_t* lcd, uint8_t alpha);
  ret_t (*set_text_color)(lcd_t* lcd, color_t color);
  ret_t (*set_stroke_color)(lcd_t* lcd, color_t color);
  ret_t (*set_fill_color)(lcd_t* lcd, color_t color);
  ret_t (*set_font_name)(lcd_t* lcd, const char* name);
  ret_t (*set_font_size)(lcd_t* lcd, uint32_t size);
  ret_t (*get_text_metrics)(lcd_t* lcd, float* ascent, float* descent, float* line_height);
  ret_t (*draw_vline)(lcd_t* lcd, int32_t x, int32_t y, int32_t h);
  ret_t (*draw_hline)(lcd_t* lcd, int32_t x, int32_t y, int32_t w);
  ret_t (*fill_rect)(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
  ret_t (*clear_rect)(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
  ret_t (*stroke_rect)(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
  ret_t (*draw_image)(lcd_t* lcd, bitmap_t* img, const rectf_t* src, const rectf_t* dst);
  ret_t (*draw_image_matrix)(lcd_t* lcd, draw_image_info_t* info);
  ret_t (*draw_glyph)(lcd_t* lcd, const glyph_t* glyph, const rect_t* src, int32_t x, int32_t y);
  ret_t (*draw_text)(lcd_t* lcd, const wchar16_t* text, uint32_t length, int32_t x, int32_t y);
  float (*measure_text)(lcd_t* lcd, const wchar16_t* text, uint32_t length);
  ret_t (*draw_points)(lcd_t* lcd, const point_t* points, uint32_t count);
  ret_t (*draw_image_repeat)(lcd_t* lcd, bitmap_t* img, const rect_t* src, const rect_t* dst,
                             int32_t repeat_w, int32_t repeat_h);
  color_t (*get_point_color)(lcd_t* lcd, int32_t x, int32_t y);
  // Used at the end of a frame only while lcd_is_swappable also sees orientation 0.
  ret_t (*swap)(lcd_t* lcd);
  int32_t (*get_width)(lcd_t* lcd);
  int32_t (*get_height)(lcd_t* lcd);
  int32_t (*get_physical_width)(lcd_t* lcd);
  int32_t (*get_physical_height)(lcd_t* lcd);
  ret_t (*flush)(lcd_t* lcd);
  ret_t (*sync)(lcd_t* lcd);
  ret_t (*end_frame)(lcd_t* lcd);
  vgcanvas_t* (*get_vgcanvas)(lcd_t* lcd);
  bitmap_format_t (*get_desired_bitmap_format)(lcd_t* lcd);
  ret_t (*set_vgcanvas)(lcd_t* lcd, vgcanvas_t* vgcanvas);
  ret_t (*set_line_length)(lcd_t* lcd, uint32_t line_length);
  uint32_t (*get_type)(lcd_t* lcd);
  ret_t (*get_dirty_rect)(lcd_t* lcd, rect_t* r);
  dirty_rects_t* (*get_dirty_rects)(lcd_t* lcd);
  bool (*supports_dirty_rect)(lcd_t* lcd);
  ret_t (*set_canvas)(lcd_t* lcd, canvas_t* canvas);
  // Front end: lcd_resize, which stores w and h only after this slot succeeds.
  ret_t (*resize)(lcd_t* lcd, int32_t w, int32_t h, uint32_t line_length);
  ret_t (*set_orientation)(lcd_t* lcd, int32_t old_orientation, int32_t new_orientation);
  ret_t (*destroy)(lcd_t* lcd);

  int32_t w;  // logical screen size
  int32_t h;
  // Set through lcd_set_* even when the display has no slot. The memory display paints rectangles
  // in fill_color, lines and points in stroke_color, and glyphs in text_color.
  color_t text_color;
  color_t fill_color;
  color_t stroke_color;
  char* font_name;  // owned
  uint32_t font_size;
  uint32_t draw_mode;  // of the current frame
  // Answered by lcd_get_type when there is no get_type slot; the memory display sets 0.
  uint32_t type;
  uint64_t last_update_time;  // monotonic ms of the last successful end of frame
  // The memory display sets 1.0 and reports the same ratio to the global system info.
  float ratio;
  // A weight applied on top of each colour's own alpha; 255 leaves colours as they are.
  uint8_t global_alpha;
  // Nonzero means supported, unless a supports_dirty_rect slot answers otherwise.
  uint8_t dirty_rect_support;
  rect_t fps_rect;
  rect_t dirty_rect;  // bounds of the current frame's list, clipped to the screen
  dirty_rects_t* dirty_rects;  // the current frame's list, not owned
};

// Called once per frame before drawing; paired with lcd_end_frame.
ret_t lcd_begin_frame(lcd_t* lcd, dirty_rects_t* dirty_rects, uint32_t draw_mode);
ret_t lcd_end_frame(lcd_t* lcd);
ret_t lcd_set_clip_rect(lcd_t* lcd, const rect_t* rect);
ret_t lcd_get_clip_rect(lcd_t* lcd, rect_t* rect);
ret_t lcd_set_global_alpha(lcd_t* lcd, uint8_t alpha);
ret_t lcd_set_text_color(lcd_t* lcd, color_t color);
ret_t lcd_set_stroke_color(lcd_t* lcd, color_t color);
ret_t lcd_set_fill_color(lcd_t* lcd, color_t color);
ret_t lcd_set_font_name(lcd_t* lcd, const char* name);
ret_t lcd_set_font_size(lcd_t* lcd, uint32_t size);
ret_t lcd_get_text_metrics(lcd_t* lcd, float* ascent, float* descent, float* line_height);
ret_t lcd_draw_vline(lcd_t* lcd, int32_t x, int32_t y, int32_t h);
ret_t lcd_draw_hline(lcd_t* lcd, int32_t x, int32_t y, int32_t w);
ret_t lcd_fill_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t lcd_clear_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t lcd_stroke_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t lcd_draw_points(lcd_t* lcd, const point_t* points, uint32_t count);
ret_t lcd_draw_image(lcd_t* lcd, bitmap_t* img, const rectf_t* src, const rectf_t* dst);
ret_t lcd_draw_image_matrix(lcd_t* lcd, draw_image_info_t* info);
ret_t lcd_draw_glyph(lcd_t* lcd, const glyph_t* glyph, const rect_t* src, int32_t x, int32_t y);
ret_t lcd_draw_text(lcd_t* lcd, const wchar16_t* text, uint32_t length, int32_t x, int32_t y);
float lcd_measure_text(lcd_t* lcd, const wchar16_t* text, uint32_t length);
color_t lcd_get_point_color(lcd_t* lcd, int32_t x, int32_t y);
int32_t lcd_get_width(lcd_t* lcd);
int32_t lcd_get_height(lcd_t* lcd);
int32_t lcd_get_physical_width(lcd_t* lcd);
int32_t lcd_get_physical_height(lcd_t* lcd);
ret_t lcd_swap(lcd_t* lcd);
ret_t lcd_flush(lcd_t* lcd);
ret_t lcd_sync(lcd_t* lcd);
bool lcd_is_swappable(lcd_t* lcd);
vgcanvas_t* lcd_get_vgcanvas(lcd_t* lcd);
bitmap_format_t lcd_get_desired_bitmap_format(lcd_t* lcd);
ret_t lcd_set_vgcanvas(lcd_t* lcd, vgcanvas_t* vgcanvas);
ret_t lcd_set_line_length(lcd_t* lcd, uint32_t line_length);
uint32_t lcd_get_type(lcd_t* lcd);
ret_t lcd_get_dirty_rect(lcd_t* lcd, rect_t* r);
dirty_rects_t* lcd_get_dirty_rects(lcd_t* lcd);
bool lcd_supports_dirty_rect(lcd_t* lcd);
ret_t lcd_set_canvas(lcd_t* lcd, canvas_t* canvas);
ret_t lcd_resize(lcd_t* lcd, int32_t w, int32_t h, uint32_t line_length);
ret_t lcd_set_orientation(lcd_t* lcd, int32_t old_orientation, int32_t new_orientation);
ret_t lcd_destroy(lcd_t* lcd);
// The canvas takes whatever this returns as its display.
lcd_t* lcd_wrap(lcd_t* lcd);
