#pragma once
// Linear and radial colour gradients of up to eight stops: their style text
// ("linear-gradient(180deg, #FF0000 0%, #0000FF 100%)"), the compact binary form that values
// carry (4 bytes of head and 8 per stop), colour sampling, and the vector canvas's gradient with
// its geometry.
#include "core/buffer.h"
#include "core/color.h"
#include "core/rect.h"
#include "core/str.h"

#define GRADIENT_MAX_STOP_NR 8

typedef enum _gradient_type_t {
  GRADIENT_NONE = 0,
  GRADIENT_LINEAR = 1,
  GRADIENT_RADIAL = 2,
} gradient_type_t;

typedef struct _gradient_stop_t {
  color_t color;
  float offset;  // 0 to 1; negative while a position not given in the text is not filled in
} gradient_stop_t;

typedef struct _gradient_t {
  uint32_t type;
  uint32_t degree;  // 0 up, 90 right, 180 down, 270 left
  uint32_t nr;
  gradient_stop_t stops[GRADIENT_MAX_STOP_NR];
} gradient_t;

gradient_t* gradient_init(gradient_t* g);
gradient_t* gradient_init_simple(gradient_t* g, color_t color);
// Returns g even when parsing stopped early; g then holds what was read.
gradient_t* gradient_init_from_str(gradient_t* g, const char* str);
gradient_t* gradient_init_from_binary(gradient_t* g, const void* data, uint32_t size);
ret_t gradient_set_type(gradient_t* g, gradient_type_t type);
ret_t gradient_set_degree(gradient_t* g, uint32_t degree);
ret_t gradient_add_stop(gradient_t* g, color_t color, float offset);
gradient_stop_t* gradient_get_stop(gradient_t* g, uint32_t index);
color_t gradient_get_first_color(gradient_t* g);
color_t gradient_get_last_color(gradient_t* g);
color_t gradient_get_color(gradient_t* g, float offset);
ret_t gradient_to_str(gradient_t* g, str_t* str);
ret_t gradient_to_binary(gradient_t* g, wbuffer_t* wb);
ret_t gradient_deinit(gradient_t* g);

typedef struct _vg_gradient_linear_info_t {
  float sx;
  float sy;
  float ex;
  float ey;
} vg_gradient_linear_info_t;

typedef struct _vg_gradient_radial_info_t {
  float x0;
  float y0;
  float r0;
  float x1;
  float y1;
  float r1;
} vg_gradient_radial_info_t;

typedef struct _vg_gradient_t {
  gradient_t gradient;
  union {
    vg_gradient_linear_info_t linear;
    vg_gradient_radial_info_t radial;
  } info;
} vg_gradient_t;

vg_gradient_t* vg_gradient_create_linear(float sx, float sy, float ex, float ey);
vg_gradient_t* vg_gradient_create_radial(float x0, float y0, float r0, float x1, float y1,
                                         float r1);
vg_gradient_t* vg_gradient_init_linear(vg_gradient_t* vg, float sx, float sy, float ex, float ey);
vg_gradient_t* vg_gradient_init_radial(vg_gradient_t* vg, float x0, float y0, float r0, float x1,
                                       float y1, float r1);
// Only a linear gradient of 180 degrees gets geometry: vertical over r from stop 0 to stop 1.
vg_gradient_t* vg_gradient_init_with_gradient(vg_gradient_t* vg, const rect_t* r,
                                              const gradient_t* g);
ret_t vg_gradient_deinit(vg_gradient_t* vg);
ret_t vg_gradient_destroy(vg_gradient_t* vg);
