// Operations on the draw points of the float, colourful and min/max series kinds.
#include "chart/series_data_ops.h"

#include <cmath>

namespace {

// Half away from zero, as lround, without the library call: a float plus one half is exact in
// double, and the truncation does the rest. Far-off or NaN coordinates take the library path.
int32_t round_coord(float v) {
  // Inside this bound, adding one half in double and truncating gives the same result as lround,
  // and the result fits in int32_t.
  const float FAST_LIMIT = 1e9f;
  // The negated test also catches NaN, because every comparison with NaN is false. NaN and values
  // at or beyond ±1e9 go to lround instead.
  if (!(v > -FAST_LIMIT && v < FAST_LIMIT)) return (int32_t)std::lround(v);
  // Truncation moves toward zero, so the half is added with the value's sign. For example, 2.5f
  // becomes 3.0 and then 3, -2.5f becomes -3.0 and then -3, and 2.4f becomes 2.9 and then 2.
  return (int32_t)((double)v + (v >= 0 ? 0.5 : -0.5));
}

// Coordinates are compared as the pixels they land on: rounded half away from zero.
int32_t compare_coord(float a, float b) { return round_coord(a) - round_coord(b); }

// Position of a value along a value axis of the given pixel length.
float scale(float value, float base, float range, float length) {
  // Example: value 75 on base 50 with range 100 over 200 pixels gives 25 / 100 * 200 = 50.
  return (value - base) / range * length;
}

// --- float points ---

using FloatPoint = series_float_point_t;

// These overloads only reinterpret the opaque pointers the table hands over, so callers must pass
// points of this kind.
const FloatPoint* fp(const void* p) { return (const FloatPoint*)p; }
FloatPoint* fp(void* p) { return (FloatPoint*)p; }

int32_t float_compare_x(const void* a, const void* b) { return compare_coord(fp(a)->x, fp(b)->x); }
int32_t float_compare_y(const void* a, const void* b) { return compare_coord(fp(a)->y, fp(b)->y); }
// std::fmin and std::fmax return the other operand when one is NaN, so a NaN coordinate never
// wins.
void float_min_x(void* a, const void* b) { fp(a)->x = std::fmin(fp(a)->x, fp(b)->x); }
void float_min_y(void* a, const void* b) { fp(a)->y = std::fmin(fp(a)->y, fp(b)->y); }
void float_max_x(void* a, const void* b) { fp(a)->x = std::fmax(fp(a)->x, fp(b)->x); }
void float_max_y(void* a, const void* b) { fp(a)->y = std::fmax(fp(a)->y, fp(b)->y); }
float float_get_x(const void* p) { return fp(p)->x; }
float float_get_y(const void* p) { return fp(p)->y; }

// Unless inverse is set, the scaled value is negated, so larger values get smaller y; pos becomes
// x. Example: a value scaling to 50 is stored as y = -50.
ret_t float_to_point_y(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                       float range, float length, bool inverse) {
  // series_fifo_get gives NULL for an index outside the FIFO's size, which turns into
  // RET_BAD_PARAMS here.
  const float* unit = (const float*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float y = scale(*unit, base, range, length);
  *fp(dst) = FloatPoint{pos, inverse ? y : -y};
  return RET_OK;
}

// The sign rule is the reverse of to_point_y: the scaled value is negated only when inverse is
// set; pos becomes y.
ret_t float_to_point_x(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                       float range, float length, bool inverse) {
  const float* unit = (const float*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float x = scale(*unit, base, range, length);
  *fp(dst) = FloatPoint{inverse ? -x : x, pos};
  return RET_OK;
}

// --- colourful points: the winner of a min/max brings its colour along ---

using ColorPoint = series_colorful_point_t;

const ColorPoint* cp(const void* p) { return (const ColorPoint*)p; }
ColorPoint* cp(void* p) { return (ColorPoint*)p; }

// The strict comparison keeps a's colour on a tie. Any comparison with NaN is false, so a NaN on
// either side leaves a unchanged.
void color_min_x(void* a, const void* b) {
  if (cp(b)->x < cp(a)->x) {
    cp(a)->x = cp(b)->x;
    cp(a)->color = cp(b)->color;
  }
}
void color_min_y(void* a, const void* b) {
  if (cp(b)->y < cp(a)->y) {
    cp(a)->y = cp(b)->y;
    cp(a)->color = cp(b)->color;
  }
}
void color_max_x(void* a, const void* b) {
  if (cp(b)->x > cp(a)->x) {
    cp(a)->x = cp(b)->x;
    cp(a)->color = cp(b)->color;
  }
}
void color_max_y(void* a, const void* b) {
  if (cp(b)->y > cp(a)->y) {
    cp(a)->y = cp(b)->y;
    cp(a)->color = cp(b)->color;
  }
}

// The unit carries a value and a colour. Only the value is scaled, and the colour is copied into
// the point unchanged.
ret_t color_to_point_y(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                       float range, float length, bool inverse) {
  const auto* unit = (const series_colorful_unit_t*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float y = scale(unit->value, base, range, length);
  *cp(dst) = ColorPoint{pos, inverse ? y : -y, unit->color};
  return RET_OK;
}

ret_t color_to_point_x(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                       float range, float length, bool inverse) {
  const auto* unit = (const series_colorful_unit_t*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float x = scale(unit->value, base, range, length);
  *cp(dst) = ColorPoint{inverse ? -x : x, pos, unit->color};
  return RET_OK;
}

// --- min/max points: a bar from the first to the second coordinate ---

using MinMaxPoint = series_minmax_point_t;

const MinMaxPoint* mp(const void* p) { return (const MinMaxPoint*)p; }
MinMaxPoint* mp(void* p) { return (MinMaxPoint*)p; }

// The first coordinates are tested for exact equality, but otherwise compared as pixels. For
// example, x1 values of 10.2 and 10.3 return 0 without x2 being consulted.
int32_t minmax_compare_x(const void* a, const void* b) {
  if (mp(a)->x1 == mp(b)->x1) return compare_coord(mp(a)->x2, mp(b)->x2);
  return compare_coord(mp(a)->x1, mp(b)->x1);
}
int32_t minmax_compare_y(const void* a, const void* b) {
  if (mp(a)->y1 == mp(b)->y1) return compare_coord(mp(a)->y2, mp(b)->y2);
  return compare_coord(mp(a)->y1, mp(b)->y1);
}
// min touches only the first coordinate and max only the second. Merging a = {2, 5} with b = {1,
// 4} through both therefore gives the span {1, 5}.
void minmax_min_x(void* a, const void* b) { mp(a)->x1 = std::fmin(mp(a)->x1, mp(b)->x1); }
void minmax_min_y(void* a, const void* b) { mp(a)->y1 = std::fmin(mp(a)->y1, mp(b)->y1); }
void minmax_max_x(void* a, const void* b) { mp(a)->x2 = std::fmax(mp(a)->x2, mp(b)->x2); }
void minmax_max_y(void* a, const void* b) { mp(a)->y2 = std::fmax(mp(a)->y2, mp(b)->y2); }
// The bar's midpoint: x1 = 2 and x2 = 6 give 4.
float minmax_get_x(const void* p) { return (mp(p)->x1 + mp(p)->x2) / 2; }
float minmax_get_y(const void* p) { return (mp(p)->y1 + mp(p)->y2) / 2; }

// Both coordinates along the series axis are pos. The minimum maps to y1 and the maximum to y2,
// and both are negated unless inverse is set.
ret_t minmax_to_point_y(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                        float range, float length, bool inverse) {
  const auto* unit = (const series_minmax_unit_t*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float y1 = scale(unit->min, base, range, length);
  float y2 = scale(unit->max, base, range, length);
  *mp(dst) = inverse ? MinMaxPoint{pos, pos, y1, y2} : MinMaxPoint{pos, pos, -y1, -y2};
  return RET_OK;
}

ret_t minmax_to_point_x(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                        float range, float length, bool inverse) {
  const auto* unit = (const series_minmax_unit_t*)series_fifo_get(fifo, index);
  if (unit == NULL || dst == NULL) return RET_BAD_PARAMS;
  float x1 = scale(unit->min, base, range, length);
  float x2 = scale(unit->max, base, range, length);
  *mp(dst) = inverse ? MinMaxPoint{-x1, -x2, pos, pos} : MinMaxPoint{x1, x2, pos, pos};
  return RET_OK;
}

}  // namespace

const series_data_ops_t series_float_point_ops = {
    .point_size = sizeof(series_float_point_t),
    .compare_x = float_compare_x,
    .compare_y = float_compare_y,
    .min_x = float_min_x,
    .min_y = float_min_y,
    .max_x = float_max_x,
    .max_y = float_max_y,
    .get_x = float_get_x,
    .get_y = float_get_y,
    .to_point_y = float_to_point_y,
    .to_point_x = float_to_point_x,
};

// Comparisons and getters reuse the float ones. They read x and y through the float point layout,
// which the colourful point begins with.
const series_data_ops_t series_colorful_point_ops = {
    .point_size = sizeof(series_colorful_point_t),
    .compare_x = float_compare_x,
    .compare_y = float_compare_y,
    .min_x = color_min_x,
    .min_y = color_min_y,
    .max_x = color_max_x,
    .max_y = color_max_y,
    .get_x = float_get_x,
    .get_y = float_get_y,
    .to_point_y = color_to_point_y,
    .to_point_x = color_to_point_x,
};

// Each point is a bar with two coordinates on each axis. The table's getters and comparisons work
// on them as described above.
const series_data_ops_t series_minmax_point_ops = {
    .point_size = sizeof(series_minmax_point_t),
    .compare_x = minmax_compare_x,
    .compare_y = minmax_compare_y,
    .min_x = minmax_min_x,
    .min_y = minmax_min_y,
    .max_x = minmax_max_x,
    .max_y = minmax_max_y,
    .get_x = minmax_get_x,
    .get_y = minmax_get_y,
    .to_point_y = minmax_to_point_y,
    .to_point_x = minmax_to_point_x,
};
