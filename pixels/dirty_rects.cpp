/*
 * Tracks which parts of a screen changed, as a short list of rectangles plus their bounding box,
 * and keeps one such list per registered frame buffer, looked up by buffer address.
 * dirty_rects_add folds an incoming rectangle into the first one it overlaps and then re-merges
 * around the first entry, or else appends it. A full list is first collapsed into one rectangle.
 * The lcd_fb functions start each newly registered buffer fully dirty, copy every frame's changes
 * into every buffer's list, and reset one buffer's list once that buffer is up to date.
 * lcd_fb_dirty_rects_init must run before the other lcd_fb calls, since it sets up the array they
 * walk.
 */
#include "pixels/dirty_rects.h"

#include "core/mem.h"

namespace {

// Destructor registered with the darray for its elements; it clears the info's list and then frees
// the info block.
ret_t fb_info_destroy(void* data) {
  lcd_fb_info_t* info = (lcd_fb_info_t*)data;
  dirty_rects_deinit(&info->dirty_rects);
  VE_FREE(info);
  return RET_OK;
}

// Compares the element's buffer address with the buffer pointer passed to darray_find. Answering
// -1, 0 or 1 avoids a pointer difference that may not fit an int.
int fb_info_compare(const void* element, const void* data) {
  uintptr_t a = (uintptr_t)((const lcd_fb_info_t*)element)->fb;
  uintptr_t b = (uintptr_t)data;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// There is no bounds check; callers loop with i below fb_infos.size.
lcd_fb_info_t* fb_info_at(lcd_fb_dirty_rects_t* list, uint32_t i) {
  return (lcd_fb_info_t*)list->fb_infos.elms[i];
}

rect_t whole_screen(const lcd_fb_dirty_rects_t* list) {
  return rect_init(0, 0, (int32_t)list->w, (int32_t)list->h);
}

}  // namespace

// Zeroing clears the flags as well as count, bounds and rects.
ret_t dirty_rects_init(dirty_rects_t* list) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  memset(list, 0, sizeof(*list));
  return RET_OK;
}

// A reset therefore also drops single_rect, debug_outline and profile, not just the rectangles.
ret_t dirty_rects_reset(dirty_rects_t* list) { return dirty_rects_init(list); }

ret_t dirty_rects_deinit(dirty_rects_t* list) { return dirty_rects_init(list); }

// Shifts the tail down one slot. With count 4 and index 1, rects 2 and 3 move to slots 1 and 2 and
// count becomes 3; removing the last entry moves nothing.
ret_t dirty_rects_remove(dirty_rects_t* list, uint32_t index) {
  return_value_if_fail(list != nullptr && index < list->count, RET_BAD_PARAMS);
  memmove(list->rects + index, list->rects + index + 1,
          (list->count - index - 1) * sizeof(rect_t));
  list->count--;
  return RET_OK;
}

// Restarting after each merge handles chains. Take A, B and C where only C touches A, but A∪C
// touches B: C is merged on the first pass and B on the restarted one. An empty list leaves the
// loop at once.
ret_t dirty_rects_merge_into_first(dirty_rects_t* list) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  rect_t* first = list->rects;
  uint32_t i = 1;
  while (i < list->count) {
    if (rect_has_intersect(first, list->rects + i)) {
      rect_merge(first, list->rects + i);
      dirty_rects_remove(list, i);
      i = 1;  // the grown first rectangle may now reach ones already passed
    } else {
      i++;
    }
  }
  return RET_OK;
}

ret_t dirty_rects_add(dirty_rects_t* list, const rect_t* r) {
  return_value_if_fail(list != nullptr && r != nullptr, RET_BAD_PARAMS);
  if (r->w <= 0 || r->h <= 0) return RET_OK;
  // A full list is collapsed into rects[0], which then covers all ten, so a slot is free for the
  // append below.
  if (list->count == DIRTY_RECTS_MAX) {
    for (uint32_t i = 1; i < list->count; i++) rect_merge(list->rects, list->rects + i);
    list->count = 1;
  }
  // bounds grows on every non-empty add, whichever path follows.
  rect_merge(&list->bounds, r);
  for (uint32_t i = 0; i < list->count; i++) {
    // r is absorbed by the first rectangle it overlaps, and the list is then re-merged around
    // rects[0].
    if (rect_has_intersect(list->rects + i, r)) {
      rect_merge(list->rects + i, r);
      return dirty_rects_merge_into_first(list);
    }
  }
  list->rects[list->count++] = *r;
  return RET_OK;
}

