#pragma once
// The "default" self layouter: places a widget from x, y, w and h, each in pixels, in percent
// of the parent's layout area, aligned (centre, right, middle, bottom) or left as it is.
#include "framework/layout/self_layouter.h"

// How x and y are read.
typedef enum _x_attr_t {
  X_ATTR_DEFAULT = 0,         // pixels
  X_ATTR_PERCENT = 1,         // percent of the area
  X_ATTR_CENTER = 2,          // centred (middle for y) plus pixels
  X_ATTR_RIGHT = 3,           // from the right (bottom for y) edge minus pixels
  X_ATTR_CENTER_PERCENT = 4,  // centred plus percent
  X_ATTR_RIGHT_PERCENT = 5,   // from the far edge minus percent
  X_ATTR_UNDEF = 6,           // keep the widget's own value
} x_attr_t;

// How w and h are read.
typedef enum _w_attr_t {
  W_ATTR_PIXEL = 0,
  W_ATTR_PERCENT = 1,
  W_ATTR_UNDEF = 2,
} w_attr_t;

typedef struct _self_layouter_default_t {
  self_layouter_t layouter;
  uint8_t x_attr;
  uint8_t y_attr;
  uint8_t w_attr;
  uint8_t h_attr;
  double x;
  double y;
  double w;  // a negative result counts from the area's far edge
  double h;
} self_layouter_default_t;

self_layouter_t* self_layouter_default_create(void);
self_layouter_t* self_layouter_default_clone(self_layouter_t* layouter);
bool self_layouter_is_default(self_layouter_t* layouter);
