#pragma once
// Colour-space conversions between RGB bytes and HSV or CMYK floats, for the colour picker.
// Hue is in degrees; saturation, value and the CMYK channels run from 0 to 1.
#include "core/types_def.h"

void convert_rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, float* h, float* s, float* v);
// Leaves the outputs untouched for a hue that falls in no sector (below -60 or not a number).
void convert_hsv_to_rgb(float h, float s, float v, uint8_t* r, uint8_t* g, uint8_t* b);
void convert_rgb_to_cmyk(uint8_t r, uint8_t g, uint8_t b, float* c, float* m, float* y, float* k);
void convert_cmyk_to_rgb(float c, float m, float y, float k, uint8_t* r, uint8_t* g, uint8_t* b);
