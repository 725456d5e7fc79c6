/*
 * Turns drawing calls given relative to a movable origin into display calls: the shape operations
 * add the origin (ox, oy), turn negative sizes round and cut the shape to the inclusive clip edges
 * before the display sees it. The clip lives in the canvas fields unless the display has clip
 * operations of its own; then setting, reading and testing it go to the display.
 * canvas_begin_frame resets origin and alpha and clips to the display's dirty rectangle when there
 * is one; canvas_end_frame draws the fps box over the frame and closes it, and began_frame makes a
 * repeated call of either a no-op.
 */
#include "graphics/canvas/canvas.h"

#include <cstdio>

#include "core/mem.h"
#include "core/utf8.h"
#include "core/wcs.h"
#include "graphics/font/font_manager.h"
#include "graphics/gradient.h"
#include "graphics/vgcanvas.h"

namespace {

// Points go to the display in batches of this many.
const uint32_t POINTS_BATCH = 20;
// A display of this type repaints one pixel around each dirty rectangle (draw mode 0 only).
const uint32_t LCD_TYPE_WIDEN_DIRTY = 2;
const uint8_t ALPHA_OPAQUE = 0xff;

// Canvas coordinates of the fps box, top-left, 60 by 30; draw_fps adds the origin only for the
// copy it reports to the display.
const rect_t FPS_BOX = {0, 0, 60, 30};
const uint16_t FPS_FONT_SIZE = 16;
// Big enough for any count: the largest uint32_t gives "4294967295fps", 13 characters plus the
// terminator.
const uint32_t FPS_TEXT_SIZE = 20;
const int32_t FPS_TEXT_INSET = 8;

// A negative side counts backwards so that the pixel given stays covered.
void normalize_side(int32_t* pos, int32_t* len) {
  // Example: pos 10, len -3 becomes pos 8, len 3, covering 8, 9 and 10.
  if (*len < 0) {
    *pos = *pos + *len + 1;
    *len = -*len;
  }
}

rect_t normalized(int32_t x, int32_t y, int32_t w, int32_t h) {
  normalize_side(&x, &w);
  normalize_side(&y, &h);
  return rect_init(x, y, w, h);
}

int32_t max_i(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min_i(int32_t a, int32_t b) { return a < b ? a : b; }

// Lines and rectangles below take display coordinates: the origin is already added.

ret_t vline_abs(canvas_t* c, int32_t x, int32_t y, int32_t h) {
  // Bottom is inclusive. The test passes x as both left and right, so once it holds x lies inside
  // the clip columns and only the rows need cutting.
  int32_t bottom = y + h - 1;
  if (!canvas_is_rect_in_clip_rect(c, x, y, x, bottom)) return RET_OK;
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  int32_t top = max_i(y, clip.y);
  bottom = min_i(bottom, clip.y + clip.h - 1);
  return lcd_draw_vline(c->lcd, x, top, bottom - top + 1);
}

ret_t hline_abs(canvas_t* c, int32_t x, int32_t y, int32_t w) {
  // As in vline_abs on the other axis: y lies inside the clip rows once the test holds.
  int32_t right = x + w - 1;
  if (!canvas_is_rect_in_clip_rect(c, x, y, right, y)) return RET_OK;
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  int32_t left = max_i(x, clip.x);
  right = min_i(right, clip.x + clip.w - 1);
  return lcd_draw_hline(c->lcd, left, y, right - left + 1);
}

// The part of r inside the clip; false when r does not touch the clip.
bool cut_to_clip(canvas_t* c, const rect_t* r, rect_t* out) {
  // Example on a 64×48 clip: r = (-5, 2, 20, 10) has right 14 and bottom 11, and comes out as (0,
  // 2, 15, 10).
  int32_t right = r->x + r->w - 1;
  int32_t bottom = r->y + r->h - 1;
  if (!canvas_is_rect_in_clip_rect(c, r->x, r->y, right, bottom)) return false;
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  int32_t x = max_i(r->x, clip.x);
  int32_t y = max_i(r->y, clip.y);
  right = min_i(right, clip.x + clip.w - 1);
  bottom = min_i(bottom, clip.y + clip.h - 1);
  *out = rect_init(x, y, right - x + 1, bottom - y + 1);
  return true;
}

typedef ret_t (*lcd_rect_op_t)(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h);

// The order is normalize, add origin, cut to clip; a rectangle wholly outside returns RET_OK
// without calling the display.
ret_t clipped_rect(canvas_t* c, int32_t x, int32_t y, int32_t w, int32_t h, lcd_rect_op_t op) {
  return_value_if_fail(c != nullptr, RET_BAD_PARAMS);
  rect_t r = normalized(x, y, w, h);
  r.x += c->ox;
  r.y += c->oy;
  rect_t cut;
  if (!cut_to_clip(c, &r, &cut)) return RET_OK;
  return op(c->lcd, cut.x, cut.y, cut.w, cut.h);
}

// count must not exceed POINTS_BATCH, the size of batch. Points outside the clip are dropped, so
// the display may get fewer, even none.
ret_t draw_points_batch(canvas_t* c, const point_t* points, uint32_t count) {
  point_t batch[POINTS_BATCH];
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; i++) {
    point_t p = point_init(points[i].x + c->ox, points[i].y + c->oy);
    if (canvas_is_rect_in_clip_rect(c, p.x, p.y, p.x, p.y)) batch[n++] = p;
  }
  return lcd_draw_points(c->lcd, batch, n);
}

// Runs at the end of a frame, over everything drawn. When the box is off or the draw mode is not
// 0, fps_rect is zeroed so the display keeps no stale box.
ret_t draw_fps(canvas_t* c) {
  lcd_t* lcd = c->lcd;
  if (!c->show_fps || lcd->draw_mode != 0) {
    lcd->fps_rect = rect_init(0, 0, 0, 0);
    return RET_OK;
  }
  // The font and colors set here stay on the canvas and display after the frame.
  canvas_set_font(c, nullptr, FPS_FONT_SIZE);
  canvas_set_text_color(c, color_init(240, 240, 240, 0xff));
  canvas_set_fill_color(c, color_init(32, 32, 32, 0xff));
  lcd->fps_rect = rect_init(FPS_BOX.x + c->ox, FPS_BOX.y + c->oy, FPS_BOX.w, FPS_BOX.h);
  char text[FPS_TEXT_SIZE];
  snprintf(text, sizeof(text), "%ufps", (unsigned)c->fps);
  // Zeroed so wcs_len finds a terminator after the converted characters.
  wchar16_t wtext[FPS_TEXT_SIZE] = {0};
  ve_utf8_to_utf16(text, wtext, FPS_TEXT_SIZE);
  canvas_fill_rect(c, FPS_BOX.x, FPS_BOX.y, FPS_BOX.w, FPS_BOX.h);
  canvas_draw_text(c, wtext, wcs_len(wtext), FPS_BOX.x + FPS_TEXT_INSET,
                   FPS_BOX.y + FPS_TEXT_INSET);
  return RET_OK;
}

}  // namespace

