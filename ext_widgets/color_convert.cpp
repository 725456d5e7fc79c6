// The hexcone HSV conversion and the naive CMYK one. Pure red comes out as hue 360, not 0: the
// colour picker's hue strip has always shown red at its top, and stored colours rely on it.
#include "ext_widgets/color_convert.h"

#include <algorithm>
#include <cmath>

namespace {

const float GREY_EPSILON = 0.0001f;
const float HUE_MIN = 0.01f;
const float HUE_MAX = 359.99f;
const int32_t SECTOR_NONE = 6;

// The integer part of a number as a byte, wrapping as a byte store does; values no integer holds
// give the sentinel instead of an undefined conversion.
uint8_t byte_of(float x, int32_t sentinel) {
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return (uint8_t)sentinel;
  return (uint8_t)(int32_t)x;
}

uint8_t channel(float x) { return byte_of(x * 255 + 0.5f, 0); }

}  // namespace

void convert_rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, float* h, float* s, float* v) {
  uint8_t max = std::max({r, g, b});
  uint8_t min = std::min({r, g, b});
  *v = max / 255.0f;
  float d = *v - min / 255.0f;
  *s = *v < GREY_EPSILON ? 0 : d / *v;
  if (*s * 100 < 0.1f) {
    *h = 0;
    return;
  }
  auto f = [&](uint8_t c) { return (*v - c / 255.0f) / d; };
  float hue;
  if (r == max) {
    hue = g == min ? 5 + f(b) : 1 - f(g);
  } else if (g == max) {
    hue = b == min ? 1 + f(r) : 3 - f(b);
  } else {
    hue = r == min ? 3 + f(g) : 5 - f(r);
  }
  hue *= 60;
  *h = hue >= 360 ? 360 : hue;
}

void convert_hsv_to_rgb(float h, float s, float v, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (h == 0) h = HUE_MIN;
  if (h >= 360) h = HUE_MAX;
  float hp = h / 60;
  uint8_t i = byte_of(hp, SECTOR_NONE);
  float f = hp - i;
  float p = v * (1 - s);
  float q = v * (1 - s * f);
  float t = v * (1 - s * (1 - f));
  float rgb[3];
  switch (i) {
    case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
    case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
    case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
    case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
    case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
    case 5: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    default: return;
  }
  *r = channel(rgb[0]);
  *g = channel(rgb[1]);
  *b = channel(rgb[2]);
}

void convert_rgb_to_cmyk(uint8_t r, uint8_t g, uint8_t b, float* c, float* m, float* y, float* k) {
  *c = 1 - r / 255.0f;
  *m = 1 - g / 255.0f;
  *y = 1 - b / 255.0f;
  *k = std::min({*c, *m, *y});
  if ((int32_t)*k == 1) {
    *c = *m = *y = 1;
    return;
  }
  *c = (*c - *k) / (1 - *k);
  *m = (*m - *k) / (1 - *k);
  *y = (*y - *k) / (1 - *k);
}

void convert_cmyk_to_rgb(float c, float m, float y, float k, uint8_t* r, uint8_t* g, uint8_t* b) {
  c = std::min(1.0f, c * (1 - k) + k);
  m = std::min(1.0f, m * (1 - k) + k);
  y = std::min(1.0f, y * (1 - k) + k);
  *r = channel(1 - c);
  *g = channel(1 - m);
  *b = channel(1 - y);
}
