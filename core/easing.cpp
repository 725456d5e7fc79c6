/*
 * Easing curves as plain functions of progress, plus a table from type number to function that
 * easing_get indexes. Most inout curves run an in-shaped formula on the first half and an
 * out-shaped one on the second, each squeezed to half the time and half the height. The
 * exponential and elastic curves return the endpoints through explicit guards, because their
 * formulas do not reach exactly 0 or 1. The back and elastic curves leave the 0..1 range along the
 * way.
 */
#include "core/easing.h"

#include <cmath>

namespace {

const float PI = 3.1415925f;

// Powers, sines, cosines and square roots are taken in double precision.
double dpow(double base, float exp) { return std::pow(base, (double)exp); }
double dsin(float x) { return std::sin((double)x); }
double dcos(float x) { return std::cos((double)x); }
double dsqrt(float x) { return std::sqrt((double)x); }

// Indexed by type number, so the entries must stay in the order of easing_type_t, one per entry.
const easing_func_t s_easing_funcs[EASING_FUNC_NR] = {
    easing_linear,         easing_quadratic_in,  easing_quadratic_out, easing_quadratic_inout,
    easing_cubic_in,       easing_cubic_out,     easing_cubic_inout,   easing_sin_in,
    easing_sin_out,        easing_pow_in,        easing_pow_out,       easing_pow_inout,
    easing_circular_in,    easing_circular_out,  easing_circular_inout, easing_elastic_in,
    easing_elastic_out,    easing_elastic_inout, easing_back_in,       easing_back_out,
    easing_back_inout,     easing_bounce_in,     easing_bounce_out,    easing_bounce_inout,
};

}  // namespace

easing_func_t easing_get(int32_t type) {
  if (type < 0 || type >= EASING_FUNC_NR) return easing_linear;
  return s_easing_funcs[type];
}

float easing_linear(float t) { return t; }
float easing_quadratic_in(float t) { return t * t; }
float easing_quadratic_out(float t) { return t * (2 - t); }

float easing_quadratic_inout(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u;
  // For t = 0.75, u = 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
  return -0.5f * ((u - 1) * (u - 3) - 1);
}

float easing_cubic_in(float t) { return t * t * t; }

float easing_cubic_out(float t) {
  float v = t - 1;
  return v * v * v + 1;
}

float easing_cubic_inout(float t) {
  float u = t * 2;
  if (u < 1) return 0.5f * u * u * u;
  float v = u - 2;
  return 0.5f * (v * v * v + 2);
}

float easing_sin_in(float t) { return (float)(1 - dcos(t * PI / 2)); }
float easing_sin_out(float t) { return (float)dsin(t * PI / 2); }

// Without the guard, t = 0 would give 1024^-1, about 0.00098, instead of exactly 0.
float easing_pow_in(float t) { return t == 0 ? 0 : (float)dpow(1024, t - 1); }
// Without the guard, t = 1 would give 1 - 2^-10, about 0.99902.
float easing_pow_out(float t) { return t == 1 ? 1 : (float)(1 - dpow(2, -10 * t)); }

float easing_pow_inout(float t) {
  if (t == 0) return 0;
  if (t == 1) return 1;
  float u = t * 2;
  if (u < 1) return (float)(0.5 * dpow(1024, u - 1));
  return (float)(0.5 * (2 - dpow(2, -10 * (u - 1))));
}

float easing_circular_in(float t) { return (float)(1 - dsqrt(1 - t * t)); }

float easing_circular_out(float t) {
  float v = t - 1;
  return (float)dsqrt(1 - v * v);
}

float easing_circular_inout(float t) {
  float u = t * 2;
  if (u < 1) return (float)(-0.5 * (dsqrt(1 - u * u) - 1));
  float v = u - 2;
  return (float)(0.5 * (dsqrt(1 - v * v) + 1));
}

float easing_elastic_in(float t) {
  if (t == 0) return 0;
  if (t == 1) return 1;
  // At t = 0 the formula gives -2^-10 * sin(-5.5 PI), about -0.00098, which is why 0 is returned
  // separately.
  return (float)(-dpow(2, 10 * (t - 1)) * dsin((t - 1.1f) * 5 * PI));
}

float easing_elastic_out(float t) {
  if (t == 0) return 0;
  if (t == 1) return 1;
  return (float)(dpow(2, -10 * t) * dsin((t - 0.1f) * 5 * PI) + 1);
}

float easing_elastic_inout(float t) {
  if (t == 0) return 0;
  if (t == 1) return 1;
  float u = t * 2;
  float a = (u - 1.1f) * 5 * PI;
  if (u < 1) return (float)(-0.5 * dpow(2, 10 * (u - 1)) * dsin(a));
  return (float)(0.5 * dpow(2, -10 * (u - 1)) * dsin(a) + 1);
}

float easing_back_in(float t) {
  const float s = 1.70158f;
  // The curve dips below zero before it rises: at t = 0.5 it gives 0.25 * (2.70158 * 0.5 -
  // 1.70158), about -0.0877.
  return t * t * ((s + 1) * t - s);
}

float easing_back_out(float t) {
  const float s = 1.70158f;
  float v = t - 1;
  return v * v * ((s + 1) * v + s) + 1;
}

float easing_back_inout(float t) {
  const float s = 2.5949094f;
  float u = t * 2;
  if (u < 1) return 0.5f * u * u * ((s + 1) * u - s);
  float v = u - 2;
  return 0.5f * (v * v * ((s + 1) * v + s) + 2);
}

float easing_bounce_out(float t) {
  // Each branch is a parabola with the same 7.5625 factor, and the lowest points of the later
  // branches rise to 0.75, 0.9375 and 0.984375, so each bounce is lower than the one before.
  if (t < 0.36363637f) return 7.5625f * t * t;
  if (t < 0.72727275f) {
    float v = t - 0.54545456f;
    return 7.5625f * v * v + 0.75f;
  }
  if ((double)t < 0.9090909090909091) {
    float v = t - 0.8181818f;
    return 7.5625f * v * v + 0.9375f;
  }
  float v = t - 0.95454544f;
  return 7.5625f * v * v + 0.984375f;
}

// Mirrored in both axes from bounce_out, so the bounces come at the start.
float easing_bounce_in(float t) { return 1 - easing_bounce_out(1 - t); }

float easing_bounce_inout(float t) {
  // The first half runs a whole bounce_in and the second a whole bounce_out, each at half height.
  if (t < 0.5f) return 0.5f * easing_bounce_in(t * 2);
  return 0.5f * easing_bounce_out(t * 2 - 1) + 0.5f;
}
