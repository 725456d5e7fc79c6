#pragma once
// Integer and float points and rectangles with the merge, clip and intersection rules of
// dirty-rectangle tracking and painting.
#include "core/types_def.h"

typedef struct _point_t {
  int32_t x;
  int32_t y;
} point_t;

typedef struct _pointf_t {
  float x;
  float y;
} pointf_t;

// A width or height of zero or below makes the rectangle empty.
typedef struct _rect_t {
  int32_t x;
  int32_t y;
  int32_t w;
  int32_t h;
} rect_t;

typedef struct _rectf_t {
  float x;
  float y;
  float w;
  float h;
} rectf_t;

point_t point_init(int32_t x, int32_t y);
pointf_t pointf_init(float x, float y);
rect_t rect_init(int32_t x, int32_t y, int32_t w, int32_t h);
rectf_t rectf_init(float x, float y, float w, float h);

rect_t* rect_create(int32_t x, int32_t y, int32_t w, int32_t h);
ret_t rect_destroy(rect_t* r);
rect_t* rect_set(rect_t* r, int32_t x, int32_t y, int32_t w, int32_t h);
rect_t* rect_cast(void* p);

// Right and bottom edges lie outside.
bool rect_contains(const rect_t* r, int32_t x, int32_t y);
bool rect_has_intersect(const rect_t* r1, const rect_t* r2);
rect_t rect_intersect(const rect_t* r1, const rect_t* r2);
// Grows dst to the bounding box of dst and src; an empty src changes nothing.
ret_t rect_merge(rect_t* dst, const rect_t* src);
// Clips r in place into 0..width × 0..height. A rectangle raised to the origin keeps its size.
rect_t rect_fix(rect_t* r, int32_t width, int32_t height);
rectf_t rectf_fix(rectf_t* r, int32_t width, int32_t height);
rect_t* rect_scale(rect_t* r, float factor);
rectf_t* rectf_scale(rectf_t* r, float factor);
rect_t rect_from_rectf(const rectf_t* r);
rectf_t rect_to_rectf(const rect_t* r);
