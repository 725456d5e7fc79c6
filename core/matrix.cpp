/*
 * Keeps a 2-D affine transform as six floats and edits it in place. Translate, scale and rotate
 * each multiply the current matrix on the right, so the newest step is the first one a point goes
 * through, and multiply does the same with a whole matrix. Each editing call returns m, or NULL on
 * bad input, so calls can be chained.
 */
#include "core/matrix.h"

#include <cmath>

matrix_t* matrix_init(matrix_t* m) { return matrix_identity(m); }

matrix_t* matrix_identity(matrix_t* m) { return matrix_set(m, 1, 0, 0, 1, 0, 0); }

matrix_t* matrix_set(matrix_t* m, float a, float b, float c, float d, float e, float f) {
  return_value_if_fail(m != NULL, NULL);
  *m = matrix_t{a, b, c, d, e, f};
  return m;
}

matrix_t* matrix_multiply(matrix_t* m, const matrix_t* o) {
  return_value_if_fail(m != NULL && o != NULL, NULL);
  // Built in a temporary because every new entry reads old entries of m, and o may be m itself.
  matrix_t r;
  r.a = m->a * o->a + m->c * o->b;
  r.b = m->b * o->a + m->d * o->b;
  r.c = m->a * o->c + m->c * o->d;
  r.d = m->b * o->c + m->d * o->d;
  r.e = m->a * o->e + m->c * o->f + m->e;
  r.f = m->b * o->e + m->d * o->f + m->f;
  *m = r;
  return m;
}

matrix_t* matrix_translate(matrix_t* m, int32_t x, int32_t y) {
  return_value_if_fail(m != NULL, NULL);
  float fx = (float)x, fy = (float)y;
  // Same as multiplying by a translation on the right: identity translated by (3,4) gets e=3, f=4,
  // while a matrix already scaled by 2 gets e=6, f=8.
  m->e = m->a * fx + m->c * fy + m->e;
  m->f = m->b * fx + m->d * fy + m->f;
  return m;
}

matrix_t* matrix_scale(matrix_t* m, float sx, float sy) {
  return_value_if_fail(m != NULL, NULL);
  // Columns are scaled, not rows, so the scale reaches points before the existing transform does.
  m->a *= sx;
  m->b *= sx;
  m->c *= sy;
  m->d *= sy;
  return m;
}

matrix_t* matrix_rotate(matrix_t* m, float angle) {
  return_value_if_fail(m != NULL, NULL);
  float s = sinf(angle);
  float k = cosf(angle);
  // r keeps e and f, which a rotation about the origin does not touch; the four products read m
  // before any entry is written.
  matrix_t r = *m;
  r.a = m->a * k + m->c * s;
  r.b = m->b * k + m->d * s;
  r.c = -m->a * s + m->c * k;
  r.d = -m->b * s + m->d * k;
  *m = r;
  return m;
}

matrix_t* matrix_invert(matrix_t* m) {
  return_value_if_fail(m != NULL, NULL);
  float det = m->a * m->d - m->b * m->c;
  // Only an exact zero counts as singular; m is then left as it was.
  if (det == 0.0f) return NULL;
  matrix_t r;
  r.a = m->d / det;
  r.b = -m->b / det;
  r.c = -m->c / det;
  r.d = m->a / det;
  r.e = (m->c * m->f - m->d * m->e) / det;
  r.f = (m->b * m->e - m->a * m->f) / det;
  *m = r;
  return m;
}

double matrix_determinant(const matrix_t* m) {
  return_value_if_fail(m != NULL, 0);
  // The products are taken in double, so the float entries are multiplied without float rounding.
  return (double)m->a * m->d - (double)m->b * m->c;
}

bool matrix_is_invertible(const matrix_t* m) {
  double det = matrix_determinant(m);
  // A NaN determinant, from a NaN entry, counts as not invertible.
  return det != 0 && !std::isnan(det);
}

matrix_t* matrix_transform_point(const matrix_t* m, int32_t x, int32_t y, int32_t* out_x,
                                 int32_t* out_y) {
  return_value_if_fail(m != NULL && out_x != NULL && out_y != NULL, NULL);
  float fx = 0, fy = 0;
  // The result is rounded half away from zero: 2.5 gives 3 and -2.5 gives -3.
  matrix_transform_pointf(m, (float)x, (float)y, &fx, &fy);
  *out_x = fx > 0 ? (int32_t)(fx + 0.5f) : (int32_t)(fx - 0.5f);
  *out_y = fy > 0 ? (int32_t)(fy + 0.5f) : (int32_t)(fy - 0.5f);
  return (matrix_t*)m;
}

matrix_t* matrix_transform_pointf(const matrix_t* m, float x, float y, float* out_x,
                                  float* out_y) {
  return_value_if_fail(m != NULL && out_x != NULL && out_y != NULL, NULL);
  *out_x = m->a * x + m->c * y + m->e;
  *out_y = m->b * x + m->d * y + m->f;
  return (matrix_t*)m;
}
