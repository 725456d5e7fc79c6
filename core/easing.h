#pragma once
// Easing curves: map animation progress t (0..1) to eased progress. Looked up by type number;
// the numbers and their names are the vocabulary of animation descriptions.
#include "core/types_def.h"

typedef float (*easing_func_t)(float t);

// Types 6, 7 and 8 carry the names "sin_in", "sin_out" and "sin_inout" but compute the cubic
// in-out, sine-in and sine-out curves: the numbering is what stored descriptions rely on.
typedef enum _easing_type_t {
  EASING_LINEAR = 0,
  EASING_QUADRATIC_IN,
  EASING_QUADRATIC_OUT,
  EASING_QUADRATIC_INOUT,
  EASING_CUBIC_IN,
  EASING_CUBIC_OUT,
  EASING_SIN_IN,
  EASING_SIN_OUT,
  EASING_SIN_INOUT,
  EASING_POW_IN,
  EASING_POW_OUT,
  EASING_POW_INOUT,
  EASING_CIRCULAR_IN,
  EASING_CIRCULAR_OUT,
  EASING_CIRCULAR_INOUT,
  EASING_ELASTIC_IN,
  EASING_ELASTIC_OUT,
  EASING_ELASTIC_INOUT,
  EASING_BACK_IN,
  EASING_BACK_OUT,
  EASING_BACK_INOUT,
  EASING_BOUNCE_IN,
  EASING_BOUNCE_OUT,
  EASING_BOUNCE_INOUT,
  EASING_FUNC_NR
} easing_type_t;

// The curve of a type; a type outside 0..23 gives easing_linear.
easing_func_t easing_get(int32_t type);

float easing_linear(float t);
float easing_quadratic_in(float t);
float easing_quadratic_out(float t);
float easing_quadratic_inout(float t);
float easing_cubic_in(float t);
float easing_cubic_out(float t);
float easing_cubic_inout(float t);
float easing_sin_in(float t);
float easing_sin_out(float t);
float easing_pow_in(float t);
float easing_pow_out(float t);
float easing_pow_inout(float t);
float easing_circular_in(float t);
float easing_circular_out(float t);
float easing_circular_inout(float t);
float easing_elastic_in(float t);
float easing_elastic_out(float t);
float easing_elastic_inout(float t);
float easing_back_in(float t);
float easing_back_out(float t);
float easing_back_inout(float t);
float easing_bounce_in(float t);
float easing_bounce_out(float t);
float easing_bounce_inout(float t);
