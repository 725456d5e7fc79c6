// The colour component. Its image is rendered only when the hue (square) or the size changes,
// since filling every pixel through the HSV conversion is the costly part of a paint.
#include "ext_widgets/color_component.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/value.h"
#include "ext_widgets/color_convert.h"
#include "framework/events/events.h"
#include "graphics/canvas/canvas.h"

namespace {

// The hue is unknown, so the next square render recomputes it from the stored colour.
const int32_t HUE_UNKNOWN = -1;
const uint32_t OPAQUE = 0xFF000000u;
// The shade of the two lines beside the square's marker lines.
const uint8_t MARKER_GREY = 208;

color_component_t* component_of(widget_t* widget) {
  return (color_component_t*)color_component_cast(widget);
}

// Packs alpha, red, green and blue from the high byte to the low byte of one word.
uint32_t pixel_word(float h, float s, float v) {
  uint8_t r = 0, g = 0, b = 0;
  convert_hsv_to_rgb(h, s, v, &r, &g, &b);
  return OPAQUE | (uint32_t)r << 16 | (uint32_t)g << 8 | b;
}

uint32_t* row_of(uint8_t* data, bitmap_t* image, int32_t i) {
  // Rows are found by the bitmap's line length, not by width × 4, so padded rows are addressed
  // correctly.
  return (uint32_t*)(data + (size_t)i * bitmap_get_line_length(image));
}

// Each row is one hue at full saturation and value, 360 at the top and falling downward. On a
// strip 360 high, row 90 has hue 270.
ret_t update_hue(color_component_t* component) {
  bitmap_t* image = component->image;
  uint8_t* data = bitmap_lock_buffer_for_write(image);
  return_value_if_fail(data != NULL, RET_FAIL);
  int32_t n = image->h;
  for (int32_t i = 0; i < n; i++) {
    uint32_t word = pixel_word((1 - (float)i / n) * 360, 1, 1);
    uint32_t* row = row_of(data, image, i);
    for (int32_t j = 0; j < image->w; j++) row[j] = word;
  }
  bitmap_unlock_buffer(image);
  return RET_OK;
}

// Saturation runs from 1 on the top row down towards 0, and value from 0 in the left column up
// towards 1. All pixels share one hue, cut to an integer.
ret_t update_sv(color_component_t* component) {
  bitmap_t* image = component->image;
  if (component->last_hue == HUE_UNKNOWN) {
    float h = 0, s = 0, v = 0;
    convert_rgb_to_hsv(component->color.rgba.r, component->color.rgba.g, component->color.rgba.b,
                       &h, &s, &v);
    // The hue is truncated: 200.7 is stored as 200.
    component->last_hue = (int32_t)h;
  }
  float hue = (float)component->last_hue;
  uint8_t* data = bitmap_lock_buffer_for_write(image);
  return_value_if_fail(data != NULL, RET_FAIL);
  int32_t n = image->h;
  int32_t m = image->w;
  for (int32_t i = 0; i < n; i++) {
    uint32_t* row = row_of(data, image, i);
    for (int32_t j = 0; j < m; j++) row[j] = pixel_word(hue, 1 - (float)i / n, (float)j / m);
  }
  bitmap_unlock_buffer(image);
  return RET_OK;
}

// Chosen once from the widget's name; an unsupported name is tried again at every paint, so a
// name given after the first paint still takes effect.
bool choose_renderer(color_component_t* component) {
  const char* name = component->widget.name;
  if (name != NULL && strcmp(name, "sv") == 0) {
    component->update_image = update_sv;
    component->image->name = "sv";
  } else if (name != NULL && strcmp(name, "h") == 0) {
    component->update_image = update_hue;
    component->image->name = "h";
  } else {
    log_debug("not supported color type\n");
    return false;
  }
  return true;
}

// A size change discards the image, and a new image forces a render. A zero-size widget fails, and
// so does the paint's ready check.
ret_t ensure_image(color_component_t* component) {
  widget_t* widget = &component->widget;
  return_value_if_fail(widget->w > 0 && widget->h > 0, RET_FAIL);
  bitmap_t* image = component->image;
  if (image != NULL && (image->w != widget->w || image->h != widget->h)) {
    bitmap_destroy(image);
    component->image = NULL;
  }
  if (component->image == NULL) {
    component->need_update = true;
    component->image =
        bitmap_create_ex((uint32_t)widget->w, (uint32_t)widget->h, 0, BITMAP_FMT_BGRA8888);
    return_value_if_fail(component->image != NULL, RET_FAIL);
  }
  // Without a usable name, need_update stays set and the image stays blank until a renderer is
  // chosen.
  if (component->update_image == NULL && !choose_renderer(component)) return RET_OK;
  if (component->need_update) {
    return_value_if_fail(component->update_image(component) == RET_OK, RET_FAIL);
    component->image->flags |= BITMAP_FLAG_CHANGED;
    // Cleared only after a successful render, so a failed one is tried again at the next paint.
    component->need_update = false;
  }
  return RET_OK;
}

// A square not painted yet has no renderer chosen, but its name already makes it a square: a
// colour set while a window loads must place its marker as a square's, not as a strip's.
bool is_square(const color_component_t* component) {
  if (component->update_image != NULL) return component->update_image == update_sv;
  const char* name = component->widget.name;
  return name != NULL && strcmp(name, "sv") == 0;
}

// On a square, x comes from value and y from 1 − saturation. For example, 200×100 with s 0.25 and
// v 0.5 gives x 100, y 75. A new integer hue forces a re-render; a hue from set_hsv is kept, while
// one from set_color is stored as unknown and recomputed from the colour. On a strip, y comes from
// hue: hue 90 on height 360 gives 270.
void move_marker(color_component_t* component, float h, float s, float v, bool from_hsv) {
  widget_t* widget = &component->widget;
  if (is_square(component)) {
    component->color_x = (int32_t)(v * widget->w);
    component->color_y = (int32_t)((1 - s) * widget->h);
    int32_t hue = (int32_t)h;
    if (hue != component->last_hue) {
      component->need_update = true;
      log_debug("hue changed(%d != %d)\n", component->last_hue, hue);
      component->last_hue = from_hsv ? hue : HUE_UNKNOWN;
    }
  } else {
    component->color_y = (int32_t)((1 - h / 360) * widget->h);
  }
}

void draw_line(canvas_t* c, bool horizontal, int32_t at, int32_t length, color_t color) {
  canvas_set_stroke_color(c, color);
  if (horizontal) {
    canvas_draw_hline(c, 0, at, length);
  } else {
    canvas_draw_vline(c, at, 0, length);
  }
}

// A black line with a grey one on each side where the widget has room for it.
void draw_marker_line(canvas_t* c, bool horizontal, int32_t at, int32_t extent, int32_t length) {
  color_t black = color_init(0, 0, 0, 0xff);
  color_t grey = color_init(MARKER_GREY, MARKER_GREY, MARKER_GREY, 0xff);
  draw_line(c, horizontal, at, length, black);
  // The side lines are skipped where they would fall outside the widget.
  if (at > 0) draw_line(c, horizontal, at - 1, length, grey);
  if (at + 1 < extent) draw_line(c, horizontal, at + 1, length, grey);
}

ret_t color_component_on_paint_self(widget_t* widget, canvas_t* c) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, RET_BAD_PARAMS);
  bool ready = ensure_image(component) == RET_OK && component->update_image != NULL;
  // The pointer may put the marker at w or h; the marker is drawn on the last pixel instead.
  component->color_x = std::min(component->color_x, widget->w - 1);
  component->color_y = std::min(component->color_y, widget->h - 1);
  // Without a ready image, the markers are still drawn over an empty background.
  if (ready) {
    rect_t src = {0, 0, component->image->w, component->image->h};
    rect_t dst = {0, 0, widget->w, widget->h};
    canvas_draw_image(c, component->image, &src, &dst);
  }
  if (component->update_image == update_sv) {
    draw_marker_line(c, true, component->color_y, widget->h, widget->w);
    draw_marker_line(c, false, component->color_x, widget->w, widget->h);
  } else {
    draw_line(c, true, component->color_y, widget->w, color_init(0, 0, 0, 0xff));
  }
  return RET_OK;
}

