/*
 * Presents an in-memory display through SDL: the display's flush hook copies the current draw
 * buffer's dirty rectangles into a streaming texture and presents the renderer. special_info_t
 * holds the renderer and texture and travels as the display's ctx. lcd_sdl_create sizes both
 * texture and frame buffer from the renderer's output size. An unturned frame with rectangles left
 * after clipping locks only their bounding box; other frames lock the whole texture. Resizing
 * replaces the texture, and destroying the display frees the info record.
 */
#include "pixels/lcd_sdl.h"

#include "core/log.h"
#include "core/mem.h"
#include "core/system_info.h"
#include "pixels/g2d.h"

namespace {

lcd_mem_special_t* special_of(lcd_t* lcd) { return (lcd_mem_special_t*)lcd; }

// The rectangles to copy, clipped to the screen, and their bounding box.
uint32_t clipped_rects(const dirty_rects_t* list, const SDL_Rect* area, rect_t* out,
                       rect_t* box) {
  // A single-rect list keeps its only rectangle in bounds; otherwise rects holds count entries,
  // and out needs room for all of them.
  const rect_t* rects = list->single_rect ? &list->bounds : list->rects;
  uint32_t count = list->single_rect ? 1 : list->count;
  rect_t screen = rect_init(area->x, area->y, area->w, area->h);
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; i++) {
    rect_t r = rect_intersect(&screen, rects + i);
    // Rectangles wholly off the screen add nothing to out or to the box; {790, 470, 20, 20} on an
    // 800 × 480 screen clips to {790, 470, 10, 10}.
    if (r.w <= 0 || r.h <= 0) continue;
    rect_merge(box, &r);
    out[n++] = r;
  }
  return n;
}

// Locks only the bounding box of the frame's dirty rectangles, so SDL uploads that part of the
// texture and not the whole screen each frame; the rectangles land at their offsets in it.
bool copy_into_box(special_info_t* info, bitmap_t* frame_view, const rect_t* rects, uint32_t n,
                   const rect_t* box) {
  SDL_Rect locked = {box->x, box->y, box->w, box->h};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(info->texture, &locked, &pixels, &pitch) != 0 || pixels == nullptr) {
    return false;
  }
  bitmap_t box_view;
  memset(&box_view, 0, sizeof(box_view));
  bitmap_init(&box_view, (uint32_t)box->w, (uint32_t)box->h, (bitmap_format_t)frame_view->format,
              (uint8_t*)pixels);
  // SDL may pad texture rows, so the view strides by the locked pitch rather than width times
  // bytes per pixel.
  bitmap_set_line_length(&box_view, (uint32_t)pitch);
  for (uint32_t i = 0; i < n; i++) {
    // Each rectangle is placed relative to the locked box: one at (100, 50) with the box at (80,
    // 40) lands at (20, 10) of the view.
    g2d_copy_image(&box_view, frame_view, rects + i, rects[i].x - box->x, rects[i].y - box->y);
  }
  SDL_UnlockTexture(info->texture);
  graphic_buffer_destroy(box_view.buffer);
  return true;
}

// A turned screen keeps the whole-texture lock: its rectangles are turned into place by the copy.
bool copy_into_texture(special_info_t* info, bitmap_t* frame_view, const dirty_rects_t* list,
                       const SDL_Rect* area, int32_t o) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(info->texture, nullptr, &pixels, &pitch) != 0 || pixels == nullptr) {
    return false;
  }
  bitmap_t texture_view;
  memset(&texture_view, 0, sizeof(texture_view));
  bitmap_init(&texture_view, (uint32_t)area->w, (uint32_t)area->h, (bitmap_format_t)frame_view->format,
              (uint8_t*)pixels);
  bitmap_set_line_length(&texture_view, (uint32_t)pitch);
  // Placing and turning each rectangle is left to lcd_mem_copy_dirty_rects with orientation o.
  lcd_mem_copy_dirty_rects(&texture_view, frame_view, list, o);
  SDL_UnlockTexture(info->texture);
  graphic_buffer_destroy(texture_view.buffer);
  return true;
}

