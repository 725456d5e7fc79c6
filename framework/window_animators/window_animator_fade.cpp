// The new window fades in over the old one (or out of it when closing).
#include "framework/window_animators/window_animator_kinds.h"
#include "graphics/canvas/canvas.h"

namespace {

const uint8_t OPAQUE = 0xFF;

// The alpha is percent × 255, truncated, so 0.5 gives 127. The curve is set at creation below.
ret_t draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  lcd_t* lcd = wa->canvas->lcd;
  rectf_t r = rectf_init((float)w->x, (float)w->y, (float)w->w, (float)w->h);
  lcd_set_global_alpha(lcd, (uint8_t)(wa->percent * 255));
  // Using the same rectangle as source and destination draws the window in place, with no change
  // of geometry.
  window_animator_draw_image(wa, &wa->curr_img, &r, &r);
  // Full alpha is restored so that later drawing is not faded.
  return lcd_set_global_alpha(lcd, OPAQUE);
}

const window_animator_vtable_t s_fade = {
    .type = "fade",
    .desc = "fade",
    .size = sizeof(window_animator_t),
    .overlap = 1,
    .init = NULL,
    .update_percent = NULL,
    .draw_prev_window = window_animator_draw_prev_in_place,
    .draw_curr_window = draw_curr,
};

}  // namespace

window_animator_t* window_animator_fade_create(bool open, ve_object_t* args) {
  (void)args;
  window_animator_t* wa = window_animator_create(open, &s_fade);
  // Quadratic-in easing makes the fade start slowly and then speed up.
  if (wa != NULL) wa->easing = easing_get(EASING_QUADRATIC_IN);
  return wa;
}
