/*
 * Value helpers for integer and float points and rectangles. Integer edge sums go through int64_t
 * so that coordinates near the int32 limits cannot overflow. rect_fix and rectf_fix share one
 * clipping template. Conversions to integers and integer scaling round half away from zero.
 */
#include "core/rect.h"

#include <algorithm>
#include <type_traits>

#include "core/mem.h"

namespace {

// Half away from zero, as the painting code expects for negative coordinates.
int32_t round_half_away(float value) {
  // 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2, where a plain cast would truncate -2.5 to -2.
  return value >= 0 ? (int32_t)(value + 0.5f) : (int32_t)(value - 0.5f);
}

// Sums are taken in a wider type so that huge caller values cannot overflow.
template <typename T>
using wide_t = std::conditional_t<std::is_integral_v<T>, int64_t, T>;

// Clamps the origin first, then the size against what is left: {-5, 10, 30, 20} in 20 × 25 moves x
// to 0 keeping w 30, then cuts w to 20 and h to 25 - 10 = 15, giving {0, 10, 20, 15}. An origin
// past the far edge is pulled back to that edge with a size of 0.
template <typename R, typename T>
R fix_rect(R* r, T width, T height) {
  R empty = {0, 0, 0, 0};
  // A NULL rectangle answers the empty rectangle without touching anything.
  return_value_if_fail(r != NULL, empty);
  if (r->x < 0) r->x = 0;
  if (r->x > width) {
    r->x = width;
    r->w = 0;
  }
  if (r->y < 0) r->y = 0;
  if (r->y > height) {
    r->y = height;
    r->h = 0;
  }
  if (r->w < 0) r->w = 0;
  if (r->h < 0) r->h = 0;
  if ((wide_t<T>)r->x + r->w > width) r->w = width - r->x;
  if ((wide_t<T>)r->y + r->h > height) r->h = height - r->y;
  if (r->w < 0) r->w = 0;
  if (r->h < 0) r->h = 0;
  return *r;
}

}  // namespace

point_t point_init(int32_t x, int32_t y) { return point_t{x, y}; }
pointf_t pointf_init(float x, float y) { return pointf_t{x, y}; }
rect_t rect_init(int32_t x, int32_t y, int32_t w, int32_t h) { return rect_t{x, y, w, h}; }
rectf_t rectf_init(float x, float y, float w, float h) { return rectf_t{x, y, w, h}; }

rect_t* rect_create(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The name and line go to the allocator with the request; the zeroed block is then filled by
  // rect_init.
  rect_t* r = (rect_t*)ve_mem_calloc(1, sizeof(rect_t), "rect_create", __LINE__);
  return_value_if_fail(r != NULL, NULL);
  *r = rect_init(x, y, w, h);
  return r;
}

ret_t rect_destroy(rect_t* r) {
  return_value_if_fail(r != NULL, RET_BAD_PARAMS);
  ve_mem_free(r);
  return RET_OK;
}

rect_t* rect_set(rect_t* r, int32_t x, int32_t y, int32_t w, int32_t h) {
  return_value_if_fail(r != NULL, NULL);
  *r = rect_init(x, y, w, h);
  return r;
}

// No check: any pointer is reinterpreted as it is.
rect_t* rect_cast(void* p) { return (rect_t*)p; }

bool rect_contains(const rect_t* r, int32_t x, int32_t y) {
  // NULL contains nothing; e.g. {0, 0, 10, 10} holds x 9 but not x 10.
  return r != NULL && r->x <= x && x < (int64_t)r->x + r->w && r->y <= y &&
         y < (int64_t)r->y + r->h;
}

bool rect_has_intersect(const rect_t* r1, const rect_t* r2) {
  return_value_if_fail(r1 != NULL && r2 != NULL, false);
  // Compares last pixels (x + w - 1), so rectangles that only share an edge do not meet: {0, 0,
  // 10, 10} and {10, 0, 5, 5} give 9 >= 10, false.
  return (int64_t)r1->x + r1->w - 1 >= r2->x && (int64_t)r2->x + r2->w - 1 >= r1->x &&
         (int64_t)r1->y + r1->h - 1 >= r2->y && (int64_t)r2->y + r2->h - 1 >= r1->y;
}

