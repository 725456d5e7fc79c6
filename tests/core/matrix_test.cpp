/*
 * Tests the 2D affine matrix helpers: rotation, composition order, determinant and inverse, and
 * integer rounding of transformed points. Matrices are built with matrix_set from six components,
 * then checked through point transforms.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/matrix.h"

namespace {

TEST(Matrix, RotateThenTransformPoint) {
  matrix_t m;
  matrix_init(&m);
  matrix_rotate(&m, 3.14159265f / 2);
  int32_t x = 0, y = 0;
  // A quarter turn sends (10,0) to (0,10), once float error from cos(pi/2) is rounded away.
  matrix_transform_point(&m, 10, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 10);
}

TEST(Matrix, MultiplyAppliesTheOtherMatrixFirst) {
  matrix_t m, scale;
  matrix_set(&m, 1, 0, 0, 1, 100, 0);  // translate by 100 in x
  matrix_set(&scale, 2, 0, 0, 2, 0, 0);
  // The scale acts first and the translation after, so (3,4) becomes (6,8) and then (106,8).
  matrix_multiply(&m, &scale);
  float x = 0, y = 0;
  matrix_transform_pointf(&m, 3, 4, &x, &y);
  EXPECT_FLOAT_EQ(x, 106);
  EXPECT_FLOAT_EQ(y, 8);

  matrix_identity(&m);
  matrix_scale(&m, 2, 3);
  matrix_translate(&m, 5, 7);
  // Scaling and then translating the matrix translates points first: (1,1) becomes (6,8), and
  // scaling by (2,3) gives (12,24).
  matrix_transform_pointf(&m, 1, 1, &x, &y);
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, 24);
}

TEST(Matrix, InvertAndDeterminant) {
  matrix_t m;
  matrix_set(&m, 2, 0, 0, 4, 10, 20);
  // The determinant is 2*4 - 0*0 = 8, and the inverse maps (12,24) to ((12-10)/2, (24-20)/4) =
  // (1,1).
  EXPECT_DOUBLE_EQ(matrix_determinant(&m), 8);
  ASSERT_EQ(matrix_invert(&m), &m);
  float x = 0, y = 0;
  matrix_transform_pointf(&m, 12, 24, &x, &y);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_FLOAT_EQ(y, 1);

  matrix_t singular;
  // The determinant is 1*4 - 2*2 = 0, so inversion returns null and leaves e as it was.
  matrix_set(&singular, 1, 2, 2, 4, 5, 6);
  EXPECT_FALSE(matrix_is_invertible(&singular));
  EXPECT_EQ(matrix_invert(&singular), nullptr);
  EXPECT_FLOAT_EQ(singular.e, 5);
  matrix_set(&singular, NAN, 0, 0, 1, 0, 0);
  EXPECT_FALSE(matrix_is_invertible(&singular));
  EXPECT_EQ(matrix_init(NULL), nullptr);
}

TEST(Matrix, TransformPointRoundsHalfAwayFromZero) {
  matrix_t m;
  matrix_set(&m, 0.5f, 0, 0, 0.5f, 0, 0);
  int32_t x = 0, y = 0;
  // 3*0.5 = 1.5 rounds to 2, and -1.5 rounds to -2.
  matrix_transform_point(&m, 3, -3, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, -2);
}

}  // namespace
