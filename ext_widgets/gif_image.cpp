// The GIF widget. The frame timer keeps ticking while paused or stopped (only the frame stops
// advancing), and its period follows the delay of the frame on show. A pass through the frames
// is counted when the frames wrap, so "loop" is a number of complete plays.
#include "ext_widgets/gif_image.h"

#include "core/timer.h"
#include "core/value.h"
#include "framework/widget/widget_paint.h"
#include "framework/widget/widget_resources.h"
#include "graphics/vgcanvas.h"

namespace {

// NULL for widgets that are not GIF widgets.
gif_image_t* gif_of(widget_t* widget) { return (gif_image_t*)gif_image_cast(widget); }

ret_t on_frame_timer(const timer_info_t* timer) {
  widget_t* widget = WIDGET(timer->ctx);
  gif_image_t* gif = gif_of(widget);
  // index grows without bound here; settle_frame wraps it at paint time and counts the passes. The
  // widget is repainted only while visible, but the timer repeats in every case.
  if (gif->running) gif->index++;
  if (widget->visible) widget_invalidate_force(widget, NULL);
  return RET_REPEAT;
}

// index is reset as well, so the next multi-frame paint starts a new timer from the first frame.
void remove_timer(gif_image_t* gif) {
  if (gif->timer_id != 0) timer_remove(gif->timer_id);
  gif->timer_id = 0;
  gif->index = 0;
}

// Brings index into the frames, counting the passes that ended since the last paint.
void settle_frame(gif_image_t* gif, uint32_t frames) {
  if (frames == 0) {
    gif->index = 0;
  } else {
    // Example: 4 frames, index 9, loop 3 give passes 2, index 1 and loop 1. With loop 2 instead,
    // loop reaches 0 and index is pinned to the last frame, 3; each later paint pins it again
    // while the timer keeps advancing it. Zero frames give index 0.
    uint32_t passes = gif->index / frames;
    gif->index %= frames;
    if (gif->loop != GIF_LOOP_ENDLESS) gif->loop = passes >= gif->loop ? 0 : gif->loop - passes;
  }
  if (gif->loop == 0) gif->index = frames > 0 ? frames - 1 : 0;
}

void follow_frame_delay(gif_image_t* gif, const bitmap_t* bitmap) {
  widget_t* widget = &gif->image_base.widget;
  if (bitmap->frame_count <= 1) {
    if (gif->timer_id != 0) remove_timer(gif);
    return;
  }
  // The delay of the frame about to be shown; a missing delay table or a negative delay counts as
  // 0.
  int32_t d = bitmap->frame_delays != NULL ? bitmap->frame_delays[gif->index] : 0;
  uint32_t delay = d > 0 ? (uint32_t)d : 0;
  // A new timer always starts from the first frame, whatever index settle_frame left.
  if (gif->timer_id == 0) {
    gif->index = 0;
    gif->delay = delay;
    gif->timer_id = widget_add_timer(widget, on_frame_timer, delay);
  } else if (gif->delay != delay) {
    gif->delay = delay;
    timer_modify(gif->timer_id, delay);
  }
}

ret_t gif_image_on_paint_self(widget_t* widget, canvas_t* c) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL && c != NULL, RET_BAD_PARAMS);
  const char* name = gif->image_base.image;
  // Without an image name only the icon and text are painted.
  if (name == NULL || *name == '\0') return widget_paint_icon_text(widget, c, NULL, NULL);
  bitmap_t bitmap;
  if (widget_load_image(widget, name, &bitmap) != RET_OK) return RET_BAD_PARAMS;
  // A single-frame image stops the timer and returns without drawing here.
  if (!bitmap.is_multi_frame) {
    if (gif->timer_id != 0) remove_timer(gif);
    return RET_OK;
  }
  settle_frame(gif, bitmap.frame_count);
  follow_frame_delay(gif, &bitmap);
  // The frames are stacked in one bitmap: frame 3 with frame_height 50 is the band from y 150 to
  // 200.
  rect_t src = rect_init(0, bitmap.frame_height * (int32_t)gif->index, bitmap.w,
                         bitmap.frame_height);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  // When image_base_need_transform asks for it and a vector canvas exists, the frame is drawn
  // through image_base_transform and stretched to the widget; icon and text are painted only on
  // the other path.
  if (vg != NULL && image_base_need_transform(widget)) {
    vgcanvas_save(vg);
    image_base_transform(widget, c);
    vgcanvas_draw_icon(vg, &bitmap, (float)src.x, (float)src.y, (float)src.w, (float)src.h, 0, 0,
                       (float)widget->w, (float)widget->h);
    return vgcanvas_restore(vg);
  }
  rect_t dst = rect_init(0, 0, widget->w, widget->h);
  canvas_draw_image_scale_down(c, &bitmap, &src, &dst);
  return widget_paint_icon_text(widget, c, NULL, NULL);
}

