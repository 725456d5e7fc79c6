// The four slide kinds: the new window slides in over the old one, which darkens as it goes.
#include <string.h>

#include "framework/events/events.h"
#include "framework/window_animators/window_animator_kinds.h"
#include "graphics/canvas/canvas.h"

namespace {

// The cast holds because the slide kinds allocate sizeof(window_animator_slide_t) and the common
// instance comes first.
window_animator_slide_t* slide_of(window_animator_t* wa) { return (window_animator_slide_t*)wa; }

// Alphas of 0 and 1 are not drawn.
ret_t dim(widget_t* prev, canvas_t* c, uint8_t alpha) {
  if (alpha <= 1) return RET_OK;
  canvas_set_fill_color(c, color_init(0, 0, 0, alpha));
  return canvas_fill_rect(c, prev->x, prev->y, prev->w, prev->h);
}

// A constant dimming is painted once, at the end of the window's next paint: the snapshot of
// the window below taken right after, so every frame shows it without a fill of its own.
ret_t dim_once_after_paint(void* ctx, event_t* e) {
  // The handler draws on the paint's canvas when it has one, or on the animator's canvas
  // otherwise. RET_REMOVE unhooks it after that one call.
  window_animator_t* wa = (window_animator_t*)ctx;
  paint_event_t* pe = (paint_event_t*)e;
  canvas_t* c = pe->canvas != NULL ? pe->canvas : wa->canvas;
  dim(wa->prev_win, c, slide_of(wa)->start_alpha);
  return RET_REMOVE;
}

ret_t slide_init(window_animator_t* wa) {
  window_animator_slide_t* s = slide_of(wa);
  if (s->start_alpha == s->end_alpha) {
    // init runs before the snapshots are taken, so this handler fires during the paint that makes
    // the snapshot of the window below.
    widget_on(wa->prev_win, EVT_PAINT_DONE, dim_once_after_paint, wa);
  }
  return RET_OK;
}

ret_t slide_draw_prev(window_animator_t* wa) {
  window_animator_draw_prev_in_place(wa);
  window_animator_slide_t* s = slide_of(wa);
  // A constant dimming is already part of the snapshot, so nothing more is drawn.
  if (s->start_alpha == s->end_alpha) return RET_OK;
  // The dimming is a linear blend between the two alphas. Start 0 and end 128 at percent 0.5 give
  // 64, and start 128 and end 0 at percent 0.25 give 96. Since the difference is an int, a falling
  // alpha works too.
  float a = (float)(s->end_alpha - s->start_alpha) * wa->percent + (float)s->start_alpha;
  return dim(wa->prev_win, wa->canvas, (uint8_t)(int32_t)a);
}

ret_t slide_left_draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  // The new window enters from the right. With w = 400 and percent 0.25, t is 300, so the left 100
  // columns are drawn at x + 300.
  int32_t t = window_animator_round((float)w->w * (1.0f - wa->percent));
  int32_t b = w->w - t;
  if (b == 0) return RET_OK;
  float x = (float)w->x, y = (float)w->y;
  rectf_t src = rectf_init(x, y, (float)b, (float)w->h);
  rectf_t dst = rectf_init(x + (float)t, y, (float)b, (float)w->h);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

ret_t slide_right_draw_curr(window_animator_t* wa) {
  widget_t* w = wa->curr_win;
  // The new window enters from the left, its rightmost b columns drawn at its left edge.
  int32_t b = window_animator_round((float)w->w * wa->percent);
  if (b == 0) return RET_OK;
  float x = (float)w->x, y = (float)w->y;
  rectf_t src = rectf_init(x + (float)(w->w - b), y, (float)b, (float)w->h);
  rectf_t dst = rectf_init(x, y, (float)b, (float)w->h);
  return window_animator_draw_image(wa, &wa->curr_img, &src, &dst);
}

// The four kinds differ only in how the current window is drawn. slide_up reuses popup's drawing
// and slide_down reuses popdown's.
constexpr window_animator_vtable_t slide_kind(const char* name, window_animator_op_t draw_curr) {
  return {
      .type = name,
      .desc = name,
      .size = sizeof(window_animator_slide_t),
      .overlap = 1,
      .init = slide_init,
      .update_percent = NULL,
      .draw_prev_window = slide_draw_prev,
      .draw_curr_window = draw_curr,
  };
}

const window_animator_vtable_t s_slide_up =
    slide_kind("slide_up", window_animator_popup_draw_curr_window);
const window_animator_vtable_t s_slide_down =
    slide_kind("slide_down", window_animator_popdown_draw_curr_window);
const window_animator_vtable_t s_slide_left = slide_kind("slide_left", slide_left_draw_curr);
const window_animator_vtable_t s_slide_right = slide_kind("slide_right", slide_right_draw_curr);

window_animator_t* slide_create(bool open, ve_object_t* args,
                                const window_animator_vtable_t* klass) {
  window_animator_t* wa = window_animator_create(open, klass);
  // Without args, the alphas stay as window_animator_create left them.
  if (wa != NULL && args != NULL) {
    window_animator_slide_t* s = slide_of(wa);
    // "alpha" is the default for both ends, and start_alpha or end_alpha override it. For example,
    // alpha=80 with end_alpha=0 dims from 80 down to 0.
    uint8_t alpha = ve_object_get_prop_uint8(args, "alpha", 0);
    s->start_alpha = ve_object_get_prop_uint8(args, "start_alpha", alpha);
    s->end_alpha = ve_object_get_prop_uint8(args, "end_alpha", alpha);
  }
  return wa;
}

}  // namespace

window_animator_t* window_animator_slide_up_create(bool open, ve_object_t* args) {
  return slide_create(open, args, &s_slide_up);
}

window_animator_t* window_animator_slide_down_create(bool open, ve_object_t* args) {
  return slide_create(open, args, &s_slide_down);
}

window_animator_t* window_animator_slide_left_create(bool open, ve_object_t* args) {
  return slide_create(open, args, &s_slide_left);
}

window_animator_t* window_animator_slide_right_create(bool open, ve_object_t* args) {
  return slide_create(open, args, &s_slide_right);
}
