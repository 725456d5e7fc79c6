#pragma once
// The chart container: lays out its axes, series and tooltips, paints split lines under the
// series and a chosen series on top, and turns pointer input into series drags, a selection
// box and clicks that move the tooltips. Also registers the chart widget kinds.
#include "framework/widget/widget.h"

// Sent to the chart view when a selection box is released.
#define EVT_CHART_VIEW_BOX_SELECTED 8292

typedef enum _chart_view_drag_mode_t {
  CHART_VIEW_DRAG_UNDECIDED = 0,
  CHART_VIEW_DRAG_MOVE = 1,
  CHART_VIEW_DRAG_SELECT = 2,
} chart_view_drag_mode_t;

typedef struct _chart_view_t {
  widget_t widget;
  int32_t top_series;  // among the series children; -1 none
  uint8_t can_drag;
  uint8_t has_drag;
  int32_t* offsets;  // owned: each series' offset when the pointer went down
  int32_t offsets_nr;
  uint8_t pressed;
  uint8_t moved;
  int32_t down_x;  // screen coordinates
  int32_t down_y;
  int32_t last_x;
  int32_t last_y;
  uint8_t need_layout;  // bit 0: lay the axes out at the next paint
  int32_t drag_mode;
  uint8_t drag_moves_series;
} chart_view_t;

widget_t* chart_view_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* chart_view_cast(widget_t* widget);
const widget_vtable_t* chart_view_get_vtable(void);
widget_t* chart_view_get_series(widget_t* widget, uint32_t n);
ret_t chart_view_get_content_rect(widget_t* widget, rect_t* r);
ret_t chart_view_set_top_series(widget_t* widget, int32_t index);
ret_t chart_view_invalidate_axes(widget_t* widget);

ret_t chart_widgets_register(void);
const char* chart_widgets_supported_render_mode(void);
