// The colour tile: its colours as values and texts, and painting that falls back to the
// style where a colour is transparent.
#include "widgets/color_tile.h"

#include "core/value.h"
#include "framework/style/style.h"
#include "framework/widget/widget_paint.h"
#include "graphics/gradient.h"
#include "widgets/value_change.h"

namespace {

// A corner radius up to this draws a square corner.
const int32_t SQUARE_RADIUS_MAX = 3;

color_tile_t* color_tile_of(widget_t* widget) { return (color_tile_t*)color_tile_cast(widget); }

// Per-corner radii. any_round is true once any corner exceeds SQUARE_RADIUS_MAX: {0, 0, 4, 0}
// rounds, {3, 3, 3, 3} paints square.
struct radii_t {
  int32_t tl, tr, bl, br;
  bool any_round() const {
    return tl > SQUARE_RADIUS_MAX || tr > SQUARE_RADIUS_MAX || bl > SQUARE_RADIUS_MAX ||
           br > SQUARE_RADIUS_MAX;
  }
};

// Each corner reads its own key, defaulting to round_radius, which itself defaults to 0. With
// round_radius 8 and round_radius_top_left 0, the result is {0, 8, 8, 8}.
radii_t style_radii(style_t* s) {
  int32_t r = style_get_int(s, "round_radius", 0);
  return {style_get_int(s, "round_radius_top_left", r), style_get_int(s, "round_radius_top_right", r),
          style_get_int(s, "round_radius_bottom_left", r),
          style_get_int(s, "round_radius_bottom_right", r)};
}

// The tile's own bg is used unless it is fully transparent. In that case the style's bg_color
// gradient is used, and a single-stop gradient is reduced to its first colour. Nothing is drawn
// when the style has no such gradient or the colour is still transparent. A rounded fill is tried
// first, and only RET_FAIL from it leads on to the plain rectangle.
void fill_background(color_tile_t* tile, canvas_t* c, const rect_t* r, const radii_t& radii) {
  style_t* s = tile->widget.style_obj;
  color_t color = tile->bg;
  gradient_t g;
  gradient_t* gradient = nullptr;
  if (color.rgba.a == 0) {
    gradient = style_get_gradient(s, "bg_color", &g);
    if (gradient == nullptr) return;
    if (gradient->nr == 1) {
      color = gradient_get_first_color(gradient);
      gradient = nullptr;
    }
  }
  if (gradient == nullptr && color.rgba.a == 0) return;
  if (radii.any_round()) {
    ret_t ret = gradient != nullptr
                    ? canvas_fill_rounded_rect_gradient_ex(c, r, nullptr, gradient, radii.tl,
                                                           radii.tr, radii.bl, radii.br)
                    : canvas_fill_rounded_rect_ex(c, r, nullptr, &color, radii.tl, radii.tr,
                                                  radii.bl, radii.br);
    if (ret != RET_FAIL) return;
  }
  canvas_set_fill_color(c, color);
  canvas_fill_rect(c, r->x, r->y, r->w, r->h);
}

// The tile's border colour wins when its alpha is nonzero. Otherwise the style's border_color is
// used, defaulting to the tile's own transparent border, so a missing key draws nothing. Sides
// default to BORDER_ALL and width to 1. A rounded stroke is tried first, and RET_FAIL falls back
// to straight sides.
void stroke_border(color_tile_t* tile, canvas_t* c, const rect_t* r, const radii_t& radii) {
  style_t* s = tile->widget.style_obj;
  color_t color =
      tile->border.rgba.a != 0 ? tile->border : style_get_color(s, "border_color", tile->border);
  if (color.rgba.a == 0) return;
  int32_t sides = style_get_int(s, "border", BORDER_ALL);
  int32_t width = style_get_int(s, "border_width", 1);
  if (radii.any_round() &&
      canvas_stroke_rounded_rect_ex(c, r, nullptr, &color, radii.tl, radii.tr, radii.bl,
                                    radii.br, width, sides) != RET_FAIL) {
    return;
  }
  widget_stroke_border_sides(c, r, color, sides, width);
}

// Paints in widget-local coordinates from {0, 0}: background first, then icon and text, then the
// border last, so that nothing covers the outline.
ret_t color_tile_on_paint_self(widget_t* widget, canvas_t* c) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr && c != nullptr, RET_BAD_PARAMS);
  rect_t r = rect_init(0, 0, widget->w, widget->h);
  radii_t radii = style_radii(widget->style_obj);
  fill_background(tile, c, &r, radii);
  widget_paint_icon_text(widget, c, nullptr, nullptr);
  stroke_border(tile, c, &r, radii);
  return RET_OK;
}

