// The new window comes down from its top edge, its bottom part first.
#include "framework/window_animators/window_animator_kinds.h"

namespace {

const window_animator_vtable_t s_popdown = {
    .type = "popdown",
    .desc = "popdown",
    .size = sizeof(window_animator_t),
    .overlap = 1,
    .init = NULL,
    .update_percent = NULL,
    .draw_prev_window = window_animator_draw_prev_in_place,
    .draw_curr_window = window_animator_popdown_draw_curr_window,
};

}  // namespace

ret_t window_animator_popdown_draw_curr_window(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  // a is the number of visible rows. With h = 300 and percent 0.5, the window's rows 150 to 299
  // are drawn in its top 150 rows. Zero rows draw nothing.
  int32_t a = window_animator_round((float)w->h * wa->percent);
  if (a == 0) return RET_OK;
  float x = (float)w->x, y = (float)w->y;
  rectf_t src = rectf_init(x, y + (float)(w->h - a), (float)w->w, (float)a);
  rectf_t dst = rectf_init(x, y, (float)w->w, (float)a);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

window_animator_t* window_animator_popdown_create(bool open, ve_object_t* args) {
  (void)args;
  return window_animator_create(open, &s_popdown);
}
