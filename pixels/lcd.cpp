/*
 * Front ends for every display operation: each checks its arguments, then calls the display's own
 * slot. Drawing calls refuse a display without the slot. Queries such as size, type, point colour
 * and dirty state fall back to fields kept in the record, and swap, flush and sync succeed as
 * no-ops. The colour, alpha, font name and size setters store the value before notifying the slot,
 * so the record holds the last value set. A frame runs from lcd_begin_frame, which records the
 * mode and the clipped dirty bounds, to lcd_end_frame, which stamps the update time only when the
 * display's own end succeeded.
 */
#include "pixels/lcd.h"

#include "core/system_info.h"
#include "core/time_now.h"
#include "core/mem.h"
#include "core/utils.h"

// The record's fields are set before the slot runs, so the slot and anything it calls already see
// the new mode and dirty bounds.
ret_t lcd_begin_frame(lcd_t* lcd, dirty_rects_t* dirty_rects, uint32_t draw_mode) {
  return_value_if_fail(lcd != nullptr && lcd->begin_frame != nullptr, RET_BAD_PARAMS);
  lcd->draw_mode = draw_mode;
  if (dirty_rects != nullptr) {
    // The bounds are copied so rect_fix works on the copy and the list's own bounds are left as
    // they are.
    rect_t bounds = dirty_rects->bounds;
    lcd->dirty_rect = rect_fix(&bounds, lcd->w, lcd->h);
  } else {
    // Without a list the whole logical screen counts as dirty.
    lcd->dirty_rect = rect_init(0, 0, lcd->w, lcd->h);
  }
  // Kept by pointer, not copied: the list must stay alive until the frame ends, since
  // lcd_get_dirty_rects hands it out.
  lcd->dirty_rects = dirty_rects;
  return lcd->begin_frame(lcd, dirty_rects);
}

ret_t lcd_end_frame(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr && lcd->end_frame != nullptr, RET_BAD_PARAMS);
  // A failed end reports RET_FAIL whatever the slot returned, and leaves last_update_time
  // unchanged.
  return_value_if_fail(lcd->end_frame(lcd) == RET_OK, RET_FAIL);
  lcd->last_update_time = time_now_ms();
  return RET_OK;
}

ret_t lcd_set_clip_rect(lcd_t* lcd, const rect_t* rect) {
  return_value_if_fail(lcd != nullptr && lcd->set_clip_rect != nullptr, RET_BAD_PARAMS);
  return lcd->set_clip_rect(lcd, rect);
}

ret_t lcd_get_clip_rect(lcd_t* lcd, rect_t* rect) {
  return_value_if_fail(lcd != nullptr && lcd->get_clip_rect != nullptr, RET_BAD_PARAMS);
  return lcd->get_clip_rect(lcd, rect);
}

// The setters keep the value in the record, so displays without the slot still answer it.
#define LCD_STORE_AND_NOTIFY(name, type, field)          \
  ret_t lcd_set_##name(lcd_t* lcd, type v) {             \
    return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS); \
    lcd->field = v;                                      \
    if (lcd->set_##name != nullptr) lcd->set_##name(lcd, v); \
    return RET_OK;                                       \
  }

// Each line defines lcd_set_<name>, storing into the field of that name. The slot's own result is
// ignored, so these return RET_OK for any non-null display.
LCD_STORE_AND_NOTIFY(global_alpha, uint8_t, global_alpha)
LCD_STORE_AND_NOTIFY(text_color, color_t, text_color)
LCD_STORE_AND_NOTIFY(stroke_color, color_t, stroke_color)
LCD_STORE_AND_NOTIFY(fill_color, color_t, fill_color)
LCD_STORE_AND_NOTIFY(font_size, uint32_t, font_size)

ret_t lcd_set_font_name(lcd_t* lcd, const char* name) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // The stored copy is owned by the record and freed in lcd_destroy; the slot receives the
  // caller's string, not the copy.
  lcd->font_name = ve_str_copy(lcd->font_name, name);
  if (lcd->set_font_name != nullptr) lcd->set_font_name(lcd, name);
  return RET_OK;
}

ret_t lcd_get_text_metrics(lcd_t* lcd, float* ascent, float* descent, float* line_height) {
  return_value_if_fail(lcd != nullptr && lcd->get_text_metrics != nullptr, RET_BAD_PARAMS);
  return lcd->get_text_metrics(lcd, ascent, descent, line_height);
}

ret_t lcd_draw_vline(lcd_t* lcd, int32_t x, int32_t y, int32_t h) {
  // Only a zero length is refused; a negative length reaches the slot unchanged.
  return_value_if_fail(lcd != nullptr && lcd->draw_vline != nullptr && h != 0, RET_BAD_PARAMS);
  return lcd->draw_vline(lcd, x, y, h);
}

