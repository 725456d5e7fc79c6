// The switch. A tap slides the knob to the other end; a drag follows the pointer and snaps to
// the nearer end, a flick counting for its speed. The value changes only when a slide ends.
#include "ext_widgets/switch.h"

#include <cmath>
#include <cstring>

#include "core/value.h"
#include "framework/animators/widget_animator_scroll.h"
#include "framework/events/events.h"
#include "framework/style/style.h"
#include "framework/widget/widget_resources.h"
#include "graphics/canvas/canvas.h"
#include "graphics/vgcanvas.h"
#include "widgets/value_change.h"

namespace {

// With this ratio, a 60-pixel-wide switch has a slide range of 20 pixels.
const float DEFAULT_MAX_XOFFSET_RATIO = 1.0f / 3.0f;
// Slide length in ms for both a click and the snap after a drag.
const uint32_t SLIDE_DURATION = 300;
// Below this radius a rounded track is not worth the vector path: the plain fill looks alike.
const int32_t MIN_VECTOR_RADIUS = 3;
// A scaled or well-rounded background image needs the vector path; otherwise a plain blit.
const int32_t MIN_IMAGE_RADIUS = 5;

switch_t* switch_of(widget_t* widget) { return (switch_t*)switch_cast(widget); }

int32_t max_xoffset(const switch_t* sw) {
  // The result is truncated. For example, a ratio of 1/3 with w = 80 gives 26.
  return (int32_t)(sw->max_xoffset_ratio * sw->widget.w);
}

// Value on (non-zero) puts the knob at offset 0; value off puts it at the maximum.
void snap_to_value(switch_t* sw) { sw->xoffset = sw->value ? 0 : max_xoffset(sw); }

// The value is read from where the slide ended, not from a target stored beforehand. Clearing wa
// first lets drags move the knob again.
ret_t on_scroll_end(void* ctx, event_t*) {
  widget_t* widget = WIDGET(ctx);
  switch_t* sw = switch_of(widget);
  if (sw == NULL) return RET_REMOVE;
  sw->wa = NULL;
  switch_set_value(widget, sw->xoffset == 0);
  return RET_REMOVE;
}

void on_pointer_move(switch_t* sw, const pointer_event_t* e) {
  velocity_update(&sw->velocity, (uint32_t)e->e.time, e->x, e->y);
  // Moving the pointer left raises the offset toward the off end. The offset is not moved while a
  // slide animator is running, so a drag cannot fight it.
  if (sw->wa == NULL && e->x != sw->xdown) sw->xoffset = sw->xoffset_save + sw->xdown - e->x;
  int32_t max = max_xoffset(sw);
  // The offset is clamped to [0, max] on every move, even when it was not changed.
  if (sw->xoffset < 0) sw->xoffset = 0;
  if (sw->xoffset > max) sw->xoffset = max;
}

ret_t on_pointer_up(switch_t* sw, const pointer_event_t* e) {
  widget_t* widget = &sw->widget;
  velocity_update(&sw->velocity, (uint32_t)e->e.time, e->x, e->y);
  // No horizontal travel counts as a tap. A click event is sent instead, and the EVT_CLICK case
  // slides the knob to the other end.
  if (e->x == sw->xdown) {
    pointer_event_t click;
    pointer_event_init(&click, EVT_CLICK, widget, e->x, e->y);
    return widget_dispatch(widget, &click.e);
  }
  int32_t max = max_xoffset(sw);
  // The velocity is subtracted so a flick throws the knob. For example, with max = 20, xoffset = 8
  // and vx = -5, a = 13, which is at least 10, so the knob slides to the off end. With vx = +5, a
  // = 3 and it slides to on.
  int32_t a = (int32_t)(sw->xoffset - sw->velocity.vx);
  return switch_scroll_to(widget, a < max / 2 ? 0 : max);
}

void release_grab(widget_t* widget) {
  if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
}

void begin_press(switch_t* sw, const pointer_event_t* e) {
  widget_t* widget = &sw->widget;
  sw->pressed = 1;
  sw->point_down_aborted = 0;
  // The grab makes the parent route later pointer events to the switch even when the pointer
  // leaves it.
  if (widget->parent != NULL) widget_grab(widget->parent, widget);
  velocity_reset(&sw->velocity);
  sw->xdown = e->x;
  // These saved values are the base for each move and the restore point on abort.
  sw->xoffset_save = sw->xoffset;
  velocity_update(&sw->velocity, (uint32_t)e->e.time, e->x, e->y);
}

ret_t end_press(switch_t* sw, const pointer_event_t* e) {
  widget_t* widget = &sw->widget;
  sw->pressed = 0;
  // After an abort the grab is already released and the press ended, so the up event only restores
  // the offset and does nothing else.
  if (sw->point_down_aborted) {
    sw->xoffset = sw->xoffset_save;
    return RET_OK;
  }
  // The up position is applied as a final move, so the snap decision sees where the pointer was
  // released.
  on_pointer_move(sw, e);
  ret_t ret = on_pointer_up(sw, e);
  release_grab(widget);
  return ret;
}

ret_t switch_on_event(widget_t* widget, event_t* e) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      begin_press(sw, (pointer_event_t*)e);
      return RET_OK;
    case EVT_POINTER_MOVE:
      if (!sw->pressed || sw->point_down_aborted) return RET_OK;
      on_pointer_move(sw, (pointer_event_t*)e);
      widget_invalidate(widget, NULL);
      // RET_STOP keeps moves made during a drag from reaching other handlers.
      return RET_STOP;
    case EVT_POINTER_UP:
      return end_press(sw, (pointer_event_t*)e);
    case EVT_POINTER_DOWN_ABORT:
      // An abort undoes the drag by going back to the offset saved at press time. Later moves and
      // the up are ignored until the next down.
      if (sw->pressed) {
        sw->pressed = 0;
        sw->point_down_aborted = 1;
        sw->xoffset = sw->xoffset_save;
        release_grab(widget);
      }
      return RET_OK;
    case EVT_CLICK:
      // The knob slides to the end opposite the current value; on_scroll_end then flips the value.
      switch_scroll_to(widget, sw->value ? max_xoffset(sw) : 0);
      return RET_OK;
    case EVT_RESIZE:
    case EVT_MOVE_RESIZE:
      // After a size change the offset is recomputed from the value, because max_xoffset depends
      // on the width.
      snap_to_value(sw);
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t switch_get_prop(widget_t* widget, const char* name, value_t* v) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  if (strcmp(name, "value") == 0) {
    value_set_bool(v, sw->value);
  } else if (strcmp(name, "xoffset") == 0) {
    value_set_int(v, sw->xoffset);
  } else if (strcmp(name, "yoffset") == 0) {
    // The switch has no vertical offset, so it always reports 0.
    value_set_int(v, 0);
  } else if (strcmp(name, "max_xoffset_ratio") == 0) {
    value_set_float(v, sw->max_xoffset_ratio);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

ret_t switch_set_prop(widget_t* widget, const char* name, const value_t* v) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL && name != NULL && v != NULL, RET_BAD_PARAMS);
  // "value" goes through switch_set_value so that change events fire and the knob snaps.
  if (strcmp(name, "value") == 0) return switch_set_value(widget, value_bool(v));
  if (strcmp(name, "xoffset") == 0) {
    sw->xoffset = value_int(v);
  } else if (strcmp(name, "yoffset") == 0) {
    // The scroll animator sets both offsets; a switch has only the horizontal one.
  } else if (strcmp(name, "max_xoffset_ratio") == 0) {
    sw->max_xoffset_ratio = value_float(v);
    // The slide range depends on the ratio, so the knob is moved to its end again.
    snap_to_value(sw);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// The track colours are "bg_color", the knob colours "fg_color"; the on state prefers the
// selected variant and falls back to the plain one when that is left transparent.
ret_t fill_rect(switch_t* sw, canvas_t* c, const rect_t* r, bool background) {
  style_t* style = sw->widget.style_obj;
  color_t none = color_init(0, 0, 0, 0);
  const char* plain = background ? "bg_color" : "fg_color";
  const char* selected = background ? "selected_bg_color" : "selected_fg_color";
  color_t color = style_get_color(style, sw->value ? selected : plain, none);
  // A transparent "selected_" colour in the on state falls back to the plain colour of the same
  // part.
  if (sw->value && color.rgba.a == 0) color = style_get_color(style, plain, none);
  if (color.rgba.a == 0 || r->w <= 0 || r->h <= 0) return RET_OK;
  int32_t radius = style_get_int(style, "round_radius", 0);
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  // A vector rounded rectangle is drawn only above the radius threshold and when a vector canvas
  // exists; otherwise a plain rectangle is filled.
  if (radius > MIN_VECTOR_RADIUS && vg != NULL) {
    vgcanvas_set_fill_color(vg, color);
    // The path is built in canvas coordinates, so the canvas origin is added around it and taken
    // off again afterwards.
    vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
    vgcanvas_begin_path(vg);
    vgcanvas_rounded_rect(vg, (float)(int32_t)(r->x + 0.5), (float)(int32_t)(r->y + 0.5),
                          (float)r->w, (float)r->h, (float)radius);
    vgcanvas_translate(vg, (float)-c->ox, (float)-c->oy);
    return vgcanvas_fill(vg);
  }
  canvas_set_fill_color(c, color);
  return canvas_fill_rect(c, r->x, r->y, r->w, r->h);
}

ret_t paint_bg_image(switch_t* sw, canvas_t* c, bitmap_t* img) {
  widget_t* widget = &sw->widget;
  int32_t iw = (int32_t)img->w;
  int32_t ih = (int32_t)img->h;
  if (iw <= 0 || ih <= 0) return RET_OK;
  // sx and sy map image pixels to widget pixels. The knob offset and the radius are converted into
  // image pixels with them.
  float sx = (float)widget->w / iw;
  float sy = (float)widget->h / ih;
  int32_t xo = (int32_t)(sw->xoffset / sx);
  int32_t r = (int32_t)(style_get_int(widget->style_obj, "round_radius", 0) / sy);
  // Only the visible part of the wide image is shown. For example, iw = 120 with ratio 1/3 gives
  // vis = 80. With w = 80, scale is 1 and sx is about 0.667, so xoffset = 20 reads the image from
  // column 30.
  float vis = iw * (1 - sw->max_xoffset_ratio);
  float scale = widget->w / vis;
  vgcanvas_t* vg = canvas_get_vgcanvas(c);
  // The vector path is taken when the radius (in image pixels) reaches 5 or the visible part needs
  // scaling; otherwise a plain blit is used.
  if (vg != NULL && (r >= MIN_IMAGE_RADIUS || std::fabs(scale - 1) > 1e-6)) {
    vgcanvas_save(vg);
    vgcanvas_translate(vg, (float)c->ox, (float)c->oy);
    vgcanvas_scale(vg, scale, sy);
    vgcanvas_translate(vg, (float)-xo, 0);
    vgcanvas_begin_path(vg);
    vgcanvas_rounded_rect(vg, (float)xo, 0, vis, (float)ih, (float)r);
    vgcanvas_paint(vg, false, img);
    return vgcanvas_restore(vg);
  }
  // The blit copies the source window at its own size. It is centred horizontally and centred
  // vertically, or pinned to the top when the image is taller than the widget; its height is cut
  // to the widget's.
  int32_t vw = (int32_t)vis;
  rect_t src = rect_init(xo, 0, vw, ih);
  int32_t dh = ih < widget->h ? ih : widget->h;
  int32_t dy = (widget->h - ih) >> 1;
  rect_t dst = rect_init((widget->w - vw) >> 1, dy > 0 ? dy : 0, vw, dh);
  return canvas_draw_image(c, img, &src, &dst);
}

ret_t switch_on_paint_background(widget_t* widget, canvas_t* c) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL && c != NULL && widget->style_obj != NULL, RET_BAD_PARAMS);
  const char* image_name = style_get_str(widget->style_obj, "bg_image", NULL);
  if (image_name != NULL && *image_name != '\0') {
    bitmap_t img;
    // A named background image that fails to load makes the whole background paint fail, with no
    // fallback to the colour fill.
    if (widget_load_image(widget, image_name, &img) != RET_OK) return RET_FAIL;
    return paint_bg_image(sw, c, &img);
  }
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  return fill_rect(sw, c, &r, true);
}

