/*
 * Tests typed_array_t, which stores values packed at a fixed element size and converts each pushed
 * value_t to the array's numeric type. items() reads every element back through typed_array_get as
 * int32. Cases cover accepted types and their sizes, growth from an empty buffer, index checks on
 * insert, remove, get and set, and the conversions done on push.
 */
#include <gtest/gtest.h>

#include "core/typed_array.h"

namespace {

// Builds an int32 value_t to push.
value_t V(int32_t n) {
  value_t v;
  value_set_int32(&v, n);
  return v;
}

std::vector<int32_t> items(typed_array_t* ta) {
  std::vector<int32_t> out;
  value_t v;
  for (uint32_t i = 0; i < ta->size; i++) {
    EXPECT_EQ(typed_array_get(ta, i, &v), RET_OK);
    out.push_back(value_int32(&v));
  }
  return out;
}

TEST(TypedArray, CreateAcceptsOnlyNumericTypes) {
  // Only numeric and bool types are accepted. The table gives the byte size recorded for each
  // accepted type.
  EXPECT_EQ(typed_array_create(VALUE_TYPE_STRING, 4), nullptr);
  EXPECT_EQ(typed_array_create(VALUE_TYPE_POINTER, 4), nullptr);
  EXPECT_EQ(typed_array_create(VALUE_TYPE_INVALID, 4), nullptr);
  struct {
    uint32_t type, size;
  } cases[] = {{VALUE_TYPE_BOOL, 1},   {VALUE_TYPE_UINT8, 1},  {VALUE_TYPE_INT16, 2},
               {VALUE_TYPE_UINT32, 4}, {VALUE_TYPE_FLOAT, 4},  {VALUE_TYPE_FLOAT32, 4},
               {VALUE_TYPE_INT64, 8},  {VALUE_TYPE_DOUBLE, 8}};
  for (auto& c : cases) {
    typed_array_t* ta = typed_array_create(c.type, 0);
    ASSERT_NE(ta, nullptr) << c.type;
    EXPECT_EQ(ta->element_size, c.size) << c.type;
    typed_array_destroy(ta);
  }
}

TEST(TypedArray, FirstPushAllocatesTwoPlusSpare) {
  typed_array_t* ta = typed_array_create(VALUE_TYPE_INT32, 0);
  ASSERT_NE(ta, nullptr);
  // A starting capacity of 0 leaves data null until the first push, which allocates room for 2
  // elements. After 1 + 12 pushes, size is 13.
  EXPECT_EQ(ta->data, nullptr);
  value_t v = V(7);
  ASSERT_EQ(typed_array_push(ta, &v), RET_OK);
  EXPECT_EQ(ta->capacity, 2u);
  for (int i = 8; i < 20; i++) {
    v = V(i);
    ASSERT_EQ(typed_array_push(ta, &v), RET_OK);
  }
  EXPECT_EQ(ta->size, 13u);
  EXPECT_EQ(items(ta).back(), 19);
  typed_array_destroy(ta);
}

TEST(TypedArray, InsertRemovePopTail) {
  typed_array_t* ta = typed_array_create(VALUE_TYPE_INT16, 2);
  value_t v = V(1);
  typed_array_push(ta, &v);
  v = V(3);
  typed_array_push(ta, &v);
  v = V(2);
  ASSERT_EQ(typed_array_insert(ta, 1, &v), RET_OK);
  v = V(4);
  ASSERT_EQ(typed_array_insert(ta, 10, &v), RET_OK);  // past the end appends
  EXPECT_EQ(items(ta), (std::vector<int32_t>{1, 2, 3, 4}));

  // Index 4 equals the size, so it is out of range.
  EXPECT_EQ(typed_array_remove(ta, 4), RET_BAD_PARAMS);
  EXPECT_EQ(typed_array_remove(ta, 0), RET_OK);
  EXPECT_EQ(items(ta), (std::vector<int32_t>{2, 3, 4}));

  value_t out;
  EXPECT_EQ(typed_array_tail(ta, &out), RET_OK);
  EXPECT_EQ(value_int(&out), 4);
  EXPECT_EQ(typed_array_pop(ta, &out), RET_OK);
  EXPECT_EQ(value_int(&out), 4);
  EXPECT_EQ(ta->size, 2u);
  // After the pop the size is 2, so index 2 is refused by both get and set.
  EXPECT_EQ(typed_array_get(ta, 2, &out), RET_BAD_PARAMS);
  EXPECT_EQ(typed_array_set(ta, 2, &v), RET_BAD_PARAMS);

  typed_array_clear(ta);
  EXPECT_EQ(typed_array_pop(ta, &out), RET_BAD_PARAMS);
  EXPECT_EQ(typed_array_tail(ta, &out), RET_BAD_PARAMS);
  // Clear empties the array but keeps its buffer.
  EXPECT_NE(ta->data, nullptr);
  typed_array_destroy(ta);
}

TEST(TypedArray, SetConvertsToElementType) {
  typed_array_t* ta = typed_array_create(VALUE_TYPE_UINT8, 1);
  value_t v;
  // 0x1ff pushed into a uint8 array reads back as 0xff, typed as uint8.
  typed_array_push(ta, value_set_int32(&v, 0x1ff));
  value_t out;
  typed_array_get(ta, 0, &out);
  EXPECT_EQ(out.type, (uint32_t)VALUE_TYPE_UINT8);
  EXPECT_EQ(value_uint8(&out), 0xff);
  typed_array_destroy(ta);

  ta = typed_array_create(VALUE_TYPE_DOUBLE, 1);
  // A string value is parsed into the double element 2.5.
  typed_array_push(ta, value_set_str(&v, "2.5"));
  typed_array_get(ta, 0, &out);
  EXPECT_EQ(out.type, (uint32_t)VALUE_TYPE_DOUBLE);
  EXPECT_DOUBLE_EQ(value_double(&out), 2.5);
  typed_array_destroy(ta);

  ta = typed_array_create(VALUE_TYPE_BOOL, 1);
  typed_array_push(ta, value_set_int32(&v, 5));
  ta->data[0] = 0x40;  // raw bytes written by another user are still a valid bool
  typed_array_get(ta, 0, &out);
  EXPECT_TRUE(value_bool(&out));
  typed_array_destroy(ta);
}

TEST(TypedArray, NullArgumentsAreRefused) {
  value_t v = V(1);
  EXPECT_EQ(typed_array_push(nullptr, &v), RET_BAD_PARAMS);
  EXPECT_EQ(typed_array_extend(nullptr, 3), RET_BAD_PARAMS);
  EXPECT_EQ(typed_array_destroy(nullptr), RET_BAD_PARAMS);
  typed_array_t* ta = typed_array_create(VALUE_TYPE_INT8, 0);
  // With no data yet, index 0 is out of range for get and remove alike.
  EXPECT_EQ(typed_array_get(ta, 0, &v), RET_BAD_PARAMS);  // no data yet
  EXPECT_EQ(typed_array_remove(ta, 0), RET_BAD_PARAMS);
  typed_array_destroy(ta);
}

}  // namespace
