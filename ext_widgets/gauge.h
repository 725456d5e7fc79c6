#pragma once
// The gauge: the dial of an analogue meter. It draws one background image; its needles are
// "gauge_pointer" children painted over it.
#include "framework/widget/widget.h"

typedef struct _gauge_t {
  widget_t widget;
  char* image;        // owned dial image name
  int32_t draw_type;  // image_draw_type_t
} gauge_t;

widget_t* gauge_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* gauge_cast(widget_t* widget);
const widget_vtable_t* gauge_get_widget_vtable(void);
ret_t gauge_set_image(widget_t* widget, const char* name);
ret_t gauge_set_draw_type(widget_t* widget, int32_t draw_type);
