// Helpers shared by the chart widgets.
#include "chart/chart_utils.h"

#include <cmath>
#include <cstring>

#include "core/tokenizer.h"
#include "graphics/vgcanvas.h"

namespace {

// Braces are optional and blanks are ignored: "show:true inside:false" reads the same.
const char* const SUB_PROP_SEPARATORS = "{,:} ";
// Below this radius a rounded corner is not worth its cost: a plain rectangle is drawn.
const uint32_t MIN_ROUND_RADIUS = 4;

// A colour with zero alpha counts as invisible, so the painter skips that fill or stroke instead
// of drawing it transparent.
bool visible(color_t c) { return c.rgba.a != 0; }

// The circle's centre sits on a pixel centre; both coordinates use half the width.
void circle_path(vgcanvas_t* vg, const rect_t* rect) {
  // The radius is the integer half of the width alone, and the height plays no part: x = 10, w = 9
  // gives r = 4 and a centre x of 14.5.
  float r = (float)(rect->w / 2);
  vgcanvas_begin_path(vg);
  vgcanvas_arc(vg, (float)(int32_t)((float)rect->x + r) + 0.5f,
               (float)(int32_t)((float)rect->y + r) + 0.5f, r, 0, 2 * (float)M_PI, false);
}

void fill_shape(canvas_t* canvas, vgcanvas_t* circle, const rect_t* rect, color_t color,
                uint32_t radius) {
  if (circle != NULL) {
    vgcanvas_save(circle);
    // The rectangle is widget-local, so the vector canvas is shifted by the canvas origin; save
    // and restore keep that shift and the colour from reaching later drawing.
    vgcanvas_translate(circle, (float)canvas->ox, (float)canvas->oy);
    vgcanvas_set_fill_color(circle, color);
    circle_path(circle, rect);
    vgcanvas_fill(circle);
    vgcanvas_restore(circle);
    return;
  }
  canvas_set_fill_color(canvas, color);
  // A plain rectangle is filled when the radius is under the minimum or when the rounded fill
  // returns RET_FAIL.
  if (radius < MIN_ROUND_RADIUS ||
      canvas_fill_rounded_rect(canvas, rect, NULL, &color, radius) == RET_FAIL) {
    canvas_fill_rect(canvas, rect->x, rect->y, rect->w, rect->h);
  }
}

void stroke_shape(canvas_t* canvas, vgcanvas_t* circle, const rect_t* rect, color_t color,
                  uint32_t border_width, uint32_t radius) {
  if (circle != NULL) {
    vgcanvas_save(circle);
    vgcanvas_translate(circle, (float)canvas->ox, (float)canvas->oy);
    vgcanvas_set_stroke_color(circle, color);
    vgcanvas_set_line_width(circle, (float)border_width);
    circle_path(circle, rect);
    vgcanvas_stroke(circle);
    vgcanvas_restore(circle);
    return;
  }
  canvas_set_stroke_color(canvas, color);
  // Here any result other than RET_OK from the rounded stroke leads to the plain outline.
  if (radius < MIN_ROUND_RADIUS ||
      canvas_stroke_rounded_rect(canvas, rect, NULL, &color, radius, border_width) != RET_OK) {
    canvas_stroke_rect(canvas, rect->x, rect->y, rect->w, rect->h);
  }
}

}  // namespace

// Tokens alternate between key and value: "{show:true,inside:false}" calls the setter for
// show/true and then for inside/false. A null setter or text does nothing and still returns
// RET_OK.
ret_t chart_utils_parse_sub_props(chart_utils_sub_prop_setter_t setter, void* ctx,
                                  const char* text) {
  if (setter == NULL || text == NULL) return RET_OK;
  tokenizer_t t;
  tokenizer_init(&t, text, 0xFFFFFFFF, SUB_PROP_SEPARATORS);
  while (tokenizer_has_more(&t)) {
    const char* token = tokenizer_next(&t);
    // With an odd token count the last key has no value: "show:true:inside" calls the setter once
    // and drops "inside".
    if (token == NULL || !tokenizer_has_more(&t)) break;  // a key without a value is dropped
    char key[CHART_UTILS_SUB_PROP_KEY_MAX + 1];
    // strncpy leaves no terminator when the token is 31 bytes or longer, so the last byte is set
    // by hand.
    strncpy(key, token, CHART_UTILS_SUB_PROP_KEY_MAX);
    key[CHART_UTILS_SUB_PROP_KEY_MAX] = '\0';
    const char* value_text = tokenizer_next(&t);
    if (value_text == NULL) break;
    value_t v;
    value_set_str(&v, value_text);
    setter(ctx, key, &v);
  }
  tokenizer_deinit(&t);
  return RET_OK;
}

// A negative size is flipped, and the rectangle keeps its start pixel: x = 10, w = -4 becomes x =
// 7, w = 4, spanning 7 to 10.
rect_t* chart_utils_normalize_rect(rect_t* rect) {
  if (rect == NULL) return NULL;
  if (rect->w < 0) {
    rect->x = rect->x + rect->w + 1;
    rect->w = -rect->w;
  }
  if (rect->h < 0) {
    rect->y = rect->y + rect->h + 1;
    rect->h = -rect->h;
  }
  return rect;
}

ret_t chart_utils_draw_rounded_rect(canvas_t* canvas, const rect_t* rect, color_t fill_color,
                                    color_t stroke_color, uint32_t border_width, uint32_t radius,
                                    bitmap_t* image, image_draw_type_t image_draw_type) {
  if (canvas == NULL || rect == NULL) return RET_OK;
  vgcanvas_t* vg = canvas_get_vgcanvas(canvas);
  // The shape is round when the radius reaches half of both sides, for example a 10 by 10
  // rectangle with radius 5. The 64-bit cast keeps the comparison signed.
  bool round = (int64_t)radius >= rect->w / 2 && (int64_t)radius >= rect->h / 2;
  vgcanvas_t* circle = vg != NULL && round ? vg : NULL;
  // The steps go fill, then image, then stroke, so the border lies over the image.
  if (visible(fill_color)) fill_shape(canvas, circle, rect, fill_color, radius);
  if (image != NULL) canvas_draw_image_ex(canvas, image, image_draw_type, rect);
  if (visible(stroke_color)) {
    stroke_shape(canvas, circle, rect, stroke_color, border_width, radius);
  }
  return RET_OK;
}

// NULL gives colour 0, whose alpha is zero. Strings are parsed as colour text, and any other type
// is read as a packed 32-bit colour.
color_t chart_utils_value_to_color(const value_t* value) {
  color_t c;
  c.color = 0;
  if (value == NULL) return c;
  if (value->type == VALUE_TYPE_STRING) return color_parse(value_str(value));
  c.color = value_uint32(value);
  return c;
}
