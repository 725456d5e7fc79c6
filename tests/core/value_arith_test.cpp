/*
 * Checks the arithmetic, bit and shift operations on value_t, using small helpers that wrap each
 * setter so that operands can be written inline in table rows. Each row names an operation, its
 * operands, and the kind and number expected. The loops fill the result with a marker first, so a
 * refusal can be told apart from a written result. Integer results are read back in their own kind
 * through read_back. refusal_line raises the log level to debug around one refused call and
 * returns what it printed to standard output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "core/log.h"
#include "core/value_arith.h"

namespace {

// The two operation shapes under test: two operands and a result, or one operand, a result and a
// bit count.
typedef ret_t (*binary_op_t)(const value_t*, const value_t*, value_t*);
typedef ret_t (*shift_op_t)(const value_t*, value_t*, uint32_t);

// Each helper fills a local value and returns it by value, so rows can hold operands directly.
value_t i8(int8_t x) { value_t v; return *value_set_int8(&v, x); }
value_t u8(uint8_t x) { value_t v; return *value_set_uint8(&v, x); }
value_t i16(int16_t x) { value_t v; return *value_set_int16(&v, x); }
value_t u16(uint16_t x) { value_t v; return *value_set_uint16(&v, x); }
value_t i32(int32_t x) { value_t v; return *value_set_int32(&v, x); }
value_t u32(uint32_t x) { value_t v; return *value_set_uint32(&v, x); }
value_t i64(int64_t x) { value_t v; return *value_set_int64(&v, x); }
value_t u64(uint64_t x) { value_t v; return *value_set_uint64(&v, x); }
value_t bl(bool x) { value_t v; return *value_set_bool(&v, x); }
value_t f(float x) { value_t v; return *value_set_float(&v, x); }
value_t f32(float x) { value_t v; return *value_set_float32(&v, x); }
value_t dbl(double x) { value_t v; return *value_set_double(&v, x); }
value_t str(const char* x) { value_t v; return *value_set_str(&v, x); }
value_t ptr(void* x) { value_t v; return *value_set_pointer(&v, x); }

// The number in v's own kind (the 64-bit getters read 32-bit kinds as signed).
int64_t read_back(const value_t* v) {
  // Without this branch a uint32 result above INT32_MAX, such as u32 0-1 = UINT32_MAX, would read
  // as negative.
  return v->type == VALUE_TYPE_UINT32 ? (int64_t)value_uint32(v) : value_int64(v);
}

// A result slot that still holds this marker was left untouched.
value_t untouched() { return i32(-12345); }

// One table row: a label for failure output, the operation (left unused by Abs), the operands, the
// expected result kind and the number read back through read_back.
struct IntCase {
  const char* what;
  binary_op_t op;
  value_t a, b;
  uint32_t type;
  int64_t expected;
};

TEST(ValueArith, IntegerKindsWidenOrWrap) {
  // Narrow kinds widen only when the exact result does not fit. 100+100 = 200 is above 127, so
  // int8 becomes int16. 255*255 = 65025 is above 32767, so the result is int32. 65535*65535 =
  // 4294836225 is above INT32_MAX, so it is int64. The 32- and 64-bit kinds wrap instead. Division
  // truncates toward zero, a remainder takes the sign of the dividend, and MIN / -1 wraps back to
  // MIN.
  const IntCase cases[] = {
      {"i8 100+100 widens", value_add, i8(100), i8(100), VALUE_TYPE_INT16, 200},
      {"i8 100+20 stays", value_add, i8(100), i8(20), VALUE_TYPE_INT8, 120},
      {"u8 3-5 widens", value_sub, u8(3), u8(5), VALUE_TYPE_INT16, -2},
      {"u8 200+100 widens", value_add, u8(200), u8(100), VALUE_TYPE_INT16, 300},
      {"u8 255*255 passes int16", value_mul, u8(255), u8(255), VALUE_TYPE_INT32, 65025},
      {"u16 2-3 widens", value_sub, u16(2), u16(3), VALUE_TYPE_INT32, -1},
      {"u16 65535*65535 passes int32", value_mul, u16(65535), u16(65535), VALUE_TYPE_INT64,
       4294836225LL},
      {"i16 -32768-1 widens", value_sub, i16(-32768), i16(1), VALUE_TYPE_INT32, -32769},
      {"i32 max+1 wraps", value_add, i32(INT32_MAX), i32(1), VALUE_TYPE_INT32, INT32_MIN},
      {"u32 0-1 wraps", value_sub, u32(0), u32(1), VALUE_TYPE_UINT32, UINT32_MAX},
      {"i64 max*2 wraps", value_mul, i64(INT64_MAX), i64(2), VALUE_TYPE_INT64, -2},
      {"i8 with u32 is u32", value_add, i8(2), u32(7), VALUE_TYPE_UINT32, 9},
      {"bool true+true is int8", value_add, bl(true), bl(true), VALUE_TYPE_INT8, 2},
      {"i32 -7/2 truncates", value_div, i32(-7), i32(2), VALUE_TYPE_INT32, -3},
      {"u8 200/3 keeps u8", value_div, u8(200), u8(3), VALUE_TYPE_UINT8, 66},
      {"bool 1/1 is int8", value_div, bl(true), bl(true), VALUE_TYPE_INT8, 1},
      {"i32 min/-1 wraps", value_div, i32(INT32_MIN), i32(-1), VALUE_TYPE_INT32, INT32_MIN},
      {"i64 min/-1 wraps", value_div, i64(INT64_MIN), i64(-1), VALUE_TYPE_INT64, INT64_MIN},
      {"i32 7%3", value_mod, i32(7), i32(3), VALUE_TYPE_INT32, 1},
      {"i32 -7%3", value_mod, i32(-7), i32(3), VALUE_TYPE_INT32, -1},
      {"i32 min%-1", value_mod, i32(INT32_MIN), i32(-1), VALUE_TYPE_INT32, 0},
      {"or bool with i8", value_bit_or, bl(true), i8(2), VALUE_TYPE_INT8, 3},
      {"and u16", value_bit_and, u16(0xff0f), u16(0x0ff0), VALUE_TYPE_UINT16, 0x0f00},
      {"xor i64", value_bit_xor, i64(-1), i64(1), VALUE_TYPE_INT64, -2},
  };
  // ASSERT ends the test at the first refused row, because the checks after it would only read the
  // marker.
  for (const IntCase& c : cases) {
    value_t r = untouched();
    ASSERT_EQ(c.op(&c.a, &c.b, &r), RET_OK) << c.what;
    EXPECT_EQ(r.type, c.type) << c.what;
    EXPECT_EQ(read_back(&r), c.expected) << c.what;
  }
}

TEST(ValueArith, RealKinds) {
  // value_set_float operands add up as a double and float32 operands keep float32. An int divided
  // by a double gives a double: 7 / 2.0 = 3.5.
  value_t r;
  value_t a = f(1.5f), b = f(2.25f);
  ASSERT_EQ(value_add(&a, &b, &r), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_DOUBLE);
  EXPECT_DOUBLE_EQ(value_double(&r), 3.75);

  a = f32(1.5f), b = f32(2.25f);
  ASSERT_EQ(value_mul(&a, &b, &r), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_FLOAT32);
  EXPECT_FLOAT_EQ(value_float32(&r), 3.375f);

  a = i32(7), b = dbl(2);
  ASSERT_EQ(value_div(&a, &b, &r), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_DOUBLE);
  EXPECT_DOUBLE_EQ(value_double(&r), 3.5);
}

TEST(ValueArith, RefusalsLeaveResultUntouched) {
  struct {
    const char* what;
    binary_op_t op;
    value_t a, b;
  } cases[] = {
      {"int with string", value_add, i32(7), str("1")},
      {"pointer kind", value_sub, i32(7), ptr(nullptr)},
      {"mod of doubles", value_mod, dbl(7), dbl(3)},
      {"mod of float32", value_mod, f32(7), i8(3)},
      {"or with double", value_bit_or, i32(1), dbl(1)},
      {"int division by zero", value_div, i32(7), i32(0)},
      {"u64 division by zero", value_div, u64(7), u64(0)},
      {"bool division by false", value_div, bl(true), bl(false)},
      {"remainder by zero", value_mod, i8(7), i8(0)},
  };
  // Division and remainder by zero, including by false, are refused with RET_BAD_PARAMS in the
  // same way as mismatched kinds.
  for (const auto& c : cases) {
    value_t r = untouched();
    EXPECT_EQ(c.op(&c.a, &c.b, &r), RET_BAD_PARAMS) << c.what;
    EXPECT_EQ(value_int64(&r), -12345) << c.what;
  }
  // NULL operands and a NULL result are refused. The unary and shift operations refuse strings and
  // doubles in the same way.
  value_t a = i32(1), r;
  EXPECT_EQ(value_add(nullptr, &a, &r), RET_BAD_PARAMS);
  EXPECT_EQ(value_add(&a, &a, nullptr), RET_BAD_PARAMS);
  value_t s = str("x"), d = dbl(1.5);
  EXPECT_EQ(value_lshift(&s, &r, 1), RET_BAD_PARAMS);
  EXPECT_EQ(value_get_bit(&d, &r, 1), RET_BAD_PARAMS);
  EXPECT_EQ(value_lshift(&a, nullptr, 1), RET_BAD_PARAMS);
  EXPECT_EQ(value_abs(&s, &r), RET_BAD_PARAMS);
  EXPECT_EQ(value_bit_not(&d, &r), RET_BAD_PARAMS);
}

TEST(ValueArith, Pow) {
  struct {
    value_t a, b;
    double expected;
  } cases[] = {
      {dbl(2), i32(10), 1024.0}, {dbl(2), i32(-2), 0.25},       {dbl(0), i32(0), 0.0},
      {i32(5), i32(0), 1.0},     {dbl(-2), i32(3), -8.0},       {dbl(-1), i32(INT32_MAX), -1.0},
      {dbl(-1), i32(INT32_MIN), 1.0},  // a huge exponent answers at once
      {dbl(1e-3), i32(-2), 1e6},
      {dbl(1e-3), i32(-3), INFINITY},  // product below 1e-7
  };
  // Each case here expects a double. 2^-2 = 0.25 and 1e-3^-2 = 1e6. -1 raised to the odd INT32_MAX
  // gives -1, and raised to the even INT32_MIN gives 1.
  for (const auto& c : cases) {
    value_t r;
    ASSERT_EQ(value_pow(&c.a, &c.b, &r), RET_OK);
    EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(value_double(&r), c.expected) << value_double(&c.a) << "^" << value_int(&c.b);
  }
  // 10^400 is beyond the double range, so the result is infinite.
  value_t a = dbl(10), b = i32(400), r;
  ASSERT_EQ(value_pow(&a, &b, &r), RET_OK);
  EXPECT_TRUE(std::isinf(value_double(&r)));
}

TEST(ValueArith, Abs) {
  // Abs keeps the kind. The most negative int8 and int32 have no positive counterpart, so they
  // come back unchanged. Unsigned and bool values are copied as they are.
  const IntCase cases[] = {
      {"i8 -5", nullptr, i8(-5), {}, VALUE_TYPE_INT8, 5},
      {"i8 min stays", nullptr, i8(-128), {}, VALUE_TYPE_INT8, -128},
      {"i32 min stays", nullptr, i32(INT32_MIN), {}, VALUE_TYPE_INT32, INT32_MIN},
      {"i64 -9", nullptr, i64(-9), {}, VALUE_TYPE_INT64, 9},
      {"u16 copied", nullptr, u16(65535), {}, VALUE_TYPE_UINT16, 65535},
      {"bool copied", nullptr, bl(true), {}, VALUE_TYPE_BOOL, 1},
  };
  for (const IntCase& c : cases) {
    value_t r;
    ASSERT_EQ(value_abs(&c.a, &r), RET_OK) << c.what;
    EXPECT_EQ(r.type, c.type) << c.what;
    EXPECT_EQ(read_back(&r), c.expected) << c.what;
  }
  // A float32 -2.5 becomes 2.5 and keeps the float32 kind.
  value_t a = f32(-2.5f), r;
  ASSERT_EQ(value_abs(&a, &r), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_FLOAT32);
  EXPECT_FLOAT_EQ(value_float32(&r), 2.5f);
  // Only a negative value is negated: a negative zero is not below zero and stays as it is.
  a = dbl(-0.0);
  ASSERT_EQ(value_abs(&a, &r), RET_OK);
  EXPECT_TRUE(std::signbit(value_double(&r)));
}

// What a refused operation prints at debug level.
template <typename F>
std::string refusal_line(F run) {
  // The level is saved and restored so the debug setting does not reach later tests. The capture
  // holds only what the single call prints.
  int32_t level = log_get_level();
  log_set_level(LOG_LEVEL_DEBUG);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(), RET_BAD_PARAMS);
  std::string line = testing::internal::GetCapturedStdout();
  log_set_level(level);
  return line;
}

// The refusal line names the operation and, for the arithmetic operations, the combined kind;
// every other operation names its first operand's kind.
TEST(ValueArith, RefusalLogNamesTheKind) {
  value_t num = i32(7), s = str("1"), d = dbl(1), r;
  EXPECT_EQ(refusal_line([&] { return value_add(&num, &s, &r); }),
            "value_add not supported type:14\n");
  EXPECT_EQ(refusal_line([&] { return value_mod(&num, &d, &r); }),
            "value_mod not supported type:13\n");
  // Both bit operations print the same tag: it comes from num whether the second operand is a
  // double or a string.
  EXPECT_EQ(refusal_line([&] { return value_bit_or(&num, &d, &r); }),
            "value_bit_or not supported type:6\n");
  EXPECT_EQ(refusal_line([&] { return value_bit_and(&num, &s, &r); }),
            "value_bit_and not supported type:6\n");
  EXPECT_EQ(refusal_line([&] { return value_lshift(&s, &r, 1); }),
            "value_lshift not supported type:14\n");
}

TEST(ValueArith, ShiftsAndRotations) {
  struct {
    const char* what;
    shift_op_t op;
    value_t a;
    uint32_t n;
    int64_t expected;  // read back in a's own kind
  } cases[] = {
      {"rshift i8 -128 by 1", value_rshift, i8(-128), 1, -64},
      {"rshift u8 128 by 1", value_rshift, u8(128), 1, 64},
      {"rshift i32 -1 by 33 (mod 32)", value_rshift, i32(-16), 33, -8},
      {"rshift u64 by 64 (mod 64)", value_rshift, u64(5), 64, 5},
      {"lshift u8 0x81 by 1 cuts", value_lshift, u8(0x81), 1, 0x02},
      {"lshift i16 1 by 15", value_lshift, i16(1), 15, -32768},
      {"lshift i64 1 by 40", value_lshift, i64(1), 40, 1LL << 40},
      {"rotl u8 0x81 by 1", value_lshift_r, u8(0x81), 1, 0x03},
      {"rotl i8 -127 by 1", value_lshift_r, i8(-127), 1, 0x03},
      {"rotl u8 by 9 (mod 8)", value_lshift_r, u8(0x81), 9, 0x03},
      {"rotr u8 0x03 by 1", value_rshift_r, u8(0x03), 1, 0x81},
      {"rotr i16 1 by 1", value_rshift_r, i16(1), 1, INT16_MIN},
      {"rotr u32 by 0", value_rshift_r, u32(7), 0, 7},
      {"rotl u64 top bit", value_lshift_r, u64(1ULL << 63), 1, 1},
  };
  // The count is taken modulo the kind's width. 33 mod 32 = 1 turns -16 into -8, 64 mod 64 = 0
  // leaves 5, and 9 mod 8 = 1 for the u8 rotation. Signed right shifts keep the sign, so -128
  // becomes -64. Bits pushed past the width are cut: 0x81 << 1 = 0x102 keeps 0x02 in a u8.
  // Rotations move the bit that leaves one end into the other, so i16 1 rotated right becomes
  // INT16_MIN.
  for (const auto& c : cases) {
    value_t r;
    ASSERT_EQ(c.op(&c.a, &r, c.n), RET_OK) << c.what;
    // The result keeps the operand's kind.
    EXPECT_EQ(r.type, c.a.type) << c.what;
    EXPECT_EQ(read_back(&r), c.expected) << c.what;
  }
}

TEST(ValueArith, SingleBits) {
  value_t r;
  value_t a = i64(0);
  // Bit 40 is set in a 64-bit value. Clearing bit 3 of the all-ones -1 gives -9.
  ASSERT_EQ(value_set_bit(&a, &r, 40, true), RET_OK);
  EXPECT_EQ(value_int64(&r), 1LL << 40);
  a = i64(-1);
  ASSERT_EQ(value_set_bit(&a, &r, 3, false), RET_OK);
  EXPECT_EQ(value_int64(&r), -9);
  a = u8(0);
  // Bit 9 lies beyond the 8 bits of a u8, so toggling it leaves 0 and the kind stays u8. Clearing
  // bit 9 of i8 -1 likewise leaves -1.
  ASSERT_EQ(value_toggle_bit(&a, &r, 9), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_UINT8);
  EXPECT_EQ(value_uint8(&r), 0);
  a = i8(-1);
  ASSERT_EQ(value_set_bit(&a, &r, 9, false), RET_OK);
  EXPECT_EQ(value_int8(&r), -1);
  ASSERT_EQ(value_toggle_bit(&a, &r, 39), RET_OK);  // bit 7 after mod 32
  // Toggling bit 7 of the all-ones byte clears it and leaves 0x7f.
  EXPECT_EQ(value_int8(&r), 0x7f);

  struct {
    value_t a;
    uint32_t n;
    bool expected;
  } gets[] = {{i8(-1), 20, true},  {u8(0xff), 20, false}, {u16(0x8000), 15, true},
              {u32(1), 32, true},  {i64(1LL << 50), 50, true}, {u64(1), 64, true},
              {u64(1), 63, false}};
  // In these cases the index wraps at 32 for the narrower kinds and at 64 for 64-bit kinds, so u32
  // bit 32 and u64 bit 64 both read bit 0. A negative i8 carries its sign into the high bits, so
  // bit 20 of -1 is set, while u8 0xff has bit 20 clear. The answer is a bool value.
  for (const auto& g : gets) {
    ASSERT_EQ(value_get_bit(&g.a, &r, g.n), RET_OK);
    EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_BOOL);
    EXPECT_EQ(value_bool(&r), g.expected) << "tag " << g.a.type << " bit " << g.n;
  }
}

TEST(ValueArith, BitNot) {
  value_t r;
  value_t a = bl(false);
  // A bool is negated as a truth value, false becoming true. Integers flip every bit of their own
  // width: 0x0f becomes 0xf0 in a u8, and 0 becomes -1 in an int32.
  ASSERT_EQ(value_bit_not(&a, &r), RET_OK);
  EXPECT_EQ(r.type, (uint32_t)VALUE_TYPE_BOOL);
  EXPECT_TRUE(value_bool(&r));
  a = u8(0x0f);
  ASSERT_EQ(value_bit_not(&a, &r), RET_OK);
  EXPECT_EQ(value_uint8(&r), 0xf0);
  a = i32(0);
  ASSERT_EQ(value_bit_not(&a, &r), RET_OK);
  EXPECT_EQ(value_int32(&r), -1);
}

}  // namespace
