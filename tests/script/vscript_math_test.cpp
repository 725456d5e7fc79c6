// Math functions from scripts: the single-precision pi of the degree functions, number tests
// and the random fraction.
#include <cmath>

#include "script/ext/vscript_math.h"
#include "script/support/script_fixture.h"

namespace {

// Fixture with only the math functions registered.
class MathTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(vscript_math_register(), RET_OK);
  }
};

struct MathCase {
  const char* code;
  double expected;
};

struct TestCase {
  const char* code;
  bool expected;
};

}  // namespace

TEST_F(MathTest, NumbersWorkedByHand) {
  // Worked: the float pi is 3.141592502593994, so d2r(180) is 180 times that over 180, and
  // atan2_deg(0, -1) divides the C library's double pi by it, giving slightly more than 180.
  const MathCase cases[] = {
      // pi as the float nearest 3.1415925
      {"d2r(180)", 3.141592502593994},
      {"r2d(3.141592502593994)", 180},
      {"sin_deg(90)", 0.9999999999999971},
      {"atan2(1, 1)", M_PI / 4},
      {"atan2_deg(0, -1)", M_PI * 180 / 3.141592502593994},
      {"acos_deg(-1)", M_PI * 180 / 3.141592502593994},
      {"sqrt('16')", 4},
      {"pow(2, 10)", 1024},
      {"pow10(3)", 1000},
      {"exp(0)", 1},
      {"logf(1)", 0},
  };
  for (const MathCase& c : cases) {
    const value_t& v = run(c.code);
    // Every result is a double, even for whole answers such as pow(2, 10) or a text argument such
    // as sqrt('16').
    EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_DOUBLE) << c.code;
    EXPECT_DOUBLE_EQ(value_double(&v), c.expected) << c.code;
  }
  // log10 is checked within 1e-12 instead of the four-unit match EXPECT_DOUBLE_EQ uses.
  EXPECT_NEAR(value_double(&run("log10(1000)")), 3, 1e-12);
  // domain errors pass through as the C library gives them
  EXPECT_TRUE(std::isnan(value_double(&run("sqrt(-1)"))));
  EXPECT_TRUE(std::isinf(value_double(&run("logf(0)"))));
}

TEST_F(MathTest, NumberTests) {
  const TestCase cases[] = {
      {"is_int(3)", true},        {"is_int(2.5)", false},
      {"is_int(3000000000)", false},
      {"is_odd(-3)", true},       {"is_even(-3)", false},
      {"is_odd(2.5)", false},     {"is_even(-4)", true},
      {"is_negative(-0.5)", true}, {"is_positive(0)", false},
      {"is_prime(2)", true},      {"is_prime(1)", false},
      {"is_prime(0)", false},     {"is_prime(-7)", false},
      {"is_prime(9)", false},     {"is_prime(97)", true},
      {"is_prime(25)", false},
  };
  for (const TestCase& c : cases) {
    const value_t& v = run(c.code);
    EXPECT_EQ(v.type, (uint32_t)VALUE_TYPE_BOOL) << c.code;
    EXPECT_EQ(value_bool(&v), c.expected) << c.code;
  }
}

TEST_F(MathTest, RandomFractionAndArgumentChecks) {
  for (int i = 0; i < 20; i++) {
    // Extra arguments are accepted; the rounding check below holds only if the value has at most
    // five decimals, which with the 0.99999 bound leaves 100000 possible values from 0.
    double r = value_double(&run("random0to1(1, 2, 3)"));
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 0.99999);
    EXPECT_EQ(std::round(r * 100000) / 100000, r);
  }
  // A wrong argument count records RET_BAD_PARAMS with the failed check as its message.
  run("pow(2)");
  EXPECT_EQ(error_code(), (uint32_t)RET_BAD_PARAMS);
  EXPECT_EQ(error_message(), "args->size == 2 not satisfied.");
  run("sin()");
  EXPECT_EQ(error_message(), "args->size == 1 not satisfied.");
}
