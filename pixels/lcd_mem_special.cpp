/*
 * Builds an in-memory display in one of six pixel formats and routes its flush, resize and destroy
 * through hooks the creator supplies. lcd_mem_special_create fills a zeroed record with the
 * format, hooks and context. lcd_mem_special_init then runs that format's lcd_mem initialiser and
 * installs the wrappers below. Resize tears the frame buffer down and reruns the same init with
 * the stored format before the hook hears of it. Destroy tears down, calls the hook, then wipes
 * and frees the record.
 */
#include "pixels/lcd_mem_special.h"

#include <cstdio>

#include "core/log.h"
#include "core/mem.h"

namespace {

typedef lcd_t* (*lcd_mem_init_t)(lcd_mem_t* lcd, uint32_t w, uint32_t h, bool alloc);

// Any format outside these six answers nullptr, which lcd_mem_special_init reports as unsupported.
lcd_mem_init_t init_of(bitmap_format_t format) {
  switch (format) {
    case BITMAP_FMT_RGBA8888: return lcd_mem_rgba8888_init;
    case BITMAP_FMT_BGRA8888: return lcd_mem_bgra8888_init;
    case BITMAP_FMT_RGB565: return lcd_mem_rgb565_init;
    case BITMAP_FMT_BGR565: return lcd_mem_bgr565_init;
    case BITMAP_FMT_RGB888: return lcd_mem_rgb888_init;
    case BITMAP_FMT_BGR888: return lcd_mem_bgr888_init;
    default: return nullptr;
  }
}

// The cast assumes lcd is the lcd_t that lcd_mem_special_init returned from the record's leading
// lcd_mem member.
lcd_mem_special_t* special_of(lcd_t* lcd) { return (lcd_mem_special_t*)lcd; }

// The hook's own result is dropped; flush answers RET_OK with or without a hook.
ret_t special_flush(lcd_t* lcd) {
  lcd_mem_special_t* special = special_of(lcd);
  if (special->on_flush != nullptr) special->on_flush(lcd);
  return RET_OK;
}

// A new frame buffer of the new size; the colours, font and hooks stay.
ret_t special_resize(lcd_t* lcd, int32_t w, int32_t h, uint32_t line_length) {
  return_value_if_fail(lcd != nullptr && w >= 0 && h >= 0, RET_BAD_PARAMS);
  lcd_mem_special_t* special = special_of(lcd);
  // The old frame buffer goes before the rebuild, since init builds a fresh one in the same
  // record.
  lcd_mem_deinit(lcd);
  // A failed rebuild leaves no frame buffer: the display refuses to draw until a later
  // resize succeeds, and the creator is not told of a size it never got.
  return_value_if_fail(lcd_mem_special_init(special, (uint32_t)w, (uint32_t)h,
                                            (bitmap_format_t)special->format) != nullptr,
                       RET_OOM);
  // The hook hears of the new size only once the frame buffer exists; line_length reaches it
  // untouched.
  if (special->on_resize != nullptr) {
    special->on_resize(lcd, (uint32_t)w, (uint32_t)h, line_length);
  }
  return RET_OK;
}

ret_t special_destroy(lcd_t* lcd) {
  lcd_mem_special_t* special = special_of(lcd);
  lcd_mem_deinit(lcd);
  // The hook runs after the frame buffer is gone but before the record is wiped, so it can still
  // read ctx.
  if (special->on_destroy != nullptr) special->on_destroy(lcd);
  memset(special, 0, sizeof(*special));
  VE_FREE(special);
  return RET_OK;
}

}  // namespace

lcd_t* lcd_mem_special_init(lcd_mem_special_t* special, uint32_t w, uint32_t h,
                            bitmap_format_t format) {
  return_value_if_fail(special != nullptr, nullptr);
  lcd_mem_init_t init = init_of(format);
  if (init == nullptr) {
    if (log_get_level() <= LOG_LEVEL_DEBUG) {
      printf("not supported: w=%d h=%d fmt=%d\n", (int)w, (int)h, (int)format);
    }
    fflush(stdout);
    return nullptr;
  }
  lcd_t* lcd = init(&special->lcd_mem, w, h, true);
  return_value_if_fail(lcd != nullptr, nullptr);
  // These overwrite whatever the format initialiser set, so every flush, resize and destroy passes
  // through the wrappers above.
  lcd->flush = special_flush;
  lcd->resize = special_resize;
  lcd->destroy = special_destroy;
  return lcd;
}

lcd_t* lcd_mem_special_create(uint32_t w, uint32_t h, bitmap_format_t format,
                              lcd_mem_special_on_flush_t on_flush,
                              lcd_mem_special_on_resize_t on_resize,
                              lcd_mem_special_on_destroy_t on_destroy, void* ctx) {
  lcd_mem_special_t* special = (lcd_mem_special_t*)ve_mem_calloc(
      1, sizeof(lcd_mem_special_t), "lcd_mem_special_create", __LINE__);
  return_value_if_fail(special != nullptr, nullptr);
  special->ctx = ctx;
  special->format = format;
  special->on_flush = on_flush;
  special->on_resize = on_resize;
  special->on_destroy = on_destroy;
  lcd_t* lcd = lcd_mem_special_init(special, w, h, format);
  // On failure no hook has run, so ctx remains the caller's to release.
  if (lcd == nullptr) VE_FREE(special);
  return lcd;
}
