// Bit operators and single-bit functions from scripts: result kinds, widths and counts.
#include "script/ext/vscript_bits.h"
#include "script/support/script_fixture.h"

namespace {

class BitsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_bits_register(), RET_OK);
  }
};

struct BitsCase {
  const char* code;
  uint32_t type;
  uint64_t expected;
};

}  // namespace

TEST_F(BitsTest, OperatorsGiveTheirKindAndValue) {
  const BitsCase cases[] = {
      {"12 & 10", VALUE_TYPE_INT32, 8},
      {"12 | 10", VALUE_TYPE_INT32, 14},
      {"12 ^ 10", VALUE_TYPE_INT32, 6},
      {"~u8(5)", VALUE_TYPE_UINT8, 250},
      {"~true", VALUE_TYPE_BOOL, 0},
      // the larger tag wins: int8 with uint32 computes as uint32
      {"i8(-1) & u32(255)", VALUE_TYPE_UINT32, 255},
      // 400 truncated to 8 bits
      {"u8(200) << 1", VALUE_TYPE_UINT8, 144},
      // counts are taken modulo the 32-bit width
      {"1 << 33", VALUE_TYPE_INT32, 2},
      {"i64(1) << 40", VALUE_TYPE_INT64, 1ull << 40},
      // arithmetic for signed kinds, logical for unsigned
      {"-8 >> 1", VALUE_TYPE_INT32, (uint64_t)(int64_t)-4},
      {"u32(4294967288) >> 1", VALUE_TYPE_UINT32, 2147483644},
      {"bit_get(5, 2)", VALUE_TYPE_BOOL, 1},
      {"bit_get(5, 1)", VALUE_TYPE_BOOL, 0},
      {"bit_clear(i64(4294967297), 0)", VALUE_TYPE_INT64, 0x100000000ull},
      {"bit_set(i64(0), 40)", VALUE_TYPE_INT64, 0x10000000000ull},
      {"bit_toggle(u16(1), 15)", VALUE_TYPE_UINT16, 0x8001},
  };
  for (const BitsCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, c.type) << c.code;
    EXPECT_EQ(value_uint64(&v), c.expected) << c.code;
  }
}

// The executor hides a failed call's answer, so the registered functions are called directly:
// an unsupported kind answers BAD_PARAMS, and a failed shift leaves the result empty.
TEST_F(BitsTest, UnsupportedKindsAnswerBadParams) {
  struct Call {
    const char* name;
    value_t a;
    value_t b;
  };
  value_t i32, f64, flag, text;
  value_set_int32(&i32, 1);
  value_set_double(&f64, 2.5);
  value_set_bool(&flag, true);
  value_set_str(&text, "a");
  const Call calls[] = {
      {"&", i32, f64}, {"^", f64, i32}, {"<<", flag, i32}, {"bit_set", f64, i32}, {"~", text, i32},
  };
  run("0");
  for (const Call& c : calls) {
    vscript_func_t func = vscript_find_func(script_, c.name, (uint32_t)strlen(c.name));
    ASSERT_NE(func, nullptr) << c.name;
    value_t argv[2] = {c.a, c.b};
    vscript_args_t args = {(uint16_t)(strcmp(c.name, "~") == 0 ? 1 : 2), 2, argv};
    value_t result;
    value_set_int32(&result, 7);
    EXPECT_EQ(func(script_, &args, &result), RET_BAD_PARAMS) << c.name;
    if (c.name[0] == '<' || c.name[0] == 'b') {
      EXPECT_EQ(result.type, (uint32_t)VALUE_TYPE_INVALID) << c.name;
    }
  }
  run("bit_get(1)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "args->size == 2 not satisfied.");
}
