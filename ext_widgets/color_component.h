#pragma once
// The colour picker's drawing surface: a saturation/value square (named "sv") or a hue strip
// (named "h") with a marker that follows pointer drags.
#include "framework/widget/widget.h"
#include "pixels/bitmap.h"

typedef struct _color_component_t color_component_t;
typedef ret_t (*color_component_update_t)(color_component_t* component);

struct _color_component_t {
  widget_t widget;
  int32_t color_x;
  int32_t color_y;
  color_t color;
  bitmap_t* image;
  int32_t last_hue;
  uint8_t need_update;
  color_component_update_t update_image;
  uint8_t pressed;
};

widget_t* color_component_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* color_component_cast(widget_t* widget);

ret_t color_component_set_color(widget_t* widget, color_t c);
ret_t color_component_set_hsv(widget_t* widget, float h, float s, float v);
float color_component_get_h(widget_t* widget);
float color_component_get_s(widget_t* widget);
float color_component_get_v(widget_t* widget);
