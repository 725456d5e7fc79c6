/*
 * Makes a native window whose canvas draws into a zeroed RGBA8888 framebuffer in memory. It is a
 * reference-counted object whose destroy hook tears down the canvas, the lcd and then the buffer.
 * Only size, canvas and cursor are answered. The cursor answer is a field tests preset.
 */
#include "mem_native_window.h"

#include "graphics/font/font_manager.h"
#include "pixels/lcd.h"
#include "pixels/lcd_mem.h"

namespace {

canvas_t* mem_get_canvas(native_window_t* nw) { return &((mem_window_t*)nw)->canvas; }

ret_t mem_get_info(native_window_t* nw, native_window_info_t* info) {
  *info = {};
  info->w = nw->rect.w;
  info->h = nw->rect.h;
  info->ratio = 1.0f;
  return RET_OK;
}

ret_t mem_set_cursor(native_window_t* nw, const char*, bitmap_t*) {
  // Returns whatever the test stored, so cursor failures can be simulated.
  return (ret_t)((mem_window_t*)nw)->set_cursor_answer;
}

ret_t mem_on_destroy(ve_object_t* obj) {
  mem_window_t* m = (mem_window_t*)obj;
  // The canvas goes first, then the lcd that draws into fb, and fb last, since each uses the next.
  canvas_deinit(&m->canvas);
  lcd_destroy(m->lcd);
  delete[] m->fb;
  return RET_OK;
}

// Every other native window operation is left NULL.
const native_window_vtable_t s_mem_ops = {.type = "native_window_mem",
                                          .move = NULL,
                                          .resize = NULL,
                                          .get_info = mem_get_info,
                                          .get_canvas = mem_get_canvas,
                                          .preprocess_event = NULL,
                                          .center = NULL,
                                          .restore = NULL,
                                          .minimize = NULL,
                                          .maximize = NULL,
                                          .show_border = NULL,
                                          .set_fullscreen = NULL,
                                          .set_cursor = mem_set_cursor,
                                          .set_orientation = NULL};

const object_vtable_t s_mem_object = {.type = "native_window_mem",
                                      .desc = "native_window_mem",
                                      .size = sizeof(mem_window_t),
                                      .on_destroy = mem_on_destroy,
                                      .compare = NULL,
                                      .get_prop = NULL,
                                      .set_prop = NULL,
                                      .remove_prop = NULL,
                                      .foreach_prop = NULL,
                                      .can_exec = NULL,
                                      .exec = NULL,
                                      .clone = NULL};

}  // namespace

mem_window_t* mem_window_create(int32_t w, int32_t h) {
  // The object size comes from s_mem_object, so the whole mem_window_t is allocated.
  mem_window_t* m = (mem_window_t*)ve_object_create(&s_mem_object);
  m->w = w;
  m->h = h;
  // The parentheses zero the pixels; a 4 by 3 window gets 12 words.
  m->fb = new uint32_t[w * h]();
  // The lcd draws straight into fb with a single buffer, so tests can read pixels without a flush.
  m->lcd = lcd_mem_rgba8888_create_single_fb(w, h, (uint8_t*)m->fb);
  canvas_init(&m->canvas, m->lcd, font_manager());
  m->native_window.vt = &s_mem_ops;
  m->native_window.rect = rect_init(0, 0, w, h);
  // The dirty rects start empty over the window rect set just above.
  dirty_rects_init(&m->native_window.dirty_rects);
  return m;
}
