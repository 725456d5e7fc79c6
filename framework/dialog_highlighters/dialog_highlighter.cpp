/*
 * Common front ends for dialog highlighters. Each call checks that the highlighter has a kind,
 * then forwards to that kind's operation; a missing operation gives RET_NOT_IMPL, or 0 and false
 * for the alpha and dynamic queries. A highlighter is one zeroed block of the kind's size, so a
 * kind's own record begins with dialog_highlighter_t. The snapshot image belongs to the
 * highlighter: set_bg replaces it, and clear_image and destroy free its pixels. prepare records
 * the canvas that draw later paints on.
 */
#include "framework/dialog_highlighters/dialog_highlighter.h"

#include <string.h>

#include "core/mem.h"
#include "core/utils.h"

namespace {

// Every operation here except clear_image refuses a highlighter whose kind is missing.
bool has_class(dialog_highlighter_t* h) { return h != NULL && h->klass != NULL; }

}  // namespace

dialog_highlighter_t* dialog_highlighter_create(const dialog_highlighter_vtable_t* klass) {
  // The size must cover at least the common record, so that a kind's record can start with it.
  return_value_if_fail(klass != NULL && klass->size >= sizeof(dialog_highlighter_t), NULL);
  // The block is zeroed, so img, canvas, dialog, win and clip_rect all start empty.
  auto* h = (dialog_highlighter_t*)ve_mem_calloc(1, klass->size, __func__, __LINE__);
  return_value_if_fail(h != NULL, NULL);
  emitter_init(&h->emitter);
  h->klass = klass;
  return h;
}

ret_t dialog_highlighter_set_bg(dialog_highlighter_t* h, bitmap_t* img) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  // The old image is freed first, even when img is NULL.
  dialog_highlighter_clear_image(h);
  if (img != NULL) {
    h->img = *img;
    h->img.owns_record = 0;  // the record is ours; only the pixels came along
  }
  return RET_OK;
}

ret_t dialog_highlighter_set_win(dialog_highlighter_t* h, widget_t* win) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  h->win = win;
  return RET_OK;
}

ret_t dialog_highlighter_set_clip_rect(dialog_highlighter_t* h, const rect_t* r) {
  return_value_if_fail(has_class(h) && r != NULL, RET_BAD_PARAMS);
  h->clip_rect = *r;
  return RET_OK;
}

ret_t dialog_highlighter_prepare_ex(dialog_highlighter_t* h, canvas_t* c, canvas_t* snapshot) {
  return_value_if_fail(has_class(h) && c != NULL, RET_BAD_PARAMS);
  // The canvas is stored before the kind's prepare is checked, so draw has a canvas even when this
  // returns RET_NOT_IMPL.
  h->canvas = c;
  if (h->klass->prepare == NULL) return RET_NOT_IMPL;
  return h->klass->prepare(h, snapshot);
}

ret_t dialog_highlighter_prepare(dialog_highlighter_t* h, canvas_t* c) {
  // The snapshot is made on the same canvas that draw paints on.
  return dialog_highlighter_prepare_ex(h, c, c);
}

ret_t dialog_highlighter_draw(dialog_highlighter_t* h, float percent) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  if (h->klass->draw == NULL) return RET_NOT_IMPL;
  return h->klass->draw(h, percent);
}

ret_t dialog_highlighter_draw_mask(dialog_highlighter_t* h, canvas_t* c, float percent) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  if (h->klass->draw_mask == NULL) return RET_NOT_IMPL;
  return h->klass->draw_mask(h, c, percent);
}

uint8_t dialog_highlighter_get_alpha(dialog_highlighter_t* h, float percent) {
  if (!has_class(h) || h->klass->get_alpha == NULL) return 0;
  return h->klass->get_alpha(h, percent);
}

bool dialog_highlighter_is_dynamic(dialog_highlighter_t* h) {
  if (!has_class(h) || h->klass->is_dynamic == NULL) return false;
  return h->klass->is_dynamic(h);
}

ret_t dialog_highlighter_set_system_bar_alpha(dialog_highlighter_t* h, uint8_t alpha) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  if (h->klass->set_system_bar_alpha == NULL) return RET_NOT_IMPL;
  return h->klass->set_system_bar_alpha(h, alpha);
}

ret_t dialog_highlighter_clear_image(dialog_highlighter_t* h) {
  return_value_if_fail(h != NULL, RET_BAD_PARAMS);
  // The record is zeroed afterwards, so buffer reads NULL and a second clear does nothing.
  if (h->img.buffer != NULL) {
    bitmap_destroy(&h->img);
    memset(&h->img, 0, sizeof(h->img));
  }
  return RET_OK;
}

ret_t dialog_highlighter_destroy(dialog_highlighter_t* h) {
  return_value_if_fail(has_class(h), RET_BAD_PARAMS);
  // Listeners hear EVT_DESTROY before the kind's destroy runs and before the image is freed, so
  // they still see the highlighter whole.
  event_t e = event_init(EVT_DESTROY, h);
  emitter_dispatch(&h->emitter, &e);
  if (h->klass->destroy != NULL) h->klass->destroy(h);
  dialog_highlighter_clear_image(h);
  emitter_deinit(&h->emitter);
  // klass->size is read before the zeroing reaches klass, and it covers the kind's record as well
  // as the common one.
  memset(h, 0, h->klass->size);
  ve_mem_free(h);
  return RET_OK;
}
