#pragma once
// Small helpers shared by the chart widgets: the parser of compact sub-property lists such as
// {show:true,inside:false}, a rectangle normaliser, the painter of symbol rectangles that turn
// into circles, and a value-to-colour conversion.
#include "core/color.h"
#include "core/rect.h"
#include "core/value.h"
#include "graphics/canvas/canvas.h"

// Has the shape of a property setter; its result is ignored by the parser.
typedef ret_t (*chart_utils_sub_prop_setter_t)(void* ctx, const char* key, const value_t* value);

// Longest key handed to a setter, in bytes (longer keys are cut).
#define CHART_UTILS_SUB_PROP_KEY_MAX 31

// Calls setter once per key/value pair; values arrive as strings valid during the call.
ret_t chart_utils_parse_sub_props(chart_utils_sub_prop_setter_t setter, void* ctx,
                                  const char* text);
rect_t* chart_utils_normalize_rect(rect_t* rect);
ret_t chart_utils_draw_rounded_rect(canvas_t* canvas, const rect_t* rect, color_t fill_color,
                                    color_t stroke_color, uint32_t border_width, uint32_t radius,
                                    bitmap_t* image, image_draw_type_t image_draw_type);
color_t chart_utils_value_to_color(const value_t* value);
