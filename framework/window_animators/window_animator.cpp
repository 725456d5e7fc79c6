/*
 * Runs window open and close animations. A kind is chosen by a function-call descriptor, built
 * through the factory, then prepared with the canvas, the window below and the moving window,
 * snapshotting both. Each frame the caller brackets update between begin_frame and end_frame.
 * Update turns elapsed time into an eased percent and lets the kind draw both snapshots, with the
 * dialog highlighter standing in for the window below when there is one. Destroy releases the
 * snapshots and, after a close, destroys the closed window.
 */
#include "framework/window_animators/window_animator.h"

#include <string.h>

#include "core/func_call_parser.h"
#include "core/mem.h"
#include "core/utils.h"
#include "core/value.h"
#include "framework/base/enums.h"
#include "framework/dialog_highlighters/dialog_highlighter.h"
#include "framework/window_animators/window_animator_factory.h"
#include "framework/window_manager/window_manager_default.h"
#include "graphics/canvas/canvas.h"

namespace {

// Used by prepare when the descriptor gave no duration, or gave 0.
const uint32_t DEFAULT_DURATION_MS = 500;
const float LAST_PERCENT = 0.999f;
// The frame mode of animation frames: drawn straight to the screen, whole.
const uint32_t ANIMATION_DRAW_MODE = 1;

bool draws_bars_over(window_animator_t* wa) {
  // Only the vertical slide lets the new window rise under the bars.
  return strcmp(wa->klass->type, "vtranslate") == 0;
}

// Bars are drawn only when the moving window sits directly under a window manager; otherwise the
// frame has none.
ret_t paint_system_bars(window_animator_t* wa) {
  widget_t* wm = wa->curr_win != NULL ? wa->curr_win->parent : NULL;
  if (wm == NULL || !widget_is_window_manager(wm)) return RET_OK;
  return window_manager_default_paint_system_bars(wm, wa->canvas);
}

void apply_params(window_animator_t* wa, ve_object_t* args) {
  // Duration is applied only when given; an unknown easing name keeps the default cubic-out.
  if (ve_object_has_prop(args, "duration")) {
    wa->duration = (uint32_t)ve_object_get_prop_int(args, "duration", 0);
  }
  const char* easing = ve_object_get_prop_str(args, "easing");
  const name_value_entry_t* entry = easing != NULL ? easing_type_find_by_name(easing) : NULL;
  if (entry != NULL) wa->easing = easing_get(entry->value);
}

// The highlighter may go first (its dialog destroyed, or another dialog taking the window
// manager's one); the snapshot below was its background and went with it.
ret_t on_highlighter_destroy(void* ctx, event_t* e) {
  auto* wa = (window_animator_t*)ctx;
  // Only the highlighter this animator recorded counts; clearing prev_img keeps destroy from
  // freeing a buffer that went with the highlighter.
  if (wa->dialog_highlighter == (dialog_highlighter_t*)e->target) {
    wa->dialog_highlighter = NULL;
    wa->prev_img = {};
  }
  return RET_REMOVE;
}

window_animator_t* create_and_prepare(const char* desc, bool open, canvas_t* c, widget_t* prev,
                                      widget_t* curr) {
  window_animator_t* wa = window_animator_create_from_desc(desc, open);
  if (wa != NULL) window_animator_prepare(wa, c, prev, curr);
  return wa;
}

}  // namespace

window_animator_t* window_animator_create(bool open, const window_animator_vtable_t* klass) {
  // klass->size lets a kind extend the struct with its own fields; it must cover at least the
  // base, and calloc zeroes all of them.
  return_value_if_fail(klass != NULL && klass->size >= sizeof(window_animator_t), NULL);
  auto* wa = (window_animator_t*)ve_mem_calloc(1, klass->size, __func__, __LINE__);
  return_value_if_fail(wa != NULL, NULL);
  wa->klass = klass;
  wa->open = open;
  wa->easing = easing_get(EASING_CUBIC_OUT);
  return wa;
}

window_animator_t* window_animator_create_from_desc(const char* desc, bool open) {
  window_animator_factory_t* factory = window_animator_factory();
  if (factory == NULL || desc == NULL || desc[0] == '\0') return NULL;
  // The descriptor is parsed like a call; its name selects the kind and its arguments, such as
  // duration and easing, tune it.
  ve_object_t* args = func_call_parse(desc, ve_strlen(desc));
  return_value_if_fail(args != NULL, NULL);
  window_animator_t* wa = NULL;
  if (args->name != NULL && args->name[0] != '\0') {
    wa = window_animator_factory_create_animator(factory, open, args);
  }
  if (wa != NULL) apply_params(wa, args);
  ve_object_unref(args);
  return wa;
}

window_animator_t* window_animator_create_for_open(const char* desc, canvas_t* c, widget_t* prev,
                                                   widget_t* curr) {
  return create_and_prepare(desc, true, c, prev, curr);
}

window_animator_t* window_animator_create_for_close(const char* desc, canvas_t* c,
                                                    widget_t* prev, widget_t* curr) {
  return create_and_prepare(desc, false, c, prev, curr);
}

