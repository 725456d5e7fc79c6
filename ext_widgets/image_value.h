#pragma once
// The image value: a number shown as a row of images, one per character, named by a prefix and
// the character. A click can step the value by a fixed delta, wrapping at the ends of its range.
#include "framework/widget/widget.h"

typedef struct _image_value_t {
  widget_t widget;
  char* image;   // prefix of the image names
  char* format;  // "%d" when not set
  double click_add_delta;
  double value;
  double min;
  double max;
  uint8_t pressed;
} image_value_t;

widget_t* image_value_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* image_value_cast(widget_t* widget);
ret_t image_value_set_value(widget_t* widget, double value);
// The text the images spell (at most 7 characters).
ret_t image_value_get_text(widget_t* widget, char text[8]);
