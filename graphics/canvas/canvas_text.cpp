// Text on the canvas: the font, measuring with a one-entry cache, drawing at a point or aligned
// in a rectangle, bidirectional text and "..." for text that does not fit. A display with text
// operations of its own gets the string; otherwise the canvas draws glyph by glyph from its
// font and clips every glyph itself. A surrogate pair is measured and drawn as one character.
#include <algorithm>
#include <cmath>

#include "core/mem.h"
#include "core/system_info.h"
#include "core/utf8.h"
#include "core/utils.h"
#include "core/wstr.h"
#include "graphics/canvas/canvas.h"
#include "graphics/font/font_manager.h"
#include "graphics/text/bidi.h"
#include "graphics/text/utf16_char.h"

namespace {

const wchar16_t CR = 13;
const wchar16_t LF = 10;
const wchar16_t SPACE = ' ';
// The pen moves this far over a character the font cannot draw.
const uint32_t MISSING_GLYPH_WIDTH = 4;
const int32_t ALIGN_TOP = 2;
const int32_t ALIGN_BOTTOM = 3;
const int32_t ALIGN_LEFT = 2;
const int32_t ALIGN_RIGHT = 3;
const wchar16_t ELLIPSIS[] = {'.', '.', '.', 0};
const uint32_t ELLIPSIS_LENGTH = 3;
// Text placed beyond this distance is off every display. Positions are held within it, so that
// the origin and the glyph offsets added later cannot overflow.
const int64_t FAR_AWAY = 1 << 30;

bool has_display(const canvas_t* c) { return c != nullptr && c->lcd != nullptr; }

// A glyph the text can use: one with pixels, or the space, which has none.
bool get_glyph(canvas_t* c, uint32_t code, glyph_t* g) {
  if (font_get_glyph(c->font, code, c->font_size, g) != RET_OK) return false;
  return g->data != nullptr || code == SPACE;
}

float glyph_measure(canvas_t* c, const wchar16_t* str, uint32_t len) {
  if (c->font == nullptr) return 0;
  uint32_t width = 0;
  glyph_t g;
  for (uint32_t i = 0; i < len; i += utf16_char_units(str, len, i)) {
    // The one pixel beside each advance is kept: layouts are sized to it.
    width += get_glyph(c, utf16_char_at(str, len, i), &g) ? g.advance + 1u : MISSING_GLYPH_WIDTH;
  }
  return (float)width;
}

// Draws the part of a glyph placed at (x, y) in display coordinates that lies in the clip.
ret_t draw_glyph_clipped(canvas_t* c, const glyph_t* g, int32_t x, int32_t y) {
  if (g->data == nullptr || g->w == 0 || g->h == 0) return RET_OK;
  int32_t right = x + g->w - 1;
  int32_t bottom = y + g->h - 1;
  if (!canvas_is_rect_in_clip_rect(c, x, y, right, bottom)) return RET_OK;
  rect_t clip;
  canvas_get_clip_rect(c, &clip);
  int32_t cx = x > clip.x ? x : clip.x;
  int32_t cy = y > clip.y ? y : clip.y;
  int32_t cr = right < clip.x + clip.w - 1 ? right : clip.x + clip.w - 1;
  int32_t cb = bottom < clip.y + clip.h - 1 ? bottom : clip.y + clip.h - 1;
  if (cr < cx || cb < cy) return RET_OK;
  rect_t src = rect_init(cx - x, cy - y, cr - cx + 1, cb - cy + 1);
  return lcd_draw_glyph(c->lcd, g, &src, cx, cy);
}

// x and y already include the origin; y is the top of the line box.
ret_t glyph_draw(canvas_t* c, const wchar16_t* str, uint32_t len, int32_t x, int32_t y,
                 bool multi_line) {
  return_value_if_fail(c->font != nullptr, RET_BAD_PARAMS);
  int32_t ascent = font_get_vmetrics(c->font, c->font_size).ascent;
  int32_t pen = x;
  glyph_t g;
  for (uint32_t i = 0; i < len;) {
    uint32_t units = utf16_char_units(str, len, i);
    uint32_t code = utf16_char_at(str, len, i);
    if (code == CR || code == LF) {
      if (i + 1 == len) break;
      if (code == CR && str[i + 1] == LF) units = 2;
      if (multi_line) {
        pen = x;
        y += c->font_size;
        i += units;
        continue;
      }
      code = SPACE;
    }
    i += units;
    if (!get_glyph(c, code, &g)) {
      pen += MISSING_GLYPH_WIDTH;
      continue;
    }
    draw_glyph_clipped(c, &g, pen + g.x, y + g.y + ascent);
    pen += g.advance + 1;
  }
  return RET_OK;
}

// The cache holds texts shorter than its buffer; a longer one empties it.
bool measure_cache_hit(const canvas_t* c, const wchar16_t* str, uint32_t len) {
  return c->last_text_width != 0 && len == c->last_text_length &&
         memcmp(c->text_buffer, str, len * sizeof(wchar16_t)) == 0;
}

ret_t draw_ellipsis(canvas_t* c, const wchar16_t* str, uint32_t len, const rect_t* r) {
  float dots = canvas_measure_text(c, ELLIPSIS, ELLIPSIS_LENGTH);
  float width = 0;
  uint32_t n = 0;
  while (n < len) {
    uint32_t units = utf16_char_units(str, len, n);
    float w = canvas_measure_text(c, str + n, units);
    if (!(width + w + dots < (float)r->w)) break;
    width += w;
    n += units;
  }
  rect_t text_r = rect_init(r->x, r->y, (int32_t)width, r->h);
  canvas_draw_text_in_rect(c, str, n, &text_r);
  rect_t dots_r = rect_init(r->x + (int32_t)width, r->y, (int32_t)dots, r->h);
  canvas_draw_text_in_rect(c, ELLIPSIS, ELLIPSIS_LENGTH, &dots_r);
  return RET_OK;
}

int32_t within_reach(int64_t v) { return (int32_t)std::clamp(v, -FAR_AWAY, FAR_AWAY); }

bool same_name(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcmp(a, b) == 0;
}

}  // namespace