ret_t lcd_draw_hline(lcd_t* lcd, int32_t x, int32_t y, int32_t w) {
  return_value_if_fail(lcd != nullptr && lcd->draw_hline != nullptr && w != 0, RET_BAD_PARAMS);
  return lcd->draw_hline(lcd, x, y, w);
}

ret_t lcd_fill_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(lcd != nullptr && lcd->fill_rect != nullptr, RET_BAD_PARAMS);
  // Zero width or height is refused before the slot; negative sizes pass through to it.
  return_value_if_fail(w != 0 && h != 0, RET_BAD_PARAMS);
  return lcd->fill_rect(lcd, x, y, w, h);
}

ret_t lcd_clear_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(lcd != nullptr && lcd->clear_rect != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(w != 0 && h != 0, RET_BAD_PARAMS);
  return lcd->clear_rect(lcd, x, y, w, h);
}

ret_t lcd_stroke_rect(lcd_t* lcd, int32_t x, int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(lcd != nullptr && lcd->stroke_rect != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(w != 0 && h != 0, RET_BAD_PARAMS);
  return lcd->stroke_rect(lcd, x, y, w, h);
}

ret_t lcd_draw_points(lcd_t* lcd, const point_t* points, uint32_t count) {
  // A count of zero still reaches the slot, but the array must be non-null.
  return_value_if_fail(lcd != nullptr && lcd->draw_points != nullptr && points != nullptr,
                       RET_BAD_PARAMS);
  return lcd->draw_points(lcd, points, count);
}

ret_t lcd_draw_image(lcd_t* lcd, bitmap_t* img, const rectf_t* src, const rectf_t* dst) {
  // img is passed on unchecked; the memory display's slot refuses a null image itself.
  return_value_if_fail(lcd != nullptr && lcd->draw_image != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(src != nullptr && dst != nullptr, RET_BAD_PARAMS);
  return lcd->draw_image(lcd, img, src, dst);
}

ret_t lcd_draw_image_matrix(lcd_t* lcd, draw_image_info_t* info) {
  return_value_if_fail(lcd != nullptr && info != nullptr, RET_BAD_PARAMS);
  // Unlike the other drawing calls, a missing slot reports RET_NOT_IMPL rather than
  // RET_BAD_PARAMS, so callers can tell an unsupported display from bad input.
  return_value_if_fail(lcd->draw_image_matrix != nullptr, RET_NOT_IMPL);
  return lcd->draw_image_matrix(lcd, info);
}

ret_t lcd_draw_glyph(lcd_t* lcd, const glyph_t* glyph, const rect_t* src, int32_t x, int32_t y) {
  return_value_if_fail(lcd != nullptr && lcd->draw_glyph != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(glyph != nullptr && src != nullptr, RET_BAD_PARAMS);
  return lcd->draw_glyph(lcd, glyph, src, x, y);
}

ret_t lcd_draw_text(lcd_t* lcd, const wchar16_t* text, uint32_t length, int32_t x, int32_t y) {
  // The length limit is checked first, even for a null display. A display without text drawing, or
  // a null text, then yields RET_OK, so the text is skipped without an error.
  return_value_if_fail(length < LCD_MAX_TEXT_LENGTH, RET_BAD_PARAMS);
  return_value_if_fail(lcd != nullptr && lcd->draw_text != nullptr && text != nullptr, RET_OK);
  return lcd->draw_text(lcd, text, length, x, y);
}

float lcd_measure_text(lcd_t* lcd, const wchar16_t* text, uint32_t length) {
  // Same checks as lcd_draw_text; every refusal measures 0.
  return_value_if_fail(length < LCD_MAX_TEXT_LENGTH, 0.0f);
  return_value_if_fail(lcd != nullptr && lcd->measure_text != nullptr && text != nullptr, 0.0f);
  return lcd->measure_text(lcd, text, length);
}

color_t lcd_get_point_color(lcd_t* lcd, int32_t x, int32_t y) {
  color_t none = color_init(0, 0, 0, 0);
  return_value_if_fail(lcd != nullptr, none);
  // Points outside the logical screen read as fully transparent black, as does a null display. A
  // display without the slot answers its fill colour for any point on screen.
  return_value_if_fail(x >= 0 && x < lcd->w && y >= 0 && y < lcd->h, none);
  return lcd->get_point_color != nullptr ? lcd->get_point_color(lcd, x, y) : lcd->fill_color;
}

int32_t lcd_get_width(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, 0);
  return lcd->get_width != nullptr ? lcd->get_width(lcd) : lcd->w;
}

int32_t lcd_get_height(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, 0);
  return lcd->get_height != nullptr ? lcd->get_height(lcd) : lcd->h;
}

int32_t lcd_get_physical_width(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, 0);
  // Without a physical slot the physical size is the logical one. It goes through lcd_get_width so
  // that a get_width slot still counts.
  return lcd->get_physical_width != nullptr ? lcd->get_physical_width(lcd) : lcd_get_width(lcd);
}

