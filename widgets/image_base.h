#pragma once
// The common part of every widget that shows one named image: the name, a transform about an
// anchor (scale and rotation), and clicking and selecting by pointer.
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

typedef struct _image_base_t {
  widget_t widget;
  char* image;     // owned; handed to the image manager by name
  float anchor_x;  // the transform's centre, as fractions of the width and height
  float anchor_y;
  float scale_x;
  float scale_y;
  float rotation;  // radians
  uint8_t clickable;
  uint8_t selectable;
  uint8_t selected;
  uint8_t pressed;
} image_base_t;

// The parent class of every image-like kind; never created by name.
const widget_vtable_t* image_base_get_widget_vtable(void);
widget_t* image_base_cast(widget_t* widget);
widget_t* image_base_init(widget_t* widget);
ret_t image_base_set_image(widget_t* widget, const char* name);
ret_t image_base_set_rotation(widget_t* widget, float rotation);
ret_t image_base_set_scale(widget_t* widget, float scale_x, float scale_y);
ret_t image_base_set_anchor(widget_t* widget, float anchor_x, float anchor_y);
ret_t image_base_set_selected(widget_t* widget, bool selected);
ret_t image_base_set_selectable(widget_t* widget, bool selectable);
ret_t image_base_set_clickable(widget_t* widget, bool clickable);
ret_t image_base_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t image_base_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t image_base_on_event(widget_t* widget, event_t* e);
ret_t image_base_on_copy(widget_t* widget, widget_t* other);
ret_t image_base_on_destroy(widget_t* widget);
bool image_base_need_transform(widget_t* widget);
// Rotates and scales the vector canvas about the anchor; BAD_PARAMS without a vector canvas.
ret_t image_base_transform(widget_t* widget, canvas_t* c);