ret_t gif_image_get_prop(widget_t* widget, const char* name, value_t* v) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "running") == 0) {
    value_set_bool(v, gif->running);
  } else if (strcmp(name, "loop") == 0) {
    value_set_uint32(v, gif->loop);
  } else {
    return image_base_get_prop(widget, name, v);
  }
  return RET_OK;
}

ret_t gif_image_set_prop(widget_t* widget, const char* name, const value_t* v) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "running") == 0) {
    // Written directly with no repaint; the timer keeps running either way.
    gif->running = value_bool(v);
    return RET_OK;
  }
  if (strcmp(name, "loop") == 0) return gif_image_set_loop(widget, value_uint32(v));
  return image_base_set_prop(widget, name, v);
}

ret_t gif_image_on_destroy(widget_t* widget) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL, RET_BAD_PARAMS);
  // The timer is removed before the base teardown so that no tick reaches the destroyed widget.
  remove_timer(gif);
  return image_base_on_destroy(widget);
}

// "running" is not listed, so clones and loaded descriptions start playing.
const char* const s_gif_image_props[] = {"image",    "scale_x",   "scale_y",
                                         "anchor_x", "anchor_y",  "rotation",
                                         "clickable", "selectable", "loop", NULL};

const widget_vtable_t s_gif_image_vtable = {
    .size = sizeof(gif_image_t),
    .type = "gif",
    .clone_props = s_gif_image_props,
    .persistent_props = s_gif_image_props,
    .flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
    .parent = image_base_get_widget_vtable(),
    .create = gif_image_create,
    .get_prop = gif_image_get_prop,
    .set_prop = gif_image_set_prop,
    .on_copy = image_base_on_copy,
    .on_paint_self = gif_image_on_paint_self,
    .on_event = image_base_on_event,
    .on_destroy = gif_image_on_destroy,
};

}  // namespace

widget_t* gif_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_gif_image_vtable, x, y, w, h);
  return_value_if_fail(image_base_init(widget) != NULL, NULL);
  gif_image_t* gif = gif_of(widget);
  // Plays endlessly from creation.
  gif->running = 1;
  gif->loop = GIF_LOOP_ENDLESS;
  return widget;
}

widget_t* gif_image_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_gif_image_vtable) ? widget : NULL;
}

const widget_vtable_t* gif_image_get_widget_vtable(void) { return &s_gif_image_vtable; }

ret_t gif_image_play(widget_t* widget) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL, RET_BAD_PARAMS);
  gif->running = 1;
  return RET_OK;
}

ret_t gif_image_pause(widget_t* widget) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL, RET_BAD_PARAMS);
  gif->running = 0;
  return RET_OK;
}

ret_t gif_image_stop(widget_t* widget) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL, RET_BAD_PARAMS);
  // Stop differs from pause only in rewinding to the first frame.
  gif->index = 0;
  gif->running = 0;
  return RET_OK;
}

ret_t gif_image_set_loop(widget_t* widget, uint32_t loop) {
  gif_image_t* gif = gif_of(widget);
  return_value_if_fail(gif != NULL, RET_BAD_PARAMS);
  // Counting starts over from this value; 0 shows the last frame at the next paint, and
  // GIF_LOOP_ENDLESS is never decremented.
  gif->loop = loop;
  return RET_OK;
}