// The colour properties report the stored texts; "value" reports bg's packed colour as a uint32,
// the same number color_tile_set_value takes.
ret_t color_tile_get_prop(widget_t* widget, const char* name, value_t* v) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr && name != nullptr && v != nullptr, RET_BAD_PARAMS);
  if (strcmp(name, "bg_color") == 0) {
    value_set_str(v, tile->bg_color);
  } else if (strcmp(name, "border_color") == 0) {
    value_set_str(v, tile->border_color);
  } else if (strcmp(name, "value") == 0) {
    value_set_uint32(v, tile->bg.color);
  } else {
    return RET_NOT_FOUND;
  }
  return RET_OK;
}

// Properties go through the public setters, so "bg_color" and "value" both raise the same
// value-change events; "value" is read with value_int and cast to uint32.
ret_t color_tile_set_prop(widget_t* widget, const char* name, const value_t* v) {
  return_value_if_fail(color_tile_of(widget) != nullptr && name != nullptr && v != nullptr,
                       RET_BAD_PARAMS);
  if (strcmp(name, "bg_color") == 0) return color_tile_set_bg_color(widget, value_str(v));
  if (strcmp(name, "border_color") == 0) return color_tile_set_border_color(widget, value_str(v));
  if (strcmp(name, "value") == 0) return color_tile_set_value(widget, (uint32_t)value_int(v));
  return RET_NOT_FOUND;
}

// Only the two colour texts are cloned and persisted; "value" is not, since it carries the same
// colour as bg_color.
const char* const s_color_tile_props[] = {"bg_color", "border_color", NULL};

const widget_vtable_t s_color_tile_vtable = {
    .size = sizeof(color_tile_t),
    .type = "color_tile",
    .clone_props = s_color_tile_props,
    .persistent_props = s_color_tile_props,
    .parent = widget_base_vt(),
    .create = color_tile_create,
    .get_prop = color_tile_get_prop,
    .set_prop = color_tile_set_prop,
    .on_paint_self = color_tile_on_paint_self,
};

}  // namespace

// New tiles get a white fill and a black border, both set through the public setters.
widget_t* color_tile_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h) {
  widget_t* widget = widget_create(parent, &s_color_tile_vtable, x, y, w, h);
  return_value_if_fail(color_tile_of(widget) != nullptr, nullptr);
  color_tile_set_bg_color(widget, "#ffffff");
  color_tile_set_border_color(widget, "#000000");
  return widget;
}

widget_t* color_tile_cast(widget_t* widget) {
  return widget_is_instance_of(widget, &s_color_tile_vtable) ? widget : nullptr;
}

const widget_vtable_t* color_tile_get_widget_vtable(void) { return &s_color_tile_vtable; }

// The text is parsed and stored through color_tile_set_value. The stored text is rebuilt by
// color_hex_str from the parsed colour, not copied, so bg_color reads back in that form.
ret_t color_tile_set_bg_color(widget_t* widget, const char* color) {
  return_value_if_fail(color_tile_of(widget) != nullptr && color != nullptr, RET_BAD_PARAMS);
  return color_tile_set_value(widget, color_parse(color).color);
}

// An identical value returns without events. A refusal from widget_value_will_change leaves both
// bg and its text untouched. Otherwise the packed value and its text are both updated before the
// change is reported, so listeners see the new bg_color.
ret_t color_tile_set_value(widget_t* widget, uint32_t rgba) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr, RET_BAD_PARAMS);
  if (tile->bg.color == rgba) return RET_OK;
  value_t old_value, new_value;
  value_set_uint32(&old_value, tile->bg.color);
  value_set_uint32(&new_value, rgba);
  if (!widget_value_will_change(widget, &old_value, &new_value)) return RET_OK;
  tile->bg.color = rgba;
  color_hex_str(tile->bg, tile->bg_color);
  widget_value_changed(widget, &old_value, &new_value);
  return widget_invalidate(widget, nullptr);
}

// Unlike the background, this raises no change events and has no equality check; the colour is
// parsed, its text rebuilt and the tile repainted every time.
ret_t color_tile_set_border_color(widget_t* widget, const char* color) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr && color != nullptr, RET_BAD_PARAMS);
  tile->border = color_parse(color);
  color_hex_str(tile->border, tile->border_color);
  return widget_invalidate(widget, nullptr);
}

// Returns a pointer into the tile itself; its contents change on the next background change.
const char* color_tile_get_bg_color(widget_t* widget) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr, nullptr);
  return tile->bg_color;
}

const char* color_tile_get_border_color(widget_t* widget) {
  color_tile_t* tile = color_tile_of(widget);
  return_value_if_fail(tile != nullptr, nullptr);
  return tile->border_color;
}