ret_t window_animator_prepare(window_animator_t* wa, canvas_t* c, widget_t* prev,
                              widget_t* curr) {
  return_value_if_fail(wa != NULL && wa->klass != NULL && c != NULL && prev != NULL &&
                           curr != NULL,
                       RET_BAD_PARAMS);
  wa->canvas = c;
  wa->prev_win = prev;
  wa->curr_win = curr;
  // Snapshots are in physical pixels, so ratio later scales source rects; a canvas without an lcd
  // counts as ratio 1.
  wa->ratio = c->lcd != NULL ? c->lcd->ratio : 1.0f;
  if (wa->duration == 0) wa->duration = DEFAULT_DURATION_MS;
  if (wa->klass->init != NULL) wa->klass->init(wa);
  widget_t* wm = prev->parent;
  // Both snapshots come from the window manager that owns the window below.
  window_manager_snap_prev_window(wm, prev, &wa->prev_img);
  window_manager_snap_curr_window(wm, curr, &wa->curr_img);
  wa->dialog_highlighter = window_manager_get_dialog_highlighter(wm);
  if (wa->dialog_highlighter != NULL) {
    emitter_on(&wa->dialog_highlighter->emitter, EVT_DESTROY, on_highlighter_destroy, wa);
  }
  return RET_OK;
}

ret_t window_animator_begin_frame(window_animator_t* wa) {
  if (wa == NULL || wa->klass == NULL) return RET_OK;
  canvas_begin_frame(wa->canvas, NULL, ANIMATION_DRAW_MODE);
  if (!draws_bars_over(wa)) paint_system_bars(wa);
  return RET_OK;
}

ret_t window_animator_end_frame(window_animator_t* wa) {
  if (wa == NULL || wa->klass == NULL) return RET_OK;
  if (draws_bars_over(wa)) paint_system_bars(wa);
  canvas_end_frame(wa->canvas);
  return RET_OK;
}

ret_t window_animator_percent_common(window_animator_t* wa) {
  float e = wa->easing(wa->time_percent);
  // A close runs the same curve backwards: an eased value of 0.8 gives percent 0.2.
  wa->percent = wa->open ? e : 1.0f - e;
  return RET_OK;
}

ret_t window_animator_update(window_animator_t* wa, uint64_t now) {
  return_value_if_fail(wa != NULL && wa->klass != NULL, RET_FAIL);
  // The first update fixes the start time, so the first frame has time_percent 0.
  if (wa->start_time == 0) wa->start_time = now;
  // For example, a duration of 500 with 250 ms elapsed gives 0.5; past 500 ms the value clamps to
  // 1.
  wa->time_percent = (float)(now - wa->start_time) / (float)wa->duration;
  if (wa->time_percent > 1.0f) wa->time_percent = 1.0f;
  if (wa->klass->update_percent != NULL) {
    wa->klass->update_percent(wa);
  } else {
    window_animator_percent_common(wa);
  }
  // The last frame stays short of complete: the next normal paint shows the final state.
  if (wa->percent >= 1.0f) wa->percent = LAST_PERCENT;
  if (wa->percent < 0.0f) wa->percent = 0.0f;
  // A dialog highlighter replaces the kind's drawing of the window below with its own highlight at
  // this percent.
  if (wa->dialog_highlighter != NULL) {
    dialog_highlighter_draw(wa->dialog_highlighter, wa->percent);
  } else if (wa->klass->draw_prev_window != NULL) {
    wa->klass->draw_prev_window(wa);
  }
  if (wa->klass->draw_curr_window != NULL) wa->klass->draw_curr_window(wa);
  return wa->time_percent >= 1.0f ? RET_DONE : RET_OK;
}

ret_t window_animator_destroy(window_animator_t* wa) {
  return_value_if_fail(wa != NULL, RET_FAIL);
  // A kind may have left a one-shot handler on the window below.
  if (wa->prev_win != NULL) widget_off_by_ctx(wa->prev_win, wa);
  // After a close animation the closed window is destroyed here and the window below is repainted
  // in full.
  if (!wa->open) {
    if (wa->prev_win != NULL) widget_invalidate_force(wa->prev_win, NULL);
    if (wa->curr_win != NULL) widget_destroy(wa->curr_win);
  }
  if (wa->curr_img.buffer != NULL) bitmap_destroy(&wa->curr_img);
  if (wa->dialog_highlighter != NULL) {
    emitter_off_by_func(&wa->dialog_highlighter->emitter, EVT_DESTROY, on_highlighter_destroy, wa);
  }
  // With a highlighter the snapshot below is the highlighter's own background.
  if (wa->dialog_highlighter == NULL && wa->prev_img.buffer != NULL) bitmap_destroy(&wa->prev_img);
  // Zeroes the kind's whole allocation, extra fields included, before freeing it.
  memset(wa, 0, wa->klass != NULL ? wa->klass->size : sizeof(*wa));
  ve_mem_free(wa);
  return RET_OK;
}

// Positions far outside the screen (descriptor ranges are not bounded) saturate.
int32_t window_animator_round(float v) {
  // Adding or subtracting 0.5 before conversion rounds halves away from zero, e.g. 2.5 to 3 and
  // -2.5 to -3.
  return value_truncate_i32(v >= 0.0f ? v + 0.5f : v - 0.5f);
}

ret_t window_animator_draw_image(window_animator_t* wa, bitmap_t* img, const rectf_t* src,
                                 const rectf_t* dst) {
  rectf_t s = *src;
  // Only the source is scaled: with ratio 2, a source of (10, 10, 100, 50) reads (20, 20, 200,
  // 100) from the snapshot, while dst stays in the given coordinates.
  rectf_scale(&s, wa->ratio);
  return lcd_draw_image(wa->canvas->lcd, img, &s, dst);
}

ret_t window_animator_draw_prev_in_place(window_animator_t* wa) {
  widget_t* w = wa->prev_win;
  // The same rect as source and destination draws the window below unmoved, where it sits.
  rectf_t r = rectf_init((float)w->x, (float)w->y, (float)w->w, (float)w->h);
  return window_animator_draw_image(wa, &wa->prev_img, &r, &r);
}