// The pointer is clamped into [0, w] × [0, h]. The position packs x into the high 16 bits and y
// into the low 16, so (120, 45) gives 0x0078002D, sent as both old and new value. The stored
// colour is not changed here; listeners read the getters.
void follow_pointer(color_component_t* component, pointer_event_t* e) {
  widget_t* widget = &component->widget;
  point_t p = {e->x, e->y};
  widget_to_local(widget, &p);
  component->color_x = std::max(0, std::min(p.x, widget->w));
  component->color_y = std::max(0, std::min(p.y, widget->h));
  uint32_t position =
      ((uint32_t)component->color_x & 0xFFFF) << 16 | (uint32_t)component->color_y;
  value_change_event_t changing;
  value_change_event_init(&changing, EVT_VALUE_CHANGING, widget);
  value_set_uint32(&changing.old_value, position);
  value_set_uint32(&changing.new_value, position);
  widget_dispatch(widget, &changing.e);
  widget_invalidate_force(widget, NULL);
}

ret_t color_component_on_event(widget_t* widget, event_t* e) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL && e != NULL, RET_BAD_PARAMS);
  switch (e->type) {
    case EVT_POINTER_DOWN:
      // Grabbing through the parent keeps move and up events coming while the pointer is outside
      // the widget.
      follow_pointer(component, (pointer_event_t*)e);
      if (widget->parent != NULL) widget_grab(widget->parent, widget);
      component->pressed = true;
      return RET_OK;
    case EVT_POINTER_MOVE:
      if (!component->pressed) return RET_OK;
      follow_pointer(component, (pointer_event_t*)e);
      // RET_STOP ends handling of a drag move.
      return RET_STOP;
    case EVT_POINTER_UP:
      // The grab is released on every up, but only a pressed component takes the final position.
      if (widget->parent != NULL) widget_ungrab(widget->parent, widget);
      if (component->pressed) {
        follow_pointer(component, (pointer_event_t*)e);
        component->pressed = false;
      }
      return RET_OK;
    default:
      return RET_OK;
  }
}

