#pragma once
// Draw points: the screen form of a FIFO unit, produced at paint time. Each series kind has one
// constant table of operations on its draw points.
#include "chart/series_fifo.h"
#include "core/color.h"

typedef struct _series_data_ops_t {
  uint32_t point_size;
  int32_t (*compare_x)(const void* a, const void* b);
  int32_t (*compare_y)(const void* a, const void* b);
  // Keep in a the smaller (larger) coordinate of a and b.
  void (*min_x)(void* a, const void* b);
  void (*min_y)(void* a, const void* b);
  void (*max_x)(void* a, const void* b);
  void (*max_y)(void* a, const void* b);
  float (*get_x)(const void* p);
  float (*get_y)(const void* p);
  // The unit at index as a draw point for a vertical (to_point_y) or horizontal (to_point_x)
  // value axis; pos is the coordinate along the series axis.
  ret_t (*to_point_y)(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                      float range, float length, bool inverse);
  ret_t (*to_point_x)(void* dst, float pos, series_fifo_t* fifo, uint32_t index, float base,
                      float range, float length, bool inverse);
} series_data_ops_t;

typedef struct _series_float_point_t {
  float x;
  float y;
} series_float_point_t;

typedef struct _series_colorful_unit_t {
  float value;
  color_t color;
} series_colorful_unit_t;

typedef struct _series_colorful_point_t {
  float x;
  float y;
  color_t color;
} series_colorful_point_t;

typedef struct _series_minmax_unit_t {
  float min;
  float max;
} series_minmax_unit_t;

typedef struct _series_minmax_point_t {
  float x1;
  float x2;
  float y1;
  float y2;
} series_minmax_point_t;

extern const series_data_ops_t series_float_point_ops;
extern const series_data_ops_t series_colorful_point_ops;
extern const series_data_ops_t series_minmax_point_ops;
