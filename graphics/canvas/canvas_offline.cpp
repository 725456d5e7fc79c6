/*
 * Creates canvases that paint into a bitmap they own, through an in-memory display built over that
 * bitmap's pixels. The font and assets managers come from the host callback, so
 * canvas_offline_set_host must run before any create. Drawing is bracketed by begin/end draw calls
 * that nest. The frame hooks installed at creation route every later frame through those brackets.
 * Move hands the bitmap to a caller, destroy tears everything down, and a counter tracks how many
 * canvases exist.
 */
#include "graphics/canvas/canvas_offline.h"

#include <cstdio>

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "graphics/vgcanvas.h"
#include "pixels/g2d.h"
#include "pixels/lcd_mem.h"

namespace {

// Create refuses to build a canvas while this is null.
canvas_offline_host_t s_host;
// Goes up on each successful create and down on each destroy.
uint32_t s_count = 0;

// Works because base is the first member, so the canvas pointer and its wrapper share an address;
// only canvases from canvas_offline_create may come through here.
canvas_offline_t* offline_of(canvas_t* c) { return (canvas_offline_t*)c; }

// The display draws into pixels as its single framebuffer. Any other format returns nullptr, and
// create then fails.
lcd_t* display_for(bitmap_format_t format, uint32_t w, uint32_t h, uint8_t* pixels) {
  switch (format) {
    case BITMAP_FMT_RGBA8888: return lcd_mem_rgba8888_create_single_fb(w, h, pixels);
    case BITMAP_FMT_BGRA8888: return lcd_mem_bgra8888_create_single_fb(w, h, pixels);
    case BITMAP_FMT_BGR565: return lcd_mem_bgr565_create_single_fb(w, h, pixels);
    case BITMAP_FMT_RGB565: return lcd_mem_rgb565_create_single_fb(w, h, pixels);
    default:
      if (log_get_level() <= LOG_LEVEL_WARN) printf(" bitmap format not supported yet \n");
      fflush(stdout);
      return nullptr;
  }
}

// Falls back to the canvas size once the bitmap has been moved out.
rect_t whole_bitmap(canvas_offline_t* o) {
  return o->bitmap != nullptr ? rect_init(0, 0, o->bitmap->w, o->bitmap->h)
                              : rect_init(0, 0, canvas_get_width(&o->base),
                                          canvas_get_height(&o->base));
}

// For frames after creation: opens a draw bracket, then clips to the dirty bounds, or to the whole
// bitmap when no rects are given.
ret_t begin_frame_hook(canvas_t* canvas, const dirty_rects_t* rects, uint32_t) {
  ret_t ret = canvas_offline_begin_draw(canvas);
  return_value_if_fail(ret == RET_OK, ret);
  if (rects != nullptr) return canvas_set_clip_rect(canvas, &rects->bounds);
  rect_t whole = whole_bitmap(offline_of(canvas));
  return canvas_set_clip_rect(canvas, &whole);
}

// Writes back the global display size captured at creation; does nothing without global info.
void restore_lcd_size(canvas_offline_t* o) {
  system_info_t* info = system_info_get_global();
  if (info == nullptr) return;
  system_info_set_lcd_w(info, (uint32_t)o->saved_lcd_w);
  system_info_set_lcd_h(info, (uint32_t)o->saved_lcd_h);
}

}  // namespace

// Replaces any earlier host; a null host makes every later create fail.
ret_t canvas_offline_set_host(canvas_offline_host_t host) {
  s_host = host;
  return RET_OK;
}

