// The new window pushes the old one out sideways.
#include "framework/window_animators/window_animator_kinds.h"

namespace {

const float START_PERCENT = 0.2f;

ret_t draw_prev(window_animator_t* wa) {
  widget_t* w = wa->prev_win;
  // b is the width already pushed off the left. With a width of 480 and percent 0.5, the right 240
  // columns are drawn from x = 0.
  float b = (float)window_animator_round((float)w->w * wa->percent);
  rectf_t src = rectf_init(b, (float)w->y, (float)w->w - b, (float)w->h);
  rectf_t dst = rectf_init(0, (float)w->y, (float)w->w - b, (float)w->h);
  return window_animator_draw_image(wa, &wa->prev_img, &src, &dst);
}

ret_t draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  // b is the width not yet entered. With percent 0.2 and a width of 480, b is 384, so the left 96
  // columns of the new window are drawn at x = 384.
  float b = (float)window_animator_round((float)w->w * (1.0f - wa->percent));
  rectf_t src = rectf_init(0, (float)w->y, (float)w->w - b, (float)w->h);
  rectf_t dst = rectf_init(b, (float)w->y, (float)w->w - b, (float)w->h);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

const window_animator_vtable_t s_htranslate = {
    .type = "htranslate",
    .desc = "htranslate",
    .size = sizeof(window_animator_t),
    .overlap = 0,
    .init = NULL,
    .update_percent = window_animator_translate_percent,
    .draw_prev_window = draw_prev,
    .draw_curr_window = draw_curr,
};

}  // namespace

// Progress starts a fifth of the way in: e = 0 gives 0.2 and e = 0.5 gives 0.6. Closing mirrors
// this, from 0.8 down to 0.
ret_t window_animator_translate_percent(window_animator_t* wa) {
  float v = START_PERCENT + (1.0f - START_PERCENT) * wa->easing(wa->time_percent);
  wa->percent = wa->open ? v : 1.0f - v;
  return RET_OK;
}

window_animator_t* window_animator_htranslate_create(bool open, ve_object_t* args) {
  (void)args;
  return window_animator_create(open, &s_htranslate);
}