rect_t rect_intersect(const rect_t* r1, const rect_t* r2) {
  rect_t out = {0, 0, 0, 0};
  return_value_if_fail(r1 != NULL && r2 != NULL, out);
  // For {0, 0, 10, 10} and {5, 5, 10, 10} the origin is (5, 5) and the last pixel is min(9, 14) =
  // 9, so w = h = 5; disjoint rectangles keep the larger origin with a zero size.
  out.x = std::max(r1->x, r2->x);
  out.y = std::max(r1->y, r2->y);
  int64_t right = std::min((int64_t)r1->x + r1->w - 1, (int64_t)r2->x + r2->w - 1);
  int64_t bottom = std::min((int64_t)r1->y + r1->h - 1, (int64_t)r2->y + r2->h - 1);
  out.w = right < out.x ? 0 : (int32_t)(right - out.x + 1);
  out.h = bottom < out.y ? 0 : (int32_t)(bottom - out.y + 1);
  return out;
}

ret_t rect_merge(rect_t* dst, const rect_t* src) {
  return_value_if_fail(dst != NULL && src != NULL, RET_BAD_PARAMS);
  if (src->w <= 0 || src->h <= 0) return RET_OK;
  // An empty dst is replaced by src outright, so its position is not folded into the box.
  if (dst->w <= 0 || dst->h <= 0) {
    *dst = *src;
    return RET_OK;
  }
  // e.g. {0, 0, 10, 10} merged with {20, 5, 5, 5}: right max(10, 25) = 25 and bottom 10 give {0,
  // 0, 25, 10}.
  int32_t x = std::min(dst->x, src->x);
  int32_t y = std::min(dst->y, src->y);
  int64_t right = std::max((int64_t)dst->x + dst->w, (int64_t)src->x + src->w);
  int64_t bottom = std::max((int64_t)dst->y + dst->h, (int64_t)src->y + src->h);
  // Rectangles far apart near the int32 limits cover more than an int32 size holds.
  *dst = rect_init(x, y, (int32_t)std::min<int64_t>(right - x, INT32_MAX),
                   (int32_t)std::min<int64_t>(bottom - y, INT32_MAX));
  return RET_OK;
}

rect_t rect_fix(rect_t* r, int32_t width, int32_t height) { return fix_rect(r, width, height); }

rectf_t rectf_fix(rectf_t* r, int32_t width, int32_t height) {
  return fix_rect(r, (float)width, (float)height);
}

rect_t* rect_scale(rect_t* r, float factor) {
  return_value_if_fail(r != NULL, NULL);
  // Each field is rounded on its own, so the scaled right edge may differ from round((x + w) *
  // factor): x 1 and w 1 at 1.5 give x 2, w 2 and right 4 rather than 3.
  if (factor != 1.0f) {
    r->x = round_half_away(r->x * factor);
    r->y = round_half_away(r->y * factor);
    r->w = round_half_away(r->w * factor);
    r->h = round_half_away(r->h * factor);
  }
  return r;
}

rectf_t* rectf_scale(rectf_t* r, float factor) {
  return_value_if_fail(r != NULL, NULL);
  if (factor != 1.0f) {
    r->x *= factor;
    r->y *= factor;
    r->w *= factor;
    r->h *= factor;
  }
  return r;
}

rect_t rect_from_rectf(const rectf_t* r) {
  rect_t out = {0, 0, 0, 0};
  return_value_if_fail(r != NULL, out);
  return rect_init(round_half_away(r->x), round_half_away(r->y), round_half_away(r->w),
                   round_half_away(r->h));
}

rectf_t rect_to_rectf(const rect_t* r) {
  rectf_t out = {0, 0, 0, 0};
  return_value_if_fail(r != NULL, out);
  return rectf_init((float)r->x, (float)r->y, (float)r->w, (float)r->h);
}