canvas_t* canvas_init(canvas_t* canvas, lcd_t* lcd, font_manager_t* font_manager) {
  // On bad arguments nothing is touched; a failed buffer allocation returns nullptr with the
  // canvas already zeroed and bound to the display.
  return_value_if_fail(canvas != nullptr && lcd != nullptr && font_manager != nullptr, nullptr);
  memset(canvas, 0, sizeof(*canvas));
  canvas->lcd = lcd;
  canvas->font_manager = font_manager;
  canvas->text_buffer = (wchar16_t*)ve_mem_calloc(CANVAS_TEXT_BUFFER_SIZE, sizeof(wchar16_t),
                                                  "canvas_init", __LINE__);
  return_value_if_fail(canvas->text_buffer != nullptr, nullptr);
  // A display with a clip operation of its own leaves the canvas edges as they are, and the
  // canvas still clips with them: they start as the whole display, not as its first pixel.
  canvas->clip_right = lcd_get_width(lcd) - 1;
  canvas->clip_bottom = lcd_get_height(lcd) - 1;
  // NULL asks for the whole display; without a display clip this sets left and top to 0 and right
  // and bottom to width - 1 and height - 1.
  canvas_set_clip_rect(canvas, nullptr);
  return canvas;
}

// canvas_reset frees the font name first; the final memset clears lcd, so a second deinit fails
// with RET_BAD_PARAMS.
ret_t canvas_deinit(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  canvas_reset(canvas);
  VE_FREE(canvas->text_buffer);
  memset(canvas, 0, sizeof(*canvas));
  return RET_OK;
}