int32_t lcd_get_physical_height(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, 0);
  return lcd->get_physical_height != nullptr ? lcd->get_physical_height(lcd)
                                             : lcd_get_height(lcd);
}

ret_t lcd_swap(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // A display without swap, flush or sync treats that step as done.
  return lcd->swap != nullptr ? lcd->swap(lcd) : RET_OK;
}

ret_t lcd_flush(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  return lcd->flush != nullptr ? lcd->flush(lcd) : RET_OK;
}

ret_t lcd_sync(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  return lcd->sync != nullptr ? lcd->sync(lcd) : RET_OK;
}

bool lcd_is_swappable(lcd_t* lcd) {
  system_info_t* info = system_info_get_global();
  int32_t orientation = info != nullptr ? info->lcd_orientation : 0;
  // Swapping is offered only with a swap slot and the screen at orientation 0, which is also
  // assumed when no global system info exists. Otherwise the memory display's end_frame copies
  // through flush instead.
  return lcd != nullptr && lcd->swap != nullptr && orientation == 0;
}

vgcanvas_t* lcd_get_vgcanvas(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr && lcd->get_vgcanvas != nullptr, nullptr);
  return lcd->get_vgcanvas(lcd);
}

bitmap_format_t lcd_get_desired_bitmap_format(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr && lcd->get_desired_bitmap_format != nullptr,
                       BITMAP_FMT_BGR565);
  return lcd->get_desired_bitmap_format(lcd);
}

ret_t lcd_set_vgcanvas(lcd_t* lcd, vgcanvas_t* vgcanvas) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // A missing slot is RET_FAIL here, not RET_BAD_PARAMS.
  return_value_if_fail(lcd->set_vgcanvas != nullptr, RET_FAIL);
  return lcd->set_vgcanvas(lcd, vgcanvas);
}

ret_t lcd_set_line_length(lcd_t* lcd, uint32_t line_length) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(lcd->set_line_length != nullptr, RET_FAIL);
  return lcd->set_line_length(lcd, line_length);
}

uint32_t lcd_get_type(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, 0);
  return lcd->get_type != nullptr ? lcd->get_type(lcd) : lcd->type;
}

ret_t lcd_get_dirty_rect(lcd_t* lcd, rect_t* r) {
  return_value_if_fail(lcd != nullptr && r != nullptr, RET_BAD_PARAMS);
  // Without the slot the answer is the bounds recorded by lcd_begin_frame.
  if (lcd->get_dirty_rect != nullptr) return lcd->get_dirty_rect(lcd, r);
  *r = lcd->dirty_rect;
  return RET_OK;
}

dirty_rects_t* lcd_get_dirty_rects(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, nullptr);
  return lcd->get_dirty_rects != nullptr ? lcd->get_dirty_rects(lcd) : lcd->dirty_rects;
}

bool lcd_supports_dirty_rect(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, false);
  // The slot, when present, overrides the dirty_rect_support flag.
  if (lcd->supports_dirty_rect != nullptr) return lcd->supports_dirty_rect(lcd);
  return lcd->dirty_rect_support != 0;
}

ret_t lcd_set_canvas(lcd_t* lcd, canvas_t* canvas) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  // Succeeds whether or not the display takes the canvas.
  if (lcd->set_canvas != nullptr) lcd->set_canvas(lcd, canvas);
  return RET_OK;
}

ret_t lcd_resize(lcd_t* lcd, int32_t w, int32_t h, uint32_t line_length) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(lcd->resize != nullptr, RET_FAIL);
  // The record's size changes only after the slot accepts it, so a refused resize leaves w and h
  // as they were. line_length is not kept in the record.
  return_value_if_fail(lcd->resize(lcd, w, h, line_length) == RET_OK, RET_FAIL);
  lcd->w = w;
  lcd->h = h;
  return RET_OK;
}

ret_t lcd_set_orientation(lcd_t* lcd, int32_t old_orientation, int32_t new_orientation) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(lcd->set_orientation != nullptr, RET_FAIL);
  return lcd->set_orientation(lcd, old_orientation, new_orientation);
}

ret_t lcd_destroy(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr && lcd->destroy != nullptr, RET_BAD_PARAMS);
  // The font name is freed and cleared before the slot runs, since the slot may free the record
  // itself, as the memory display's destroy does.
  VE_FREE(lcd->font_name);
  lcd->font_name = nullptr;
  return lcd->destroy(lcd);
}

// Identity: the display is used exactly as given.
lcd_t* lcd_wrap(lcd_t* lcd) { return lcd; }