ret_t color_component_on_destroy(widget_t* widget) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, RET_BAD_PARAMS);
  if (component->image != NULL) bitmap_destroy(component->image);
  component->image = NULL;
  return RET_OK;
}

const widget_vtable_t s_color_component_vtable = {
    .size = sizeof(color_component_t),
    .type = "color_component",
    .flags = WIDGET_FLAG_FOCUSABLE,
    .get_parent_vt = widget_base_vt,
    .create = color_component_create,
    .on_paint_self = color_component_on_paint_self,
    .on_event = color_component_on_event,
    .on_destroy = color_component_on_destroy,
};

}  // namespace

widget_t* color_component_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_color_component_vtable, x, y, w, h);
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, NULL);
  // The colour starts as opaque white, and the hue starts unknown.
  component->color = color_init(0xff, 0xff, 0xff, 0xff);
  component->last_hue = HUE_UNKNOWN;
  return widget;
}

widget_t* color_component_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_color_component_vtable) ? widget : NULL;
}

ret_t color_component_set_color(widget_t* widget, color_t c) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, RET_BAD_PARAMS);
  float h = 0, s = 0, v = 0;
  component->color = c;
  convert_rgb_to_hsv(c.rgba.r, c.rgba.g, c.rgba.b, &h, &s, &v);
  // White gives s 0 and v 1, so a square's marker moves to (w, h) and paint pulls it back onto the
  // last pixel.
  move_marker(component, h, s, v, false);
  widget_invalidate(widget, NULL);
  return RET_OK;
}

ret_t color_component_set_hsv(widget_t* widget, float h, float s, float v) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, RET_BAD_PARAMS);
  // Only red, green and blue are written; alpha keeps its value.
  convert_hsv_to_rgb(h, s, v, &component->color.rgba.r, &component->color.rgba.g,
                     &component->color.rgba.b);
  move_marker(component, h, s, v, true);
  widget_invalidate(widget, NULL);
  return RET_OK;
}

// A strip without height has no hue under its marker: answered as for another widget rather
// than dividing by zero.
float color_component_get_h(widget_t* widget) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL && widget->h != 0, 0);
  // This is integer arithmetic: color_y 45 on height 180 gives 360 − 90 = 270, and color_y 1 on
  // height 360 gives 359.
  return (float)(360 - component->color_y * 360 / widget->h);
}

float color_component_get_s(widget_t* widget) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, 0);
  // For example, y 75 on height 100 gives 0.25.
  return 1 - (float)component->color_y / widget->h;
}

float color_component_get_v(widget_t* widget) {
  color_component_t* component = component_of(widget);
  return_value_if_fail(component != NULL, 0);
  // x may equal w after a drag, so v reaches 1.0 until paint pulls the marker in.
  return (float)component->color_x / widget->w;
}