void copy_dirty_rects(lcd_t* lcd, special_info_t* info, const dirty_rects_t* list, int32_t o) {
  lcd_mem_special_t* special = special_of(lcd);
  bool turned = o == 90 || o == 270;
  // The texture area is the turned size: an 800 × 480 display at 90 or 270 fills 480 × 800 of the
  // texture.
  SDL_Rect area = {0, 0, turned ? lcd->h : lcd->w, turned ? lcd->w : lcd->h};
  bitmap_t frame_view;
  memset(&frame_view, 0, sizeof(frame_view));
  bitmap_init(&frame_view, (uint32_t)lcd->w, (uint32_t)lcd->h, (bitmap_format_t)special->format,
              special->lcd_mem.draw_fb);
  rect_t rects[DIRTY_RECTS_MAX];
  rect_t box = rect_init(0, 0, 0, 0);
  // Only an unturned frame takes the box path; a turned frame, or one whose rectangles all clip
  // away, locks the whole texture instead.
  uint32_t n = o == 0 ? clipped_rects(list, &area, rects, &box) : 0;
  bool copied = n > 0 ? copy_into_box(info, &frame_view, rects, n, &box)
                      : copy_into_texture(info, &frame_view, list, &area, o);
  // Without texture memory there is nowhere to copy to; the renderer is still presented.
  if (copied) SDL_RenderCopy(info->renderer, info->texture, &area, &area);
  graphic_buffer_destroy(frame_view.buffer);
}

}  // namespace

special_info_t* special_info_create(SDL_Renderer* renderer) {
  special_info_t* info = VE_ZALLOC(special_info_t);
  return_value_if_fail(info != nullptr, nullptr);
  info->renderer = renderer;
  return info;
}

ret_t special_info_create_texture(special_info_t* info, int32_t w, int32_t h) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  // lcd_sdl_create builds the display from info->format, so this choice also sets the frame
  // buffer's format.
  info->format = BITMAP_FMT_BGR565;
  info->texture = SDL_CreateTexture(info->renderer, SDL_PIXELFORMAT_RGB565,
                                    SDL_TEXTUREACCESS_STREAMING, w, h);
  log_debug("WITH_FB_BGR565\n");
  return info->texture != nullptr ? RET_OK : RET_FAIL;
}

ret_t special_info_destroy(special_info_t* info) {
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  if (info->texture != nullptr) SDL_DestroyTexture(info->texture);
  VE_FREE(info);
  return RET_OK;
}

lcd_t* lcd_sdl_create(SDL_Renderer* renderer) {
  return_value_if_fail(renderer != nullptr, nullptr);
  int w = 0;
  int h = 0;
  // Texture and frame buffer both take the renderer's output size in pixels.
  SDL_GetRendererOutputSize(renderer, &w, &h);
  special_info_t* info = special_info_create(renderer);
  return_value_if_fail(info != nullptr, nullptr);
  // A failed texture is not fatal here: the display is still built, with no texture for flushes to
  // lock.
  special_info_create_texture(info, w, h);
  lcd_t* lcd = lcd_mem_special_create((uint32_t)w, (uint32_t)h, (bitmap_format_t)info->format,
                                      lcd_sdl_on_flush, lcd_sdl_on_resize, lcd_sdl_on_destroy,
                                      info);
  // The display was never built, so lcd_sdl_on_destroy will not run and the info record is
  // released here.
  if (lcd == nullptr) special_info_destroy(info);
  return lcd;
}

uint8_t* lcd_sdl_get_draw_fb(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, nullptr);
  return special_of(lcd)->lcd_mem.draw_fb;
}

ret_t lcd_sdl_on_flush(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  lcd_mem_special_t* special = special_of(lcd);
  special_info_t* info = (special_info_t*)special->ctx;
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  system_info_t* system_info = system_info_get_global();
  // Without global system info the frame is treated as unturned.
  int32_t o = system_info != nullptr ? system_info->lcd_orientation : 0;
  uint8_t* draw_fb = special->lcd_mem.draw_fb;
  // Only the dirty list recorded for the current draw buffer is copied; an empty or missing list
  // skips the copy but not the present.
  dirty_rects_t* list = lcd_fb_dirty_rects_find(&special->lcd_mem.fb_dirty_rects, draw_fb);
  if (list != nullptr && list->count > 0) copy_dirty_rects(lcd, info, list, o);
  if (lcd->draw_mode != LCD_DRAW_OFFLINE) SDL_RenderPresent(info->renderer);
  return RET_OK;
}

ret_t lcd_sdl_on_resize(lcd_t* lcd, uint32_t w, uint32_t h, uint32_t line_length) {
  (void)line_length;
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  special_info_t* info = (special_info_t*)special_of(lcd)->ctx;
  return_value_if_fail(info != nullptr, RET_BAD_PARAMS);
  if (info->texture != nullptr) SDL_DestroyTexture(info->texture);
  info->texture = nullptr;
  // Its result is ignored; a failed texture leaves texture null until the next resize.
  special_info_create_texture(info, (int32_t)w, (int32_t)h);
  return RET_OK;
}

ret_t lcd_sdl_on_destroy(lcd_t* lcd) {
  return_value_if_fail(lcd != nullptr, RET_BAD_PARAMS);
  lcd_mem_special_t* special = special_of(lcd);
  special_info_destroy((special_info_t*)special->ctx);
  // Cleared so nothing reaches the freed info through the record before special_destroy wipes it.
  special->ctx = nullptr;
  return RET_OK;
}
