// The new window grows from 90 % of its size in its centre while it fades in.
#include "framework/window_animators/window_animator_kinds.h"
#include "graphics/canvas/canvas.h"

namespace {

const float START_SCALE = 0.9f;
const uint8_t OPAQUE = 0xFF;

// Here percent is a scale, not a progress. Opening goes from 0.9 to 1 along the eased curve and
// closing from 1 to 0.9. With e = 0.5, both give 0.95.
ret_t update_percent(window_animator_t* wa) {
  float e = wa->easing(wa->time_percent);
  if (wa->open) {
    // Nothing at all in the first frame when the curve starts at 0.
    wa->percent = e == 0.0f ? 0.0f : START_SCALE + (1.0f - START_SCALE) * e;
  } else {
    wa->percent = 1.0f - (1.0f - START_SCALE) * e;
  }
  return RET_OK;
}

ret_t draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  lcd_t* lcd = wa->canvas->lcd;
  float p = wa->percent;
  // Alpha follows linear time, not the eased curve. Opening at half time gives 255 × 0.5,
  // truncated to 127, and closing runs the reverse.
  float tp = wa->open ? wa->time_percent : 1.0f - wa->time_percent;
  float x = (float)w->x, y = (float)w->y, ww = (float)w->w, h = (float)w->h;
  rectf_t src = rectf_init(x, y, ww, h);
  // The image is centred: width 200 at scale 0.9 is drawn 180 wide, 10 in from each side.
  rectf_t dst = rectf_init(x + (ww - ww * p) / 2, y + (h - h * p) / 2, ww * p, h * p);
  lcd_set_global_alpha(lcd, (uint8_t)(255 * tp));
  window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
  // Full alpha is restored so that later drawing is not faded.
  return lcd_set_global_alpha(lcd, OPAQUE);
}

const window_animator_vtable_t s_center_scale = {
    .type = "center_scale",
    .desc = "center_scale",
    .size = sizeof(window_animator_t),
    .overlap = 1,
    .init = NULL,
    .update_percent = update_percent,
    .draw_prev_window = window_animator_draw_prev_in_place,
    .draw_curr_window = draw_curr,
};

}  // namespace

window_animator_t* window_animator_center_scale_create(bool open, ve_object_t* args) {
  (void)args;
  return window_animator_create(open, &s_center_scale);
}
