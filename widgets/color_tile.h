#pragma once
// The colour tile: a rectangle filled with a chosen colour and outlined with another.
#include "core/color.h"
#include "framework/widget/widget.h"

// "#RRGGBB" or "#rrggbbaa" and the terminator, with room to spare.
#define COLOR_TILE_TEXT_SIZE 12

typedef struct _color_tile_t {
  widget_t widget;
  char bg_color[COLOR_TILE_TEXT_SIZE];
  char border_color[COLOR_TILE_TEXT_SIZE];
  color_t bg;
  color_t border;
} color_tile_t;

widget_t* color_tile_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* color_tile_cast(widget_t* widget);
const widget_vtable_t* color_tile_get_widget_vtable(void);
ret_t color_tile_set_bg_color(widget_t* widget, const char* color);
ret_t color_tile_set_value(widget_t* widget, uint32_t rgba);
ret_t color_tile_set_border_color(widget_t* widget, const char* color);
const char* color_tile_get_bg_color(widget_t* widget);
const char* color_tile_get_border_color(widget_t* widget);
