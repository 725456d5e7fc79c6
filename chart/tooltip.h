#pragma once
// The chart's tooltip: a cross-hair at the point the user clicked, a symbol on each series'
// sample there, and a box listing those samples' texts. It glides to a new point.
#include "framework/widget/widget.h"

typedef struct _tooltip_line_t {
  uint8_t show : 1;
} tooltip_line_t;

typedef struct _tooltip_symbol_t {
  float size;  // half-size in pixels
  uint8_t show : 1;
} tooltip_symbol_t;

typedef struct _tooltip_tip_t {
  uint8_t show : 1;
} tooltip_tip_t;

typedef struct _tooltip_t {
  widget_t widget;
  tooltip_line_t line;
  tooltip_symbol_t symbol;
  tooltip_tip_t tip;
  int32_t down_x;  // the marked point, in the tooltip's own coordinates
  int32_t down_y;
  widget_animator_t* move_animator;
  uint8_t shown : 1;
} tooltip_t;

widget_t* tooltip_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* tooltip_cast(widget_t* widget);
bool widget_is_tooltip(widget_t* widget);
// (x, y) in screen coordinates.
ret_t tooltip_move_to(widget_t* widget, int32_t x, int32_t y);
bool tooltip_is_series_point_valid(widget_t* series, int32_t x, int32_t y);