ret_t canvas_set_font(canvas_t* canvas, const char* name, uint16_t size) {
  return_value_if_fail(has_display(canvas), RET_BAD_PARAMS);
  name = system_info_fix_font_name(name);
  system_info_t* info = system_info_get_global();
  float scale = info != nullptr ? info->font_scale : 1.0f;
  uint16_t scaled = (uint16_t)(size * scale);
  if (scaled != canvas->font_size) {
    canvas->font_size = scaled;
    canvas->last_text_width = 0;
  }
  if (!same_name(name, canvas->font_name)) {
    canvas->last_text_width = 0;
    VE_FREE(canvas->font_name);
    canvas->font_name = name != nullptr ? ve_strdup(name) : nullptr;
  }
  // A cached width means that this font has been applied and used since.
  if (canvas->last_text_width != 0) return RET_OK;
  lcd_t* lcd = canvas->lcd;
  if (lcd->set_font_name != nullptr) {
    lcd_set_font_name(lcd, canvas->font_name);
    lcd_set_font_size(lcd, canvas->font_size);
  } else {
    canvas->font = font_manager_get_font(canvas->font_manager, canvas->font_name,
                                         canvas->font_size);
  }
  return RET_OK;
}

float canvas_get_font_height(canvas_t* canvas) {
  if (canvas == nullptr || canvas->font_size == 0) return 0;
  font_vmetrics_t m = font_get_vmetrics(canvas->font, canvas->font_size);
  return (float)(m.ascent - m.descent);
}

ret_t canvas_get_text_metrics(canvas_t* canvas, float* ascent, float* descent,
                              float* line_height) {
  return_value_if_fail(canvas != nullptr && ascent != nullptr && descent != nullptr &&
                           line_height != nullptr,
                       RET_BAD_PARAMS);
  if (canvas->lcd != nullptr && canvas->lcd->get_text_metrics != nullptr) {
    return lcd_get_text_metrics(canvas->lcd, ascent, descent, line_height);
  }
  if (canvas->font == nullptr) {
    *ascent = 0;
    *descent = 0;
    *line_height = 0;
    return RET_FAIL;
  }
  font_vmetrics_t m = font_get_vmetrics(canvas->font, canvas->font_size);
  *ascent = m.ascent;
  *descent = m.descent;
  *line_height = (float)(m.ascent + m.line_gap + m.descent);
  return RET_OK;
}

float canvas_measure_text(canvas_t* canvas, const wchar16_t* str, uint32_t len) {
  if (!has_display(canvas) || str == nullptr) return 0;
  if (measure_cache_hit(canvas, str, len)) return canvas->last_text_width;
  bool cacheable = len < CANVAS_TEXT_BUFFER_SIZE;
  canvas->last_text_width = 0;
  if (cacheable) {
    memcpy(canvas->text_buffer, str, len * sizeof(wchar16_t));
    canvas->text_buffer[len] = 0;
    canvas->last_text_length = len;
  } else {
    canvas->text_buffer[0] = 0;
    canvas->last_text_length = 0;
  }
  float width = canvas->lcd->measure_text != nullptr ? lcd_measure_text(canvas->lcd, str, len)
                                                     : glyph_measure(canvas, str, len);
  if (cacheable) canvas->last_text_width = width;
  return width;
}

float canvas_measure_utf8(canvas_t* canvas, const char* text) {
  if (canvas == nullptr || text == nullptr) return 0;
  wstr_t ws = {};
  float width = 0;
  if (wstr_set_utf8(&ws, text) == RET_OK) width = canvas_measure_text(canvas, ws.str, ws.size);
  wstr_reset(&ws);
  return width;
}