ret_t canvas_reset(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  canvas->ox = 0;
  canvas->oy = 0;
  // Only the canvas field is zeroed; the display keeps its alpha until canvas_set_global_alpha or
  // the next frame sets it.
  canvas->global_alpha = 0;
  canvas_set_clip_rect(canvas, nullptr);
  canvas->text_align_h = 0;
  canvas->text_align_v = 0;
  return canvas_reset_font(canvas);
}

ret_t canvas_reset_font(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas->font_size = 0;
  // A zero width marks the measure cache empty, so the cached width goes along with the font.
  canvas->last_text_width = 0;
  canvas->font = nullptr;
  VE_FREE(canvas->font_name);
  return RET_OK;
}

canvas_t* canvas_cast(canvas_t* canvas) { return canvas; }

ret_t canvas_set_font_manager(canvas_t* canvas, font_manager_t* font_manager) {
  return_value_if_fail(canvas != nullptr && font_manager != nullptr, RET_BAD_PARAMS);
  canvas->font_manager = font_manager;
  return RET_OK;
}

// Passes the manager on to the display's vector canvas and to the font manager when they exist.
ret_t canvas_set_assets_manager(canvas_t* canvas, assets_manager_t* assets_manager) {
  return_value_if_fail(canvas != nullptr && assets_manager != nullptr, RET_BAD_PARAMS);
  canvas->assets_manager = assets_manager;
  vgcanvas_t* vg = lcd_get_vgcanvas(canvas->lcd);
  if (vg != nullptr) vgcanvas_set_assets_manager(vg, assets_manager);
  if (canvas->font_manager != nullptr) {
    font_manager_set_assets_manager(canvas->font_manager, assets_manager);
  }
  return RET_OK;
}

int32_t canvas_get_width(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, 0);
  return lcd_get_width(canvas->lcd);
}

int32_t canvas_get_height(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, 0);
  return lcd_get_height(canvas->lcd);
}

// Width and height come from the inclusive edges: left 0 and right 63 give w 64. A display with
// its own get_clip_rect overwrites r, and its result is returned.
ret_t canvas_get_clip_rect(canvas_t* canvas, rect_t* r) {
  return_value_if_fail(canvas != nullptr && r != nullptr, RET_BAD_PARAMS);
  *r = rect_init(canvas->clip_left, canvas->clip_top, canvas->clip_right - canvas->clip_left + 1,
                 canvas->clip_bottom - canvas->clip_top + 1);
  if (canvas->lcd != nullptr && canvas->lcd->get_clip_rect != nullptr) {
    return lcd_get_clip_rect(canvas->lcd, r);
  }
  return RET_OK;
}

// canvas must not be NULL; nothing checks it. A rectangle counts as inside when it shares at least
// one pixel with the clip, edges inclusive.
bool canvas_is_rect_in_clip_rect(canvas_t* canvas, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom) {
  lcd_t* lcd = canvas->lcd;
  if (lcd != nullptr && lcd->is_rect_in_clip_rect != nullptr) {
    return lcd->is_rect_in_clip_rect(lcd, left, top, right, bottom);
  }
  return !(left > canvas->clip_right || right < canvas->clip_left ||
           top > canvas->clip_bottom || bottom < canvas->clip_top);
}

