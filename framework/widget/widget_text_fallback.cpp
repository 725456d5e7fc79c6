// The three canvas text entry points the widget painter calls, for as long as the canvas text
// unit is not part of the graphics library: glyphs of the canvas's font drawn left to right
// on one line, aligned in the rectangle, without shaping, reordering or ellipsis. They are weak:
// the graphics library's own definitions replace them when linked, and this file goes then.
#include "core/utils.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font.h"
#include "graphics/font/font_manager.h"
#include "pixels/glyph.h"

namespace {

const int32_t ALIGN_H_CENTER = 1;
const int32_t ALIGN_H_RIGHT = 3;
const int32_t ALIGN_V_TOP = 2;
const int32_t ALIGN_V_BOTTOM = 3;

font_t* canvas_font(canvas_t* c) {
  font_manager_t* fm = c->font_manager != NULL ? c->font_manager : font_manager();
  if (fm == NULL) return NULL;
  if (c->font == NULL) c->font = font_manager_get_font(fm, c->font_name, c->font_size);
  return c->font;
}

float measure(canvas_t* c, font_t* font, const wchar16_t* str, uint32_t len) {
  float w = 0;
  for (uint32_t i = 0; i < len && str[i] != 0; i++) {
    glyph_t g;
    if (font_get_glyph(font, str[i], c->font_size, &g) == RET_OK) w += g.advance;
  }
  return w;
}

void draw_glyph_clipped(canvas_t* c, const glyph_t* g, int32_t x, int32_t y) {
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  rect_t dst = rect_init(x, y, g->w, g->h);
  rect_t vis = rect_intersect(&dst, &clip);
  if (vis.w <= 0 || vis.h <= 0) return;
  rect_t src = rect_init(vis.x - x, vis.y - y, vis.w, vis.h);
  lcd_draw_glyph(c->lcd, g, &src, vis.x, vis.y);
}

}  // namespace

__attribute__((weak)) ret_t canvas_set_font(canvas_t* c, const char* name, uint16_t size) {
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  if (c->font_size == size && c->font != NULL &&
      ((name == NULL && c->font_name == NULL) ||
       (name != NULL && c->font_name != NULL && strcmp(name, c->font_name) == 0))) {
    return RET_OK;
  }
  c->font_name = ve_str_copy(c->font_name, name);
  c->font_size = size;
  c->font = NULL;
  return RET_OK;
}

__attribute__((weak)) float canvas_measure_text(canvas_t* c, const wchar16_t* str, uint32_t len) {
  return_value_if_fail(c != NULL && str != NULL, 0);
  font_t* font = canvas_font(c);
  return font != NULL ? measure(c, font, str, len) : 0;
}

__attribute__((weak)) ret_t canvas_draw_text_bidi_in_rect(canvas_t* c, const wchar16_t* str,
                                                          uint32_t len, const rect_t* r,
                                                          const char*, bool) {
  return_value_if_fail(c != NULL && str != NULL && r != NULL, RET_BAD_PARAMS);
  font_t* font = canvas_font(c);
  if (font == NULL) return RET_OK;
  font_vmetrics_t vm = font_get_vmetrics(font, c->font_size);
  int32_t w = (int32_t)measure(c, font, str, len);
  int32_t x = r->x;
  if (c->text_align_h == ALIGN_H_CENTER) x = r->x + (r->w - w) / 2;
  if (c->text_align_h == ALIGN_H_RIGHT) x = r->x + r->w - w;
  int32_t line_h = vm.ascent - vm.descent;
  int32_t y = r->y + (r->h - line_h) / 2;
  if (c->text_align_v == ALIGN_V_TOP) y = r->y;
  if (c->text_align_v == ALIGN_V_BOTTOM) y = r->y + r->h - line_h;
  int32_t baseline = y + vm.ascent;
  for (uint32_t i = 0; i < len && str[i] != 0; i++) {
    glyph_t g;
    if (font_get_glyph(font, str[i], c->font_size, &g) != RET_OK) continue;
    draw_glyph_clipped(c, &g, c->ox + x + g.x, c->oy + baseline + g.y);
    x += g.advance;
  }
  return RET_OK;
}
