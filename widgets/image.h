#pragma once
// The image and the icon: a bitmap from the image manager drawn by an image draw type.
#include "widgets/image_base.h"

typedef struct _image_t {
  image_base_t image_base;
  int32_t draw_type;  // image_draw_type_t
} image_t;

widget_t* image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* icon_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
// An image or an icon; NULL for anything else.
widget_t* image_cast(widget_t* widget);
const widget_vtable_t* image_get_widget_vtable(void);
const widget_vtable_t* icon_get_widget_vtable(void);
ret_t image_set_draw_type(widget_t* widget, image_draw_type_t draw_type);
ret_t image_get_prop(widget_t* widget, const char* name, value_t* v);
ret_t image_set_prop(widget_t* widget, const char* name, const value_t* v);
ret_t image_on_copy(widget_t* widget, widget_t* other);
ret_t image_on_paint_self(widget_t* widget, canvas_t* c);
