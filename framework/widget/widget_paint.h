#pragma once
// Painting a widget tree: the paint steps of a widget between its begin and end slots, the
// style-driven background, foreground and border, the icon and text painter, the text style,
// the canvas lookup and the snapshot of a widget into a bitmap.
#include "framework/widget/widget.h"
#include "graphics/canvas/canvas.h"

// Border side bits of the style value "border".
#define BORDER_LEFT 1
#define BORDER_RIGHT 2
#define BORDER_TOP 4
#define BORDER_BOTTOM 8
#define BORDER_ALL 0xFFFF

// Values of the style value "icon_at".
#define ICON_AT_AUTO 0
#define ICON_AT_LEFT 1
#define ICON_AT_RIGHT 2
#define ICON_AT_TOP 3
#define ICON_AT_BOTTOM 4
#define ICON_AT_CENTER 5

ret_t widget_paint(widget_t* widget, canvas_t* c);
ret_t widget_on_paint_children_default(widget_t* widget, canvas_t* c);
ret_t widget_on_paint_children_clip(widget_t* widget, canvas_t* c);
ret_t widget_paint_with_clip(widget_t* widget, const rect_t* r, canvas_t* c,
                             widget_on_paint_t paint);
ret_t widget_fill_background(widget_t* widget, canvas_t* c);
ret_t widget_fill_bg_rect(widget_t* widget, canvas_t* c, const rect_t* r,
                          image_draw_type_t draw_type);
ret_t widget_fill_fg_rect(widget_t* widget, canvas_t* c, const rect_t* r,
                          image_draw_type_t draw_type);
ret_t widget_stroke_border(widget_t* widget, canvas_t* c);
ret_t widget_stroke_border_rect(widget_t* widget, canvas_t* c, const rect_t* r);
ret_t widget_stroke_border_sides(canvas_t* c, const rect_t* r, color_t color, int32_t sides,
                                 int32_t width);
ret_t widget_paint_icon_text(widget_t* widget, canvas_t* c, const char* icon, wstr_t* text);
ret_t widget_prepare_text_style_ex(widget_t* widget, canvas_t* c, color_t color,
                                   const char* font_name, uint16_t font_size, int32_t align_h,
                                   int32_t align_v);
ret_t widget_prepare_text_style(widget_t* widget, canvas_t* c);
float widget_measure_text(widget_t* widget, const wchar16_t* text);
ret_t widget_draw_text_in_rect(widget_t* widget, canvas_t* c, const wchar16_t* str,
                               uint32_t size, const rect_t* r, bool ellipses);
canvas_t* widget_get_canvas(widget_t* widget);
ret_t widget_reset_canvas(widget_t* widget);
bitmap_t* widget_take_snapshot(widget_t* widget);
bitmap_t* widget_take_snapshot_rect(widget_t* widget, const rect_t* r);

// Icon and text layout.
ret_t widget_paint_icon_text_impl(widget_t* widget, canvas_t* c, const char* icon,
                                  wstr_t* text);
ret_t widget_layout_icon_text(const rect_t* r, int32_t font_size, float text_w, int32_t icon_at,
                              uint32_t icon_w, uint32_t icon_h, int32_t spacer, rect_t* r_text,
                              rect_t* r_icon);
rect_t widget_get_content_area(widget_t* widget);
const char* widget_get_bidi(widget_t* widget);
