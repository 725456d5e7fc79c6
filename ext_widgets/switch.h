#pragma once
// The switch: an on/off toggle drawn as a track with a sliding knob, or as a window onto a
// wide background image. Offset 0 is the on position, the maximum offset the off position.
#include "framework/scroll/velocity.h"
#include "framework/widget/widget.h"

typedef struct _switch_t {
  widget_t widget;
  uint8_t value;
  float max_xoffset_ratio;
  int32_t xdown;
  int32_t xoffset;
  int32_t xoffset_save;
  velocity_t velocity;
  widget_animator_t* wa;  // a reference only: the animator manager owns it
  uint8_t point_down_aborted;
  uint8_t pressed;
} switch_t;

widget_t* switch_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* switch_cast(widget_t* widget);
ret_t switch_set_value(widget_t* widget, bool on);
ret_t switch_scroll_to(widget_t* widget, int32_t target);