ret_t canvas_draw_text(canvas_t* canvas, const wchar16_t* str, uint32_t len, int32_t x,
                       int32_t y) {
  return_value_if_fail(has_display(canvas) && str != nullptr, RET_BAD_PARAMS);
  x += canvas->ox;
  y += canvas->oy;
  if (canvas->lcd->draw_text != nullptr) return lcd_draw_text(canvas->lcd, str, len, x, y);
  return glyph_draw(canvas, str, len, x, y, false);
}

ret_t canvas_draw_utf8(canvas_t* canvas, const char* text, int32_t x, int32_t y) {
  return_value_if_fail(canvas != nullptr && text != nullptr, RET_BAD_PARAMS);
  wstr_t ws = {};
  // Text that is not UTF-8 answers 1, as callers of the conversion expect.
  if (wstr_set_utf8(&ws, text) != RET_OK) return RET_OOM;
  ret_t ret = canvas_draw_text(canvas, ws.str, ws.size, x, y);
  wstr_reset(&ws);
  return ret;
}

ret_t canvas_draw_utf8_in_rect(canvas_t* canvas, const char* text, const rect_t* r) {
  return_value_if_fail(canvas != nullptr && text != nullptr && r != nullptr, RET_BAD_PARAMS);
  wstr_t ws = {};
  if (wstr_set_utf8(&ws, text) != RET_OK) return RET_OOM;
  ret_t ret = canvas_draw_text_in_rect(canvas, ws.str, ws.size, r);
  wstr_reset(&ws);
  return ret;
}

ret_t canvas_draw_char(canvas_t* canvas, wchar16_t c, int32_t x, int32_t y) {
  return_value_if_fail(has_display(canvas), RET_BAD_PARAMS);
  glyph_t g;
  return_value_if_fail(canvas->font != nullptr && get_glyph(canvas, c, &g), RET_BAD_PARAMS);
  int32_t ascent = font_get_vmetrics(canvas->font, canvas->font_size).ascent;
  return draw_glyph_clipped(canvas, &g, x + canvas->ox + g.x, y + canvas->oy + g.y + ascent);
}

ret_t canvas_draw_text_in_rect(canvas_t* canvas, const wchar16_t* str, uint32_t len,
                               const rect_t* r) {
  return_value_if_fail(canvas != nullptr && str != nullptr && r != nullptr, RET_BAD_PARAMS);
  rect_t box = *r;
  if (box.w < 0) {
    box.x += box.w + 1;
    box.w = -box.w;
  }
  if (box.h < 0) {
    box.y += box.h + 1;
    box.h = -box.h;
  }
  int64_t tw = (int64_t)canvas_measure_text(canvas, str, len);
  int64_t fh = (int64_t)canvas_get_font_height(canvas);
  // In 64 bits: a box near the int32 limits (a row as high as a huge image) would overflow.
  int64_t y = 0;
  switch (canvas->text_align_v) {
    case ALIGN_TOP:
      y = box.y;
      break;
    case ALIGN_BOTTOM:
      y = (int64_t)box.y + box.h - fh;
      break;
    default:
      y = box.y + (((int64_t)box.h - fh) >> 1);
      break;
  }
  int64_t x = 0;
  switch (canvas->text_align_h) {
    case ALIGN_LEFT:
      x = box.x;
      break;
    case ALIGN_RIGHT:
      x = (int64_t)box.x + box.w - tw;
      break;
    default:
      x = box.x + (((int64_t)box.w - tw) >> 1);
      break;
  }
  return canvas_draw_text(canvas, str, len, within_reach(x), within_reach(y));
}

ret_t canvas_draw_text_bidi_in_rect(canvas_t* canvas, const wchar16_t* str, uint32_t len,
                                    const rect_t* r, const char* bidi, bool ellipses) {
  return_value_if_fail(canvas != nullptr && str != nullptr && r != nullptr, RET_BAD_PARAMS);
  if (len == 0) return RET_OK;
  bidi_t b;
  bidi_init(&b, false, false, bidi_type_from_name(bidi));
  if (bidi_log2vis(&b, str, len) != RET_OK) {
    bidi_deinit(&b);
    return RET_FAIL;
  }
  ret_t ret = RET_OK;
  float width = canvas_measure_text(canvas, b.vis_strs, b.vis_strs_size);
  if (ellipses && width > (float)r->w) {
    ret = draw_ellipsis(canvas, b.vis_strs, b.vis_strs_size, r);
  } else {
    ret = canvas_draw_text_in_rect(canvas, b.vis_strs, b.vis_strs_size, r);
  }
  bidi_deinit(&b);
  return ret;
}
