#pragma once
// The 2-D drawing context every widget paints through. It sits on one display and adds what
// the display does not keep: a movable drawing origin, an inclusive clip rectangle, the current
// font and text alignment, a one-entry cache of the last measured text, the fps box and the
// bracket of a frame. Coordinates are relative to the origin; every operation adds the origin
// and clips before it calls the display.
#include "core/color.h"
#include "core/matrix.h"
#include "core/rect.h"
#include "pixels/bitmap.h"
#include "pixels/dirty_rects.h"
#include "pixels/lcd.h"

struct _font_t;
typedef struct _font_t font_t;
struct _font_manager_t;
typedef struct _font_manager_t font_manager_t;
struct _assets_manager_t;
typedef struct _assets_manager_t assets_manager_t;
struct _gradient_t;
typedef struct _gradient_t gradient_t;
struct _vgcanvas_t;
typedef struct _vgcanvas_t vgcanvas_t;

// Characters the measure cache holds (the terminator included).
#define CANVAS_TEXT_BUFFER_SIZE 128

typedef ret_t (*canvas_end_frame_hook_t)(canvas_t* canvas);
typedef ret_t (*canvas_begin_frame_hook_t)(canvas_t* canvas, const dirty_rects_t* rects,
                                           uint32_t draw_mode);

struct _canvas_t {
  int32_t ox;
  int32_t oy;
  char* font_name;     // owned
  uint16_t font_size;  // already multiplied by the system font scale
  uint8_t global_alpha;
  // Display coordinates, all four edges inclusive.
  int32_t clip_left;
  int32_t clip_top;
  int32_t clip_right;
  int32_t clip_bottom;
  uint32_t fps;
  uint8_t show_fps;
  int32_t text_align_v;  // 2 top, 1 middle, 3 bottom
  int32_t text_align_h;  // 2 left, 1 center, 3 right
  lcd_t* lcd;
  font_t* font;
  font_manager_t* font_manager;
  assets_manager_t* assets_manager;
  uint8_t began_frame;
  float last_text_width;  // 0: nothing cached
  uint32_t last_text_length;
  wchar16_t* text_buffer;  // owned, CANVAS_TEXT_BUFFER_SIZE characters
  canvas_end_frame_hook_t end_frame_hook;
  canvas_begin_frame_hook_t begin_frame_hook;
};

// How an image fills a rectangle; any other value draws as center.
typedef enum _image_draw_type_t {
  IMAGE_DRAW_DEFAULT = 0,
  IMAGE_DRAW_CENTER = 1,
  IMAGE_DRAW_ICON = 2,
  IMAGE_DRAW_SCALE = 3,
  IMAGE_DRAW_SCALE_AUTO = 4,
  IMAGE_DRAW_SCALE_DOWN = 5,
  IMAGE_DRAW_SCALE_W = 6,
  IMAGE_DRAW_SCALE_H = 7,
  IMAGE_DRAW_REPEAT = 8,
  IMAGE_DRAW_REPEAT_X = 9,
  IMAGE_DRAW_REPEAT_Y = 10,
  IMAGE_DRAW_REPEAT_Y_INVERSE = 11,
  IMAGE_DRAW_PATCH9 = 12,
  IMAGE_DRAW_PATCH3_X = 13,
  IMAGE_DRAW_PATCH3_Y = 14,
  IMAGE_DRAW_PATCH3_X_SCALE_Y = 15,
  IMAGE_DRAW_PATCH3_Y_SCALE_X = 16,
  IMAGE_DRAW_REPEAT9 = 17,
  IMAGE_DRAW_REPEAT3_X = 18,
  IMAGE_DRAW_REPEAT3_Y = 19,
} image_draw_type_t;

// Life cycle: the record lives in the caller's storage.
canvas_t* canvas_init(canvas_t* canvas, lcd_t* lcd, font_manager_t* font_manager);
ret_t canvas_deinit(canvas_t* canvas);
ret_t canvas_reset(canvas_t* canvas);
ret_t canvas_reset_font(canvas_t* canvas);
canvas_t* canvas_cast(canvas_t* canvas);
ret_t canvas_set_font_manager(canvas_t* canvas, font_manager_t* font_manager);
ret_t canvas_set_assets_manager(canvas_t* canvas, assets_manager_t* assets_manager);
int32_t canvas_get_width(canvas_t* canvas);
int32_t canvas_get_height(canvas_t* canvas);

// Clip, in display coordinates.
ret_t canvas_get_clip_rect(canvas_t* canvas, rect_t* r);
bool canvas_is_rect_in_clip_rect(canvas_t* canvas, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom);
// Replaces the clip; NULL is the whole display.
ret_t canvas_set_clip_rect(canvas_t* canvas, const rect_t* r);
ret_t canvas_set_clip_rect_ex(canvas_t* canvas, const rect_t* r, bool translate);

ret_t canvas_translate(canvas_t* canvas, int32_t dx, int32_t dy);
ret_t canvas_untranslate(canvas_t* canvas, int32_t dx, int32_t dy);
ret_t canvas_set_fill_color(canvas_t* canvas, color_t color);
ret_t canvas_set_text_color(canvas_t* canvas, color_t color);
ret_t canvas_set_stroke_color(canvas_t* canvas, color_t color);
ret_t canvas_set_fill_color_str(canvas_t* canvas, const char* color);
ret_t canvas_set_text_color_str(canvas_t* canvas, const char* color);
ret_t canvas_set_stroke_color_str(canvas_t* canvas, const char* color);
ret_t canvas_set_global_alpha(canvas_t* canvas, uint8_t alpha);
ret_t canvas_set_text_align(canvas_t* canvas, int32_t align_h, int32_t align_v);
ret_t canvas_set_fps(canvas_t* canvas, bool show_fps, uint32_t fps);

