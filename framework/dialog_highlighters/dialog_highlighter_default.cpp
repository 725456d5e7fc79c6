/*
 * The default highlighter kind draws the snapshot and then a black mask. The mask's alpha runs
 * from start_alpha to end_alpha as percent goes from 0 to 1. When the two alphas are equal,
 * prepare paints the system bars and the mask onto the snapshot canvas once. After that, draw only
 * repaints the snapshot and darkens the system bars, which are painted again over it. When the
 * alphas differ, the mask is drawn in every frame at the interpolated alpha, and is_dynamic
 * reports true.
 */
#include "framework/dialog_highlighters/dialog_highlighter_default.h"

#include "framework/window_manager/window_manager_default.h"
#include "graphics/canvas/canvas.h"

namespace {

// The kind's name serves as both its type and its description.
const char* const KIND_NAME = "dialog_highlighter_default_t";

dialog_highlighter_default_t* def(dialog_highlighter_t* h) {
  return (dialog_highlighter_default_t*)h;
}

bool is_constant(dialog_highlighter_default_t* d) { return d->start_alpha == d->end_alpha; }

// Linear and truncated toward zero. With start 0 and end 80, a percent of 0.5 gives 40 and a
// percent of 0.333 gives 26.64, which becomes 26.
uint8_t interp(dialog_highlighter_default_t* d, float percent) {
  float a = (float)(d->end_alpha - d->start_alpha) * percent + (float)d->start_alpha;
  return (uint8_t)(int32_t)a;
}

// The dialog's own parent is used when it is a window manager; otherwise the global window manager
// is used.
widget_t* wm_of(dialog_highlighter_t* h) {
  if (h->dialog != NULL && widget_is_window_manager(h->dialog->parent)) return h->dialog->parent;
  return window_manager();
}

// Alphas of 0 and 1 are not drawn at all.
ret_t mask(canvas_t* c, uint8_t alpha) {
  // Otherwise the mask covers the whole canvas.
  if (alpha <= 1) return RET_OK;
  canvas_set_fill_color(c, color_init(0, 0, 0, alpha));
  return canvas_fill_rect(c, 0, 0, canvas_get_width(c), canvas_get_height(c));
}

// Only children that are system bars get filled, each over its own rectangle. The other children
// are left as they are.
ret_t bar_mask(widget_t* wm, canvas_t* c, uint8_t alpha) {
  if (alpha <= 1 || wm == NULL) return RET_OK;
  canvas_set_fill_color(c, color_init(0, 0, 0, alpha));
  for (int32_t i = widget_count_children(wm) - 1; i >= 0; i--) {
    widget_t* bar = widget_get_child(wm, i);
    if (widget_is_system_bar(bar)) canvas_fill_rect(c, bar->x, bar->y, bar->w, bar->h);
  }
  return RET_OK;
}

ret_t renew_background(dialog_highlighter_t* h, widget_t* wm) {
  // The dialog becomes the manager's current window first, so the previous window is found
  // relative to it. If that fails, no snapshot is taken.
  if (widget_set_prop_pointer(wm, "curr_win", h->dialog) != RET_OK) return RET_FAIL;
  // The window set with set_win takes precedence over the manager's choice.
  widget_t* win = h->win != NULL ? h->win : window_manager_get_prev_window(wm);
  bitmap_t img = {};
  ret_t ret = window_manager_snap_prev_window(wm, win, &img);
  // The window manager hands the snapshot to its current highlighter; without one it is ours.
  if (window_manager_get_dialog_highlighter(wm) == NULL && img.buffer != NULL) bitmap_destroy(&img);
  return ret;
}

ret_t draw_background(dialog_highlighter_t* h, canvas_t* c, float percent) {
  // The whole image is stretched over the whole canvas.
  rect_t src = rect_init(0, 0, h->img.w, h->img.h);
  rect_t dst = rect_init(0, 0, canvas_get_width(c), canvas_get_height(c));
  // While the dialog is still opening, the image is drawn inside the intersection of the canvas
  // clip and clip_rect, and the canvas clip is restored afterwards.
  if (percent == 1.0f) return canvas_draw_image(c, &h->img, &src, &dst);
  rect_t saved;
  canvas_get_clip_rect(c, &saved);
  rect_t clip = rect_intersect(&saved, &h->clip_rect);
  canvas_set_clip_rect(c, &clip);
  canvas_draw_image(c, &h->img, &src, &dst);
  return canvas_set_clip_rect(c, &saved);
}

ret_t default_draw(dialog_highlighter_t* h, float percent) {
  dialog_highlighter_default_t* d = def(h);
  widget_t* wm = wm_of(h);
  // A new snapshot is taken only in a full paint, and only when update_background was asked for.
  if (percent == 1.0f && d->update_background && wm != NULL) renew_background(h, wm);
  canvas_t* c = h->canvas;
  return_value_if_fail(c != NULL, RET_BAD_PARAMS);
  if (h->img.buffer != NULL) draw_background(h, c, percent);
  if (percent == 1.0f && wm != NULL) window_manager_default_paint_system_bars(wm, c);
  // The bars get the end alpha combined with what lower dialogs left. With system_bar_alpha 255
  // and end_alpha 80, 255*175>>8 is 174, so the alpha is 81. After one lower dialog of alpha 80,
  // system_bar_alpha is 174, 174*175>>8 is 118, and the alpha is 137.
  if (is_constant(d)) {
    // The rest of the screen was dimmed in the snapshot already.
    return bar_mask(wm, c, (uint8_t)(255 - ((d->system_bar_alpha * (255 - d->end_alpha)) >> 8)));
  }
  // A rising mask is drawn again in each frame at the alpha for this percent.
  return mask(c, interp(d, percent));
}

ret_t default_prepare(dialog_highlighter_t* h, canvas_t* c) {
  return_value_if_fail(h != NULL && h->klass != NULL && c != NULL, RET_BAD_PARAMS);
  dialog_highlighter_default_t* d = def(h);
  // A rising mask is not baked in; draw paints it every frame.
  if (!is_constant(d)) return RET_OK;
  widget_t* wm = wm_of(h);
  if (wm != NULL) window_manager_default_paint_system_bars(wm, c);
  // start_alpha equals end_alpha here, so the final mask is baked into the snapshot.
  return mask(c, d->start_alpha);
}

ret_t default_draw_mask(dialog_highlighter_t* h, canvas_t* c, float percent) {
  return_value_if_fail(h != NULL && c != NULL, RET_BAD_PARAMS);
  dialog_highlighter_default_t* d = def(h);
  return mask(c, is_constant(d) ? d->end_alpha : interp(d, percent));
}

uint8_t default_get_alpha(dialog_highlighter_t* h, float percent) {
  dialog_highlighter_default_t* d = def(h);
  return is_constant(d) ? d->start_alpha : interp(d, percent);
}

bool default_is_dynamic(dialog_highlighter_t* h) { return !is_constant(def(h)); }

ret_t default_set_system_bar_alpha(dialog_highlighter_t* h, uint8_t alpha) {
  dialog_highlighter_default_t* d = def(h);
  // This multiplies the transparency that remains, so repeated calls compound. From 255, an alpha
  // of 80 leaves 255*175>>8, which is 174.
  d->system_bar_alpha = (uint8_t)((d->system_bar_alpha * (255 - alpha)) >> 8);
  return RET_OK;
}

const dialog_highlighter_vtable_t s_default_vtable = {
    .type = KIND_NAME,
    .desc = KIND_NAME,
    .size = sizeof(dialog_highlighter_default_t),
    .draw = default_draw,
    .prepare = default_prepare,
    .draw_mask = default_draw_mask,
    .get_alpha = default_get_alpha,
    .is_dynamic = default_is_dynamic,
    .destroy = NULL,
    .set_system_bar_alpha = default_set_system_bar_alpha,
};

}  // namespace

dialog_highlighter_t* dialog_highlighter_default_create(ve_object_t* args) {
  dialog_highlighter_t* h = dialog_highlighter_create(&s_default_vtable);
  return_value_if_fail(h != NULL, NULL);
  dialog_highlighter_default_t* d = def(h);
  // 255 means no lower dialog has darkened the bars yet.
  d->system_bar_alpha = 0xFF;
  // With NULL args every alpha stays 0, so both mask and bar_mask draw nothing.
  if (args != NULL) {
    // "start_alpha" and "end_alpha" fall back to "alpha", which falls back to 0. Each value is cut
    // to 8 bits, so 300 becomes 44.
    uint8_t alpha = (uint8_t)ve_object_get_prop_int(args, "alpha", 0);
    d->start_alpha = (uint8_t)ve_object_get_prop_int(args, "start_alpha", alpha);
    d->end_alpha = (uint8_t)ve_object_get_prop_int(args, "end_alpha", alpha);
    d->update_background = ve_object_get_prop_bool(args, "update_background", false);
  }
  return h;
}