ret_t switch_on_paint_self(widget_t* widget, canvas_t* c) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL && c != NULL && widget->style_obj != NULL, RET_BAD_PARAMS);
  style_t* style = widget->style_obj;
  int32_t margin = style_get_int(style, "margin", 0);
  int32_t top = style_get_int(style, "margin_top", margin);
  int32_t left = style_get_int(style, "margin_left", margin);
  int32_t right = style_get_int(style, "margin_right", margin);
  int32_t bottom = style_get_int(style, "margin_bottom", margin);
  int32_t max = max_xoffset(sw);
  // Worked example: w = 60 and ratio 1/3 give bar_w = 60, knob_w = 30 and max = 20, so step = 1.5.
  // At offset 0 (on) the knob's left edge is at 30; at offset 20 (off) it is at 0.
  int32_t bar_w = (int32_t)std::round(widget->w * 1.5 * (1 - (double)sw->max_xoffset_ratio));
  int32_t knob_w = bar_w / 2;
  // With no room to slide the knob stays where the on position puts it.
  float step = max != 0 ? (float)(bar_w - knob_w) / max : 0;
  float shift = sw->xoffset * step;
  rect_t r = rect_init((int32_t)(widget->w / 2.0f - shift + left), top, knob_w - left - right,
                       widget->h - top - bottom);
  const char* image_name = style_get_str(style, "fg_image", NULL);
  if (image_name != NULL && *image_name != '\0') {
    bitmap_t img;
    // Unlike the background, an fg_image that fails to load returns RET_OK and draws no knob at
    // all.
    if (widget_load_image(widget, image_name, &img) != RET_OK) return RET_OK;
    int32_t draw_type = style_get_int(style, "fg_image_draw_type", IMAGE_DRAW_CENTER);
    return canvas_draw_image_ex(c, &img, (image_draw_type_t)draw_type, &r);
  }
  return fill_rect(sw, c, &r, false);
}

