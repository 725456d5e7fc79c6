#pragma once
// 2-D affine matrix: a point maps as x' = a·x + c·y + e, y' = b·x + d·y + f.
#include "core/types_def.h"

typedef struct _matrix_t {
  float a;
  float b;
  float c;
  float d;
  float e;
  float f;
} matrix_t;

matrix_t* matrix_init(matrix_t* m);
matrix_t* matrix_identity(matrix_t* m);
matrix_t* matrix_set(matrix_t* m, float a, float b, float c, float d, float e, float f);
// m becomes m·o: o is applied first.
matrix_t* matrix_multiply(matrix_t* m, const matrix_t* o);
matrix_t* matrix_translate(matrix_t* m, int32_t x, int32_t y);
matrix_t* matrix_scale(matrix_t* m, float sx, float sy);
matrix_t* matrix_rotate(matrix_t* m, float angle);
// NULL, with m unchanged, when the matrix is singular.
matrix_t* matrix_invert(matrix_t* m);
double matrix_determinant(const matrix_t* m);
bool matrix_is_invertible(const matrix_t* m);
matrix_t* matrix_transform_point(const matrix_t* m, int32_t x, int32_t y, int32_t* out_x,
                                 int32_t* out_y);
matrix_t* matrix_transform_pointf(const matrix_t* m, float x, float y, float* out_x,
                                  float* out_y);