canvas_t* canvas_offline_create(uint32_t w, uint32_t h, bitmap_format_t format) {
  font_manager_t* fm = nullptr;
  assets_manager_t* am = nullptr;
  // The host fills fm and am and must answer RET_OK.
  return_value_if_fail(s_host != nullptr && s_host(&fm, &am) == RET_OK, nullptr);
  canvas_offline_t* o = (canvas_offline_t*)ve_mem_calloc(1, sizeof(canvas_offline_t),
                                                         "canvas_offline_create", __LINE__);
  return_value_if_fail(o != nullptr, nullptr);
  // A null bitmap leaves pixels null, so lcd stays null and the failure path below cleans up.
  o->bitmap = bitmap_create_ex(w, h, 0, format);
  system_info_t* info = system_info_get_global();
  if (info != nullptr) {
    o->saved_lcd_w = (int32_t)info->lcd_w;
    o->saved_lcd_h = (int32_t)info->lcd_h;
  }
  // The display is built over the locked pointer; the lock is released right after.
  uint8_t* pixels = o->bitmap != nullptr ? bitmap_lock_buffer_for_write(o->bitmap) : nullptr;
  lcd_t* lcd = pixels != nullptr ? display_for(format, w, h, pixels) : nullptr;
  if (pixels != nullptr) bitmap_unlock_buffer(o->bitmap);
  // Failure unwinds in reverse: display, saved size, bitmap, then the wrapper.
  if (lcd == nullptr || canvas_init(&o->base, lcd, fm) == nullptr) {
    if (lcd != nullptr) lcd_destroy(lcd);
    restore_lcd_size(o);
    if (o->bitmap != nullptr) bitmap_destroy(o->bitmap);
    ve_mem_free(o);
    return nullptr;
  }
  canvas_t* c = &o->base;
  if (am != nullptr) canvas_set_assets_manager(c, am);
  canvas_set_global_alpha(c, 0xff);
  // The hooks are set only after this first begin, so this frame opens without a draw bracket;
  // later frames go through begin_frame_hook and canvas_offline_end_draw.
  canvas_begin_frame(c, nullptr, LCD_DRAW_OFFLINE);
  c->end_frame_hook = canvas_offline_end_draw;
  c->begin_frame_hook = begin_frame_hook;
  s_count++;
  return c;
}

uint32_t canvas_offline_count(void) { return s_count; }

ret_t canvas_offline_begin_draw(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas_offline_t* o = offline_of(canvas);
  vgcanvas_t* vg = lcd_get_vgcanvas(canvas->lcd);
  // Only the outermost begin saves the clip, opens and saves the vector frame and lifts the clip;
  // begin, begin, end, end saves on 0 to 1 and restores on 1 to 0.
  if (o->draw_nesting == 0) {
    canvas_get_clip_rect(canvas, &o->saved_clip);
    if (vg != nullptr) {
      vgcanvas_begin_frame(vg, nullptr);
      vgcanvas_save(vg);
    }
    canvas_set_clip_rect(canvas, nullptr);
  }
  o->draw_nesting++;
  return RET_OK;
}

ret_t canvas_offline_end_draw(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas_offline_t* o = offline_of(canvas);
  // An end without a begin wraps the count, as the bracket is the caller's to pair.
  if (o->draw_nesting-- != 1) return RET_OK;
  canvas_set_clip_rect(canvas, &o->saved_clip);
  vgcanvas_t* vg = lcd_get_vgcanvas(canvas->lcd);
  if (vg != nullptr) {
    vgcanvas_restore(vg);
    vgcanvas_end_frame(vg);
  }
  return RET_OK;
}

ret_t canvas_offline_clear(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas_offline_t* o = offline_of(canvas);
  // After the bitmap was moved out there is nothing of ours to clear.
  return_value_if_fail(o->bitmap != nullptr, RET_FAIL);
  rect_t r = rect_init(0, 0, o->bitmap->w, o->bitmap->h);
  // Transparent black over the whole bitmap.
  g2d_clear_rect(o->bitmap, &r, color_init(0, 0, 0, 0));
  return RET_OK;
}

bitmap_t* canvas_offline_get_bitmap(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, nullptr);
  // nullptr after the bitmap was moved out.
  return offline_of(canvas)->bitmap;
}

// Only checks the argument and answers RET_OK.
ret_t canvas_offline_flush_bitmap(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  return RET_OK;
}

ret_t canvas_offline_move_bitmap(canvas_t* canvas, bitmap_t* out) {
  return_value_if_fail(canvas != nullptr && out != nullptr, RET_BAD_PARAMS);
  canvas_offline_t* o = offline_of(canvas);
  return_value_if_fail(o->bitmap != nullptr, RET_BAD_PARAMS);
  // out keeps its own owns_record flag; every other field comes from our record.
  uint8_t owns_record = out->owns_record;
  *out = *o->bitmap;
  out->owns_record = owns_record;
  out->flags |= BITMAP_FLAG_DECODED;
  // The record only: its pixels now belong to out.
  ve_mem_free(o->bitmap);
  o->bitmap = nullptr;
  return RET_OK;
}

ret_t canvas_offline_destroy(canvas_t* canvas) {
  return_value_if_fail(canvas != nullptr, RET_BAD_PARAMS);
  canvas_offline_t* o = offline_of(canvas);
  if (o->bitmap != nullptr) bitmap_destroy(o->bitmap);
  o->bitmap = nullptr;
  restore_lcd_size(o);
  // Taken before canvas_deinit so the display can still be destroyed afterwards.
  lcd_t* lcd = canvas->lcd;
  canvas_deinit(canvas);
  if (lcd != nullptr) lcd_destroy(lcd);
  ve_mem_free(o);
  s_count--;
  return RET_OK;
}