ret_t canvas_set_clip_rect(canvas_t* canvas, const rect_t* r) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  lcd_t* lcd = canvas->lcd;
  int32_t lcd_w = lcd_get_width(lcd);
  int32_t lcd_h = lcd_get_height(lcd);
  rect_t clip = r != nullptr ? normalized(r->x, r->y, r->w, r->h) : rect_init(0, 0, lcd_w, lcd_h);
  // A display with set_clip_rect gets the rectangle with negative x, y, w or h raised to 0, and
  // the canvas edges stay as they are.
  if (lcd->set_clip_rect != nullptr) {
    rect_t given = rect_init(max_i(clip.x, 0), max_i(clip.y, 0), max_i(clip.w, 0),
                             max_i(clip.h, 0));
    lcd_set_clip_rect(lcd, &given);
    return RET_OK;
  }
  // Otherwise the edges are cut to the display. Example on 64×48: (-10, 5, 30, 100) gives left 0,
  // top 5, right 19, bottom 47.
  canvas->clip_left = max_i(clip.x, 0);
  canvas->clip_top = max_i(clip.y, 0);
  // A clip that misses the display leaves right below left or bottom above top, and then no
  // rectangle passes the test.
  canvas->clip_right = min_i(lcd_w - 1, clip.x + clip.w - 1);
  canvas->clip_bottom = min_i(lcd_h - 1, clip.y + clip.h - 1);
  return RET_OK;
}

ret_t canvas_set_clip_rect_ex(canvas_t* canvas, const rect_t* r, bool translate) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  // With translate, r is in canvas coordinates and the origin is added; a NULL r still means the
  // whole display.
  if (translate && r != nullptr) {
    rect_t moved = rect_init(r->x + canvas->ox, r->y + canvas->oy, r->w, r->h);
    return canvas_set_clip_rect(canvas, &moved);
  }
  return canvas_set_clip_rect(canvas, r);
}

// canvas_untranslate with the same amounts undoes it, as canvas_draw_image_ex does around its
// pieces.
ret_t canvas_translate(canvas_t* canvas, int32_t dx, int32_t dy) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas->ox += dx;
  canvas->oy += dy;
  return RET_OK;
}

ret_t canvas_untranslate(canvas_t* canvas, int32_t dx, int32_t dy) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas->ox -= dx;
  canvas->oy -= dy;
  return RET_OK;
}

ret_t canvas_set_fill_color(canvas_t* canvas, color_t color) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  return lcd_set_fill_color(canvas->lcd, color);
}

ret_t canvas_set_text_color(canvas_t* canvas, color_t color) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  return lcd_set_text_color(canvas->lcd, color);
}

ret_t canvas_set_stroke_color(canvas_t* canvas, color_t color) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  return lcd_set_stroke_color(canvas->lcd, color);
}

ret_t canvas_set_fill_color_str(canvas_t* canvas, const char* color) {
  return_value_if_fail(canvas != nullptr && color != nullptr, RET_BAD_PARAMS);
  return canvas_set_fill_color(canvas, color_parse(color));
}

ret_t canvas_set_text_color_str(canvas_t* canvas, const char* color) {
  return_value_if_fail(canvas != nullptr && color != nullptr, RET_BAD_PARAMS);
  return canvas_set_text_color(canvas, color_parse(color));
}

ret_t canvas_set_stroke_color_str(canvas_t* canvas, const char* color) {
  return_value_if_fail(canvas != nullptr && color != nullptr, RET_BAD_PARAMS);
  return canvas_set_stroke_color(canvas, color_parse(color));
}

ret_t canvas_set_global_alpha(canvas_t* canvas, uint8_t alpha) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  // Kept on the canvas as well, since canvas_get_vgcanvas reads it from there.
  canvas->global_alpha = alpha;
  return lcd_set_global_alpha(canvas->lcd, alpha);
}

ret_t canvas_set_text_align(canvas_t* canvas, int32_t align_h, int32_t align_v) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  canvas->text_align_h = align_h;
  canvas->text_align_v = align_v;
  return RET_OK;
}