ret_t canvas_draw_vline(canvas_t* canvas, int32_t x, int32_t y, int32_t h);
ret_t canvas_draw_hline(canvas_t* canvas, int32_t x, int32_t y, int32_t w);
// Only horizontal and vertical lines: a slanted one answers RET_NOT_IMPL.
ret_t canvas_draw_line(canvas_t* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
ret_t canvas_draw_points(canvas_t* canvas, const point_t* points, uint32_t count);
ret_t canvas_fill_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t canvas_clear_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h);
ret_t canvas_stroke_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h);
// Only a linear gradient of 180 degrees, spread over the visible rows.
ret_t canvas_fill_rect_gradient(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                                gradient_t* g);
// The display's vector canvas, clipped to the canvas clip with a new path begun.
vgcanvas_t* canvas_get_vgcanvas(canvas_t* canvas);

ret_t canvas_begin_frame(canvas_t* canvas, const dirty_rects_t* rects, uint32_t draw_mode);
ret_t canvas_end_frame(canvas_t* canvas);
ret_t canvas_save(canvas_t* canvas);
ret_t canvas_restore(canvas_t* canvas);

// Text (canvas_text.cpp).
ret_t canvas_set_font(canvas_t* canvas, const char* name, uint16_t size);
float canvas_get_font_height(canvas_t* canvas);
ret_t canvas_get_text_metrics(canvas_t* canvas, float* ascent, float* descent,
                              float* line_height);
float canvas_measure_text(canvas_t* canvas, const wchar16_t* str, uint32_t len);
float canvas_measure_utf8(canvas_t* canvas, const char* text);
ret_t canvas_draw_text(canvas_t* canvas, const wchar16_t* str, uint32_t len, int32_t x,
                       int32_t y);
ret_t canvas_draw_utf8(canvas_t* canvas, const char* text, int32_t x, int32_t y);
ret_t canvas_draw_utf8_in_rect(canvas_t* canvas, const char* text, const rect_t* r);
ret_t canvas_draw_char(canvas_t* canvas, wchar16_t c, int32_t x, int32_t y);
ret_t canvas_draw_text_in_rect(canvas_t* canvas, const wchar16_t* str, uint32_t len,
                               const rect_t* r);
ret_t canvas_draw_text_bidi_in_rect(canvas_t* canvas, const wchar16_t* str, uint32_t len,
                                    const rect_t* r, const char* bidi, bool ellipses);

// Images (canvas_image.cpp).
ret_t canvas_draw_image(canvas_t* canvas, bitmap_t* img, const rect_t* src, const rect_t* dst);
ret_t canvas_draw_image_ex(canvas_t* canvas, bitmap_t* img, image_draw_type_t draw_type,
                           const rect_t* dst);
ret_t canvas_draw_image_part(canvas_t* canvas, bitmap_t* img, image_draw_type_t draw_type,
                             const rect_t* src, const rect_t* dst);
ret_t canvas_draw_icon(canvas_t* canvas, bitmap_t* img, int32_t cx, int32_t cy);
ret_t canvas_draw_icon_in_rect(canvas_t* canvas, bitmap_t* img, const rect_t* r);
ret_t canvas_draw_image_center(canvas_t* canvas, bitmap_t* img, const rect_t* r);
ret_t canvas_draw_image_scale_down(canvas_t* canvas, bitmap_t* img, const rect_t* src,
                                   const rect_t* dst);
ret_t canvas_draw_image_at(canvas_t* canvas, bitmap_t* img, int32_t x, int32_t y);
ret_t canvas_draw_image_matrix(canvas_t* canvas, bitmap_t* img, const matrix_t* matrix);

// Rounded rectangles (canvas_rounded_rect.cpp). RET_FAIL tells the caller that no corner is
// left rounded and a plain rectangle is to be drawn.
ret_t canvas_fill_rounded_rect(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                               const color_t* color, uint32_t radius);
ret_t canvas_fill_rounded_rect_ex(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                  const color_t* color, uint32_t radius_tl, uint32_t radius_tr,
                                  uint32_t radius_bl, uint32_t radius_br);
ret_t canvas_fill_rounded_rect_gradient(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                        const gradient_t* gradient, uint32_t radius);
ret_t canvas_fill_rounded_rect_gradient_ex(canvas_t* canvas, const rect_t* r,
                                           const rect_t* bound, const gradient_t* gradient,
                                           uint32_t radius_tl, uint32_t radius_tr,
                                           uint32_t radius_bl, uint32_t radius_br);
ret_t canvas_stroke_rounded_rect(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                 const color_t* color, uint32_t radius, uint32_t border_width);
ret_t canvas_stroke_rounded_rect_ex(canvas_t* canvas, const rect_t* r, const rect_t* bound,
                                    const color_t* color, uint32_t radius_tl, uint32_t radius_tr,
                                    uint32_t radius_bl, uint32_t radius_br,
                                    uint32_t border_width, uint32_t border_sides);