// The same list is used for cloning and persistence.
const char* const s_switch_props[] = {"value", "xoffset", "max_xoffset_ratio", NULL};

const widget_vtable_t s_switch_vtable = {
    .size = sizeof(switch_t),
    .type = "switch",
    .clone_props = s_switch_props,
    .persistent_props = s_switch_props,
    .flags = WIDGET_FLAG_SPACE_ACTIVATES | WIDGET_FLAG_RETURN_ACTIVATES,
    .parent = widget_base_vt(),
    .create = switch_create,
    .get_prop = switch_get_prop,
    .set_prop = switch_set_prop,
    .on_paint_background = switch_on_paint_background,
    .on_paint_self = switch_on_paint_self,
    .on_event = switch_on_event,
};

}  // namespace

widget_t* switch_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_switch_vtable, x, y, w, h);
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL, NULL);
  // The switch starts on, so its initial offset of 0 already matches the value.
  sw->value = 1;
  sw->max_xoffset_ratio = DEFAULT_MAX_XOFFSET_RATIO;
  return widget;
}

widget_t* switch_cast(widget_t* widget) {
  return widget != NULL && widget_is_instance_of(widget, &s_switch_vtable) ? widget : NULL;
}

ret_t switch_set_value(widget_t* widget, bool on) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL, RET_BAD_PARAMS);
  // Events are fired only when the value really changes, and only if no listener vetoes the change
  // in widget_value_will_change.
  if ((sw->value != 0) != on) {
    value_t old_value, new_value;
    value_set_bool(&old_value, sw->value);
    value_set_bool(&new_value, on);
    if (widget_value_will_change(widget, &old_value, &new_value)) {
      sw->value = on;
      widget_value_changed(widget, &old_value, &new_value);
      widget_invalidate(widget, NULL);
    }
  }
  // The snap runs even after a veto or no change, so the knob returns to the end that matches the
  // kept value.
  snap_to_value(sw);
  widget_invalidate(widget, NULL);
  return RET_OK;
}

ret_t switch_scroll_to(widget_t* widget, int32_t target) {
  switch_t* sw = switch_of(widget);
  return_value_if_fail(sw != NULL, RET_BAD_PARAMS);
  // When the knob is already at the target, no animator is made and the value is set straight from
  // the offset.
  if (target == sw->xoffset) return switch_set_value(widget, sw->xoffset == 0);
  widget_animator_t* a =
      widget_animator_scroll_create(widget, SLIDE_DURATION, 0, EASING_SIN_INOUT);
  if (a == NULL) return RET_OOM;
  // The animator moves xoffset through the "xoffset" and "yoffset" properties; y is kept at 0.
  widget_animator_scroll_set_params(a, sw->xoffset, 0, target, 0);
  widget_animator_on(a, EVT_ANIM_END, on_scroll_end, widget);
  widget_animator_start(a);
  // wa is only a marker that a slide is running. on_pointer_move checks it, and on_scroll_end
  // clears it.
  sw->wa = a;
  return RET_OK;
}