ret_t canvas_set_fps(canvas_t* canvas, bool show_fps, uint32_t fps) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas->show_fps = show_fps;
  canvas->fps = fps;
  return RET_OK;
}

ret_t canvas_draw_vline(canvas_t* canvas, int32_t x, int32_t y, int32_t h) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  normalize_side(&y, &h);
  return vline_abs(canvas, x + canvas->ox, y + canvas->oy, h);
}

ret_t canvas_draw_hline(canvas_t* canvas, int32_t x, int32_t y, int32_t w) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  normalize_side(&x, &w);
  return hline_abs(canvas, x + canvas->ox, y + canvas->oy, w);
}

ret_t canvas_draw_line(canvas_t* canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  x1 += canvas->ox;
  x2 += canvas->ox;
  y1 += canvas->oy;
  y2 += canvas->oy;
  // Both endpoints are drawn: (5, 10) to (5, 3) becomes a vertical line from y 3 of height 8.
  // Equal endpoints draw one pixel through vline_abs.
  if (x1 == x2) return vline_abs(canvas, x1, min_i(y1, y2), max_i(y1, y2) - min_i(y1, y2) + 1);
  if (y1 == y2) return hline_abs(canvas, min_i(x1, x2), y1, max_i(x1, x2) - min_i(x1, x2) + 1);
  return RET_NOT_IMPL;
}

ret_t canvas_draw_points(canvas_t* canvas, const point_t* points, uint32_t count) {
  return_value_if_fail(canvas != nullptr && points != nullptr, RET_BAD_PARAMS);
  // Example: 45 points go as two batches of 20 and one of 5; 40 points as two full batches and an
  // empty one.
  uint32_t full = count / POINTS_BATCH;
  for (uint32_t i = 0; i < full; i++) {
    draw_points_batch(canvas, points + i * POINTS_BATCH, POINTS_BATCH);
  }
  // The last batch goes to the display even when it is empty.
  draw_points_batch(canvas, points + full * POINTS_BATCH, count % POINTS_BATCH);
  return RET_OK;
}

ret_t canvas_fill_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h) {
  return clipped_rect(canvas, x, y, w, h, lcd_fill_rect);
}

ret_t canvas_clear_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h) {
  return clipped_rect(canvas, x, y, w, h, lcd_clear_rect);
}

ret_t canvas_stroke_rect(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  rect_t r = normalized(x, y, w, h);
  r.x += canvas->ox;
  r.y += canvas->oy;
  return_value_if_fail(r.w != 0 && r.h != 0, RET_BAD_PARAMS);
  // A display stroke receives the rectangle uncut by the canvas clip.
  if (canvas->lcd->stroke_rect != nullptr) return lcd_stroke_rect(canvas->lcd, r.x, r.y, r.w, r.h);
  // The four edges are clipped one by one; corner pixels are drawn by both lines that meet there.
  hline_abs(canvas, r.x, r.y, r.w);
  hline_abs(canvas, r.x, r.y + r.h - 1, r.w);
  vline_abs(canvas, r.x, r.y, r.h);
  vline_abs(canvas, r.x + r.w - 1, r.y, r.h);
  return RET_OK;
}

ret_t canvas_fill_rect_gradient(canvas_t* canvas, int32_t x, int32_t y, int32_t w, int32_t h,
                                gradient_t* g) {
  return_value_if_fail(canvas != nullptr && g != nullptr, RET_BAD_PARAMS);
  rect_t r = normalized(x, y, w, h);
  r.x += canvas->ox;
  r.y += canvas->oy;
  rect_t cut;
  if (!cut_to_clip(canvas, &r, &cut)) return RET_OK;
  if (cut.w <= 0 || cut.h <= 0) return RET_OK;
  // The gradient kind is checked only after clipping, so a rectangle outside the clip returns
  // RET_OK whatever the gradient.
  return_value_if_fail(g->type == GRADIENT_LINEAR && g->degree == 180, RET_BAD_PARAMS);
  // The whole gradient spreads over the rows that are visible.
  for (int32_t i = 0; i < cut.h; i++) {
    // Row i gets the color at i / cut.h: with 4 rows the stops are 0, 0.25, 0.5 and 0.75, so the
    // last row never reaches 1. The stroke color stays at the last row's color afterwards.
    lcd_set_stroke_color(canvas->lcd, gradient_get_color(g, (float)i / (float)cut.h));
    lcd_draw_hline(canvas->lcd, cut.x, cut.y + i, cut.w);
  }
  return RET_OK;
}

