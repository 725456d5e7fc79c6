#pragma once
// The gauge pointer: the needle of a dial, an image, a binary SVG or a drawn default needle,
// rotated by its angle about an anchor point. The rotated needle reaches outside the widget,
// so it is always painted and reports its rotated bounding box as its repaint area.
#include "core/asset_info.h"
#include "framework/widget/widget.h"

typedef struct _gauge_pointer_t {
  widget_t widget;
  float angle;  // degrees
  char* image;
  char* anchor_x;  // position texts against the widget's width and height
  char* anchor_y;
  const asset_info_t* svg;  // held while the needle image is a binary SVG
} gauge_pointer_t;

widget_t* gauge_pointer_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* gauge_pointer_cast(widget_t* widget);
const widget_vtable_t* gauge_pointer_get_widget_vtable(void);
ret_t gauge_pointer_set_angle(widget_t* widget, float angle);
ret_t gauge_pointer_set_image(widget_t* widget, const char* name);
ret_t gauge_pointer_set_anchor(widget_t* widget, const char* anchor_x, const char* anchor_y);
