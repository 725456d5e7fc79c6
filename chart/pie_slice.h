#pragma once
// One wedge (or ring segment) of a pie chart. The slices of a pie are siblings covering one
// rectangle; a click pulls a slice out of the pie, a click in the centre pulls all in or out.
#include "framework/widget/widget.h"

typedef struct _pie_slice_t {
  widget_t widget;
  float value;
  uint32_t max;
  int32_t start_angle;    // degrees, clockwise on screen from the positive x direction
  uint32_t inner_radius;  // ring thickness in pixels
  char* unit;             // owned, appended to the value text
  uint8_t counter_clock_wise;
  uint8_t show_text;
  uint8_t is_exploded;
  uint32_t explode_distance;
  int32_t explode_dx;
  int32_t explode_dy;
  uint8_t pressed;
} pie_slice_t;

widget_t* pie_slice_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* pie_slice_cast(widget_t* widget);

ret_t pie_slice_set_value(widget_t* widget, float value);
ret_t pie_slice_set_max(widget_t* widget, uint32_t max);
ret_t pie_slice_set_inner_radius(widget_t* widget, uint32_t inner_radius);
ret_t pie_slice_set_start_angle(widget_t* widget, int32_t start_angle);
ret_t pie_slice_set_unit(widget_t* widget, const char* unit);
ret_t pie_slice_set_show_text(widget_t* widget, bool show_text);
ret_t pie_slice_set_exploded(widget_t* widget, bool exploded);
ret_t pie_slice_set_counter_clock_wise(widget_t* widget, bool counter_clock_wise);

ret_t pie_slice_toggle_explode(widget_t* widget);
ret_t pie_slice_explode_only(widget_t* widget);
ret_t pie_slice_toggle_all(widget_t* widget);
// The sibling slice under (dx, dy), a point relative to the centre; an exploded slice first
// shifts the point by its own offset (written back).
widget_t* pie_slice_find_at(widget_t* widget, int32_t r, int32_t* dx, int32_t* dy);
