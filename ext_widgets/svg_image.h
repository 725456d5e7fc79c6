#pragma once
// The SVG widget: draws a binary SVG image asset on the vector canvas, shapes without colours
// of their own filled with the style's "bg_color" and stroked with its "fg_color".
#include "core/asset_info.h"
#include "widgets/image_base.h"

typedef struct _svg_image_t {
  image_base_t image_base;
  const asset_info_t* bsvg_asset;  // held; NULL when the image is no binary SVG
} svg_image_t;

widget_t* svg_image_create(widget_t* parent, int32_t x, int32_t y, int32_t w, int32_t h);
widget_t* svg_image_cast(widget_t* widget);
const widget_vtable_t* svg_image_get_widget_vtable(void);
ret_t svg_image_set_image(widget_t* widget, const char* name);