vgcanvas_t* canvas_get_vgcanvas(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, nullptr);
  vgcanvas_t* vg = lcd_get_vgcanvas(canvas->lcd);
  return_value_if_fail(vg != nullptr, nullptr);
  rect_t clip;
  canvas_get_clip_rect(canvas, &clip);
  vgcanvas_clip_rect(vg, (float)clip.x, (float)clip.y, (float)clip.w, (float)clip.h);
  vgcanvas_begin_path(vg);
  vgcanvas_set_text_align(vg, "left");
  vgcanvas_set_text_baseline(vg, "top");
  // Alpha maps 0–255 onto 0–1: 128 becomes about 0.502.
  vgcanvas_set_global_alpha(vg, (float)canvas->global_alpha / 255.0f);
  return vg;
}

ret_t canvas_begin_frame(canvas_t* canvas, const dirty_rects_t* rects, uint32_t draw_mode) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  // began_frame is set before anything can fail, so canvas_end_frame still closes a frame whose
  // start failed.
  if (canvas->began_frame) return RET_OK;
  canvas->began_frame = 1;
  if (canvas->begin_frame_hook != nullptr) {
    // A hook replaces all of the work below, the origin and alpha resets included.
    return canvas->begin_frame_hook(canvas, rects, draw_mode);
  }
  lcd_t* lcd = canvas->lcd;
  canvas->ox = 0;
  canvas->oy = 0;
  canvas_set_global_alpha(canvas, ALPHA_OPAQUE);
  lcd_set_canvas(lcd, canvas);
  // A display without dirty-rectangle support gets NULL, and the clip below becomes the whole
  // display.
  bool dirty_only = lcd_supports_dirty_rect(lcd);
  ret_t ret = lcd_begin_frame(lcd, dirty_only ? (dirty_rects_t*)rects : nullptr, draw_mode);
  return_value_if_fail(ret == RET_OK, ret);

  rect_t r;
  ret = lcd_get_dirty_rect(lcd, &r);
  if (dirty_only && ret == RET_OK) {
    if (draw_mode == 0 && lcd_get_type(lcd) == LCD_TYPE_WIDEN_DIRTY) {
      // Example: dirty (10, 10, 20, 5) becomes (9, 9, 22, 7); canvas_set_clip_rect then cuts it
      // back to the display.
      r = rect_init(r.x - 1, r.y - 1, r.w + 2, r.h + 2);
    }
    canvas_set_clip_rect(canvas, &r);
  } else {
    canvas_set_clip_rect(canvas, nullptr);
  }
  // The result is that of lcd_get_dirty_rect, so its failure is reported even though the clip has
  // been set to the whole display.
  return ret;
}

ret_t canvas_end_frame(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  if (!canvas->began_frame) return RET_OK;
  canvas->began_frame = 0;
  if (canvas->end_frame_hook != nullptr) return canvas->end_frame_hook(canvas);
  // The fps box goes last so it lies over the frame, and alpha is made opaque again before the
  // display finishes.
  draw_fps(canvas);
  canvas_set_global_alpha(canvas, ALPHA_OPAQUE);
  return lcd_end_frame(canvas->lcd);
}

// Checks its arguments only: no clip, origin or alpha is saved, and canvas_restore restores
// nothing.
ret_t canvas_save(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t canvas_restore(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr && canvas->lcd != nullptr, RET_BAD_PARAMS);
  return RET_OK;
}
