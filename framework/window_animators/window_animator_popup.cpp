// The new window rises from its bottom edge, its top part first.
#include "framework/window_animators/window_animator_kinds.h"

namespace {

const window_animator_vtable_t s_popup = {
    .type = "popup",
    .desc = "popup",
    .size = sizeof(window_animator_t),
    .overlap = 1,
    .init = NULL,
    .update_percent = NULL,
    .draw_prev_window = window_animator_draw_prev_in_place,
    .draw_curr_window = window_animator_popup_draw_curr_window,
};

}  // namespace

ret_t window_animator_popup_draw_curr_window(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  // t is the number of rows still uncovered at the top and b the number shown. With h = 300 and
  // percent 0.25, t is 225, so the top 75 rows of the window are drawn at y + 225.
  int32_t t = window_animator_round((float)w->h * (1.0f - wa->percent));
  int32_t b = w->h - t;
  // Zero rows draw nothing.
  if (b == 0) return RET_OK;
  float x = (float)w->x, y = (float)w->y;
  rectf_t src = rectf_init(x, y, (float)w->w, (float)b);
  rectf_t dst = rectf_init(x, y + (float)t, (float)w->w, (float)b);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

window_animator_t* window_animator_popup_create(bool open, ve_object_t* args) {
  (void)args;
  return window_animator_create(open, &s_popup);
}
