// The new window rises from the bottom while the old one moves up, under the system bars.
#include "framework/window_animators/window_animator_kinds.h"

namespace {

// The cast holds because vtranslate allocates sizeof(window_animator_vtranslate_t) with the common
// instance first.
window_animator_vtranslate_t* vt_of(window_animator_t* wa) {
  return (window_animator_vtranslate_t*)wa;
}

ret_t draw_prev(window_animator_t* wa) {
  widget_t* w = wa->prev_win;
  uint32_t range = vt_of(wa)->prev_win_y_range;
  // When the range is 0, the old window moves up by the new window's height, the same distance the
  // new window rises.
  if (range == 0) range = (uint32_t)wa->curr_win->h;
  // e is the number of rows the old window has moved up. With a range of 400 and percent 0.5, its
  // rows from y + 200 are drawn at y, 200 rows shorter.
  float e = (float)window_animator_round((float)range * wa->percent);
  rectf_t src = rectf_init((float)w->x, (float)w->y + e, (float)w->w, (float)w->h - e);
  rectf_t dst = rectf_init((float)w->x, (float)w->y, (float)w->w, (float)w->h - e);
  return window_animator_draw_image(wa, &wa->prev_img, &src, &dst);
}

ret_t draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  float b = (float)window_animator_round((float)w->h * wa->percent);
  // The parent's height is the bottom edge the window rises from, so the parent must exist. With h
  // = 400 and percent 0.5, the window's top 200 rows are drawn at screen_h - 200.
  float screen_h = (float)w->parent->h;
  rectf_t src = rectf_init((float)w->x, (float)w->y, (float)w->w, b);
  rectf_t dst = rectf_init((float)w->x, screen_h - b, (float)w->w, b);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

const window_animator_vtable_t s_vtranslate = {
    .type = "vtranslate",
    .desc = "vtranslate",
    .size = sizeof(window_animator_vtranslate_t),
    .overlap = 0,
    .init = NULL,
    .update_percent = window_animator_translate_percent,
    .draw_prev_window = draw_prev,
    .draw_curr_window = draw_curr,
};

}  // namespace

window_animator_t* window_animator_vtranslate_create(bool open, ve_object_t* args) {
  window_animator_t* wa = window_animator_create(open, &s_vtranslate);
  if (wa != NULL && args != NULL) {
    // The parameter is optional, and 0 falls back to the current window's height when drawing.
    vt_of(wa)->prev_win_y_range = ve_object_get_prop_uint32(args, "prev_win_y_range", 0);
  }
  return wa;
}
