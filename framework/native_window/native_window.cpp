/*
 * Generic front for platform windows. Each operation checks that the window has a vtable and
 * forwards to the matching entry, choosing a result when the entry is missing. It also keeps the
 * per-window dirty-rectangle list painting uses. invalidate adds clipped rectangles, begin_frame
 * hands the list to the canvas, and end_frame finishes the canvas frame and empties the list. A
 * frame is therefore begun only when something is dirty and is ended before the next invalidations
 * count.
 */
#include "framework/native_window/native_window.h"

#include "graphics/canvas/canvas.h"

namespace {

bool has_table(native_window_t* nw) { return nw != nullptr && nw->vt != nullptr; }

// Returns `missing` when the table lacks the entry, and BAD_PARAMS when there is no window or
// table. Callers test has_table before reading nw->vt, so picking `op` never reads through a null
// window.
template <typename Op, typename... Args>
ret_t call_or(native_window_t* nw, Op op, ret_t missing, Args... args) {
  return_value_if_fail(has_table(nw), RET_BAD_PARAMS);
  return op != nullptr ? op(nw, args...) : missing;
}

}  // namespace

ret_t native_window_move(native_window_t* nw, int32_t x, int32_t y, bool force) {
  return_value_if_fail(has_table(nw), RET_BAD_PARAMS);
  // A shared window ignores unforced moves yet returns OK. A table without a move entry returns OK
  // as well.
  if (nw->vt->move == nullptr || (nw->shared && !force)) return RET_OK;
  return nw->vt->move(nw, x, y);
}

ret_t native_window_resize(native_window_t* nw, int32_t w, int32_t h, bool force) {
  return_value_if_fail(has_table(nw), RET_BAD_PARAMS);
  // Same rule as moving: an unforced resize of a shared window is skipped with OK.
  if (nw->vt->resize == nullptr || (nw->shared && !force)) return RET_OK;
  return nw->vt->resize(nw, w, h);
}

ret_t native_window_get_info(native_window_t* nw, native_window_info_t* info) {
  return_value_if_fail(has_table(nw) && info != nullptr, RET_BAD_PARAMS);
  return_value_if_fail(nw->vt->get_info != nullptr, RET_BAD_PARAMS);
  return nw->vt->get_info(nw, info);
}

canvas_t* native_window_get_canvas(native_window_t* nw) {
  return_value_if_fail(has_table(nw) && nw->vt->get_canvas != nullptr, nullptr);
  return nw->vt->get_canvas(nw);
}

ret_t native_window_preprocess_event(native_window_t* nw, event_t* e) {
  return_value_if_fail(has_table(nw) && e != nullptr, RET_BAD_PARAMS);
  // The entry's result is ignored; the call returns OK whenever window and event are valid.
  if (nw->vt->preprocess_event != nullptr) nw->vt->preprocess_event(nw, e);
  return RET_OK;
}

ret_t native_window_center(native_window_t* nw) {
  return call_or(nw, has_table(nw) ? nw->vt->center : nullptr, RET_NOT_IMPL);
}

ret_t native_window_restore(native_window_t* nw) {
  return call_or(nw, has_table(nw) ? nw->vt->restore : nullptr, RET_NOT_IMPL);
}

ret_t native_window_minimize(native_window_t* nw) {
  return call_or(nw, has_table(nw) ? nw->vt->minimize : nullptr, RET_NOT_IMPL);
}

ret_t native_window_maximize(native_window_t* nw) {
  return call_or(nw, has_table(nw) ? nw->vt->maximize : nullptr, RET_NOT_IMPL);
}

ret_t native_window_show_border(native_window_t* nw, bool show) {
  return call_or(nw, has_table(nw) ? nw->vt->show_border : nullptr, RET_NOT_IMPL, show);
}

ret_t native_window_set_fullscreen(native_window_t* nw, bool fullscreen) {
  return call_or(nw, has_table(nw) ? nw->vt->set_fullscreen : nullptr, RET_NOT_IMPL, fullscreen);
}

ret_t native_window_set_cursor(native_window_t* nw, const char* name, bitmap_t* img) {
  return call_or(nw, has_table(nw) ? nw->vt->set_cursor : nullptr, RET_NOT_IMPL, name, img);
}

ret_t native_window_set_orientation(native_window_t* nw, int32_t old_orientation,
                                    int32_t new_orientation) {
  // Unlike the other optional operations, a missing orientation entry counts as success.
  return call_or(nw, has_table(nw) ? nw->vt->set_orientation : nullptr, RET_OK, old_orientation,
                 new_orientation);
}

ret_t native_window_set_title(native_window_t* nw, const char* title) {
  return_value_if_fail(nw != nullptr, RET_BAD_PARAMS);
  // Goes through the object's property setter, so the platform object's "title" property decides
  // the effect.
  return ve_object_set_prop_str(VE_OBJECT(nw), "title", title);
}

ret_t native_window_invalidate(native_window_t* nw, const rect_t* r) {
  return_value_if_fail(nw != nullptr && r != nullptr, RET_BAD_PARAMS);
  rect_t clipped = *r;
  rect_fix(&clipped, nw->rect.w, nw->rect.h);
  return dirty_rects_add(&nw->dirty_rects, &clipped);
}

ret_t native_window_begin_frame(native_window_t* nw, uint32_t mode) {
  return_value_if_fail(nw != nullptr, RET_BAD_PARAMS);
  // Checked before the canvas is fetched, so a window with nothing dirty never starts a canvas
  // frame.
  return_value_if_fail(nw->dirty_rects.count > 0, RET_FAIL);
  canvas_t* c = native_window_get_canvas(nw);
  return_value_if_fail(c != nullptr, RET_BAD_PARAMS);
  canvas_begin_frame(c, &nw->dirty_rects, mode);
  return RET_OK;
}

ret_t native_window_end_frame(native_window_t* nw) {
  return_value_if_fail(nw != nullptr, RET_BAD_PARAMS);
  canvas_t* c = native_window_get_canvas(nw);
  // The dirty list is emptied even without a canvas, so the next frame starts from a clean list.
  if (c != nullptr) canvas_end_frame(c);
  native_window_update_last_dirty_rect(nw);
  return dirty_rects_reset(&nw->dirty_rects);
}

rect_t native_window_get_dirty_rect(native_window_t* nw) {
  // A null window yields an empty rectangle. Otherwise the bounds of all pending dirty rectangles
  // are clipped to the window size.
  if (nw == nullptr) return rect_init(0, 0, 0, 0);
  rect_t r = nw->dirty_rects.bounds;
  return rect_fix(&r, nw->rect.w, nw->rect.h);
}

ret_t native_window_clear_dirty_rect(native_window_t* nw) {
  return_value_if_fail(nw != nullptr, RET_BAD_PARAMS);
  return dirty_rects_reset(&nw->dirty_rects);
}

ret_t native_window_update_last_dirty_rect(native_window_t* nw) {
  (void)nw;
  return RET_OK;
}