ret_t lcd_fb_dirty_rects_init(lcd_fb_dirty_rects_t* list, uint32_t w, uint32_t h) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  list->w = w;
  list->h = h;
  // Starts with room for four buffers. fb_info_destroy and fb_info_compare let the array free its
  // entries and search them by buffer address.
  darray_t* infos = darray_init(&list->fb_infos, 4, fb_info_destroy, fb_info_compare);
  return infos != nullptr ? RET_OK : RET_FAIL;
}

ret_t lcd_fb_dirty_rects_deinit(lcd_fb_dirty_rects_t* list) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  return darray_deinit(&list->fb_infos);
}

ret_t lcd_fb_dirty_rects_add_fb_info(lcd_fb_dirty_rects_t* list, uint8_t* fb) {
  return_value_if_fail(list != nullptr && fb != nullptr, RET_BAD_PARAMS);
  // Registering a buffer twice leaves its existing list untouched.
  if (lcd_fb_dirty_rects_find(list, fb) != nullptr) return RET_OK;
  lcd_fb_info_t* info = VE_ZALLOC(lcd_fb_info_t);
  return_value_if_fail(info != nullptr, RET_OOM);
  info->fb = fb;
  dirty_rects_init(&info->dirty_rects);
  rect_t screen = whole_screen(list);
  dirty_rects_add(&info->dirty_rects, &screen);
  ret_t ret = darray_push(&list->fb_infos, info);
  // If the push fails, the info is freed here and the push error is returned.
  if (ret != RET_OK) fb_info_destroy(info);
  return ret;
}

dirty_rects_t* lcd_fb_dirty_rects_find(lcd_fb_dirty_rects_t* list, uint8_t* fb) {
  return_value_if_fail(list != nullptr && fb != nullptr, nullptr);
  // The returned list lives inside the info and stays valid while the buffer is registered.
  lcd_fb_info_t* info = (lcd_fb_info_t*)darray_find(&list->fb_infos, fb);
  return info != nullptr ? &info->dirty_rects : nullptr;
}

ret_t lcd_fb_dirty_rects_clear_fb(lcd_fb_dirty_rects_t* list, uint8_t* fb) {
  return_value_if_fail(list != nullptr && fb != nullptr, RET_BAD_PARAMS);
  dirty_rects_t* dirty_rects = lcd_fb_dirty_rects_find(list, fb);
  return_value_if_fail(dirty_rects != nullptr, RET_NOT_FOUND);
  // Called once a buffer has been brought up to date; an unregistered buffer answers
  // RET_NOT_FOUND.
  return dirty_rects_reset(dirty_rects);
}

ret_t lcd_fb_dirty_rects_add_list(lcd_fb_dirty_rects_t* list, const dirty_rects_t* dirty_rects) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  if (dirty_rects == nullptr) return lcd_fb_dirty_rects_add_rect(list, nullptr);
  for (uint32_t i = 0; i < list->fb_infos.size; i++) {
    dirty_rects_t* target = &fb_info_at(list, i)->dirty_rects;
    // With single_rect set only the bounding box is added, so each buffer receives one rectangle
    // however many the frame held.
    if (dirty_rects->single_rect) {
      dirty_rects_add(target, &dirty_rects->bounds);
    } else {
      for (uint32_t j = 0; j < dirty_rects->count; j++) {
        dirty_rects_add(target, dirty_rects->rects + j);
      }
    }
  }
  return RET_OK;
}

ret_t lcd_fb_dirty_rects_add_rect(lcd_fb_dirty_rects_t* list, const rect_t* rect) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  rect_t screen = whole_screen(list);
  // With no registered buffers the call changes nothing.
  const rect_t* r = rect != nullptr ? rect : &screen;
  for (uint32_t i = 0; i < list->fb_infos.size; i++) {
    dirty_rects_add(&fb_info_at(list, i)->dirty_rects, r);
  }
  return RET_OK;
}

ret_t lcd_fb_dirty_rects_resize(lcd_fb_dirty_rects_t* list, uint32_t w, uint32_t h) {
  return_value_if_fail(list != nullptr, RET_BAD_PARAMS);
  list->w = w;
  list->h = h;
  rect_t screen = whole_screen(list);
  for (uint32_t i = 0; i < list->fb_infos.size; i++) {
    dirty_rects_t* dirty_rects = &fb_info_at(list, i)->dirty_rects;
    // Old rectangles are dropped because they were measured against the previous size; each buffer
    // is then dirty over the whole new screen.
    dirty_rects_reset(dirty_rects);
    dirty_rects_add(dirty_rects, &screen);
  }
  return RET_OK;
}
