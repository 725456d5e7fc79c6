// Cache clearing when memory runs short. Images and glyphs are freed only between frames:
// a paint holds plain pointers to the bitmaps and glyphs it draws, so a clearing asked for
// during a frame (an allocation failing inside a paint) waits for the frame's end.
#include <algorithm>

#include "core/log.h"
#include "core/semaphore.h"
#include "core/utils.h"
#include "framework/events/events.h"
#include "framework/native_window/native_window.h"
#include "framework/startup/cache_clear.h"
#include "framework/startup/toolkit.h"
#include "framework/window_manager/window_manager.h"
#include "graphics/canvas/canvas.h"
#include "graphics/canvas/canvas_offline.h"
#include "graphics/font/font_manager.h"
#include "graphics/image/image_manager.h"

namespace {

const uint32_t STALE_IMAGE_SECONDS = 10;
const uint32_t SHRUNK_GLYPH_CACHE = 10;
const uint32_t CLEAR_CACHE_WAIT_MS = 10000;

ve_semaphore_t* s_clear_cache = NULL;
uint32_t s_held_level = 0;  // UI thread only: the highest level asked for during a frame

bool frame_in_progress(void) {
  // An off-screen paint (a window snapshot) may run outside the screen's frame.
  if (canvas_offline_count() > 0) return true;
  widget_t* wm = window_manager();
  if (wm == NULL) return false;
  native_window_t* nw = NATIVE_WINDOW(widget_get_prop_pointer(wm, "native_window"));
  canvas_t* c = nw != NULL ? native_window_get_canvas(nw) : NULL;
  return c != NULL && c->began_frame;
}

ret_t dispatch_to_wm(uint32_t type) {
  widget_t* wm = window_manager();
  if (wm == NULL) return RET_OK;
  event_t e = event_init(type, wm);
  return widget_dispatch(wm, &e);
}

ret_t clear_now(uint32_t level) {
  switch (level) {
    case 1:
      image_manager_unload_stale(image_manager(), STALE_IMAGE_SECONDS);
      font_manager_shrink_cache(font_manager(), SHRUNK_GLYPH_CACHE);
      return RET_OK;
    case 2:
      image_manager_unload_stale(image_manager(), 0);
      font_manager_shrink_cache(font_manager(), 0);
      return RET_OK;
    case 3:
      font_manager_unload_all(font_manager());
      return dispatch_to_wm(EVT_LOW_MEMORY);
    default: return dispatch_to_wm(EVT_OUT_OF_MEMORY);
  }
}

ret_t clear_cache_on_ui_thread(void* ctx) {
  exec_info_t* pair = (exec_info_t*)ctx;
  uint32_t level = (uint32_t)(uintptr_t)pair->ctx;
  ve_clear_cache(level);
  ve_semaphore_post(s_clear_cache);
  log_debug("clear cache: %u\n", level);
  return RET_REMOVE;
}

}  // namespace

ret_t ve_clear_cache(uint32_t level) {
  if (frame_in_progress()) {
    s_held_level = std::max(s_held_level, level);
    return RET_OK;
  }
  return clear_now(level);
}

ret_t ve_clear_cache_between_frames(void) {
  if (s_held_level == 0 || frame_in_progress()) return RET_OK;
  uint32_t level = s_held_level;
  s_held_level = 0;
  return clear_now(level);
}

ret_t ve_on_out_of_memory(void* ctx, uint32_t tries, uint32_t size) {
  (void)ctx;
  (void)size;
  if (ve_is_ui_thread()) {
    ve_clear_cache(tries);
    return RET_OK;
  }
  event_queue_req_t r;
  memset(&r, 0, sizeof(r));
  r.exec_in_ui.e = event_init(REQ_EXEC_IN_UI, NULL);
  r.exec_in_ui.e.size = sizeof(r.exec_in_ui);
  r.exec_in_ui.info.func = clear_cache_on_ui_thread;
  r.exec_in_ui.info.ctx = (void*)(uintptr_t)tries;
  log_debug("req clear cache begin: %u\n", tries);
  main_loop_queue_event(main_loop(), &r);
  ve_semaphore_wait(s_clear_cache, CLEAR_CACHE_WAIT_MS);
  log_debug("req clear cache done: %u\n", tries);
  return RET_OK;
}

ret_t ve_clear_cache_semaphore_create(void) {
  if (s_clear_cache == NULL) s_clear_cache = ve_semaphore_create(0, "clear_cache");
  return s_clear_cache != NULL ? RET_OK : RET_FAIL;
}

ret_t ve_clear_cache_semaphore_destroy(void) {
  if (s_clear_cache != NULL) ve_semaphore_destroy(s_clear_cache);
  s_clear_cache = NULL;
  s_held_level = 0;
  return RET_OK;
}
